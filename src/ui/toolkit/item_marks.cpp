/*
 * Draws an arrow, a diagonal cross and a two-ring hollow frame straight onto a cairo context, with
 * no state kept between calls.
 */
#include "ui/toolkit/item_marks.h"

#include "colour/drawing.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {
constexpr float kQuarterTurn = 1.5707963f;
}

void DrawArrow(cairo_t* ctx, Rect r, normalcolor colour, short direction) {
    if (!ctx || r.left >= r.right || r.top >= r.bottom) return;
    cairo_save(ctx);
    cairo_new_path(ctx);
    const FloatRect box{float(r.left + 3), float(r.top + 1), float(r.right - r.left - 6), float(r.bottom - r.top - 2)};
    QZpath_Arrow(ctx, box, direction == 1 || direction == 3 ? -kQuarterTurn : kQuarterTurn);
    set_colour(ctx, normalcolor{255, colour.red, colour.green, colour.blue});
    cairo_fill(ctx);
    cairo_restore(ctx);
}

void CrossBox(cairo_t* ctx, Rect r) {
    if (!ctx) return;
    cairo_save(ctx);
    // cairo_save leaves the current path in place, so an older path would be stroked together with
    // the cross.
    cairo_new_path(ctx);
    set_colour(ctx, application_colour());
    cairo_set_line_width(ctx, 1.0);
    cairo_move_to(ctx, r.left + 1, r.top + 1);
    cairo_line_to(ctx, r.right - 1, r.bottom - 1);
    cairo_move_to(ctx, r.right - 1, r.top + 1);
    cairo_line_to(ctx, r.left + 1, r.bottom - 1);
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void Draw_HollowBounds(cairo_t* ctx, const uiWorkColor* colours, Rect* r) {
    if (!r) return;
    // Worked out apart from the painting, because the caller gets it even when ctx or colours is
    // null.
    const Rect inside = {short(r->top + 1), short(r->left + 1), short(r->bottom - 1), short(r->right - 1)};
    if (ctx && colours) {
        // The face goes down first; painted later it would cover both embossed rings.
        fill_rect(ctx, *r, colours->face);
        cEmbossRect(0.8, ctx, *r, colours->edge, colours->relief);
        cEmbossRect(0.5, ctx, inside, colours->edge, colours->relief);
    }
    *r = inside;
}
