// Integer rectangle in window pixels, in the order the tree view and the
// pixel-buffer code use it: top, left, bottom, right.
#pragma once

#include <cstdint>

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// A width × height rectangle in the middle of area (halves rounded towards the top left).
inline Rect centred_rect(Rect area, int width, int height) {
    const int top = area.top + (area.bottom - area.top - height) / 2;
    const int left = area.left + (area.right - area.left - width) / 2;
    return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}
