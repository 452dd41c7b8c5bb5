// The components of two, three and four outputs as the component library
// lists them, typed from the component descriptions; the Set Constants'
// option modes; the handlers shared between f13 and f14.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "components/family_tables.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/f1n_shared_handlers.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "expected_rows.h"
#include "one_input_fixture.h"

namespace {

// Several slider bounds are multiples of pi, so the tables write them as products such as 4 * kPi
// and do not repeat rounded decimals.
constexpr double kPi = 3.141592653589793;
constexpr int R = kClassByRange;

// Each parameter reads label, lowest value, highest value, default, whole-number flag, class.
// After the parameters come the option kind, which is 3 for the Set Constant, and a 0. Blanks
// inside the quotes belong to the expected text. A row that names fewer than three parameters
// leaves the rest value-initialised, with zero ranges.
const OneInputRow kF12Rows[] = {
    {0, " Set Constant", {{"Set constant x ", -16, 16, 0, false, R}, {"Set constant y ", -16, 16, 0, false, R}}, 3, 0},
    {1, " Modulo & int ", {{"Real Modulo (x) ", 0.125, 32, 2, false, R}, {"Phase ", -2, 2, 0, false, R}, {"Int Modulo (y) ", 2, 32, 2, true, R}}, 0, 0},
    {2, " Linear motion", {{"Direction ", -2 * kPi, 2 * kPi, kPi, false, R}, {"Speed ", 0, 8, 1, false, R}}, 0, 0},
    {3, " Circular motion", {{"Radius ", 0, 4 * kPi, kPi, false, R}, {"Speed X ", -8, 8, 1, false, R}, {"Speed Y ", -8, 8, 1, false, R}}, 0, 0},
    {4, " Random motion", {{"Amplitude ", -8, 8, kPi, false, R}, {"Speed ", 0, 8, 1, false, R}}, 0, 0},
    {5, " Math : atan & tgt  ", {{"Amplitude ", -2 * kPi, 2 * kPi, 1, false, R}}, 0, 0},
    {6, " Math : log & exp  ", {{"Amplitude ", -2 * kPi, 2 * kPi, 1, false, R}}, 0, 0},
    {7, " Cubic Clip ", {{"Input Scale ", 0, 2, 1, false, R}, {"Offset ", -4, 4, 0, false, R}, {"Amplitude ", 0, 32, 4, false, R}}, 0, 0},
    {8, " 2D derivative dx,dy", {{"Amplitude ", -8, 8, 1, false, R}, {"Normalize % ", 0, 1, 1, false, R}}, 0, 0},
    // Every label ends with a blank: "Modulo ".
    {9, " Integer Modulo", {{"Modulo ", 2, 32, 8, true, R}, {"Freq x ", 0, 1, 0.5, false, R}, {"Freq y ", 0, 1, 0.25, false, R}}, 0, 0},
};

// The parameter sets from here to kNeon are each used by one f13 row and one f14 row, mostly under
// different ids, so an edit here changes what is expected of both families.
const OneInputParam kRandomColour[3] = {{"Color Variance ", -2, 2, 1, false, R}, {"Saturation ", 0, 1, 1, false, R}, {"Luminance ", 0, 1, 0.5, false, R}};
const OneInputParam kShade[3] = {{"Red ", 0, 8, 0, false, R}, {"Green ", 0, 8, 2, false, R}, {"Blue ", 0, 8, 6, false, R}};
const OneInputParam kHue[3] = {{"Hue Variance ", 0, 2, 1, false, R}, {"Saturation ", 0, 1, 1, false, R}, {"Luminance ", 0, 1, 0.5, false, R}};
const OneInputParam kGamma[3] = {{"Gamma red ", 0.125, 8, 1, false, R}, {"Gamma green ", 0.125, 8, 1, false, R}, {"Gamma blue ", 0.125, 8, 1, false, R}};
// Two parameters are given but the array still has three elements, because row() accepts nothing
// shorter and copies p[2]. The third is value-initialised, just as if the row had been written out
// with two.
const OneInputParam kGradient[3] = {{"Gradient Scale X ", 0, 4, 1, false, R}, {"Gradient Offset ", -2, 2, 0, false, R}};
const OneInputParam kIndexed[3] = {{"Gradient Scale X ", 0, 4, 1, false, R}, {"Gradient Offset ", -2, 2, 0, false, R}, {"Gradient Index ", 0, 39, 0, true, R}};
const OneInputParam kConstant[3] = {{"X/Red Value ", -16, 16, 1, false, R}, {"Y/Green Value ", -16, 16, 1, false, R}, {"Z/Blue Value ", -16, 16, 1, false, R}};
const OneInputParam kNeon[3] = {{"Red ", 0, 8, 6, false, R}, {"Green ", 0, 8, 0, false, R}, {"Blue ", 0, 8, 2, false, R}};

// Taking the array by reference to exactly three elements makes a set of another size a compile
// error instead of a read past its end. Only the Set Constant rows pass an option kind; the others
// keep 0.
OneInputRow row(short id, const char* name, const OneInputParam (&p)[3], int optionKind = 0) {
    return {id, name, {p[0], p[1], p[2]}, optionKind, 0};
}

TEST(F1nRows, F12AsTheLibraryListsThem) { expect_rows_as_listed(kF12, kF12Rows, std::size(kF12Rows)); }

TEST(F1nRows, F13AsTheLibraryListsThem) {
    // Rows built with row() take their parameters from the sets above. Those written out in full
    // have values that belong to this family alone.
    const OneInputRow rows[] = {
        {0, " Unpack", {}, 0, 0},
        row(1, " Set Constant", kConstant, 3),
        row(2, " Random color", kRandomColour),
        row(3, " Shaded plain color", kShade),
        row(4, " Hue color", kHue),
        row(5, " RGB gamma", kGamma),
        row(6, " Main gradient", kGradient),
        row(7, " Indexed gradient", kIndexed),
        {8, " Color Sines ", {{"Red freq ", -4 * kPi, 4 * kPi, 1, false, R}, {"Green freq ", -4 * kPi, 4 * kPi, 2, false, R}, {"Blue freq ", -4 * kPi, 4 * kPi, 4, false, R}}, 0, 0},
        row(9, " RGB Neon line", kNeon),
        {10, " RGB half plane ", {{"Amplitude ", -8, 8, 4, false, R}, {"Offset ", -16, 16, 0, false, R}, {"Color Cycle ", 0, 1, 0.5, false, R}}, 0, 0},
        // Every label ends with a blank: "A ".
        {11, " Set Vector (Ax,Bx,Cx)", {{"A ", -4, 4, 1, false, R}, {"B ", -4, 4, 1, false, R}, {"C ", -4, 4, 1, false, R}}, 0, 0},
        {12, " 3D derivative dx,dy,dz", {{"Amplitude ", -8, 8, 1, false, R}, {"Normalize % ", 0, 1, 1, false, R}}, 0, 0},
    };
    expect_rows_as_listed(kF13, rows, std::size(rows));
}

TEST(F1nRows, F14AsTheLibraryListsThem) {
    // The half plane is spelled out here and not shared with f13: its Offset defaults to 2, while
    // f13's defaults to 0. The Neon line does share its set, although its id is 4 here and 9 in
    // f13.
    const OneInputRow rows[] = {
        {0, " Unpack", {}, 0, 0},
        row(1, " Set Constant", kConstant, 3),
        row(2, " Random color", kRandomColour),
        {3, " RGBa half plane ", {{"Amplitude ", -8, 8, 4, false, R}, {"Offset ", -16, 16, 2, false, R}, {"Color Cycle ", 0, 1, 0.5, false, R}}, 0, 0},
        row(4, " RGBa Neon line", kNeon),
        {5, " RGBa Sin x ", {{"Frequency ", -4, 4, 1, false, R}, {"Amplitude ", -8, 8, 1, false, R}, {"Color Cycle ", 0, 1, 0.5, false, R}}, 0, 0},
        {6, " Shifted Harmonics", {{"Frequency ", 0, 4 * kPi, 1, false, R}, {"Amplitude ", -8, 8, 8, false, R}, {"Harmonic Offset ", 0, 32, 0, true, R}}, 0, 0},
        row(7, " Main gradient", kGradient),
        row(8, " Shaded plain color", kShade),
        row(9, " Hue color", kHue),
        {10, " Scaled Harmonics", {{"Frequency ", 0, 4 * kPi, 1, false, R}, {"Harmonic Spacing ", 1, 6, 2, false, R}, {"Harmonic Offset ", -1, 24, 0, true, R}}, 0, 0},
        {11, " Random Verticals", {{"Amount ", 0, 1, 0.5, false, R}, {"Color Cycle ", 0, 1, 0.5, false, R}, {"Frequency ", 0, 8, 1, false, R}}, 0, 0},
        row(12, " Indexed gradient", kIndexed),
        row(13, " RGB gamma", kGamma),
    };
    expect_rows_as_listed(kF14, rows, std::size(rows));
}

// Integer parameters' message 5: (p − lo)/(hi − lo) of the whole value.
TEST(F1nRows, IntegerSlidersReadBack) {
    // k is the index of the parameter under test, p its value and s the slider position expected.
    // For f14's component 10 the range is -1 to 24, so the value 4 reads back as (4 + 1) / (24 +
    // 1) = 5/25. The low bound must be subtracted even when it is negative.
    struct Case {
        short type, id;
        int k;
        double p, s;
    } cases[] = {{kF12, 1, 2, 5, 3.0 / 30}, {kF12, 9, 0, 8, 6.0 / 30}, {kF13, 7, 2, 13, 13.0 / 39},
                 {kF14, 6, 2, 16, 0.5},     {kF14, 10, 2, 4, 5.0 / 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.id);
        OneInputNode n(c.type, c.id);
        n.node->params[c.k] = c.p;
        // The start value -1 lies outside the slider range 0 to 1, so a handler that writes
        // nothing cannot pass by accident.
        double s[3] = {-1, -1, -1};
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &s[0], &s[1], &s[2]);
        EXPECT_DOUBLE_EQ(s[c.k], c.s);
    }
    // Scaled Harmonics: slider s gives trunc(25s − 1).
    OneInputNode n(kF14, 10);
    // The slider 0.03 is the telling case: 25 * 0.03 - 1 = -0.25, which truncates to 0. Rounding
    // down, or truncating before the 1 is subtracted, would give -1. The ends 0 and 1 give -1 and
    // 24, the bounds of the range, and 0.5 gives 11.
    for (double s : {0.0, 0.03, 0.05, 0.5, 1.0}) {
        double a = 0.1, b = 0.2, c = s;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
        EXPECT_EQ(n.node->params[2], std::trunc(25 * s - 1)) << s;
    }
}

// The slider ranges of the Set Constants follow the option mode, every parameter.
TEST(F1nRows, SetConstantSlidersFollowTheMode) {
    // Mode 0 has the same bounds as the listed rows; the other two modes replace them while the
    // node keeps its id.
    struct Mode {
        uint8_t mode;
        double lo, hi;
    } modes[] = {{0, -16, 16}, {1, -128, 128}, {2, -180, 180}};
    for (short type : {kF12, kF13, kF14}) {
        // In f13 and f14 id 0 is Unpack, so their Set Constant is 1. The f12 one is 0 and has only
        // two parameters.
        const short id = type == kF12 ? 0 : 1;
        const int count = type == kF12 ? 2 : 3;
        for (const Mode& m : modes) {
            SCOPED_TRACE(testing::Message() << "family " << type << " mode " << int(m.mode));
            OneInputNode n(type, id);
            n.node->optionMode = m.mode;
            double min[kParams], max[kParams];
            arb_findparamrange(n.node.get(), min, max);
            // Only the first count entries are compared, since the arrays start uninitialised and
            // f12 names no third parameter.
            for (int k = 0; k < count; ++k) {
                EXPECT_EQ(min[k], m.lo);
                EXPECT_EQ(max[k], m.hi);
            }
            // Every range is symmetric about zero, so half the low bound and a quarter of the high
            // one land on the same slider positions in each mode. In mode 0 they are -8 and 4,
            // giving 8/32 = 0.25 and 20/32 = 0.625; in mode 2 they are -90 and 45, giving 90/360
            // and 225/360.
            n.set(m.lo / 2, m.hi / 4, 0.0);
            double s[3] = {-1, -1, -1};
            SendHandlerMessage(n.node.get(), kMsgReadSliders, &s[0], &s[1], &s[2]);
            EXPECT_DOUBLE_EQ(s[0], 0.25);
            EXPECT_DOUBLE_EQ(s[1], 0.625);
        }
    }
}

// Message 6: f12 sets the option count and keeps the mode; f13 and f14 set mode 0.
TEST(F1nRows, SetConstantDefaultsAndModes) {
    OneInputNode pair(kF12, 0);
    // A mode other than 0 is set first, because only then can a kept mode be told from one that
    // was reset.
    pair.node->optionMode = 2;
    SendHandlerMessage(pair.node.get(), kMsgDefaults);
    EXPECT_EQ(pair.node->optionKind, 3);
    EXPECT_EQ(pair.node->optionMode, 2);
    for (short type : {kF13, kF14}) {
        OneInputNode n(type, 1);
        n.node->optionMode = 2;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionKind, 3);
        EXPECT_EQ(n.node->optionMode, 0);
        // The value 1 is the default typed in kConstant, so the message restores the parameters as
        // well as the mode.
        EXPECT_EQ(n.node->params[0], 1.0);
    }
}

// The shared handlers: one function per component answers for both families;
// f14's Set Constant and Random Verticals answer through f13's and f34's.
TEST(F1nRows, SharedHandlersServeBothFamilies) {
    // Each entry pairs the f13 id with the f14 id of the same component. The ids differ in all but
    // the first pair, so one cannot stand in for the other.
    struct Shared {
        short f13, f14;
        HandlerProc handler;
    } shared[] = {{2, 2, f1n_randomcolor_handler}, {3, 8, f1n_shadecolor_handler}, {4, 9, f1n_huecolor_handler},
                  {5, 13, f1n_gammacolor_handler}, {6, 7, f1n_KVgrad_handler},    {7, 12, f1n_indexgrad_handler}};
    for (const Shared& s : shared) {
        OneInputNode a(kF13, s.f13), b(kF14, s.f14);
        EXPECT_EQ(a.node->handler, s.handler);
        EXPECT_EQ(b.node->handler, s.handler);
        // One handler answers the name message for both nodes, so the two names must agree
        // whatever the id.
        EXPECT_EQ(a.label(kMsgName), b.label(kMsgName));
    }
    OneInputNode constant(kF14, 1);
    EXPECT_EQ(constant.node->handler, f14_Constant_handler);
    // The row's handler name is checked as well as the pointer, so f14 must be listed under its
    // own handler name even though f13's code does the answering. Wrapping the literal in
    // std::string compares characters, not addresses.
    EXPECT_EQ(bound_row(constant.node.get())->handlerName, std::string("f14_Constant_handler"));
    OneInputNode verticals(kF14, 11);
    EXPECT_EQ(verticals.node->handler, f14_RndVLines_handler);
    // Message 8 through the f34 handler builds the colour cycle, closed.
    const auto* cycle = work_as<RandomVerticalsWork>(verticals.node.get());
    // Closed means that the last entry, 15, repeats entry 0. The test sends no message of its own
    // here, so the table has to be filled by the time the node is constructed.
    EXPECT_EQ(cycle->colours[15], cycle->colours[0]);
    // A table holding one value throughout would also satisfy the closing check, so a neighbouring
    // entry must differ.
    EXPECT_NE(cycle->colours[1], cycle->colours[0]);
}

}  // namespace
