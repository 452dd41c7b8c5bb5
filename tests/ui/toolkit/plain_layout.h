// A layout file without items: its content size, its items' bounds and one
// grey for all five colours; for window and dialog tests.
#pragma once

#include <cstdint>
#include <vector>

#include "layout_tool.h"

inline std::vector<uint8_t> plain_layout(int width, int height, Rect bounds, uint8_t red, uint8_t green, uint8_t blue) {
    LayoutSource s;
    s.name = "Plain";
    s.width = width, s.height = height;
    s.bounds[0] = bounds.top, s.bounds[1] = bounds.left, s.bounds[2] = bounds.bottom, s.bounds[3] = bounds.right;
    for (auto& c : s.colours) c[0] = 255, c[1] = red, c[2] = green, c[3] = blue;
    return write_layout_file(s);
}
