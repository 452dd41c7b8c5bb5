#pragma once

// A value dragged by the horizontal mouse position from a base, within
// lo..hi; at a bound it re-anchors, so moving back changes it at once.
// The view's length drag and the dialogs' amount, scale and offset drags
// (base 128 within 0..255) all move this way.
struct DragValue {
    int base, anchorX, lo, hi;
    // The value at x, and whether it was clamped at lo (−1) or hi (+1).
    int at(int x, int* clamped = nullptr);
};
