// Lattice conventions shared by every noise, cell and pattern primitive:
// the lattice floor, the range guard, the permutation hashes, the fades and
// the corner blending.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"
#include "platform/numeric.h"

// Lattice floor L(v): the integer part truncated toward zero (saturated to
// 32 bits), minus 1 when v < 0, so a negative whole number lies in the cell
// below it (L(−2.0) = −3, fraction 1). NaN lies in cell 0.
inline int32_t lattice_floor(double v) {
    int32_t n = sat_trunc_i32(v);
    if (v < 0.0 && n != INT32_MIN) --n;
    return n;
}

// The fraction v − L(v): in [0, 1] whenever the integer part fits in 32 bits.
inline double lattice_fraction(double v, int32_t cell) { return v - double(cell); }

// The range guard of the guarded primitives: a fraction outside [0, 1] (a
// coordinate beyond about ±2^31, the empty sample, or NaN) means "return 0".
inline bool lattice_in_range(double f) { return f >= 0.0 && f <= 1.0; }

// One-dimensional hash into the 1,024-entry tables.
inline uint32_t lattice_h1(const KVtables* t, int32_t i) {
    return (static_cast<uint32_t>(i >> 8) + t->perm[i & kPermMask]) & kPermMask;
}

// Two-dimensional hash with shift s (8 or 9, fixed per primitive), before
// masking: mask by 1023 for the 1,024-entry tables, by 255 for rot and angvec.
// The corner (i, j + 1) is the entry after the masked hash.
inline uint32_t lattice_h2(const KVtables* t, int32_t i, int32_t j, int s) {
    return static_cast<uint32_t>(i >> s) + t->perm[i & kPermMask] + static_cast<uint32_t>(j);
}

// Three-dimensional hash before masking; the corner (i, j + 1, k) is the
// entry after the masked hash.
inline uint32_t lattice_h3(const KVtables* t, int32_t i, int32_t j, int32_t k) {
    uint32_t inner = (static_cast<uint32_t>(i >> 9) + t->perm[i & kPermMask] + static_cast<uint32_t>(k)) & kPermMask;
    return static_cast<uint32_t>(j) + t->perm[inner];
}

// Smoothstep fade S(t) = (3 − 2t)·t² and the double fade S(S(t)).
inline double fade_s(double t) { return (3.0 - 2.0 * t) * t * t; }
inline double fade_ss(double t) { return fade_s(fade_s(t)); }

inline double lerp_d(double a, double b, double w) { return a + (b - a) * w; }

// Corner blending: along x first, then y (then z between two layers).
inline double blend2(double c00, double c10, double c01, double c11, double wx, double wy) {
    double a = c00 + (c10 - c00) * wx;
    double b = c01 + (c11 - c01) * wx;
    return a + (b - a) * wy;
}
inline double blend3(double layer0, double layer1, double wz) { return layer0 + (layer1 - layer0) * wz; }
