#pragma once

#include <cmath>

// The frame rate the animation dialogs compute with: durations divide by it
// and ranges are built from it, so a stored rate of 0, a negative or
// non-finite one, or one past the players' 60 frames per second is brought
// into 1..60 first (a value that is not a number becomes the default 25).
inline double usable_frame_rate(double rate) {
    if (std::isnan(rate)) return 25.0;
    return rate < 1.0 ? 1.0 : rate > 60.0 ? 60.0 : rate;
}
