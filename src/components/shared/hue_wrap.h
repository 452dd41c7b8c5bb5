// Hues in degrees brought into [0, 360) for the HSL conversions, which
// leave their output alone for a hue outside it. std::fmod keeps the hue of
// any finite angle, however large; a NaN or an infinite hue becomes 0.
#pragma once

#include <cmath>

inline double wrap_hue_degrees(double h) {
    double r = std::fmod(h, 360.0);
    if (r != r) return 0.0;
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r = 0.0;  // a tiny negative remainder rounds up to 360
    return r + 0.0;           // −0 becomes 0
}
