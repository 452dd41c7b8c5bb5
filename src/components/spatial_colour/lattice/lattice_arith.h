// Integer steps the lattice kernels share. Lattice points cover the whole
// 32-bit range, so offsets, sums and products wrap round like the machine
// words the patterns were drawn on (x + 9 at 2^31 − 1 is −2^31 + 8), never
// overflow; shifts are arithmetic. Hashes come back as 0..1023.
#pragma once

#include <cstdint>

#include "components/spatial/spatial_math.h"
#include "noise/kv_tables.h"

namespace lattice {

inline int32_t wadd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wsub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t wmul(int32_t a, int32_t k) { return int32_t(uint32_t(a) * uint32_t(k)); }

inline int32_t P(const KVtables* t, int32_t n) { return int32_t(lattice_P(t, n)); }
inline int32_t H2(const KVtables* t, int32_t i, int32_t j) { return int32_t(lattice_H2(t, i, j)); }
inline int32_t H3(const KVtables* t, int32_t i, int32_t j, int32_t k) { return int32_t(lattice_H3(t, i, j, k)); }

// lo ≤ v ≤ hi.
inline bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
inline int32_t iabs(int32_t v) { return v < 0 ? -v : v; }  // only on small cell positions
inline int32_t imax(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t imin(int32_t a, int32_t b) { return a < b ? a : b; }

// A code worked out in floating point, cut toward zero; codes stay far
// inside 16 bits.
inline int16_t code_of(double v) { return int16_t(int32_t(v)); }

// Returns r after writing c: a kernel's "return r with code c".
inline double put(int16_t* code, int32_t c, double r) {
    *code = int16_t(c);
    return r;
}

// Bit n of v, 0 or 1.
inline int32_t bit(int32_t v, int n) { return (v >> n) & 1; }

}  // namespace lattice
