/*
 * Adds the mouse's travel to the base: within 0..255, 128 dragged 140 right clamps to 255 and
 * re-anchors, so one pixel back gives 254.
 */
#include "editor/drag_value.h"

int DragValue::at(int x, int* clamped) {
    int v = base + (x - anchorX);
    int side = 0;
    if (v < lo || v > hi) {
        side = v < lo ? -1 : 1;
        v = side < 0 ? lo : hi;
        base = v;
        anchorX = x;
    }
    if (clamped) *clamped = side;
    return v;
}
