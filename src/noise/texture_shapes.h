// The small shaping curves the colour-texture basis procedures share: a
// clamped smoothstep, a soft saturation, a soft minimum with an offset and
// a band, and the crack profile. Written exactly in the order of their
// formulas, so a procedure's results can be worked out by hand.
#pragma once

// S(t): 0 below 0, 1 above 1, (3 − 2t)·t² between; NaN gives 0.
inline double texture_smooth(double t) {
    if (t > 1.0) return 1.0;
    if (t >= 0.0) return (3.0 - 2.0 * t) * t * t;
    return 0.0;
}

// Q(t): −1 at or below −1, 1 at or above 1, (t + 2)·t below 0 and
// (2 − t)·t from 0; NaN gives 0.
inline double texture_saturate(double t) {
    if (t >= 1.0) return 1.0;
    if (t >= 0.0) return (2.0 - t) * t;
    if (t > -1.0) return (t + 2.0) * t;
    if (t <= -1.0) return -1.0;
    return 0.0;
}

// m(a, b; o, d): the running value a softly lowered by a new value b,
// offset o and band d. With c = b − o: a when a < c; else a − d·u² with
// u = (c − a)/d while u > −0.5; else b.
inline double texture_soft_min(double a, double b, double o, double d) {
    const double c = b - o;
    if (a < c) return a;
    const double u = (c - a) / d;
    return u > -0.5 ? a - d * u * u : b;
}

// P(r) for r ≥ 0: r² below 0.5, r − 0.25 from there (continuous at 0.5).
inline double texture_crack(double r) { return r < 0.5 ? r * r : r - 0.25; }
