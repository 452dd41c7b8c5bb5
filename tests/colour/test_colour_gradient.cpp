/*
 * Pins down the palette lookups, which turn a position from 0 to 1 into a colour by straight-line
 * or Bezier interpolation, and with them the plain average and the colour map built in steps. The
 * same input runs through several entry points that must agree, over an array, a palette or a
 * table of doubles. The expected values also fix truncation, the clamping of positions and counts,
 * and what a NaN gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "colour/colour_gradient.h"
#include "palette_test_util.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}

// The position spreads over count − 1 segments: t 0.1 on three colours is 0.2 into the first, so
// red is 10 + 0.2 × 100 = 30 and blue 30 − 0.2 × 30 = 24. The byte version truncates the
// difference before adding it, so halfway from white down to black is 255 − 127 = 128, while going
// up gives 127.
TEST(LinearLookup, EndRulesAndInterpolation) {
    const normalcolor bw[] = {{0, 0, 0, 0}, {0, 255, 255, 255}};
    const normalcolor wb[] = {{0, 255, 255, 255}, {0, 0, 0, 0}};
    const normalcolor three[] = {{9, 10, 20, 30}, {9, 110, 20, 0}, {9, 210, 220, 0}};
    struct Case {
        const char* name;
        const normalcolor* colours;
        int count;
        double t;
        double f[3];       // fcolorgradient
        normalcolor c;     // colorgradient
    } cases[] = {
        {"count 1", three, 1, 0.7, {10, 20, 30}, rgb(10, 20, 30)},
        {"count 0", three, 0, 0.7, {10, 20, 30}, rgb(10, 20, 30)},
        {"count −5", three, -5, 0.7, {10, 20, 30}, rgb(10, 20, 30)},
        {"t 0", three, 3, 0.0, {10, 20, 30}, rgb(10, 20, 30)},
        {"t −3", three, 3, -3.0, {10, 20, 30}, rgb(10, 20, 30)},
        {"t 1", three, 3, 1.0, {210, 220, 0}, rgb(210, 220, 0)},
        {"t 1e250", three, 3, 1e250, {210, 220, 0}, rgb(210, 220, 0)},
        {"t 0.5 on the middle colour", three, 3, 0.5, {110, 20, 0}, rgb(110, 20, 0)},
        {"t 0.75", three, 3, 0.75, {160, 120, 0}, rgb(160, 120, 0)},
        {"black to white", bw, 2, 0.5, {127.5, 127.5, 127.5}, rgb(127, 127, 127)},
        {"white to black: difference first", wb, 2, 0.5, {127.5, 127.5, 127.5}, rgb(128, 128, 128)},
        {"t 0.1", three, 3, 0.1, {30, 20, 24}, rgb(30, 20, 24)},
    };
    for (const Case& c : cases) {
        double r, g, b;
        fcolorgradient(c.colours, c.count, c.t, &r, &g, &b);
        EXPECT_DOUBLE_EQ(r, c.f[0]) << c.name;
        EXPECT_DOUBLE_EQ(g, c.f[1]) << c.name;
        EXPECT_DOUBLE_EQ(b, c.f[2]) << c.name;
        EXPECT_EQ(colorgradient(c.colours, c.count, c.t), c.c) << c.name;  // always opaque
        // The same lookup on a palette and on a table of RGB vectors.
        cpalette p = make_palette({});
        // The count is set apart from the colours, since 0 and −5 must still answer with colour 0.
        p.count = c.count;
        for (int i = 0; i < 3 && i < (c.colours == three ? 3 : 2); ++i) p.colours[i] = c.colours[i];
        double v[3];
        fvcolorgradient(&p, c.t, v);
        EXPECT_DOUBLE_EQ(v[0], c.f[0]) << c.name;
        double table[9];
        for (int i = 0; i < 3; ++i) {
            table[3 * i] = p.colours[i].red;
            table[3 * i + 1] = p.colours[i].green;
            table[3 * i + 2] = p.colours[i].blue;
        }
        fcolorvectorgradient(table, c.count, c.t, &r, &g, &b);
        EXPECT_DOUBLE_EQ(g, c.f[1]) << c.name;
    }
}

// A NaN fails every ordered comparison, so neither end rule catches it: the doubles come out NaN,
// the bytes as colour 0.
TEST(LinearLookup, NotANumberInterpolatesFromColourZero) {
    const normalcolor three[] = {{9, 10, 20, 30}, {9, 110, 20, 0}, {9, 210, 220, 0}};
    double r, g, b;
    fcolorgradient(three, 3, kNaN, &r, &g, &b);
    EXPECT_TRUE(std::isnan(r) && std::isnan(g) && std::isnan(b));
    EXPECT_EQ(colorgradient(three, 3, kNaN), rgb(10, 20, 30));
    fcolorgradient(three, 1, kNaN, &r, &g, &b);  // one colour: the count test answers first
    EXPECT_EQ(r, 10);
    const double table[6] = {1, 2, 3, 4, 5, 6};
    fcolorvectorgradient(table, 2, kNaN, &r, &g, &b);
    EXPECT_TRUE(std::isnan(r));
}

TEST(LinearLookup, StaysInsideSixtyFourColours) {
    // On the heap, so a read past slot 63 is caught by the address sanitizer.
    auto p = std::make_unique<cpalette>();
    p->count = 64;
    for (int i = 0; i < 64; ++i) p->colours[i] = rgb(i, 2 * i, 3 * i);
    // The largest double below 1 lands just under 63, in segment 62, whose upper end is the last
    // slot. Truncation then leaves red at 62 and gives green 124 + 1 and blue 186 + 2.
    const double below1 = std::nextafter(1.0, 0.0);
    double r, g, b;
    fcolorgradient(p->colours, 64, below1, &r, &g, &b);
    EXPECT_NEAR(r, 63, 1e-9);
    EXPECT_EQ(colorgradient(p->colours, 64, below1), rgb(62, 125, 188));
}

TEST(BezierLookup, EdgeCases) {
    const cpalette two = make_palette({rgb(0, 50, 100), rgb(200, 150, 100)});
    // With two colours the curve must equal the straight line to the bit, outside 0 to 1 as well.
    for (double t : {-0.5, 0.0, 0.3, 1.0, 2.0}) {
        double bez[3], lin[3];
        fbeziercolorgradient(&two, t, bez);
        fvcolorgradient(&two, t, lin);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(bez[k], lin[k]) << t;
    }
    // At t 0.25 the curve is halfway along its first segment, with control points 0 and 100 − 200
    // / 6 = 66.67: 0.375 × 66.67 + 0.125 × 100 = 37.5.
    const cpalette three = make_palette({rgb(0, 0, 0), rgb(100, 100, 100), rgb(200, 200, 200)});
    struct Case { double t; double value; } cases[] = {
        {0.0, 0}, {1.0, 200}, {-4.0, 0}, {9.0, 200}, {0.5, 100},
        // A copied neighbour equal to the end colour counts as present: the
        // control point falls on the end colour, so the curve starts flat
        // (37.5 rather than the 50 of a straight line).
        {0.25, 37.5}, {0.75, 162.5},
    };
    for (const Case& c : cases) {
        double v[3];
        fbeziercolorgradient(&three, c.t, v);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.value, 1e-6) << c.t;
    }
    double v[3];
    fbeziercolorgradient(&three, kNaN, v);
    EXPECT_TRUE(std::isnan(v[0]));
}

TEST(ColourAverage, CountsInAndOutOfRange) {
    cpalette p = make_palette({rgb(0, 0, 0), rgb(10, 20, 30)});
    double v[3];
    fcoloraverage(&p, v);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[2], 15);
    for (int32_t count : {0, -5}) {
        p.count = count;
        fcoloraverage(&p, v);
        EXPECT_EQ(v[0], 0);
        EXPECT_EQ(v[1], 0);
    }
    // A count of 100 is cut to the 64 slots for sum and divisor alike: 32 × 64 / 64 = 32, where
    // dividing by 100 would give 20.48.
    for (int i = 0; i < 64; ++i) p.colours[i] = rgb(i < 32 ? 0 : 64, 0, 0);
    p.count = 100;
    fcoloraverage(&p, v);
    EXPECT_EQ(v[0], 32);
}

TEST(ColourMap, StepsInSinglePrecision) {
    const normalcolor three[] = {{0, 0, 0, 0}, {100, 100, 200, 50}, {200, 200, 0, 250}};
    normalcolor out[8];
    // The filler shows where writing stops: 4 steps make 5 entries, and the sixth must keep its
    // ones. The returned pointer is one past the last entry written.
    std::fill(std::begin(out), std::end(out), normalcolor{1, 1, 1, 1});
    EXPECT_EQ(Buildgradation_CMAP(out, three, 3, 4, false), out + 5);
    const normalcolor expected[] = {three[0], {50, 50, 100, 25}, three[1], {150, 150, 100, 150}, three[2], {1, 1, 1, 1}};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], expected[k]) << k;

    // Black to white over 4 entries: the float positions 1.3333334 and
    // 1.6666667 give 85 and 170 (doubles would give 84 and 169), and the last
    // position reaches 2 exactly: white.
    const normalcolor bw[] = {rgb(0, 0, 0), rgb(255, 255, 255)};
    Buildgradation_CMAP(out, bw, 2, 3, false);
    EXPECT_EQ(out[1], rgb(85, 85, 85));
    EXPECT_EQ(out[2], rgb(170, 170, 170));
    EXPECT_EQ(out[3], rgb(255, 255, 255));

    // The last argument multiplies the colour by its alpha: 100 × 128 / 255 is about 50.2, stored
    // as 50. Zero steps still write one entry.
    const normalcolor half[] = {{128, 255, 100, 0}};
    EXPECT_EQ(Buildgradation_CMAP(out, half, 1, 0, true), out + 1);
    EXPECT_EQ(out[0], (normalcolor{128, 128, 50, 0}));

    std::fill(std::begin(out), std::end(out), normalcolor{1, 1, 1, 1});
    EXPECT_EQ(Buildgradation_CMAP(out, three, 3, -1, false), out);
    EXPECT_EQ(Buildgradation_CMAP(out, three, 0, 4, false), out);
    EXPECT_EQ(Buildgradation_CMAP(out, three, -2, 4, false), out);
    EXPECT_EQ(out[0], (normalcolor{1, 1, 1, 1}));
}
