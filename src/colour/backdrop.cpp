/*
 * Prepares a rectangle of a cairo context before a picture is drawn on it: with a checkerboard, a
 * colour, both, or cleared to transparent. Each helper saves the context, clips to the rectangle
 * and restores it, so the caller's clip, operator and source survive.
 */
#include "colour/backdrop.h"

namespace {

// cairo_clip() only ever narrows the clip, so callers save the context first and restore it
// afterwards.
void clip_to(cairo_t* cr, FloatRect r) {
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
}

void draw_checkerboard(cairo_t* cr, FloatRect r) {
    const int side = static_cast<int>(2 * kCheckerSquare);
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* t = cairo_create(tile);
    cairo_set_source_rgb(t, kCheckerGreyA, kCheckerGreyA, kCheckerGreyA);
    cairo_paint(t);
    cairo_set_source_rgb(t, kCheckerGreyB, kCheckerGreyB, kCheckerGreyB);
    // The tile is two squares wide and high; the second grey goes on the top right and bottom
    // left.
    cairo_rectangle(t, kCheckerSquare, 0, kCheckerSquare, kCheckerSquare);
    cairo_rectangle(t, 0, kCheckerSquare, kCheckerSquare, kCheckerSquare);
    cairo_fill(t);
    cairo_destroy(t);

    cairo_save(cr);
    clip_to(cr, r);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    // The pattern repeats from the context's origin, not the rectangle's corner, so neighbouring
    // rectangles join without a break.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(tile);
}

// drawAlpha multiplies the colour's own alpha: 0.5 and 0.5 give 0.25.
void draw_colour(cairo_t* cr, FloatRect r, const float* c, cairo_operator_t op, double drawAlpha) {
    cairo_save(cr);
    clip_to(cr, r);
    cairo_set_operator(cr, op);
    cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
    cairo_paint_with_alpha(cr, drawAlpha);
    cairo_restore(cr);
}

}  // namespace

void CIEffect_DrawBackground(cairo_t* context, int checker, int keep, const float* colour, FloatRect rect) {
    if (!context) return;
    if (checker) {
        // An opaque colour would hide the checkerboard, so it isn't drawn.
        if (colour && colour[3] >= 1.0f) {
            draw_colour(context, rect, colour, CAIRO_OPERATOR_OVER, 1.0);
        } else if (colour) {
            draw_checkerboard(context, rect);
            draw_colour(context, rect, colour, CAIRO_OPERATOR_ATOP, 1.0);
        } else {
            draw_checkerboard(context, rect);
        }
        return;
    }
    if (!keep) {
        cairo_save(context);
        clip_to(context, rect);
        cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(context);
        cairo_restore(context);
    }
    if (colour && colour[3] > 0.0f) draw_colour(context, rect, colour, CAIRO_OPERATOR_OVER, colour[3]);
}
