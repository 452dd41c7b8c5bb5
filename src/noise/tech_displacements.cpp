/*
 * Moves or snaps plane points by square tiles, with a hash of the tile's cell choosing what
 * happens in it. Some hash values split the tile into half-size ones by doubling the coordinates,
 * and level limits how often. Results depend only on the tables and arguments.
 */
#include "noise/tech_displacements.h"

#include "platform/numeric.h"

uint32_t tech_hash(const KVtables* t, int32_t i, int32_t j) {
    const uint32_t inner = static_cast<uint32_t>(i >> 9) + t->perm[i & kPermMask] + static_cast<uint32_t>(j);
    return t->perm[inner & kPermMask];
}

// Rounds down for negatives, −0.5 to −1, but an exact −1.0 gives −2, so the fraction there is 1.
int32_t tech_cell(double a) { return a < 0.0 ? sat_trunc_i32(a - 1.0) : sat_trunc_i32(a); }

double srdisplace(const KVtables* t, double amp, double u, double v, double x, double y, double* ox, double* oy,
                  short level) {
    for (;;) {
        const int32_t i = tech_cell(u), j = tech_cell(v);
        const double a = tech_tent(u - i), b = tech_tent(v - j);
        const double s = (3.0 - 2.0 * a) * a * a * (3.0 - 2.0 * b) * b * b;
        const double d = amp * (s * s);
        // Values 5 to 7 split the tile; from level 0 at most four sizes are tried.
        switch (tech_hash(t, i, j) & 7) {
            case 0: *ox = x + d; *oy = y; return d;
            case 1: *ox = x; *oy = y + d; return d;
            case 2: *ox = x; *oy = y - d; return d;
            case 3: *ox = x - d; *oy = y; return d;
            case 4: *ox = x; *oy = y; return 0.0;
            default: break;
        }
        if (level > 2) {
            *ox = x;
            *oy = y;
            return 0.0;
        }
        u = 2.0 * u;
        v = 2.0 * v;
        // The shift halves with the tile size.
        amp = 0.5 * amp;
        ++level;
    }
}

void TechquantizeC(const KVtables* t, double x, double y, double* ox, double* oy, short level) {
    const int32_t i = tech_cell(x), j = tech_cell(y);
    const double ci = i, cj = j;
    switch (tech_hash(t, i, j) % 5) {
        case 2:
            if (level <= 0) {
                TechquantizeC(t, 2.0 * x, 2.0 * y, ox, oy, static_cast<short>(level + 1));
                *ox = 0.5 * *ox;
                *oy = 0.5 * *oy;
                return;
            }
            [[fallthrough]];
        case 0:
        case 1:
            *ox = ci + 0.5;
            *oy = cj + 0.5;
            return;
        default: {
            const double fx = x - ci, fy = y - cj;
            // The diagonals cut the cell into four triangles, each snapping to its edge's
            // midpoint: (0.2, 0.5) goes to the left edge.
            if (fx < fy) {
                if (fy < 1.0 - fx) {
                    *ox = ci;
                    *oy = cj + 0.5;
                } else {
                    *ox = ci + 0.5;
                    *oy = cj + 1.0;
                }
            } else if (fy < 1.0 - fx) {
                *ox = ci + 0.5;
                *oy = cj;
            } else {
                *ox = ci + 1.0;
                *oy = cj + 0.5;
            }
        }
    }
}
