// Jittered-cell lattice conventions shared by every cell pattern: each unit
// cell of the plane owns one point, and a sample looks at the points of the
// cells around its own. Also the small smooth shaping steps (rounded
// absolute value, quadratic smooth minimum and maximum) that the cell
// patterns and the rock bases use in line.
//
// These functions have no range guard: their callers pass the empty sample
// through without calling them. Far or non-number coordinates must still be
// harmless, so neighbour cells wrap instead of overflowing and every hash is
// unsigned arithmetic.
#pragma once

#include <cstdint>

#include "noise/exact_math.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "platform/vec.h"

// The cell of a sample coordinate: the lattice floor (−2.0 lies in cell −3).
inline int32_t jitter_cell(double v) { return lattice_floor(v); }

// Cell i + d for d in −1..1, wrapping at the ends of the 32-bit range (a
// saturated cell never overflows).
inline int32_t jitter_neighbour(int32_t i, int32_t d) {
    return static_cast<int32_t>(static_cast<uint32_t>(i) + static_cast<uint32_t>(d));
}

// The cell hash H(i, j) = (i >> 9) + perm[i & 1023] + j, left unmasked.
inline uint32_t jitter_hash(const KVtables* t, int32_t i, int32_t j) { return lattice_h2(t, i, j, 9); }

// H(a, b) on a bare permutation table, for the primitives handed the table
// alone, and the 3D cell hash G(a, b, c) = (b >> 9) + perm[H(a, b) & 1023] + c,
// both unmasked.
inline uint32_t perm_hash2(const uint32_t* perm, int32_t a, int32_t b) {
    return static_cast<uint32_t>(a >> 9) + perm[a & kPermMask] + static_cast<uint32_t>(b);
}
inline uint32_t perm_hash3(const uint32_t* perm, int32_t a, int32_t b, int32_t c) {
    return static_cast<uint32_t>(b >> 9) + perm[perm_hash2(perm, a, b) & kPermMask] + static_cast<uint32_t>(c);
}

// What a cell owns, looked up with its hash.
inline uint32_t jitter_perm(const KVtables* t, uint32_t h) { return t->perm[h & kPermMask]; }
inline const dvec3& jitter_rndvec(const KVtables* t, uint32_t h) { return t->rndvec[h & kPermMask]; }
inline const fvec2& jitter_rot(const KVtables* t, uint32_t h) { return t->rot[h & 255u]; }

// A permutation value used as an index again. A document brings its own
// permutation, so mask it: a true permutation's values are unchanged.
inline uint32_t perm_of_perm(const KVtables* t, uint32_t p) { return t->perm[p & kPermMask]; }

// One cell of a neighbourhood: its indices and hash.
struct JitterCell {
    int32_t i, j;
    uint32_t h;
};

// The nine cells around the sample's cell (ix, iy), column by column:
// (ix − 1, iy − 1), (ix − 1, iy), (ix − 1, iy + 1), (ix, iy − 1), …,
// (ix + 1, iy + 1). Results that depend on the order (ties, running
// blends) follow it.
template <typename Visit>
[[gnu::always_inline]] inline void for_each_jitter_cell(const KVtables* t, int32_t ix, int32_t iy, Visit visit) {
    for (int32_t di = -1; di <= 1; ++di) {
        const int32_t i = jitter_neighbour(ix, di);
        for (int32_t dj = -1; dj <= 1; ++dj) {
            const int32_t j = jitter_neighbour(iy, dj);
            visit(JitterCell{i, j, jitter_hash(t, i, j)});
        }
    }
}

// The offset of the sample (x, y) from the random-vector point of a cell,
// P = (i + 0.5 + J·r.x, j + 0.5 + J·r.y), r being the cell's random vector.
struct JitterOffset {
    double dx, dy, d2;
};
inline JitterOffset jitter_offset(double x, double y, const JitterCell& c, const dvec3& r, double jitter) {
    const double px = double(c.i) + 0.5 + jitter * r.x;
    const double py = double(c.j) + 0.5 + jitter * r.y;
    const double dx = x - px, dy = y - py;
    return {dx, dy, dx * dx + dy * dy};
}

// ρ(a) for a ≥ 0, the rounded absolute value: a² below 0.5, else a − 0.25.
inline double rounded_abs(double a) { return a < 0.5 ? a * a : a - 0.25; }

// Quadratic smooth minimum of half-width h: m when d ≥ m + h, d when
// d ≤ m − h, a parabola joining the two in between.
inline double smin_h(double m, double d, double h) {
    if (d >= m + h) return m;
    if (d <= m - h) return d;
    const double e = d - m - h;
    return m - e * e / (4.0 * h);
}

// Quadratic smooth maximum of half-width h.
inline double smax_h(double a, double b, double h) {
    if (a >= b + h) return a;
    if (a <= b - h) return b;
    const double e = a - b - h;
    return a + e * e / (4.0 * h);
}

// The blend weight of smax_h(a, b): the share of a in the result.
inline double smax_weight_h(double a, double b, double h) {
    if (a <= b - h) return 0.0;
    if (a >= b + h) return 1.0;
    return (a - b + h) / (2.0 * h);
}

// Nearest-point cell patterns whose points are jittered by the random 3D
// vectors; r.z of a point serves as its own random value.

// F2 − F1 of the squared distances, each at most 1.5; two points at the
// same smallest distance give the gap to the next larger one.
double Jitter_Voron(const KVtables* t, double x, double y);
// Distance to the nearest point, at most 1.
double Jitter_Circle(const KVtables* t, double x, double y);
// Smoothed F2 − F1 × 4, 0 along the borders between regions; out = the
// offset to the nearest point and its r.z ((0, 0, 0) when none is near).
double Jitter_SmoothVoronXYA(const KVtables* t, double x, double y, vec3* out);
// *height = the larger of itself and the highest cone of radius 1/size.
void Jitter_Cones(const KVtables* t, double x, double y, double* height, double size);
// Adds the displacement pushing the sample away from the points.
void Jitter_VecBubble(const KVtables* t, double x, double y, double* dispX, double* dispY, double k);
// Adds the displacement twirling the sample around the points.
void Jitter_Twirl(const KVtables* t, double x, double y, double* dispX, double* dispY, double strength);
