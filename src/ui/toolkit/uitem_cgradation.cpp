// Colour gradations: an array of colours shown as one gradient whose
// colours are edited one by one through the colour pop-up, or as a grid of
// cells to choose from.
#include <algorithm>

#include "ui/toolkit/cell_grid.h"
#include "ui/toolkit/colour_popup.h"
#include "ui/toolkit/colour_popup_model.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/gradient_bands.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/uitem.h"

namespace {

Edoc* window_of(const uiset* set) { return set->owner ? set->owner->window() : nullptr; }

}  // namespace

void uitem_cgradation::paintCell(uiset* set, const BoxArray& grid, short i, bool selected) {
    cairo_t* ctx = set->context();
    // Checked against both the grid's count and entries, so an index from classWord that fits
    // neither the grid nor the colour array paints nothing.
    if (!ctx || !data || i < 0 || i >= grid.count || i >= entries) return;
    Rect r;
    Get_matrixBox(&r, &grid, i);
    const normalcolor c = reinterpret_cast<const normalcolor*>(data)[i];
    // The fill leaves one pixel free at the top and right: a 10 by 10 cell gets 9 by 9. The stored
    // alpha is replaced by 255, so cells show solid.
    fill_rect(ctx, Rect{int16_t(r.top + 1), r.left, r.bottom, int16_t(r.right - 1)}, normalcolor{255, c.red, c.green, c.blue});
    if (selected) outline(ctx, r, set->workColours.relief);
}

void uitem_cgradation::Draw(uiset* set) {
    cairo_t* ctx = set->context();
    if (!ctx || empty_rect(info.rect) || info.state == 2) return;
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    if (!data || entries < 1) return;
    if (info.displayVariant == 0) {
        PAINTGRADRECT(ctx, inner, entries, reinterpret_cast<const normalcolor*>(data));
    } else if (info.displayVariant == 2) {
        BoxArray grid{};
        Get_matrixParams(&grid, int8_t(info.placement), entries, inner);
        // A classWord outside the grid leaves every cell unmarked.
        for (short i = 0; i < grid.count; ++i) paintCell(set, grid, i, i == info.classWord);
    }
}

void uitem_cgradation::PreHilite(uiset* set) {
    if (info.displayVariant != 0) return;
    info.highlight = 2;
    if (!data || entries < 1) return;
    // Works out the interior without going through drauibounds as Draw and Act do.
    const Rect inner = set->getuibounds(&info, info.rect, info.frameStyle);
    docolorsquares(window_of(set), inner, entries, reinterpret_cast<normalcolor*>(data), true, nullptr,
                   info.colourScheme);
}

void uitem_cgradation::Act(uiset* set, Point p) {
    const Rect inner = set->drauibounds(&info, info.rect, info.frameStyle);
    const Rect saved = info.rect;
    // The item's rectangle is narrowed to the interior during handling, so each way out must put
    // the saved one back.
    info.rect = inner;
    if (data && info.displayVariant == 0) {
        if (entries >= 1) {
            docolorsquares(window_of(set), inner, entries, reinterpret_cast<normalcolor*>(data), false, &p,
                           info.colourScheme);
            // Takes the saved rectangle because info.rect still holds the interior here.
            set->invalidate(saved);
            // Ends the highlight value 2 that PreHilite set.
            info.highlight = 0;
            info.redrawPending = 1;
        }
        info.rect = saved;
        return;
    }
    if (data && info.displayVariant == 2) {
        BoxArray grid{};
        Get_matrixParams(&grid, int8_t(info.placement), entries, inner);
        const short start = info.classWord;
        short s = start;
        Point at = p;
        for (;;) {
            const short hit = Hit_matrixBox(&grid, at);
            // Must run before the step below, which can change s: here s still names the cell
            // marked last. With s at 2 and a hit on 5, cell 2 is repainted plain and 5 outlined. A
            // negative hit repaints nothing.
            if (hit >= 0 && hit != s) {
                paintCell(set, grid, s, false);
                paintCell(set, grid, hit, true);
            }
            if (gradation_track_step(start, hit, &s)) break;
            if (!set->owner) break;
            // Shows the moved mark before the mouse is asked again; ButtonTrue gets the point to
            // update for the next hit.
            set->owner->flush();
            if (!set->owner->ButtonTrue(&at)) break;
        }
        // Stored once tracking ends, so start and classWord agree throughout the loop.
        info.classWord = s;
    }
    // Restored before the redraw, or the frame would be drawn inside itself.
    info.rect = saved;
    set->Drawuitemptr(this);
}
