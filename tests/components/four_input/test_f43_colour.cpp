// The f43 colour and w compositing: the second colour from a packed w or the
// palette, the w moves, their empty rules and their handler messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/colour_gradient.h"
#include "components/shared/hue_wrap.h"
#include "engine/core/world.h"
#include "four_input_fixture.h"

namespace {

constexpr double E = gINFINITY;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kBgR = 128 * 8.0 / 255, kBgB = 8.0;  // the default background in colour units

const ColourCase kCases[] = {
    // RGB Mix, C from a packed w
    {0, 1, 1, -1, {S, S, S, P}, {G(1), G(2), G(3), {2, 4, 6}}, {3, 6, 9}, "x + C"},
    {0, 1, 1, -1, {S, S, S, P}, {G(E), G(2), G(3), {2, 4, 6}}, {E, E, E}, "empty x"},
    {0, 1, 1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(E)}, {E, E, E}, "empty w"},
    // RGB Multiply: (Cc + 4·p2)·p1/8 + 1 − p1
    {1, 0.5, 0.5, -1, {S, S, S, P}, {G(2), G(4), G(8), G(4)}, {1.75, 3.5, 7}, "factor 0.875"},
    // RGB Alpha: T = 4, F = 4 (floor 1 when p2 = 0); w is C's first channel
    {2, 0.5, 0.5, -1, {S, S, S, P}, {G(2), G(2), G(2), {6, 0, 0}}, {4, 1, 1}, "half way"},
    {2, 0.5, 0.5, -1, {S, S, S, P}, {G(2), G(2), G(2), {8, 0, 0}}, {8, 0, 0}, "at T + F: C"},
    {2, 0.5, 0.5, -1, {S, S, S, P}, {G(2), G(2), G(2), {4, 0, 0}}, {2, 2, 2}, "at T: x"},
    {2, 0.5, 0.0, -1, {S, S, S, P}, {G(2), G(2), G(2), {4.5, 0, 0}}, {3.25, 1, 1}, "feather floor 1"},
    // RGB Interpolate
    {3, 0, -1, -1, {S, S, S, P}, {G(1), G(2), G(3), {2, 4, 6}}, {1, 2, 3}, "0 gives x"},
    {3, 1, -1, -1, {S, S, S, P}, {G(1), G(2), G(3), {2, 4, 6}}, {2, 4, 6}, "1 gives C"},
    // w Offset
    {5, 1, 2, 3, {S, S, S, S}, {G(1), G(1), G(1), G(2)}, {3, 5, 7}, "moved by w"},
    {5, 1, 2, 3, {S, S, S, S}, {G(1), G(1), G(1), G(E)}, {1, 1, 1}, "empty w passes"},
    {5, 1, 2, 3, {S, S, S, S}, {G(1), G(1), G(1), G(kNaN)}, {1, 1, 1}, "a NaN w is empty: passes"},
    {5, 1, 2, 3, {S, S, S, S}, {G(E), G(1), G(1), G(2)}, {E, E, E}, "empty x"},
    // w Scale: Floor 3 above Roof 2
    {6, 1, 3, 2, {S, S, S, S}, {G(1), G(2), G(3), G(5)}, {2, 4, 6}, "above Roof: Roof"},
    {6, 1, 3, 2, {S, S, S, S}, {G(1), G(2), G(3), G(1.5)}, {3, 6, 9}, "else Floor"},
    {6, 0.5, 0, 2, {S, S, S, S}, {G(1), G(2), G(3), G(1.5)}, {1.25, 2.5, 3.75}, "c·(1 + p1·(w − 1))"},
    {6, 1, 0, 2, {S, S, S, S}, {G(1), G(2), G(3), G(E)}, {1, 2, 3}, "empty w passes"},
    // w Multiply, w Divide
    {31, -1, -1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {2, 4, 6}, "w·x"},
    {32, -1, -1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(4)}, {0.25, 0.5, 0.75}, "x/w"},
    {32, -1, -1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(1e-7)}, {8e5, 16e5, 24e5}, "+1e−7"},
    {32, -1, -1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(-1e-7)}, {-8e5, -16e5, -24e5}, "−1e−7"},
    {32, -1, -1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(0.0)}, {8e5, 16e5, 24e5}, "0"},
    {32, -1, -1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(-0.0)}, {8e5, 16e5, 24e5}, "−0 counts as +"},
    // w Color Shift (H = 60·p1): red turned by 60° is yellow
    {24, 1, 0, 0, {S, S, S, S}, {G(8), G(0), G(0), G(1)}, {8, 8, 0}, "60 degrees"},
    {24, 1, 0, 0, {S, S, S, S}, {G(8), G(0), G(0), G(0)}, {8, 0, 0}, "h' = 360 is hue 0"},
    {24, -6, 0, 0, {S, S, S, S}, {G(8), G(0), G(0), G(2)}, {8, 0, 0}, "h' = −360 is hue 0"},
    {24, 1, 0, 0, {S, S, S, S}, {G(8), G(0), G(0), G(E)}, {E, E, E}, "empty w"},
    // w Color Fade (Feather 0.5: full colour at w ≥ 2)
    {25, 0.5, 0, -1, {S, S, S, S}, {G(1), G(2), G(3), G(-5)}, {1, 2, 3}, "Amount 0 passes"},
    {25, 0.5, 1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(0)}, {kBgR, kBgR, kBgB}, "w 0: background"},
    {25, 0.5, 1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(2)}, {1, 2, 3}, "w 1/(1 − p1): colour"},
    {25, 0.5, -1, -1, {S, S, S, S}, {G(1), G(2), G(3), G(0)}, {1, 2, 3}, "negative Amount reverses"},
};

}  // namespace

TEST(F43Colour, CasesAsTheComponentsDescribeThem) { expect_colour_cases(kF43, 3, kCases, std::size(kCases)); }

TEST(F43Colour, TheSecondColourOfAScalarWIsThePaletteAtAQuarterOfW) {
    FourInputNode n(kF43, 0);
    n.set(0, 1, -1);  // C alone
    for (double w : {0.0, 1.3, 2.0, 4.0, -3.0}) {
        SCOPED_TRACE(w);
        double rgb[3];
        fvcolorgradient(&n.world->tables.palette, w / 4.0, rgb);
        n.at(1, 1, 1, w);
        for (int o = 0; o < 3; ++o) EXPECT_DOUBLE_EQ(n.out(o), rgb[o] * 8.0 / 255.0);
    }
}

TEST(F43Colour, HueWrapKeepsEveryAngleInsideAFullTurn) {
    struct Case {
        double h, wrapped;
    };
    for (Case c : {Case{0, 0}, Case{360, 0}, Case{-360, 0}, Case{720.5, 0.5}, Case{-90, 270}, Case{-0.0, 0},
                   Case{-1e-300, 0}, Case{kNaN, 0}, Case{std::numeric_limits<double>::infinity(), 0}}) {
        SCOPED_TRACE(c.h);
        const double r = wrap_hue_degrees(c.h);
        EXPECT_EQ(r, c.wrapped);
        EXPECT_FALSE(std::signbit(r));
    }
    for (double h : {1e200, -1e200, 3.6e202 + 360, 1e300}) {
        const double r = wrap_hue_degrees(h);
        EXPECT_TRUE(r >= 0 && r < 360) << h << " -> " << r;
    }
}

TEST(F43Colour, ColourShiftAtAHugeWStillGivesAColourOfTheSameLightness) {
    // Pure red (saturation 255, lightness 127.5) keeps one channel at 8 and
    // one at 0 whatever hue it is turned to.
    FourInputNode n(kF43, 24);
    n.set(6, 0, 0);
    for (double w : {1e200, -1e200, 3e15 + 0.5}) {
        SCOPED_TRACE(w);
        n.at(8, 0, 0, w);
        const double hi = std::max({n.out(0), n.out(1), n.out(2)}), lo = std::min({n.out(0), n.out(1), n.out(2)});
        EXPECT_NEAR(hi, 8, 1e-9);
        EXPECT_NEAR(lo, 0, 1e-9);
    }
}

TEST(F43Colour, HandlerMessagesOfTheMixesScaleAndFade) {
    {
        // Compiling clears the inner compiled tree of the mixes.
        FourInputNode n(kF43, 1);
        smalltree dummy{};
        n.node->innerTree = &dummy;
        SendHandlerMessage(n.node.get(), kMsgCompile);
        EXPECT_EQ(n.node->innerTree, nullptr);
    }
    {
        // w Scale: preparing raises Roof to 1; an old document's Roof becomes 4.
        FourInputNode n(kF43, 6);
        n.set(1, 0, 0.25);
        EXPECT_EQ(n.node->params[2], 1.0);
        n.node->tree->version = 20;
        n.node->params[2] = 2;
        n.node->keyParams[0][2] = 2;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        EXPECT_EQ(n.node->params[2], 4.0);
        EXPECT_EQ(n.node->keyParams[0][2], 2.0);
        n.node->tree->version = 21;
        n.node->params[2] = 2;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        EXPECT_EQ(n.node->params[2], 2.0);
    }
    {
        // w Color Fade reads the background on every preparation.
        FourInputNode n(kF43, 25);
        n.set(0.5, 1, -1);
        n.world->shadingColours[0] = {255, 0, 255, 51};
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        n.at(1, 2, 3, 0);
        EXPECT_DOUBLE_EQ(n.out(0), 0.0);
        EXPECT_DOUBLE_EQ(n.out(1), 8.0);
        EXPECT_DOUBLE_EQ(n.out(2), 51 * 8.0 / 255);
    }
}

TEST(F43Colour, RotateTurnsByTheTableSine) {
    FourInputNode n(kF43, 7);
    n.set(1.5707963267948966, 0, 0);  // a quarter turn in xy at w = 1
    n.at(1, 0, 0, 1);
    EXPECT_NEAR(n.out(0), 0, 2e-3);
    EXPECT_NEAR(n.out(1), 1, 2e-3);
    EXPECT_NEAR(n.out(2), 0, 1e-12);
    n.at(1, 2, 3, 1e250);  // an empty w is not tested: the angle is huge, the point stays finite
    for (int o = 0; o < 3; ++o) EXPECT_TRUE(std::isfinite(n.out(o)));
}
