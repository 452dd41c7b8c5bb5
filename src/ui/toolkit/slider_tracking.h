// Following the mouse on a slider's rail, shared by the slider of number
// items and the three scroller looks.
#pragma once

#include <cstdint>

#include "platform/app_infos.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_owner.h"
#include "ui/toolkit/number_values.h"

// From the click until the button is released, each new horizontal
// position moves the knob: p = p0 + ((h − k0)·2^s)/L with s = 12, or
// optionShift while Option is held; moved(p) writes and redraws. The click
// itself counts, so a click on the rail jumps the knob to it. The pointer
// comes from the owner's tracking (the one track-until-release helper in a
// window, the scripted pointer in tests).
template <class Moved>
void track_slider(ItemOwner* owner, Point click, int32_t p0, int32_t k0, int32_t length, int optionShift,
                  Moved moved) {
    Point at = click;
    bool first = true;
    int16_t lastH = 0;
    do {
        if (first || at.h != lastH) {
            const int shift = gAppInfos.optionKey ? optionShift : 12;
            moved(drag_position(p0, at.h, k0, length, shift));
            lastH = at.h;
            first = false;
        }
    } while (owner && owner->ButtonTrue(&at));
}

inline bool point_in(Point p, Rect r) { return r.top <= p.v && p.v < r.bottom && r.left <= p.h && p.h < r.right; }

// Waits for the mouse's next movement away from `from` or its release (an
// event at the same place is no movement).
inline void wait_next_event(uiset* set, Point from) {
    Point p = from;
    while (set->owner && set->owner->ButtonTrue(&p) && p.v == from.v && p.h == from.h) {
    }
}
