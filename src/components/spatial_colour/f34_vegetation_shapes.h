// The small shaping steps the leaves and the grass share.
#pragma once

#include <cmath>

// Rk(v): |v| from k on, else v²/(2k) + k/2 (a rounded |v|, k/2 at 0).
inline double soft_abs(double v, double k) {
    const double a = std::fabs(v);
    return a >= k ? a : v * v / (2.0 * k) + k / 2.0;
}

// v − floor(v).
inline double frac_of(double v) { return v - std::floor(v); }

// The rounding of a ramp: 0 at or below 0, q²(2 − q) below 1, else q.
inline double ramp_round(double q) {
    if (q >= 1.0) return q;
    return q > 0.0 ? q * q * (2.0 - q) : 0.0;
}
