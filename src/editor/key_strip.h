// The keyframe strip under the render view: nine cells showing the key
// icons from the first visible key on. A click selects a key (or, past the
// last, appends one); with Command it replaces the key, with Option it
// deletes it.
#pragma once

#include <cairo.h>

#include "platform/geometry.h"
#include "ui/toolkit/cell_grid.h"

class IB_MainDoc;
struct e_uiteminfos;
struct sfuncSystem;

inline constexpr short kStripCells = 9;

// The strip's cells laid in one row over the item's rectangle.
BoxArray key_strip_grid(Rect itemRect);

// Draws cell 0..8: the key's icon, or grey (85, 85, 85) without one; the
// current key outlined in the application's UI colour, the others in
// (68, 68, 68).
void Keyframe_DrawIcons(cairo_t* ctx, const sfuncSystem* world, const BoxArray* grid, short cell);

// A click on cell 0..8 with the modifiers given.
void key_strip_click(IB_MainDoc* window, sfuncSystem* world, short cell, bool command, bool option);

// The strip's item procedure: message 1 draws, message 0 clicks.
void keysCustomproc(e_uiteminfos* item, char* data, short message, Point* where);
