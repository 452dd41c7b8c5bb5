// A layout file holding only items 0 to 3 (a background box, two texts and a
// text button) for dialogs whose own layouts hold more: their bindings to the
// missing items must be skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "layout_tool.h"

inline std::vector<uint8_t> four_item_layout() {
    LayoutSource s;
    s.name = "Four items";
    s.width = 300, s.height = 120;
    s.bounds[2] = 120, s.bounds[3] = 300;
    for (auto& c : s.colours) c[0] = 255, c[1] = 60, c[2] = 60, c[3] = 60;
    for (int kind : {0, 1, 1, 2}) {
        LayoutSourceItem item;
        item.kind = kind;
        item.rect[0] = 10, item.rect[1] = 10, item.rect[2] = 30, item.rect[3] = 200;
        item.style[0] = 12, item.style[1] = 1;
        s.items.push_back(item);
    }
    s.items[0].rect[0] = 0, s.items[0].rect[1] = 0, s.items[0].rect[2] = 120, s.items[0].rect[3] = 300;
    return write_layout_file(s);
}
