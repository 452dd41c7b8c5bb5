// The accumulating basis procedures for fractured and faceted rock.
#include <gtest/gtest.h>

#include <cmath>

#include "noise/accumulating_drivers.h"
#include "noise/fp_bases.h"
#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise_fixture.h"

namespace {

struct FpLane {
    NoiseTables nt;
    fractalsinfos fi{};
    double colours[6] = {10, 20, 30, 1000, 1000, 1000};  // colour A, colour B
    FpLane() {
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = 16;
        fi.tables = &nt.world->tables;
        fi.colors = colours;
        fi.param1() = 1.7;  // crack gain
        KVtables& t = nt.world->tables;
        t.palette.count = 2;
        t.palette.colours[0] = {255, 0, 0, 0};
        t.palette.colours[1] = {255, 200, 100, 50};
    }
};

template <typename F>
void over_grid(F f) {
    for (double z = -0.9; z < 1.0; z += 0.61)
        for (double y = -1.93; y < 2.0; y += 0.29)
            for (double x = -2.07; x < 2.0; x += 0.23) f(x, y, z);
}

TEST(FpFracturedRocks, BaseValueReadsNoNoise) {
    FpLane lane;
    lane.fi.tables = nullptr;  // any noise read would fault
    double out = 9, scalar = 3;
    EXPECT_EQ(fp1fracturedrocks(&lane.fi, 0, 0, 0, 0.5, &scalar, 1.0, -1, &out), 0);
    EXPECT_EQ(out, 0.25);
    EXPECT_EQ(scalar, 3.0);
}

TEST(FpFracturedRocks, CodeIsOneExactlyWhereTheCracksAreNegative) {
    FpLane lane;
    over_grid([&](double x, double y, double z) {
        double out = 0, scalar = 0;
        const int code = fp1fracturedrocks(&lane.fi, x, y, z, 0.5, &scalar, 1.0, 0, &out);
        EXPECT_EQ(code, fUnitPerlinCracks3D(lane.fi.tables, x, y, z) < 0.0 ? 1 : 0);
        EXPECT_EQ(fp1fracturedrocks(&lane.fi, x, y, z, 0.5, &scalar, 0.5, 3, &out), code);
    });
}

TEST(FpFracturedRocks, StrongCracksSpendTheScalar) {
    FpLane lane;
    lane.fi.param1() = 1e6;  // g ≥ 1 wherever the crack noise is not 0
    double out = 0, scalar = 0;
    fp1fracturedrocks(&lane.fi, 0.37, 0.81, -0.2, 0.5, &scalar, 1.0, 0, &out);
    EXPECT_EQ(out, 1.0);
    EXPECT_EQ(scalar, 0.0);
    // Next octave: h = 0, and octave 1 still halves the output.
    fp1fracturedrocks(&lane.fi, 0.9, 1.3, -0.5, 0.5, &scalar, 0.5, 1, &out);
    EXPECT_EQ(out, 0.5);
}

TEST(FpFuturRock, OctaveZeroStartsFromColourBAndWeakNoiseLeavesIt) {
    FpLane lane;
    int weak = 0;
    over_grid([&](double x, double y, double z) {
        vec4 a{-7, -7, -7, -7}, b{-9000, 5, 5, 5};
        double s = 0;
        fp4futur(&lane.fi, x, y, z, 1.0, &s, 1.0, 0, &a);
        fp4futur(&lane.fi, x, y, z, 1.0, &s, 1.0, 0, &b);
        // Nothing of what the output held survives octave 0.
        EXPECT_EQ(bits_of(a.x), bits_of(b.x));
        EXPECT_EQ(bits_of(a.w), bits_of(b.w));
        EXPECT_EQ(s, 1.0);
        double p, q;
        fPerlinNoise3DVector3D(lane.fi.tables, x, y, z, &p, &q, nullptr, 2.0);
        if (9.0 * rounded_abs(std::fabs(p)) * rounded_abs(std::fabs(q)) - 0.65 <= 0.0) {
            ++weak;  // e ≤ 0: colour B, fourth channel param·c·amp with c in −0.5625..0
            EXPECT_EQ(a.x, 1000.0);
            EXPECT_EQ(a.z, 1000.0);
            EXPECT_LE(a.w, 0.0);
            EXPECT_GE(a.w, -0.5625);
        } else {
            EXPECT_LE(a.x, 1000.0);
            EXPECT_GE(a.x, 0.0);
        }
    });
    EXPECT_GT(weak, 10);
}

TEST(FpFuturRock, SkippedCellSearchGivesTheDeepestFacet) {
    FpLane lane;
    vec4 out{};
    double s = 0;
    fp4futur(&lane.fi, 1e250, 1e250, 1e250, 1.0, &s, 1.0, 0, &out);
    EXPECT_EQ(out.w, -0.5625);  // m = 0, c = −0.5625, e < 0
    double base = 0;
    fp4futur(&lane.fi, 0, 0, 0, 1.0, &base, 1.0, -1, &out);
    EXPECT_EQ(base, 0.2);
    EXPECT_EQ(out.w, 0.5);
    EXPECT_EQ(out.x, 10.0);
}

TEST(FpSharpMinNoise, ColourComesFromTheFirstFourOctaves) {
    FpLane lane;
    over_grid([&](double x, double y, double z) {
        for (short oct = 4; oct < 9; ++oct) {
            vec4 out{1, 2, 3, 0.2};
            double s = 0.5;
            fpssharpminnoise(&lane.fi, x, y, z, 0.3, &s, 0.4, oct, &out);
            EXPECT_EQ(out.x, 1.0);
            EXPECT_EQ(out.y, 2.0);
            EXPECT_EQ(out.z, 3.0);
            EXPECT_GE(out.w, 0.2);  // a smooth maximum with the old channel
        }
        // Octave 0: no box near means s = 0: colour A, fourth channel 0.
        vec4 out{};
        double s = 0;
        fpssharpminnoise(&lane.fi, x, y, z, 0.3, &s, 1.0, 0, &out);
        EXPECT_EQ(s, 1.0);
        if (out.w == 0.0) {
            EXPECT_EQ(out.x, 10.0);
            EXPECT_EQ(out.z, 30.0);
        }
    });
    vec4 out{};
    double s = 0;
    fpssharpminnoise(&lane.fi, 1e250, 0.5, 0.5, 0.3, &s, 1.0, 0, &out);  // skipped search
    EXPECT_EQ(out.w, 0.0);
    EXPECT_EQ(out.x, 10.0);
}

// The base value sets no scalar: on the start path the lane's result is
// the driver's own 0, whatever the previous call left there.
TEST(FpSharpMinNoise, StartPathResultIsTheDriversZero) {
    FpLane lane;
    lane.fi.result = 77.0;
    vec4 out{5, 5, 5, 5};
    MFPV4d_procptr(&lane.fi, fpssharpminnoise, 0.3, 0.4, 0.5, 0.0, 0.2, 100.0, 1.0, 0.5, &out);
    EXPECT_EQ(lane.fi.result, 0.0);
    EXPECT_EQ(out.w, 0.125);
    EXPECT_EQ(out.y, 20.0);
}

}  // namespace
