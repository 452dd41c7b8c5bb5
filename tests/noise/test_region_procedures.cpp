// The region procedures of the region noises on hand-set angle entries and
// random vectors: the height merge, the sticks, the slanted discs and the
// stars, each with and without the relief pass.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/octave_drivers.h"
#include "noise/region_procedures.h"

namespace {

struct RegionLane : HandCells {
    fractalsinfos fi{};
    vec3 record[kRegionRecordEntries] = {};
    RegionLane() {
        Korvane_DefaultFractGlobals(&fi);
        fi.tables = t;
        for (dvec3& e : t->angvec) e = {1.0, 0.0, 0.0};
        for (dvec3& r : t->rndvec) r = {0.0, 0.0, 0.0};
    }
};

constexpr vec3 kColour = {100.0, 200.0, 50.0};

}  // namespace

TEST(RegionProcedures, HeightMergeByTheHeightDifference) {
    struct Case {
        double w, height;
        double c, newW;  // the cover and the merged height
    } cases[] = {
        {0.0, 0.5, 1.0, 0.5},                    // δ = 0.6 ≥ 0.2: the shape replaces
        {0.5, 0.5, 0.5, 0.5 + 2.5 * 0.01},       // δ = 0.1: a blend
        {0.25, 0.2, 0.25, 0.25 + 2.5 * 0.0025},  // δ = 0.05
        {0.7, 0.5, 0.0, 0.7},                    // δ = −0.1: hidden under a higher shape
        {0.9, 0.1, 0.0, 0.9},
    };
    for (const Case& k : cases) {
        for (bool relief : {false, true}) {
            vec4 acc = {10.0, 20.0, 30.0, k.w};
            region_height_merge(&acc, k.height, kColour, relief);
            EXPECT_NEAR(acc.w, k.newW, 1e-12) << k.w << " " << k.height;
            const double c = relief ? 0.0 : k.c;
            EXPECT_NEAR(acc.x, 10.0 + c * (acc.w * kColour.x - 10.0), 1e-9) << k.w << " " << k.height << relief;
            EXPECT_NEAR(acc.z, 30.0 + c * (acc.w * kColour.z - 30.0), 1e-9) << k.w << " " << k.height << relief;
        }
    }
}

TEST(RegionProcedures, SticksStandByTheirOrientationAndTakeTheirColour) {
    RegionLane r;
    r.record[0] = {150.0, 115.0, 70.0};  // base colour (p2 = 0.5)
    r.record[1] = {60.0, 0.0, 0.0};      // colour variation, orientation 0
    r.t->rndvec[40] = {0.5, -0.5, 1.0};
    // Angle entries 40, 41, 73: stick 1 turned by (0.6, 0.8), 0.5 off the
    // centre; stick 2 upright through the centre.
    r.t->angvec[40] = {0.6, 0.8, 0.0};
    r.t->angvec[41] = {0.5, 0.0, 0.0};
    r.t->angvec[73] = {1.0, 0.0, 0.0};
    // On stick 2 (u = 0): height d = 1 − v², the colour of the region × d.
    vec4 acc = {0, 0, 0, 0};
    EXPECT_EQ(f2dregionSticks(&r.fi, 0.0, 0.5, 0.0, 40, r.record, &acc), 1);
    EXPECT_DOUBLE_EQ(acc.w, 0.75);
    EXPECT_DOUBLE_EQ(acc.x, 0.75 * (150.0 + 60.0 * 0.5));
    EXPECT_DOUBLE_EQ(acc.y, 0.75 * (115.0 - 60.0 * 0.5));
    // Off both sticks the smooth maximum still leaves 0.009375 of height.
    acc = {0, 0, 0, 0};
    EXPECT_EQ(f2dregionSticks(&r.fi, -0.3, -0.4, 0.0, 40, r.record, &acc), 1);
    EXPECT_LT(acc.w, 0.05);
    // Orientation 1 turns stick 1 onto that point: the full height d.
    r.record[1].y = 1.0;
    acc = {0, 0, 0, 0};
    f2dregionSticks(&r.fi, -0.3, -0.4, 0.0, 40, r.record, &acc);
    EXPECT_DOUBLE_EQ(acc.w, 1.0 - (0.09 + 0.16));
    // Outside the region's disc: nothing.
    acc = {1, 2, 3, 0.5};
    EXPECT_EQ(f2dregionSticks(&r.fi, 0.8, 0.6, 0.0, 40, r.record, &acc), 0);
    EXPECT_EQ(acc.w, 0.5);
    EXPECT_EQ(acc.x, 1.0);
    // The relief pass merges the height and leaves the colour.
    r.fi.flag = 1;
    acc = {0, 0, 0, 0};
    f2dregionSticks(&r.fi, 0.0, 0.5, 0.0, 40, r.record, &acc);
    EXPECT_DOUBLE_EQ(acc.w, 0.75);
    EXPECT_EQ(acc.x, 0.0);
}

// With orientation 0 every disc slants along v the same way: two regions
// differ only by their offsets (angle entries' third values), whatever u.
TEST(RegionProcedures, SlantedDiscsAtOrientationZeroDifferOnlyByTheirOffsets) {
    RegionLane r;
    r.t->angvec[5] = {0.6, 0.8, 0.125};
    r.t->angvec[9] = {-0.8, 0.6, -0.125};
    for (double u : {-0.3, 0.3}) {
        vec4 a = {0, 0, 0, 0}, b = {0, 0, 0, 0};
        EXPECT_EQ(f2dregionArcNoise(&r.fi, u, 0.2, 0.0, 5, r.record, &a), 1);
        EXPECT_EQ(f2dregionArcNoise(&r.fi, u, 0.2, 0.0, 9, r.record, &b), 1);
        EXPECT_DOUBLE_EQ(a.w, 0.525) << u;
        EXPECT_DOUBLE_EQ(b.w, 0.275) << u;
        EXPECT_DOUBLE_EQ(a.y, 0.525 * 180.0) << u;  // colour (100, 180, 120) of a zero vector
    }
    // Orientation 1 slants each disc by its own angle.
    vec4 left = {0, 0, 0, 0}, right = {0, 0, 0, 0};
    f2dregionArcNoise(&r.fi, -0.3, 0.2, 1.0, 5, r.record, &left);
    f2dregionArcNoise(&r.fi, 0.3, 0.2, 1.0, 5, r.record, &right);
    EXPECT_NEAR(right.w - left.w, 0.6 * 0.6, 1e-12);
    // Near the rim the dome wins (a low shape: blended in); below the
    // plane's zero nothing is drawn.
    vec4 rim = {0, 0, 0, 0};
    f2dregionArcNoise(&r.fi, 0.0, 0.9, 0.0, 5, r.record, &rim);
    const double dome = 0.19 * 0.19;
    EXPECT_NEAR(rim.w, 2.5 * (dome + 0.1) * (dome + 0.1), 1e-9);
    vec4 low = {0, 0, 0, 0};
    EXPECT_EQ(f2dregionArcNoise(&r.fi, 0.0, -0.9, 0.0, 5, r.record, &low), 0);
    EXPECT_EQ(low.w, 0.0);
    // The relief pass leaves the colour.
    r.fi.flag = 1;
    vec4 relief = {0, 0, 0, 0};
    f2dregionArcNoise(&r.fi, 0.3, 0.2, 0.0, 5, r.record, &relief);
    EXPECT_DOUBLE_EQ(relief.w, 0.525);
    EXPECT_EQ(relief.y, 0.0);
}

// Star 1 of entry h at (−0.5, 0), radius 0.5; star 2 of entry h + 11 at
// (−0.6, 0), radius 0.4: they overlap and add.
TEST(RegionProcedures, StarsAddWithoutOcclusion) {
    RegionLane r;
    r.record[0] = {100.0, 50.0, 0.0};  // k1, k2
    r.t->rndvec[20] = {0.5, 0.0, -0.5};
    r.t->rndvec[31] = {-1.0, 0.5, 0.0};
    const double f2 = std::pow(0.75, 4) - std::pow(0.75, 5) + std::pow(0.75, 9);
    vec4 acc = {0, 0, 0, 0};
    EXPECT_EQ(f2dregionStars(&r.fi, -0.5, 0.0, 0.0, 20, r.record, &acc), 1);
    EXPECT_NEAR(acc.w, 1.0 + f2, 1e-12);
    EXPECT_NEAR(acc.x, (150.0 + 100.0 * 0.5) + f2 * (90.0 - 50.0), 1e-9);
    EXPECT_NEAR(acc.z, (200.0 - 100.0 * 0.5) + f2 * 200.0, 1e-9);
    // Only star 1 (star 2's rim is not inside).
    acc = {0, 0, 0, 0};
    EXPECT_EQ(f2dregionStars(&r.fi, -0.2, 0.0, 0.0, 20, r.record, &acc), 1);
    const double f1 = std::pow(0.4, 4) - std::pow(0.4, 5) + std::pow(0.4, 9);
    EXPECT_NEAR(acc.w, f1, 1e-12);
    // Outside both: nothing, result 0.
    acc = {1, 2, 3, 4};
    EXPECT_EQ(f2dregionStars(&r.fi, 0.5, 0.0, 0.0, 20, r.record, &acc), 0);
    EXPECT_EQ(acc.w, 4.0);
    EXPECT_EQ(acc.x, 1.0);
    // The relief pass adds the coverage only.
    r.fi.flag = 1;
    acc = {0, 0, 0, 0};
    f2dregionStars(&r.fi, -0.5, 0.0, 0.0, 20, r.record, &acc);
    EXPECT_NEAR(acc.w, 1.0 + f2, 1e-12);
    EXPECT_EQ(acc.x, 0.0);
}
