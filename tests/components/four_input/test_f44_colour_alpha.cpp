// The f44 colour and alpha operations: their formulas, the background colour
// and alpha rules of samples without colour, the relief pass and the
// background read on every preparation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/colour_gradient.h"
#include "components/four_input/f44_colorshift.h"
#include "components/planar/planar_names.h"
#include "engine/core/world.h"
#include "four_input_fixture.h"

namespace {

// Marks an empty input or output. The tables feed it in directly, and rows with a NaN input expect
// the same outcome as rows with this value.
constexpr double E = gINFINITY;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double B = 128 * 8.0 / 255;  // the default background is (B, B, 8)
// With p1 = 4 and p2 = 1 the highlight row adds exactly 1 to each channel: alpha is clamped to 1,
// so 2, 4, 6 become 3, 5, 7.
constexpr double kHighlight = 1 / 0.35;   // (0.35·w)⁴ = 1

#define X4(x, y, z, w) {G(x), G(y), G(z), G(w)}

// A row starts with the component id and p1 to p3; its last brace holds the four expected outputs.
// Alpha Fade at w = 0.25 weighs the colour by K·w = 0.5, so z gives (3 + 8)/2 = 5.5. Alpha Shade
// at w = 1 heads for 2·1·1 = 2 and p1 = 0.5 goes half way, so 4 becomes 3. Contrast 2 turns 5 into
// 8 + (5 − 8)·2 = 2. An empty w in Contrast & offset gives −8·2 + 2 = −14. The eased floor lifts w
// = 0 by S/4 = 0.125.
const ColourCase kCases[] = {
    // XYZ Scale, XYZ Offset: an empty x gives the background, w passes or is empty
    {0, 2, 3, 4, {S, S, S, S}, X4(1, 1, 1, 0.5), {2, 3, 4, 0.5}, "scaled"},
    {0, 2, 3, 4, {S, S, S, S}, X4(E, 1, 1, 0.5), {B, B, 8, 0.5}, "empty x: background, w kept"},
    {0, 2, 3, 4, {S, S, S, S}, X4(kNaN, 1, 1, 0.5), {B, B, 8, 0.5}, "a NaN x is empty"},
    {0, 2, 3, 4, {S, S, S, S}, X4(1, 1, 1, E), {2, 3, 4, E}, "empty w"},
    {9, 1, 2, 3, {S, S, S, S}, X4(1, 1, 1, -2), {2, 3, 4, -2}, "offset"},
    {9, 1, 2, 3, {S, S, S, S}, X4(E, 1, 1, kNaN), {B, B, 8, E}, "both empty"},
    // Alpha scale & offset
    {7, 2, 3, 1, {S, S, S, S}, X4(1, 1, 1, 2), {2, 2, 2, 7}, "p1·c, p2·w + p3"},
    {7, 2, 3, 1, {S, S, S, S}, X4(1, 1, 1, E), {2, 2, 2, E}, "empty w"},
    {7, 2, 3, 1, {S, S, S, S}, X4(E, 1, 1, 2), {B, B, 8, 7}, "empty x"},
    // RGB * alpha (A = p1/4)
    {3, 4, 0, 0, {S, S, S, S}, {G(2), G(4), G(6), G(0.5)}, {1, 2, 3, 0.5}, "times clamp(w, 0, 1)"},
    {3, 4, 0, 0, {S, S, S, S}, {G(2), G(4), G(6), G(2)}, {2, 4, 6, 2}, "alpha clamped at 1"},
    {3, 4, 1, 0, {S, S, S, S}, {G(2), G(4), G(6), G(kHighlight)}, {3, 5, 7, kHighlight}, "highlights"},
    {3, 4, 0, 0, {S, S, S, S}, X4(E, 1, 1, 1), {E, E, E, E}, "empty x"},
    {3, 4, 0, 0, {S, S, S, S}, X4(1, 1, 1, E), {E, E, E, E}, "empty w"},
    // Alpha Fade (K = 4 − 4·p1 = 2)
    {4, 0.5, 1, -1, {S, S, S, S}, X4(1, 2, 3, 0), {B, B, 8, 0}, "alpha 0: background"},
    {4, 0.5, 1, -1, {S, S, S, S}, X4(1, 2, 3, 0.5), {1, 2, 3, 0.5}, "alpha 1/K: colour"},
    {4, 0.5, 1, -1, {S, S, S, S}, X4(1, 2, 3, 0.25), {(1 + B) / 2, (2 + B) / 2, 5.5, 0.25}, "half way"},
    {4, 0.5, -1, -1, {S, S, S, S}, X4(1, 2, 3, 0), {1, 2, 3, 0}, "Amount −1 reverses"},
    {4, 0.5, 1, -1, {S, S, S, S}, X4(E, 2, 3, 0), {B, B, 8, -8}, "empty x: background, alpha −8"},
    {4, 0.5, 1, -1, {S, S, S, S}, X4(1, 2, 3, E), {B, B, 8, -8}, "empty w: background, alpha −8"},
    // Alpha Shade
    {5, 0.5, 1, -1, {S, S, S, S}, {G(4), G(6), G(8), G(1)}, {3, 4, 5, 1}, "towards 2·p2·w"},
    {5, 0.5, 1, -1, {S, S, S, S}, {G(4), G(6), G(8), G(10)}, {6, 7, 8, 10}, "towards at most 8"},
    {5, 0.5, 1, -1, {S, S, S, S}, X4(1, 1, 1, E), {E, E, E, E}, "empty w"},
    // Smooth floor (F = 0, R = 2, S = 0.5)
    {6, 0, 2, 0.5, {S, S, S, S}, {G(-1), G(9), G(4), G(1)}, {0, 8, 4, 1}, "colour clamped, alpha inside"},
    {6, 0, 2, 0.5, {S, S, S, S}, X4(1, 1, 1, -1), {1, 1, 1, 0}, "below the floor"},
    {6, 0, 2, 0.5, {S, S, S, S}, X4(1, 1, 1, 0), {1, 1, 1, 0.125}, "eased onto the floor"},
    {6, 0, 2, 0.5, {S, S, S, S}, X4(1, 1, 1, 2), {1, 1, 1, 1.875}, "eased under the roof"},
    {6, 0, 2, 0.5, {S, S, S, S}, X4(1, 1, 1, 3), {1, 1, 1, 2}, "above the roof"},
    {6, 0, 2, 0.5, {S, S, S, S}, X4(1, 1, 1, E), {1, 1, 1, 0}, "empty w reads −8"},
    {6, 0, 2, 0.0, {S, S, S, S}, X4(1, 1, 1, -1), {1, 1, 1, 0}, "smoothness 0: hard floor"},
    {6, 0, 2, 0.0, {S, S, S, S}, X4(1, 1, 1, 3), {1, 1, 1, 2}, "smoothness 0: hard roof"},
    {6, 1, 0.5, 0.0, {S, S, S, S}, X4(1, 1, 1, 3), {1, 1, 1, 1.1}, "roof at least floor + 0.1"},
    {6, 0, 2, 0.5, {S, S, S, S}, X4(E, 1, 1, 1), {B, B, 8, 1}, "empty x"},
    // Contrast & offset
    {15, 2, 1, 0, {S, S, S, S}, {G(4), G(8), G(5), G(0.5)}, {0, 8, 2, 0.5}, "contrast 2 pivots on 8"},
    {15, 0.5, 1, 0, {S, S, S, S}, {G(4), G(0), G(8), G(0.5)}, {4, 2, 6, 0.5}, "contrast 0.5 pivots on 4"},
    {15, 1, 2, 1, {S, S, S, S}, X4(1, 1, 1, E), {1, 1, 1, -14}, "empty w reads −8; M = max(|p2|, 1)·p3"},
    {15, 1, 0.5, 3, {S, S, S, S}, X4(1, 1, 1, 2), {1, 1, 1, 4}, "M = p3 when |p2| < 1"},
    {15, 1, 1, 0, {S, S, S, S}, X4(E, 1, 1, 1), {B, B, 8, 1}, "empty x"},
    // Alpha gradient
    {14, 0, 1, 0, {S, S, S, S}, {G(1), G(2), G(3), G(0.3)}, {1, 2, 3, 0.3}, "Amount 0 passes"},
    {14, 1, 1, 0, {S, S, S, S}, {G(1), G(2), G(3), G(E)}, {B, B, 8, E}, "empty w: the background"},
    {14, 0.5, 1, 0, {S, S, S, S}, {G(1), G(2), G(3), G(kNaN)}, {(1 + B) / 2, (2 + B) / 2, 5.5, E}, "a NaN w is empty"},
};

}  // namespace

TEST(F44ColourAlpha, CasesAsTheComponentsDescribeThem) {
    expect_colour_cases(kF44, 4, kCases, std::size(kCases));
}

// The expected colour comes from the curve function itself, run on the node's own palette, so this
// pins the position on the curve and the output units, not the shape of the curve.
TEST(F44ColourAlpha, AlphaGradientTakesThePalettesCurveAtGwPlusP3) {
    FourInputNode n(kF44, 14);
    // Amount 1 leaves nothing of the input colour, so the outputs can be compared with the curve
    // alone.
    n.set(1, 0.5, 0.25);  // G = 1/8
    // These give the positions 0.25, 0.5, 0.875 and −4.75. The last lies far below 0, where the
    // component must still agree with the curve function.
    for (double w : {0.0, 2.0, 5.0, -40.0}) {
        SCOPED_TRACE(w);
        double g[3];
        fbeziercolorgradient(&n.world->tables.palette, w / 8 + 0.25, g);
        n.at(1, 1, 1, w);
        // The curve is in 0..255 and the outputs are in colour units, where 255 corresponds to 8.
        for (int o = 0; o < 3; ++o) EXPECT_DOUBLE_EQ(n.out(o), g[o] * 8.0 / 255);
        EXPECT_EQ(n.out(3), w);
    }
}

TEST(F44ColourAlpha, TheReliefPassLeavesTheColourAfterTheEmptyTest) {
    for (short id : {3, 4}) {
        SCOPED_TRACE(id);
        FourInputNode n(kF44, id);
        // For id 3 these values give A = 1 and highlights of strength 1, so an ordinary pass at w
        // = 0.7 would turn red 1 into about 0.704. The exact comparison with 1 below therefore
        // shows that the formula was skipped.
        n.set(4, 1, -2);
        // The flag belongs to lane 0, the lane that the samples below are evaluated on.
        relief_pass_flag(n.world.get(), 0) = 1;
        n.at(1, 2, 3, 0.7);
        EXPECT_EQ(n.out(0), 1);
        EXPECT_EQ(n.out(1), 2);
        EXPECT_EQ(n.out(2), 3);
        EXPECT_EQ(n.out(3), 0.7);
        n.at(E, 2, 3, 0.7);  // an empty sample stays empty in both passes
        // The two components differ in what an empty x gives: id 3 writes empty outputs, id 4
        // writes the background.
        const double emptyRed = id == 3 ? E : B;
        EXPECT_EQ(n.out(0), emptyRed);
        // The same empty sample is run again in the ordinary pass, which must give the same red.
        relief_pass_flag(n.world.get(), 0) = 0;
        n.at(E, 2, 3, 0.7);
        EXPECT_EQ(n.out(0), emptyRed);
    }
}

TEST(F44ColourAlpha, EachPreparationReadsTheBackgroundAgain) {
    for (short id : {0, 4, 6, 7, 9, 14, 15}) {
        SCOPED_TRACE(id);
        FourInputNode n(kF44, id);
        n.set(1, 1, 0);
        // The first entry is not a colour channel: 0, 255 and 51 are red, green and blue and
        // become 0, 8 and 1.6. Three different values also expose swapped channels. The change
        // comes after the node was built and set, so only the message below can bring it in.
        n.world->shadingColours[0] = {255, 0, 255, 51};
        // The alpha gradient is sent the compile message here, the others the prepare message.
        SendHandlerMessage(n.node.get(), id == 14 ? kMsgCompile : kMsgPrepare);
        // Each component needs a sample that shows the pure background. The alpha gradient shows
        // it for an empty w at Amount 1, so its x stays a real value; the others get an empty x,
        // and id 4 also gets alpha 0.
        const double w = id == 14 ? E : (id == 4 ? 0.0 : 1.0);
        n.at(id == 14 ? 2.0 : E, 1, 1, w);
        EXPECT_DOUBLE_EQ(n.out(0), 0.0);
        EXPECT_DOUBLE_EQ(n.out(1), 8.0);
        EXPECT_DOUBLE_EQ(n.out(2), 51 * 8.0 / 255);
    }
}

// The colour shift's evaluation over the values its handler prepares.
TEST(F44ColourAlpha, ColourShiftTurnsHueAndScalesLightnessAndSaturation) {
    struct Case {
        double p1, p2, p3;  // hue shift (H0 = 60·p1 + 360), lightness, saturation
        double x, y, z, w;
        double out[4];
        // Rows that expect the background use 0, which demands exact equality, since those outputs
        // are fixed values and not the result of a hue conversion.
        double tolerance;
        const char* what;
    };
    // Red (8, 0, 0) has lightness (8 + 0)/2 = 4, which is why saturation 0 gives 4 in all three
    // channels. In the clamping row 12 and −3 become 8 and 0, so the result is plain red.
    const Case cases[] = {
        {1, 1, 1, 8, 0, 0, 0.5, {8, 8, 0, 0.5}, 1e-12, "red turned 60° is yellow"},
        {6, 1, 1, 2, 5, 7, 0.5, {2, 5, 7, 0.5}, 1e-12, "a full turn returns the colour"},
        {0, 1, 0, 8, 0, 0, 0.5, {4, 4, 4, 0.5}, 1e-12, "saturation 0: grey of the lightness"},
        {0, -1, 1, 0, 0, 0, 0.5, {8, 8, 8, 0.5}, 1e-12, "negative lightness inverts black to white"},
        {0, 1, 1, 12, -3, 0, 0.5, {8, 0, 0, 0.5}, 1e-12, "channels clamped to 0..8 first"},
        {0, 1, 1, E, 0, 0, 0.5, {B, B, 8, -8}, 0, "empty x: background, alpha −8"},
        {0, 1, 1, 8, 0, 0, E, {B, B, 8, -8}, 0, "empty w: background, alpha −8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FourInputNode n(kF44, 10);
        // The parameters and the prepared values are written by hand, without a message to the
        // handler, so a failure here points at the evaluation. Both must describe the same p1,
        // hence the handler's own hue formula in the work values.
        n.node->params[0] = c.p1;
        n.node->params[1] = c.p2;
        n.node->params[2] = c.p3;
        *work_as<ColourShiftWork>(n.node.get()) = {60 * c.p1 + 360, {B, B, 8}};
        const double in[4] = {c.x, c.y, c.z, c.w};
        // Only channel 0 of each input is set: the first three inputs carry red, green and blue as
        // separate scalars and the fourth carries alpha.
        for (int i = 0; i < 4; ++i) n.set_channel(i, 0, in[i]);
        f44_colorshift(n.node.get(), 0);
        for (int o = 0; o < 4; ++o) EXPECT_NEAR(n.out(o), c.out[o], c.tolerance) << "output " << o + 1;
    }
}

TEST(F44ColourAlpha, ColourShiftByAHugeHueStillGivesAColour) {
    FourInputNode n(kF44, 10);
    n.node->params[1] = n.node->params[2] = 1;
    // The third value is what p1 = 6e200 would prepare. None of these leaves a meaningful angle,
    // so the test asks only for a finite, valid colour.
    for (double h0 : {1e300, -1e300, 3.6e202 + 360, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(h0);
        *work_as<ColourShiftWork>(n.node.get()) = {h0, {B, B, 8}};
        for (int i = 0; i < 3; ++i) n.set_channel(i, 0, i == 0 ? 8.0 : 0.0);
        n.set_channel(3, 0, 1);
        f44_colorshift(n.node.get(), 0);
        // Which hue comes out is left open. With lightness and saturation at 1, any turn of pure
        // red keeps its largest channel at 8 and its smallest at 0, so these two are checked
        // instead of single channels.
        const double hi = std::max({n.out(0), n.out(1), n.out(2)}), lo = std::min({n.out(0), n.out(1), n.out(2)});
        EXPECT_NEAR(hi, 8, 1e-9);
        EXPECT_NEAR(lo, 0, 1e-9);
    }
}

// One handler prepares the colour shift of both families: the hue turn and
// the background colour in colour units.
TEST(F44ColourAlpha, ColourShiftHandlerPreparesHueTurnAndBackgroundInBothFamilies) {
    for (short type : {kF44, kF33}) {
        SCOPED_TRACE(type);
        // The same component has id 10 in one family and id 54 in the other.
        FourInputNode n(type, type == kF44 ? 10 : 54);
        EXPECT_EQ(n.node->handler, &f44_colorshift_handler);
        // A negative shift shows the purpose of the added full turn: 60·(−1.5) + 360 = 270, which
        // is still a positive angle.
        n.node->params[0] = -1.5;
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        const ColourShiftWork m = *work_as<ColourShiftWork>(n.node.get());
        EXPECT_DOUBLE_EQ(m.h0, 270.0);
        EXPECT_DOUBLE_EQ(m.background.x, B);
        EXPECT_DOUBLE_EQ(m.background.y, B);
        EXPECT_DOUBLE_EQ(m.background.z, 8.0);
    }
}

// The f44 row binds the colour shift itself: a bound node, prepared by its
// handler, turns red by 60° into yellow through its own evaluation.
TEST(F44ColourAlpha, ColourShiftRowBindsItsEvaluation) {
    FourInputNode n(kF44, 10);
    EXPECT_EQ(n.node->eval, &f44_colorshift);
    n.node->params[0] = 1;
    n.node->params[1] = n.node->params[2] = 1;
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    const double in[4] = {8, 0, 0, 0.5};
    for (int i = 0; i < 4; ++i) n.set_channel(i, 0, in[i]);
    // The call goes through the bound pointer and uses the work values the handler has just
    // written, unlike the tests above that fill them by hand.
    n.node->eval(n.node.get(), 0);
    const double want[4] = {8, 8, 0, 0.5};
    for (int o = 0; o < 4; ++o) EXPECT_NEAR(n.out(o), want[o], 1e-12) << "output " << o + 1;
}
