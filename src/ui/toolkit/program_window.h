// The one document window each program makes for 'new ': a document window
// (class 6) with close box, zoom boxes, collapse box and resizing
// (attributes 31), on the rectangle the preferences keep and the program's
// layout.
#pragma once

#include "platform/geometry.h"
#include "ui/toolkit/twindow.h"

inline constexpr uint32_t kProgramWindowClass = 6, kProgramWindowAttributes = 31;

// A window of type W, shown unless asked not to; null, with nothing left
// behind, when the window system gave it no window.
template <class W>
Edoc* make_program_window(Rect bounds, short layout, bool show) {
    auto* w = new W(kProgramWindowClass, kProgramWindowAttributes, bounds, layout, false);
    if (!w->host) {
        delete w;
        return nullptr;
    }
    if (show) w->Show();
    return w;
}
