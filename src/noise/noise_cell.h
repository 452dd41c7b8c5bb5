// The cell and fraction of one coordinate, as every noise member starts.
#pragma once

#include <cstdint>

#include "noise/exact_math.h"
#include "noise/lattice.h"

struct NoiseCell {
    int32_t i;   // lattice floor L(v), saturated to 32 bits
    int32_t i1;  // the next cell, wrapping at the largest cell (never a signed overflow)
    double f;    // fraction v − L(v); outside [0, 1] beyond the 32-bit range or for NaN
};

inline int32_t lattice_next(int32_t i) { return static_cast<int32_t>(static_cast<uint32_t>(i) + 1u); }

inline NoiseCell noise_cell(double v) {
    const int32_t i = lattice_floor(v);
    return {i, lattice_next(i), lattice_fraction(v, i)};
}
