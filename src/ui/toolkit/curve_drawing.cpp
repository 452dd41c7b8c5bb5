#include "ui/toolkit/curve_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace {

constexpr int kMostCrossedValues = 16;

double drawn_value(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

void dvector_normdraw(cairo_t* ctx, const double* values, short count, double x0, double base, double dx,
                      double scale, const float restoreFill[4], const float stroke[4]) {
    if (!ctx || !values || count < 1) return;
    const int step = std::max(1, int(sat_trunc_i32(dx > 0 ? 1.0 / dx : 1.0)));
    auto x_of = [&](int k) { return double(float(k * dx + x0)); };
    auto y_of = [&](int k) { return base - (drawn_value(values[k]) + 0.03) * scale; };
    int last = 0;
    cairo_new_path(ctx);
    for (int k = 0; k < count; k += step) {
        if (k == 0) cairo_move_to(ctx, x_of(k), y_of(k));
        else cairo_line_to(ctx, x_of(k), y_of(k));
        last = k;
    }
    cairo_path_t* curve = cairo_copy_path(ctx);
    cairo_line_to(ctx, x_of(last), base);
    cairo_line_to(ctx, x0, base);
    cairo_close_path(ctx);
    cairo_set_source_rgba(ctx, 0.0, 0.05, 0.35, 0.5);
    cairo_fill(ctx);
    cairo_append_path(ctx, curve);
    cairo_path_destroy(curve);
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
