// Small formulas the spatial components share: the lattice hashes over the
// permutation table, the clamped smoothstep, the rounded absolute value and
// the smooth cap. Cells are taken with `lattice_floor` (noise/lattice.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "noise/jittered_cells.h"
#include "noise/kv_tables.h"

// P(n) = perm[n & 1023].
inline uint32_t lattice_P(const KVtables* t, int32_t n) { return t->perm[static_cast<uint32_t>(n) & kPermMask]; }
// H2(i, j) = P(P(i) + (i >> 9) + j), 0..1023.
inline uint32_t lattice_H2(const KVtables* t, int32_t i, int32_t j) {
    return t->perm[perm_hash2(t->perm, i, j) & kPermMask];
}
// H3(i, j, k) = P(H2(i, j) + (j >> 9) + k), 0..1023.
inline uint32_t lattice_H3(const KVtables* t, int32_t i, int32_t j, int32_t k) {
    return t->perm[perm_hash3(t->perm, i, j, k) & kPermMask];
}

// The clamped smoothstep C(t): 0 below 0, 1 above 1, t²·(3 − 2t) between.
inline double smooth_clamped(double t) {
    if (t < 0.0) return 0.0;
    if (t > 1.0) return 1.0;
    return t * t * (3.0 - 2.0 * t);
}

// The rounded absolute value S_w(v): |v| when |v| ≥ w/2, else
// w·((|v|/w)² + 0.25), which meets |v| at w/2 and is w/4 at 0.
inline double rounded_abs_w(double v, double w) {
    const double a = std::fabs(v);
    if (a >= w * 0.5) return a;
    const double r = a / w;
    return w * (r * r + 0.25);
}
// R(v) = S_1(v).
inline double rounded_abs_1(double v) { return rounded_abs_w(v, 1.0); }

// The smooth cap of v at bound b with half-width w: v below b − w, b above
// b + w, a parabola between.
inline double smooth_cap(double v, double b, double w) {
    if (v < b - w) return v;
    if (v > b + w) return b;
    const double d = b - w - v;
    return v - d * d / (4.0 * w);
}
