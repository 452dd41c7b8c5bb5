// Gradient bands filled one pixel column or row at a time, and the palette
// swatch built on them. Meant for interface-sized areas.
#pragma once

#include <cairo.h>

#include "colour/palette.h"
#include "platform/geometry.h"

// Rows top to bottom − 1 of r, each in the gradient's colour at
// (bottom − y) / (bottom − top): the last colour at the top row.
void PAINTGRADCOL(cairo_t* ctx, Rect r, short count, const normalcolor* colours);
// Columns left to right − 1 of r over its full height, the first colour at
// the left; dark grey when there are no colours.
void PAINTGRADRECT(cairo_t* ctx, Rect r, short count, const normalcolor* colours);
// Palette `index` of the array as a swatch: r outlined in yellow when
// selected (else black), its gradient inside.
void draw_cpaletteitem(cairo_t* ctx, const cpalette* palettes, short index, Rect r, bool selected);
