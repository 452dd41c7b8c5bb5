// Tables (beside the sine table) derived from a hand-made permutation, to put cell points where a
// case needs them. It need not be a permutation: unset entries hold one
// fill value.
//
// The cell hash is H(i, j) = (i >> 9) + perm[i & 1023] + j, so with
// perm[1023] = 100, perm[0] = 200 and perm[1] = 300 the nine cells around
// the origin (i, j in −1..1) hash to 98..100, 199..201 and 299..301.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"

struct HandCells {
    TestWorld world;
    KVtables* t = &world->tables;

    explicit HandCells(uint32_t fill = 512) {
        arb_init_Tables(world.get());  // the sine table
        for (uint32_t& p : t->perm) p = fill;
        t->perm[1023] = 100;
        t->perm[0] = 200;
        t->perm[1] = 300;
    }
    static uint32_t hash(int i, int j) { return uint32_t((i == -1 ? 99 : i == 0 ? 200 : 300) + j); }
    uint32_t& perm(uint32_t n) { return t->perm[n & 1023]; }

    // The random vector of cell (i, j) in permutation units (value/512 − 1
    // each): x from perm[h], y from perm[(perm[h] + 333) & 1023], z from
    // perm[(h + 512) & 1023]. Cells need distinct x units to differ in y.
    void set_rndvec(int i, int j, uint32_t ux, uint32_t uy, uint32_t uz) {
        const uint32_t h = hash(i, j);
        perm(h) = ux;
        perm(ux + 333) = uy;
        perm(h + 512) = uz;
    }
    // Derives the tables from the hand-made permutation.
    void build() { arb_compRndVecTable(world.get()); }
    // Checks a cell's vector: two settings that shared an entry show here.
    void expect_rndvec(int i, int j, uint32_t ux, uint32_t uy, uint32_t uz) {
        const dvec3& r = t->rndvec[hash(i, j) & 1023];
        EXPECT_EQ(r.x, ux / 512.0 - 1.0) << i << "," << j;
        EXPECT_EQ(r.y, uy / 512.0 - 1.0) << i << "," << j;
        EXPECT_EQ(r.z, uz / 512.0 - 1.0) << i << "," << j;
    }
};
