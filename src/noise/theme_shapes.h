// The shaping curves of the landscape themes and their basis procedures:
// the ease-in rise, the fold of a noise into rounded ridges, the soft rise
// of one surface over another, the smooth minimum and the density lookup.
#pragma once

#include "noise/texture_shapes.h"

// ease(t) = t·(2 − t) below 1, 1 from 1 up (negative t is not clamped).
inline double theme_ease(double t) { return t < 1.0 ? t * (2.0 - t) : 1.0; }

// smooth(t): 0 below 0, 1 above 1, (3 − 2t)·t² between.
inline double theme_smooth(double t) { return texture_smooth(t); }

// The fold of s with scale c and multiplier m: a = |s·c|, then a² below
// 0.5 and a − 0.25 from there (the pieces meet at 0.25), times m.
inline double theme_fold(double s, double c, double m) { return texture_crack(s * c < 0.0 ? -(s * c) : s * c) * m; }

// The smooth minimum of d1 and d2: d1 well below d2, d2 well above, a
// rounded join 0.0625 below d2.
inline double theme_smooth_min(double d1, double d2) { return texture_soft_min(d1, d2, 0.0625, 0.25); }

// A surface H rising softly out of a surface S with sharpness k: the new
// altitude and the coverage 0..1 of the risen part.
struct SoftRise {
    double altitude;
    double coverage;
};
inline SoftRise theme_soft_rise(double H, double S, double k) {
    const double o = H + 0.25 / k - S;
    if (!(o > 0.0)) return {S, 0.0};
    const double q = k * o;
    if (q >= 0.5) return {H, 1.0};
    return {S + q * q / k, 2.0 * q};
}

// Moves c towards target by a.
inline double theme_towards(double c, double target, double a) { return c + a * (target - c); }
