// The f33 colour operations: one case table of colours in and out, then the
// rules a table cannot show (the one-father fast paths, the inverse
// conversions, the palette read on preparation, the dither's pixel noise).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/colour_gradient.h"
#include "engine/core/world.h"
#include "spatial_fixture.h"

namespace {

constexpr double E = gINFINITY;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Rgb {
    double r, g, b;
};

Rgb run(SpatialNode& n, double x, double y, double z, short lane = 0) {
    n.at(x, y, z, 0, lane);
    const LaneSlot& s = n.node->lanes[lane];
    return {s.outputs[0][0], s.outputs[1][0], s.outputs[2][0]};
}

void expect_near(const Rgb& got, const Rgb& want, double tol) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

struct Case {
    short id;
    double p1, p2, p3;
    Rgb in, out;
    double tol;
    const char* what;
};

constexpr double kUnit = 8.0 / 255.0;

const Case kCases[] = {
    // RGB Contrast: p1 = 1 splits at 4 − p2; a channel at the level keeps it
    {38, 1, 0, 0, {3.9, 4, 4.1}, {0, 4, 8}, 0, "contrast 1 splits at 4"},
    {38, 1, 1, 0, {2.5, 3, 3.5}, {0, 3, 8}, 0, "offset 1 splits at 3"},
    {38, 0, 0, 0, {1, 4, 7}, {1, 4, 7}, 1e-12, "contrast 0 passes"},
    {38, 0.5, 0, 0, {3, 4, 6}, {2, 4, 8}, 1e-12, "contrast 0.5 doubles about 4 and clips"},
    // RGB Quantize: p3 = 0 passes; negative exact q steps one lower; p1 = 0 passes
    {39, 1, 0, 0, {1.3, -2, 7.7}, {1.3, -2, 7.7}, 0, "amplitude 0 passes"},
    {39, 1, 0, 1, {2.5, -2, -1.5}, {2, -3, -2}, 1e-12, "levels n/p1, negative whole q one lower"},
    {39, 2, 0.25, 1, {1.3, 0, 3}, {1.5, 0, 3}, 1e-12, "phase moves the steps, not the levels"},
    {39, 0, 0, 1, {1.3, -2, 7.7}, {1.3, -2, 7.7}, 0, "frequency 0: the colour passes"},
    // RGB gamma: at or below 0 gives 0 whatever the exponent
    {5, 0.5, 3, -1, {0, -1, -0.5}, {0, 0, 0}, 0, "non-positive channels give 0"},
    {5, 0.5, 2, 1, {2, 4, 5}, {4, 2, 5}, 1e-12, "8·(v/8)^p"},
    // Saturation & Lum: p1 = 0 gives the weighted grey times p2
    {50, 0, 0.5, -1, {1, 2, 3}, {0.90625, 0.90625, 0.90625}, 1e-12, "grey (6R + 7G + 3B)/16 · p2"},
    {50, 1, 2, -1, {1, 2, 5}, {2, 4, 8}, 1e-12, "brightness clipped at 8"},
    // RGB Gaussian: the constant is 0.3333
    {37, 1, 0, -2, {-1, 1, 3}, {8, 8 * std::exp(-0.3333), 8 * std::exp(-0.3333)}, 1e-12, "bell about −p"},
    // Colorize keeps neutral weights (1, 1, 1)
    {34, 1, 0, 0, {2, 0, 6}, {2, 2, 2}, 1e-12, "neutral tint: the lightness in every channel"},
    {34, 0, 0.5, -0.5, {3, 1, 6}, {3, 1, 6}, 0, "amount 0 passes"},
    // Color Shift: p2 = −1 inverts the lightness; p3 = 0 greys; hue 6 a full turn
    {54, 0, -1, 1, {2, 2, 2}, {6, 6, 6}, 1e-9, "lightness inverted"},
    {54, 0, 1, 0, {8, 0, 0}, {4, 4, 4}, 1e-9, "saturation 0: grey"},
    {54, 6, 1, 1, {2, 5, 7}, {2, 5, 7}, 1e-9, "a full turn returns the colour"},
    // HLS to RGB: hue 0 at full saturation and mid lightness is red
    {7, 1, 1, 1, {0, 127 / 31.875, 8}, {254 * kUnit, 0, 0}, 1e-9, "hue 0 is red"},
    {7, 1, 1, 1, {-360 / 44.82421875, 127 / 31.875, 8}, {254 * kUnit, 0, 0}, 1e-9, "−360° is the colour of 0°"},
};

}  // namespace

TEST(F33Colour, CasesAsTheComponentsDescribeThem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "f33/" << c.id << ": " << c.what);
        SpatialNode n(kF33, c.id);
        n.set(c.p1, c.p2, c.p3);
        expect_near(run(n, c.in.r, c.in.g, c.in.b), c.out, c.tol);
    }
}

// An empty input 1 empties all three outputs; inputs 2 and 3 are not tested
// (1e250 enters the formula), and a NaN anywhere is empty.
TEST(F33Colour, EmptyInputOneEmptiesEveryOutput) {
    for (short id : {5, 6, 7, 34, 37, 38, 39, 44, 49, 50, 54}) {
        SCOPED_TRACE(id);
        SpatialNode n(kF33, id);
        for (const Rgb& in : {Rgb{E, 1, 1}, Rgb{kNaN, 1, 1}, Rgb{1, kNaN, 1}, Rgb{2 * E, 1, 1}}) {
            const Rgb o = run(n, in.r, in.g, in.b);
            EXPECT_EQ(o.r, E);
            EXPECT_EQ(o.g, E);
            EXPECT_EQ(o.b, E);
        }
        const Rgb o = run(n, 1, E, 1);
        EXPECT_TRUE(o.r < E || o.g < E || o.b < E) << "input 2 is not tested";
    }
}

// Three inputs from one father of a one-output family read input 1 alone.
TEST(F33Colour, OneFatherFastPathsReadInputOneAlone) {
    gfunc father;
    father.type = kF31;
    {
        SpatialNode n(kF33, 50);
        n.set(0.25, 2, 0);
        for (gfunc*& f : n.node->fathers) f = &father;
        expect_near(run(n, 3, 0, 8), {6, 6, 6}, 1e-12);
        father.type = kF32;  // a two-output father: the general rule
        expect_near(run(n, 3, 3, 3), {6, 6, 6}, 1e-12);
        EXPECT_NE(run(n, 3, 0, 8).r, 6.0);
        father.type = kF31;
    }
    {
        SpatialNode n(kF33, 5);
        n.set(1, 2, 0.5);
        const double x = 0.001;  // 2·ln(x/8) < −9: that channel gives 0
        const Rgb general = run(n, x, x, x);
        EXPECT_GT(general.g, 0.0);
        for (gfunc*& f : n.node->fathers) f = &father;
        const Rgb fast = run(n, x, 5, 5);
        EXPECT_NEAR(fast.r, x, 1e-15);
        EXPECT_EQ(fast.g, 0.0);
        EXPECT_NEAR(fast.b, general.b, 1e-15);
        EXPECT_EQ(run(n, -1, 5, 5).r, 0.0);
    }
}

// " HLS to RGB" at p1 = 1 inverts " RGB to HLS" up to the rounding of the
// scales.
TEST(F33Colour, HlsToRgbInvertsRgbToHls) {
    SpatialNode to(kF33, 6), from(kF33, 7);
    to.set(1, -1, -1);
    from.set(1, 1, 1);
    for (const Rgb& c : {Rgb{6, 2, 1}, Rgb{1, 5, 3}, Rgb{0.5, 0.5, 7}, Rgb{4, 4, 4}}) {
        const Rgb hls = run(to, c.r, c.g, c.b);
        expect_near(run(from, hls.r, hls.g, hls.b), c, 0.05);
    }
}

// Three equal heights mix input 2's colour in at 0.5, then input 3's at
// 0.15625; the palette is read on preparation only.
TEST(F33Colour, MaxToGradientMixesTheHigherGradients) {
    SpatialNode n(kF33, 49);
    cpalette& p = n.world->tables.palette;
    p.count = 2;
    p.colours[0] = {255, 0, 40, 200};
    p.colours[1] = {255, 250, 120, 0};
    n.set(0, 0, 0);  // each gradient stays at its first colour
    auto at = [&](double t) { return colorgradient(p.colours, palette_count(p.count), t); };
    const normalcolor c0 = at(0), c2 = at(0.4), c4 = at(0.8);
    const double r = (c0.red + 0.5 * (c2.red - c0.red)) * (1 - 0.15625) + 0.15625 * c4.red;
    const Rgb o = run(n, 1, 1, 1);
    EXPECT_NEAR(o.r, r * kUnit, 1e-12);
    const Rgb top = run(n, 0, 2, 0);  // input 2 a quarter unit above: its colour alone
    EXPECT_NEAR(top.b, c2.blue * kUnit, 1e-12);
    p.colours[0] = {255, 255, 255, 255};
    EXPECT_DOUBLE_EQ(run(n, 1, 1, 1).r, o.r);
    n.set(0, 0, 0);
    EXPECT_NE(run(n, 1, 1, 1).r, o.r);
}

// The dither follows the pixel: the lane's master X and Y scaled by the
// pixel-size limit, never the component's inputs.
TEST(F33Colour, DitherReadsTheMasterPositionAndPixelLimit) {
    SpatialNode n(kF33, 44);
    LaneRecord& lane = n.world->lanes[0];
    auto put = [&](double X, double Y) {
        std::fill(std::begin(lane.masterInputs[0]), std::end(lane.masterInputs[0]), X);
        std::fill(std::begin(lane.masterInputs[1]), std::end(lane.masterInputs[1]), Y);
    };
    put(0.1, 0.2);
    const Rgb a = run(n, 4, 4, 4);
    EXPECT_DOUBLE_EQ(run(n, 4, 4, 4).r, a.r);
    put(0.3, 0.2);
    const Rgb b = run(n, 4, 4, 4);
    EXPECT_NE(a.r, b.r);
    lane.pixelScale *= 3;
    EXPECT_NE(run(n, 4, 4, 4).r, b.r);
    n.set(0, -1, -1);  // amplitude 0 adds nothing
    EXPECT_DOUBLE_EQ(run(n, 4, 4, 4).g, 4.0);
}
