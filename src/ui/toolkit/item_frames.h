// Item frames, colours and the shared drawing of items: the working colours
// of an item, the frame of each style and the rectangle it leaves, text
// colours, picture states, list frames, value rails and picture pop-up rows.
// Colour bytes are divided by 255; cairo gets straight alpha.
#pragma once

#include <cairo.h>

#include "ui/toolkit/item_container.h"
#include "ui/toolkit/item_records.h"

// Sets the colour as the source, its alpha times opacity.
void set_colour(cairo_t* ctx, normalcolor c, double opacity = 1.0);
// Fills the rectangle with the colour (its own alpha).
void fill_rect(cairo_t* ctx, Rect r, normalcolor c);

// The rectangle a drawn frame of the style leaves inside r (what drauibounds
// answers with a context), without drawing.
Rect frame_inside(const e_uiteminfos* item, Rect r, short style);

// The colour of the item's text.
void GetTextColor(normalcolor* out, const uiset* set, const e_uiteminfos* item);

// The frame of list-like items (radio groups, pop-up lists); the inside rectangle.
Rect Draw_ArrayBounds(ItemOwner* owner, const e_uiteminfos* item, const uiWorkColor* colours, Rect r,
                      bool useApplicationColour);

// One row of a picture pop-up list.
void Draw_PictnTextItem(ItemOwner* owner, e_uiteminfos* item, uiset* set, Rect row, e_uitextinfos* textStyle,
                        short base, short index, bool highlighted);

// The application's UI colour as a colour record.
normalcolor application_colour();
