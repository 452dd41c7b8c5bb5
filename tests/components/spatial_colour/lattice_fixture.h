// Permutation tables for the lattice kernel tests: the affine fixture
// perm[n] = (5n + 3) mod 1024, on which the hashes of small non-negative
// cells can be worked by hand and swapped arguments show
// (H2(i, j) = 25i + 5j + 18, H3(i, j, k) = 125i + 25j + 5k + 93, mod 1024),
// and tables drawn from a seed.
#pragma once

#include <memory>

#include "noise/kv_tables.h"
#include "noise/noise_fixture.h"

struct AffinePerm {
    std::unique_ptr<KVtables> tables = std::make_unique<KVtables>();
    const KVtables* t = tables.get();
    AffinePerm() {
        for (uint32_t n = 0; n < 1024; ++n) tables->perm[n] = (5 * n + 3) % 1024;
        tables->perm[1024] = tables->perm[0];
    }
};
