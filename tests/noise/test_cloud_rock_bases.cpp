// The bases of the clouds, rocks and the ocean: octave 0 and later octaves,
// the weight each leaves, their scratch slots and the branches their
// formulas spell out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "noise/accumulating_drivers.h"
#include "noise/cloud_rock_bases.h"
#include "noise/displacement_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "noise_fixture.h"

namespace {

// Smoothstep clamped to 0..1, written out here so the expected values do not depend on the
// library's own version. C(0.6) is 0.36 · 1.8 = 0.648.
double C(double t) { return t < 0 ? 0 : t > 1 ? 1 : t * t * (3 - 2 * t); }

}  // namespace

TEST(CloudRockBases, LunarRockStartsFromTheGradientNoiseThenCarvesCraters) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    int craters = 0, flat = 0;
    for (double x = -2; x < 2; x += 0.29) {
        const double y = 0.7 - x, z = 0.2 * x;
        double w = 0.9;
        // Octave 0 returns the noise plus the offset 0.4 plus 1 and must leave the weight as it
        // came.
        EXPECT_EQ(lunarrock(&lane.fi, x, y, z, 0.4, &w, 0), fPerlinNoise3D(t, x, y, z) + 0.4 + 1.0);
        EXPECT_EQ(w, 0.9);
        const double u = fUnitPerlinNoise3D(t, x, y, z);
        double v = 0;
        if (u > -0.125) {
            // Between -0.125 and 0.125 the parabola eases the crater in. At u = -0.125 it gives
            // -0.125 + 2 · 0.0625 = 0, so v starts from zero without a step, and at 0.125 it meets
            // u itself.
            const double s = u > 0.125 ? u : u + 2 * (0.125 - u) * (0.125 - u);
            v = 512 * (1 - (1 - s) * (1 - s));
            ++craters;
        } else {
            ++flat;
        }
        for (short k : {1, 4}) {
            double c = C(0.6);
            // Octave 1 alone has its weight lifted halfway to 1: 0.648 becomes 0.824.
            if (k == 1) c = 0.5 * c + 0.5;
            // Moves c by 0.4 of the way to 0.5c + 0.4; at octave 4 that takes 0.648 to 0.6784.
            c = c + (0.5 * c + 0.4 - c) * 0.4;
            // Each call replaces the weight, so it is set again for every octave.
            w = 0.6;
            EXPECT_DOUBLE_EQ(lunarrock(&lane.fi, x, y, z, 0.4, &w, k), c * v) << k;
            EXPECT_DOUBLE_EQ(w, c * v / 128.0);
        }
    }
    // Both counts must be positive, or one branch of the formula was never compared.
    EXPECT_GT(craters, 0);
    EXPECT_GT(flat, 0);
}

TEST(CloudRockBases, BubbleRockIsZeroWhereTheNoiseIsSmallAtEveryOctave) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    int small = 0;
    for (double x = -3; x < 3; x += 0.0731) {
        const double y = 0.31 * x + 0.2, z = -0.45;
        const double u = std::fabs(fUnitPerlinNoise3D(t, x, y, z));
        // The ramp stays at zero until |u| passes 0.4 / 2.7, about 0.148, which is the bound
        // tested below.
        const double c = C(2.7 * u - 0.4);
        double w = 0;
        // The incoming weight is 0 here, so a non-zero result shows that octave 0 does not
        // multiply by it. Later octaves scale both the result and the new weight by the old one.
        EXPECT_DOUBLE_EQ(bubblerock(&lane.fi, x, y, z, 0, &w, 0), 512 * c);
        EXPECT_DOUBLE_EQ(w, 1 - c);
        w = 0.8;
        EXPECT_DOUBLE_EQ(bubblerock(&lane.fi, x, y, z, 0, &w, 3), 512 * c * 0.8);
        EXPECT_DOUBLE_EQ(w, (1.06 - c) * 0.8);
        if (u <= 0.4 / 2.7) {
            ++small;
            // The zero has to be exact at each octave, so that no later octave adds detail to the
            // flat parts.
            for (short k = 0; k < 6; ++k) {
                w = 0.5;
                EXPECT_EQ(bubblerock(&lane.fi, x, y, z, 0, &w, k), 0.0);
            }
        }
    }
    EXPECT_GT(small, 3);
}

TEST(CloudRockBases, SilexStartsAtAQuarterAndOnlyLowersItsSurface) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    vec2 out{9, 9};
    double sc = 5;
    // Octave -1 only sets the starting surface: out is replaced by (0.25, 0) and sc is left as it
    // was.
    fpsSilex(&lane.fi, 1.3, 2.4, -0.2, 0.5, &sc, 1.0, -1, &out);
    EXPECT_EQ(out.x, 0.25);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(sc, 5.0);
    for (double x = -2; x < 2; x += 0.31) {
        const double n = fPerlinNoise3D(t, x, 0.5, 0.25) / 320.0;
        out = {0, 0};
        fpsSilex(&lane.fi, x, 0.5, 0.25, 0.5, &sc, 0.8, 0, &out);
        // Octave 0 stores the same value in out and in sc, and later octaves blend relative to
        // that sc.
        EXPECT_DOUBLE_EQ(out.x, 0.8 * n);
        EXPECT_DOUBLE_EQ(sc, 0.8 * n);
        // Later: the blend v = a·n + sc + (o − sc)·h; o stays below v − 0.05.
        for (double o : {-5.0, 0.0, 5.0}) {
            out = {o, 0};
            sc = 0.1;
            // For o = 5 this is 2.55 + 0.4n, well below o, so the surface drops to v. For o = -5
            // it is -2.45 + 0.4n, above o for small n, so o stays.
            const double v = 0.4 * n + 0.1 + (o - 0.1) * 0.5;
            fpsSilex(&lane.fi, x, 0.5, 0.25, 0.5, &sc, 0.4, 2, &out);
            double e = o;
            if (!(o < v - 0.05)) {
                const double tt = (v - 0.05 - o) / 0.2;
                // A smooth minimum over a band 0.1 wide. At its far end tt = -0.5 and o = v +
                // 0.05, so o - 0.2 · 0.25 equals v and the two branches meet.
                e = tt > -0.5 ? o - 0.2 * tt * tt : v;
            }
            EXPECT_DOUBLE_EQ(out.x, e);
            EXPECT_LE(out.x, o);
            EXPECT_EQ(sc, 0.1);  // written at octave 0 only
        }
    }
}

TEST(CloudRockBases, StoneClustersKeepTheirLevelsAndDrawOnlyNearThem) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    const double x = 0.83, y = -1.4, h = 0.6;
    double w = 0;
    // This octave 0 call writes both levels to the scratch slots. The later calls read them, so it
    // has to come first.
    fpnoise_zstonescluster(&lane.fi, x, y, h, &w, 0);
    const double S1 = 0.4 * std::sin(kPi * h) - 1.35;
    const double S2 = std::max(0.0, 3.0 * (fUnitPerlinNoise2D(t, 0.2 * x, 0.2 * y) + 0.9) - h);
    EXPECT_DOUBLE_EQ(lane.fi.scratch[kStoneLevelSlot1], S1);
    EXPECT_DOUBLE_EQ(lane.fi.scratch[kStoneLevelSlot2], S2);
    // More than three octaves from the level: v = 0, g = 0.7, the weight kept.
    lane.fi.scratch[kStoneLevelSlot2] = 1.0;
    // Slot 2 now holds level 1, so octave 5 is four away and only this grit term remains. It is
    // damped by 1 - 0.92 · 0.3 = 0.724.
    const double grit = 0.7 * fsparcePerlinNoise2D(t, 1.5 * x, 1.5 * y, 0.35);
    w = 0.3;
    EXPECT_DOUBLE_EQ(fpnoise_zstonescluster(&lane.fi, x, y, h, &w, 5), 512.0 * grit * (1 - 0.92 * 0.3));
    EXPECT_EQ(w, 0.3);
    // Within half an octave: a stone, g = 0, the new weight times the old.
    const double v0 = fsparcePerlinNoise2D(t, x, y, (S1 + 0.5) * 0.3 + 0.5);
    double v = v0;
    if (v >= 0.125) {
        const double c = (0.125 - v) / 0.3;
        // Rounds off the top of a stone. At v = 0.275, c is -0.5 and v - 0.075 = 0.2, so the curve
        // meets the flat top without a step.
        v = c > -0.5 ? v - 0.3 * c * c : 0.2;
    }
    const double q = 20 * v0;
    w = 0.3;
    EXPECT_DOUBLE_EQ(fpnoise_zstonescluster(&lane.fi, x, y, h, &w, 1), 512.0 * v);
    // Once v0 passes 0.05, q is above 1 and the weight becomes 0, which mutes the damping term for
    // the octaves after it.
    EXPECT_DOUBLE_EQ(w, (q > 1 ? 0.0 : 1 - q * q * (3 - 2 * q)) * 0.3);
    // Octave 0 sets W = 1 before anything else.
    lane.fi.scratch[kStoneLevelSlot2] = 0;
    // A senseless weight and far coordinates together show that the weight left behind does not
    // come from the input.
    w = -4;
    fpnoise_zstonescluster(&lane.fi, 1e250, 1e250, 5.0, &w, 0);
    EXPECT_TRUE(std::isfinite(w));
}

TEST(CloudRockBases, AltocumulusWarpsEachOctaveByTheOneBefore) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    // At octave 0 the warp comes from this slot, not from the weight: x moves by 0.25 · 1.7 =
    // 0.425, and the 9 in w must have no effect.
    lane.fi.scratch[kAltocumulusBandSlot] = 1.7;
    double w = 9;
    const double v0 = (frandom3D(t, 0.4 + 0.25 * 1.7, 1.1, -0.3) - 512.0) / 900.0;
    EXPECT_DOUBLE_EQ(fpnoise3d_altocumulus(&lane.fi, 0.4, 1.1, -0.3, 1, &w, 0), v0);
    EXPECT_DOUBLE_EQ(w, v0);
    w = 0.25;
    const double v1 = (frandom3D(t, 0.4 + 0.125, 1.1, -0.3) - 512.0) / 900.0;
    EXPECT_DOUBLE_EQ(fpnoise3d_altocumulus(&lane.fi, 0.4, 1.1, -0.3, 1, &w, 2), v1);
    // The factor 0.3 · 0.25 + 0.7 = 0.775 applies to the weight alone; the returned value is the
    // plain v1.
    EXPECT_DOUBLE_EQ(w, (0.3 * 0.25 + 0.7) * v1);
}

TEST(CloudRockBases, PuffyCumulusIsScaledByTheWeightAfterOctaveZero) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    for (short k : {0, 1, 5}) {
        double w = 0.4;
        // The weight shifts x by 0.12 · 0.4 = 0.048 at every octave tested, octave 0 included.
        const double u = fUnitPerlinNoise3D(t, 1.2 + 0.12 * 0.4, -0.6, 0.9);
        double c = 3 * C(2 * std::fabs(u)) - 0.16;
        // From octave 1 on the value is scaled by 0.82, and the scaled value is also the weight
        // handed on.
        if (k >= 1) c *= 0.3 * 0.4 + 0.7;
        EXPECT_DOUBLE_EQ(fpnoise3d_stratopuffycumulus(&lane.fi, 1.2, -0.6, 0.9, 1, &w, k), c);
        EXPECT_DOUBLE_EQ(w, c);
    }
}

TEST(CloudRockBases, OceanWaveletsAreFlatWaterWhereTheLatticeCannotBeTaken) {
    OctaveLane lane;
    // A fraction outside 0..1: r starts at 0.99 and the cap gives 0.9525: q = (0.9525/0.99)².
    const double q = (0.9525 / 0.99) * (0.9525 / 0.99);
    for (double far : kFarCoordinates) {
        double w = 0.3;
        EXPECT_DOUBLE_EQ(oceanwavelets(&lane.fi, far, 0.5, 0.5, 0.56, &w, 0), q);
        EXPECT_DOUBLE_EQ(w, q);
        // The call above overwrote w, so it is reset. The far coordinate then moves to y, and
        // octave 2 adds the factor 0.3 + 0.7 · 0.56 = 0.692.
        w = 0.3;
        EXPECT_DOUBLE_EQ(oceanwavelets(&lane.fi, 0.5, far, 0.5, 0.56, &w, 2), q * (0.3 + 0.7 * 0.56));
        EXPECT_DOUBLE_EQ(w, q * (0.3 + 0.7 * 0.56));
    }
}

// Negative cells read the table through the mask: the corner vectors of a
// cell at −k are those of the cell at 1024·n − k.
TEST(CloudRockBases, OceanWaveletsOfNegativeCellsReadTheTable) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    for (double x = -3.9; x < 0; x += 0.37) {
        double w = 0;
        const double v = oceanwavelets(&lane.fi, x, -2.3, -7.1, 0.56, &w, 0);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, 0.0);
        const double g = ocean_gradient_noise(t, x, -2.3, -7.1);
        const double r = ocean_wavelet_cap(0.99 - std::fabs(g));
        // A negative r means the noise exceeds the wavelet's reach, and squaring it would turn
        // that into a false crest, so it becomes 0.
        EXPECT_DOUBLE_EQ(v, r < 0 ? 0.0 : (r / 0.99) * (r / 0.99));
    }
}

TEST(CloudRockBases, EveryBaseRunsUnderItsDriverAndStaysFinite) {
    OctaveLane lane;
    // These five share one signature and one driver. The stone clusters are 2D and fpsSilex writes
    // through a vector, so each of those has its own driver below.
    const FpnoiseProc3D procs[] = {lunarrock, bubblerock, fpnoise3d_altocumulus, fpnoise3d_stratopuffycumulus,
                                   oceanwavelets};
    for (double y = -2.0; y < 2.0; y += 0.41)
        for (double x = -2.0; x < 2.0; x += 0.37) {
            for (FpnoiseProc3D p : procs)
                EXPECT_TRUE(std::isfinite(Multifractal3Dparam_procptr(&lane.fi, p, x, y, 0.3, 0.45, 0.5, 1.0, 3000.0,
                                                                     1.0, 0.5)));
            EXPECT_TRUE(std::isfinite(
                Multifractal2Dparam_procptr(&lane.fi, fpnoise_zstonescluster, x, y, 0.3, x, 1.0, 3000.0, 1.0, 0.5)));
            vec2 o{0, 0};
            MFPV2d_procptr(&lane.fi, fpsSilex, x, y, 0.3, 0, 0.5, 1.0, 3000.0, 0.4, &o);
            EXPECT_TRUE(std::isfinite(o.x));
        }
}
