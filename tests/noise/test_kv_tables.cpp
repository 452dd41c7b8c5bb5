/*
 * Builds the noise tables from chosen seeds and checks their contents, their dependence on the
 * random sequence, and the table-driven sine. The permutation is checked first, then the tables
 * computed from it, then that equal seeds give equal bytes. TableSin takes no table argument, so
 * its tests keep a world alive and build its tables before calling it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "engine/world_fixture.h"
#include "engine/core/world_tables.h"
#include "platform/c_random.h"

namespace {

void build(sfuncSystem* w, uint32_t seed) {
    // Seeding has to come directly before the build: the generator's state is shared, and a draw
    // in between would shift every number the builder gets.
    KV_srandom(seed);
    arb_init_Tables(w);
}

}  // namespace

TEST(KVTables, PermutationAndCopyEntries) {
    TestWorld w;
    // All seeds build into the same world, so a rebuild must also refresh the copy entries left by
    // the previous one.
    for (uint32_t seed : {1u, 7778u, 0u, 4242u}) {
        build(w.get(), seed);
        const KVtables& t = w->tables;
        // 1,024 distinct integers from 0 to 1023 leave no gap, so no value is missing.
        std::set<uint32_t> seen(t.perm, t.perm + kPermSize);
        EXPECT_EQ(seen.size(), 1024u);
        EXPECT_EQ(*seen.begin(), 0u);
        EXPECT_EQ(*seen.rbegin(), 1023u);
        // The copies past the end let a lookup at a masked hash plus one, at most 1024, go without
        // a second mask.
        EXPECT_EQ(t.perm[1024], t.perm[0]);
        EXPECT_EQ(std::memcmp(&t.grad[1024], &t.grad[0], sizeof(fvec2)), 0);
        EXPECT_EQ(std::memcmp(&t.rot[256], &t.rot[0], sizeof(fvec2)), 0);
        EXPECT_EQ(std::memcmp(&t.rndvec[1024], &t.rndvec[0], sizeof(dvec3)), 0);
        EXPECT_EQ(std::memcmp(&t.rndvec[1025], &t.rndvec[1], sizeof(dvec3)), 0);
        EXPECT_EQ(std::memcmp(&t.angvec[256], &t.angvec[0], sizeof(dvec3)), 0);
    }
}

TEST(KVTables, DerivedTablesFollowThePermutation) {
    TestWorld w;
    build(w.get(), 7778);
    const KVtables& t = w->tables;
    for (int i : {0, 5, 511, 1023}) {
        // Subtracting 511.5 centres the values 0 to 1023 on zero, and no component can be exactly
        // 0.
        EXPECT_EQ(t.grad[i].x, float(double(t.perm[i]) - 511.5));
        EXPECT_EQ(t.grad[i].y, float(double(t.perm[(t.perm[i] + 73) & 1023]) - 511.5));
        // The factor is 1/512, so z runs from −1 to 0.998046875. Index 1023 checks the wrap: (1023
        // + 512) & 1023 is 511.
        EXPECT_EQ(t.rndvec[i].z, double(t.perm[(i + 512) & 1023]) * 0.001953125 - 1.0);
    }
    for (int k : {0, 100, 255}) {
        const double a = double(t.perm[k] % 360) * 0.017453292519943295;
        EXPECT_NEAR(std::hypot(t.rot[k].x, t.rot[k].y), 0.25, 1e-7);
        EXPECT_EQ(t.angvec[k].x, std::cos(a));
        // The factor is 1/2048, which keeps the offset within ±0.25. The largest index, 643 + 255
        // = 898, stays inside the permutation without a mask.
        EXPECT_EQ(t.angvec[k].z, (double(t.perm[643 + k]) - 511.5) * 0.00048828125);
    }
    EXPECT_EQ(t.sine[0], 0.0);
    // The divisor is 4096/π, so entry 2048 is the sine of π/2 and 8192 steps make a full turn.
    EXPECT_EQ(t.sine[2048], std::sin(2048 / 1303.7972938088067));
}

TEST(KVTables, SameSeedSameBitsAndExactlyOneDrawPerEntry) {
    TestWorld a, b;
    build(a.get(), 31337);
    build(b.get(), 31337);
    EXPECT_EQ(std::memcmp(&a->tables, &b->tables, sizeof(KVtables)), 0);

    // The builder draws exactly 1,024 numbers: the next draw is the 1,025th.
    CRandom reference(31337);
    for (int i = 0; i < 1024; ++i) reference.next();
    EXPECT_EQ(KV_random(), reference.next());

    // One extra draw between seeding and building changes the tables.
    KV_srandom(31337);
    (void)KV_random();
    // Calls the builder directly, because build() would seed again and discard the extra draw.
    arb_init_Tables(b.get());
    EXPECT_NE(std::memcmp(a->tables.perm, b->tables.perm, sizeof a->tables.perm), 0);
}

TEST(KVTables, BuilderLeavesThePaletteAlone) {
    TestWorld w;
    // The palette lives in the same struct as the noise tables, so a builder that cleared the
    // whole struct would fail here.
    w->tables.palette.count = 5;
    w->tables.palette.colours[3] = {255, 1, 2, 3};
    build(w.get(), 9);
    EXPECT_EQ(w->tables.palette.count, 5);
    EXPECT_EQ(w->tables.palette.colours[3].blue, 3);
}

TEST(TableSin, AgreesWithSineAndIsOdd) {
    TestWorld w;
    build(w.get(), 1);
    // Linear interpolation over steps of π/4096 is good to about 3e-7.
    for (double x = -20.0; x <= 20.0; x += 0.0137) {
        EXPECT_NEAR(TableSin(x), std::sin(x), 4e-7) << x;
        // Exact equality holds only if both signs take the same table step and fraction.
        EXPECT_EQ(TableSin(-x), -TableSin(x));
        EXPECT_NEAR(TableSin(x + 2 * M_PI), TableSin(x), 1e-6);
    }
    EXPECT_EQ(TableSin(0.0), 0.0);
    EXPECT_NEAR(TableSin(M_PI / 2), 1.0, 1e-6);
    EXPECT_NEAR(TableSin(M_PI), 0.0, 1e-6);
}

TEST(TableSin, HugeArgumentsStayASineAndNaNPropagates) {
    TestWorld w;
    build(w.get(), 1);
    // Beyond |x| ≈ 1.65e6 the step index does not fit in 32 bits.
    for (double x : {1.7e6, 3.3e6 + 0.25, 1e9, -1e12, 1e250}) {
        // For 1.7e6 the step is about 2.216e9, above INT32_MAX, and converting that directly to
        // int32_t would be undefined.
        const double s = TableSin(x);
        EXPECT_TRUE(std::isfinite(s)) << x;
        EXPECT_LE(std::fabs(s), 1.0) << x;
        EXPECT_EQ(TableSin(-x), -s);
    }
    // Just under the limit the two paths meet: the reduced path gives the same bits
    // as the direct one would, so results below the limit are unchanged.
    const double x = 1.6e6 + 0.123;
    const double t = x * 1303.7972938088067;
    const int32_t n = static_cast<int32_t>(t);
    const double direct_fraction = t - n;
    // 8192 steps are one period, and fmod is exact, so taking off whole periods leaves the
    // fraction's bits as they were.
    const double reduced = std::fmod(t, 8192.0);
    EXPECT_EQ(reduced - static_cast<int32_t>(reduced), direct_fraction);
    EXPECT_NEAR(TableSin(1.0e7), std::sin(1.0e7), 1e-5);
    EXPECT_TRUE(std::isnan(TableSin(std::nan(""))));
    // Infinity has no remainder: fmod returns NaN for it.
    EXPECT_TRUE(std::isnan(TableSin(INFINITY)));
}
