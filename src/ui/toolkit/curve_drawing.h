// A curve of values from 0 to 1 drawn over a base line, as the vector items
// and the curve dialog show it.
#pragma once

#include <cairo.h>

// Draws every s-th value (s = 1 / dx, at least 1, so samples closer than a
// pixel are thinned) at x = k·dx + x0, y = base − (value + 0.03)·scale: the
// area down to the base line filled in dark blue, the path stroked in
// `stroke`, small white crosses on the points of 16 values or fewer. The
// context's source is `restoreFill` afterwards. Values that are not numbers
// are drawn as 0.
void dvector_normdraw(cairo_t* ctx, const double* values, short count, double x0, double base, double dx,
                      double scale, const float restoreFill[4], const float stroke[4]);
