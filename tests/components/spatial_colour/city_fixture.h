// A permutation given by a formula for the city kernels: perm[n] is the
// 10-bit reversal of (5n + 3) mod 1024, so the tests work hashes out from
// their definitions (P(n) = perm[n & 1023], H2(i, j) = P(P(i) + (i >> 9) +
// j)) without the kernels' code, and helpers that find blocks and plots of
// a wanted kind.
#pragma once

#include <cstdint>
#include <memory>

#include "noise/kv_tables.h"

inline int32_t fixPerm(int64_t n) {
    const int32_t v = int32_t((5 * (n & 1023) + 3) & 1023);
    int32_t r = 0;
    for (int b = 0; b < 10; ++b) r |= ((v >> b) & 1) << (9 - b);
    return r;
}

struct CityFixture {
    std::unique_ptr<KVtables> tables = std::make_unique<KVtables>();
    const KVtables* t;
    CityFixture() {
        for (int n = 0; n < 1024; ++n) tables->perm[n] = uint32_t(fixPerm(n));
        tables->perm[1024] = tables->perm[0];
        t = tables.get();
    }
};

inline int32_t fixP(int64_t n) { return fixPerm(n); }
inline int32_t fixH2(int32_t i, int32_t j) { return fixP(int64_t(fixP(i)) + (i >> 9) + j); }

inline int32_t fixH3(int32_t i, int32_t j, int32_t k) { return fixP(int64_t(fixH2(i, j)) + (j >> 9) + k); }

// The first (bi, bj) in 0..range − 1 for which pred(bi, bj) holds, with bi
// and bj of the given parities (−1: any).
template <typename Pred>
bool find_cell(Pred pred, int32_t* bi, int32_t* bj, int parityI = -1, int parityJ = -1, int32_t range = 64) {
    for (int32_t j = 0; j < range; ++j)
        for (int32_t i = 0; i < range; ++i) {
            if (parityI >= 0 && (i & 1) != parityI) continue;
            if (parityJ >= 0 && (j & 1) != parityJ) continue;
            if (pred(i, j)) {
                *bi = i;
                *bj = j;
                return true;
            }
        }
    return false;
}

// The lattice coordinate whose half-resolution plan coordinate is X.
inline int32_t full_of_half(int32_t X) { return 2 * X - 1; }

// The first cell (i, j, k) in 0..15 each whose hash fixH3(order of the
// kernel) satisfies pred; hash takes the cell's three indices in the order
// the kernel hashes them.
template <typename Hash, typename Pred>
bool find_cell3(Hash hash, Pred pred, int32_t* i, int32_t* j, int32_t* k) {
    for (int32_t c = 0; c < 16; ++c)
        for (int32_t b = 0; b < 16; ++b)
            for (int32_t a = 0; a < 16; ++a)
                if (pred(hash(a, b, c))) {
                    *i = a;
                    *j = b;
                    *k = c;
                    return true;
                }
    return false;
}
