/*
 * Checks which points, amplitudes and octaves the octave-summing drivers ask for, and what they
 * make of the answers, by passing them recording procedures instead of noise. A test typically
 * builds a Lane, which empties the shared call log and resets the shared return value, runs a
 * driver, then reads the log, the sum or the lane record. The log and the return value are plain
 * globals, so the drivers must run on one thread here, and a Lane used for several runs needs the
 * log cleared wherever calls are counted afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "noise/octave_drivers.h"
#include "noise_fixture.h"

namespace {

// A basis that records every call (point, amplitude, octave) and returns a
// fixed value, so each case reads what the driver asked for.
struct Call {
    // amp holds the amplitude for the vector procedures and the fade for the RGB one; the others
    // store 1. Coordinates and octave indices a procedure does not receive are stored as 0.
    double x, y, z, amp;
    bool oz_null;
    short octave;
};
std::vector<Call> g_calls;
double g_value = 1.0;

double rec1(const KVtables*, double x) {
    g_calls.push_back({x, 0, 0, 1, false, 0});
    return g_value;
}
double rec2(const KVtables*, double x, double y) {
    g_calls.push_back({x, y, 0, 1, false, 0});
    return g_value;
}
double rec3(const KVtables*, double x, double y, double z) {
    g_calls.push_back({x, y, z, 1, false, 0});
    return g_value;
}
void recv2(const KVtables*, double x, double y, double* ox, double* oy, double amp) {
    // Applies the amplitude itself and assigns rather than adds, so the driver has to do the
    // summing. With g_value 1 the total is then the sum of the amplitudes.
    g_calls.push_back({x, y, 0, amp, false, 0});
    *ox = amp * g_value;
    *oy = amp * g_value;
}
void recv3(const KVtables*, double x, double y, double z, double* ox, double* oy, double* oz, double amp) {
    g_calls.push_back({x, y, z, amp, oz == nullptr, 0});
    *ox = amp * g_value;
    *oy = amp * g_value;
    if (oz) *oz = amp * g_value;
}
// Carries weight octave + 1 and returns 1.
double recfp2(fractalsinfos*, double x, double y, double, double* weight, short octave) {
    // The weight tells which octave ran last (octave 2 leaves 3), and the constant return of 1
    // makes the driver's sum a sum of amplitudes.
    g_calls.push_back({x, y, 0, 1, false, octave});
    *weight = octave + 1;
    return 1.0;
}
void recrgb(const KVtables*, double x, double y, double fade, double, double* weight, short octave, vec3* colour) {
    g_calls.push_back({x, y, 0, fade, false, octave});
    colour->x += fade;
    *weight *= 0.5;
}

constexpr double kInfinity = __builtin_inf();

struct Lane {
    NoiseTables tables;
    fractalsinfos fi{};
    Lane() {
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = 16;
        fi.tables = &tables.world->tables;
        g_calls.clear();
        g_value = 1.0;
    }
};

TEST(OctaveDrivers, DefaultsLeaveTheLaneOwnedFieldsAlone) {
    fractalsinfos fi{};
    int colours = 0;
    const double extra = 0.0;
    KVtables tables{};
    fi.flag = 1;
    fi.octaves = 7;
    fi.colors = &colours;
    fi.extra = &extra;
    fi.tables = &tables;
    for (double& s : fi.scratch) s = 3.0;
    fi.result = fi.weightsum = 4.0;
    Korvane_DefaultFractGlobals(&fi);
    EXPECT_EQ(fi.flag, 1);
    EXPECT_EQ(fi.octaves, 7);
    EXPECT_EQ(fi.colors, &colours);
    EXPECT_EQ(fi.extra, &extra);
    EXPECT_EQ(fi.tables, &tables);
    for (double s : fi.scratch) EXPECT_EQ(s, 0.0);
    EXPECT_EQ(fi.param1(), 0.0);
    EXPECT_EQ(fi.param2(), 0.0);
    EXPECT_EQ(fi.result + fi.weightsum, 0.0);
    EXPECT_EQ(fi.shiftmul, 1.33);
    EXPECT_EQ(fi.rotsin, 0.5);
    EXPECT_EQ(fi.rotcos, 0.8660254);
    EXPECT_EQ(fi.lacunarity, 2.0943951024);
    EXPECT_EQ(fi.bandlimit, 0.5225351707258652);
    fi.param2() = 5.0;
    EXPECT_EQ(fi.scratch[1], 5.0);
}

TEST(OctaveDrivers, FbmOctaveCountsAndFades) {
    const double L = kLacunarity1;
    struct Case {
        const char* name;
        short octaves;
        // The frequency is multiplied by L per octave. Up to limit an octave counts in full,
        // between limit and limit × L it fades from 1 to 0, and beyond that it is not called. With
        // f = limit = 4 the second octave sits at 4 × L, is still called and adds next to nothing,
        // so the sum is 1.
        double f, limit, gain;
        size_t calls;
        // The procedures return 1, so the sum adds up the amplitudes: five octaves at gain 0.5
        // give 1 + 0.5 + 0.25 + 0.125 + 0.0625 = 1.9375. A tolerance of 0 asks for an exact
        // result, and 0.01 also marks the slightly faded case tested below.
        double sum, tolerance;
    } cases[] = {
        {"N octaves with a far limit", 5, 1.0, 1e9, 0.5, 5, 1.9375, 0},
        {"gain 0 stops after one", 16, 1.0, 1e9, 0.0, 1, 1.0, 0},
        {"f = limit: first in full, second faded to 0", 16, 4.0, 4.0, 0.5, 2, 1.0, 1e-12},
        {"f beyond limit × L: no call", 16, 4.0 * L * 1.0001, 4.0, 0.5, 0, 0.0, 0},
        {"f just above limit: fade just below 1", 16, 4.0 * 1.001, 4.0, 0.5, 1, 1.0, 0.01},
        {"no octaves", 0, 1.0, 1e9, 0.5, 0, 0.0, 0},
        {"negative octave count", -3, 1.0, 1e9, 0.5, 0, 0.0, 0},
        {"limit 0, negative f: bounded by N", 40, -1.0, 0.0, 1.0, 40, 40.0, 0},
        {"i16 maximum of octaves: at most 200 run", 32767, 1.0, kInfinity, 1.0, 200, 200.0, 0},
        {"200 octaves run in full", 200, 1.0, kInfinity, 1.0, 200, 200.0, 0},
        {"199 octaves", 199, 1.0, kInfinity, 1.0, 199, 199.0, 0},
    };
    for (const Case& c : cases) {
        Lane lane;
        lane.fi.octaves = c.octaves;
        const double sum = fractal2D_procptr(&lane.fi, rec2, 0.5, 0.25, c.f, c.limit, 1.0, 0.0, c.gain);
        EXPECT_EQ(g_calls.size(), c.calls) << c.name;
        EXPECT_NEAR(sum, c.sum, c.tolerance) << c.name;
        // The tolerance alone would accept an unfaded 1.0, so this shows that the fade was
        // applied.
        if (c.calls == 1 && c.tolerance == 0.01) {
            EXPECT_LT(sum, 1.0) << c.name;
        }
        g_calls.clear();
        // A constant return value leaves only amplitude and fade in the sum, so the 3D driver must
        // match the 2D one bit for bit.
        const double sum3 = fractal3D_procptr(&lane.fi, rec3, 0.5, 0.25, 1.0, c.f, c.limit, 1.0, 0.0, c.gain);
        EXPECT_EQ(bits_of(sum3), bits_of(sum)) << c.name;
    }
}

TEST(OctaveDrivers, FbmShiftsBetweenOctaves) {
    Lane lane;
    lane.fi.octaves = 3;
    lane.fi.shiftmul = 0.0;
    fractal2D_procptr(&lane.fi, rec2, 1.0, 2.0, 1.0, 1e9, 1.0, 0.25, 0.5);
    ASSERT_EQ(g_calls.size(), 3u);
    const double L = lane.fi.lacunarity;
    EXPECT_EQ(g_calls[1].x, 1.25 * L);       // the shift keeps its starting value
    // The shift is added once to the original x; a shift that piled up per octave would give 1.5 ×
    // L² here. L * L stays in brackets to match a frequency that is multiplied up first, since
    // another order could round differently.
    EXPECT_EQ(g_calls[2].x, 1.25 * (L * L));
    EXPECT_EQ(g_calls[2].y, 2.0 * (L * L));
    g_calls.clear();
    fractal3D_procptr(&lane.fi, rec3, 1.0, 2.0, 3.0, 1.0, 1e9, 1.0, 0.25, 0.5);
    EXPECT_EQ(g_calls[1].x, 1.25 * L);
    g_calls.clear();
    fractal1D_procptr(&lane.fi, rec1, 1.0, 1.0, 1e9, 1.0, 0.25, 0.5);
    EXPECT_EQ(g_calls[1].x, (1.0 + kHalfPi) * kLacunarity1);  // the 1D driver always moves
}

TEST(OctaveDrivers, VectorDriversWriteZerosAtTheLimitsReach) {
    Lane lane;
    // This is the point where the fade reaches 0. The outputs start at 7, so a driver that
    // returned early without writing them would be caught.
    const double limit = 3.0, f = limit * kLacunarity1;
    double ox = 7, oy = 7, oz = 7;
    fractal2DVector_procptr(&lane.fi, recv2, 0.1, 0.2, f, limit, 1.0, 0.0, 0.5, &ox, &oy);
    EXPECT_EQ(ox + oy, 0.0);
    ox = oy = oz = 7;
    fractal3DVector_procptr(&lane.fi, recv3, 0.1, 0.2, 0.3, f, limit, 1.0, 0.0, 0.5, &ox, &oy, &oz);
    EXPECT_EQ(ox + oy + oz, 0.0);
    ox = oy = 7;
    Multifractal2DVector_procptr(&lane.fi, recv2, 0.1, 0.2, f, limit, 1.0, 0.0, 0.5, 0.5, 1.0, &ox, &oy);
    EXPECT_EQ(ox + oy, 0.0);
    vec3 out{7, 7, 7};
    Multifractal3DVector_procptr(&lane.fi, recv3, 0.1, 0.2, 0.3, f, limit, 1.0, 0.0, 0.5, 0.5, 1.0, &out);
    EXPECT_EQ(out.x + out.y + out.z, 0.0);
    EXPECT_TRUE(g_calls.empty());
}

TEST(OctaveDrivers, VectorFbmSumsAndPassesANullOz) {
    Lane lane;
    lane.fi.octaves = 3;
    double ox = 7, oy = 7, oz = 7;
    fractal3DVector_procptr(&lane.fi, recv3, 0.1, 0.2, 0.3, 1.0, 1e9, 1.0, 0.0, 0.5, &ox, &oy, nullptr);
    ASSERT_EQ(g_calls.size(), 3u);
    for (const Call& c : g_calls) EXPECT_TRUE(c.oz_null);
    EXPECT_EQ(ox, 1.75);
    EXPECT_EQ(oy, 1.75);
    EXPECT_EQ(oz, 7.0);
    g_calls.clear();
    fractal3DVector_procptr(&lane.fi, recv3, 0.1, 0.2, 0.3, 1.0, 1e9, 1.0, 0.0, 0.5, &ox, &oy, &oz);
    EXPECT_EQ(oz, 1.75);
    // The octave that crosses the limit enters with the faded amplitude.
    g_calls.clear();
    // The first frequency, 1, lies below the limit of 1.5 and the second, kLacunarity1, above it,
    // so the second fades and ends the loop although three octaves are allowed.
    fractal2DVector_procptr(&lane.fi, recv2, 0.1, 0.2, 1.0, 1.5, 1.0, 0.0, 0.5, &ox, &oy);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_DOUBLE_EQ(g_calls[1].amp, 0.5 * octave_fade(kLacunarity1, 1.5, kBandlimit1));
}

TEST(OctaveDrivers, TurbulenceOctaves) {
    Lane lane;
    vec3 out{7, 7, 7};
    turbulence2DVectorNr_procptr(&lane.fi, recv2, 0.1, 0.2, 1.0, 1e9, 1.0, 0.0, 0.0, 0.3, &out);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.z, 0.0);
    g_calls.clear();
    lane.fi.octaves = 2;
    turbulence2DVectorNr_procptr(&lane.fi, recv2, 0.1, 0.2, 1.0, 1e9, 1.0, 0.0, 0.5, 0.0, &out);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].amp, -0.5);  // the sign alternates
    g_calls.clear();
    // The second octave samples at f·x + warp·sum.
    turbulence3DVector_procptr(&lane.fi, recv3, 0.1, 0.2, 0.3, 1.0, 1e9, 1.0, 0.0, 0.5, 2.0, &out);
    ASSERT_EQ(g_calls.size(), 2u);
    // After the first octave the sum is 1, so a warp of 2 moves the next sample by 2.
    EXPECT_EQ(g_calls[1].z, kLacunarity1 * 0.3 + 2.0 * 1.0);
    EXPECT_EQ(out.z, 1.5);
    g_calls.clear();
    turbulence2DVector_procptr(&lane.fi, recv2, 0.1, 0.2, 1.0, 4.0 * kLacunarity1, 1.0, 0.0, 0.5, 0.0, &out);
    EXPECT_EQ(out.x, 1.5);
    EXPECT_EQ(out.z, 0.0);
}

TEST(OctaveDrivers, Multifractals) {
    Lane lane;
    EXPECT_EQ(Multifractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, 1.0, 1e9, -1.0, 0.5, 0.5), 0.0);
    EXPECT_TRUE(g_calls.empty());
    // mix 0: a plain sum; mix 1: each octave scaled by the previous value / 256.
    lane.fi.octaves = 3;
    g_value = 128.0;
    EXPECT_EQ(Multifractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, 1.0, 1e9, 1.0, 0.5, 0.0), 128.0 * 1.75);
    // Each factor builds on the one before: 128 / 256 = 0.5 gives 0.5 × 0.5 × 128 = 32, then 0.5 ×
    // 0.5 = 0.25 gives 0.25 × 0.25 × 128 = 8.
    EXPECT_EQ(Multifractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, 1.0, 1e9, 1.0, 0.5, 1.0), 128.0 + 32.0 + 8.0);
    // Here the scale is an argument, 0.5 instead of 1/256, and the factor may grow past 1: 128 ×
    // 0.5 = 64, then 64 × 128 × 0.5 = 4096.
    EXPECT_EQ(Multifractal2D_unbal_procptr(&lane.fi, rec2, 0.1, 0.2, 0.0, 1.0, 1e9, 1.0, 0.5, 0.5, 1.0),
              128.0 + 0.5 * (64.0 * 128.0) + 0.25 * (4096.0 * 128.0));
    EXPECT_EQ(Multifractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, 2.2 * kLacunarity2, 2.2, 1.0, 0.5, 0.0), 0.0);
}

TEST(OctaveDrivers, ScalarDriversBeyondTheLimitsReachMakeNoCall) {
    Lane lane;
    // The drivers do not share one lacunarity, so each kind needs its own frequency just beyond
    // its reach.
    const double limit = 2.0, past1 = limit * kLacunarity1 * 1.001, past2 = limit * kLacunarity2 * 1.001;
    lane.fi.result = 5.0;
    EXPECT_EQ(fractal1D_procptr(&lane.fi, rec1, 0.1, past1, limit, 1.0, 0.0, 0.5), 0.0);
    EXPECT_EQ(fractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, past1, limit, 1.0, 0.0, 0.5), 0.0);
    EXPECT_EQ(Multifractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, past2, limit, 1.0, 0.5, 0.5), 0.0);
    EXPECT_EQ(Multifractal2D_unbal_procptr(&lane.fi, rec2, 0.1, 0.2, 0.0, past2, limit, 1.0, 0.1, 0.5, 0.5), 0.0);
    EXPECT_EQ(Multifractal3Dparam_procptr(&lane.fi, nullptr, 0.1, 0.2, 0.3, 0.0, 0.0, past2, limit, 1.0, 0.5), 0.0);
    EXPECT_EQ(lane.fi.result, 5.0);  // the 3D parametrised driver leaves the record alone
    EXPECT_EQ(Multifractal2Dparam_procptr(&lane.fi, recfp2, 0.1, 0.2, 0.0, 0.0, past2, limit, 1.0, 0.5), 0.0);
    EXPECT_EQ(lane.fi.result, 0.0);
    EXPECT_TRUE(g_calls.empty());
}

TEST(OctaveDrivers, ParametrisedMultifractalCarriesTheWeight) {
    Lane lane;
    lane.fi.result = 9.0;
    // Two full octaves (weights 1, 2), then the crossing one (weight 3) with its fade.
    const double limit = 1.0 * kLacunarity2 * 1.5;
    const double sum = Multifractal2Dparam_procptr(&lane.fi, recfp2, 0.1, 0.2, 0.0, 0.0, 1.0, limit, 1.0, 0.5);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[2].octave, 2);
    const double fade = octave_fade(kLacunarity2 * kLacunarity2, limit, kBandlimit2);
    // The stored weight is blended from the last full octave's 2 towards the crossing octave's 3
    // by the fade, so a fade of 0.25 would give 2.25.
    EXPECT_DOUBLE_EQ(lane.fi.result, 2.0 + (3.0 - 2.0) * fade);
    EXPECT_EQ(lane.fi.weightsum, 3.0);
    EXPECT_DOUBLE_EQ(sum, 1.5 + fade * 0.25);
    // Without reaching the limit: the weight of the last octave.
    lane.fi.octaves = 4;
    Multifractal2Dparam_procptr(&lane.fi, recfp2, 0.1, 0.2, 0.0, 0.0, 1.0, 1e9, 1.0, 0.5);
    EXPECT_EQ(lane.fi.result, 4.0);
    // An amplitude of 1e-8 is too small for even one octave, and the result of 4 from the run
    // above is reset to 0.
    EXPECT_EQ(Multifractal2Dparam_procptr(&lane.fi, recfp2, 0.1, 0.2, 0.0, 0.0, 1.0, 1e9, 1e-8, 0.5), 0.0);
    EXPECT_EQ(lane.fi.result, 0.0);
}

TEST(OctaveDrivers, RGBMultifractalRunsAtMostSevenOctaves) {
    Lane lane;
    vec3 colour{0, 0, 0};
    EXPECT_EQ(RGBMultifractal2Dparam_procptr(&lane.fi, recrgb, 0.1, 0.2, 0.0, 0.0, 1.0, 1e9, 1.0, 1.0, &colour), 0.0);
    // The lane allows 16 octaves and neither limit nor gain ends the loop, so 7 is the driver's
    // own cap. Each call has fade 1, hence 7.0 in x.
    EXPECT_EQ(g_calls.size(), 7u);
    EXPECT_EQ(colour.x, 7.0);
    g_calls.clear();
    colour = {3, 3, 3};
    EXPECT_EQ(RGBMultifractal2Dparam_procptr(&lane.fi, recrgb, 0.1, 0.2, 0.0, 0.0, 1.0, 1e9, 1e-8, 1.0, &colour), 0.0);
    EXPECT_TRUE(g_calls.empty());
    // When no octave runs the driver leaves the colour as it was, so callers have to initialise
    // it.
    EXPECT_EQ(colour.x, 3.0);
}

// An infinite band limit (a pixel-scale father with p1 = 0) and a gain of 1
// leave only the count to stop a loop: every driver runs exactly 200 octaves
// for any larger lane count.
TEST(OctaveDrivers, EveryDriverStopsAt200Octaves) {
    // Multifractal2D below is given mix 0 as well: with mix 1 and a procedure returning 1, its
    // octaves would shrink by 1/256 a step.
    const double inf = kInfinity;
    vec3 out;
    double ox, oy, oz;
    struct Case {
        const char* name;
        std::function<void(fractalsinfos*)> run;
    } cases[] = {
        {"fractal1D", [&](fractalsinfos* fi) { fractal1D_procptr(fi, rec1, 0.1, 1.0, inf, 1.0, 0.0, 1.0); }},
        {"fractal2D", [&](fractalsinfos* fi) { fractal2D_procptr(fi, rec2, 0.1, 0.2, 1.0, inf, 1.0, 0.0, 1.0); }},
        {"fractal3D", [&](fractalsinfos* fi) { fractal3D_procptr(fi, rec3, 0.1, 0.2, 0.3, 1.0, inf, 1.0, 0.0, 1.0); }},
        {"fractal2DVector",
         [&](fractalsinfos* fi) { fractal2DVector_procptr(fi, recv2, 0.1, 0.2, 1.0, inf, 1.0, 0.0, 1.0, &ox, &oy); }},
        {"fractal3DVector", [&](fractalsinfos* fi) {
             fractal3DVector_procptr(fi, recv3, 0.1, 0.2, 0.3, 1.0, inf, 1.0, 0.0, 1.0, &ox, &oy, &oz);
         }},
        {"turbulence2DVector",
         [&](fractalsinfos* fi) { turbulence2DVector_procptr(fi, recv2, 0.1, 0.2, 1.0, inf, 1.0, 0.0, 1.0, 0.0, &out); }},
        {"turbulence2DVectorNr", [&](fractalsinfos* fi) {
             turbulence2DVectorNr_procptr(fi, recv2, 0.1, 0.2, 1.0, inf, 1.0, 0.0, 1.0, 0.0, &out);
         }},
        {"turbulence3DVector", [&](fractalsinfos* fi) {
             turbulence3DVector_procptr(fi, recv3, 0.1, 0.2, 0.3, 1.0, inf, 1.0, 0.0, 1.0, 0.0, &out);
         }},
        {"Multifractal2D", [&](fractalsinfos* fi) { Multifractal2D_procptr(fi, rec2, 0.1, 0.2, 1.0, inf, 1.0, 1.0, 0.0); }},
        {"Multifractal2Dparam", [&](fractalsinfos* fi) {
             Multifractal2Dparam_procptr(fi, recfp2, 0.1, 0.2, 0.0, 0.0, 1.0, inf, 1.0, 1.0);
         }},
    };
    for (const Case& c : cases) {
        for (short octaves : {short(200), short(201), short(32767)}) {
            Lane lane;
            lane.fi.octaves = octaves;
            c.run(&lane.fi);
            EXPECT_EQ(g_calls.size(), 200u) << c.name << " " << octaves;
            g_calls.clear();
        }
    }
}

TEST(OctaveDrivers, BadInputEndsWithoutAHang) {
    Lane lane;
    lane.fi.octaves = 32767;
    const double nan = __builtin_nan("");
    vec3 out;
    double ox, oy;
    // With limit 0 the frequencies -1 and 0 never pass it, and ordered comparisons with NaN are
    // false, so the frequency cannot be relied on to end a loop. Gains of 1 and -2 do not shrink
    // the amplitude either.
    for (double f : {-1.0, 0.0, nan}) {
        for (double gain : {-2.0, 0.0, 1.0}) {
            fractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, f, 0.0, 1.0, 0.0, gain);
            fractal2DVector_procptr(&lane.fi, recv2, 0.1, 0.2, f, 0.0, -1.0, 0.0, gain, &ox, &oy);
            turbulence2DVector_procptr(&lane.fi, recv2, 0.1, 0.2, f, 0.0, 1.0, 0.0, gain, 0.5, &out);
            Multifractal2D_procptr(&lane.fi, rec2, 0.1, 0.2, f, 0.0, 1.0, gain, 0.5);
            Multifractal3DVector_procptr(&lane.fi, recv3, 0.1, 0.2, 0.3, f, 0.0, 1.0, 0.0, gain, 0.5, 1.0, &out);
            EXPECT_LE(g_calls.size(), 5u * 32768u);
            g_calls.clear();
        }
    }
}

}  // namespace
