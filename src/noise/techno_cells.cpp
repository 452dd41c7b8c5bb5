/*
 * Evaluates noise on a grid whose cells split according to a hash, by doubling the coordinates
 * until a cell no longer splits or the level limit is reached. The distance to the nearest edge of
 * that cell is then scaled by a second hash with the indices in another order. The plain variants
 * use just the final cell, while the 2D colour variant walks the levels itself and adds a share at
 * each. The functions keep no state; colours go into the caller's buffers.
 */
#include "noise/techno_cells.h"

#include <algorithm>
#include <cmath>

#include "noise/jittered_cells.h"

namespace {

// Distance of a fraction from the nearer edge of its cell, 0..0.5.
inline double edge_distance(double f) { return f > 0.5 ? 1.0 - f : f; }

// The level is a divisor in several results, so it must not be 0 or negative.
inline int32_t start_level(int32_t L) { return L < 1 ? 1 : L; }

// Levels a start level may visit before the limit: `limit` − L, at least 1.
inline int32_t visits_from(int32_t limit, int32_t L) { return L >= limit - 1 ? 1 : limit - L; }

// The final cell of the 2D subdivision: split while p ≥ 513 and the level
// is below `deepest`.
struct Cell2 {
    // The indices count cells of the grid at the final level, not of the starting grid. cell2
    // leaves level at 0 and final_cell2 fills it in.
    int32_t i, j, level;
    uint32_t p;
    double m;  // smallest edge distance
};
inline Cell2 cell2(const KVtables* t, double x, double y) {
    const int32_t i = jitter_cell(x), j = jitter_cell(y);
    return {i, j, 0, jitter_perm(t, jitter_hash(t, i, j)),
            std::min(edge_distance(x - double(i)), edge_distance(y - double(j)))};
}
inline Cell2 final_cell2(const KVtables* t, double x, double y, int32_t L, int32_t deepest) {
    int32_t level = start_level(L);
    for (;;) {
        Cell2 c = cell2(t, x, y);
        // A start level at or beyond the deepest one accepts its first cell, whatever its hash.
        if (c.p < 513 || level >= deepest) {
            c.level = level;
            return c;
        }
        // Doubling the point halves the cells in space; m is measured in the finer cell's own
        // units and can again reach 0.5.
        x *= 2.0, y *= 2.0, ++level;
    }
}
// The permutation value of the cell with its two indices swapped.
inline uint32_t swapped_perm(const KVtables* t, const Cell2& c) { return jitter_perm(t, jitter_hash(t, c.j, c.i)); }

struct Cell3 {
    int32_t i, j, k, level;
    double m;
};
// The 3D subdivision: at most 4 − L levels (one when L ≥ 4).
inline Cell3 final_cell3(const uint32_t* perm, double x, double y, double z, int32_t L) {
    int32_t level = start_level(L);
    // A start at level 1 gives three visits, levels 1 to 3; a start at 3 or more gives one.
    for (int32_t visits = visits_from(4, level);; --visits) {
        const int32_t i = jitter_cell(x), j = jitter_cell(y), k = jitter_cell(z);
        const uint32_t p = perm[perm_hash3(perm, i, j, k) & kPermMask];
        if (p < 513 || visits <= 1) {
            const double m = std::min(std::min(edge_distance(x - double(i)), edge_distance(y - double(j))),
                                       edge_distance(z - double(k)));
            return {i, j, k, level, m};
        }
        x *= 2.0, y *= 2.0, z *= 2.0, ++level;
    }
}
inline double techno3d_value(const uint32_t* perm, const Cell3& c) {
    const uint32_t q = perm[perm_hash3(perm, c.j, c.i, c.k) & kPermMask];
    // The hash is not normalised here: q = 768 with m = 0.5 at level 2 gives 128.
    return c.m * (double(q) - 256.0) / double(c.level);
}

}  // namespace

double TechnoNoise(const KVtables* t, double x, double y, int32_t L) {
    const Cell2 c = final_cell2(t, x, y, L, 4);
    return swapped_perm(t, c) > 768 ? 0.0 : c.m;
}

double TechnoNoise1F(const KVtables* t, double x, double y, int32_t L) {
    const Cell2 c = final_cell2(t, x, y, L, 3);
    // The factor is the hash over 512, less 1: a hash of 768 gives 0.5, and with m = 0.5 at level
    // 2 the result is 0.125. Hashes below 512 make it negative.
    return c.m * (swapped_perm(t, c) * 0.001953125 - 1.0) / double(c.level);
}

void TechnoNoise1FColor(const KVtables* t, double x, double y, vec3* rgb, int32_t L) {
    int32_t level = start_level(L);
    for (int32_t visits = visits_from(5, level);; --visits) {
        const Cell2 c = cell2(t, x, y);
        double w = c.m * (swapped_perm(t, c) * 0.001953125 - 0.33);
        // Hashes from 169 up pass, as 169/512 just exceeds 0.33; a point on an edge has m = 0 and
        // adds nothing.
        if (w > 0.0) {
            w = w / double(level);
            const uint32_t n = c.p & 255;
            double a = std::fabs(t->grad[n].x), b = std::fabs(t->grad[n].y);
            // n + 1 can reach 256, so the gradient table needs at least 257 entries.
            const double cc = std::fabs(t->grad[n + 1].y);
            // Dark colours are lifted by mirroring the first two channels: a = 100 becomes 412 and
            // b = 50 becomes 206.
            if (a < 256.0 && b < 128.0 && cc < 128.0) a = 512.0 - a, b = 256.0 - b;
            rgb->x += w * a;
            rgb->y += w * b;
            rgb->z += w * cc;
        }
        // Tested after the sum, so the last cell contributes too. rgb is added to and not cleared,
        // so the caller must initialise it.
        if (c.p < 513 || visits <= 1) return;
        x *= 2.0, y *= 2.0, ++level;
    }
}

double TechnoNoise1F3D(const uint32_t* perm, double x, double y, double z, int32_t L) {
    return techno3d_value(perm, final_cell3(perm, x, y, z, L));
}

double TechnoNoise1F3DColor(const uint32_t* perm, double x, double y, double z, uint8_t pixel[4], int32_t L) {
    const Cell3 c = final_cell3(perm, x, y, z, L);
    // Three further index orders give the channels separate hashes; the shift brings a 10-bit
    // value down to a byte.
    pixel[1] = uint8_t(perm[perm_hash3(perm, c.j, c.k, c.i) & kPermMask] >> 2);
    pixel[2] = uint8_t(perm[perm_hash3(perm, c.i, c.k, c.j) & kPermMask] >> 2);
    pixel[3] = uint8_t(perm[perm_hash3(perm, c.k, c.i, c.j) & kPermMask] >> 2);
    return techno3d_value(perm, c);
}
