// The f41 and f42 components as their descriptions list them: names,
// labels, slider ranges, defaults, whole-number parameters and what message
// 6 sets. Typed from the descriptions, never from the code's table, and
// checked through the handler messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "components/expected_params.h"
#include "components/family_tables.h"
#include "four_input_fixture.h"

namespace {

// The literal rounds to the double nearest pi, and multiplying it by 2 or -2 only changes the
// exponent and the sign. Bounds written as -2 * kPi or 2 * kPi therefore carry no rounding error
// of their own.
constexpr double kPi = 3.141592653589793;

// One component as it should stand right after binding. Rows fill this by position, and six int
// fields sit side by side, so a field added or moved in the middle would shift the numbers of the
// rows below it without a compile error. New fields belong at the end, where rows that omit them
// get zero.
struct ExpectedRow {
    short type, id;
    const char* name;
    // Each entry is label, low end, high end, default and the whole-number flag: {" Angle A ", 5,
    // 120, 30, true} is a slider from 5 to 120 that starts at 30 and holds whole numbers. A row
    // may give fewer than three entries, or {} for a component without parameters; the rest are
    // then initialised as empty.
    ExpectedParam p[3];
    // These depend mostly on the family: f42 rows have 12 and 8, f43 rows end in 14 and f44 rows
    // in 16. In f41 the output is 1 except for " Pack", which has 3. The input kind varies more:
    // the packed f43 rows take 1, apart from " Packed Depth sort" with 16.
    int inputKind, outputKind;
    // Four neighbouring ints that are easy to swap. optionMode is 0 in every row, since binding
    // chooses no mode. modeListKind is nonzero just for the rows whose name ends in "#", and
    // componentFlag is 1 just for f42 ids 19, 21 and 22.
    int optionKind, optionMode, modeListKind, componentFlag;
    // True for f41 id 9 alone; the last test in this file follows how that flag is lost again.
    bool rare;
    // A bit mask over the parameters, counted from bit 0: the holders' value 2 is 1 << 1, the
    // second parameter. Rows with 0 lock nothing.
    int lockMask;
};

// These macros expand to one braced ExpectedParam, so AMP(-4, 4, 1) becomes {"Amplitude ", -4, 4,
// 1, false}. The trailing blank belongs to the label. They fit only sliders with exactly this
// label; near matches such as " Amount " or "Offset x " are written out in the row.
#define AMP(lo, hi, d) {"Amplitude ", lo, hi, d, false}
#define PHASE(lo, hi, d) {"Phase ", lo, hi, d, false}
#define FREQ(lo, hi, d) {"Frequency ", lo, hi, d, false}
#define OFFSET(lo, hi, d) {"Offset ", lo, hi, d, false}
// Only the upper end varies between recursion sliders (128, 64 or 32): they start at 0, default to
// 0 and hold whole numbers, hence the true.
#define RECURSION(hi) {"Recursion ", 0, hi, 0, true}

// Row order carries no meaning, because every row is tested on a node of its own. Only the ids
// listed here are checked, so a new component needs a row. f44 id 17 is left to
// test_theme_filter.cpp, where its handler, its mode labels and its preparation are tested
// together.
const ExpectedRow kRows[] = {
    // f41
    {kF41, 0, " Pack", {}, 18, 3, 0, 0, 0, 0, false, 0},
    {kF41, 1, " Ax+By+Cz+w", {{"Scale X ", -8, 8, 1, false}, {"Scale Y ", -8, 8, 1, false}, {"Scale Z ", -8, 8, 1, false}}, 16, 1, 0, 0, 0, 0, false, 0},
    {kF41, 2, " Min(x,y,z,w)", {AMP(0.5, 1.5, 1)}, 16, 1, 0, 0, 0, 0, false, 0},
    {kF41, 3, " Max(x,y,z,w)", {AMP(0.5, 1.5, 1)}, 16, 1, 0, 0, 0, 0, false, 0},
    {kF41, 4, " Random Mix", {{"Amount ", 0, 2, 1, false}, PHASE(-32, 32, 0), FREQ(0, 16, 2)}, 1, 1, 0, 0, 0, 0, false, 0},
    {kF41, 5, " Multiply", {AMP(0, 2, 1), OFFSET(-4, 4, 0)}, 16, 1, 0, 0, 0, 0, false, 0},
    {kF41, 6, " 4D Perlin noise ", {AMP(-4, 4, 1), PHASE(-32, 32, 0), FREQ(0, 8, 1)}, 16, 1, 2, 0, 0, 0, false, 0},
    {kF41, 7, " Bezier Curve ", {AMP(0, 2, 1), {"B Tangency ", 0, 1, 1, false}}, 16, 1, 0, 0, 0, 0, false, 0},
    {kF41, 8, " Determinant", {AMP(0, 2, 1), OFFSET(-4, 4, 0)}, 16, 1, 0, 0, 0, 0, false, 0},
    {kF41, 9, " 3D w Fractal noise #", {AMP(0, 8, 1), PHASE(-32, 32, 0), FREQ(0, 32, 2)}, 14, 1, 2, 0, 2, 0, true, 0},
    // f42
    {kF42, 0, " Complex add Z+C", {{"Scale ", 0.5, 2, 1, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 1, " Complex multiply Z*C", {}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 2, " Complex divide Z/C", {}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 3, " Blended Max ", {{"Balance ", 0, 1, 0.5, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 4, " Distance divide", {{"Amount ", -1, 1, 1, false}, PHASE(-8, 8, 0.125)}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 5, " Interpolate ", {{"interpolate ", 0, 1, 0.5, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 6, " Exp field ", {{" warp ", 0.05, 0.05 + 0.8999999999999999, 0.5, false}, AMP(1, 4, 1)}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 7, " ComplexMap 4D ", {{"Real ", -2, 2, 0.5, false}, {"Imaginary ", -2, 2, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 8, " Abs & minimum ", {AMP(0.5, 2, 0.5), {"Rotate B ", -kPi, kPi, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 9, " Real multiply ", {AMP(0, 1, 0.5)}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 10, " Radial Interpolate ", {AMP(0.125, 4, 0.5)}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 11, " Facet Mix ", {AMP(0.125, 4, 2), PHASE(-8, 8, 0), FREQ(0.125, 2, 1)}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 12, " Y compare ", {OFFSET(-kPi, kPi, 0)}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 13, " Distance compare ", {}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 14, " Split space ", {OFFSET(-8, 8, 0), {" Split angle ", -kPi, kPi, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 15, " Min <-> Max", {AMP(0.5, 1.5, 1), {"Min to Max ", 0, 1, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 16, " Add normalized", {{"Scale ", -2, 2, 1, false}, {"Normalize ", 0, 1, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 17, " Complex Z^2 + C ", {RECURSION(128), {"Outer Slope ", -2, 2, 1, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 18, " Complex Z^3 + C ", {RECURSION(128), {"Outer Slope ", -2, 2, 1, false}, {"Outer offset ", 0, 1, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 19, " Complex C(Z+ 1/Z) ", {RECURSION(128)}, 12, 8, 0, 0, 0, 0, false, 1},
    {kF42, 20, " Escher disks", {{"Offset x ", 0, 1, 0.25, false}, {"Offset y ", 0, 1, 0, false}, {"Radius ", 0.5, 2, 1, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 21, " Complex exp C e^Z ", {RECURSION(64)}, 12, 8, 0, 0, 0, 0, false, 1},
    {kF42, 22, " Complex C sin Z", {RECURSION(128), {"Outer Slope ", -2, 2, 1, false}}, 12, 8, 0, 0, 0, 0, false, 1},
    {kF42, 23, " x from Z, y from C", {}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 24, " Mondrian displace", {{"Displacement ", 0, 8, 1, false}, PHASE(-16, 16, 0), FREQ(0, 4, 1)}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 25, " Split 4", {{"Offset x ", 0, 16, kPi, false}, {"Offset y ", 0, 16, kPi, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 26, " Complex add N*Z+C", {{"N real part ", -4, 4, 1, false}, {"N imaginary  part ", -4, 4, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 27, " Alternate Split ", {}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 28, " Moebius(Z) + C ", {{"Angle ", -2 * kPi, 2 * kPi, 0, false}, {"Scale ", -4, 4, 1, false}, {"Imaginary ", -2 * kPi, 2 * kPi, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 29, " Complex power Z^n + C ", {{"n power exponent ", -8, 8, 0.5, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    {kF42, 30, " Split Disk ", {{"Radius ", 0.25, 2 * kPi, 1, false}, {"Offset x ", -8, 8, 0, false}, {"Offset y ", -8, 8, 0, false}}, 12, 8, 0, 0, 0, 0, false, 0},
    // f44 colour and alpha
    {kF44, 0, " XYZ Scale", {{" Scale X ", -4, 4, 1, false}, {" Scale Y ", -4, 4, 1, false}, {" Scale Z ", -4, 4, 1, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 3, " RGB * alpha", {{"Alpha contrast ", 0, 8, 1, false}, {"Highlights level ", 0, 2, 0, false}, {"Alpha level ", -4, 2, 0, false}}, 16, 16, 0, 0, 0, 0, false, 0},
    {kF44, 4, " Alpha Fade ", {{" Feather ", 0, 1, 0.5, false}, {" Amount ", -1, 1, 1, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 5, " Alpha Shade", {{"Amount ", 0, 1, 0.5, false}, {"Alpha contrast ", 0, 4, 1, false}}, 16, 16, 0, 0, 0, 0, false, 0},
    {kF44, 6, " Smooth floor", {{"Floor level ", -16, 4, 0, false}, {"Roof level ", 0, 100, 2, false}, {"Smoothness ", 0, 4, 0.125, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 7, " Alpha scale & offset", {{" Scale XYZ ", 0, 4, 1, false}, {" Scale w/alpha ", -4, 4, 1, false}, {" Offset w/alpha ", -4, 4, 0, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 9, " XYZ Offset", {{"Offset x ", -32, 32, 0, false}, {"Offset y ", -32, 32, 0, false}, {"Offset z ", -32, 32, 0, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 10, " Color Shift", {{"Hue shift ", -6, 6, 0, false}, {"Lightness % ", -2, 2, 1, false}, {"Saturation % ", 0, 2, 1, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 14, " Alpha gradient", {{"Amount % ", 0, 1, 0.5, false}, {"Gradient Scale X ", 0, 2, 1, false}, {"Gradient Offset ", -2, 2, 0, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 15, " Contrast & offset", {{" Color contrast % ", 0, 2, 1, false}, {" Scale w/alpha ", -4, 8, 1, false}, {" Offset w/alpha ", -4, 4, 0, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 18, " Trees Structures #", {{" N rotate ", 2, 20, 0, true}, {" Angle A ", 5, 120, 30, true}, {" Angle B ", 0, 60, 10, false}}, 18, 16, 1, 0, 2, 0, false, 0},
    {kF43, 30, " 3D Tree Structures #", {{" N rotate ", 2, 20, 3, true}, {" Angle A ", 5, 160, 30, true}, {" Angle B / Slope % ", 0, 100, 10, false}}, 16, 14, 1, 0, 2, 0, false, 0},
    {kF43, 29, " w Space Distorts #", {{"Shift y ", 0, 8, 0, true}, {"Amount ", -2, 2, 0.5, false}}, 16, 14, 0, 0, 1, 0, false, 0},
    // f43 colour and w compositing
    {kF43, 0, " RGB Mix ", {{"A level ", 0, 2, 1, false}, {"B level ", 0, 2, 1, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 1, " RGB Multiply ", {{"A amount ", 0, 1, 0.5, false}, {"B offset ", 0, 1, 0.5, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 2, " RGB Alpha ", {{"A Threshold ", -1, 1, 0.5, false}, {"B Feather ", 0, 1, 0.5, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 3, " RGB Interpolate ", {{" Interpolate ", 0, 1, 0.5, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 5, " w Offset", {{"Offset x ", -4, 4, 0, false}, {"Offset y ", -4, 4, 0, false}, {"Offset z ", -4, 4, 0, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 6, " w Scale ", {{" Amount ", 0, 1, 1, false}, {" Floor ", -4, 1, 0, false}, {" Roof ", 1, 8, 2, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 7, " w Rotate", {{"Angle xy ", -2 * kPi, 2 * kPi, 0, false}, {"Angle xz ", -2 * kPi, 2 * kPi, 0, false}, {"Angle yz ", -2 * kPi, 2 * kPi, 0, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 24, " w Color Shift", {{"Hue w shift ", -6, 6, 1, false}, {"Lightness modulation % ", 0, 1, 0, false}, {"Saturation w shift ", -6, 6, 0, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 25, " w Color Fade ", {{" Feather ", 0, 1, 0.5, false}, {" Amount ", -1, 1, 1, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 31, " w Multiply ", {}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 32, " w Divide ", {}, 16, 14, 0, 0, 0, 0, false, 0},
    // Compiled-tree holders: binding locks parameter 2 (the pass count).
    {kF41, 127, "Compiled tree", {{"Scale ", 0, 1, 1, false}, {"Iterations ", 0, 32, 0, true}}, 16, 1, 0, 0, 0, 0, false, 2},
    {kF42, 127, " Compiled tree", {AMP(0, 1, 1), RECURSION(128)}, 12, 8, 0, 0, 0, 0, false, 2},
    {kF43, 127, "Compiled tree", {{"Scale ", 0, 1, 1, false}, {"Iterations ", 0, 32, 0, true}}, 16, 14, 0, 0, 0, 0, false, 2},
    {kF44, 127, "Compiled tree", {{"Scale ", 0, 1, 1, false}, RECURSION(32)}, 18, 16, 6, 0, 0, 0, false, 2},
    // Memories; f43 id 8 and f44 ids 12, 13 answer as their one-input twins.
    {kF43, 8, " Memory Add", {{"Start Value ", -4, 2, 0, false}, {"Sum Gain ", 0, 2, 1, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 9, " Memory Max", {}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 11, " Memory w Alpha", {{"Start Color Red ", 0, 8, 0, false}, {"Start Color Green ", 0, 8, 2, false}, {"Start Color Blue ", 0, 8, 6, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 12, " Memory w Min", {}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 13, " Memory w Max", {}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF44, 1, " Memory w Alpha", {{"Alpha Level ", -4, 4, 0, false}, {"Feather  ", 0, 2, 1, false}, {"Start Color ", 0, 1, 0, false}}, 16, 16, 0, 0, 0, 0, false, 0},
    {kF44, 2, " Memory Weighted Add", {{"Alpha Contrast ", 0, 2, 1, false}, {"Alpha Offset ", -2, 2, 0, false}}, 16, 16, 0, 0, 0, 0, false, 0},
    {kF44, 8, " Memory w Max", {{"Level ", -1, 1, 0, false}, {"Feather ", 0, 4, 0.05, false}}, 16, 16, 0, 0, 0, 0, false, 0},
    {kF44, 11, " Memory Add", {{"Sum Gain ", 0, 1, 1, false}}, 16, 16, 0, 0, 0, 0, false, 0},
    {kF44, 12, " Memory Fractal Add", {{" Power slope ", 0.5, 2, 1, false}, {" Sum gain ", 0, 2, 1, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    {kF44, 13, " Memory Diff", {{"Smoothness ", 1e-7, 2, 0, false}}, 18, 16, 0, 0, 0, 0, false, 0},
    // f43 packed compositing
    {kF43, 4, " Packed Depth sort", {{" z offset", -16, 16, 0, false}}, 16, 14, 0, 0, 0, 0, false, 0},
    {kF43, 10, " Packed RGB w Min", {}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 14, " Packed Alpha *w", {{"Threshold ", -1, 1, 0, false}, {"Feather ", 0, 1, 0.5, false}, {"Multiply w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 15, " Packed a*w alpha b", {{"Threshold ", -1, 1, 0, false}, {"Feather ", 0, 1, 0.5, false}, {"Multiply w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 16, " Packed (a+w) Alpha b", {{"Threshold ", -1, 1, 0, false}, {"Feather ", 0, 1, 0.5, false}, {"Add w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 17, " Packed Blend & Alpha", {{"Blend AB ", 0, 1, 0.5, false}, {"Threshold ", 0, 1, 0.5, false}, {"Feather ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 18, " Packed Add & Add *w", {{"Add B ", 0, 1, 0.5, false}, {"Add C ", 0, 1, 0.5, false}, {"Multiply w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 19, " Packed Add & Blend *w", {{"Add B ", 0, 1, 0.5, false}, {"Interpolate C ", 0, 1, 0.5, false}, {"Multiply w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 20, " Packed Add & Mul +w", {{"Add B ", 0, 1, 0.5, false}, {"Mul C ", 0, 1, 0.5, false}, {"Add w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 21, " Packed Mul & Add *w", {{"Mul B ", 0, 1, 0.5, false}, {"Add C ", 0, 1, 0.5, false}, {"Multiply w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 22, " Packed RGB w Min Blend", {{"B transparency ", 0, 1, 0, false}}, 1, 14, 0, 0, 0, 0, false, 0},
    {kF43, 23, " Packed Blend *w & Blend ", {{"Interpolate B ", 0, 1, 0.5, false}, {"Interpolate C ", 0, 1, 0.5, false}, {"Multiply w ", 0, 1, 0.5, false}}, 1, 14, 0, 0, 0, 0, false, 0},
};

}  // namespace

// The checks are EXPECTs, so a wrong field does not stop the loop and a single run reports every
// row that differs.
TEST(FourInputRows, NamesLabelsRangesDefaultsAndMessageSixAreTheLibrarys) {
    for (const ExpectedRow& e : kRows) {
        // The type prints as a number, and the quotes make leading and trailing blanks of the name
        // visible in a failure message.
        SCOPED_TRACE(testing::Message() << e.type << "/" << e.id << " \"" << e.name << "\"");
        // A new node for each row, so no flag, lock or parameter of the row before can satisfy or
        // spoil this one.
        FourInputNode n(e.type, e.id);
        gfunc* node = n.node.get();
        // Blanks count in this comparison: the f41 holder is "Compiled tree", while the f42 holder
        // is " Compiled tree" with a leading blank.
        EXPECT_EQ(n.label(kMsgName), e.name);
        // From here to lockMask the fields are read as binding left them; the test has sent
        // nothing but the request for the name.
        EXPECT_EQ(node->inputKind, e.inputKind);
        EXPECT_EQ(node->outputKind, e.outputKind);
        EXPECT_EQ(node->optionKind, e.optionKind);
        EXPECT_EQ(node->optionMode, e.optionMode);
        EXPECT_EQ(node->modeListKind, e.modeListKind);
        EXPECT_EQ(node->componentFlag, e.componentFlag);
        // rareMutation is a number in the node and a bool in the row, so it is reduced to zero or
        // nonzero before the two are compared.
        EXPECT_EQ(node->rareMutation != 0, e.rare);
        // The whole mask is compared, so a lock on one parameter too many fails just as a missing
        // one does.
        EXPECT_EQ(node->lockMask, e.lockMask);
        expect_params(node, e.p);
    }
}

// An unknown id must survive in the node while its name and its evaluation come from the family's
// default row. The default is not always id 0: in f41 it is id 4, " Random Mix", and in the other
// three families it is id 0.
TEST(FourInputRows, UnknownIdsKeepTheirIdAndEvaluateAsTheFamilyDefault) {
    struct Case {
        short type, id;
        const char* name;
    };
    // f41 10, f43 33 and f44 19 lie one past the highest id that kRows lists for their family
    // below the holders' 127, where an off-by-one in the lookup would show; the larger ids lie
    // well inside the gap. f41 4 is the known default itself, as a control.
    for (Case c : {Case{kF41, 10, " Random Mix"}, Case{kF41, 42, " Random Mix"}, Case{kF41, 4, " Random Mix"},
                   Case{kF42, 32, " Complex add Z+C"}, Case{kF42, 100, " Complex add Z+C"},
                   Case{kF43, 33, " RGB Mix "}, Case{kF43, 40, " RGB Mix "},
                   Case{kF44, 19, " XYZ Scale"}, Case{kF44, 60, " XYZ Scale"}}) {
        SCOPED_TRACE(c.id);
        FourInputNode n(c.type, c.id);
        // The node keeps the number it was given: f43 id 40 answers as " RGB Mix " but still reads
        // 40, not 0.
        EXPECT_EQ(n.node->id, c.id);
        EXPECT_EQ(n.label(kMsgName), c.name);
        // Pairs each family's table with the evaluation name of its default row. A case from a
        // further family would need an entry here, or its evaluation would go unchecked.
        struct Default {
            short type;
            const FamilyTable* family;
            const char* eval;
        };
        // Each case matches one of these four entries by type, so the inner check runs once per
        // case.
        for (Default d : {Default{kF41, &kF41Family, "f41_RndMix"}, Default{kF42, &kF42Family, "f42_add"},
                          Default{kF43, &kF43Family, "f43_RGBmix"}, Default{kF44, &kF44Family, "f44_scale"}})
            if (d.type == c.type) {
                // Asks the family table directly with the unknown id, independently of the node.
                // STREQ compares the characters; EXPECT_EQ on C strings would compare pointers.
                EXPECT_STREQ(family_row(*d.family, c.id).evalName, d.eval);
            }
    }
}

// The flag depends on the order of calls: it is set once binding is done, and Paraminit resets it.
// Code that calls Paraminit on such a node and wants it to stay rare has to set the flag
// afterwards.
TEST(FourInputRows, BindingTheWFractalLeavesItRareThoughParamInitClearsTheFlag) {
    FourInputNode n(kF41, 9);
    EXPECT_EQ(n.node->rareMutation, 1);
    // The numbers equal this component's defaults in kRows (amplitude 1, phase 0, frequency 2), so
    // even a call that repeats the defaults clears the flag.
    Paraminit(n.node.get(), 1, 0, 2);
    EXPECT_EQ(n.node->rareMutation, 0);
}
