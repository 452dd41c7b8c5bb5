#include "platform/sys_beep.h"

namespace {
BeepHook gBeepHook = nullptr;
}

BeepHook SetBeepHook(BeepHook hook) {
    BeepHook previous = gBeepHook;
    gBeepHook = hook;
    return previous;
}

void SysBeep(short duration) {
    if (gBeepHook) gBeepHook(duration);
}
