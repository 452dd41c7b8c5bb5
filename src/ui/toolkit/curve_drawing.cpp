/*
 * Draws a row of samples as a filled curve and lets a pointer drag edit them. dvector_normdrawEdit
 * derives the mapping from samples to pixels and draws through dvector_normdraw. On a click it
 * then writes new values straight into the caller's array, redrawing as the pointer moves, until
 * the button is released.
 */
#include "ui/toolkit/curve_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/app_infos.h"
#include "platform/numeric.h"

namespace {

constexpr int kMostCrossedValues = 16;

double drawn_value(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

void dvector_normdraw(cairo_t* ctx, const double* values, short count, double x0, double base, double dx,
                      double scale, const float restoreFill[4], const float stroke[4]) {
    if (!ctx || !values || count < 1) return;
    // With less than one pixel per sample, some samples are skipped: dx = 0.25 gives a step of 4.
    // A dx of zero or below gives 1 without dividing.
    const int step = std::max(1, int(sat_trunc_i32(dx > 0 ? 1.0 / dx : 1.0)));
    auto x_of = [&](int k) { return double(float(k * dx + x0)); };
    // The 0.03 lifts a zero value off the base: with a scale of 200 it is drawn 6 pixels above it,
    // and a value of 1 at 206.
    auto y_of = [&](int k) { return base - (drawn_value(values[k]) + 0.03) * scale; };
    int last = 0;
    cairo_new_path(ctx);
    for (int k = 0; k < count; k += step) {
        if (k == 0) cairo_move_to(ctx, x_of(k), y_of(k));
        else cairo_line_to(ctx, x_of(k), y_of(k));
        last = k;
    }
    // Copied before the sides and base are added, so that the stroke follows the curve alone.
    // cairo_fill clears the current path, which is why the copy is appended again afterwards.
    cairo_path_t* curve = cairo_copy_path(ctx);
    cairo_line_to(ctx, x_of(last), base);
    cairo_line_to(ctx, x0, base);
    cairo_close_path(ctx);
    cairo_set_source_rgba(ctx, 0.0, 0.05, 0.35, 0.5);
    cairo_fill(ctx);
    cairo_append_path(ctx, curve);
    cairo_path_destroy(curve);
    // Without a stroke colour the line takes the translucent blue of the fill.
    if (stroke) cairo_set_source_rgba(ctx, stroke[0], stroke[1], stroke[2], stroke[3]);
    cairo_stroke(ctx);
    if (count <= kMostCrossedValues) {
        cairo_set_source_rgba(ctx, 1.0, 1.0, 1.0, 1.0);
        for (int k = 0; k < count; k += step) {
            const double x = x_of(k), y = y_of(k);
            cairo_move_to(ctx, x - 0.5, y - 1);
            cairo_line_to(ctx, x + 0.5, y + 1);
            cairo_move_to(ctx, x - 0.5, y + 1);
            cairo_line_to(ctx, x + 0.5, y - 1);
        }
        cairo_stroke(ctx);
    }
    if (restoreFill) cairo_set_source_rgba(ctx, restoreFill[0], restoreFill[1], restoreFill[2], restoreFill[3]);
}

namespace {

// r filled with the colour, edges sharp.
void fill_background(cairo_t* ctx, Rect r, const float colour[4]) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Keeps the caller's source colour and antialias setting unchanged.
    cairo_save(ctx);
    cairo_set_antialias(ctx, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(ctx, colour[0], colour[1], colour[2], colour[3]);
    cairo_rectangle(ctx, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(ctx);
    cairo_restore(ctx);
}

}  // namespace

short dvector_normdrawEdit(ItemOwner* window, double* values, short count, Rect r, normalcolor curve,
                           normalcolor background, Point* click) {
    cairo_t* ctx = window ? window->context() : nullptr;
    if (!ctx) return 0;
    const float fill[4] = {background.red / 255.0f, background.green / 255.0f, background.blue / 255.0f, 1.0f};
    const float stroke[4] = {curve.red / 255.0f, curve.green / 255.0f, curve.blue / 255.0f, 1.0f};
    const int width = r.right - r.left, height = r.bottom - r.top;
    // These limits keep dx and scale above zero; both are divisors further down.
    if (!values || count < 2 || width <= 3 || height <= 0) {
        fill_background(ctx, r, fill);
        return 0;
    }
    // A width of 103 with 11 samples gives dx = 10, and the last sample lies 1.5 pixels inside the
    // right edge.
    const double x0 = r.left + 1.5, base = r.bottom, scale = height / 1.055, dx = (width - 3) / double(count - 1);
    cairo_set_source_rgba(ctx, fill[0], fill[1], fill[2], fill[3]);
    cairo_set_line_width(ctx, 1.0);
    auto redraw = [&] {
        fill_background(ctx, r, fill);
        dvector_normdraw(ctx, values, count, x0, base, dx, scale, fill, stroke);
    };
    redraw();
    if (!click) return 0;
    auto sample_at = [&](double offset) { return std::clamp(sat_trunc_i32(offset / dx + 0.5), 0, count - 1); };
    auto value_at = [&](int v) { return std::clamp((r.bottom - v) / scale - 0.015, 0.0, 1.0); };
    const int clicked = sample_at(click->h - r.left);
    int last = clicked;
    Point p = *click;
    if (!gAppInfos.shiftKey) {
        while (window->ButtonTrue(&p)) {
            const int k = sample_at(p.h - x0);
            values[k] = value_at(p.v);
            const int lo = std::min(k, last), hi = std::max(k, last);
            // The samples skipped by a quick movement lie on the line between
            // its ends (a value that is not a number counts as 0 there).
            const double a = drawn_value(values[lo]), b = drawn_value(values[hi]);
            // The new value is already stored, so it forms one end of the line: from sample 2 at 0
            // to sample 6 at 1, samples 3 to 5 become 0.25, 0.5 and 0.75.
            for (int t = 1; t < hi - lo; ++t) values[lo + t] = a + (b - a) * t / (hi - lo);
            last = k;
            redraw();
            window->flush();
        }
    } else {
        // With Shift held at the start, only the clicked sample changes for the whole drag,
        // however far the pointer moves sideways.
        int v = click->v;
        while (window->ButtonTrue(&p)) {
            if (p.v == v) continue;
            v = p.v;
            values[clicked] = value_at(v);
            redraw();
            window->flush();
        }
    }
    // The sample a free drag reached last, or the clicked one after a Shift drag or an immediate
    // release.
    return short(last);
}
