// The f11 shaping and wave components as the component library lists them:
// names, labels, slider ranges, defaults, integer parameters, range classes
// and what message 6 sets. Typed from the component descriptions, never
// from the code's table, and checked through the handler messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expected_rows.h"
#include "one_input_fixture.h"

namespace {

// The digits give the double nearest to π. The table builds its angle limits and defaults from
// this constant, so a Phase of ±4π or an Amplitude default of π/2 is rounded in a single
// multiplication or division and can be compared with the component's own value.
constexpr double kPi = 3.141592653589793;
// A row starts with the component's id and name, then holds none to three parameters in slider
// order. A parameter reads label, low end, high end, default, whether it is an integer, and range
// class: Ax+B's Scaling runs from −16 to 16, starts at 1, takes fractions and is of class 3.
// Ranges and defaults are parameter values, not slider positions. Rows are grouped by kind and not
// sorted, so the id and not the position tells which component a row describes. A deliberate
// change to a component's labels or ranges has to be repeated here by hand.
const OneInputRow kRows[] = {
    {0, " Ax+B", {{"Scaling ", -16, 16, 1, false, 3}, {"Offset ", -32, 32, 0, false, 3}}, 3, 0},
    {1, " Sin x", {{"Frequency ", -8, 8, 1, false, 0}, {"Phase ", -4 * kPi, 4 * kPi, 0, false, 0}, {"Amplitude ", 0, 16, kPi / 2, false, 3}}, 0, 0},
    {2, " x power A", {{"Power ", 0.125, 16, 1, false, 3}, {"Scale ", 0.00390625, 4, 1, false, 0}}, 0, 0},
    {3, " A - x", {{"Level ", 0, 16, 1, false, 3}}, 0, 0},
    {4, " x + A sin Bx", {{"Amplitude ", 0, 2, 1.5, false, 0}, {"Frequency ", -2, 4, kPi, false, 0}}, 0, 0},
    {6, " Abs x", {}, 0, 0},
    {7, " Power sin", {{"Frequency ", 0, 4, 2, false, 0}, {"Phase ", -4 * kPi, 4 * kPi, 1, false, 0}, {"Power ", 0, 4, 1, false, 0}}, 0, 0},
    {8, " Gaussian ", {{"Scale ", 0.0001, 128, 1, false, 3}, {"Phase ", -4 * kPi, 4 * kPi, 0, false, 0}, {"Amplitude ", 0, 8, kPi, false, 0}}, 3, 0},
    {9, " Saw wave", {{"Frequency ", -8, 8, 1, false, 0}, {"Phase ", -4 * kPi, 4 * kPi, 0, false, 0}, {"Amplitude ", 0, 16, kPi / 2, false, 3}}, 0, 0},
    {10, " Clip", {{"Contrast ", 0.125, 8, 1, false, 0}, {"Offset ", -8, 8, 0, false, 0}, {"Cutoff ", 0.25, 16, 4, false, 3}}, 0, 0},
    {11, " A/x", {{"Amplitude ", -4, 4, 1, false, 0}}, 0, 0},
    {12, " A(1-exp(-x))", {{"Amplitude ", 0.25, 8, 1, false, 0}}, 0, 0},
    {13, " C Log (Cx+B)", {{"Amount ", 0, 1, 1, false, 1}, {"Offset B ", 0, 2.718281828459045, 1, false, 0}, {"Scale C ", 0.5, 4, 1, false, 0}}, 0, 0},
    {14, " A/(xx+A-1)", {{"Amplitude ", 1.05, 2.0, 1.25, false, 0}}, 0, 0},
    {16, " x(Sin x)", {{"Frequency ", 0.125, 4, 2, false, 0}, {"Phase ", -2 * kPi, 2 * kPi, 0, false, 2}, {"Amplitude ", 0.25, 4, 1, false, 0}}, 0, 0},
    {17, " Cubic Clip", {{"Amplitude ", 1, 16, 2, false, 3}, {"Offset ", -0.5, 1.5, 0, false, 0}}, 0, 0},
    {18, " Sphere", {{"Radius ", 0.125, 2 * kPi, 1, false, 2}}, 0, 0},
    {19, " Exp : B(A power X)", {{" A ", 0.0625, 4, 1.2, false, 0}, {"Amplitude ", 0.0625, 2, 1, false, 0}}, 0, 0},
    {20, " x+A", {{"Offset ", -64, 64, 0, false, 3}}, 0, 0},
    {21, " Power slope", {{"Size ", 0.25, 8, 4, false, 0}, {"Phase ", -32, 32, -1, false, 3}, {"Power ", 0.125, 16, 8, false, 3}}, 0, 0},
    {22, " A - Abs(x)", {{"Size ", 1, 4, 2, false, 0}, {"Offset ", -8, 8, 0, false, 0}}, 0, 0},
    {23, " Floor", {{"Floor level ", -32, 0, 0, false, 0}, {"Roof level ", 0, 64, 8, false, 3}}, 0, 0},
    {24, " Smooth Abs x", {{"Amount ", 0.125, 2, 1, false, 0}}, 0, 0},
    {31, " U wave", {{"Frequency ", 0, 8, 1, false, 0}, {"Phase ", -4 * kPi, 4 * kPi, 0, false, 0}, {"Amplitude ", 0, 4, kPi / 2, false, 0}}, 0, 0},
    {33, " Sin(Bx)/sin(x)", {{"Frequency ", 0, 8, 1, false, 0}, {"Harmonics ", 0, 16, 0, true, 3}, {"Amplitude ", 0, 2, kPi / 2, false, 0}}, 0, 0},
    {34, " Plateau ", {{"Slope ", 0.0625, 8, 4, false, 0}, {"Size ", -4, 20, 4, false, 3}, {"Amplitude ", -8, 8, 4, false, 0}}, 0, 0},
    {36, " Grains", {{"Frequency ", 0, 8, 1.2732395447351628, false, 0}, {"Size ", 0, 1, 0.5, false, 1}, {"Amplitude ", 0, 16, 2, false, 3}}, 0, 0},
    {38, " Tile wave", {{"Frequency ", 0, 8, 1, false, 0}, {"Phase ", -4 * kPi, 4 * kPi, 0, false, 0}, {"Amplitude ", 0, 16, kPi / 2, false, 3}}, 0, 0},
    {39, " Split & stretch", {{"Amount ", 0, 16, 2, false, 3}, {"Offset ", -4 * kPi, 4 * kPi, 0, false, 0}, {"Smooth ", 0, 1, 0.5, false, 1}}, 0, 0},
    {42, " Contrast", {{"Contrast amount ", -1, 1, 0.5, false, 0}, {"Offset ", -4, 4, 0, false, 0}}, 0, 0},
    {43, " Mirror", {{"Scaling ", 0, 4, 1, false, 0}, {"Offset ", -32, 32, 1, false, 3}, {"Smoothing ", 0, 1, 0, false, 1}}, 0, 0},
    {46, " Saw", {{"Right Slope ", -64, 64, 2, false, 3}, {"Offset ", -4, 4, 0, false, 0}, {"Amplitude ", 0, 8, 4, false, 0}}, 0, 0},
    {48, " x squared", {{"Amount ", 0, 1, 1, false, 1}, {"Scale ", 1, 32, 4, false, 3}}, 0, 0},
    {49, " Smooth floor", {{"Floor level ", -32, 32, 0, false, 3}, {"Roof level ", 0, 64, 2, false, 3}, {"Smoothness ", 0, 4, 0.125, false, 0}}, 0, 0},
    {52, " Modulo ", {{"Period ", 0, 32, 2 * kPi, false, 3}, {"Phase ", -8, 8, 0, false, 0}, {"Amplitude ", 0, 16, 1, false, 3}}, 0, 0},
    {53, " Semitones Seq ", {{"Loops ", 2, 32, 4, true, 3}, {"Phase ", 0, 64, 32, false, 3}, {"Amplitude ", 0, 8, 1, false, 0}}, 0, 0},
    // The label of the operation is its name in string list 1101.
    {55, " Math tools #", {{"x squared ", 0, 16, 0.5, true, 4}}, 0, 1},
    {58, " Set Constant", {{"Set constant ", -16, 16, 1, false, 3}}, 3, 0},
    // Steps, pulses, noises and random values.
    {5, " Random", {{"Amplitude ", -8, 8, 1, false, 0}, {"Frequency ", 0, 16, 1, false, 3}, {"Phase ", -32, 32, 0, false, 3}}, 0, 0},
    {25, " Randomize", {{"Amount ", 0, 8, 1, false, 0}, {"Frequency ", 0, 8, 1, false, 0}, {"Phase ", -32, 32, 0, false, 3}}, 0, 0},
    {32, " Quantize", {{"Frequency ", 0.125, 16, 1, false, 3}, {"Amount ", 0, 1, 1, false, 1}, {"Smoothing ", 0, 1, 0, false, 1}}, 0, 0},
    {35, " Fractal noise", {{"Amplitude ", -8, 8, 4, false, 0}, {"Frequency ", 0, 16, 1, false, 3}, {"Phase ", -32, 32, 0, false, 3}}, 0, 0},
    {37, " Periodic Random", {{"Frequency ", 0, 8, 2, false, 0}, {"Phase ", -32, 32, 0, false, 3}, {"Amplitude ", 0, 16, 4, false, 3}}, 0, 0},
    {41, " Discrete Random", {{"Amplitude ", 0, 8, 4, false, 0}, {"Frequency ", 0, 16, 1, false, 3}, {"Phase ", -32, 32, 0, false, 3}}, 0, 0},
    {44, " Multi Perlin noise", {{"Amplitude ", -8, 8, 4, false, 0}, {"Octaves ", 1, 128, 4, false, 3}, {"Frequency ", 0, 32, 2, false, 3}}, 2, 0},
    {45, " Smooth Steps", {{"Amplitude ", 0, 1, 0.9, false, 1}, {"Randomness ", 0, 1, 1, false, 1}, {"Frequency ", 0.0625, 8, 1, false, 0}}, 0, 0},
    {47, " Linear Random", {{"Amplitude ", -8, 8, 4, false, 0}, {"Frequency ", 0, 16, 1, false, 3}, {"Phase ", -32, 32, 0, false, 3}}, 0, 0},
    // The label of the mode is its wave's name in string list 1102 and its sharpness.
    {56, " Tech Waves #", {{" Square med #", 0, 26, 1, true, 4}, {"Amplitude ", 0, 16, 1, false, 3}, {"Frequency ", 0, 32, 1, false, 3}}, 1, 1},
    {57, " Variable Steps #", {{" Random Steps soft #", 0, 7, 2, true, 4}, {"Amplitude ", 0, 16, 1, false, 3}, {"Frequency ", 0, 32, 1, false, 3}}, 0, 0},
    // Memories, Iterations, the gate and the derivatives.
    {15, " Derivative", {{"Amplitude ", 0, 2, 1, false, 0}, {"Offset ", -2, 4, 0, false, 0}}, 0, 0},
    {26, " 2D Derivative", {{"Light Direction dx ", -2, 2, 1, false, 0}, {"Light Direction dy ", -2, 2, 1, false, 0}, {"Offset ", -2, 4, 0, false, 0}}, 0, 0},
    {27, " infinity gate/mask", {{"Maximum ", 0, 100, 16, false, 3}, {"Minimum ", -100, 2, 0, false, 0}, {"Invert mask ", -1, 1, 0, true, 0}}, 0, 0},
    {28, " Iterations", {{"Multiplier/Value ", 0, 8, 1, false, 0}, {"Iterations ", 0, 64, 0, true, 3}}, 0, 0},
    {29, " Memory Max", {}, 0, 0},
    {30, " Memory Add", {{"Start Value ", -4, 2, 0, false, 0}, {"Sum Gain ", 0, 2, 1, false, 0}}, 0, 0},
    {40, " Memory Min", {}, 0, 0},
    // Smoothness's default 0 lies below its range.
    {50, " Memory Diff", {{"Smoothness ", 0.0000001, 2, 0, false, 0}}, 0, 0},
    {51, " 2D Slope", {{"Amplitude ", 0, 8, 1, false, 0}, {"Offset ", -1, 1, 0, false, 0}}, 0, 0},
    {54, " Memory Fractal Add", {{" Power slope ", 0.5, 2, 1, false, 0}, {" Sum gain ", 0, 2, 1, false, 0}}, 0, 0},
    // The compiled-tree holder.
    {kHolderId, " Line", {{"Blend ", 0, 1, 1, false, 1}, {"Recursion ", 0, 128, 0, true, 3}}, 6, 0},
};

}  // namespace

// The leading spaces, trailing spaces and # signs in the table's strings are part of the expected
// text, so tidying them would change what this test demands of the labels.
TEST(F11Rows, NamesLabelsRangesDefaultsAndClassesAreTheLibrarys) {
    // The rows carry ids without a family, so the family is passed beside them. The count comes
    // from the array itself, and a row added to the table is handed over with no number to update.
    expect_rows_as_listed(kF11, kRows, std::size(kRows));
}

// The option-scaled parameter changes its slider range with the mode; the
// work value follows the mode too.
TEST(F11Rows, OptionScaledSlidersFollowTheMode) {
    // Both components with a scaled first parameter go through the same three modes. The mode 0
    // range, −16 to 16, is the one their rows in kRows list; modes 1 and 2 widen it to ±128 and
    // ±180.
    struct Case {
        short id;
        uint8_t mode;
        double lo, hi;
    } cases[] = {{0, 0, -16, 16}, {0, 1, -128, 128}, {0, 2, -180, 180},
                 {58, 0, -16, 16}, {58, 1, -128, 128}, {58, 2, -180, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " mode " << int(c.mode));
        OneInputNode n(kF11, c.id);
        // The mode is written straight into the node, with no message sent in between, so the
        // range lookup and the two slider messages below have to work from the mode the node holds
        // at the time of the call.
        n.node->optionMode = c.mode;
        double min[kParams], max[kParams];
        // Both arrays have room for kParams entries because the lookup reports on the whole node,
        // but just entry 0, the first parameter, is compared here.
        arb_findparamrange(n.node.get(), min, max);
        EXPECT_EQ(min[0], c.lo);
        EXPECT_EQ(max[0], c.hi);
        // The position 0.3 is off centre on purpose of the check: these ranges are symmetric, so
        // 0.5 would give 0 in every mode and could not tell one range from another. The other two
        // sliders rest at 0.
        double s = 0.3, z = 0, y = 0;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s, &z, &y);
        // The slider maps linearly onto the range. Position 0.3 gives −16 + 0.3·32 = −6.4 in mode
        // 0, −128 + 0.3·256 = −51.2 in mode 1 and −180 + 0.3·360 = −72 in mode 2.
        const double v = c.lo + 0.3 * (c.hi - c.lo);
        // Set Constant takes whole degrees in the degree mode.
        EXPECT_DOUBLE_EQ(n.node->params[0], c.id == 58 && c.mode == 2 ? std::trunc(v) : v);
        // A slider position lies between 0 and 1, so the starting value −1 shows up as a failure
        // if the message leaves the variable unwritten.
        double back = -1;
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &back, &z, &y);
        // The expected position is worked out from the stored parameter and not from 0.3, so a
        // value that was cut to whole degrees on the way in is still read back correctly. The
        // small tolerance covers the rounding of one trip through the range.
        EXPECT_NEAR(back, (n.node->params[0] - c.lo) / (c.hi - c.lo), 1e-15);
    }
}

// The defaults message has to overwrite what the node already holds, and not just fill in a fresh
// node. Both fields are therefore first set to something other than the value expected afterwards.
TEST(F11Rows, SetConstantDefaultsMakeItsInputUniform) {
    OneInputNode n(kF11, 58);
    n.node->inputModes[0] = kInputVarying;
    n.node->optionMode = 2;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    // Set Constant's output does not depend on x, which is why its first input goes back to
    // uniform even though it was varying before the message.
    EXPECT_EQ(n.node->inputModes[0], kInputUniform);
    EXPECT_EQ(n.node->optionMode, 0);
    // This is the same 3 that stands after the parameters in Set Constant's row of kRows. The
    // defaults put the mode back to 0 but keep the kind, so the scaled slider ranges stay
    // available.
    EXPECT_EQ(n.node->optionKind, 3);
}
