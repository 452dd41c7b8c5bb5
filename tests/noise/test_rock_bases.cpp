// The rock basis procedures of the parametrised multifractal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise/rock_bases.h"
#include "noise/unit_noise2d.h"
#include "noise_fixture.h"

namespace {

using RockLane = OctaveLane;

// The two flags list the scratch doubles a procedure may change. The record comparison below lets
// exactly those through, so a procedure that starts to keep another value there needs its flag
// set.
struct NamedRock {
    const char* name;
    FpnoiseProc2D proc;
    bool writes_param1, writes_param2;
};
const NamedRock kRocks[] = {
    {"sparcefractale", fpnoise_sparcefractale, false, false}, {"bubblerock2D", fpnoise_bubblerock2D, false, false},
    {"lunarrock2D", fpnoise_lunarrock2D, false, false},       {"stonescluster", fpnoise_stonescluster, true, true},
    {"sharpdrock", fpnoise_sharpdrock, true, false},          {"fridgedtomfe", fpnoise_fridgedtomfe, false, false},
};

TEST(RockBases, InLineUnitNoiseIsTheUnitNoiseAndReportsItsGuard) {
    NoiseTables nt;
    for (double y = -5.3; y < 5.0; y += 0.37)
        for (double x = -5.1; x < 5.0; x += 0.29) {
            // The 7 marks an output left alone: at the far points below, a call that returned
            // false without storing would leave 7 instead of the required 0.
            double n = 7;
            EXPECT_TRUE(unit_noise2d(nt.t, x, y, &n));
            // Compared as bits, so a difference in the last place or a zero of the other sign
            // fails too.
            EXPECT_EQ(bits_of(n), bits_of(fUnitPerlinNoise2D(nt.t, x, y)));
        }
    for (double far : kFarCoordinates) {
        double n = 7;
        EXPECT_FALSE(unit_noise2d(nt.t, far, 0.5, &n));
        EXPECT_EQ(n, 0.0);
    }
}

// Each octave of each procedure writes nothing of the lane's record but
// param1 and param2 where stated (the carried weight is the caller's).
TEST(RockBases, WriteOnlyTheWeightAndTheirOwnParameterDoubles) {
    RockLane lane;
    for (const NamedRock& r : kRocks) {
        // The weight and the lane's scratch doubles run on through the 16 octaves, so a later
        // octave works on what the earlier ones left.
        double w = 0.0;
        for (short oct = 0; oct < 16; ++oct) {
            fractalsinfos before = lane.fi;
            r.proc(&lane.fi, 1.3 + oct * 0.71, -0.4 * oct, 0.35, &w, oct);
            // Only the flagged doubles are taken over from the lane after the call. The byte
            // comparison therefore fails on a change to another field, and on a change to param1
            // or param2 by a procedure whose flag is false.
            fractalsinfos expect = before;
            if (r.writes_param1) expect.scratch[0] = lane.fi.scratch[0];
            if (r.writes_param2) expect.scratch[1] = lane.fi.scratch[1];
            EXPECT_EQ(std::memcmp(&expect, &lane.fi, sizeof expect), 0) << r.name << " octave " << oct;
        }
    }
}

TEST(RockBases, LunarOctaveZeroIsTheGradientNoiseWithWeightOne) {
    RockLane lane;
    // A negative, a zero, a fractional and a large weight going in must all give the same value
    // and leave 1: octave 0 starts the weight afresh.
    for (double w0 : {-3.0, 0.0, 0.4, 17.0}) {
        double w = w0;
        const double v = fpnoise_lunarrock2D(&lane.fi, 0.37, -1.9, 0.25, &w, 0);
        EXPECT_EQ(v, fPerlinNoise2D(lane.fi.tables, 0.37, -1.9) + 0.25 + 1.0);
        EXPECT_EQ(w, 1.0);
    }
}

TEST(RockBases, SharpRockGivesNothingWhereTheWeightIsSpent) {
    RockLane lane;
    // Octave 0 replaces this 5 by 0.7 · −0.5 = −0.35, and param1 becomes 3 · −0.5 = −1.5.
    double w = 5.0;
    // Octave 0 with param ≤ 0: 0, the offset 3·param kept, weight 0.7·param.
    EXPECT_EQ(fpnoise_sharpdrock(&lane.fi, 0.3, 0.8, -0.5, &w, 0), 0.0);
    EXPECT_EQ(lane.fi.param1(), -1.5);
    EXPECT_DOUBLE_EQ(w, 0.7 * -0.5);
    // Octaves 1 to 9 with a weight ≤ 0.1: 0, the weight scaled by 0.7.
    for (short oct = 1; oct <= 9; ++oct) {
        // Set again for each octave because the call scales it: 0.08 leaves as 0.056, still under
        // the 0.1 limit.
        w = 0.08;
        EXPECT_EQ(fpnoise_sharpdrock(&lane.fi, 0.3 * oct, 0.8, 0.6, &w, oct), 0.0);
        EXPECT_DOUBLE_EQ(w, 0.7 * 0.08);
    }
    // From octave 10 a weight ≤ 0 gives 0 and stays.
    for (double w0 : {0.0, -0.3}) {
        w = w0;
        EXPECT_EQ(fpnoise_sharpdrock(&lane.fi, 0.3, 0.8, 0.6, &w, 10), 0.0);
        EXPECT_EQ(w, w0);
    }
}

TEST(RockBases, SparseRockThresholdFollowsTheWeightUntilOctaveSeven) {
    RockLane lane;
    const double param = 0.8, c = 0.6, x = 1.7, y = -0.45;
    double w = c;
    // At octave 6 the threshold moves from 0.5 towards param by 0.8 of the weight: 0.5 + 0.3 ·
    // 0.48 = 0.644. From octave 7 on it is 0.5, and the weight only fades the sample: n + 0.6 ·
    // (0.3n − n) = 0.58n.
    const double n6 = fsparcePerlinNoise2D(lane.fi.tables, x, y, 0.5 + (param - 0.5) * (0.8 * c));
    EXPECT_EQ(fpnoise_sparcefractale(&lane.fi, x, y, param, &w, 6), 256.0 * (n6 + (c * n6 - n6) * 0.9 * (param + 0.5)));
    for (short oct = 7; oct < 16; ++oct) {
        w = c;
        const double n = fsparcePerlinNoise2D(lane.fi.tables, x, y, 0.5);
        EXPECT_EQ(fpnoise_sparcefractale(&lane.fi, x, y, param, &w, oct), 256.0 * (n + c * (0.3 * n - n)));
        EXPECT_EQ(w, c);
    }
}

TEST(RockBases, RidgedMountainsGiveMinus24WhereTheRidgeIsZero) {
    RockLane lane;
    // From octave 14 the value is 2·UN(…), 0 for the empty sample.
    for (short oct : {14, 15, 20}) {
        // The weight is multiplied by param, 0.7 · 0.3 = 0.21, even though the sample itself is
        // empty.
        double w = 0.7;
        EXPECT_EQ(fpnoise_fridgedtomfe(&lane.fi, 1e250, 1e250, 0.3, &w, oct), -24.0);
        EXPECT_DOUBLE_EQ(w, 0.7 * 0.3);
    }
}

TEST(RockBases, BubblesAndStonesDoNotReadParam) {
    for (FpnoiseProc2D proc : {fpnoise_bubblerock2D, fpnoise_stonescluster}) {
        // Each run needs a lane of its own: fpnoise_stonescluster keeps octave-0 values in the
        // scratch doubles, and on a shared lane one run would feed the other.
        RockLane a, b;
        double wa = 0.0, wb = 0.0;
        for (short oct = 0; oct < 16; ++oct) {
            const double x = 0.9 + 1.3 * oct, y = 2.0 - 0.77 * oct;
            EXPECT_EQ(bits_of(proc(&a.fi, x, y, 0.0, &wa, oct)), bits_of(proc(&b.fi, x, y, -37.5, &wb, oct)));
            EXPECT_EQ(bits_of(wa), bits_of(wb));
            EXPECT_EQ(std::memcmp(a.fi.scratch, b.fi.scratch, sizeof a.fi.scratch), 0);
        }
    }
}

TEST(RockBases, StonesFarFromTheStoneLevelGiveOnlyTheGrit) {
    RockLane lane;
    // Set by hand in place of an octave-0 call, which would store its own values in both doubles.
    lane.fi.param1() = -0.3;
    lane.fi.param2() = 4.95;  // s1: stones at octaves 2..7
    const double x = 0.61, y = -2.2, c = 0.4;
    double w = c;
    EXPECT_EQ(fpnoise_stonescluster(&lane.fi, x, y, 0.0, &w, 1), 0.0);  // below the level: no grit
    EXPECT_EQ(w, c);
    // The grit is sampled at 1.5 times the coordinates. With c = 0.4 its factor is 1 − 0.91 · 0.4
    // = 0.636, and the 0.0 in the sum is the share of the stones at octave 8.
    const double m = 0.5 * fsparcePerlinNoise2D(lane.fi.tables, 1.5 * x, 1.5 * y, 0.45);
    EXPECT_EQ(fpnoise_stonescluster(&lane.fi, x, y, 0.0, &w, 8), 512.0 * (0.0 + m * (1.0 - 0.91 * c)));
    EXPECT_EQ(w, c);
}

// The steps that treat a guarded noise apart take their own branch for the
// empty sample.
TEST(RockBases, GuardedNoiseTakesTheStatedBranches) {
    RockLane lane;
    double w = 0.0;
    fpnoise_stonescluster(&lane.fi, 1e250, 1e250, 0.0, &w, 0);
    EXPECT_EQ(lane.fi.param1(), -1.3);
    EXPECT_EQ(lane.fi.param2(), 4.95);
    // Sharp rock: both faults have q1 = 1, so p = 0 and the ridge is
    // smin_0.1(0, 0)·S(0.5).
    w = 0.0;
    EXPECT_DOUBLE_EQ(fpnoise_sharpdrock(&lane.fi, 1e250, 1e250, 0.5, &w, 0), 512.0 * smin_h(0.0, 0.0, 0.1) * 0.5);
    // Lunar rock: u = 0.03125.
    w = 0.5;
    // r = 0.96875, so 512 · (1 − r²) = 31.5, and the weight term 0.5 + 0.1 brings the value to
    // 18.9.
    const double r = 1.0 - 0.03125;
    EXPECT_DOUBLE_EQ(fpnoise_lunarrock2D(&lane.fi, 1e250, 1e250, 0.0, &w, 2), 512.0 * (1.0 - r * r) * (0.5 + 0.1));
}

TEST(RockBases, EveryBaseRunsUnderTheDriverAndStaysFinite) {
    // One lane serves the bases in turn, so each one also starts on scratch doubles left by the
    // base before it.
    RockLane lane;
    for (const NamedRock& r : kRocks) {
        for (double y = -2.0; y < 2.0; y += 0.41)
            for (double x = -2.0; x < 2.0; x += 0.37) {
                const double v = Multifractal2Dparam_procptr(&lane.fi, r.proc, x, y, 0.3, 0.45, 1.0, 3000.0, 1.0, 0.5);
                EXPECT_TRUE(std::isfinite(v)) << r.name;
                EXPECT_TRUE(std::isfinite(lane.fi.result)) << r.name;
            }
    }
}

}  // namespace
