// The eight jittered corners of the 3D lattice cell of a point, as the
// cellular basis procedures visit them.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "noise/noise_cell.h"

// The offset of a point from one jittered corner of its 3D lattice cell.
struct CornerOffset {
    double dx, dy, dz;
    uint32_t idx;  // the corner's table index
};

// Visits the eight corners of the cell of (u, v, w) in the order (0,0,0),
// (1,0,0), (0,1,0), (1,1,0), (0,0,1), …, each with its random vector
// scaled by jitter added to the offset. Returns false, visiting nothing,
// where a fraction leaves [0, 1] (far coordinates, the empty sample, NaN).
template <typename Visit>
[[gnu::always_inline]] inline bool for_each_corner(const KVtables* t, double u, double v, double w, double jitter,
                                                   Visit visit) {
    const NoiseCell cu = noise_cell(u), cv = noise_cell(v), cw = noise_cell(w);
    if (!lattice_in_range(cu.f) || !lattice_in_range(cv.f) || !lattice_in_range(cw.f)) return false;
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 2; ++b)
            for (int a = 0; a < 2; ++a) {
                const uint32_t idx = lattice_h3(t, a ? cu.i1 : cu.i, b ? cv.i1 : cv.i, c ? cw.i1 : cw.i) & kPermMask;
                const dvec3& r = t->rndvec[idx];
                visit(CornerOffset{cu.f - a + jitter * r.x, cv.f - b + jitter * r.y, cw.f - c + jitter * r.z, idx});
            }
    return true;
}
