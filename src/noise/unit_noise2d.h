// The cell of a 2D gradient noise and the unit-gradient noise (the `angvec`
// corners), inline for the basis procedures that compute it many times per
// sample. fUnitPerlinNoise2D and its relatives are built on the same code,
// so an in-line value is the same bits.
#pragma once

#include <cstdint>

#include "noise/exact_math.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "noise/noise_cell.h"

namespace gradient2d {

struct Cell2 {
    NoiseCell x, y;
    bool in_range() const { return lattice_in_range(x.f) && lattice_in_range(y.f); }
};

// Unmasked hashes of the two columns of a cell; the j + 1 corners read the
// entry after the masked one.
struct Columns {
    uint32_t h0, h1;
};
[[gnu::always_inline]] inline Columns columns2(const KVtables* t, const Cell2& c, int shift) {
    return {lattice_h2(t, c.x.i, c.y.i, shift), lattice_h2(t, c.x.i1, c.y.i, shift)};
}

[[gnu::always_inline]] inline double dot_ang(const dvec3& g, double dx, double dy) { return g.x * dx + g.y * dy + g.z; }

// The unit-gradient noise of one cell read from the entries h + off (mask 255).
[[gnu::always_inline]] inline double ang_noise2(const KVtables* t, Columns c, uint32_t off, double fx, double fy,
                                                double wx, double wy) {
    const uint32_t a = (c.h0 + off) & 255u, b = (c.h1 + off) & 255u;
    const dvec3* g = t->angvec;
    return blend2(dot_ang(g[a], fx, fy), dot_ang(g[b], fx - 1.0, fy), dot_ang(g[a + 1], fx, fy - 1.0),
                  dot_ang(g[b + 1], fx - 1.0, fy - 1.0), wx, wy);
}

}  // namespace gradient2d

// fUnitPerlinNoise2D in line. Returns false, with *n = 0, where the range
// guard fires (a fraction outside [0, 1]: far coordinates, the empty
// sample, NaN), for the callers that treat that case apart.
[[gnu::always_inline]] inline bool unit_noise2d(const KVtables* t, double x, double y, double* n) {
    using namespace gradient2d;
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) {
        *n = 0.0;
        return false;
    }
    *n = ang_noise2(t, columns2(t, c, 9), 0, c.x.f, c.y.f, fade_ss(c.x.f), fade_ss(c.y.f));
    return true;
}
