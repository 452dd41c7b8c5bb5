// The f24 shapes and lines: coverage and colour at the points their
// descriptions name, empty and non-number inputs, the relief pass, the
// loop counter of the half plane and the random polygons' regions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "colour/colour_gradient.h"
#include "colour/colour_tables.h"
#include "colour/colour_word.h"
#include "components/planar_colour/f24_components.h"
#include "noise/random_polygons.h"
#include "rgba_fixture.h"

namespace {

constexpr double kUnit = 0.03137254901960784;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The first colour of the colour table of p with n colours.
vec3 base(double p, int n = 1) {
    uint32_t table[2] = {};
    GetParam1DColorTable(table, p, n);
    const normalcolor c = colour_of_word(table[0]);
    return {double(c.red), double(c.green), double(c.blue)};
}

void expect_colour(const RgbaNode::Out& o, const vec3& c, double g, const char* what) {
    EXPECT_DOUBLE_EQ(o[0], g * c.x) << what;
    EXPECT_DOUBLE_EQ(o[1], g * c.y) << what;
    EXPECT_DOUBLE_EQ(o[2], g * c.z) << what;
}

void set_relief(RgbaNode& n, int16_t flag) {
    for (LaneRecord& lane : n.world->lanes) lane.fractal.flag = flag;
}

}  // namespace

TEST(F24Shapes, CircleCoverageAndColourAtItsNamedPoints) {
    RgbaNode n(22);  // defaults 4, 2, 0.5: A = 1, C = 4
    const vec3 c = base(0.5);
    struct Case {
        double x, y, coverage, g;
    } cases[] = {
        {0.0, 0.0, 4.0, kUnit},                // centre: full colour
        {2.0, 0.0, 0.0, 0.0},                  // on the rim: coverage 0, black
        {0.0, -3.0, -2.0, 0.0},                // 4 − 9 = −5, raised to −2
        {std::sqrt(4.0 - 1.0 / 64), 0.0, 1.0 / 64, 0.5 * kUnit},  // half way up the edge ramp
        {1.5, 0.0, 4.0 - 2.25, kUnit},
    };
    for (const Case& k : cases) {
        const auto o = n.at4(k.x, k.y);
        EXPECT_NEAR(o[3], k.coverage, 1e-12) << k.x << ", " << k.y;
        EXPECT_NEAR(o[0], k.g * c.x, 1e-9) << k.x << ", " << k.y;
        EXPECT_NEAR(o[2], k.g * c.z, 1e-9) << k.x << ", " << k.y;
    }
    // A radius below 0.25 divides by 0.0625: the centre has p1·p2²/0.0625.
    n.set(4.0, 0.125, 0.5);
    EXPECT_DOUBLE_EQ(n.at4(0, 0)[3], 4.0 * 0.015625 / 0.0625);
    n.set(4.0, 0.0, 0.5);
    EXPECT_EQ(n.at4(0, 0)[3], 0.0);
    EXPECT_EQ(n.at4(0.5, 0)[3], -2.0);
}

TEST(F24Shapes, PolygonSidesBandsAndHalfPlanes) {
    RgbaNode n(21);
    const vec3 c = base(0.5, 2);
    n.set(4.9, 2.0, 0.5);  // a square of apothem 2
    auto centre = n.at4(0, 0);
    EXPECT_EQ(centre[3], 4.0);
    expect_colour(centre, c, kUnit, "centre");
    EXPECT_NEAR(n.at4(2.0, 0.0)[3], 0.0, 1e-12);
    EXPECT_NEAR(n.at4(0.0, -2.0)[3], 0.0, 1e-12);
    EXPECT_NEAR(n.at4(1.0, 1.0)[3], 2.0, 1e-12);
    // n = 1: the half plane y < p2; n = 2: the band |y| < p2.
    n.set(1.5, 2.0, 0.5);
    EXPECT_NEAR(n.at4(7.0, 1.0)[3], 2.0, 1e-12);
    EXPECT_NEAR(n.at4(-7.0, -9.0)[3], 4.0, 1e-12);
    EXPECT_EQ(n.at4(0.0, 3.0)[3], -2.0);
    n.set(2.0, 2.0, 0.5);
    EXPECT_NEAR(n.at4(9.0, -1.0)[3], 2.0, 1e-12);
    EXPECT_EQ(n.at4(0.0, -3.0)[3], -2.0);
    // Fewer than one side: k·p2 everywhere; k = 64 below p2 = 0.0625.
    for (double p1 : {0.5, 0.0, -3.0, kNaN}) {
        n.set(p1, 2.0, 0.5);
        EXPECT_EQ(n.at4(5.0, -7.0)[3], 4.0) << p1;
        n.set(p1, 0.03125, 0.5);
        EXPECT_EQ(n.at4(-1e6, 3.0)[3], 2.0) << p1;
    }
}

// A side count beyond the slider costs no more than 22 rotations: 30000
// and 65541 (5 in sixteen bits) draw what 22 draws.
TEST(F24Shapes, PolygonSideCountIsBoundedAtTheSliderTop) {
    RgbaNode a(21), b(21);
    a.set(22.0, 2.0, 0.5);
    for (double p1 : {30000.0, 65541.0, 1e300, kInf}) {
        b.set(p1, 2.0, 0.5);
        for (double x : {0.3, 1.9, -1.7})
            for (double y : {0.0, 1.95, -2.5}) {
                const auto oa = a.at4(x, y), ob = b.at4(x, y);
                for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(oa[ch], ob[ch]) << p1 << " at " << x << ", " << y;
            }
    }
}

TEST(F24Shapes, LineAlongEachAxisAndTurned) {
    RgbaNode n(23);
    n.set(0.0, 1.0, 0.5);  // along the x axis, the y = y form
    EXPECT_NEAR(n.at4(0.0, 0.25)[3], 2.0, 1e-12);
    EXPECT_NEAR(n.at4(2.5, 0.0)[3], 0.0, 1e-12);
    EXPECT_NEAR(n.at4(-2.25, 0.0)[3], 2.0, 1e-12);
    EXPECT_EQ(n.at4(0.0, 0.75)[3], -2.0);
    n.set(kPi / 2, 1.0, 0.5);  // turned by −π/2: along the y axis (general form)
    EXPECT_NEAR(n.at4(0.25, 0.0)[3], 2.0, 1e-9);
    EXPECT_NEAR(n.at4(0.0, 2.5)[3], 0.0, 1e-9);
    EXPECT_NEAR(n.at4(0.0, -2.25)[3], 2.0, 1e-9);
    // A size of 0 is raised to 1e−7: a 1-wide dot, no division by 0.
    n.set(0.3, 0.0, 0.5);
    EXPECT_NEAR(n.at4(0.0, 0.0)[3], 4.0, 1e-6);
    EXPECT_EQ(n.at4(0.0, 1.0)[3], -2.0);
}

// The maps of the segment in each of their three forms: u is 1 and −1 at the
// ends, v is 0 on the line, W is 8 × half the length.
TEST(F24Shapes, LineMapsOfEachForm) {
    struct Case {
        double x1, y1, x2, y2;
    } cases[] = {
        {-1.0, 0.0, 1.0, 0.0},   // y2 = y1
        {0.0, 1.0, 0.0, -1.0},   // x2 = x1: equal x end points
        {0.5, 2.0, 0.5, -3.0},   // x2 = x1 off the origin
        {-1.0, -1.0, 1.0, 1.0},  // general
        {3.0, 0.5, -1.0, -2.5},  // general
    };
    for (const Case& k : cases) {
        const F24LineMaps m = f24_line_maps(k.x1, k.y1, k.x2, k.y2);
        auto u = [&](double x, double y) { return m.A * x + m.B * y + m.C; };
        auto v = [&](double x, double y) { return m.A * y - m.B * x + m.D; };
        EXPECT_NEAR(u(k.x1, k.y1), 1.0, 1e-12) << k.x1;
        EXPECT_NEAR(u(k.x2, k.y2), -1.0, 1e-12) << k.x1;
        EXPECT_NEAR(v(k.x1, k.y1), 0.0, 1e-12) << k.x1;
        EXPECT_NEAR(v(k.x2, k.y2), 0.0, 1e-12) << k.x1;
        EXPECT_NEAR(m.W, 4.0 * std::hypot(k.x2 - k.x1, k.y2 - k.y1), 1e-12) << k.x1;
    }
    const F24LineMaps vertical = f24_line_maps(0.0, 1.0, 0.0, -1.0);
    EXPECT_EQ(vertical.A, 0.0);
    EXPECT_EQ(vertical.B, 1.0);
}

TEST(F24Shapes, NeonSegmentCoreAndGlow) {
    RgbaNode n(24);  // along the y axis, half length 1
    const vec3 c = base(0.5);
    for (double y : {0.0, 0.5, -1.0}) {
        const auto o = n.at4(0.0, y);
        EXPECT_EQ(o[3], 4.0);
        EXPECT_NEAR(o[0], 0.023529411764705882 * c.x + kPi, 1e-12);
        EXPECT_NEAR(o[2], 0.023529411764705882 * c.z + kPi, 1e-12);
    }
    // Distance 0.25 across: d = 1, g = 0.1875, v = 0.8125.
    const double v = 0.8125;
    auto o = n.at4(0.25, 0.3);
    EXPECT_NEAR(o[3], 4.0 * v * v, 1e-12);
    EXPECT_NEAR(o[1], 0.023529411764705882 * v * v * c.y + kPi * v * v * v * v, 1e-12);
    // Beyond the glow (squared distance 1 or more): zeros.
    for (double x : {1.0, -1.5}) {
        o = n.at4(x, 0.0);
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(o[ch], 0.0);
    }
    o = n.at4(0.0, 2.0);  // one past the end
    EXPECT_EQ(o[3], 0.0);
}

TEST(F24Shapes, GaussianDotCentreAndRim) {
    RgbaNode n(51);  // defaults 2, 4
    const vec3 c = base(0.5);
    auto o = n.at4(0.0, 0.0);
    EXPECT_EQ(o[3], 2.0);
    expect_colour(o, c, kUnit, "centre");
    for (double d : {4.0, 5.0, 100.0}) {
        o = n.at4(0.0, d);
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(o[ch], 0.0) << d;
    }
    o = n.at4(2.0, 0.0);  // u = 0.5: w = 0.5
    EXPECT_DOUBLE_EQ(o[3], 1.0);
    expect_colour(o, c, 0.5 * kUnit, "half way");
    n.set(2.0, 0.0, 0.5);  // radius 0: nothing, no division
    o = n.at4(0.0, 0.0);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(o[ch], 0.0);
}

TEST(F24Shapes, HalfPlaneCoverageAndLoopColour) {
    RgbaNode n(43);
    struct Case {
        double x, coverage;
    } cases[] = {{0.0, 0.0}, {1.0, 1.0}, {3.5, 3.5}, {4.0, 4.0}, {6.0, 4.0}, {-1.0, -1.0}, {-2.0, -2.0}, {-5.0, -2.0}};
    for (const Case& k : cases) EXPECT_EQ(n.at4(k.x, 0.7)[3], k.coverage) << k.x;
    // The sixteen colours: 15 of the table, the sixteenth the first again.
    uint32_t words[16] = {};
    GetParam1DColorTable(words, 0.5, 15);
    words[15] = words[0];
    normalcolor table[16];
    for (int i = 0; i < 16; ++i) table[i] = colour_of_word(words[i]);
    auto colour_at = [&](double t) {
        vec3 c;
        fcolorgradient(table, 16, t, &c.x, &c.y, &c.z);
        return c;
    };
    expect_colour(n.at4(2.0, 0.0), colour_at(0.0), kUnit, "pass 0");
    // The counter is read afresh for every block.
    for (int16_t pass : {3, 17, 0, -16}) {
        n.world->loopCounters[0] = pass;
        const double q = pass / 16.0;
        expect_colour(n.at4(2.0, 0.0), colour_at(q - std::floor(q)), kUnit, "pass");
    }
    n.world->loopCounters[0] = 3;
    const vec3 c3 = colour_at(3.0 / 16);
    EXPECT_NE(c3.x, colour_at(0.0).x);
    expect_colour(n.at4(2.0, 0.0), c3, kUnit, "pass 3");
    n.world->loopCounters[0] = 0;
}

TEST(F24Shapes, InterlacedGridCrossingAndBands) {
    RgbaNode n(28);
    n.set(0.0, 0.5, 1.0);
    const vec3 c = base(0.5);
    auto o = n.at4(0.0, 0.0);
    EXPECT_NEAR(o[3], 3.6, 1e-12);
    expect_colour(o, c, kUnit, "crossing");
    // Between the bands (u = v = 1.5): m = 1 − 1.5, black.
    o = n.at4(0.375, 0.375);
    EXPECT_EQ(o[3], -2.0);
    EXPECT_EQ(o[0], 0.0);
    // Half way between two bands (u = v = 4): m = −3, below −2: −8.
    EXPECT_EQ(n.at4(1.0, 1.0)[3], -8.0);
    // Symmetric about the origin, negative values taken on their magnitude.
    for (double x : {0.1, 0.9, 3.3})
        for (double y : {0.2, 1.7}) EXPECT_EQ(n.at4(x, y)[3], n.at4(-x, -y)[3]) << x << ", " << y;
}

// Empty and non-number inputs: the stated transparent samples, zeros, or
// the empty sample, by component; a y of 1e250 enters the shapes' formulas
// but empties the random polygons, whose cells it indexes.
TEST(F24Shapes, EmptyInputsGiveEachComponentsStatedSample) {
    const double black[4] = {0, 0, 0, -2}, zeros[4] = {0, 0, 0, 0};
    const double empty[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
    struct Case {
        short id;
        const double* stated;
    } cases[] = {{21, black}, {22, black}, {23, black}, {43, black}, {24, zeros},
                 {51, zeros}, {28, empty}, {49, empty}, {50, empty}};
    for (const Case& k : cases) {
        RgbaNode n(k.id);
        for (double x : {gINFINITY, 1e300, kInf, -kInf, kNaN}) {
            const auto o = n.at4(x, 0.5);
            for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(o[ch], k.stated[ch]) << k.id << " x " << x;
        }
        for (double y : {kNaN, kInf}) {
            const auto o = n.at4(0.25, y);
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(o[ch], k.id == 28 ? gINFINITY : k.stated[ch]) << k.id << " y " << y;
        }
        const bool indexesY = k.id == 49 || k.id == 50;
        EXPECT_EQ(n.empty_at(0.25, 1e250), indexesY) << k.id;
    }
}

// In a relief pass the six shapes that skip their colour write 0 there and
// the same coverage; the neon segment and the random polygons colour as ever.
TEST(F24Shapes, ReliefPassKeepsTheCoverageAndZeroesSkippedColours) {
    for (short id : {21, 22, 23, 43, 28, 51, 24, 49, 50}) {
        RgbaNode colour(id), relief(id);
        set_relief(relief, 1);
        const bool skips = id != 24 && id != 49 && id != 50;
        for (double x : {0.05, 0.6, -1.3, 2.2})
            for (double y : {0.1, -0.45, 1.9}) {
                const auto a = colour.at4(x, y), b = relief.at4(x, y);
                EXPECT_EQ(a[3], b[3]) << id << " at " << x << ", " << y;
                for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(b[ch], skips ? 0.0 : a[ch]) << id;
            }
    }
}

TEST(F24Shapes, RandomPolygonsAmplitudeZeroIsHalfColourAndNoCoverage) {
    for (short id : {49, 50}) {
        RgbaNode full(id), none(id);
        none.set(0.0, 0.5, 2.0);
        int coloured = 0;
        for (double x = -3.1; x < 3.0; x += 0.37)
            for (double y : {-1.3, 0.2, 2.6}) {
                const auto a = full.at4(x, y), b = none.at4(x, y);
                EXPECT_EQ(b[3], 0.0);
                for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(b[ch], 0.5 * a[ch]) << id;
                coloured += a[0] > 0.0;
            }
        EXPECT_GT(coloured, 10) << id;
    }
}

// Random Polygons A shows flat colours: the three of the cycle of p2 (the
// middle one at 1/6) and the grey, each somewhere.
TEST(F24Shapes, RandomPolygonsATakeTheTripleCycleAndGrey) {
    RgbaNode n(49);
    vec3 cycle[3];
    GetTripleColorCycle(cycle, 0.5, 1);
    const vec3 entries[4] = {cycle[0], cycle[1], cycle[2], {128, 128, 128}};
    bool seen[4] = {};
    for (double x = -6.1; x < 6.0; x += 0.13)
        for (double y : {-4.4, -1.05, 0.3, 2.7, 5.2}) {
            const auto o = n.at4(x, y);
            if (o[3] <= 0.0) continue;
            int which = -1;
            for (int e = 0; e < 4; ++e)
                if (o[0] == entries[e].x * kUnit && o[1] == entries[e].y * kUnit && o[2] == entries[e].z * kUnit)
                    which = e;
            ASSERT_GE(which, 0) << x << ", " << y;
            seen[which] = true;
        }
    for (int e = 0; e < 4; ++e) EXPECT_TRUE(seen[e]) << e;
}

// ---------------------------------------------------------------------------
// The region procedures on a hand-made permutation: region (0, 0) has
// h1 = perm[perm[0]] = perm[10] and h2 = perm[perm[0] + 333] = perm[343].

namespace {

struct PolygonRegion {
    RgbaNode n{49};
    KVtables* t = &n.world->tables;
    const vec3 colours[3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    PolygonRegion(uint32_t h1, uint32_t h2) {
        for (uint32_t& p : t->perm) p = 700;
        t->perm[0] = 10;
        t->perm[10] = h1;
        t->perm[343] = h2;
    }
};

}  // namespace

TEST(F24Shapes, RegionPolyAShapesRoofsAndAbsentRegions) {
    struct Case {
        uint32_t h1, h2;
        double x, y, accW;
        int32_t result;
        double w;       // acc.w after the call
        int colour;     // colours[n], 3 grey, −1 unchanged
    } cases[] = {
        {0, 0, 0.2, 0.1, 0.0, 1, 0.25, 0},                   // shape 0, roof 0.25
        {0, 1, 0.2, 0.7, 0.0, 1, 0.3, 1},                    // shape 0: d = |y|, under the roof 0.375
        {1, 3, 0.5, 0.1, 0.0, 1, 0.5, 3},                    // shape 1: d = |x|; grey
        {1, 3, 0.1, 0.5, 0.0, 1, 1.0 - 0.5006509765625, 3},  // shape 1: d = |y| + e
        {2, 6, 0.1, 0.2, 0.0, 1, 0.5, 2},                    // shape 2: roof 0.5
        {1000, 5, 0.1, 0.0, 0.0, 1, 1.0 - 0.7509765625, 1},  // shape 0, e = 0.6509765625
        {3, 0, 0.0, 0.0, 0.0, 0, 0.0, -1},                   // absent
        {0, 0, 1.2, 0.0, 0.0, 0, 0.0, -1},                   // outside
        {0, 3, 0.2, 0.1, 0.9, 1, 0.9, -1},                   // lower than acc: unchanged
    };
    for (const Case& k : cases) {
        PolygonRegion r(k.h1, k.h2);
        vec4 acc = {-1.0, -2.0, -3.0, k.accW};
        EXPECT_EQ(f2dregionPolyA(r.t, k.x, k.y, 99.0, 0, 0, r.colours, &acc), k.result) << k.h1 << " " << k.h2;
        EXPECT_NEAR(acc.w, k.w, 1e-12) << k.h1 << " " << k.h2;
        const vec3 expected = k.colour < 0 ? vec3{-1, -2, -3} : k.colour == 3 ? vec3{128, 128, 128} : r.colours[k.colour];
        EXPECT_EQ(acc.x, expected.x) << k.h1 << " " << k.h2;
        EXPECT_EQ(acc.z, expected.z) << k.h1 << " " << k.h2;
    }
}

TEST(F24Shapes, RegionPolyBShapesRoofsAndSoftMaximum) {
    // At (0.3, −0.2): d = 0.7; each of the six cuts, roof 0.75 (h1 = 3).
    const double v[6] = {-0.5 * 0.707 + 0.5,
                         0.1 * 0.707 + 0.500390625,
                         -0.1 * 0.707 + 0.50078125,
                         0.7,
                         -0.5 * 0.707 + 0.5015625,
                         -0.1 * 0.707 + 0.501953125};
    for (uint32_t shape = 0; shape < 6; ++shape) {
        PolygonRegion r(3, shape);
        vec4 acc = {0, 0, 0, 0};
        EXPECT_EQ(f2dregionPolyB(r.t, 0.3, -0.2, 0.0, 0, 0, r.colours, &acc), 0);
        EXPECT_NEAR(acc.w, v[shape], 1e-12) << shape;
        EXPECT_EQ(acc.x, r.colours[0].x) << shape;  // well above 0: the colour replaces acc's
    }
    {  // The roof: h1 = 0 lowers shape 3's 0.7 to 0.375; (h2 >> 3) mod 4 = 3 picks the grey.
        PolygonRegion r(0, 27);
        vec4 acc = {0, 0, 0, 0};
        f2dregionPolyB(r.t, 0.3, -0.2, 0.0, 0, 0, r.colours, &acc);
        EXPECT_EQ(acc.w, 0.375);
        EXPECT_EQ(acc.y, 128.0);
    }
    {  // Just above acc (g = 0.03, k = 0.3): acc.w rises by 0.1·k², colour 60 % of the way.
        PolygonRegion r(3, 3);
        vec4 acc = {100, 100, 100, 0.7 + 0.025 - 0.03};
        f2dregionPolyB(r.t, 0.3, -0.2, 0.0, 0, 0, r.colours, &acc);
        EXPECT_NEAR(acc.w, 0.695 + 0.009, 1e-12);
        EXPECT_NEAR(acc.x, 100 + 0.6 * (10 - 100), 1e-9);
    }
    {  // Below acc by more than 0.025: nothing changes.
        PolygonRegion r(3, 3);
        vec4 acc = {100, 100, 100, 0.75};
        f2dregionPolyB(r.t, 0.3, -0.2, 0.0, 0, 0, r.colours, &acc);
        EXPECT_EQ(acc.w, 0.75);
        EXPECT_EQ(acc.x, 100.0);
    }
    {  // Outside the square: nothing.
        PolygonRegion r(3, 3);
        vec4 acc = {0, 0, 0, 0};
        f2dregionPolyB(r.t, 1.3, 0.0, 0.0, 0, 0, r.colours, &acc);
        EXPECT_EQ(acc.w, 0.0);
    }
}

TEST(F24Shapes, RandomPolygonRegionsOrderAndIndices) {
    struct Call {
        double x, y;
        int32_t i, j;
    };
    auto calls = [](double U, double V) {
        std::vector<Call> out;
        random_polygon_regions(U, V, [&](double x, double y, int32_t i, int32_t j) { out.push_back({x, y, i, j}); });
        return out;
    };
    struct Case {
        double U, V;
        Call c[4];
    } cases[] = {
        // fu, fv ≤ 0.5: the edges and corner below and left of the cell's far side.
        {2.25, -0.75, {{-0.5, -0.5, 4, -2}, {0.5, -0.5, 5, -2}, {0.5, 0.5, 5, -1}, {-0.5, 0.5, 4, -1}}},
        // fu, fv > 0.5: the next cell's edges.
        {2.75, 0.625, {{0.5, 0.25, 4, 0}, {-0.5, 0.25, 7, 0}, {-0.5, -0.75, 7, 3}, {0.5, -0.75, 4, 3}}},
        // Exactly 0.5 stays in the cell.
        {0.5, 1.5, {{0.0, 0.0, 0, 2}, {1.0, 0.0, 1, 2}, {1.0, 1.0, 1, 3}, {0.0, 1.0, 0, 3}}},
        // A negative whole number lies in the cell below, fraction 1.
        {-2.0, 0.25, {{1.0, -0.5, -6, 0}, {0.0, -0.5, -3, 0}, {0.0, 0.5, -3, 1}, {1.0, 0.5, -6, 1}}},
    };
    for (const Case& k : cases) {
        const std::vector<Call> got = calls(k.U, k.V);
        ASSERT_EQ(got.size(), 4u);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(got[n].x, k.c[n].x) << k.U << " call " << "abcd"[n];
            EXPECT_EQ(got[n].y, k.c[n].y) << k.U << " call " << "abcd"[n];
            EXPECT_EQ(got[n].i, k.c[n].i) << k.U << " call " << "abcd"[n];
            EXPECT_EQ(got[n].j, k.c[n].j) << k.U << " call " << "abcd"[n];
        }
    }
    // Saturated cells wrap their doubled indices (the sanitizer build checks).
    const std::vector<Call> far = calls(3e9, -3e9);
    EXPECT_EQ(far[0].i, int32_t(2u * uint32_t(INT32_MAX)));
    EXPECT_EQ(far[0].j, int32_t(2u * uint32_t(INT32_MIN)));
}
