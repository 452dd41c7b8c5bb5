// Jittered-cell conventions and the nearest-point cell patterns, on tables
// from a hand-made permutation that puts the points where each case needs
// them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "hand_cells_fixture.h"
#include "noise/jittered_cells.h"

namespace {

std::vector<std::pair<int32_t, int32_t>> visited(const KVtables* t, int32_t ix, int32_t iy) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for_each_jitter_cell(t, ix, iy, [&](const JitterCell& c) {
        EXPECT_EQ(c.h, jitter_hash(t, c.i, c.j));
        cells.push_back({c.i, c.j});
    });
    return cells;
}

TEST(JitterCells, NegativeWholeNumberLiesInTheCellBelowAndTheSearchGoesColumnByColumn) {
    HandCells hc;
    EXPECT_EQ(jitter_cell(-2.0), -3);
    const std::vector<std::pair<int32_t, int32_t>> want = {{-4, -1}, {-4, 0},  {-4, 1}, {-3, -1}, {-3, 0},
                                                           {-3, 1},  {-2, -1}, {-2, 0}, {-2, 1}};
    EXPECT_EQ(visited(hc.t, jitter_cell(-2.0), jitter_cell(0.5)), want);
}

TEST(JitterCells, SaturatedCellsWrapInsteadOfOverflowing) {
    HandCells hc;
    EXPECT_EQ(jitter_cell(3e9), INT32_MAX);
    EXPECT_EQ(jitter_cell(-1e250), INT32_MIN);
    const auto cells = visited(hc.t, INT32_MAX, INT32_MIN);
    EXPECT_EQ(cells.front(), std::make_pair(INT32_MAX - 1, INT32_MAX));
    EXPECT_EQ(cells.back(), std::make_pair(INT32_MIN, INT32_MIN + 1));
}

// The smooth steps join their two sides without a jump, and the blend
// weight is the share of a.
TEST(JitterCells, SmoothStepsAreContinuousAtTheirJoins) {
    const double h = 0.01, e = 1e-12;
    EXPECT_NEAR(smin_h(1.0, 1.0 + h - e, h), 1.0, 1e-9);
    EXPECT_NEAR(smin_h(1.0, 1.0 - h + e, h), 1.0 - h, 1e-9);
    EXPECT_NEAR(smax_h(1.0 + h - e, 1.0, h), 1.0 + h, 1e-9);
    EXPECT_NEAR(smax_h(1.0 - h + e, 1.0, h), 1.0, 1e-9);
    EXPECT_EQ(smax_weight_h(0.0, 0.0, h), 0.5);
    EXPECT_EQ(smax_weight_h(-h, 0.0, h), 0.0);
    EXPECT_EQ(smax_weight_h(h, 0.0, h), 1.0);
    EXPECT_EQ(rounded_abs(0.5), 0.25);
    EXPECT_NEAR(rounded_abs(0.5 - e), 0.25, 1e-9);
}

// Every point at its cell's centre (the fill gives r = 0).
TEST(JitterVoron, ATieGivesTheGapToTheThirdDistance) {
    HandCells hc;
    hc.build();
    // Points (−0.5, 0.5) and (0.5, 0.5) are both 0.25 away; the next is 1.25.
    EXPECT_EQ(Jitter_Voron(hc.t, 0.0, 0.5), 1.0);
    EXPECT_EQ(Jitter_Circle(hc.t, 0.0, 0.5), 0.5);
}

// Every point pushed away from the origin: all nine are 1.5 or more away.
struct FarPoints : HandCells {
    FarPoints() {
        const uint32_t ux[3][3] = {{0, 1, 2}, {1020, 1021, 1022}, {1017, 1018, 1019}};
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) set_rndvec(i, j, ux[i + 1][j + 1], j < 0 ? 0 : 1023, 700);
        build();
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) expect_rndvec(i, j, ux[i + 1][j + 1], j < 0 ? 0 : 1023, 700);
    }
};

TEST(JitterVoron, NoPointWithin1_5GivesZeroAndTheCircleIsCappedAt1) {
    FarPoints fp;
    EXPECT_EQ(Jitter_Voron(fp.t, 0.0, 0.0), 0.0);
    EXPECT_EQ(Jitter_Circle(fp.t, 0.0, 0.0), 1.0);
    vec3 out{9, 9, 9};
    EXPECT_EQ(Jitter_SmoothVoronXYA(fp.t, 0.0, 0.0, &out), 0.0);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.z, 0.0);
}

TEST(JitterCircle, NeverAboveOne) {
    HandCells hc(700);  // every point moved by the same vector
    hc.build();
    for (double x = -0.99; x < 1.0; x += 0.0731)
        for (double y = -0.99; y < 1.0; y += 0.0677) EXPECT_LE(Jitter_Circle(hc.t, x, y), 1.0);
}

TEST(JitterSmoothVoron, ZeroOnTheBorderAndFourDeltaInsideARegion) {
    HandCells hc;
    hc.set_rndvec(-1, 0, 512, 512, 700);  // r = (0, 0, 0.3671875)
    hc.build();
    vec3 out{};
    // On the border of two equally near points δ is −0.02 or so: exactly 0,
    // and the kept point is the first of the two in the search order.
    EXPECT_EQ(Jitter_SmoothVoronXYA(hc.t, 0.0, 0.5, &out), 0.0);
    EXPECT_EQ(out.x, 0.5);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.z, 700 / 512.0 - 1.0);
    // At a point the next distance is 1 and δ about 0.97: 4δ in full.
    const double v = Jitter_SmoothVoronXYA(hc.t, -0.5, 0.5, &out);
    EXPECT_GT(v, 4.0 * (1.0 - 0.02 - 0.01));
    EXPECT_LE(v, 4.0 * (1.0 - 0.02));
    EXPECT_EQ(out.x, 0.0);
    EXPECT_EQ(out.z, 700 / 512.0 - 1.0);
}

TEST(JitterCones, KeepsAHeightNoConeExceeds) {
    HandCells hc;
    hc.build();
    struct Case {
        double x, y, height, size, want;
    } cases[] = {
        {0.5, 0.5, 0.3, 2.0, 1.0},    // at a point of r.z = 0: peak 1
        {0.5, 0.5, 1.5, 2.0, 1.5},    // the caller's floor is higher
        {0.0, 0.0, -7.0, 4.0, -7.0},  // no cone of radius 1/4 reaches the corner
        {0.6, 0.5, -1.0, 2.0, 0.8},   // 1 − 2 × 0.1
    };
    for (const Case& c : cases) {
        double h = c.height;
        Jitter_Cones(hc.t, c.x, c.y, &h, c.size);
        EXPECT_NEAR(h, c.want, 1e-12) << c.x << "," << c.y;
    }
}

TEST(JitterVecBubble, PushesAwayFromTheNearPointOnly) {
    HandCells hc;
    hc.build();
    double dx = 0.25, dy = -1.0;  // added to, not replaced
    Jitter_VecBubble(hc.t, 0.6, 0.5, &dx, &dy, 4.0);
    const double w = (1.0 - 4.0 * 0.01) * (1.0 - 4.0 * 0.01);
    EXPECT_NEAR(dx, 0.25 + w * 0.1, 1e-12);
    EXPECT_NEAR(dy, -1.0, 1e-12);
}

// Points at the cell centres with |r.z| = 0.5 carry no twirl however near
// the sample; just below 0.5 they do.
TEST(JitterTwirl, SkipsPointsWhoseRandomValueIsHalfOrMore) {
    HandCells hc;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) hc.set_rndvec(i, j, 512, 512, (i + j) % 2 ? 256 : 768);
    hc.build();
    ASSERT_EQ(std::fabs(hc.t->rndvec[HandCells::hash(0, 0)].z), 0.5);
    double dx = 0, dy = 0;
    Jitter_Twirl(hc.t, 0.6, 0.5, &dx, &dy, 3.0);
    EXPECT_EQ(dx, 0.0);
    EXPECT_EQ(dy, 0.0);

    hc.set_rndvec(0, 0, 512, 512, 767);
    hc.build();
    Jitter_Twirl(hc.t, 0.6, 0.5, &dx, &dy, 3.0);
    // The offset (0.1, 0) from the point turns by a = f⁴·strength.
    const double f = 1.0 - (1.0 + 4.0 * (767 / 512.0 - 1.0)) * 0.1;
    const double a = f * f * f * f * 3.0;
    EXPECT_NEAR(dx, 0.1 * std::cos(a) - 0.1, 1e-6);
    EXPECT_NEAR(dy, 0.1 * std::sin(a), 1e-6);
}

}  // namespace
