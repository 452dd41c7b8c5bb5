// Lattice cells of eight samples at once, in fixed loops the compiler
// vectorises. Each result equals the scalar lattice floor and fraction bit
// for bit (saturated cells, NaN in cell 0), so block and scalar paths agree.
#pragma once

#include <cstdint>

#include "noise/exact_math.h"

inline constexpr int kBlockSamples = 8;

struct alignas(64) BlockCells {
    int32_t i[kBlockSamples];
    double f[kBlockSamples];
};

// L(v) = trunc(v) − (v < 0), with the saturation of the scalar helper.
[[gnu::always_inline]] inline void block_cells(const double* v, BlockCells* out) {
    for (int s = 0; s < kBlockSamples; ++s) {
        double c = v[s] >= 2147483647.0 ? 2147483647.0 : v[s];
        c = c <= -2147483648.0 ? -2147483648.0 : c;
        c = c == c ? c : 0.0;
        int32_t n = static_cast<int32_t>(c);
        n -= (v[s] < 0.0 && n != INT32_MIN) ? 1 : 0;
        out->i[s] = n;
        out->f[s] = v[s] - double(n);
    }
}
