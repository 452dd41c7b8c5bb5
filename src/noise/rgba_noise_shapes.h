// Small shaping functions shared by the colour octave bases: the clamped
// smoothstep, the soft minimum and maximum that round the crease where two
// noises meet, the soft floor at zero and the ridge profile.
#pragma once

#include <cstdint>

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

// The table entry of lattice column i at row j, before the row step:
// (perm[i & 1023] + (i >> s) + j) & 1023. Widened, so that the cells next
// to a saturated one never overflow.
inline uint32_t lattice_column_entry(const KVtables* t, int64_t i, int64_t j, int s) {
    return static_cast<uint32_t>(t->perm[static_cast<uint32_t>(i) & kPermMask] + static_cast<uint64_t>(i >> s) +
                                 static_cast<uint64_t>(j)) &
           kPermMask;
}

// Visits the nine lattice cells around the cell (i0, j0) of the point
// (x, y), column by column (i from i0 − 1, j from j0 − 1), with the cell's
// random vector g and the squared distance from the point to the cell point
// (i + 0.5 + jitter·gx, j + 0.5 + jitter·gy). The rows of a column read the
// entries after its first (the random-vector table has two wrap entries).
template <typename F>
inline void visit_jittered_cells(const KVtables* t, int64_t i0, int64_t j0, double x, double y, double jitter, F&& f) {
    for (int64_t i = i0 - 1; i <= i0 + 1; ++i) {
        const uint32_t h = lattice_column_entry(t, i, j0 - 1, 9);
        for (int s = 0; s < 3; ++s) {
            const dvec3& g = t->rndvec[h + s];
            const double dx = x - (double(i) + 0.5 + jitter * g.x);
            const double dy = y - (double(j0 - 1 + s) + 0.5 + jitter * g.y);
            f(g, dx * dx + dy * dy);
        }
    }
}
