// Conversions between RGB and HSL or HSV. HSL triples are doubles: hue in
// degrees, saturation and lightness 0..255. A hue of 360 or more, or below
// 0, leaves the output of the HSL-to-RGB conversions untouched: callers
// reduce hues into [0, 360) first.
#pragma once

#include "colour/palette.h"

// Writes red, green and blue of out (alpha untouched), in integers.
void myHSLtoRGB(int hue, int saturation, int lightness, normalcolor* out);

// The same conversion in doubles, without truncation, into out[0..2].
void doubleHSLtoRGB(double hue, double saturation, double lightness, double* out);

// Hue (degrees, 0 for greys), saturation and lightness into out[0..2].
void doubleRGBtoHSL(double red, double green, double blue, double* out);

// Red, green, blue become hue, lightness, saturation bytes, in place, through
// the 16-bit HSL conversion (bytes × 257 in, high bytes out).
void RGB2HLS_Ncolor(normalcolor* colour);

// Hue, lightness, saturation bytes become red, green, blue, in place.
void HLS2RGB_Ncolor(normalcolor* colour);

// The opaque colour of opposite hue with the same value and saturation (HSV).
void HueRotate180(normalcolor* out, int red, int green, int blue);
