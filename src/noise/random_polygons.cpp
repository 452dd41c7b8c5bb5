#include "noise/random_polygons.h"

#include <algorithm>
#include <cmath>

#include "noise/jittered_cells.h"

namespace {

// The region's two hashes: h1 = H(i, j), and h2 from the same hash with the
// axes swapped and i moved by 333. Both wrap in 32 bits.
struct RegionHashes {
    uint32_t h1, h2;
};
inline RegionHashes region_hashes(const KVtables* t, int32_t i, int32_t j) {
    const uint32_t h1 = jitter_perm(t, jitter_hash(t, i, j));
    const uint32_t h2 = jitter_perm(t, uint32_t(j >> 9) + t->perm[j & kPermMask] + uint32_t(i) + 333u);
    return {h1, h2};
}

constexpr vec3 kGrey = {128.0, 128.0, 128.0};

// Colour n (0..3) of the three colours and the grey.
inline const vec3& region_colour(const vec3* colours, uint32_t n) { return n < 3u ? colours[n] : kGrey; }

}  // namespace

int32_t f2dregionPolyA(const KVtables* tables, double x, double y, double, int32_t i, int32_t j,
                       const vec3* colours, vec4* acc) {
    const RegionHashes h = region_hashes(tables, i, j);
    const double e = double(h.h1) * 0.0006509765625;
    const double ax = std::fabs(x), ay = std::fabs(y);
    double d;
    switch (h.h1 % 4u) {
        case 0: d = std::max(ay, ax + e); break;
        case 1: d = std::max(ax, ay + e); break;
        case 2: d = std::max(ax + e, ay + e); break;
        default: return 0;  // an absent region
    }
    double v = 1.0 - d;
    if (!(v > 0.0)) return 0;
    const double roof = double(h.h2 % 4u + 2u) * 0.125;
    if (v > roof) v = roof;
    if (v <= acc->w) return 1;
    acc->w = v;
    const vec3& c = region_colour(colours, h.h2 % 4u);
    acc->x = c.x;
    acc->y = c.y;
    acc->z = c.z;
    return 1;
}

int32_t f2dregionPolyB(const KVtables* tables, double x, double y, double, int32_t i, int32_t j,
                       const vec3* colours, vec4* acc) {
    const RegionHashes h = region_hashes(tables, i, j);
    const double d = 1.0 - std::max(std::fabs(x), std::fabs(y));
    const double s = 0.5 + double(h.h2) * 0.000390625;
    double v;
    switch (h.h2 % 6u) {
        case 0: v = std::min(d, (y - x) * 0.707 + s); break;
        case 1: v = std::min(d, (y + x) * 0.707 + s); break;
        case 2: v = std::min(d, (-y - x) * 0.707 + s); break;
        case 3: v = std::min(d, (x - y) * 0.707 + s); break;
        case 4: {
            const double t = (y - x) * 0.707;
            v = std::min({d, t + s, s - t});
            break;
        }
        default: {
            const double t = (y + x) * 0.707;
            v = std::min({d, t + s, s - t});
            break;
        }
    }
    if (!(v > 0.0)) return 0;
    const double roof = double(h.h1 % 4u + 3u) * 0.125;
    if (v > roof) v = roof;
    // Soft maximum of the heights: a region just below the one in acc still
    // tints it, one well above replaces it.
    const double o = acc->w;
    const double g = v + 0.025 - o;
    if (!(g > 0.0)) return 0;
    const double k = 10.0 * g;
    double b;
    if (k < 0.5) {
        acc->w = o + 0.1 * k * k;
        b = 2.0 * k;
    } else {
        acc->w = v;
        b = 1.0;
    }
    const vec3& c = region_colour(colours, (h.h2 >> 3) % 4u);
    acc->x = acc->x + b * (c.x - acc->x);
    acc->y = acc->y + b * (c.y - acc->y);
    acc->z = acc->z + b * (c.z - acc->z);
    return 0;
}
