/*
 * Checks the byte and double colour arithmetic against tables of inputs and results: blends,
 * scaling and adding, and the conversions between RGB and hue, saturation and lightness. A
 * normalcolor lists alpha first, then red, green and blue, and much of the checking is about which
 * calls write alpha. Many outputs are filled beforehand with values such as 9 or 7, so that a
 * channel left unwritten shows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "colour/colour_blend.h"
#include "colour/colour_models.h"
#include "palette_test_util.h"
#include "platform/drawing_state.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const normalcolor kA = {10, 0, 100, 200};
const normalcolor kB = {250, 255, 0, 100};
}  // namespace

// Both blends clamp t to 0 to 1 and give the first colour for a NaN. ColorLERP makes its result
// opaque; PColorLERP blends alpha too, 10 + 0.5 × 240 = 130.
TEST(ColourBlend, LerpFamilies) {
    struct Case { double t; normalcolor lerp, plerp; } cases[] = {
        {0.0, {255, 0, 100, 200}, kA},
        {-1.0, {255, 0, 100, 200}, kA},
        {kNaN, {255, 0, 100, 200}, kA},
        {0.5, {255, 127, 50, 150}, {130, 127, 50, 150}},
        {1.0, {255, 255, 0, 100}, kB},
        {1.5, {255, 255, 0, 100}, kB},
    };
    for (const Case& c : cases) {
        normalcolor out;
        ColorLERP(&out, &kA, &kB, c.t);
        EXPECT_EQ(out, c.lerp) << c.t;
        PColorLERP(&out, &kA, &kB, c.t);
        EXPECT_EQ(out, c.plerp) << c.t;
    }
    // Here t counts in 256ths, so 256 and not 255 reaches the second colour: at 255 a channel is
    // 255 × 255 / 256 = 254.004, stored as 254.
    const normalcolor clear = {0, 0, 0, 0}, full = {255, 255, 255, 255};
    struct Int { int t; normalcolor out; } ints[] = {
        {128, {127, 127, 127, 127}}, {300, full}, {256, full}, {0, clear}, {-5, clear}, {1, {0, 0, 0, 0}}, {255, {254, 254, 254, 254}},
    };
    for (const Int& c : ints) {
        normalcolor out;
        PColorLERP256(&out, &clear, &full, c.t);
        EXPECT_EQ(out, c.out) << c.t;
    }
    normalcolor down;
    // The difference −127.5 must truncate to −127; an arithmetic right shift would round it down
    // to −128 and give 127.
    PColorLERP256(&down, &full, &clear, 128);  // toward zero: 255 − 127
    EXPECT_EQ(down, (normalcolor{128, 128, 128, 128}));
}

TEST(ColourBlend, InterpolThroughThree) {
    // The middle colour sits at t 0.5, so 0.25 is halfway from c0 to c1. A NaN ends at c2 here,
    // unlike in the two-colour blends.
    const normalcolor c0 = {1, 0, 0, 0}, c1 = {2, 100, 200, 50}, c2 = {3, 200, 0, 250};
    struct Case { double t; normalcolor out; } cases[] = {
        {0.5, {99, 100, 200, 50}},    // c1's red, green, blue; alpha untouched
        {0.25, {99, 50, 100, 25}},
        {0.75, {99, 150, 100, 150}},
        {1.5, c2}, {kNaN, c2}, {-0.1, c0},
    };
    for (const Case& c : cases) {
        normalcolor out = {99, 9, 9, 9};
        ColorInterpol(c0, c1, c2, &out, c.t);
        EXPECT_EQ(out, c.out) << c.t;
    }
}

TEST(ColourBlend, ScaleAddAndBackground) {
    struct Scale { double f; normalcolor out; } scales[] = {
        {2.0, {7, 20, 255, 0}}, {0.5, {7, 5, 75, 0}}, {-1.0, {7, 0, 0, 0}}, {1e300, {7, 255, 255, 0}}, {kNaN, {7, 0, 0, 0}},
    };
    for (const Scale& s : scales) {
        normalcolor c = {7, 10, 150, 0};
        CScale(&c, s.f);
        EXPECT_EQ(c, s.out) << s.f;
    }
    // The extreme constants must saturate, not wrap: INT_MAX + 150 does not fit an int. The
    // destination keeps its own alpha, 5, not the source's 7.
    struct Add { int k; normalcolor out; } adds[] = {
        {10, {5, 20, 160, 10}}, {-300, {5, 0, 0, 0}}, {INT_MAX, {5, 255, 255, 255}}, {INT_MIN, {5, 0, 0, 0}},
    };
    for (const Add& a : adds) {
        const normalcolor src = {7, 10, 150, 0};
        normalcolor dst = {5, 1, 1, 1};
        CconstAdd(&src, a.k, &dst);
        EXPECT_EQ(dst, a.out) << a.k;
    }
    const normalcolor back = {0, 1, 128, 255};
    // A byte widens to 16 bits as v × 257, which takes 255 to exactly 65535.
    SetBackNcolor(&back);
    EXPECT_EQ(gDrawingState.backColor.red, 257);
    EXPECT_EQ(gDrawingState.backColor.green, 32896);
    EXPECT_EQ(gDrawingState.backColor.blue, 65535);
}

// Hue is in degrees, saturation and lightness run to 255. Hue 30 is halfway up a ramp from m1 to
// m2, so green is 1 + 0.5 × 254 = 128.
TEST(ColourModels, IntegerHslToRgb) {
    struct Case { int h, s, l; normalcolor out; } cases[] = {
        {0, 255, 128, {9, 255, 1, 1}},       // m2 = 255, m1 = 1
        {360, 255, 128, {9, 9, 9, 9}},       // sector 6: unchanged
        {-30, 255, 128, {9, 9, 9, 9}},       // below 0: unchanged, though −0.5 truncates to sector 0
        {-1, 255, 128, {9, 9, 9, 9}},
        {200, 0, 100, {9, 100, 100, 100}},   // grey
        {120, 255, 64, {9, 0, 128, 0}},
        {30, 255, 128, {9, 255, 128, 1}},
        {300, 255, 128, {9, 255, 1, 255}},
    };
    for (const Case& c : cases) {
        normalcolor out = {9, 9, 9, 9};
        myHSLtoRGB(c.h, c.s, c.l, &out);
        EXPECT_EQ(out, c.out) << c.h << " " << c.s << " " << c.l;
    }
}

// For {200, 100, 50} lightness is (200 + 50) / 2 = 125, saturation 255 × 150 / 250 = 153 and hue
// 60 × 50 / 150 = 20. Black, white and grey must give hue and saturation 0, not the NaN of a 0 /
// 0.
TEST(ColourModels, DoubleConversions) {
    struct Case { double rgb[3]; double hsl[3]; } cases[] = {
        {{255, 255, 0}, {60, 255, 127.5}},
        {{0, 0, 0}, {0, 0, 0}},
        {{255, 0, 0}, {0, 255, 127.5}},
        {{255, 0, 255}, {300, 255, 127.5}},
        {{0, 0, 255}, {240, 255, 127.5}},
        {{90, 90, 90}, {0, 0, 90}},
        {{200, 100, 50}, {20, 153, 125}},
        {{255, 255, 255}, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        double hsl[3], back[3];
        doubleRGBtoHSL(c.rgb[0], c.rgb[1], c.rgb[2], hsl);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(hsl[k], c.hsl[k], 1e-9) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
        doubleHSLtoRGB(hsl[0], hsl[1], hsl[2], back);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], c.rgb[k], 1e-9) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }
    // The 7s must survive hues 360 and −0.5, which lie outside the accepted turn.
    double out[3] = {7, 7, 7};
    doubleHSLtoRGB(360, 255, 127.5, out);
    EXPECT_EQ(out[0], 7);
    doubleHSLtoRGB(-0.5, 255, 127.5, out);
    EXPECT_EQ(out[0], 7);
    doubleHSLtoRGB(30, 255, 127.5, out);
    EXPECT_EQ(out[1], 127.5);
}

// Half a turn of hue takes each channel to largest + smallest − itself, so {200, 100, 0} becomes
// {0, 100, 200} and a grey stays put.
TEST(ColourModels, HueRotate180) {
    struct Case { int r, g, b; normalcolor out; } cases[] = {
        {255, 0, 0, rgb(0, 255, 255)},
        {0, 255, 255, rgb(255, 0, 0)},
        {0, 0, 255, rgb(255, 255, 0)},
        {0, 0, 0, rgb(0, 0, 0)},
        {90, 90, 90, rgb(90, 90, 90)},
        {200, 100, 0, rgb(0, 100, 200)},
    };
    for (const Case& c : cases) {
        normalcolor out = {9, 9, 9, 9};
        HueRotate180(&out, c.r, c.g, c.b);
        EXPECT_EQ(out, c.out) << c.r << " " << c.g << " " << c.b;
    }
}

// The conversion works in place: red, green and blue then hold hue, lightness and saturation, with
// alpha untouched. Blue's hue is 2/3 of a turn, 170.67 of 256, stored as 170.
TEST(ColourModels, ByteHlsThroughSixteenBitHsl) {
    // Known images: hue as a fraction of a turn, then lightness, then saturation.
    struct Known { normalcolor rgb, hls; } known[] = {
        {{5, 255, 0, 0}, {5, 0, 128, 255}},
        {{5, 0, 255, 0}, {5, 85, 128, 255}},
        {{5, 0, 0, 255}, {5, 170, 128, 255}},
        {{5, 255, 255, 255}, {5, 0, 255, 0}},
        {{5, 90, 90, 90}, {5, 0, 90, 0}},
    };
    for (const Known& k : known) {
        normalcolor c = k.rgb;
        RGB2HLS_Ncolor(&c);
        EXPECT_EQ(c, k.hls) << k.rgb;
    }
    // Round trips: greys come back exactly; colours within the byte hue's
    // quantisation (a 256th of a turn moves a channel by up to 6).
    const normalcolor table[] = {rgb(0, 0, 0), rgb(255, 255, 255), rgb(128, 128, 128), rgb(37, 37, 37),
                                 rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 0),
                                 rgb(10, 100, 250), rgb(225, 0, 21), rgb(200, 150, 100), rgb(1, 2, 3)};
    for (const normalcolor& in : table) {
        normalcolor c = in;
        RGB2HLS_Ncolor(&c);
        HLS2RGB_Ncolor(&c);
        EXPECT_EQ(c.alpha, 255);
        // The hue circle has six ramps of up to 255, so one hue step moves a channel by 6 × 255 /
        // 256, just under 6. A grey has no saturation, so its hue plays no part.
        const int tolerance = in.red == in.green && in.green == in.blue ? 0 : 6;
        EXPECT_NEAR(c.red, in.red, tolerance) << in;
        EXPECT_NEAR(c.green, in.green, tolerance) << in;
        EXPECT_NEAR(c.blue, in.blue, tolerance) << in;
    }
}
