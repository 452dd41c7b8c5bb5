/*
 * Runs the drag that picks a colour and the row of colour squares that starts it. A click in a
 * square opens a pop-up window, whose bands are painted from the model's geometry and stops.
 * Pointer moves are then turned into global points, read as colours and previewed in the square.
 * The caller's colour is written once, after the loop.
 */
#include "ui/toolkit/colour_popup.h"

#include <algorithm>

#include "ui/toolkit/colour_popup_model.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/gradient_bands.h"
#include "ui/toolkit/popup_window_rules.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/temp_window.h"

namespace {

ScreenColourReader gScreenReader = nullptr;

Point local_of(const Edoc* w, Point global) {
    return {int16_t(std::clamp(global.v - w->windowTop, -32768, 32767)),
            int16_t(std::clamp(global.h - w->windowLeft, -32768, 32767))};
}

void paint_bands(IBPopUpdlog& pop, normalcolor c) {
    cairo_t* ctx = pop.ctx;
    if (!ctx) return;
    // The model's window is 34 larger than its picture each way, so taking 34 off the port gives
    // the picture size it expects.
    const ColourPopUpGeometry g = colour_popup_geometry(pop.portWidth() - 34, pop.portHeight() - 34);
    const ColourPopUpStops s = colour_popup_stops(c);
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    for (int k = 0; k < 3; ++k) {
        const Rect b = g.bands[k];
        // In a port 34 wide the band would end at 0, left of its start at 1, and is skipped; the
        // columns are still drawn.
        if (b.right > b.left) PAINTGRADLINE(ctx, b.left, b.right, b.top, short(b.bottom - b.top), 3, s.bands[k]);
        PAINTGRADCOL(ctx, g.columns[k], 3, s.columns[k]);
    }
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_DEFAULT);
}

}  // namespace

void set_screen_colour_reader(ScreenColourReader reader) { gScreenReader = reader; }

bool read_screen_colour(Point global, normalcolor* colour, Edoc* const* windows, int count) {
    // The first window holding the point wins, so the order of the array decides where windows
    // overlap.
    for (int k = 0; k < count; ++k) {
        Edoc* w = windows[k];
        if (!w || !w->port) continue;
        const Point p = local_of(w, global);
        if (p.h < 0 || p.v < 0 || p.h >= w->portWidth() || p.v >= w->portHeight()) continue;
        w->FindWindowPointColor(colour, &p);
        return true;
    }
    // Read into a copy, so a failed reader leaves the caller's colour alone.
    normalcolor picked{};
    if (!gScreenReader || !gScreenReader(global, &picked)) return false;
    colour_take_pick(colour, picked);
    return true;
}

void ColorPopUpDlog(Edoc* owner, const Rect* swatch, Point place, normalcolor* colour, short picture) {
    if (!colour) return;
    DChangeCursor(136);
    Point global = place;
    if (owner) global = Point{int16_t(place.v + owner->windowTop), int16_t(place.h + owner->windowLeft)};
    IBPopUpdlog pop(10, gBlack);
    pop.SetWindowPictSize(picture, &global, 11, 34, 23);
    paint_bands(pop, *colour);
    pop.flush();
    normalcolor picked = *colour;
    bool read = false, first = true;
    Point last{0, 0}, m{0, 0};
    // The pop-up comes first because it may cover the owner; without an owner only one entry is
    // searched.
    Edoc* const windows[2] = {&pop, owner};
    const PopUpEscapeWatch escape;
    while (!escape.escaped() && pop.NextPointer(&m) != 0) {
        // The first event is handled even at (0, 0), where it equals the initial last position.
        if (!first && m.v == last.v && m.h == last.h) continue;
        first = false;
        last = m;
        const Point at{int16_t(std::clamp(m.v + pop.windowTop, -32768, 32767)),
                       int16_t(std::clamp(m.h + pop.windowLeft, -32768, 32767))};
        if (!read_screen_colour(at, &picked, windows, owner ? 2 : 1)) continue;
        read = true;
        if (swatch && owner && owner->ctx) {
            fill_rect(owner->ctx, *swatch, normalcolor{255, picked.red, picked.green, picked.blue});
            owner->flush();
        }
    }
    // Released before any colour was read, or Escape: the caller's colour stays.
    if (read && !escape.escaped()) *colour = picked;
}

void docolorsquares(Edoc* owner, Rect r, short n, normalcolor* colours, bool drawOnly, const Point* click,
                    short scheme) {
    if (!owner || !colours || n < 1) return;
    for (int i = 0; i < n; ++i) {
        const Rect square = colour_square(r, n, i);
        if (owner->ctx) fill_rect(owner->ctx, square, normalcolor{255, colours[i].red, colours[i].green, colours[i].blue});
        // One call opens at most one pop-up, and the return below ends the drawing too: a click in
        // square 1 of 4 leaves squares 2 and 3 unpainted by this call.
        if (drawOnly || !click || colour_square_hit(r, n, *click) != i) continue;
        ColorPopUpDlog(owner, &square, Point{square.bottom, square.left}, &colours[i], short(scheme + 1100));
        DChangeCursor(0);
        return;
    }
}
