// The tiles of the f21 line networks: the tile sets each 4 × 4-cell block
// chooses from by its permutation hash, the ridges of the straight and
// diagonal tiles, the 3 × 3 masks of the smooth tiles, and the smooth
// minimum of the lightning. Shared by the components and their benchmark.
#pragma once

#include <algorithm>
#include <cstdint>

#include "noise/lattice.h"
#include "noise/value_noise.h"

namespace branch_tiles {

inline constexpr int16_t E = 32;  // an empty cell

using TileSet = int16_t[16];

inline constexpr TileSet kCircuitry[6] = {
    {24, 4, 1, 23, 2, E, E, 3, 0, E, E, 0, 22, 5, 1, 21},
    {E, 0, E, E, 1, 0, 1, 1, E, 0, E, E, E, 0, E, E},
    {E, 0, E, E, 1, 15, 11, 1, E, 11, 15, E, E, 0, E, E},
    {E, 12, 10, E, 1, 10, 12, 1, E, 0, E, E, E, 0, E, E},
    {E, 0, E, E, 1, 1, 1, 1, E, 0, E, E, E, 0, E, E},
    {E, 12, 1, 10, 1, 10, E, 12, E, 0, E, E, E, 0, E, E},
};
inline constexpr TileSet kZigZag[6] = {
    {0, E, 0, E, 2, E, 0, 11, 0, E, 7, 15, 0, E, 0, E},
    {0, E, 0, E, 15, E, 22, 1, E, E, E, E, 11, 1, 23, E},
    {0, E, 0, E, 2, 11, 15, 11, 7, 15, 11, 15, 0, E, 0, E},
    {0, E, 0, E, 15, 11, 15, 11, 11, 15, 11, 15, 0, E, 0, E},
    {0, 11, 15, E, 4, 15, 11, 1, E, 11, 16, E, 11, 15, 0, E},
    {0, E, 0, E, 4, 1, 4, 1, 11, 1, 23, E, 0, E, 0, E},
};
inline constexpr TileSet kEntrelas[4] = {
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
inline constexpr Mask kMasks[] = {
    {0, {0, 1, 0, 0, 1, 0, 0, 1, 0}},  {1, {0, 0, 0, 1, 1, 1, 0, 0, 0}},  {2, {0, 1, 0, 1, 1, 0, 0, 1, 0}},
    {3, {0, 1, 0, 0, 1, 1, 0, 1, 0}},  {4, {0, 1, 0, 1, 1, 1, 0, 0, 0}},  {5, {0, 0, 0, 1, 1, 1, 0, 1, 0}},
    {20, {0, 1, 0, 1, 1, 1, 0, 1, 0}}, {21, {0, 1, 0, 1, 1, 0, 0, 0, 0}}, {22, {0, 1, 0, 0, 1, 1, 0, 0, 0}},
    {23, {0, 0, 0, 1, 1, 0, 0, 1, 0}}, {24, {0, 0, 0, 0, 1, 1, 0, 1, 0}},
};

// The cell of (U, V): its fractions and the tile code its block's set gives.
struct Tile {
    int16_t code;
    double u, v;
};
template <int Sets>
inline Tile tile_at(const uint32_t* perm, const TileSet (&sets)[Sets], double U, double V) {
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

inline double T(double t) { return t < 0.5 ? t : 1.0 - t; }
inline double D(double t) {
    if (t > 1.0) t = 2.0 - t;
    return 2.0 * t - 1.0;
}

// The ridge of a straight or diagonal tile at (u, v).
inline double tile_value(int16_t code, double u, double v) {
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

inline double mask_value(int16_t code, double u, double v) {
    for (const Mask& m : kMasks)
        if (m.code == code) {
            const int16_t* g = m.g;
            return fPerlinLerp(u, v, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]);
        }
    return 0.0;
}

// Smooth minimum of r and a ≥ 0: r far below a, a from a + 0.5 on.
inline double smin(double r, double a) {
    const double t = a - 0.5;
    if (r < t) return r;
    const double d = (t - r) * 0.5;
    return d > -0.5 ? r - 2.0 * d * d : a;
}

}  // namespace branch_tiles
