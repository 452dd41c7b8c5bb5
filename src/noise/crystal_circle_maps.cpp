#include "noise/crystal_circle_maps.h"

#include <cmath>

#include "noise/jittered_cells.h"

namespace {

// A cell's permutation-bit point and the sample's offset from it.
struct CrystalPoint {
    uint32_t p;
    double dx, dy, d2;
};

inline CrystalPoint crystal_point(const KVtables* t, double x, double y, int32_t i, int32_t j, double jitter) {
    const uint32_t p = jitter_perm(t, jitter_hash(t, i, j));
    const double px = double(i) + 0.5 + double(p & 255u) * jitter;
    const double py = double(j) + 0.5 + double(p >> 2) * jitter;
    const double dx = x - px, dy = y - py;
    return {p, dx, dy, dx * dx + dy * dy};
}

// The sample's cell, then the cells to its left and below:
// (ix, iy), (ix − 1, iy), (ix − 1, iy − 1), (ix, iy − 1).
template <typename Visit>
[[gnu::always_inline]] inline void for_each_crystal_point(const KVtables* t, double x, double y, double jitter,
                                                          Visit visit) {
    const int32_t ix = jitter_cell(x), iy = jitter_cell(y);
    const int32_t il = jitter_neighbour(ix, -1), jb = jitter_neighbour(iy, -1);
    visit(crystal_point(t, x, y, ix, iy, jitter));
    visit(crystal_point(t, x, y, il, iy, jitter));
    visit(crystal_point(t, x, y, il, jb, jitter));
    visit(crystal_point(t, x, y, ix, jb, jitter));
}

constexpr double kCristalJitter = 0.0035;
constexpr double kCristalMapJitter = 0.003;
constexpr double kCircleMapJitter = 0.0039;
constexpr double kCircleInvertJitter = 0.0035;

}  // namespace

double Jitter_Cristal(const KVtables* t, double x, double y, double scale, double mix) {
    // This one visits the column first: (ix, iy), (ix, iy − 1), (ix − 1, iy), (ix − 1, iy − 1).
    const int32_t ix = jitter_cell(x), iy = jitter_cell(y);
    const int32_t il = jitter_neighbour(ix, -1), jb = jitter_neighbour(iy, -1);
    const int32_t cells[4][2] = {{ix, iy}, {ix, jb}, {il, iy}, {il, jb}};
    CrystalPoint kept = crystal_point(t, x, y, ix, iy, kCristalJitter);
    for (int n = 1; n < 4; ++n) {
        const CrystalPoint c = crystal_point(t, x, y, cells[n][0], cells[n][1], kCristalJitter);
        if (c.d2 < kept.d2) kept = c;
    }
    // The cell's value is the permutation table read at its permutation value.
    const double v = double(perm_of_perm(t, kept.p)) * scale;
    if (mix == 0.0) return v;
    const double f = 0.5 - kept.d2;
    const double c = f > 0.0 ? v * f : 0.0;
    return v + mix * (c - v);
}

double CristalMap(const KVtables* t, double x, double y, double* outX, double* outY, double offset) {
    double d2 = 1.0, ox = 0.0, oy = 0.0;
    bool first = true;
    for_each_crystal_point(t, x + offset, y + offset, kCristalMapJitter, [&](const CrystalPoint& c) {
        // The first cell counts only within 1; the others when strictly nearer.
        if (first ? c.d2 < 1.0 : c.d2 < d2) {
            d2 = c.d2;
            ox = c.dx;
            oy = c.dy;
        }
        first = false;
    });
    *outX = ox;
    *outY = oy;
    return std::sqrt(d2);
}

void jitteredCircleMap(const KVtables* t, double x, double y, double* outX, double* outY, double offset) {
    double sx = 0.0, sy = 0.0;
    for_each_crystal_point(t, x + offset, y + offset, kCircleMapJitter, [&](const CrystalPoint& c) {
        if (!(c.d2 <= 0.25)) return;
        const double radius = 0.5 - double((c.p >> 4) & 15u) / 90.0;  // 1/3 … 1/2
        const double w = radius - std::sqrt(c.d2);
        if (w > 0.0) {
            sx += w * c.dx;
            sy += w * c.dy;
        }
    });
    *outX = sx;
    *outY = sy;
}

void jitteredCircleInverts(const KVtables* t, double x, double y, double* outX, double* outY, double k,
                           double frequency, double strength) {
    double sx = 0.0, sy = 0.0;
    for_each_crystal_point(t, x * frequency, y * frequency, kCircleInvertJitter, [&](const CrystalPoint& c) {
        const double q = k * c.d2;
        if (!(q < 1.0)) return;
        const double a = 1.0 - q;
        const double a2 = a * a;
        const double w = a2 * a2;
        const double g = double(((c.p >> 4) & 31u) + 7u);  // 7 … 38
        sx += strength * g * w * c.dx;
        sy += strength * g * w * c.dy;
    });
    // The unscaled input point moved by a displacement measured in the scaled lattice.
    *outX = x + sx;
    *outY = y + sy;
}
