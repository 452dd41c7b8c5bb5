// The f24 packed operators: every operator over packed four- and
// three-channel, plain and empty inputs on either side, in colour and
// height-only passes, and the packed minimum's handler message by message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "colour/colour_tables.h"
#include "components/planar_colour/f24_components.h"
#include "engine/evaluation/block_evaluation.h"
#include "rgba_fixture.h"

namespace {

constexpr double kE = gINFINITY;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// This mark is found with ==, so a NaN could not serve here, and no case can ask for −12345 as a
// real parameter.
constexpr double kDefault = -12345.0;  // keep the component's default
// This too is a mark: the first test swaps it for background() of the node's third parameter
// before comparing, so it must stay unlike any channel value a case really expects.
constexpr double kBg = -777.0;         // the background colour's channel

// An input: its packing flag and channels (a plain input reads c[0]).
struct In {
    // set_input tests this with >= kInputPacked3, so the order of the flag constants matters: both
    // packed flags take the four-channel path, uniform and varying the plain one.
    int16_t flag;
    double c[4];
};
In p4(double r, double g, double b, double a) { return {kInputPacked4, {r, g, b, a}}; }
// set_input does copy the −99 into the block's fourth channel. An operator that used it would miss
// the coverage 4 expected of "add two three-channel pictures".
In p3(double r, double g, double b) { return {kInputPacked3, {r, g, b, -99}}; }  // the fourth is never read
// The −99s stay in the struct, since set_input spreads c[0] over all four channels for a plain
// flag.
In plain(double v, int16_t flag = kInputVarying) { return {flag, {v, -99, -99, -99}}; }
const In kEmpty4 = {kInputPacked4, {kE, kE, kE, kE}};
const In kEmptyPlain = {kInputVarying, {kE, -99, -99, -99}};

// One row of the table, a whole evaluation: the component, its parameters, both inputs, the pass
// and the four expected outputs. It stays an aggregate so that the rows can be written as nested
// braces.
struct Case {
    const char* what;
    short id;
    // Each entry is a real parameter or kDefault, decided one by one: {1, 0.5, kDefault} replaces
    // two and keeps the third.
    double p[3];
    In a, b;
    bool relief;
    // kE in all four places expects the empty sample. kBg is valid in the first three places only,
    // because background() has no fourth channel.
    double want[4];
};
// A macro, because an array member can take a braced list but cannot be initialised from another
// array.
#define DEF {kDefault, kDefault, kDefault}

// Rows are independent, as each gets a new node. Example, "morph half way at fourth channels 0",
// p1 = 0.5: the depth is log(1 + 0.5·(1 − 1)) = 0, then s = 0.5 + 0 − 1 = −0.5 and the mix is s +
// 0.5·(1 − s) = 0.25, so colours 4, 8, 12 over black give 1, 2, 3. The height-only rows differ by
// operator: crossfade zeroes the colours only when both inputs are present, compose writes the
// background and min keeps its colours.
const Case kCases[] = {
    // Crossfade
    {"crossfade of two packed pictures at 0.5: the mean", 14, DEF, p4(1, 2, 3, 4), p4(3, 4, 5, 0), false, {2, 3, 4, 2}},
    {"crossfade, input 2 empty: input 1 whole", 14, DEF, p4(1, 2, 3, 4), kEmpty4, false, {1, 2, 3, 4}},
    {"crossfade, input 1 empty: a three-channel input 2 with coverage 4", 14, DEF, kEmpty4, p3(1, 2, 3), false, {1, 2, 3, 4}},
    {"crossfade of a plain 2 and an empty input", 14, DEF, plain(2), kEmptyPlain, false, {2, 2, 2, 2}},
    {"crossfade of a uniform plain input", 14, DEF, plain(2, kInputUniform), p4(4, 4, 4, 4), false, {3, 3, 3, 3}},
    {"crossfade, both empty", 14, DEF, kEmpty4, kEmptyPlain, false, {kE, kE, kE, kE}},
    {"crossfade, height only: colours 0", 14, DEF, p4(1, 2, 3, 4), p4(3, 4, 5, 0), true, {0, 0, 0, 2}},
    {"crossfade, height only: a pass-through is whole", 14, DEF, p4(1, 2, 3, 4), kEmpty4, true, {1, 2, 3, 4}},
    {"crossfade, a NaN channel empties its input", 14, DEF, p4(1, kNaN, 3, 4), p4(3, 4, 5, 0), false, {3, 4, 5, 0}},
    {"crossfade, an infinite fourth channel empties its input", 14, DEF, p4(1, 2, 3, 4), p4(3, 4, 5, -HUGE_VAL), false, {1, 2, 3, 4}},
    // Add
    {"add two three-channel pictures: coverage 4 from input 1 only", 44, DEF, p3(1, 2, 3), p3(4, 5, 6), false, {5, 7, 9, 4}},
    {"add, exchanged: coverage 4 again", 44, DEF, p3(4, 5, 6), p3(1, 2, 3), false, {5, 7, 9, 4}},
    {"add, A empty: b·B", 44, {1, 0.5, kDefault}, kEmpty4, p4(1, 2, 3, 2), false, {0.5, 1, 1.5, 1}},
    {"add, B empty: a·A", 44, {0.5, 1, kDefault}, p4(1, 2, 3, 2), kEmpty4, false, {0.5, 1, 1.5, 1}},
    {"add of plain inputs", 44, DEF, plain(2, kInputUniform), plain(3), false, {5, 5, 5, 5}},
    {"add, both empty", 44, DEF, kEmptyPlain, kEmpty4, false, {kE, kE, kE, kE}},
    {"add, height only", 44, DEF, p3(1, 2, 3), p3(4, 5, 6), true, {0, 0, 0, 4}},
    // Alpha Mul
    {"mul of full coverages: 4, the colour B's", 45, DEF, p4(1, 2, 3, 4), p4(5, 6, 7, 4), false, {5, 6, 7, 4}},
    {"mul with A4 = −2: coverage −2·p3/4 = 0", 45, DEF, p4(1, 2, 3, -2), p4(5, 6, 7, 4), false, {1, 2, 3, 0}},
    {"mul, a three-channel input 2 reads its first channel as coverage", 45, {kDefault, kDefault, 1}, p4(1, 2, 3, 4), p3(2, 6, 7), false, {2, 6, 7, 3}},
    {"mul with a plain B", 45, {0.1, kDefault, kDefault}, p4(2, 2, 2, 2), plain(6), false, {3.2, 3.2, 3.2, 3}},
    {"mul, A empty in a height-only pass: B whole", 45, DEF, kEmpty4, p4(5, 6, 7, 1), true, {5, 6, 7, 1}},
    {"mul, both empty", 45, DEF, kEmpty4, kEmpty4, false, {kE, kE, kE, kE}},
    // Alpha Max
    {"max with no balance, follow or feather: the larger passes its colour", 15, {0, 0, 0}, p4(1, 2, 3, 1), p4(4, 5, 6, 2), false, {4, 5, 6, 2}},
    {"max, a tie goes to A", 15, {0, 0, 0}, p4(1, 2, 3, 2), p4(4, 5, 6, 2), false, {1, 2, 3, 2}},
    {"max, feathered half way", 15, DEF, p4(0, 0, 0, 1), p4(2, 4, 6, 1), false, {1, 2, 3, 1.25}},
    {"max, the balance lifts A", 15, {0.5, 0, 0}, p4(0, 0, 0, 1), p4(2, 2, 2, 1), false, {0, 0, 0, 2}},
    {"max, B empty", 15, DEF, p4(0, 1, 0, 1), kEmptyPlain, false, {0, 1, 0, 1}},
    {"max, height only", 15, {0, 0, 0}, p4(1, 2, 3, 1), p4(4, 5, 6, 2), true, {0, 0, 0, 2}},
    // Alpha blend
    {"blend, no feather, flatten 1: B at 4 covers A", 16, {0, 0, 1}, p4(1, 1, 1, 2), p4(5, 6, 7, 4), false, {5, 6, 7, 4}},
    {"blend, no feather: B at 0 leaves A", 16, {0, 0, 1}, p4(1, 2, 3, 2), p4(5, 6, 7, 0), false, {1, 2, 3, 2}},
    {"blend, B empty: A under the feather at coverage 0", 16, DEF, p4(2, 4, 6, 2), kEmpty4, false, {1, 2, 3, 3}},
    {"blend, A empty: B by its feather", 16, DEF, kEmpty4, p4(2, 4, 6, 0), false, {1, 2, 3, 2}},
    {"blend, both empty", 16, DEF, kEmpty4, kEmpty4, false, {kE, kE, kE, kE}},
    {"blend, height only", 16, {0, 0, 1}, p4(1, 1, 1, 2), p4(5, 6, 7, 4), true, {0, 0, 0, 4}},
    // Alpha Compose
    {"compose, both empty: the background with coverage 0", 35, DEF, kEmpty4, kEmptyPlain, false, {kBg, kBg, kBg, 0}},
    {"compose, A alone at full coverage", 35, DEF, p4(8, 0, 0, 4), kEmpty4, false, {8, 0, 0, 4}},
    {"compose, B alone at full coverage", 35, DEF, kEmpty4, p4(0, 8, 0, 4), false, {0, 8, 0, 8}},
    {"compose, B over A", 35, DEF, p4(8, 0, 0, 4), p4(0, 8, 0, 4), false, {0, 8, 0, 8}},
    {"compose, height only: the background", 35, DEF, p4(8, 0, 0, 4), p4(0, 8, 0, 4), true, {kBg, kBg, kBg, 8}},
    // Alpha Min
    {"min, a tie: A passes", 55, DEF, p4(1, 2, 3, 2), p4(4, 5, 6, 2), false, {1, 2, 3, 2}},
    {"min, B smaller", 55, DEF, p4(1, 2, 3, 3), p4(4, 5, 6, 2), false, {4, 5, 6, 2}},
    {"min, B empty", 55, DEF, p4(1, 2, 3, 3), kEmpty4, false, {1, 2, 3, 3}},
    {"min, A empty", 55, DEF, kEmpty4, p3(4, 5, 6), false, {4, 5, 6, 4}},
    {"min, both empty", 55, DEF, kEmpty4, kEmpty4, false, {kE, kE, kE, kE}},
    {"min, A empty and B's first channel empty", 55, DEF, kEmpty4, p4(kE, 5, 6, 1), false, {kE, kE, kE, kE}},
    {"min, B with an empty first channel but a smaller fourth passes", 55, DEF, p4(1, 2, 3, 3), p4(kE, 5, 6, 1), false, {kE, 5, 6, 1}},
    {"min, no height-only test", 55, DEF, p4(1, 2, 3, 3), p4(4, 5, 6, 2), true, {4, 5, 6, 2}},
    // Morph
    {"morph at 0: A unchanged", 60, {0, kDefault, kDefault}, p4(1, 2, 3, 2), p4(4, 5, 6, 3), false, {1, 2, 3, 2}},
    {"morph at 1: B's fourth channel and colour", 60, {1, kDefault, kDefault}, p4(1, 2, 3, 2), p4(4, 5, 6, 3), false, {4, 5, 6, 3}},
    {"morph half way at fourth channels 0", 60, DEF, p4(0, 0, 0, 0), p4(4, 8, 12, 0), false, {1, 2, 3, 0}},
    {"morph, A empty: B", 60, DEF, kEmpty4, p4(4, 5, 6, 3), false, {4, 5, 6, 3}},
    {"morph, B empty: A", 60, DEF, p4(4, 5, 6, 3), kEmpty4, false, {4, 5, 6, 3}},
    {"morph, both empty", 60, DEF, kEmptyPlain, kEmpty4, false, {kE, kE, kE, kE}},
    {"morph, height only", 60, DEF, p4(0, 0, 0, 0), p4(4, 8, 12, 0), true, {0, 0, 0, 0}},
    {"morph of large depths: no overflow, the colour A's", 60, DEF, p4(1, 2, 3, 800), p4(4, 5, 6, 800), false, {1, 2, 3, 800 + 0.0}},
    {"morph at 1 of large depths: B", 60, {1, kDefault, kDefault}, p4(1, 2, 3, 800), p4(4, 5, 6, 790), false, {4, 5, 6, 790}},
    {"morph far below: no log of 0", 60, {1, kDefault, kDefault}, p4(1, 2, 3, -800), p4(4, 5, 6, -2000), false, {4, 5, 6, -2000}},
};

// One f24 node whose two inputs are the fixture blocks.
void set_input(RgbaNode& n, int i, const In& in) {
    n.node->inputModes[i] = in.flag;
    // The first input is read from xs and the second from ys; swapping them would exchange A and B
    // in every row.
    auto& block = i == 0 ? n.xs : n.ys;
    // The whole block gets one sample, so a single expected value holds at each index. plain(2)
    // becomes 2, 2, 2, 2 and p3(1, 2, 3) becomes 1, 2, 3, −99.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < kBlock; ++k) block[c][k] = in.flag >= kInputPacked3 ? in.c[c] : in.c[0];
}

// Expected value of background channel c for parameter p, taken from a colour table of one entry.
// c must be 0 to 2: a 3 would make the shift count below negative.
double background(double p, int c) {
    uint32_t word = 0;
    GetParam1DColorTable(&word, p, 1);
    // The shifts are 16, 8 and 0 for c = 0, 1 and 2, so a word 0x102030 yields 0x10, 0x20 and 0x30
    // before scaling.
    return double((word >> (16 - 8 * c)) & 255u) * kByteToColour;
}

}  // namespace

// Runs each row on a new node and compares every sample of all four outputs. The ASSERT ends the
// test at the first mismatch, so the rows after a failing one are not reached.
TEST(F24Packed, EveryOperatorOverPackedPlainAndEmptyInputs) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RgbaNode n(c.id);
        // set() takes all three parameters together, so a default is kept by handing the node its
        // own current value back.
        n.set(c.p[0] == kDefault ? n.node->params[0] : c.p[0], c.p[1] == kDefault ? n.node->params[1] : c.p[1],
              c.p[2] == kDefault ? n.node->params[2] : c.p[2]);
        set_input(n, 0, c.a);
        set_input(n, 1, c.b);
        // The flag is set in every lane record, so both lanes evaluated below run the same kind of
        // pass.
        for (LaneRecord& lane : n.world->lanes) lane.fractal.flag = c.relief ? 1 : 0;
        // A second lane shows that eval honours its lane argument: an operator tied to lane 0
        // would leave 55.5 in the outputs of lane 6.
        for (short lane : {0, 6}) {
            for (auto& out : n.node->lanes[lane].outputs)
                for (double& v : out) v = 55.5;  // stale data never shows
            n.node->eval(n.node.get(), lane);
            for (int ch = 0; ch < 4; ++ch) {
                double want = c.want[ch];
                // Uses the parameter the node really holds, so the background stays right whether
                // the row set it or kept the default.
                if (want == kBg) want = background(n.node->params[2], ch);
                if (c.id == 60 && ch == 3 && c.want[3] == 800.0) want = 800 + std::log(1.0);  // equal depths
                for (int k = 0; k < kBlock; ++k) ASSERT_NEAR(n.node->lanes[lane].outputs[ch][k], want, 1e-12) << "output " << ch + 1;
            }
        }
    }
}

// The depth mixes e^A4 and e^B4, which leave the range of a double long before the depths do. The
// result must still be finite and lie between the two depths, and each colour between those of A
// and B.
TEST(F24Packed, MorphIsFiniteForEveryFiniteFourthChannel) {
    // e^x overflows just above 709.78, so 709.8 is already past the edge while 700 is not; at −800
    // and below e^x is 0, whose logarithm would be −infinity.
    const double depths[] = {-1e200, -2000, -800, -709.8, -1, 0, 0.5, 700, 709.8, 710, 800, 1e5, 1e200};
    // −0.5 and 1.5 lie outside 0 to 1 and would extrapolate if used as they are; the bounds below
    // admit no such result.
    for (double p1 : {-0.5, 1e-300, 0.3, 0.5, 1.0, 1.5}) {
        RgbaNode n(60);
        n.set(p1, 0.5, -1);
        for (double a4 : depths)
            for (double b4 : depths) {
                set_input(n, 0, p4(1, 2, 3, a4));
                set_input(n, 1, p4(5, 6, 7, b4));
                n.node->eval(n.node.get(), 0);
                const double l = n.node->lanes[0].outputs[3][0];
                ASSERT_TRUE(std::isfinite(l)) << p1 << " " << a4 << " " << b4;
                // The slack grows with |A4| to cover rounding: 1e191 at 1e200, but none at all
                // when A4 is 0.
                ASSERT_GE(l, std::min(a4, b4) - 1e-9 * std::fabs(a4));
                ASSERT_LE(l, std::max(a4, b4) + 1e-9 * std::fabs(a4));
                for (int ch = 0; ch < 3; ++ch) {
                    const double v = n.node->lanes[0].outputs[ch][0];
                    // Colours get no slack. A holds 1, 2, 3 and B holds 5, 6, 7, so channel ch
                    // must stay within 1 + ch and 5 + ch.
                    ASSERT_GE(v, 1.0 + ch);
                    ASSERT_LE(v, 5.0 + ch);
                }
            }
    }
    // Where e^A4 is finite the values are the description's, to rounding.
    RgbaNode n(60);
    n.set(0.3, 0.5, -1);
    set_input(n, 0, p4(0, 0, 0, 1.5));
    set_input(n, 1, p4(10, 10, 10, -0.5));
    n.node->eval(n.node.get(), 0);
    // In numbers: e^1.5 ≈ 4.482 and e^−0.5 ≈ 0.607, so l ≈ log(3.319) ≈ 1.200.
    const double l = std::log(std::exp(1.5) + 0.3 * (std::exp(-0.5) - std::exp(1.5)));
    const double s = 0.5 + l - std::exp(1.5);
    // Here s ≈ −2.78 and the sum is about −1.65, so the clamp gives 0 and the first output is
    // expected at A's colour.
    const double x = std::clamp(s + 0.3 * (1 - s), 0.0, 1.0);
    EXPECT_NEAR(n.node->lanes[0].outputs[3][0], l, 1e-12);
    EXPECT_NEAR(n.node->lanes[0].outputs[0][0], 10 * x, 1e-12);
}

TEST(F24Packed, PackedMinHandlerMessageByMessage) {
    RgbaNode n(55);
    gfunc* node = n.node.get();
    EXPECT_EQ(node->handler, f24_packedMIN_handler);
    // Cleared first, so that the length byte checked below can only come from the handler.
    std::memset(node->world->labelBuffer, 0, 8);
    f24_packedMIN_handler(node, kMsgName, nullptr, nullptr, nullptr);
    // The first byte holds the length of the name: " Packed Alpha Min" has 17 characters, its
    // leading space included.
    EXPECT_EQ(node->world->labelBuffer[0], 17);
    EXPECT_EQ(n.label(kMsgName), " Packed Alpha Min");
    // Values unlike the defaults −1 and count 0, so that a message which wrongly resets the node
    // shows up in the byte comparison.
    node->params[0] = node->params[1] = node->params[2] = 0.5;
    node->paramCount = 3;
    const auto before = std::make_unique<gfunc>(*node);
    uint8_t label[8];
    std::memcpy(label, node->world->labelBuffer, sizeof label);
    // For these messages the handler must leave the node, the start of the label and the first
    // argument as they were. The loop has to run before kMsgDefaults, which changes the node and
    // would break the comparison with the snapshot.
    for (short m : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}) {
        double a = 0.25, b = 0.25, c = 0.25;
        f24_packedMIN_handler(node, m, &a, &b, &c);
        EXPECT_EQ(std::memcmp(before.get(), node, sizeof(gfunc)), 0) << m;
        EXPECT_EQ(std::memcmp(label, node->world->labelBuffer, sizeof label), 0) << m;
        EXPECT_EQ(a, 0.25);
    }
    // Now the parameters must go from 0.5 to −1 and the count from 3 to 0, while the input kind
    // stays that of the snapshot.
    f24_packedMIN_handler(node, kMsgDefaults, nullptr, nullptr, nullptr);
    EXPECT_EQ(node->params[0], -1.0);
    EXPECT_EQ(node->params[1], -1.0);
    EXPECT_EQ(node->params[2], -1.0);
    EXPECT_EQ(node->paramCount, 0);
    EXPECT_EQ(node->inputKind, before->inputKind);
}

// Zero, negative, tiny, huge, infinite and NaN parameters must not turn finite inputs into NaN, as
// an unguarded 0/0 or infinity − infinity would. Only NaN is rejected; the values themselves are
// not checked.
TEST(F24Packed, FeatherGuardsTakeAnyParameter) {
    for (short id : {15, 16, 35, 60})
        for (double p : {0.0, -1.0, 1e-300, kNaN, HUGE_VAL, -HUGE_VAL, 1e300}) {
            RgbaNode n(id);
            // All three parameters take the same extreme value, so combinations such as 0 divided
            // by 0 can meet in one evaluation.
            n.set(p, p, p);
            // Both inputs are present, so the operators have to mix them and cannot simply pass
            // one through.
            set_input(n, 0, p4(1, 2, 3, 1));
            set_input(n, 1, p4(4, 5, 6, 2));
            n.node->eval(n.node.get(), 0);
            for (int ch = 0; ch < 4; ++ch) EXPECT_FALSE(std::isnan(n.node->lanes[0].outputs[ch][0])) << id << " " << p;
        }
}
