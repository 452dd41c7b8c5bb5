// Lattice cells of eight samples at once, in fixed branch-free loops the
// compiler vectorises. Cells and fractions equal the scalar lattice floor
// and fraction bit for bit for every number (NaN lands in another cell, but
// its fraction stays NaN and fails the guard either way).
#pragma once

#include <cstdint>

#include "noise/exact_math.h"

inline constexpr int kBlockSamples = 8;

// The instruction sets the block forms are built for: the x86-64 baseline
// (SSE2), which every machine runs, and AVX2 and AVX-512, chosen at run time.
enum class BlockIsa { kBaseline, kAvx2, kAvx512 };

struct alignas(64) BlockCells {
    int32_t i[kBlockSamples];
    double f[kBlockSamples];
};

// L(v) = trunc(v) − (v < 0), with the saturation of the scalar helper.
// trunc comes from the round-to-nearest trick (exact below 2^51), so the
// loop needs no conversion instruction that older machines lack.
[[gnu::always_inline]] inline void block_cells(const double* v, BlockCells* out) {
    constexpr double kRound = 6755399441055744.0;  // 1.5 · 2^52
    alignas(64) double cell[kBlockSamples];
    for (int s = 0; s < kBlockSamples; ++s) {
        const double x = v[s];
        double c = x < 2147483647.0 ? x : 2147483647.0;
        c = c > -2147483648.0 ? c : -2147483648.0;
        const double r = (c + kRound) - kRound;
        const double fl = r > c ? r - 1.0 : r;
        const double up = c < 0.0 ? 1.0 : 0.0;
        const double t = fl != c ? fl + up : fl;  // trunc(c)
        const double neg = x < 0.0 ? 1.0 : 0.0;
        cell[s] = t > -2147483648.0 ? t - neg : t;
    }
    for (int s = 0; s < kBlockSamples; ++s) {
        // cell is a whole number clamped into the int32 range above, so this
        // conversion is exact and defined; the saturating helper's checks
        // would cost the block a sixth of its time.
        out->i[s] = static_cast<int32_t>(cell[s]);
        out->f[s] = v[s] - cell[s];
    }
}

// The range guard for one sample of three fractions, without branches.
[[gnu::always_inline]] inline bool block_in_range(double fx, double fy, double fz) {
    return (fx >= 0.0) & (fx <= 1.0) & (fy >= 0.0) & (fy <= 1.0) & (fz >= 0.0) & (fz <= 1.0);
}
