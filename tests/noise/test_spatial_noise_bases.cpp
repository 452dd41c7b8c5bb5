// The bases of the spatial noises: octave 0 and later octaves, the weight
// each leaves, and the branches their formulas spell out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/spatial_noise_bases.h"
#include "noise/unit_noise2d.h"
#include "noise_fixture.h"

namespace {

// Smoothstep held at its ends: C(0.6) = 0.36 · 1.8 = 0.648, and a weight of 1.7 counts as 1.
double C(double t) { return t < 0 ? 0 : t > 1 ? 1 : t * t * (3 - 2 * t); }
// The absolute value with its corner rounded off. Both branches give 0.5 with slope 1 at |v| =
// 0.5, so they join smoothly; the smallest value is 0.25, at v = 0.
double R(double v) { return std::fabs(v) >= 0.5 ? std::fabs(v) : v * v + 0.25; }

// One octave case: the basis at a point with a weight going in; the value
// and the weight it must leave, from the formulas with the primitives.
struct OctaveCase {
    const char* name;
    FpnoiseProc3D proc;
    short octave;
    double h, w0;
    // n is the gradient noise and u the unit noise at the point, k the octave. w0 is the weight as
    // it went in, not the one the basis has since changed.
    std::function<void(const KVtables*, double n, double u, double w0, double h, short k, double* v, double* w)> expect;
};

const OctaveCase kCases[] = {
    {"mf 0", mf, 0, 0.3, 0.77, [](auto, double n, double, double w0, double h, short, double* v, double* w) {
         *v = n + h + 1.0;
         *w = w0;
     }},
    {"mf 1", mf, 1, 0.3, 0.6, [](auto, double n, double, double w0, double h, short, double* v, double* w) {
         // With w0 = 0.6 and h = 0.3: x = 0.8, its target is 0.4 · 0.8 + 0.6 = 0.92, and x moves
         // 0.3 of the way there, to 0.836.
         double x = 0.5 * w0 + 0.5;
         x = x + (0.4 * x + 0.6 - x) * h;
         *v = x * n;
         *w = *v / 128.0;
     }},
    {"mf 3, h ≤ 0", mf, 3, -0.5, 0.6, [](auto, double n, double, double w0, double, short, double* v, double* w) {
         *v = w0 * n;
         *w = *v / 128.0;
     }},
    {"mfboulders 0", mfboulders, 0, 0.2, 5.0, [](auto, double n, double, double w0, double h, short, double* v, double* w) {
         *v = n + h + 1.0;
         *w = w0;
     }},
    {"mfboulders 1", mfboulders, 1, 0.2, 0.4, [](auto, double n, double, double w0, double, short k, double* v, double* w) {
         // The weight takes hold gradually: at octave 1 t = 0.65, so C(0.4) = 0.352 gives c = 1 −
         // 0.648 · 0.65 = 0.5788. At octave 2 t would be 1.05, and the next case uses C(w0) in
         // full.
         const double t = 0.25 + 0.4 * k;
         const double c = 1.0 + (C(w0) - 1.0) * t;
         *v = (0.9 * c + 0.1) * 75.0 * (R(n / 64.0) - 0.25);
         *w = *v / 128.0;
     }},
    {"mfboulders 2, t ≥ 1", mfboulders, 2, 0.2, 1.7, [](auto, double n, double, double w0, double, short, double* v, double* w) {
         *v = (0.9 * C(w0) + 0.1) * 75.0 * (R(n / 64.0) - 0.25);
         *w = *v / 128.0;
     }},
    {"mfrivers 0", mfrivers, 0, 0.25, 3.0, [](auto, double n, double, double w0, double h, short, double* v, double* w) {
         // The curve rises as π · e up to e = 80, bends over, and stays level at 100π from e =
         // 120, where 120 − 80 · 0.25 = 100. The pieces meet without a step. h then mixes the
         // plain e back in, a quarter of the way here.
         const double e = std::fabs(n) - 8.0;
         double r = e < 80 ? kPi * e : kPi * (e - 80 * ((80 - e) / 80) * ((80 - e) / 80));
         if ((80 - e) / 80 <= -0.5) r = 314.1592653589793;
         *v = r + (e - r) * h;
         *w = w0;
     }},
    {"mfrivers 2", mfrivers, 2, 0.0, 0.6, [](auto, double n, double, double w0, double, short, double* v, double* w) {
         // The same curve as at octave 0. With h = 0 nothing of e is mixed in, and the weight
         // scales the result by C(0.6) = 0.648.
         const double e = std::fabs(n) - 8.0;
         double r = e < 80 ? kPi * e : kPi * (e - 80 * ((80 - e) / 80) * ((80 - e) / 80));
         if ((80 - e) / 80 <= -0.5) r = 314.1592653589793;
         *v = r * C(w0);
         *w = *v / 128.0;
     }},
};

}  // namespace

TEST(SpatialNoiseBases, OctaveCasesGiveTheirValuesAndWeights) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    for (const OctaveCase& c : kCases)
        for (double x : {0.37, -1.61, 4.05})
            for (double y : {0.2, -2.9}) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << x << ", " << y);
                const double z = 0.5 * x - y;
                double w = c.w0, ev = 0, ew = 0;
                const double v = c.proc(&lane.fi, x, y, z, c.h, &w, c.octave);
                // The expectation is built from the real noises at the same point, so the case
                // checks the formula of the basis and not the noise itself.
                c.expect(t, fPerlinNoise3D(t, x, y, z), fUnitPerlinNoise3D(t, x, y, z), c.w0, c.h, c.octave, &ev, &ew);
                EXPECT_DOUBLE_EQ(v, ev);
                EXPECT_DOUBLE_EQ(w, ew);
            }
}

TEST(SpatialNoiseBases, RidgedMountainsBelowZeroGiveZeroAndKeepTheWeight) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    int below = 0, above = 0;
    for (double x = -3; x < 3; x += 0.173)
        for (double y = -2; y < 2; y += 0.291) {
            const double z = 0.3 * x;
            // With h = −5 the crest o = 0.2 lies below many |U|.
            const double h = -5.0, o = 0.85 + 0.13 * h;
            const double u = std::fabs(fUnitPerlinNoise3D(t, x, y, z));
            double w = 0.55;
            const double v = ridgedmountains(&lane.fi, x, y, z, h, &w, 2);
            // The sample lies below the crest's zero: the octave gives 0 and must leave the
            // incoming 0.55 alone.
            if (o - u < 0.0) {
                ++below;
                EXPECT_EQ(v, 0.0);
                EXPECT_EQ(w, 0.55);
            } else if (o - u < o - 0.015 - 0.015) {
                // Reached for u above 0.03, where the plain square holds. Samples nearer to the
                // ridge line fall in neither branch, because the crest is rounded off there; the
                // far point below checks that rounding at U = 0.
                ++above;
                const double q = ((o - u) / o) * ((o - u) / o);
                // With h = −5 the factor is 0.55 − 2.25 = −1.7, so both the value and the weight
                // come out negative or zero.
                EXPECT_DOUBLE_EQ(v, 512.0 * (0.55 + 0.45 * h) * q);
                EXPECT_DOUBLE_EQ(w, (0.55 + 0.45 * h) * q);
            }
        }
    // Without these counts the test would also pass if the samples never reached one of the
    // branches.
    EXPECT_GT(below, 10);
    EXPECT_GT(above, 10);
    // Octave 0 with a flat crest: r = o − 0.0075 at U = 0 (the far point), q = (r/o)².
    double w = 3.0;
    // r/o = 0.8425 / 0.85, so q is about 0.982 and the value about 503. The incoming weight 3 has
    // no part in it and is replaced by q.
    const double o = 0.85;
    EXPECT_DOUBLE_EQ(ridgedmountains(&lane.fi, 1e250, 0, 0, 0.0, &w, 0), 512.0 * std::pow((o - 0.0075) / o, 2));
    EXPECT_DOUBLE_EQ(w, std::pow((o - 0.0075) / o, 2));
}

TEST(SpatialNoiseBases, SparseMultifractalCapsEachOctaveAtTheOneBefore) {
    OctaveLane lane;
    const KVtables* t = lane.fi.tables;
    for (double x : {0.31, -2.2, 5.7}) {
        const double y = 0.4 - x;
        const double u = R(fUnitPerlinNoise2D(t, x, y));
        // Octave 0 with a low h takes the smooth floor (t ≥ 0.5: 0.3·u − 0.35).
        double w = 0;
        // For u = 0.25, the least R can give, the floor is 0.3 · −1.75 − 0.35 = −0.875 and the
        // value −56.
        const double h0 = -2.0;
        EXPECT_DOUBLE_EQ(fsparceMF(&lane.fi, x, y, h0, &w, 0), 64.0 * (0.3 * (u + h0) - 0.35));
        EXPECT_DOUBLE_EQ(w, 0.3 * (u + h0) - 0.35);
        // A later octave far above the weight before is capped at it.
        w = -1.0;
        // u is at least 0.25 and so far above the weight −1, which makes the cap certain at each
        // x.
        EXPECT_DOUBLE_EQ(fsparceMF(&lane.fi, x, y, 0.0, &w, 3), 64.0 * -1.0);
        EXPECT_DOUBLE_EQ(w, u);  // the weight is the value before the cap
        // Below the weight less 0.025 the octave passes as it is; h counts (16 − k)/16 up to octave 15.
        w = 5.0;
        // At octave 12 h counts 4/16, so 0.5 adds 0.125; at octave 16 it adds nothing. The weight
        // is set to 5 before each call because the call replaces it.
        EXPECT_DOUBLE_EQ(fsparceMF(&lane.fi, x, y, 0.5, &w, 12), 64.0 * (u + 0.5 * 4 / 16.0));
        w = 5.0;
        EXPECT_DOUBLE_EQ(fsparceMF(&lane.fi, x, y, 0.5, &w, 16), 64.0 * u);
    }
}

TEST(SpatialNoiseBases, RidgedPlanarBasisUsesTheUnitNoise) {
    NoiseTables nt;
    for (double x = -2; x < 2; x += 0.37)
        for (double y = -2; y < 2; y += 0.53) {
            const double r = 16.0 - R(32.0 * fUnitPerlinNoise2D(nt.t, x, y));
            const double d = 0.25 - r;
            // Zero up to r = −0.25, 16r above 0.25, and a parabola between that meets both: at r =
            // 0.25 it gives 4, at r = 0 it gives 1, at r = −0.25 it gives 0.
            const double e = r > 0.25 ? 16.0 * r : d >= 0.5 ? 0.0 : 16.0 * (r + d * d);
            EXPECT_EQ(bits_of(fSRidgedB(nt.t, x, y)), bits_of(e));
        }
    // The guard gives n = 0: r = 15.75.
    EXPECT_EQ(fSRidgedB(nt.t, 1e250, 0.0), 16.0 * 15.75);
}

TEST(SpatialNoiseBases, StuccoClipsBelowMinus80) {
    NoiseTables nt;
    int clipped = 0;
    for (double x = -3; x < 3; x += 0.111) {
        const double p = fPerlinNoise3D(nt.t, x, 0.3 * x, -0.7);
        const double v = fPerlinNoise3DStucco(nt.t, x, 0.3 * x, -0.7);
        if (p + 80 < 0) {
            ++clipped;
            EXPECT_EQ(v, 0.0);
        } else {
            // A noise of 0 gives (0.0025 · 80)² = 0.04. Without the clip the square would rise
            // again below −80.
            EXPECT_DOUBLE_EQ(v, (0.0025 * (p + 80)) * (0.0025 * (p + 80)));
        }
    }
    // Makes sure that the samples really reach the clipped branch.
    EXPECT_GT(clipped, 3);
}
