// A curve of values from 0 to 1 drawn over a base line, as the vector items
// and the curve dialog show it.
#pragma once

#include <cairo.h>

#include "ui/toolkit/item_owner.h"
#include "ui/toolkit/item_records.h"

// Draws every s-th value (s = 1 / dx, at least 1, so samples closer than a
// pixel are thinned) at x = k·dx + x0, y = base − (value + 0.03)·scale: the
// area down to the base line filled in dark blue, the path stroked in
// `stroke`, small white crosses on the points of 16 values or fewer. The
// context's source is `restoreFill` afterwards. Values that are not numbers
// are drawn as 0.
void dvector_normdraw(cairo_t* ctx, const double* values, short count, double x0, double base, double dx,
                      double scale, const float restoreFill[4], const float stroke[4]);

// The curve of count values (0 to 1) drawn in r of the window: r filled with
// the background, the curve stroked in the curve colour (both opaque), the
// points spread from left + 1.5 to right − 1.5 and up to (height / 1.055)
// pixels a unit above the bottom. Without a click it only draws and answers
// 0. With one, the user draws with the mouse until the button is released:
// each movement sets the sample under the pointer to its height (within
// 0..1) and the samples skipped since the last movement on the line between
// the two; with Shift only the clicked sample follows vertical movements.
// Answers the last sample edited (the clicked one when the mouse did not
// move). Fewer than 2 values, a width of 3 or less or no height: the
// background only, no edit, 0.
short dvector_normdrawEdit(ItemOwner* window, double* values, short count, Rect r, normalcolor curve,
                           normalcolor background, Point* click);
