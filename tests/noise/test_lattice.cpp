/*
 * Checks the steps a noise function goes through. A coordinate becomes a cell and a fraction, the
 * fraction is tested against the guard, the cell is hashed to a table index, and the faded
 * fractions blend the corner values. The hash test needs built tables; the others are plain
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/world_fixture.h"
#include "noise/lattice.h"
#include "platform/c_random.h"
#include "engine/core/world_tables.h"

TEST(Lattice, FloorAndFraction) {
    // Negative whole numbers go to the cell below with fraction 1, so the guard must accept 1 as
    // well as 0. −0.0 counts as zero, not as negative.
    struct Case { double v; int32_t cell; double fraction; } cases[] = {
        {-0.5, -1, 0.5}, {-2.0, -3, 1.0}, {3.0, 3, 0.0}, {0.0, 0, 0.0}, {2.75, 2, 0.75}, {-0.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        const int32_t cell = lattice_floor(c.v);
        EXPECT_EQ(cell, c.cell) << c.v;
        EXPECT_EQ(lattice_fraction(c.v, cell), c.fraction) << c.v;
        EXPECT_TRUE(lattice_in_range(lattice_fraction(c.v, cell)));
    }
}

TEST(Lattice, OutOfRangeCoordinatesHaveDefinedCellsAndFailTheGuard) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For 3e9 the cell stops at INT32_MAX and the fraction is about 8.5e8, which the guard
    // rejects. NaN gets cell 0, but its fraction stays NaN and must fail too.
    struct Case { double v; int32_t cell; } cases[] = {
        {3e9, INT32_MAX}, {-3e9, INT32_MIN}, {1e250, INT32_MAX}, {-1e250, INT32_MIN}, {nan, 0},
    };
    for (const Case& c : cases) {
        const int32_t cell = lattice_floor(c.v);
        EXPECT_EQ(cell, c.cell) << c.v;
        EXPECT_FALSE(lattice_in_range(lattice_fraction(c.v, cell))) << c.v;
    }
}

TEST(Lattice, HashesAndCopyEntries) {
    TestWorld w;
    KV_srandom(5);
    arb_init_Tables(w.get());
    const KVtables* t = &w->tables;
    // The values sit around multiples of 256 and 1024, where the shift and the mask change.
    for (int32_t i : {0, 1, 255, 256, 1023, 1024, -1, -257, 70000, -70000}) {
        const uint32_t h1 = lattice_h1(t, i);
        EXPECT_LT(h1, 1024u);
        // Cells 1 and 1025 read the same permutation entry, but the shift adds 0 and 4, so their
        // hashes differ.
        EXPECT_EQ(h1, (uint32_t(i >> 8) + t->perm[i & 1023]) & 1023u);
        for (int32_t j : {0, 7, -3}) {
            // The corner (i, j + 1) is the entry after h2(i, j).
            const uint32_t h = lattice_h2(t, i, j, 9) & 1023;
            // When h is 1023, h + 1 reads the copy at 1024, and the masked hash of the next corner
            // is 0.
            EXPECT_EQ(t->perm[h + 1], t->perm[lattice_h2(t, i, j + 1, 9) & 1023]);
            const uint32_t h3 = lattice_h3(t, i, j, 4) & 1023;
            EXPECT_EQ(t->rndvec[h3 + 1].x, t->rndvec[lattice_h3(t, i, j + 1, 4) & 1023].x);
        }
    }
    // Negative cells shift arithmetically: −257 >> 8 is −2.
    EXPECT_EQ(lattice_h1(t, -257), (uint32_t(-2) + t->perm[(-257) & 1023]) & 1023u);
}

TEST(Lattice, FadesAndBlend) {
    // The fade is 3t² − 2t³: for 0.25 that is 0.1875 − 0.03125 = 0.15625.
    struct Case { double t, s; } cases[] = {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}, {0.25, 0.15625}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(fade_s(c.t), c.s);
    EXPECT_DOUBLE_EQ(fade_ss(0.25), fade_s(0.15625));
    // x first, then y.
    EXPECT_DOUBLE_EQ(blend2(0, 1, 2, 3, 0.5, 0.0), 0.5);
    EXPECT_DOUBLE_EQ(blend2(0, 1, 2, 3, 0.0, 1.0), 2.0);
    // Full x picks 1 and 3, and half of y lands midway at 2.
    EXPECT_DOUBLE_EQ(blend2(0, 1, 2, 3, 1.0, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(blend3(1.0, 3.0, 0.25), 1.5);
}
