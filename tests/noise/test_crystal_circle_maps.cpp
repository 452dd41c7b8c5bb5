// Crystal facets and circle maps, on hand-made tables whose permutation
// values place the four points of the cells around the origin.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/crystal_circle_maps.h"
#include "noise_fixture.h"

namespace {

// Cells (0, −1) and (−1, 0) get p = 68 and p = 273: offsets (68, 17)·J and
// (17, 68)·J, mirror images about y = x, so every sample (s, s) is equally
// far from both. (0, 0) and (−1, −1) are farther.
struct TiedPoints : HandCells {
    TiedPoints() {
        perm(hash(0, 0)) = 1023;
        perm(hash(-1, -1)) = 0;
        perm(hash(0, -1)) = 68;
        perm(hash(-1, 0)) = 273;
        perm(68) = 5;  // the cells' values perm[p]
        perm(273) = 9;
        build();
    }
};

TEST(Cristal, TiesKeepTheFirstCellInEachFunctionsOwnOrder) {
    TiedPoints tp;
    // Jitter_Cristal visits (0, −1) before (−1, 0): value perm[68] = 5.
    EXPECT_EQ(Jitter_Cristal(tp.t, 0.15, 0.15, 0.25, 0.0), 5 * 0.25);
    // CristalMap visits (−1, 0) first: its offset.
    double ox, oy;
    const double d = CristalMap(tp.t, 0.15, 0.15, &ox, &oy, 0.0);
    EXPECT_EQ(ox, 0.15 - (-1 + 0.5 + 17 * 0.003));
    EXPECT_EQ(oy, 0.15 - (0 + 0.5 + 68 * 0.003));
    EXPECT_EQ(d, std::sqrt(ox * ox + oy * oy));
}

TEST(Cristal, MixFadesTheFacetFromItsPoint) {
    HandCells hc(0);  // p = 0: every point at its cell's centre, value perm[0] = 200
    hc.build();
    const double scale = 0.37;
    struct Case {
        double x, y, mix, want;
    } cases[] = {
        {0.5, 0.5, 0.0, 200 * scale},
        {0.9, 0.1, 0.0, 200 * scale},
        {0.5, 0.55, 1.0, 200 * scale * (0.5 - 0.05 * 0.05)},
        {0.0, 0.0, 1.0, 0.0},  // √0.5 from all four points
        {0.5, 0.55, 0.5, 200 * scale * (0.5 + 0.5 * (0.5 - 0.05 * 0.05))},
    };
    for (const Case& c : cases) EXPECT_NEAR(Jitter_Cristal(hc.t, c.x, c.y, 0.37, c.mix), c.want, 1e-9) << c.x;
    EXPECT_EQ(Jitter_Cristal(hc.t, 0.0, 0.0, 0.37, 1.0), 0.0);
}

// Around (0.38, 0.38) the four points are pushed to the far corners of
// their reach: all 1 or more away (squared).
struct FarCrystals : HandCells {
    FarCrystals() {
        perm(hash(0, 0)) = 1023;
        perm(hash(-1, -1)) = 0;
        perm(hash(-1, 0)) = 768;
        perm(hash(0, -1)) = 255;
        build();
    }
};

TEST(CristalMap, NoPointWithinOneGivesOneAndAZeroOffset) {
    FarCrystals fc;
    double ox = 9, oy = 9;
    EXPECT_EQ(CristalMap(fc.t, 0.38, 0.38, &ox, &oy, 0.0), 1.0);
    EXPECT_EQ(ox, 0.0);
    EXPECT_EQ(oy, 0.0);
    // The offset moves the sample: (0.28, 0.28) + 0.1.
    EXPECT_EQ(CristalMap(fc.t, 0.28, 0.28, &ox, &oy, 0.1), 1.0);
}

TEST(CircleMap, ZeroOutsideEveryCircleAndTheProfileInside) {
    FarCrystals fc;
    double ox = 9, oy = 9;
    jitteredCircleMap(fc.t, 0.38, 0.38, &ox, &oy, 0.0);
    EXPECT_EQ(ox, 0.0);
    EXPECT_EQ(oy, 0.0);
    HandCells hc(0);  // circles of radius 0.5 at the cell centres
    hc.build();
    jitteredCircleMap(hc.t, 0.7, 0.5, &ox, &oy, 0.0);
    EXPECT_NEAR(ox, (0.5 - 0.2) * 0.2, 1e-12);  // length (R − d)·d
    EXPECT_NEAR(oy, 0.0, 1e-12);
    jitteredCircleMap(hc.t, 0.5, 0.5, &ox, &oy, 0.0);  // at the centre
    EXPECT_EQ(ox, 0.0);
    EXPECT_EQ(oy, 0.0);
}

TEST(CircleInverts, ZeroStrengthOrFarReachReturnsTheInputPoint) {
    NoiseTables nt;
    for (double y = -2.9; y < 3.0; y += 0.37)
        for (double x = -3.1; x < 3.0; x += 0.29) {
            double ox, oy;
            jitteredCircleInverts(nt.t, x, y, &ox, &oy, 1.5, 2.0, 0.0);
            EXPECT_EQ(ox, x);
            EXPECT_EQ(oy, y);
            jitteredCircleInverts(nt.t, x, y, &ox, &oy, 1e9, 2.0, 5.0);  // no q below 1 off the centres
            EXPECT_EQ(ox, x);
            EXPECT_EQ(oy, y);
        }
}

TEST(CircleInverts, PushesAwayFromTheCentre) {
    HandCells hc(0);
    hc.build();
    double ox, oy;
    // (0.6, 0.5) is 0.1 right of the centre of cell (0, 0); g = 7 for p = 0.
    jitteredCircleInverts(hc.t, 0.6, 0.5, &ox, &oy, 1.0, 1.0, 0.01);
    const double w = std::pow(1.0 - 0.01, 4);
    EXPECT_NEAR(ox, 0.6 + 0.01 * 7 * w * 0.1, 1e-12);
    EXPECT_NEAR(oy, 0.5, 1e-12);
}

// A document brings its own permutation: values out of 0..1023 are masked
// before they index the table again (read past the end under the sanitizer
// otherwise).
TEST(Cristal, PermutationValuesOutOfRangeAreMaskedAsIndexes) {
    HandCells hc(4096 + 5);
    hc.build();
    EXPECT_EQ(Jitter_Cristal(hc.t, 0.5, 0.5, 1.0, 0.0), double(4096 + 5));  // perm[5]
    for (uint32_t v : {1024u, 70000u, 0xFFFFFFFFu}) {
        HandCells big(v);
        big.build();
        for (double x = -1.0; x < 1.0; x += 0.13) {
            EXPECT_TRUE(std::isfinite(Jitter_Cristal(big.t, x, 0.3 * x, 1.0, 0.5)));
        }
    }
}

}  // namespace
