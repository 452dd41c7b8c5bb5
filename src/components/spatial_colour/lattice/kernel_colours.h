// The 16-colour table the wall kernels colour with: three anchors round a
// hue, eight steps from the first to the middle one and eight on towards
// the third.
#pragma once

#include <cstdint>

#include "components/spatial_colour/lattice/lattice_kernel.h"

// Fills out[0..15]. The anchors A, B, C have the hues trunc((hue − spread)·360),
// trunc(hue·360) and trunc((hue + spread)·360) degrees (remainders of 360),
// saturation & 255, and the lightnesses (lightness − step) & 255, lightness
// & 255, (lightness + step) & 255. out[i] is the gradient of A, B, C at
// i/16: entry 8 is B.
//
// A hue from −59 to −1 degrees lies in the red sector extrapolated below 0
// (−21 is not 339); a hue of −60 or less is taken a turn higher.
void Get16ColorsShade(fvector3d* out, double hue, double spread, int16_t saturation, int16_t lightness, int16_t step);
