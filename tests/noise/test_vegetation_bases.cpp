// The vegetation and stone basis procedures: neutral values, the octave
// rules the themes lean on, and the cells beyond the 32-bit range.
#include <gtest/gtest.h>

#include <cmath>

#include "noise/theme_rock_bases.h"
#include "noise/value_noise.h"
#include "noise/vegetation_bases.h"
#include "noise_fixture.h"

// Both outputs start at 9, so the neutral values must be written by octave −1 itself and cannot be
// left over from the caller.
TEST(VegetationBases, OctaveMinusOneGivesTheNeutralValues) {
    OctaveLane lane;
    double w = 9, r = 9;
    fp1fractBushes(&lane.fi, 1, 2, 3, 1, &w, 1, -1, &r);
    EXPECT_EQ(r, 0.5);
    EXPECT_EQ(w, 0.5);
    fp1fractgrass(&lane.fi, 1, 2, 3, 1, &w, 1, -1, &r);
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(w, 0.25);
    struct Case {
        FPProcV4 proc;
        vec4 neutral;
    };
    const Case cases[] = {
        {fp4fractStonesNoise, {4.625, 4.56, 4.56, 0.65}},
        {fp4fractfoliage, {0.75, 0.1, 1.5, 0.1}},
        {fp4fractCforest, {0.5, 0.2, 1.1, 0.3}},
    };
    for (const Case& c : cases) {
        vec4 out{9, 9, 9, 9};
        w = 9;
        c.proc(&lane.fi, 1, 2, 3, 1, &w, 1, -1, &out);
        EXPECT_EQ(out.x, c.neutral.x);
        EXPECT_EQ(out.y, c.neutral.y);
        EXPECT_EQ(out.z, c.neutral.z);
        EXPECT_EQ(out.w, c.neutral.w);
        EXPECT_EQ(w, 0.5);
    }
}

TEST(VegetationBases, BushesAndGrassByOctave) {
    OctaveLane lane;
    const KVtables* t = lane.nt.t;
    const double x = 2.3, y = -1.1, z = 0.6, q = 1.4, amp = 0.6;
    // At octave 0 this one product is the result, the weight and the value kept in scratch[6].
    const double v = frandom2DUnitgrain(t, x, y) * q;
    double w = 0, r = 0;
    fp1fractBushes(&lane.fi, x, y, z, q, &w, 1, 0, &r);
    EXPECT_DOUBLE_EQ(r, v);
    EXPECT_DOUBLE_EQ(w, v);
    EXPECT_DOUBLE_EQ(lane.fi.scratch[6], v);
    for (short k : {short(1), short(3)}) {
        // Weight and result are set again for each octave, so octave 3 is checked from known
        // inputs and not from what octave 1 left.
        w = 0.9;
        r = 0.2;
        const double tv = (0.9 + 0.66) * v * v;
        fp1fractBushes(&lane.fi, x, y, z, q, &w, amp, k, &r);
        EXPECT_DOUBLE_EQ(r, 0.2 + amp * tv);
        // Octave 1 replaces the weight even when the new value is smaller, while octave 3 keeps
        // the larger of the old weight and the new value.
        EXPECT_DOUBLE_EQ(w, k <= 2 ? tv : std::max(0.9, tv));
    }
    // Grass: value noise at octaves 0 and 1, unit noise from octave 2.
    const double g0 = frandom3D(t, x, y, z) / 1024.0, g2 = frandom2DUnit(t, x + z, y + z);
    // Octave 0 overwrites both outputs, so what the bushes left in w and r does not matter.
    fp1fractgrass(&lane.fi, x, y, z, q, &w, 1, 0, &r);
    EXPECT_DOUBLE_EQ(r, g0);
    EXPECT_DOUBLE_EQ(w, q * g0);
    w = 0.3;
    r = 0.1;
    fp1fractgrass(&lane.fi, x, y, z, q, &w, amp, 2, &r);
    // The incoming weight 0.3 is raised by 0.25, so the factor here is 0.55 and a zero weight
    // would not silence the octave.
    const double tv = q * g2 * (0.3 + 0.25);
    EXPECT_DOUBLE_EQ(r, 0.1 + amp * tv);
    // The weight moves only a quarter of the way to the new value: from 0.3, a value of 0.7 would
    // give 0.4.
    EXPECT_DOUBLE_EQ(w, 0.3 + 0.25 * (tv - 0.3));
}

// Octave 1 of the stones only ever raises the value, and changes the colour
// only together with it.
TEST(VegetationBases, StonesOctaveOneNeverLowers) {
    OctaveLane lane;
    int raised = 0, kept = 0;
    // The 400 points run from (−70, −40) to about (77.6, 43.8), covering both signs of x and y.
    for (int i = 0; i < 400; ++i) {
        const double x = 0.37 * i - 70, y = 0.21 * i - 40;
        vec4 out{1, 2, 3, 0.0};
        double w = 0;
        fp4fractStonesNoise(&lane.fi, x, y, 0, 1, &w, 1, 0, &out);
        // Octave 1 works in place on the colour and height left by octave 0, so both they and the
        // weight are copied first for comparison.
        const vec4 before = out;
        const double w0 = w;
        fp4fractStonesNoise(&lane.fi, x, y, 0, 1, &w, 0.5, 1, &out);
        EXPECT_GE(out.w, before.w);
        if (out.w == before.w) {
            ++kept;
            EXPECT_EQ(out.x, before.x);
            EXPECT_EQ(out.y, before.y);
            EXPECT_EQ(out.z, before.z);
            EXPECT_EQ(w, w0);
        } else {
            ++raised;
        }
    }
    // Both outcomes must occur among the points, or one branch of the check above would pass
    // without having been tried.
    EXPECT_GT(raised, 0);
    EXPECT_GT(kept, 0);
    // Heights only: the colour is never touched.
    lane.fi.flag = 1;
    vec4 out{1, 2, 3, 0};
    double w = 0;
    fp4fractStonesNoise(&lane.fi, 0.5, 0.5, 0, 1, &w, 1, 0, &out);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 2);
    EXPECT_EQ(out.z, 3);
}

TEST(VegetationBases, CellsAreEmptyBeyondTheIntegerRange) {
    NoiseTables nt;
    // Each coordinate is pushed out of range in turn while the other stays at 0.5, so a range
    // check on one axis alone would fail.
    for (double far : kFarCoordinates) {
        EXPECT_EQ(leaf_cell(nt.t, far, 0.5), 0.0);
        EXPECT_EQ(leaf_cell(nt.t, 0.5, far), 0.0);
        EXPECT_EQ(cone_cell(nt.t, far, 0.5), 0.0);
        EXPECT_EQ(cone_cell(nt.t, 0.5, far), 0.0);
    }
    // Inside, each kind draws its own bump: the cell centre gives 1.25, 1,
    // 0.8 or 0 for leaves and cones alike.
    int seen = 0;
    for (int i = 0; i < 64; ++i) {
        const double leaf = leaf_cell(nt.t, i + 0.5, 0.5), cone = cone_cell(nt.t, i + 0.5, 0.5);
        EXPECT_TRUE(leaf == 1.25 || leaf == 1.0 || leaf == 0.8 || leaf == 0.0) << leaf;
        EXPECT_TRUE(cone == 1.25 || cone == 1.0 || cone == 0.8 || cone == 0.0) << cone;
        // Empty cells are allowed, so this count makes sure that at least one of the 64 leaf cells
        // draws something.
        seen += leaf > 0;
    }
    EXPECT_GT(seen, 0);
}

TEST(VegetationBases, CrownsAddSawFromOctaveTwoAndDarkenAtFourToSix) {
    OctaveLane lane;
    const double x = 1.3, y = 0.4, z = 2.2, amp = 0.5;
    // The saw is read with y and z swapped, then divided by 512 and scaled by amp: a saw of 256
    // gives n = 0.25. The fifth argument, 1.25, has no part in the expected values.
    const double n = frandom3Dsaw(lane.nt.t, x, z, y) * 0.001953125 * amp;
    // Octave 1 leaves everything alone, 2 and 7 add n to x only, and 5 also takes n from y and z.
    // With n = 0.25, octave 5 turns (1, 2, 3) into (1.25, 1.75, 2.75).
    for (short k : {short(1), short(2), short(5), short(7)}) {
        vec4 out{1, 2, 3, 4};
        double w = 0.7;
        fp4fractCforest(&lane.fi, x, y, z, 1.25, &w, amp, k, &out);
        EXPECT_EQ(w, 0.7);
        EXPECT_DOUBLE_EQ(out.x, k == 1 ? 1 : 1 + n) << k;
        const bool darken = k >= 4 && k <= 6;
        EXPECT_DOUBLE_EQ(out.y, darken ? 2 - n : 2) << k;
        EXPECT_DOUBLE_EQ(out.z, darken ? 3 - n : 3) << k;
        EXPECT_EQ(out.w, 4);
    }
}
