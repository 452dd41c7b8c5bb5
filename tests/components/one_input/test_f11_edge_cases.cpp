// Edge cases of the one-input conventions and of the f11 shaping and wave
// components, with the faults mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "components/one_input/cell_hash.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/one_input_block.h"
#include "components/shared/option_scaling.h"
#include "one_input_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
// NaN compares unequal to itself, so no check below uses it as an expected value; results are
// compared with gINFINITY or passed to isnan and isfinite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The components built here, and those among them whose uniform path skips
// the empty test (an empty uniform value follows the formula there).
const short kBuilt[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                        22, 23, 24, 25, 26, 27, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47,
                        48, 49, 51, 52, 53, 55, 56, 57, 58, kHolderId};
// The derivatives without a father and the holder without an inner tree pass
// their input on untested (NaN and ±∞ become empty).
const short kUniformPathWithoutEmptyTest[] = {0, 1, 8, 15, 19, 20, 26, 34, 51, kHolderId};
// Its output does not depend on the input, so the tests that empty or vary the input skip it; they
// would expect gINFINITY where it gives its constant.
constexpr short kSetConstant = 58;  // never reads its input

bool in_list(const short* begin, const short* end, short id) { return std::find(begin, end, id) != end; }
// True for the components where a finite but empty uniform value, such as 1e300, still runs
// through the formula. The uniform test below uses it to choose between expecting gINFINITY and
// expecting only a result that is not NaN.
bool untested_uniform(short id) {
    return in_list(std::begin(kUniformPathWithoutEmptyTest), std::end(kUniformPathWithoutEmptyTest), id);
}

// One evaluation of a single component: the three parameters, the option mode in force when they
// are prepared, the input and the expected output. A tolerance of 0 asks for exact equality, so
// rows whose result depends on rounding must give a positive one.
struct ValueCase {
    const char* what;
    short id;
    double p1, p2, p3;
    uint8_t optionMode;
    double x;
    double expected;
    double tolerance;
};

const ValueCase kValueCases[] = {
    {"Ax+B mode 1, Scaling 0: ∞·x + Offset", 0, 0, 0.5, -1, 1, 2.0, 2e250, 0},
    {"x power A keeps the sign", 2, 1.0 / 3, 1, -1, 0, -8, -2, 1e-12},
    {"A/x just above 0", 11, 2, -1, -1, 0, 1e-7, 1600000, 0},
    {"A/x just below 0", 11, 2, -1, -1, 0, -1e-7, -1600000, 0},
    {"Clip at its cutoff", 10, 1, 0, 4, 0, 10, 4, 0},
    {"Clip below 0", 10, 1, 0, 4, 0, -1, 0, 0},
    {"Smooth Abs parabola", 24, 1, -1, -1, 0, 0.25, 0.0625, 0},
    {"Smooth Abs join", 24, 1, -1, -1, 0, 0.5, 0.25, 0},
    {"Smooth Abs line", 24, 1, -1, -1, 0, 2, 1.75, 0},
    {"Floor passes", 23, 0, 8, -1, 0, 3, 3, 0},
    {"Floor's floor", 23, 0, 8, -1, 0, -1, 0, 0},
    {"Floor's roof", 23, 0, 8, -1, 0, 9, 8, 0},
    {"Math tools 3.7 is exp", 55, 3.7, -1, -1, 0, 1, 2.718281828459045, 0},
    // Fault: the slider top wrote nothing, leaving stale lane data; it passes x.
    {"Math tools 16 passes x", 55, 16, -1, -1, 0, 1.5, 1.5, 0},
    {"Math tools −3 passes x", 55, -3, -1, -1, 0, -2.5, -2.5, 0},
    {"Math tools 15 is the fraction", 55, 15, -1, -1, 0, -1.0, 1.0, 0},
    {"Set Constant ignores an empty input", 58, 1, -1, -1, 0, 1e250, 1, 0},
    {"Set Constant mode 1", 58, 4, -1, -1, 1, 0, 0.25, 0},
    {"Set Constant mode 1 at 0", 58, 0, -1, -1, 1, 0, 1e250, 0},
    {"Set Constant mode 2 in degrees", 58, 90, -1, -1, 2, 0, kPi / 2, 0},
    {"Saw wave at 0", 9, 1, 0, kPi / 2, 0, 0, -kPi / 2, 1e-15},
    {"Saw wave at π", 9, 1, 0, kPi / 2, 0, kPi, kPi / 2, 1e-15},
    {"Saw wave at 2π", 9, 1, 0, kPi / 2, 0, 2 * kPi, -kPi / 2, 1e-15},
    {"Saw wave at −π/2", 9, 1, 0, kPi / 2, 0, -kPi / 2, 0, 1e-15},
    {"Tile wave at u = −0.25", 38, kPi, 0, 1.5, 0, -0.25, 2 * 1.5 * 0.25, 1e-15},
    {"Modulo at 0", 52, 2, 0, 3, 0, 0, 0, 0},
    {"Modulo at 0.9", 52, 2, 0, 3, 0, 0.9, 0.9 * 3, 1e-12},
    {"Modulo at 1.1", 52, 2, 0, 3, 0, 1.1, -0.9 * 3, 1e-12},
    {"Gaussian at its centre", 8, 1, 0.5, 2, 0, -0.5, 2, 0},
    {"Sin x", 1, 2, 0.5, 3, 0, 0.25, 3 * std::sin(1.0), 0},
    {"Sphere", 18, 2, -1, -1, 0, 1.2, 1.6, 1e-15},
    // Fault: 0·∞ made NaN where x² overflows; Amount 0 is x itself.
    {"x squared, Amount 0, huge x", 48, 0, 1, -1, 0, 1e200, 1e200, 0},
    {"x squared", 48, 1, 4, -1, 0, 6, 9, 1e-15},
    {"C Log at full amount", 13, 1, 1, 1, 0, kPi, std::log(kPi + 1), 1e-15},
    {"Contrast step", 42, 1, 0, -1, 0, 4.5, 8 + 4, 0},
    {"Contrast ramp", 42, 0.5, 0, -1, 0, 4.5, 8 * (0.5 / 4) + 4, 1e-15},
    {"Mirror fold beyond the offset", 43, 1, 1, 0, 0, 3, 1 - 2, 0},
    {"Split & stretch lower join", 39, 2, 0, 0.5, 0, -3, -1, 0},
    {"Plateau top", 34, 4, 4, 4, 0, 3, 4, 0},
    {"Plateau dip", 34, 4, 4, -4, 0, 3, 0, 0},
    {"Power slope shoulder", 21, 4, -1, 8, 0, 8, 8, 0},
    {"Saw with Right Slope 0 ends at the rise", 46, 0, 0, 4, 0, 0.3, 0, 0},
};

}  // namespace

TEST(F11EdgeCases, ValuesFollowTheFormulas) {
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        // A fresh node for each row keeps the option mode, work values and outputs of one case
        // from reaching the next.
        OneInputNode n(kF11, c.id);
        // The mode has to be in place before set(), because set() sends the prepare message and
        // the work values are derived from the mode there.
        n.node->optionMode = c.optionMode;
        n.set(c.p1, c.p2, c.p3);
        const double y = n.at(c.x);
        if (c.tolerance == 0)
            EXPECT_EQ(y, c.expected);
        else
            EXPECT_NEAR(y, c.expected, c.tolerance);
        // at() fills the whole block with one x, so a sample that differs from the first would
        // mean the loop treats positions in the block differently.
        for (int k = 1; k < kBlock; ++k) EXPECT_EQ(n.node->lanes[0].outputs[0][k], y);
    }
}

// Negative values truncate toward zero and then step down one, so −1.0 lands in cell −2 with
// fraction 1.0, not in cell −1 with fraction 0. Above the 32-bit range the cell stays at INT32_MAX
// while the fraction keeps growing: for 3e9 it is 852516353, so a fraction below 1 holds only for
// inputs in range.
TEST(OneInputConventions, CellIndexAndFraction) {
    struct {
        double u;
        int32_t cell;
        double fraction;
    } cases[] = {{-1.0, -2, 1.0}, {-0.5, -1, 0.5}, {2.0, 2, 0.0}, {0.0, 0, 0.0}, {3e9, INT32_MAX, 3e9 - INT32_MAX}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(cell_index(c.u), c.cell);
        EXPECT_EQ(cell_fraction(c.u, cell_index(c.u)), c.fraction);
    }
}

// Mode 1 takes the reciprocal, and a zero of either sign gives the finite marker gINFINITY instead
// of a true infinity. Mode 2 turns degrees into radians, so 180 becomes π.
TEST(OneInputConventions, OptionModeOneAtZeroPreparesTheEmptyValue) {
    EXPECT_EQ(option_scaled_value(0.0, 1), gINFINITY);
    EXPECT_EQ(option_scaled_value(-0.0, 1), gINFINITY);
    EXPECT_EQ(option_scaled_value(4.0, 1), 0.25);
    EXPECT_EQ(option_scaled_value(180.0, 2), kPi);
    EXPECT_EQ(option_scaled_value(5.0, 7), 5.0);  // an unknown mode is mode 0
}

// One empty sample in a varying block empties that sample only; a NaN or an
// infinity is empty too (fault: they spread NaN into pixels).
TEST(OneInputConventions, AnEmptySampleEmptiesOnlyItself) {
    for (short id : kBuilt) {
        if (id == kSetConstant) continue;
        SCOPED_TRACE(id);
        OneInputNode n(kF11, id);
        double alone[kBlock];
        // Reference values come from blocks filled with a single x. They are copied out one by one
        // because each at() call overwrites both the input block and lane 0's output, which also
        // means this loop must finish before the mixed block is written.
        for (int k = 0; k < kBlock; ++k) alone[k] = n.at(0.3 + 0.37 * k);
        for (int k = 0; k < kBlock; ++k) n.in[0][k] = 0.3 + 0.37 * k;
        n.in[0][3] = gINFINITY;
        n.in[0][5] = kNaN;
        n.in[0][6] = -kInf;
        const double* out = n.run();
        for (int k = 0; k < kBlock; ++k) {
            if (k == 3 || k == 5 || k == 6)
                EXPECT_EQ(out[k], gINFINITY) << k;
            else
                EXPECT_EQ(out[k], alone[k]) << k;
        }
    }
}

// The block form of the empty test agrees with the sample test at its
// edges, for each value in each place of the block.
TEST(OneInputConventions, TheBlockEmptyTestAgreesWithTheSampleTest) {
    // The list brackets the limits: gINFINITY and the double just below it, then −DBL_MAX and its
    // neighbour, which is −∞. NaN appears with both signs, and −0.0 is there to show that a given
    // sample keeps its sign bit.
    const double values[] = {gINFINITY, std::nextafter(gINFINITY, 0.0), -DBL_MAX, std::nextafter(-DBL_MAX, -kInf),
                             kInf,      -kInf,                         kNaN,     -kNaN,
                             -0.0,      DBL_MAX,                       1e300,    -1e300};
    for (double v : values)
        for (int place = 0; place < kBlock; ++place) {
            alignas(16) double in[kBlock], given[kBlock];
            for (int k = 0; k < kBlock; ++k) in[k] = 1.5 * k - 3.0;
            in[place] = v;
            // The returned mask has bit k set where sample k is empty, and given receives the
            // block with those samples replaced by 0.
            const unsigned empty = given_block(in, given);
            for (int k = 0; k < kBlock; ++k) {
                const bool e = is_empty_sample(in[k]);
                EXPECT_EQ(bool(empty >> k & 1u), e) << v << " at " << place;
                const double expected = e ? 0.0 : in[k];
                // Bytes are compared because == treats −0.0 and 0.0 as equal; an empty sample must
                // become +0.0 and a given one must come through bit for bit.
                EXPECT_EQ(std::memcmp(&given[k], &expected, sizeof expected), 0) << v << " at " << place;
            }
            // Bits above the block must be clear, so that a caller can test the whole mask against
            // zero.
            EXPECT_EQ(empty >> kBlock, 0u);
        }
}

TEST(OneInputConventions, AnEmptyUniformInputEmptiesTheBlock) {
    for (short id : kBuilt) {
        if (id == kSetConstant) continue;
        SCOPED_TRACE(id);
        OneInputNode n(kF11, id);
        // The first two values are finite but count as empty, since both reach gINFINITY (1e250);
        // the other three are not finite. Only the finite pair can take the untested uniform path
        // through the formula.
        for (double x : {gINFINITY, 1e300, kNaN, kInf, -kInf}) {
            SCOPED_TRACE(x);
            const bool nonFinite = !std::isfinite(x);
            n.at(x, kInputUniform);
            for (int k = 0; k < kBlock; ++k) {
                const double y = n.node->lanes[0].outputs[0][k];
                if (nonFinite || !untested_uniform(id))
                    EXPECT_EQ(y, gINFINITY);
                else
                    EXPECT_FALSE(std::isnan(y));  // follows the formula
            }
        }
    }
}

// Where the uniform path exists, it gives the bits of the per-sample loop.
TEST(OneInputConventions, UniformAndVaryingInputsGiveTheSameBits) {
    // All of these lie below gINFINITY. At or above it the two paths may part, because the varying
    // loop tests for empty samples and the uniform path of these components does not.
    const double values[] = {0, -0.0, 1e-7, -1e-7, 0.5, -0.5, 1, -1, kPi, -kPi, 1e3, -1e3, 2e6, -2e6, 3e9, -3e9, 1e200, -1e200, -1e300};
    for (short id : kUniformPathWithoutEmptyTest) {
        SCOPED_TRACE(id);
        OneInputNode n(kF11, id);
        for (double x : values) {
            const double varying = n.at(x, kInputVarying);
            const double uniform = n.at(x, kInputUniform);
            // A byte comparison also tells −0.0 from 0.0, and it would accept the same NaN from
            // both paths where == would not.
            EXPECT_EQ(std::memcmp(&varying, &uniform, sizeof varying), 0) << x << ": " << varying << " " << uniform;
        }
    }
}

TEST(OneInputConventions, OtherComponentsReadOnlyThePackedLinksFirstChannel) {
    for (short id : kBuilt) {
        // Id 0 transforms the further channels of a packed link and has its own test below.
        if (id == 0 || id == kSetConstant) continue;
        SCOPED_TRACE(id);
        OneInputNode n(kF11, id);
        const double alone = n.at(0.7);
        for (int16_t mode : {kInputPacked3, kInputPacked4}) {
            // Channel 0 repeats the input of the reference run, while the others hold 101, 102 and
            // so on, so a read from the wrong channel changes the result.
            for (int c = 0; c < kMaxOutputs; ++c)
                for (int k = 0; k < kBlock; ++k) n.in[c][k] = c == 0 ? 0.7 : 100.0 + c;
            // The value −3.0 marks outputs 2 and up; finding it afterwards shows that the
            // component wrote output 1 alone.
            for (int o = 1; o < kMaxOutputs; ++o)
                for (double& v : n.node->lanes[0].outputs[o]) v = -3.0;
            const double* out = n.run(mode);
            for (int k = 0; k < kBlock; ++k) EXPECT_EQ(out[k], alone);
            for (int o = 1; o < kMaxOutputs; ++o) EXPECT_EQ(n.node->lanes[0].outputs[o][0], -3.0);
        }
    }
}

// Ax+B passes a packed link on, transformed; the fourth channel of a
// four-channel link passes unchanged (so a son never reads stale data).
TEST(F11EdgeCases, AffinePassesAPackedLinkOnTransformed) {
    OneInputNode n(kF11, 0);
    n.set(2, 0.5, -1);
    for (int16_t mode : {kInputPacked3, kInputPacked4}) {
        SCOPED_TRACE(mode);
        // Each channel and sample gets its own value, so a mixed-up index shows: channel 2, sample
        // 3 holds 23 and must come out as 2·23 + 0.5 = 46.5.
        for (int c = 0; c < kMaxOutputs; ++c)
            for (int k = 0; k < kBlock; ++k) n.in[c][k] = 10 * c + k;
        // An empty sample in one channel empties the same sample in all channels the link carries,
        // including the fourth, which is otherwise copied. Sample 6 is therefore expected to be
        // gINFINITY throughout.
        n.in[1][6] = kNaN;
        for (auto& out : n.node->lanes[0].outputs)
            for (double& v : out) v = -3.0;
        n.run(mode);
        // A son reading the packed link: channel c eight doubles after channel c − 1.
        const double* son = n.node->lanes[0].outputs[0];
        for (int k = 0; k < kBlock; ++k) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(son[c * kBlock + k], k == 6 ? gINFINITY : 2.0 * (10 * c + k) + 0.5) << c << " " << k;
            // With three channels the fourth output keeps its −3.0 mark; with four it receives the
            // input 30 + k, neither scaled nor offset.
            const double fourth = son[3 * kBlock + k];
            if (mode == kInputPacked4)
                EXPECT_EQ(fourth, k == 6 ? gINFINITY : 30.0 + k);
            else
                EXPECT_EQ(fourth, -3.0);
        }
        EXPECT_EQ(n.node->lanes[0].outputs[4][0], -3.0);
    }
}

// The reciprocal of Scaling 0 is prepared as 1e250 and then multiplied by x, so the sign of x
// survives: 1 gives gINFINITY and −1 gives its negative. The offset is 0 to keep both exact.
TEST(F11EdgeCases, AffineOptionModeOneAtZeroPreparesTheEmptyValue) {
    OneInputNode n(kF11, 0);
    n.node->optionMode = 1;
    n.set(0, 0, -1);
    EXPECT_EQ(n.at(1.0), gINFINITY);
    EXPECT_EQ(n.at(-1.0), -gINFINITY);
}

TEST(F11EdgeCases, OlderTreesGetTheirFrequenciesInMultiplesOfPi) {
    // lastOld is the newest tree version that is still converted. A factor of 1 marks components
    // whose first parameter must stay as it is in each version tried.
    struct {
        short id;
        double factor;
        int16_t lastOld;
    } cases[] = {{1, kPi, 15}, {9, kPi, 16}, {16, kPi, 15}, {31, kPi, 15}, {33, kPi, 15}, {38, kPi / 2, 15},
                 {4, 1, 23}, {7, 1, 23}, {8, 1, 23}, {36, 1, 23}, {52, 1, 23}};
    for (auto& c : cases) {
        for (int16_t version : {int16_t(15), int16_t(16), int16_t(17), int16_t(23)}) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " version " << version);
            OneInputNode n(kF11, c.id);
            n.node->params[0] = 1.0;
            for (auto& key : n.node->keyParams) key[0] = 1.0;
            // A different value in one key shows that each key is scaled from its own content: 2
            // becomes 2π where the factor is π.
            n.node->keyParams[7][0] = 2.0;
            const double p2 = n.node->params[1];
            // The constructor binds the node at the current tree version, so the older version is
            // set only now, just before the convert message reads it.
            n.world->version = version;
            SendHandlerMessage(n.node.get(), kMsgConvert);
            // Version 16 separates the cases: id 9 is still converted there and gives π, while id
            // 1 is already current and stays at 1.
            const double f = version <= c.lastOld ? c.factor : 1.0;
            EXPECT_EQ(n.node->params[0], f);
            EXPECT_EQ(n.node->keyParams[0][0], f);
            EXPECT_EQ(n.node->keyParams[7][0], 2.0 * f);
            EXPECT_EQ(n.node->params[1], p2);
        }
    }
}

// Conversion rewrites the parameters in place: the first goes from 8 to 0.5, and the other two
// become 1, in the keys as well. The values are therefore set again before version 16 is tried,
// which must leave 8 alone.
TEST(F11EdgeCases, CLogOfAnOlderTreeRescalesAmountAndResetsBAndC) {
    OneInputNode n(kF11, 13);
    n.set(8, 2, 3);
    for (auto& key : n.node->keyParams) key[0] = key[1] = key[2] = 5.0;
    n.world->version = 15;
    SendHandlerMessage(n.node.get(), kMsgConvert);
    EXPECT_EQ(n.node->params[0], 0.5);
    EXPECT_EQ(n.node->params[1], 1.0);
    EXPECT_EQ(n.node->params[2], 1.0);
    EXPECT_EQ(n.node->keyParams[9][0], 5.0);
    EXPECT_EQ(n.node->keyParams[9][1], 1.0);
    EXPECT_EQ(n.node->keyParams[9][2], 1.0);
    n.set(8, 2, 3);
    n.world->version = 16;
    SendHandlerMessage(n.node.get(), kMsgConvert);
    EXPECT_EQ(n.node->params[0], 8.0);
}

TEST(F11EdgeCases, GaussianModeRules) {
    OneInputNode n(kF11, 8);
    n.node->optionMode = 2;
    n.set(90, 0, 2);  // message 8: back to mode 0, Scale taken in degrees
    EXPECT_EQ(n.node->optionMode, 0);
    // The work value is 90 degrees in radians, π/2, so the expected result at x = 1 is
    // 2·exp(−π/2). Mode 1 below prepares 1/4 from 4 instead, which gives 2·exp(−0.25).
    EXPECT_EQ(n.at(1.0), 2 * std::exp(-(1.0 * 1.0) * (90 * 0.017453292519943295)));
    n.node->optionMode = 1;
    n.set(4, 0, 2);
    EXPECT_EQ(n.at(1.0), 2 * std::exp(-0.25));
    // The defaults message turns a nonzero mode into 1, even 200, which is no valid option, but
    // leaves mode 0 as it is.
    for (uint8_t mode : {uint8_t(2), uint8_t(1), uint8_t(200)}) {
        n.node->optionMode = mode;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, 1);
        EXPECT_EQ(n.node->optionKind, 3);
    }
    n.node->optionMode = 0;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->optionMode, 0);
}

TEST(F11EdgeCases, SemitonesRepeatEveryLoopAlsoForNegativeInputs) {
    OneInputNode n(kF11, 53);
    n.set(4, 32, 8);
    const uint16_t* entry = f11_semitones_table(n.node.get());
    // Each table entry counts equal steps of an exponential: entry 0 gives a ratio of 1 and entry
    // 12 gives 2.
    auto ratio = [&](int i) { return std::exp(entry[i] * 0.05776226504666211); };
    EXPECT_EQ(n.at(5.7), ratio(1));
    // The whole part of x picks the entry: −1.5 repeats the entry of 2.5.
    for (int x = -9; x < 12; ++x) EXPECT_EQ(n.at(x + (x < 0 ? -0.5 : 0.5)), ratio(((x % 4) + 4) % 4)) << x;
    // The sequence is the major-scale map of random semitone numbers.
    for (int k = 0; k < 64; ++k) {
        // Taken modulo 12, the entries may only be 0, 2, 4, 5, 7, 9 or 11.
        const int n12 = entry[k] % 12;
        EXPECT_TRUE(n12 != 1 && n12 != 3 && n12 != 6 && n12 != 8 && n12 != 10) << k;
    }
}

// Fault: Loops of 0 or below divided by zero and negative inputs indexed
// before the table; Loops above 64 or a Phase beyond 0..64 read past it.
TEST(F11EdgeCases, SemitonesClampLoopsAndMaskThePhase) {
    // The period is Loops held to 1..64, with NaN counting as 1; unusual phases must not change it
    // or spoil the lookup.
    struct {
        double loops, phase;
        int period;
    } cases[] = {{0, 32, 1}, {-5, 32, 1}, {kNaN, 32, 1}, {1, 32, 1}, {1000, 32, 64}, {1e300, 1e9, 64}, {3, -7, 3}, {7, kInf, 7}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " " << c.phase);
        OneInputNode n(kF11, 53);
        n.set(c.loops, c.phase, 8);
        const uint16_t* entry = f11_semitones_table(n.node.get());
        for (double x : {-100.5, -1.0, 0.0, 63.0, 64.0, 1e12, -3e9}) {
            // The input is first held to the 32-bit range, then truncated and wrapped to a
            // non-negative index. With period 3, −100.5 becomes −100, whose remainder −1 wraps to
            // 2; with period 64, 1e12 becomes 2147483647 and picks entry 63.
            const int i = int(((int64_t(std::max(std::min(x, 2147483647.0), -2147483648.0)) % c.period) + c.period) % c.period);
            EXPECT_EQ(n.at(x), std::exp(entry[i] * 0.05776226504666211)) << x;
        }
    }
}

TEST(F11EdgeCases, GrainsAreSparseAndIsolatedGrainsStayBelowTheirAmplitude) {
    OneInputNode n(kF11, 36);
    n.set(1, 0, 3);  // Size 0: narrow grains, which never overlap
    int zeros = 0, total = 0;
    double highest = 0;
    // Steps of 0.01 over a span of 400 give about 40000 samples, fine enough to land near the tops
    // of narrow grains.
    for (double x = -200; x < 200; x += 0.01, ++total) {
        const double y = n.at(x);
        EXPECT_GE(y, 0.0);
        EXPECT_LE(y, 3.0) << x;
        highest = std::max(highest, y);
        if (y == 0.0) ++zeros;
    }
    EXPECT_GT(zeros, total / 2);
    // Without this check, a component that returned 0 everywhere would pass the tests above.
    EXPECT_GT(highest, 2.0);
    // The lowest cell still has a neighbour below it (fault: i − 1 overflowed).
    EXPECT_TRUE(std::isfinite(n.at(-1e300)));
}

TEST(F11EdgeCases, MathToolsEscapeTestSetsTheLoopCounter) {
    OneInputNode n(kF11, 55);
    n.set(14, -1, -1);
    // A nonzero start value shows whether a block that does not escape leaves the counter alone.
    n.world->loopCounters[3] = 5;
    n.in[0][0] = 1.0;
    n.node->inputModes[0] = kInputVarying;
    for (int k = 0; k < kBlock; ++k) n.in[0][k] = 1.0;
    n.run(kInputVarying, 3);
    EXPECT_EQ(n.world->loopCounters[3], 5);
    // One sample of 3 is enough to set the counter of the evaluated lane to 256, while the sample
    // itself still passes through and lane 2's counter stays at 0.
    n.in[0][4] = 3.0;
    const double* out = n.run(kInputVarying, 3);
    EXPECT_EQ(out[4], 3.0);
    EXPECT_EQ(n.world->loopCounters[3], 256);
    EXPECT_EQ(n.world->loopCounters[2], 0);
}

TEST(F11EdgeCases, MathToolsLabelIsTheOperationsName) {
    OneInputNode n(kF11, 55);
    struct {
        double p1;
        const char* label;
    } cases[] = {{0.5, "x squared "}, {3.7, "Exp "}, {14, "Escape test "}, {15, "Fraction "}, {16, "x unchanged "},
                 {-2, "x unchanged "}, {kNaN, "x squared "}, {1e9, "x unchanged "}};
    for (auto& c : cases) {
        // The parameter is written without a prepare message, so the label has to follow the
        // parameter itself and not an earlier work value. Its whole part chooses the name: 3.7
        // gives operation 3, and NaN falls to operation 0.
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.p1;
    }
}

// Prepare writes the limited value back into the node's parameters. Mirror's third is held to
// 0.0001..1 and Modulo's first to at least 1e-6; NaN takes the lower limit in both.
TEST(F11EdgeCases, WriteBacksOfMirrorAndModulo) {
    OneInputNode mirror(kF11, 43);
    for (auto [given, kept] : {std::pair{0.0, 0.0001}, {5.0, 1.0}, {0.5, 0.5}, {kNaN, 0.0001}, {-2.0, 0.0001}}) {
        mirror.set(1, 1, given);
        EXPECT_EQ(mirror.node->params[2], kept) << given;
    }
    OneInputNode modulo(kF11, 52);
    for (auto [given, kept] : {std::pair{0.0, 1e-6}, {-3.0, 1e-6}, {2.0, 2.0}, {kNaN, 1e-6}}) {
        modulo.set(given, 0, 1);
        EXPECT_EQ(modulo.node->params[0], kept) << given;
        EXPECT_TRUE(std::isfinite(modulo.at(0.3)));
    }
}

// The table sine reduces huge arguments before its 32-bit step index, so
// the table-sine components stay bounded far out.
TEST(F11EdgeCases, TableSineComponentsStayBoundedForHugeInputs) {
    OneInputNode n(kF11, 4);
    n.set(1.5, kPi, -1);
    // The component adds a sine of amplitude 1.5 to x, so the difference is bounded by 1.5. The
    // slack grows with |x| because doubles are coarse far out: near 1e15 they are 0.125 apart.
    for (double x : {2e6, -2e6, 3e9, -3e9, 1e15, -1e200}) EXPECT_LE(std::fabs(n.at(x) - x), 1.5 * (1 + 1e-12) + 1e-9 * std::fabs(x)) << x;
    OneInputNode u(kF11, 31);
    for (double x : {2e6, -2e6, 3e9, 1e200}) {
        const double y = u.at(x);
        EXPECT_GE(y, 0.0);
        EXPECT_LE(y, kPi / 2);
    }
}

TEST(OneInputConventions, CellHashIsThePermutationOfTheOneDimensionalHash) {
    OneInputNode n(kF11, 0);
    const KVtables* t = node_tables(n.node.get());
    EXPECT_EQ(t, &n.world->tables);
    // The indices surround the points where the shift by 8 and the mask of 1023 change, on both
    // sides of zero, and include the limits of the 32-bit range.
    for (int32_t i : {0, 1, 255, 256, 1023, 1024, -1, -256, -257, INT32_MIN, INT32_MAX}) {
        // The shift keeps the sign, and the unsigned sum wraps before it is masked. For −257 the
        // shifted part is −2 and the masked index is 767, so the inner index is (perm[767] − 2) &
        // 1023.
        const uint32_t inner = (static_cast<uint32_t>(i >> 8) + t->perm[i & 1023]) & 1023;
        EXPECT_EQ(cell_hash(t, i), t->perm[inner]) << i;
    }
}

// The loops of the families with several outputs: an empty sample empties
// every output; the uniform path computes once.
TEST(OneInputConventions, SeveralOutputLoopsEmptyEveryOutput) {
    // The node only supplies lanes and inputs here; the formula is the local lambda. Lane 1 works
    // as well as lane 0 because the fixture points each lane's input at the same block.
    OneInputNode n(kF11, 0);
    gfunc* node = n.node.get();
    const auto three = [](double x, double (&y)[3]) {
        y[0] = x;
        y[1] = 2 * x;
        y[2] = -x;
    };
    for (int k = 0; k < kBlock; ++k) n.in[0][k] = k;
    n.in[0][2] = kNaN;
    n.in[0][5] = gINFINITY;
    node->inputModes[0] = kInputVarying;
    block_loop_n<3>(node, 1, three);
    for (int k = 0; k < kBlock; ++k)
        for (int o = 0; o < 3; ++o) {
            const double expected = (k == 2 || k == 5) ? gINFINITY : (o == 0 ? k : o == 1 ? 2.0 * k : -k);
            EXPECT_EQ(node->lanes[1].outputs[o][k], expected) << o << " " << k;
        }
    node->inputModes[0] = kInputUniform;
    // Only the first sample is changed, since a uniform input is read there and its result is
    // spread over the block.
    n.in[0][0] = gINFINITY;
    uniform_or_block_n<3>(node, 1, UniformEmptyTest::kUntested, three);
    // Untested, the empty value 1e250 goes through the formula and doubles to 2e250. Tested, it
    // gives gINFINITY in each output, even in the third, where the formula would give −1e250.
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(node->lanes[1].outputs[1][k], 2e250);
    uniform_or_block_n<3>(node, 1, UniformEmptyTest::kTested, three);
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(node->lanes[1].outputs[2][k], gINFINITY);
}
