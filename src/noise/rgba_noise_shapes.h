// Small shaping functions shared by the colour octave bases: the clamped
// smoothstep, the soft minimum and maximum that round the crease where two
// noises meet, the soft floor at zero and the ridge profile.
#pragma once

#include "noise/exact_math.h"
#include "noise/lattice.h"

// S(t): 0 below 0, 1 above 1, (3 − 2t)·t² between (NaN gives 1).
inline double smoothstep01(double t) {
    if (t < 0.0) return 0.0;
    if (!(t <= 1.0)) return 1.0;
    return fade_s(t);
}

// The smaller of a and b with the crease rounded over a band of width w:
// a when a < b − w/4; otherwise, with t = (b − w/4 − a)/w, b when t ≤ −0.5,
// else a − w·t².
inline double soft_min(double a, double b, double w) {
    const double e = 0.25 * w;
    if (a < b - e) return a;
    const double t = (b - e - a) / w;
    return t <= -0.5 ? b : a - w * t * t;
}

// The larger of a and b with the crease rounded over a band of width w:
// a when a > b + w/4; otherwise, with t = (b + w/4 − a)/w, b when t ≥ 0.5,
// else a + w·t².
inline double soft_max(double a, double b, double w) {
    const double e = 0.25 * w;
    if (a > b + e) return a;
    const double t = (b + e - a) / w;
    return t >= 0.5 ? b : a + w * t * t;
}

// 1.02·|v| − 0.01 floored softly at 0 over a band of 0.04.
inline double soft_floor_abs(double v) {
    const double b0 = 1.02 * (v < 0.0 ? -v : v) - 0.01;
    if (b0 > 0.01) return b0;
    const double t = (0.01 - b0) / 0.04;
    return t < 0.5 ? b0 + 0.04 * t * t : 0.0;
}
