// Backdrops drawn behind pictures that carry alpha.
#pragma once

#include <cairo.h>

#include "platform/float_rect.h"

// The checkerboard: squares 16 units wide, alternately grey 0.25 and 0.33, opaque.
inline constexpr double kCheckerSquare = 16.0;
inline constexpr double kCheckerGreyA = 0.25;
inline constexpr double kCheckerGreyB = 0.33;

// checker set: the checkerboard, a colour of alpha below 1 over it, or a
// colour of alpha 1 alone. checker clear: rect is cleared unless keep is
// set, then a colour of alpha above 0 is drawn at its alpha (which reaches
// both the colour and the drawing, so it counts twice). colour is red,
// green, blue, alpha in 0..1, or null.
void CIEffect_DrawBackground(cairo_t* context, int checker, int keep, const float* colour, FloatRect rect);
