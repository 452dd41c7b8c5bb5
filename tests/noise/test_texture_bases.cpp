// The basis procedures of the colour textures: their flat colours, their
// first octaves worked from their steps, the bubble distance, and the
// faults mended (points off the lattice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "noise/bubble_textures.h"
#include "noise/bush_textures.h"
#include "noise/fp_bases.h"
#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/rock_textures.h"
#include "noise/texture_shapes.h"
#include "noise/value_noise.h"
#include "noise_fixture.h"

namespace {

// NaN fails every ordered comparison, so it shows where a curve or a lattice test ends up when
// none of its conditions hold.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A lane over fixed-seed tables with a colour record of five colours.
struct TextureLane : OctaveLane {
    // Five RGB triples laid end to end: channel c of colour k is entry 3k + c. Neighbouring
    // colours differ, so a gradient that picks the wrong segment gives a visibly wrong mix.
    double colours[15] = {0.1, 0.2, 0.3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.6, 0.7};
    // The record points into this object's own array. A copied lane would still point at the
    // colours of its source, so the tests pass lanes by address.
    TextureLane() { fi.colors = colours; }
};

// Calls f on a fixed grid that spans zero on every axis. The steps are not whole fractions of a
// cell, so successive points fall at different places within their cells, on the negative side
// too.
template <typename F>
void over_points(F f) {
    for (double z = -1.3; z < 1.5; z += 0.7)
        for (double y = -1.9; y < 2.0; y += 0.37)
            for (double x = -2.1; x < 2.0; x += 0.41) f(x, y, z);
}

}  // namespace

// Each row sits on or beside a join of its curve. The saturating curve is s(2 − s) with the sign
// kept, so 0.5 gives 0.75; the crack curve is s² up to 0.5 and s − 0.25 beyond, and both pieces
// give 0.25 at the join. In the second soft minimum c = 0.4875, so u = 0.0125 / 0.05 = 0.25.
// Callers in these tests pass o = d/4, which makes a − d·u² meet b at u = 1/2.
TEST(TextureShapes, CurvesAtTheirJoins) {
    struct Case {
        double got, want;
    } cases[] = {
        {texture_smooth(-0.1), 0.0}, {texture_smooth(0.5), 0.5}, {texture_smooth(1.5), 1.0}, {texture_smooth(kNaN), 0.0},
        {texture_saturate(-2), -1.0}, {texture_saturate(-0.5), -0.75}, {texture_saturate(0.5), 0.75},
        {texture_saturate(3), 1.0}, {texture_crack(0.25), 0.0625}, {texture_crack(0.5), 0.25}, {texture_crack(2), 1.75},
        // m(a, b; o, d): a below c = b − o, a − d·u² within half a band, else b.
        {texture_soft_min(0.1, 0.5, 0.0125, 0.05), 0.1}, {texture_soft_min(0.5, 0.5, 0.0125, 0.05), 0.5 - 0.05 * 0.0625},
        {texture_soft_min(1.0, 0.2, 0.0125, 0.05), 0.2},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want);
}

TEST(JitteredSMinDist, CellCentreLatticePointAndPointsOffTheLattice) {
    NoiseTables nt;
    // Jitter 0 removes the random offsets, so the result no longer depends on the seeded table and
    // every cell centre gives the same constant, however far out or negative the cell is.
    EXPECT_DOUBLE_EQ(GetJitteredSMinDist3D(nt.t, 0.5, 0.5, 0.5, 0.0), 0.7415888364933224);
    EXPECT_DOUBLE_EQ(GetJitteredSMinDist3D(nt.t, -3.5, 7.5, 100.5, 0.0), 0.7415888364933224);
    EXPECT_EQ(GetJitteredSMinDist3D(nt.t, 2.0, -4.0, 5.0, 0.0), 0.0);
    // Only y is off the lattice here; one such coordinate is enough to make the whole distance 0.
    for (double far : kFarCoordinates) EXPECT_EQ(GetJitteredSMinDist3D(nt.t, 0.2, far, 0.3, 0.38), 0.0) << far;
    // Continuous across the cell faces, at most 1.
    over_points([&](double x, double y, double z) {
        const double d = GetJitteredSMinDist3D(nt.t, x, y, z, 0.38);
        EXPECT_TRUE(d >= 0.0 && d <= 1.0) << d;
    });
    // x = 1 is a cell face, so the two calls start from different cells. Their searches must find
    // the same nearby points, or a seam would show along every face.
    EXPECT_NEAR(GetJitteredSMinDist3D(nt.t, 1.0 - 1e-12, 0.3, 0.4, 0.38),
                GetJitteredSMinDist3D(nt.t, 1.0, 0.3, 0.4, 0.38), 1e-9);
}

// Octave −1 is the flat colour: no noise is read (null tables would fault).
TEST(TextureBases, FlatColoursReadNoNoise) {
    struct Case {
        FPProcV4 proc;
        vec4 flat;
    } cases[] = {
        {fpZgrainrock, {0, 0.25, 0.25, 0.25}}, {fpfibrousrock, {0, 0.25, 0.25, 0.25}}, {fpMFdisplace3D, {0, 0, 0, 0}},
        {fp4greenmarble, {0, 0.2, 0.4, 0.3}},  {fp4lunarrock, {0, 0.5, 0.5, 0.5}},     {fp4silexrocks, {0.5, 0.54, 0.58, 0}},
        {fp4granitrocks, {0.5, 0.5, 0.5, 0}},  {fp4icecracks, {0.95, 1, 1, 0.4}},      {fp4fracturedrocks, {0.7, 0.6, 0.5, 0.25}},
        {fp3dFBubbles, {0.2, 0.06, 0, 0.1}},   {fp4fractBubbles, {0.5, 0.6, 0.7, 0.125}}, {fp4zMFnoise, {0.5, 0.5, 0.5, 0}},
        {fp4MF3dnoise, {0, 0.5, 0.5, 0.5}},    {fp4ridged, {0, 0.6, 0.45, 0.35}},      {fp4zBushes, {0, 0.6, 0.6, 0.4}},
        {fp4colorpatchwork, {0, 0.5, 0.5, 0.5}},
    };
    TextureLane lane;
    // Any table lookup at octave −1 would dereference null and crash, which is how the test proves
    // that the flat colour needs no noise.
    lane.fi.tables = nullptr;
    for (const Case& c : cases) {
        // Starting from 9 in every channel shows that the flat colour is assigned, zeros included,
        // and not added to what was there.
        vec4 acc{9, 9, 9, 9};
        double weight = 0;
        c.proc(&lane.fi, 0, 0, 0, 0.5, &weight, 1.0, -1, &acc);
        EXPECT_EQ(acc.x, c.flat.x);
        EXPECT_EQ(acc.y, c.flat.y);
        EXPECT_EQ(acc.z, c.flat.z);
        EXPECT_EQ(acc.w, c.flat.w);
    }
}

// Octave 0 at a few points, worked from each procedure's steps.
TEST(TextureBases, FirstOctavesWorkedFromTheirSteps) {
    // The blocks below share one accumulator and one weight without clearing them. That works only
    // because octave 0 assigns what is checked: the granite height must be n + 0.45 although the
    // silex call just before left n in the same channel.
    TextureLane lane;
    const KVtables* t = lane.fi.tables;
    // These two numbers reappear as the literals 0.7 and 1.3 in the expected values; change them
    // together.
    lane.fi.param1() = 0.7;
    lane.fi.param2() = 1.3;
    const double w = 0.4;
    for (const double* p : {(const double[3]){0.37, -1.21, 0.55}, (const double[3]){-2.6, 0.8, 3.3}}) {
        const double x = p[0], y = p[1], z = p[2];
        vec4 a{};
        double weight = 0;
        {
            double na, nb;
            fPerlinNoise2DVector2D(t, x, y, &na, &nb, 2.0);
            // The product less 0.3 is clamped to 0..1 and then eased by v(2 − v): na · nb = 0.8
            // gives 0.5, then 0.75.
            double v = na * nb - 0.3;
            v = v < 0 ? 0 : v > 1 ? 1 : v * (2 - v);
            const double k = w / 2 + v + 0.25;
            // Negative tints are cut to zero, so the channels can only rise above their base of
            // 0.25.
            const double al = k * na >= 0 ? k * na * 0.7 : 0, be = k * nb >= 0 ? k * nb * 0.7 : 0;
            fpZgrainrock(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.x, v);
            EXPECT_DOUBLE_EQ(weight, v);
            EXPECT_DOUBLE_EQ(a.y, 0.25 + (0.18 * al + 0.1 * be));
            EXPECT_DOUBLE_EQ(a.w, 0.25 + (0.1 * al + 0.2 * be));
        }
        {
            const double n = 0.003125 * fPerlinNoise3D(t, x, y, z);
            fp4silexrocks(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.x, n / 8 + 0.5);
            EXPECT_DOUBLE_EQ(a.y, 0.8 * (n / 8) + 0.5);
            EXPECT_DOUBLE_EQ(a.w, n);
            fp4granitrocks(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.w, n + 0.45);
            EXPECT_DOUBLE_EQ(weight, n);
        }
        {
            const double v = 0.2 * frandom2D_Unitlinear(t, x, y) + frandom2D_Unitlinear(t, 0.45 * x, 0.45 * y);
            const double s = texture_smooth(1.3 * std::fabs(v));
            // The return value tells the two sides of the crack noise apart, 1 for negative v and
            // 0 otherwise.
            EXPECT_EQ(fp4icecracks(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a), v < 0 ? 1 : 0);
            EXPECT_DOUBLE_EQ(a.x, 0.8 * s);
            EXPECT_DOUBLE_EQ(a.y, 0.9 * s + 0.4);
            // The weight is 0 at both ends of the curve and reaches 1 at s = 0.5, so later octaves
            // act most where s is halfway.
            EXPECT_DOUBLE_EQ(weight, 4 * s * (1 - s));
        }
        {
            const double n = 1.7 * fUnitPerlinNoise2D(t, x, y), mu = 0.7 * n * (w + 0.5);
            fp4zMFnoise(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.w, (0.7 + mu) / 4);
            // With w = 0.4 the factor w + 0.5 is 0.9; the offset 0.7 / 4 = 0.175 lies outside the
            // noise term, so zero noise still leaves a weight.
            EXPECT_DOUBLE_EQ(weight, texture_saturate(0.7 / 4 + mu));
        }
        {
            double na, nb;
            fPerlinNoise2DVector2D(t, x, y, &na, &nb, 2.0);
            const double d = std::fabs(na - nb), v = texture_crack(d);
            fpfibrousrock(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.x, v);
            // A blend from 1 at v = 0 to w at v = 1.
            EXPECT_DOUBLE_EQ(weight, (1 - v) + v * w);
        }
        {
            const double n = 2.5 * fUnitPerlinNoise3D(t, x, y, z);
            double r = 1.02 * std::fabs(n) - 0.01;
            // A soft maximum with zero, band 0.04 and offset 0.01. At n = 0 the value r is −0.01,
            // u is 0.5 and the result 0; the other branch gives −0.01 + 0.04 · 0.25 = 0 there too,
            // so the join has no step.
            if (r <= 0.01) r = (0.01 - r) / 0.04 < 0.5 ? r + 0.04 * ((0.01 - r) / 0.04) * ((0.01 - r) / 0.04) : 0;
            const double g = r > 1 ? 1 : r * (2 - r);
            fp4greenmarble(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.x, g);
            EXPECT_EQ(a.y, 0.2);
            EXPECT_DOUBLE_EQ(weight, g);
        }
        {
            const double n = fUnitPerlinNoise3D(t, x, y, z);
            fp4lunarrock(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.x, 0.1 * n);
            EXPECT_EQ(a.y, 0.5);
            EXPECT_DOUBLE_EQ(weight, texture_smooth(2 * n));
        }
        {
            const double n = fPerlinNoise3D(t, x, y, z) * 0.0033333333333333335;
            fp4MF3dnoise(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.x, n);
            EXPECT_DOUBLE_EQ(weight, texture_saturate(n * w));
            const double g = texture_saturate(16 * fUnitPerlinNoise3D(t, x, y, z));
            fp4colorpatchwork(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_EQ(a.x, 0.0);
            EXPECT_DOUBLE_EQ(weight, g * (w + 0.5));
        }
        {
            // Fractured rock: the gradient of the five colours at g, g the height.
            const double c = fUnitPerlinCracks3D(t, x, y, z);
            const double u = 0.1 * texture_crack(std::fabs(10.0 * (c * 0.7)));
            const double g = u >= 1 ? 1 : (2 - u) * u;
            // The sign is taken from the raw noise c, because the absolute value in u has already
            // dropped it.
            EXPECT_EQ(fp4fracturedrocks(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a), c < 0 ? 1 : 0);
            EXPECT_DOUBLE_EQ(a.w, g);
            // Four segments join five colours. The cap at 3 lets g = 1 use the last segment with
            // fraction 1 and keeps the index within the array. For g = 0.3, p = 1.2 and k = 1, so
            // red is 1 + 0.2 · (0 − 1) = 0.8.
            const double p = 4 * g, k = std::min(std::floor(p), 3.0);
            EXPECT_NEAR(a.x, lane.colours[3 * int(k)] + (p - k) * (lane.colours[3 * int(k) + 3] - lane.colours[3 * int(k)]), 1e-12);
        }
        {
            // Multi bubbles: octave 0 is c0 with the bubble height ρ.
            const double d = texture_soft_min(GetJitteredSMinDist3D(t, x, y, z, 0.33),
                                              GetJitteredSMinDist3D(t, x + 777.5, y + 1111.5, z + 333.5, 0.33), 0.025, 0.1);
            const double e = d - 0.75;
            fp4fractBubbles(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_EQ(a.x, lane.colours[0]);
            // 0.5625 is 0.75², so the height runs from 0 at d = 0 up to 0.5625 at d = 0.75 and
            // stays flat outside the bubble.
            EXPECT_DOUBLE_EQ(a.w, e > 0 ? 0.5625 : 0.5625 - e * e);
            EXPECT_EQ(weight, 0.0);
        }
        {
            // The soft minimum rounds off the crest where the noise crosses zero; without it the
            // absolute value would leave a sharp crease.
            const double r = texture_soft_min(0.56 - std::fabs(fUnitPerlinNoise3D(t, x, y, z)), 0.56 - 0.00375,
                                              0.00375, 0.015);
            // Noise beyond 0.56 in size makes r negative, and squaring that would raise a false
            // ridge, so it counts as 0.
            const double q = r >= 0 ? (r / 0.56) * (r / 0.56) : 0;
            fp4ridged(&lane.fi, x, y, z, w, &weight, 1.0, 0, &a);
            EXPECT_DOUBLE_EQ(a.x, q);
            EXPECT_DOUBLE_EQ(weight, 0.1 * w + q);
        }
    }
}

// The fractured rock's colour procedure carries exactly the height and the
// weight of the scalar one, octave by octave, so the relief of a height-only
// pass equals the fourth output of the colour pass.
TEST(TextureBases, FracturedRockHeightsMatchTheScalarProcedure) {
    TextureLane lane;
    lane.fi.param1() = 0.9;
    over_points([&](double x, double y, double z) {
        vec4 a{};
        double h = 0, wa = 0, ws = 0;
        // Each procedure keeps its own accumulator and weight across all eight octaves, so a
        // difference in one octave also feeds the next. Scaling x by k + 1 gives each octave
        // another point.
        for (short k = 0; k < 8; ++k) {
            const double amp = std::pow(0.5, k);
            const int ca = fp4fracturedrocks(&lane.fi, x * (k + 1), y, z, 0.7, &wa, amp, k, &a);
            const int cs = fp1fracturedrocks(&lane.fi, x * (k + 1), y, z, 0.7, &ws, amp, k, &h);
            // Exact equality, since a last-bit difference would already make the two passes
            // disagree about the surface; both procedures must do the same arithmetic in the same
            // order.
            ASSERT_EQ(a.w, h);
            ASSERT_EQ(wa, ws);
            ASSERT_EQ(ca, cs);
        }
    });
}

// Outside every bubble octave 0 is (0.45, 0.32, 0.2, 0.3); later octaves
// only lower the channels and leave the weight.
TEST(TextureBases, LavaBubblesOnlyLowerAfterOctaveZero) {
    TextureLane lane;
    vec4 a{};
    double weight = 0;
    fp3dFBubbles(&lane.fi, 0.3, 0.4, 0.5, -2.0, &weight, 1.0, 0, &a);  // d > 0 everywhere
    EXPECT_EQ(a.x, 0.45);
    EXPECT_EQ(a.y, 0.32);
    EXPECT_EQ(a.z, 0.2);
    EXPECT_EQ(a.w, 0.3);
    EXPECT_EQ(weight, 0.0);
    over_points([&](double x, double y, double z) {
        vec4 b{};
        double wb = 0;
        fp3dFBubbles(&lane.fi, x, y, z, 0.75, &wb, 1.0, 0, &b);
        // Octave 0 sets the weight for good; the later octaves are compared with this value and
        // not with zero.
        const double kept = wb;
        for (short k = 1; k < 6; ++k) {
            // Compared octave by octave, because a rise followed by a larger fall would pass a
            // check of the end result alone.
            const vec4 before = b;
            fp3dFBubbles(&lane.fi, 2.1 * k * x, 1.9 * k * y, z, 0.75, &wb, std::pow(0.75, k), k, &b);
            ASSERT_LE(b.x, before.x);
            ASSERT_LE(b.y, before.y);
            ASSERT_LE(b.z, before.z);
            ASSERT_LE(b.w, before.w);
            ASSERT_EQ(wb, kept);
        }
    });
}

// The disc of the point's own cell: its centre, and its radius² R and gain
// G from the disc size (α = 0: R = 0.01625, R·G = 2; α = 0.1: R = 0.114625,
// R·G = 1.95).
TEST(TextureBases, BushDiscsFromTheirSizeAndGain) {
    TextureLane lane;
    const KVtables* t = lane.fi.tables;
    // A cell whose neighbours' discs lie well away from its own.
    auto centre = [&](int32_t i, int32_t j, double* cx, double* cy) {
        // The disc centre is the cell centre moved by 0.375 times the cell's random vector; the
        // vector's z gives the leaf height and plays no part in the position.
        const dvec3& v = jitter_rndvec(t, jitter_hash(t, i, j));
        *cx = i + 0.5 + 0.375 * v.x;
        *cy = j + 0.5 + 0.375 * v.y;
        return v;
    };
    int32_t i = 0, j = 0;
    double cx = 0, cy = 0;
    for (bool found = false; !found; ++i) {
        centre(i, j, &cx, &cy);
        found = true;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                double nx, ny;
                centre(i + di, j + dj, &nx, &ny);
                // The larger disc tested has radius √0.114625 ≈ 0.339, so two of them span about
                // 0.68. Centres at least 0.8 apart cannot overlap, nor can a neighbour cover the
                // point just outside the radius.
                if ((di || dj) && std::hypot(nx - cx, ny - cy) < 0.8) found = false;
            }
        // Leaving here skips the ++i of the loop, so i still names the cell that was found when
        // its centre is read again below.
        if (found) break;
    }
    const dvec3 V = centre(i, j, &cx, &cy);
    struct Case {
        double s, w, R, RG;
    } cases[] = {{0.0, 0.3, 0.01625, 2.0}, {1.0, 0.0, 0.114625, 1.95}};
    for (const Case& c : cases) {
        lane.fi.param1() = c.s;
        vec4 a{};
        double weight = -1;
        fp4zBushes(&lane.fi, cx, cy, 0, c.w, &weight, 1.0, 0, &a);
        // At the centre the distance is 0 and the full R·G applies, so the expected weight needs
        // no separate G.
        const double own = texture_crack(std::fabs(V.z) * c.RG);
        EXPECT_DOUBLE_EQ(weight, own) << c.s;
        EXPECT_EQ(a.x, 0.0);
        EXPECT_DOUBLE_EQ(a.y, 1 + c.s * (0.07 * weight - 0.4));
        // Just inside and just outside the radius.
        const double r = std::sqrt(c.R);
        // Both start at −1, so the checks below also fail if the call leaves the weight alone. The
        // two points bracket the radius to within 0.1 percent.
        double wi = -1, wo = -1;
        fp4zBushes(&lane.fi, cx + 0.999 * r, cy, 0, c.w, &wi, 1.0, 0, &a);
        fp4zBushes(&lane.fi, cx + 1.001 * r, cy, 0, c.w, &wo, 1.0, 0, &a);
        EXPECT_GT(wi, 0.0);
        EXPECT_EQ(wo, 0.0);
    }
}

// A point no disc covers: the canopy colour and no leaf height; a point off
// the lattice (fault 4: octave 0 set nothing) counts as uncovered at octave
// 0 and leaves later octaves alone.
TEST(TextureBases, BushesUncoveredAndOffTheLattice) {
    TextureLane lane;
    lane.fi.param1() = 0.6;
    // NaN, a number beyond the 32-bit range and a huge negative one: none has a lattice cell, so
    // the procedure must decide before converting to an integer.
    for (double x : {kNaN, 3e9, -1e250}) {
        vec4 a{9, 9, 9, 9};
        double weight = 9;
        fp4zBushes(&lane.fi, x, 0.5, 0, 0.5, &weight, 1.0, 0, &a);
        EXPECT_EQ(weight, 0.0);
        EXPECT_EQ(a.x, 0.0);
        EXPECT_DOUBLE_EQ(a.y, 1 - 0.4 * 0.6);
        EXPECT_DOUBLE_EQ(a.z, 1 - 0.5 * 0.6);
        EXPECT_DOUBLE_EQ(a.w, 0.7 - 0.4 * 0.6);
        const vec4 kept = a;
        fp4zBushes(&lane.fi, x, 0.5, 0, 0.5, &weight, 0.5, 4, &a);
        EXPECT_EQ(a.x, kept.x);
        EXPECT_EQ(a.y, kept.y);
        EXPECT_EQ(weight, 0.0);
    }
    // A lattice point far from every tiny disc: S = 0, no leaf height.
    lane.fi.param1() = 0.0;
    vec4 a{};
    double weight = 0;
    // With both settings at 0 the disc radius is √0.01625 ≈ 0.127. As long as the random
    // components stay within ±1, a centre comes no nearer to a lattice point than 0.125 · √2 ≈
    // 0.177.
    for (short k = 0; k < 8; ++k) fp4zBushes(&lane.fi, 0.0, 0.0, 0, 0.0, &weight, 0.5, k, &a);
    EXPECT_EQ(a.x, 0.0);
    EXPECT_EQ(a.y, 1.0);
}

// The patchwork's relief is frozen after octave 5; its colour keeps moving.
TEST(TextureBases, PatchworkReliefStopsAfterOctaveFive) {
    TextureLane lane;
    lane.fi.param1() = 0.5;
    vec4 a{};
    double weight = 0;
    // x changes with k so that each octave reads different noise; at a fixed point a frozen relief
    // would be harder to tell from a repeated value.
    for (short k = 0; k <= 5; ++k) fp4colorpatchwork(&lane.fi, 0.31 * (k + 1), 0.77, 0.2, 0.5, &weight, 0.5, k, &a);
    const vec4 at5 = a;
    for (short k = 6; k < 10; ++k) fp4colorpatchwork(&lane.fi, 0.31 * (k + 1), 0.77, 0.2, 0.5, &weight, 0.5, k, &a);
    EXPECT_EQ(a.x, at5.x);
    EXPECT_NE(a.y, at5.y);
}

// In the height-only pass the procedures leave their colour channels and
// compute the same height and weight.
TEST(TextureBases, HeightOnlyPassKeepsHeightsAndWeights) {
    struct Case {
        FPProcV4 proc;
        // An offset from x: 0 for x, 3 for w.
        int height;  // the accumulator channel holding the height
    } cases[] = {{fpZgrainrock, 0}, {fpfibrousrock, 0}, {fp4greenmarble, 0}, {fp4lunarrock, 0}, {fp4silexrocks, 3},
                 {fp4granitrocks, 3}, {fp4icecracks, 3}, {fp4fracturedrocks, 3}, {fp4fractBubbles, 3},
                 {fp4zMFnoise, 3}, {fp4MF3dnoise, 0}, {fp4ridged, 0}, {fp4zBushes, 0}, {fp4colorpatchwork, 0}};
    TextureLane colour, relief;
    // The flag selects the height-only pass; the two lanes are otherwise set up alike, so any
    // difference comes from that pass.
    relief.fi.flag = 1;
    for (TextureLane* l : {&colour, &relief}) {
        l->fi.param1() = 0.8;
        l->fi.param2() = 0.9;
    }
    for (const Case& c : cases) {
        vec4 a{}, b{};
        double wa = 0, wb = 0;
        // Nine octaves run past octave 5, so the patchwork is compared both while its relief moves
        // and after it freezes.
        for (short k = 0; k < 9; ++k) {
            c.proc(&colour.fi, 0.9 * (k + 1), -0.4 * k, 0.3, 0.6, &wa, std::pow(0.5, k), k, &a);
            c.proc(&relief.fi, 0.9 * (k + 1), -0.4 * k, 0.3, 0.6, &wb, std::pow(0.5, k), k, &b);
            // Indexing from the address of x relies on the four members of vec4 being adjacent
            // doubles in the order x, y, z, w.
            const double* ha = &a.x + c.height;
            const double* hb = &b.x + c.height;
            ASSERT_EQ(*ha, *hb) << k;
            ASSERT_EQ(wa, wb) << k;
        }
    }
}
