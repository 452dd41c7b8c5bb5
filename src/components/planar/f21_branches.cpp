// Line networks of family f21: three tile patterns (" Circuitry",
// " ZigZag", " Smooth Entrelas") whose 4 × 4-cell blocks pick a tile set by
// a permutation hash, and " Lightning", a plane folded and turned twice
// into a branching bolt.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "engine/core/handler_messages.h"
#include "noise/lattice.h"
#include "noise/value_noise.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAngle30 = 0.5235987755982988;
constexpr int16_t E = 32;  // an empty cell

using TileSet = int16_t[16];

constexpr TileSet kCircuitry[6] = {
    {24, 4, 1, 23, 2, E, E, 3, 0, E, E, 0, 22, 5, 1, 21},
    {E, 0, E, E, 1, 0, 1, 1, E, 0, E, E, E, 0, E, E},
    {E, 0, E, E, 1, 15, 11, 1, E, 11, 15, E, E, 0, E, E},
    {E, 12, 10, E, 1, 10, 12, 1, E, 0, E, E, E, 0, E, E},
    {E, 0, E, E, 1, 1, 1, 1, E, 0, E, E, E, 0, E, E},
    {E, 12, 1, 10, 1, 10, E, 12, E, 0, E, E, E, 0, E, E},
};
constexpr TileSet kZigZag[6] = {
    {0, E, 0, E, 2, E, 0, 11, 0, E, 7, 15, 0, E, 0, E},
    {0, E, 0, E, 15, E, 22, 1, E, E, E, E, 11, 1, 23, E},
    {0, E, 0, E, 2, 11, 15, 11, 7, 15, 11, 15, 0, E, 0, E},
    {0, E, 0, E, 15, 11, 15, 11, 11, 15, 11, 15, 0, E, 0, E},
    {0, 11, 15, E, 4, 15, 11, 1, E, 11, 16, E, 11, 15, 0, E},
    {0, E, 0, E, 4, 1, 4, 1, 11, 1, 23, E, 0, E, 0, E},
};
constexpr TileSet kEntrelas[4] = {
    {21, 0, 0, 22, 1, 21, 22, 1, 1, 23, 24, 1, 23, 0, 0, 24},
    {4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 5, 5, 5, 5},
    {2, 0, 0, 3, 2, 0, 0, 3, 2, 0, 0, 3, 2, 0, 0, 3},
    {20, 4, 4, 20, 2, E, E, 3, 2, E, E, 3, 20, 5, 5, 20},
};

// The 3 × 3 levels of the smooth tiles, rows top (v = 1), middle, bottom.
struct Mask {
    int16_t code;
    int16_t g[9];
};
constexpr Mask kMasks[] = {
    {0, {0, 1, 0, 0, 1, 0, 0, 1, 0}},  {1, {0, 0, 0, 1, 1, 1, 0, 0, 0}},  {2, {0, 1, 0, 1, 1, 0, 0, 1, 0}},
    {3, {0, 1, 0, 0, 1, 1, 0, 1, 0}},  {4, {0, 1, 0, 1, 1, 1, 0, 0, 0}},  {5, {0, 0, 0, 1, 1, 1, 0, 1, 0}},
    {20, {0, 1, 0, 1, 1, 1, 0, 1, 0}}, {21, {0, 1, 0, 1, 1, 0, 0, 0, 0}}, {22, {0, 1, 0, 0, 1, 1, 0, 0, 0}},
    {23, {0, 0, 0, 1, 1, 0, 0, 1, 0}}, {24, {0, 0, 0, 0, 1, 1, 0, 1, 0}},
};

struct TileWork {
    double s, k;  // sine and secant of 30°
};
struct LightningWork {
    double o, c, s;
};

// The cell size: p3, never below 0.0625 (NaN neither).
double cell_size(const gfunc* node) { return node->params[2] > 0.0625 ? node->params[2] : 0.0625; }

// The cell of (U, V): its fractions and the tile code its block's set gives.
struct Tile {
    int16_t code;
    double u, v;
};
template <int Sets>
Tile tile_at(const uint32_t* perm, const TileSet (&sets)[Sets], double U, double V) {
    const int32_t i = lattice_floor(U), j = lattice_floor(V);
    const int32_t I = i >> 2, J = j >> 2;
    // Summed unsigned, then masked: the saturated cells do not overflow.
    const uint32_t h = perm[(perm[I & kPermMask] + uint32_t(I >> 9) + uint32_t(J)) & kPermMask];
    const uint32_t set = Sets == 4 ? (h & 3u) : h % uint32_t(Sets);
    const double u = U - double(i), v = V - double(j);
    // Beyond the 32-bit lattice the fractions leave the cell: no tile there
    // (the smooth masks would otherwise grow without bound).
    if (!lattice_in_range(u) || !lattice_in_range(v)) return {E, u, v};
    return {sets[set][4 * (3 - (j & 3)) + (i & 3)], u, v};
}

double T(double t) { return t < 0.5 ? t : 1.0 - t; }
double D(double t) {
    if (t > 1.0) t = 2.0 - t;
    return 2.0 * t - 1.0;
}

// The ridge of a straight or diagonal tile at (u, v).
double tile_value(int16_t code, double u, double v) {
    const double tu = T(u), tv = T(v);
    const double hi = 2.0 * std::max(tu, tv), lo = 2.0 * std::min(tu, tv);
    switch (code) {
        case 0: return 2.0 * tu;
        case 1: return 2.0 * tv;
        case 2: return u < 0.5 ? hi : 2.0 * tu;
        case 3: return u > 0.5 ? hi : 2.0 * tu;
        case 4: return v > 0.5 ? hi : 2.0 * tv;
        case 5: return v < 0.5 ? hi : 2.0 * tv;
        case 7: return u > 0.5 ? std::max(2.0 * tu, D(u + 0.5 - v)) : 2.0 * tu;
        case 10: return D(1.5 - u - v);
        case 11: return D(u + 0.5 - v);
        case 12: return D(u + v - 0.5);
        case 15: return D(u + 1.5 - v);
        case 16: return std::max(2.0 * tu, D(u + 1.5 - v));
        case 21: return u <= v ? hi : lo;
        case 22: return u + v < 1.0 ? lo : hi;
        case 23: return u + v < 1.0 ? hi : lo;
        case 24: return u <= v ? lo : hi;
        default: return 0.0;
    }
}

double mask_value(int16_t code, double u, double v) {
    for (const Mask& m : kMasks)
        if (m.code == code) {
            const int16_t* g = m.g;
            return fPerlinLerp(u, v, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]);
        }
    return 0.0;
}

const uint32_t* perm_of(gfunc* node) { return planar_world(node)->tables.perm; }

}  // namespace

// " Circuitry".
void f21_branchpat(gfunc* node, short lane) {
    const double F = cell_size(node), p1 = node->params[0], p2 = node->params[1];
    const uint32_t* perm = perm_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const Tile c = tile_at(perm, kCircuitry, x / F + p2, y / F);
        return p1 * std::max(tile_value(c.code, c.u, c.v), 0.0);
    });
}

// " ZigZag": a sheared lattice, the phase entering twice, smoothed ridges.
void f21_branchpat2(gfunc* node, short lane) {
    const TileWork w = *work_as<TileWork>(node);
    const double F = cell_size(node), p1 = node->params[0], p2 = node->params[1];
    const uint32_t* perm = perm_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double V = (y / F) * w.k;
        const Tile c = tile_at(perm, kZigZag, x / F + 2.0 * p2 + w.s * V, V);
        const double t = tile_value(c.code, c.u, c.v);
        return t >= 0.0 ? p1 * t * t * (3.0 - 2.0 * t) : 0.0;
    });
}

// The tile components' shared work values (only ZigZag reads them).
void f21_tiles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) *work_as<TileWork>(node) = {std::sin(kAngle30), 1.0 / std::cos(kAngle30)};
}

// " Smooth Entrelas".
void f21_Sbranchpat(gfunc* node, short lane) {
    const double F = cell_size(node), p1 = node->params[0], p2 = node->params[1];
    const uint32_t* perm = perm_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const Tile c = tile_at(perm, kEntrelas, x / F + p2, y / F);
        return p1 * mask_value(c.code, c.u, c.v);
    });
}

namespace {

// Smooth minimum of r and a ≥ 0: r far below a, a from a + 0.5 on.
double smin(double r, double a) {
    const double t = a - 0.5;
    if (r < t) return r;
    const double d = (t - r) * 0.5;
    return d > -0.5 ? r - 2.0 * d * d : a;
}

}  // namespace

double faddbranches(double x, double y, double L, double c, double s, short n) {
    if (n > 1) return std::fabs(x);
    const short m = static_cast<short>(n + 1);
    const double q = 0.25 * m;
    double yp, B, A;
    if (x > 0.0) {
        yp = y;
        B = c * x + s * yp;
        A = c * yp - s * x;
    } else {
        yp = y - L;
        B = c * x - s * yp;
        A = c * yp + s * x;
    }
    const double X1 = B + q * (x - B);
    double r;
    if (m == 2) {
        r = std::fabs(X1);
    } else {
        const double Y1 = A + q * (yp - A) - L;
        r = faddbranches(X1, Y1, 0.66 * L, c, s, m);
    }
    return std::max(smin(r, std::fabs(x)), 0.0);
}

// " Lightning".
void f21_lightnings(gfunc* node, short lane) {
    const LightningWork w = *work_as<LightningWork>(node);
    const double o = w.o, c = w.c, s = w.s, p1 = node->params[0];
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double wy = o - y;
        double yp, B, A;
        if (x > 0.0) {
            yp = wy;
            B = c * x + s * yp;
            A = c * yp - s * x;
        } else {
            yp = wy - o;
            B = c * x - s * yp;
            A = c * yp + s * x;
        }
        const double X1 = B + 0.25 * (x - B), Y1 = A + 0.25 * (yp - A) - o;
        const double r = smin(faddbranches(X1, Y1, 0.66 * o, c, s, 1), std::fabs(x));
        double g;
        if (r < 0.0)
            g = 0.0225;
        else if (r <= 0.35)
            g = (0.35 - r) * (0.35 - r) + r - 0.1;
        else
            g = r - 0.1;
        if (p1 > 0.0) {
            double hh;
            if (g < 1.75) {
                hh = 4.0 - 2.0 * g;
            } else {
                const double e = 1.75 - g;
                hh = e > -0.5 ? 4.0 - 2.0 * (g - e * e) : 0.0;
            }
            return p1 * hh * hh;
        }
        const double qq = -p1 * g * g, mm = qq - 4.0;
        if (mm > 16.0) return 16.0;
        const double kk = (mm - 16.0) * 0.0625;
        return kk > -0.5 ? 16.0 - 16.0 * kk * kk : qq;
    });
}

void f21_lightnings_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare)
        *work_as<LightningWork>(node) = {node->params[2] * kPi, std::cos(node->params[1]), std::sin(node->params[1])};
}
