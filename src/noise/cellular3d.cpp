/*
 * Measures distances from a point to jittered lattice corners and derives cellular edges and
 * fractal bubbles from them. Both uses overlay two lattices shifted by half a cell against each
 * other, which makes the grid less visible. All distances stay squared, so no root is taken. For
 * edges, the candidates are gathered first and then searched; the bubbles need only the nearest
 * corner and carry their running minimum in out->x between octaves.
 */
#include "noise/cellular3d.h"

#include <algorithm>

#include "noise/cell_corners.h"
#include "noise/lattice.h"
#include "noise/noise_cell.h"

namespace {

constexpr double kCandidateBound = 1.5;
constexpr double kEdgeCap = 0.6;

void gather_lattice(const KVtables* t, double X, double Y, double Z, double jitter, CellCandidates* out) {
    const NoiseCell cx = noise_cell(X), cy = noise_cell(Y), cz = noise_cell(Z);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f) || !lattice_in_range(cz.f)) return;
    for (int c = 0; c < 2; ++c)
        for (int a = 0; a < 2; ++a) {
            // The hash of column (a, c); the corner one row up reads the next entry.
            const uint32_t h = lattice_h3(t, a ? cx.i1 : cx.i, cy.i, c ? cz.i1 : cz.i) & kPermMask;
            for (int b = 0; b < 2; ++b) {
                // With b = 1 and h at kPermMask this index is one past the mask, so rndvec must
                // have an entry there.
                const uint32_t n = h + static_cast<uint32_t>(b);
                const dvec3& r = t->rndvec[n];
                const double dx = cx.f - a + jitter * r.x, dy = cy.f - b + jitter * r.y, dz = cz.f - c + jitter * r.z;
                const double d2 = dx * dx + dy * dy + dz * dz;
                if (d2 < kCandidateBound) out->c[out->count++] = {d2, n};
            }
        }
}

}  // namespace

void gather_cellular3d(const KVtables* t, double X, double Y, double Z, CellCandidates* out) {
    // gather_lattice only appends, so the count must be cleared first. Each call adds at most
    // eight corners, so the list needs room for sixteen.
    out->count = 0;
    gather_lattice(t, X, Y, Z, 0.28, out);
    gather_lattice(t, X + 333.5, Y + 111.5, Z + 71.5, 0.28, out);
}

CellularEdge cellular_edge(const CellCandidates& list) {
    CellularEdge e{kEdgeCap, kEdgeCap, -1};
    for (int i = 0; i < list.count; ++i)
        if (list.c[i].d2 < e.f1) {
            e.f1 = list.c[i].d2;
            e.nearest = i;
        }
    // This needs the final f1, hence a second pass. The strict comparison skips the nearest point
    // and its ties: distances 0.2, 0.2 and 0.5 give f1 = 0.2 and f2 = 0.5. With nothing below the
    // cap both stay 0.6 and nearest stays −1.
    for (int i = 0; i < list.count; ++i)
        if (list.c[i].d2 > e.f1 && list.c[i].d2 < e.f2) e.f2 = list.c[i].d2;
    return e;
}

double nearest_corner_d2(const KVtables* t, double x, double y, double z, double jitter) {
    // The result is capped at 1 when no corner is closer, and is 0 outside the lattice range.
    double d = 1.0;
    const bool inside = for_each_corner(t, x, y, z, jitter, [&](const CornerOffset& c) {
        d = std::min(d, c.dx * c.dx + c.dy * c.dy + c.dz * c.dz);
    });
    return inside ? d : 0.0;
}

int fp3dfractBubbles(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                     short octave, vec2* out) {
    if (octave < 0) {
        out->x = 0.08;
        *scalar = 0.0;
        return 0;
    }
    double e = 0.0;
    if (octave > 0) {
        e = (param - amp) * (param - amp);
        // For a non-negative amp the new term b·amp + e cannot be below e, so the minimum would
        // not change and the corner search is skipped.
        if (e > out->x) return 0;
    }
    const KVtables* t = fi->tables;
    const double d = std::min(nearest_corner_d2(t, x, y, z, 0.33),
                              nearest_corner_d2(t, x + 777.5, y + 1111.5, z + 333.5, 0.33));
    // The profile rises from 0 at a corner to 0.5625 at d = 0.75 and then stays flat, joining
    // without a kink; d = 0.25 gives 0.3125.
    const double b = d > 0.75 ? 0.5625 : 0.5625 - (d - 0.75) * (d - 0.75);
    if (octave == 0) {
        out->x = b;
        *scalar = 0.0;
    } else {
        out->x = std::min(out->x, b * amp + e);
    }
    return 0;
}
