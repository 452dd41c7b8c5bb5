#include "platform/app_infos.h"

AppInfos gAppInfos;

int isPressed(short key) {
    if (key < 0) {
        for (uint8_t k : gAppInfos.keys)
            if (k) return 1;
        return 0;
    }
    return key < kKeyCount && gAppInfos.keys[key] ? 1 : 0;
}
