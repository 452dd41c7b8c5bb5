// The arithmetic of the colour items without a window: the colour pop-up's
// geometry and band colours, the opacity strip's drag, the colour squares,
// float colours through bytes, and picking that keeps alpha.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "ui/toolkit/item_records.h"

// The pop-up around a palette picture of pictureWidth × pictureHeight (0 × 0
// when the picture is missing: the margins alone).
struct ColourPopUpGeometry {
    Point window;          // its size: picture + 34 each way
    Point picture;         // the picture's top-left corner (1, 11)
    Rect bands[3];         // top (black → c → white), middle (c → grey), lowest (hue − 32 → c → hue + 32)
    Rect columns[3];       // red, green, blue ramps
};
ColourPopUpGeometry colour_popup_geometry(int pictureWidth, int pictureHeight);

// The stops of each band and column for the colour being edited: bands
// hold three stops (the middle band's last two are its grey), columns run
// bottom (channel 0) → c → top (channel 255).
struct ColourPopUpStops {
    normalcolor bands[3][3];
    normalcolor columns[3][3];
};
ColourPopUpStops colour_popup_stops(normalcolor c);

// A float channel as a byte: × 255, truncated, saturated to 0..255; NaN 0.
uint8_t colour_byte_of_float(float f);
// A red, green, blue, alpha float colour through bytes and back.
normalcolor colour_of_floats(const float rgba[4]);
void colour_to_floats(normalcolor c, float rgba[4]);

// Picking replaces red, green and blue and keeps the colour's alpha.
void colour_take_pick(normalcolor* colour, normalcolor picked);

// The opacity strip dragged from clickV to pointerV starting at startAlpha:
// 1/128 per pixel up, clamped to 0..1; the alpha byte and the percentage.
struct OpacityDrag {
    uint8_t alpha;
    int32_t percent;
};
OpacityDrag opacity_drag(uint8_t startAlpha, int clickV, int pointerV);

// A swatch with an opacity strip: the strip is the rightmost 12 pixels of
// the inner rectangle, one column before it stays empty.
Rect colour_swatch_part(Rect inner);
Rect colour_strip_part(Rect inner);
// A click at h lands on the strip (never opens the pop-up).
bool colour_click_on_strip(Rect inner, int16_t h);

// The colour squares: square i of n spans left + i·w/n to left + (i+1)·w/n
// (each bound truncated), the full height. Hit: the square holding p, or −1.
Rect colour_square(Rect r, int n, int i);
int colour_square_hit(Rect r, int n, Point p);

// The grid gradation's tracking, one pointer step over cell `hit` (−1 for
// none): a different cell becomes the selection; true ends the tracking
// (back over the cell selected when the click began).
bool gradation_track_step(short startSelection, short hit, short* selection);
