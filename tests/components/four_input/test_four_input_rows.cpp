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

constexpr double kPi = 3.141592653589793;

struct ExpectedRow {
    short type, id;
    const char* name;
    ExpectedParam p[3];
    int inputKind, outputKind;
    int optionKind, optionMode, modeListKind, componentFlag;
    bool rare;
    int lockMask;
};

#define AMP(lo, hi, d) {"Amplitude ", lo, hi, d, false}
#define PHASE(lo, hi, d) {"Phase ", lo, hi, d, false}
#define FREQ(lo, hi, d) {"Frequency ", lo, hi, d, false}
#define OFFSET(lo, hi, d) {"Offset ", lo, hi, d, false}
#define RECURSION(hi) {"Recursion ", 0, hi, 0, true}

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
};

}  // namespace

TEST(FourInputRows, NamesLabelsRangesDefaultsAndMessageSixAreTheLibrarys) {
    for (const ExpectedRow& e : kRows) {
        SCOPED_TRACE(testing::Message() << e.type << "/" << e.id << " \"" << e.name << "\"");
        FourInputNode n(e.type, e.id);
        gfunc* node = n.node.get();
        EXPECT_EQ(n.label(kMsgName), e.name);
        EXPECT_EQ(node->inputKind, e.inputKind);
        EXPECT_EQ(node->outputKind, e.outputKind);
        EXPECT_EQ(node->optionKind, e.optionKind);
        EXPECT_EQ(node->optionMode, e.optionMode);
        EXPECT_EQ(node->modeListKind, e.modeListKind);
        EXPECT_EQ(node->componentFlag, e.componentFlag);
        EXPECT_EQ(node->rareMutation != 0, e.rare);
        EXPECT_EQ(node->lockMask, e.lockMask);
        expect_params(node, e.p);
    }
}

TEST(FourInputRows, UnknownIdsKeepTheirIdAndEvaluateAsTheFamilyDefault) {
    struct Case {
        short type, id;
        const char* name;
    };
    for (Case c : {Case{kF41, 10, " Random Mix"}, Case{kF41, 42, " Random Mix"}, Case{kF41, 4, " Random Mix"},
                   Case{kF42, 32, " Complex add Z+C"}, Case{kF42, 100, " Complex add Z+C"}}) {
        SCOPED_TRACE(c.id);
        FourInputNode n(c.type, c.id);
        EXPECT_EQ(n.node->id, c.id);
        EXPECT_EQ(n.label(kMsgName), c.name);
        EXPECT_STREQ(family_row(c.type == kF41 ? kF41Family : kF42Family, c.id).evalName,
                     c.type == kF41 ? "f41_RndMix" : "f42_add");
    }
}

TEST(FourInputRows, BindingTheWFractalLeavesItRareThoughParamInitClearsTheFlag) {
    FourInputNode n(kF41, 9);
    EXPECT_EQ(n.node->rareMutation, 1);
    Paraminit(n.node.get(), 1, 0, 2);
    EXPECT_EQ(n.node->rareMutation, 0);
}
