// The small marks of the number and check-box items: arrow, cross and the
// hollow box frame.
#pragma once

#include <cairo.h>

#include "ui/toolkit/item_records.h"

// A triangle filling (left + 3, top + 1, width − 6, height − 2) pointing
// left for direction 1 or 3, right otherwise, in the colour made opaque.
void DrawArrow(cairo_t* ctx, Rect r, normalcolor colour, short direction);
// Two diagonals of width 1 inside r in the application's UI colour.
void CrossBox(cairo_t* ctx, Rect r);
// r filled with the face and embossed twice (relief top-left, edge
// bottom-right); r becomes the rectangle inset by 1.
void Draw_HollowBounds(cairo_t* ctx, const uiWorkColor* colours, Rect* r);
