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
