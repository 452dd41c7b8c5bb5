/*
 * Maps one parameter between slider position, stored value and work value, with the mode choosing
 * range and formula. Both slider directions share option_slider_range, which keeps them inverse to
 * each other.
 */
#include "components/shared/option_scaling.h"

#include "engine/core/node.h"

namespace {
constexpr double kDegree = 0.017453292519943295;  // π/180
}

OptionRange option_slider_range(uint8_t mode) {
    switch (mode) {
        case 1: return {-128.0, 128.0};
        case 2: return {-180.0, 180.0};
        default: return {-16.0, 16.0};
    }
}

double option_scaled_value(double p, uint8_t mode) {
    switch (mode) {
        case 1: return p == 0.0 ? gINFINITY : 1.0 / p;
        case 2: return p * kDegree;
        default: return p;
    }
}

double option_from_slider(double s, uint8_t mode) {
    const OptionRange r = option_slider_range(mode);
    // In mode 2 a slider at 0.75 gives -180 + 0.75 · 360 = 90 degrees, prepared as π/2.
    return r.lo + s * (r.hi - r.lo);
}

double option_to_slider(double p, uint8_t mode) {
    const OptionRange r = option_slider_range(mode);
    return (p - r.lo) / (r.hi - r.lo);
}
