/*
 * Remembers the current cursor number, so repeated requests skip the platform hook.
 */
#include "ui/toolkit/cursors.h"

int32_t gCursorID = 0;
bool (*gCursorHook)(short number) = nullptr;

void DChangeCursor(short number) {
    if (number == gCursorID) return;
    if (gCursorHook) gCursorHook(number);
    gCursorID = number;
}
