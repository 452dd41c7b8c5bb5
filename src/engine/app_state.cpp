/*
 * Defines the shared application state and answers key queries from its table.
 */
#include "engine/app_state.h"

AppState gAppState;

int isPressed(short key) {
    if (key < 0) {
        for (uint8_t k : gAppState.keys)
            if (k) return 1;
        return 0;
    }
    return key < kKeyCount && gAppState.keys[key] ? 1 : 0;
}
