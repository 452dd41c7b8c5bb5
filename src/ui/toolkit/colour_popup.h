// The colour pop-up and the colour squares that open it: while the button
// is held the colour under the pointer, anywhere on the screen, becomes the
// colour being edited, previewed in the swatch; the release keeps it.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "ui/toolkit/item_records.h"

class Edoc;

// Reads the screen pixel at a global point into red, green and blue; false
// when it cannot. The platform layer installs it (the X11 root window);
// points over our own windows are read from their ports first.
using ScreenColourReader = bool (*)(Point global, normalcolor* colour);
void set_screen_colour_reader(ScreenColourReader reader);
// The colour at a global point: our windows' ports, else the screen reader.
// Alpha is kept; false (colour untouched) when nothing could be read.
bool read_screen_colour(Point global, normalcolor* colour, Edoc* const* windows, int count);

// Runs the pop-up below `place` (window-local) of owner with the palette
// picture; swatch (owner-local, may be null) previews the colour. The
// colour changes only when a colour was read before the release.
void ColorPopUpDlog(Edoc* owner, const Rect* swatch, Point place, normalcolor* colour, short picture);

// n squares across r, each in its colour; unless drawOnly, a click in
// square i opens the pop-up for colour i with the square as swatch.
void docolorsquares(Edoc* owner, Rect r, short n, normalcolor* colours, bool drawOnly, const Point* click,
                    short scheme);
