// Noise tables whose permutation is the identity, perm[n] = n, so a test
// works out every cell hash by hand: P(a, b) = ((a & 1023) + (a >> 9) + b)
// & 1023.
#pragma once

#include <cstdint>
#include <memory>

#include "noise/kv_tables.h"

struct IdentityTables {
    std::unique_ptr<KVtables> tables = std::make_unique<KVtables>();
    const KVtables* t;
    IdentityTables() {
        for (uint32_t n = 0; n <= kPermSize; ++n) tables->perm[n] = n & kPermMask;
        t = tables.get();
    }
    // The planar cell hash by hand.
    static int32_t P(int32_t a, int32_t b) { return int32_t((uint32_t(a & 1023) + uint32_t(a >> 9) + uint32_t(b)) & 1023u); }
};
