/*
 * Paints colour gradients as plain one-pixel cairo strips and builds the palette swatch from them.
 * Both band routines turn a pixel's position into a fraction t, ask colorgradient for its colour
 * and hand the strip to fill_span; the swatch strokes an outline and then lays a column gradient
 * inside it. Each routine restores the cairo state it saved.
 */
#include "ui/toolkit/gradient_bands.h"

#include "colour/colour_gradient.h"

namespace {

void fill_span(cairo_t* ctx, double x, double y, double w, double h, normalcolor c) {
    cairo_set_source_rgba(ctx, c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1.0);
    cairo_rectangle(ctx, x, y, w, h);
    cairo_fill(ctx);
}

}  // namespace

void PAINTGRADCOL(cairo_t* ctx, Rect r, short count, const normalcolor* colours) {
    const int n = palette_count(count);
    if (!ctx || !colours || n < 1 || r.top >= r.bottom) return;
    cairo_save(ctx);
    cairo_new_path(ctx);
    for (int y = r.top; y < r.bottom; ++y) {
        // For top 10 and bottom 14 the rows get t = 1, 0.75, 0.5 and 0.25, so t = 0 is not
        // reached.
        const double t = double(r.bottom - y) / double(r.bottom - r.top);
        fill_span(ctx, r.left, y, r.right - r.left, 1, colorgradient(colours, n, t));
    }
    cairo_restore(ctx);
}

void PAINTGRADRECT(cairo_t* ctx, Rect r, short count, const normalcolor* colours) {
    if (!ctx) return;
    const int n = colours ? palette_count(count) : 0;
    cairo_save(ctx);
    cairo_new_path(ctx);
    // Neighbouring columns share an edge; without antialiasing none blends into the next.
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    if (n < 1) {
        if (r.left < r.right && r.top < r.bottom) {
            cairo_set_source_rgba(ctx, 0.2, 0.2, 0.2, 1.0);
            cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(ctx);
        }
    } else if (r.top < r.bottom) {
        for (int x = r.left; x < r.right; ++x) {
            // For left 0 and right 4 the columns get t = 0, 0.25, 0.5 and 0.75.
            const double t = double(x - r.left) / double(r.right - r.left);
            fill_span(ctx, x, r.top, 1, r.bottom - r.top, colorgradient(colours, n, t));
        }
    }
    cairo_restore(ctx);
}

void draw_cpaletteitem(cairo_t* ctx, const cpalette* palettes, short index, Rect r, bool selected) {
    if (!ctx || !palettes || index < 0) return;
    cairo_save(ctx);
    cairo_new_path(ctx);
    if (selected) cairo_set_source_rgba(ctx, 1.0, 1.0, 0.0, 1.0);
    else cairo_set_source_rgba(ctx, gBlack.red / 255.0, gBlack.green / 255.0, gBlack.blue / 255.0, 1.0);
    cairo_set_line_width(ctx, 1.0);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_stroke(ctx);
    cairo_restore(ctx);
    const cpalette& p = palettes[index];
    // Inset by one pixel so the gradient leaves the outline visible; a swatch two pixels wide or
    // less has no columns left to fill.
    const Rect inside = {short(r.top + 1), short(r.left + 1), short(r.bottom - 1), short(r.right - 1)};
    PAINTGRADRECT(ctx, inside, short(palette_count(p.count)), p.colours);
}
