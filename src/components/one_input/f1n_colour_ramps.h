// Helpers of the colour ramps shared by f13 and f14.
#pragma once

// A hue in degrees brought into [0, 360): positive hues lose whole turns,
// negative ones gain them; 360 itself (a negative whole multiple of 360),
// NaN and what rounding leaves outside give 0, red.
double hue_in_circle(double h);

// trunc(Gradient Index) through the saturating helper, kept in 0..63: never
// past the library.
int gradient_index(double p);
