/*
 * Sends a beep to the calling thread's hook when it has one, otherwise to the shared hook, and
 * stays silent when both are null.
 */
#include "platform/sys_beep.h"

namespace {
BeepHook gBeepHook = nullptr;
thread_local BeepHook tThreadBeepHook = nullptr;
}

BeepHook SetBeepHook(BeepHook hook) {
    BeepHook previous = gBeepHook;
    gBeepHook = hook;
    return previous;
}

BeepHook SetThreadBeepHook(BeepHook hook) {
    BeepHook previous = tThreadBeepHook;
    tThreadBeepHook = hook;
    return previous;
}

void SysBeep(short duration) {
    if (tThreadBeepHook) tThreadBeepHook(duration);
    else if (gBeepHook) gBeepHook(duration);
}
