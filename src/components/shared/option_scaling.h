// Option scaling of Ax+B, the Set Constant components and the Gaussian: the
// option mode changes how one parameter is entered on the slider and what
// work value message 8 prepares from it.
//
//   mode 0: slider −16..16,   work value p
//   mode 1: slider −128..128, work value 1/p (`gINFINITY` for p = 0)
//   mode 2: slider −180..180 degrees, work value p·π/180
//
// A mode byte outside 0..2 (read from a file) is taken as mode 0.
#pragma once

#include <cstdint>

struct OptionRange {
    double lo, hi;
};

inline constexpr uint8_t kOptionModes = 3;  // the option count these components set

// The slider range of the scaled parameter in the given mode.
OptionRange option_slider_range(uint8_t mode);

// The work value prepared from p in the given mode.
double option_scaled_value(double p, uint8_t mode);

// Message 4 and 5 for the scaled parameter: the mode's linear map.
double option_from_slider(double s, uint8_t mode);
double option_to_slider(double p, uint8_t mode);
