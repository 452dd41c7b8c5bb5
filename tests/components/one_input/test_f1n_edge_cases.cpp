// Edge cases of the components of two, three and four outputs, with the
// faults mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/one_input/f1n_colour_ramps.h"
#include "components/one_input/f1n_helpers.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "noise/gradient_noise.h"
#include "noise/value_noise.h"
#include "one_input_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDef = -12345.0;  // the parameter's default
constexpr double kAny = -54321.0;  // an output not checked

// One row of the table: parameters p, input x and expected outputs y. Only the first
// outputs_of(type) entries of y are compared, so a two-output row may leave the rest to
// zero-initialisation. A tolerance of 0 asks for equality, though 0 and −0 still count as equal.
struct Case {
    const char* what;
    short type, id;
    double p[3];
    double x;
    double y[4];
    double tolerance;
};

// Modulo & int with modulus 2 and integer modulo 3: at 6.5 the cell is 3, so the outputs are 6.5 −
// 6 = 0.5 and 3 mod 3 = 0; at −1.5 the cell is −1, giving 0.5 and 2, since negative cells wrap
// upwards. Integer Modulo counts from 1: at 15.9 a factor of 0.5 gives cell 7 and so 8, and at 16
// cell 8 wraps to 1. In the hue rows one unit of x is 60°: 2 is 120° and −6 is −360°.
const Case kCases[] = {
    // f12
    {"Modulo & int at 0.5", kF12, 1, {2, 0, 3}, 0.5, {0.5, 0}, 0},
    {"Modulo & int at 2.5", kF12, 1, {2, 0, 3}, 2.5, {0.5, 1}, 0},
    {"Modulo & int at 6.5", kF12, 1, {2, 0, 3}, 6.5, {0.5, 0}, 0},
    {"Modulo & int at −1.5", kF12, 1, {2, 0, 3}, -1.5, {0.5, 2}, 0},
    {"Integer Modulo at 0", kF12, 9, {8, 0.5, 0.25}, 0, {1, 1}, 0},
    {"Integer Modulo at 15.9", kF12, 9, {8, 0.5, 0.25}, 15.9, {8, 4}, 0},
    {"Integer Modulo at 16", kF12, 9, {8, 0.5, 0.25}, 16, {1, 5}, 0},
    {"Integer Modulo at −0.1", kF12, 9, {8, 0.5, 0.25}, -0.1, {8, 8}, 0},
    {"Circular motion starts right", kF12, 3, {kPi, 1, 1}, 0, {kPi, 0}, 0},
    {"Circular motion turns clockwise", kF12, 3, {kPi, 1, 1}, kPi / 2, {0, -kPi}, 1e-15},
    {"Cubic Clip passes a large input", kF12, 7, {1, 0, 4}, 1e200, {4, 1e200}, 0},
    {"Cubic Clip's step", kF12, 7, {1, 0, 4}, 0.5, {2, 0.5}, 0},
    {"Math : log & exp at 1", kF12, 6, {2, kDef, kDef}, 1, {0, 2 * kE}, 0},
    {"Math : atan & tgt at 1", kF12, 5, {2, kDef, kDef}, 1, {kPi / 2, 2 * std::tan(1.0)}, 1e-15},
    {"Linear motion at π", kF12, 2, {kPi, 2, kDef}, 1, {-2, 2 * std::sin(kPi)}, 1e-15},
    // Fault 6: Amplitude 0 gives 0, not 0·∞ = NaN.
    {"Math : log & exp, Amplitude 0, x = 0", kF12, 6, {0, kDef, kDef}, 0, {0, 0}, 0},
    {"Math : log & exp, Amplitude 0, x = 1000", kF12, 6, {0, kDef, kDef}, 1000, {0, 0}, 0},
    {"Math : log & exp keeps −∞ elsewhere", kF12, 6, {1, kDef, kDef}, 0, {kInf, 1}, 0},
    // f13
    {"Shaded plain color at 6", kF13, 3, {0, 2, 6}, 6, {0, 2, 6}, 0},
    {"Shaded plain color at −6", kF13, 3, {0, 2, 6}, -6, {8, 6, 2}, 0},
    {"Shaded plain color at 0", kF13, 3, {0, 2, 6}, 0, {0, 0, 0}, 0},
    {"Hue color at 0 is red", kF13, 4, {1, 1, 0.5}, 0, {8, 0, 0}, 1e-14},
    {"Hue color at 2 is green", kF13, 4, {1, 1, 0.5}, 2, {0, 8, 0}, 1e-14},
    // Fault 3: −360° reduces to 360°, which the conversion leaves unwritten: red.
    {"Hue color at −6 is red", kF13, 4, {1, 1, 0.5}, -6, {8, 0, 0}, 1e-14},
    {"RGB gamma at 4", kF13, 5, {1, 1, 1}, 4, {4, 4, 4}, 1e-14},
    {"RGB gamma capped at 12", kF13, 5, {1, 1, 1}, 20, {12, 12, 12}, 1e-14},
    {"RGB gamma at 0", kF13, 5, {1, 1, 1}, 0, {0, 0, 0}, 0},
    {"Color Sines at 0", kF13, 8, {1, 2, 4}, 0, {4, 8, 4}, 1e-15},
    {"RGB Neon line at 0", kF13, 9, {6, 0, 2}, 0, {8.25, 2.25, 4.25}, 0},
    {"Set Vector", kF13, 11, {1, -2, 0.5}, 3, {3, -6, 1.5}, 0},
    // f14
    {"Shaded plain color passes x", kF14, 8, {0, 2, 6}, -6, {8, 6, 2, -6}, 0},
    {"Hue color at −6 passes x", kF14, 9, {1, 1, 0.5}, -6, {8, 0, 0, -6}, 1e-14},
    {"RGB gamma passes x", kF14, 13, {1, 1, 1}, 20, {12, 12, 12, 20}, 1e-14},
    {"RGBa half plane inside", kF14, 3, {4, 2, 0.5}, 1, {kAny, kAny, kAny, 4}, 0},
    {"RGBa half plane just outside", kF14, 3, {4, 2, 0.5}, 2.004, {0, 0, 0, -0.016}, 1e-12},
    {"RGBa half plane far outside", kF14, 3, {4, 2, 0.5}, 10, {0, 0, 0, -2}, 0},
    {"RGBa Neon line at 0", kF14, 4, {6, 0, 2}, 0, {8.25, 2.25, 4.25, 4}, 0},
    {"Shifted Harmonics, offset 0", kF14, 6, {1, 8, 0}, 0.3, {8 * std::sin(0.3), 8 * std::sin(0.6), 8 * std::sin(0.9), 8 * std::sin(1.2)}, 1e-14},
    {"Scaled Harmonics 1, 3, 5, 7", kF14, 10, {1, 2, 0}, 0.3, {8 * std::sin(0.3), 8 * std::sin(0.9), 8 * std::sin(1.5), 8 * std::sin(2.1)}, 1e-14},
    {"Unpack of a scalar", kF14, 0, {kDef, kDef, kDef}, 2.5, {2.5, 2.5, 2.5, 2.5}, 0},
    {"Unpack of a scalar, f13", kF13, 0, {kDef, kDef, kDef}, -7, {-7, -7, -7}, 0},
};

// Builds a node with the row's parameters, leaving those marked kDef as the fixture made them. The
// array reference fixes the length at three, so the loop cannot run past a shorter list.
std::unique_ptr<OneInputNode> prepared(short type, short id, const double (&p)[3]) {
    auto n = std::make_unique<OneInputNode>(type, id);
    for (int k = 0; k < 3; ++k)
        if (p[k] != kDef) n->node->params[k] = p[k];
    // Preparation comes after the parameters are written because components work from them at this
    // point: some derive values, others write a corrected parameter back, as HarmonicOffsets shows
    // with 3.9 becoming 3.
    SendHandlerMessage(n->node.get(), kMsgPrepare);
    return n;
}

// Looks at sample 0 of lane 0 alone, so a row says nothing about the other samples of the block.
// SCOPED_TRACE in the caller names the row when a check fails.
void expect_outputs(const OneInputNode& n, const Case& c, int outputs) {
    for (int o = 0; o < outputs; ++o) {
        // The marker is matched exactly, so −54321 cannot serve as a real expected value.
        if (c.y[o] == kAny) continue;
        const double v = n.node->lanes[0].outputs[o][0];
        // Infinities need their own branch because EXPECT_NEAR takes a difference, and ∞ − ∞ is
        // NaN. An infinite y of either sign is matched against −∞, the value of log 0.
        if (std::isinf(c.y[o]))
            EXPECT_EQ(v, -kInf) << "output " << o + 1;
        else
            EXPECT_NEAR(v, c.y[o], c.tolerance) << "output " << o + 1;
    }
}

// Number of outputs for a type. Whatever is neither kF12 nor kF13 counts as four, so a new type
// with another count needs its own case here.
int outputs_of(short type) { return type == kF12 ? 2 : type == kF13 ? 3 : 4; }

}  // namespace

// Runs a row through both input modes on the same prepared node. The second run reuses the
// prepared state of the first, so a component that changed that state while evaluating could fail
// the uniform check.
TEST(F1nEdgeCases, ValuesFollowTheFormulasOnEveryPath) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto n = prepared(c.type, c.id, c.p);
        n->at(c.x, kInputVarying);
        expect_outputs(*n, c, outputs_of(c.type));
        n->at(c.x, kInputUniform);
        expect_outputs(*n, c, outputs_of(c.type));
    }
}

// Where a uniform input is computed once, it gives the per-sample loop's bits.
TEST(F1nEdgeCases, UniformAndVaryingInputsGiveTheSameBits) {
    // Components compared between the two modes. No parameters are set here, so they run with
    // those the fixture gives them.
    struct Row {
        short type, id;
    } rows[] = {{kF12, 2}, {kF12, 3}, {kF12, 4}, {kF12, 5}, {kF12, 6}, {kF12, 7}, {kF12, 9}, {kF13, 2},
                {kF13, 3}, {kF13, 4}, {kF13, 5}, {kF13, 6}, {kF13, 7}, {kF13, 8}, {kF13, 9}, {kF14, 2},
                {kF14, 4}, {kF14, 5}, {kF14, 6}, {kF14, 7}, {kF14, 8}, {kF14, 9}, {kF14, 10}, {kF14, 12}, {kF14, 13}};
    // The inputs include both zeros, values beyond 32-bit integers (±3e9) and values beyond 64-bit
    // ones (±1e200), where a conversion to a cell number would go wrong differently in two
    // separate code paths.
    const double values[] = {0, -0.0, 1e-7, -0.5, 1, -1, kPi, -kPi, 1e3, -1e3, 3e9, -3e9, 1e200, -1e200};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.id);
        OneInputNode n(r.type, r.id);
        for (double x : values) {
            // Both runs write to the same lane outputs, so the first result must be copied out
            // before the second run. The copies take all four channels whatever the type; the loop
            // below compares only those the type has.
            double varying[4][kBlock], uniform[4][kBlock];
            n.at(x, kInputVarying);
            std::memcpy(varying, n.node->lanes[0].outputs, sizeof varying);
            n.at(x, kInputUniform);
            std::memcpy(uniform, n.node->lanes[0].outputs, sizeof uniform);
            // memcmp is stricter than EXPECT_EQ on doubles: it tells 0 from −0, and it accepts two
            // NaNs with the same bits, which == would reject.
            for (int o = 0; o < outputs_of(r.type); ++o)
                EXPECT_EQ(std::memcmp(varying[o], uniform[o], sizeof varying[o]), 0) << x << " output " << o + 1;
        }
    }
}

// An empty sample empties every output of its sample only; f14 RGB gamma
// tests it on a uniform input too (f13's does not).
TEST(F1nEdgeCases, EmptySamples) {
    // The block is a ramp with one empty sample at 3. Sample 4 is checked as well, so that
    // emptiness spreading to its neighbour would show.
    OneInputNode hue(kF13, 4);
    for (int k = 0; k < kBlock; ++k) hue.in[0][k] = k;
    hue.in[0][3] = gINFINITY;
    hue.run();
    for (int o = 0; o < 3; ++o) {
        EXPECT_EQ(hue.node->lanes[0].outputs[o][3], gINFINITY);
        EXPECT_NE(hue.node->lanes[0].outputs[o][4], gINFINITY);
    }
    // The same empty uniform input goes to both gammas. The f13 one treats the marker as an
    // ordinary large number and caps it, while the f14 one recognises it and hands it on in all
    // four outputs.
    OneInputNode gamma3(kF13, 5), gamma4(kF14, 13);
    gamma3.at(gINFINITY, kInputUniform);
    EXPECT_EQ(gamma3.node->lanes[0].outputs[0][0], 12.0);  // x capped at 12
    gamma4.at(gINFINITY, kInputUniform);
    for (int o = 0; o < 4; ++o) EXPECT_EQ(gamma4.node->lanes[0].outputs[o][0], gINFINITY);
    // Random color of f14: an empty uniform input empties all four.
    OneInputNode random(kF14, 2);
    random.at(gINFINITY, kInputUniform);
    for (int o = 0; o < 4; ++o) EXPECT_EQ(random.node->lanes[0].outputs[o][0], gINFINITY);
}

// Random color: u = 5·Variance·x, output 1 from r3 and 3 from r1; f14's
// fourth channel (r4 − 512)·L at u + 1333.3.
TEST(F1nEdgeCases, RandomColourChannels) {
    // With Variance 0.5 and x = 1.3, u is 2.5 · 1.3 = 3.25. The second parameter, 0.25, moves a
    // channel a quarter of the way from the mean m to its own draw: draws r1 = 600, r2 = 300, r3 =
    // 0 have m = 300, so output 1 is l · (300 − 75) = 225·l. At 0 the three channels would be
    // equal.
    OneInputNode n(kF14, 2);
    n.set(0.5, 0.25, 0.75);
    const double x = 1.3, u = 2.5 * x, l = 0.75 / 128;
    const KVtables* t = &n.world->tables;
    const double r1 = frandom1D(t, u), r2 = frandom1D(t, u + 777.3), r3 = frandom1D(t, u + 333.5);
    const double m = (r1 + r2 + r3) / 3;
    n.at(x);
    const auto& out = n.node->lanes[0].outputs;
    EXPECT_DOUBLE_EQ(out[0][0], l * (m + 0.25 * (r3 - m)));
    EXPECT_DOUBLE_EQ(out[1][0], l * (m + 0.25 * (r2 - m)));
    EXPECT_DOUBLE_EQ(out[2][0], l * (m + 0.25 * (r1 - m)));
    EXPECT_DOUBLE_EQ(out[3][0], (frandom1D(t, u + 1333.3) - 512) * l);
    // f13 must match the first three outputs of f14 exactly, not just to the few units in the last
    // place that EXPECT_DOUBLE_EQ allows. The reference out still points into n, so n must not be
    // run again before this comparison.
    OneInputNode three(kF13, 2);
    three.set(0.5, 0.25, 0.75);
    three.at(x);
    for (int o = 0; o < 3; ++o) EXPECT_EQ(three.node->lanes[0].outputs[o][0], out[o][0]);
}

// Random motion: two independent Perlin paths scaled by Amplitude/300.
TEST(F1nEdgeCases, RandomMotionPaths) {
    // Amplitude 3 gives the factor 3/300 = 0.01, and the second parameter scales the input: 0.7 ·
    // 2 = 1.4. The second path reads the same noise 717.25 further along.
    OneInputNode n(kF12, 4);
    n.set(3, 2, -1);
    n.at(0.7);
    const KVtables* t = &n.world->tables;
    EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[0][0], 0.01 * fPerlinNoise1D(t, 1.4));
    EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[1][0], 0.01 * fPerlinNoise1D(t, 1.4 + 717.25));
}

// Fault 1: an integer modulo of 0 (typed) would trap; it is at least 1, and
// the lowest cell's n − 1 − c does not overflow.
TEST(F1nEdgeCases, ModuloOfZeroAndTheLowestCell) {
    // All four values must end up as modulo 1. Any cell modulo 1 is 0, so Modulo & int gives 0 and
    // Integer Modulo, which counts from 1, gives 1. The modulus is the third parameter of the
    // first component and the first parameter of the second.
    for (double p : {0.0, -3.0, kNaN, 0.5}) {
        SCOPED_TRACE(p);
        OneInputNode modulo(kF12, 1), integer(kF12, 9);
        modulo.set(2, 0, p);
        integer.set(p, 0.5, 0.25);
        modulo.at(-7.3);
        EXPECT_EQ(modulo.node->lanes[0].outputs[1][0], 0.0);
        integer.at(-7.3);
        EXPECT_EQ(integer.node->lanes[0].outputs[0][0], 1.0);
    }
    OneInputNode modulo(kF12, 1);
    modulo.set(1, 0, 3);
    modulo.at(-1e300);  // cell −2³¹
    // The expected value is worked out in 64 bits because 2 − c is 2147483650, past the 32-bit
    // range. That number modulo 3 is 1, so the output is 2 − 1 = 1.
    const int64_t c = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(modulo.node->lanes[0].outputs[1][0], double(2 - ((2 - c) % 3)));
    // Real Modulo below 1e−6 is raised, written back.
    modulo.set(0, 0, 3);
    EXPECT_EQ(modulo.node->params[0], 1e-6);
}

// Fault 2: Gradient Index is trunc()'d into 0..63, NaN to 0; never past the library.
TEST(F1nEdgeCases, IndexedGradientStaysInTheLibrary) {
    // Marks every palette with its own index: both entries hold i and 2i in the fields read back
    // as outputs 1 and 2, so these identify the palette wherever between the two entries it is
    // sampled. The largest value, 2 · 63 = 126, fits in a byte.
    auto lib = std::make_unique<cpalettelib>();
    for (int i = 0; i < kLibraryPalettes; ++i) {
        lib->palettes[i].count = 2;
        lib->palettes[i].colours[0] = {255, uint8_t(i), uint8_t(2 * i), 0};
        lib->palettes[i].colours[1] = {255, uint8_t(i), uint8_t(2 * i), 255};
    }
    // The fractions show truncation rather than rounding: 63.9 gives 63, not 64. For 1e9, the
    // infinities and NaN the limits must be applied before the conversion to an integer, as
    // converting a double that is out of the integer's range is undefined in C++.
    struct Index {
        double p;
        int palette;
    } indices[] = {{0, 0}, {13.7, 13}, {39, 39}, {63.9, 63}, {1e9, 63}, {-5, 0}, {kNaN, 0}, {kInf, 63}, {-kInf, 0}};
    for (short type : {kF13, kF14}) {
        for (const Index& i : indices) {
            SCOPED_TRACE(i.p);
            OneInputNode n(type, type == kF13 ? 7 : 12);
            // The world gets a plain pointer. lib is declared outside the loops and so outlives
            // the nodes that use it.
            n.world->paletteLib = lib.get();
            n.set(1, 0, i.p);
            n.at(0.0);
            EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[0][0], i.palette * kColourUnit);
            EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[1][0], 2 * i.palette * kColourUnit);
        }
    }
}

// Main gradient reads the world's palette at every sample (an edit shows at once).
TEST(F1nEdgeCases, MainGradientReadsThePaletteAtEverySample) {
    OneInputNode n(kF13, 6);
    // A reference, so the edits below change the world's own palette. The node is not prepared
    // again between the two runs; a copy taken at preparation would still give 0 the second time.
    cpalette& p = n.world->tables.palette;
    p.count = 2;
    p.colours[0] = {255, 0, 0, 0};
    p.colours[1] = {255, 255, 255, 255};
    n.at(-100);
    EXPECT_EQ(n.node->lanes[0].outputs[0][0], 0.0);
    p.colours[0] = {255, 51, 0, 0};
    n.at(-100);
    EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[0][0], 51 * kColourUnit);
}

// The hue rule: whole turns off, 360 and NaN are red (0).
TEST(F1nEdgeCases, HuesReduceIntoOneTurn) {
    EXPECT_EQ(hue_in_circle(0), 0);
    EXPECT_EQ(hue_in_circle(-360), 0);
    EXPECT_EQ(hue_in_circle(-720), 0);
    EXPECT_EQ(hue_in_circle(720), 0);
    EXPECT_EQ(hue_in_circle(-90), 270);
    EXPECT_EQ(hue_in_circle(450), 90);
    EXPECT_EQ(hue_in_circle(kNaN), 0);
    // Values where rounding bites: −1e−300 + 360 rounds to exactly 360, which lies outside the
    // half-open range, and 359.99999999999994 is the largest double below 360. At ±1e300 the angle
    // itself has no meaning, so only the range is checked.
    for (double h : {1e300, -1e300, -1e-300, 359.99999999999994}) {
        const double r = hue_in_circle(h);
        EXPECT_TRUE(r >= 0 && r < 360) << h;
    }
}

// Unpack: a packed link's first channel decides; a three-channel link gives
// coverage 4.0, or 0.0 where it is empty.
TEST(F1nEdgeCases, UnpackReadsPackedLinks) {
    for (short type : {kF13, kF14}) {
        for (int16_t mode : {kInputPacked3, kInputPacked4}) {
            SCOPED_TRACE(testing::Message() << type << " mode " << mode);
            OneInputNode n(type, 0);
            // The value names its channel and sample: output 3 (o = 2) at sample 4 should be 24. A
            // swapped channel or a shifted sample therefore shows up.
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < kBlock; ++k) n.in[c][k] = 10 * c + k;
            // An empty first channel empties the whole sample, whereas the NaN in the second
            // channel at sample 5 empties output 2 alone.
            n.in[0][2] = gINFINITY;
            n.in[1][5] = kNaN;
            n.run(mode);
            const auto& out = n.node->lanes[0].outputs;
            for (int k = 0; k < kBlock; ++k)
                for (int o = 0; o < outputs_of(type); ++o) {
                    // The later lines override the earlier ones. Coverage comes last because, on a
                    // three-channel link, output 4 never takes the value of in[3]: it is 0.0 at
                    // sample 2 and 4.0 elsewhere, sample 5 included.
                    double expected = k == 2 ? gINFINITY : 10 * o + k;
                    if (o == 1 && k == 5) expected = gINFINITY;  // a NaN channel is empty
                    if (o == 3 && mode == kInputPacked3) expected = k == 2 ? 0.0 : 4.0;
                    EXPECT_EQ(out[o][k], expected) << "output " << o + 1 << " sample " << k;
                }
        }
    }
}

// Set Constants: f13 prepares reciprocals or radians and resets other modes;
// f14 outputs the parameters themselves and the input as output 4.
TEST(F1nEdgeCases, SetConstantModes) {
    OneInputNode three(kF13, 1);
    // The mode is stored before set(), since that call prepares the node and the constants are
    // computed then. In mode 1, 2 becomes 0.5 and −4 becomes −0.25, while 0 has no reciprocal and
    // becomes the empty marker.
    three.node->optionMode = 1;
    three.set(2, 0, -4);
    three.at(5);
    EXPECT_EQ(three.node->lanes[0].outputs[0][0], 0.5);
    EXPECT_EQ(three.node->lanes[0].outputs[1][0], gINFINITY);
    EXPECT_EQ(three.node->lanes[0].outputs[2][0], -0.25);
    three.node->optionMode = 2;
    three.set(180, 90, 0);
    three.at(5);
    EXPECT_DOUBLE_EQ(three.node->lanes[0].outputs[0][0], kPi);
    // An unknown mode is reset to 0 at preparation, before any evaluation. The NaN input then
    // shows that the outputs are the constants alone and do not depend on x.
    three.node->optionMode = 7;
    three.set(3, 2, 1);
    EXPECT_EQ(three.node->optionMode, 0);
    three.at(kNaN);
    EXPECT_EQ(three.node->lanes[0].outputs[0][0], 3);

    OneInputNode four(kF14, 1);
    // The same mode and parameters as the f13 case above, but here 2 stays 2 and 0 stays 0: the
    // mode does not alter these constants.
    four.node->optionMode = 1;
    four.set(2, 0, -4);
    four.at(5);
    EXPECT_EQ(four.node->lanes[0].outputs[0][0], 2);
    EXPECT_EQ(four.node->lanes[0].outputs[1][0], 0);
    EXPECT_EQ(four.node->lanes[0].outputs[3][0], 5);

    // f12 keeps a mode byte outside 0..2 and scales as mode 0.
    OneInputNode pair(kF12, 0);
    pair.node->optionMode = 9;
    pair.set(3, -2, -1);
    pair.at(0);
    EXPECT_EQ(pair.node->optionMode, 9);
    EXPECT_EQ(pair.node->lanes[0].outputs[0][0], 3);
    EXPECT_EQ(pair.node->lanes[0].outputs[1][0], -2);
    pair.node->optionMode = 1;
    pair.set(4, 0, -1);
    pair.at(0);
    EXPECT_EQ(pair.node->lanes[0].outputs[0][0], 0.25);
    EXPECT_EQ(pair.node->lanes[0].outputs[1][0], gINFINITY);
}

// Colour cycles: outside loops the first colour; one sixteenth further per pass.
TEST(F1nEdgeCases, HalfPlanesFollowTheLoopCounter) {
    for (short type : {kF13, kF14}) {
        SCOPED_TRACE(type);
        OneInputNode n(type, type == kF13 ? 10 : 3);
        n.set(4, 2, 0.3);
        // Points into the node's own work area, filled when set() prepared it, so another set()
        // could change the words under it. The last word equals the first, which closes the cycle
        // without a jump.
        const auto* w = work_as<CycleWork>(n.node.get());
        EXPECT_EQ(w->words[15], w->words[0]);
        normalcolor colours[16];
        cycle_as_colours(w->words, colours);
        // Pass 16 gives c = 1, whose fraction is 0, so it must repeat pass 0; likewise 17 repeats
        // pass 1.
        for (int16_t pass : {0, 1, 5, 16, 17}) {
            n.world->loopCounters[0] = pass;
            n.at(1.0);
            double rgb[3];
            const double c = pass / 16.0;
            fcolorgradient(colours, 16, c - std::trunc(c), &rgb[0], &rgb[1], &rgb[2]);
            for (int o = 0; o < 3; ++o) EXPECT_DOUBLE_EQ(n.node->lanes[0].outputs[o][0], rgb[o] * kColourUnit) << pass;
        }
        // The loop above left the counter at 17; the outside value is checked at the start of the
        // cycle.
        n.world->loopCounters[0] = 0;
        n.at(3.0);  // outside the half plane
        for (int o = 0; o < 3; ++o) EXPECT_EQ(n.node->lanes[0].outputs[o][0], 0.0);
    }
}

// Random Verticals: only cells whose hash is below T = A + 64 hold a line;
// fault 7: any Amount converts without overflow.
TEST(F1nEdgeCases, RandomVerticalsCells) {
    // Amount 0 makes the threshold 64. For cells −300 to 299 the table index runs from 217 to 816,
    // so the mask changes nothing in this range.
    OneInputNode n(kF14, 11);
    n.set(0, 0.5, 1);
    const KVtables* t = &n.world->tables;
    int lines = 0;
    for (int i = -300; i < 300; ++i) {
        for (double f : {0.3, 0.5, 0.7}) {
            n.at(i + f);
            const double alpha = n.node->lanes[0].outputs[3][0];
            const uint32_t h = t->perm[(i + 517) & 1023];
            if (h >= 64) {
                EXPECT_EQ(alpha, 0.0) << i;
                for (int o = 0; o < 3; ++o) EXPECT_EQ(n.node->lanes[0].outputs[o][0], 0.0);
            } else {
                // A cell that holds a line may still give 0 at the three probed positions, so
                // coverage is only bounded here and the count afterwards proves that some line was
                // hit.
                EXPECT_GE(alpha, 0.0);
                EXPECT_LE(alpha, 4.0);
                lines += alpha > 0;
            }
        }
    }
    EXPECT_GT(lines, 0);
    for (double amount : {1e300, -1e300, kNaN, kInf, 2.1e6}) {
        n.set(amount, 0.5, 1);
        for (double x : {-3e9, -0.5, 0.25, 7.75, 3e9, 1e250}) {
            n.at(x);
            const double alpha = n.node->lanes[0].outputs[3][0];
            // Written as one condition so that NaN fails too: both comparisons are false for it.
            EXPECT_TRUE(alpha >= 0 && alpha <= 4) << amount << " " << x;
        }
    }
}

// Fault 8: in height-only passes the aware components write output 4 with
// the bits of a full pass and 0.0 on their colour outputs.
TEST(F1nEdgeCases, HeightOnlyPassesWriteOutputFourAlone) {
    for (short id : {3, 4, 6, 11}) {
        SCOPED_TRACE(id);
        OneInputNode n(kF14, id);
        for (int k = 0; k < kBlock; ++k) n.in[0][k] = -1.7 + 0.61 * k;
        n.in[0][4] = gINFINITY;
        for (int16_t mode : {kInputVarying, kInputUniform}) {
            // Must be cleared at the start of each mode, because the previous round leaves the
            // flag at 1 and the reference has to come from a full pass.
            n.world->lanes[0].fractal.flag = 0;
            n.run(mode);
            double full[kBlock];
            std::memcpy(full, n.node->lanes[0].outputs[3], sizeof full);
            // Overwrites the results of the full pass, so that an output the height-only pass
            // failed to write shows as 77 instead of passing on old data. The colour outputs must
            // be 0.0 even at the empty sample 4.
            for (auto& out : n.node->lanes[0].outputs)
                for (double& v : out) v = 77.0;
            n.world->lanes[0].fractal.flag = 1;
            n.run(mode);
            EXPECT_EQ(std::memcmp(full, n.node->lanes[0].outputs[3], sizeof full), 0);
            for (int o = 0; o < 3; ++o)
                for (int k = 0; k < kBlock; ++k) EXPECT_EQ(n.node->lanes[0].outputs[o][k], 0.0);
        }
        n.world->lanes[0].fractal.flag = 0;
    }
}

// Shifted Harmonics writes its whole offset back; Scaled Harmonics' offset
// plus 1 cannot overflow.
TEST(F1nEdgeCases, HarmonicOffsets) {
    OneInputNode shifted(kF14, 6);
    shifted.set(1, 8, 3.9);
    EXPECT_EQ(shifted.node->params[2], 3);
    shifted.at(0.1);
    // With offset 3, output 2 is harmonic 3 + 2 = 5, hence sin(5 · 0.1). With offset 0 it would be
    // harmonic 2, as in the table above.
    EXPECT_DOUBLE_EQ(shifted.node->lanes[0].outputs[1][0], 8 * std::sin(0.5));
    OneInputNode scaled(kF14, 10);
    scaled.set(1e-9, 2, 1e300);
    scaled.at(1.0);
    // Finiteness is enough as a check: the sine of a finite argument is finite, while that of an
    // infinite one is NaN.
    EXPECT_TRUE(std::isfinite(scaled.node->lanes[0].outputs[1][0]));
}

// Only the Unpacks read past a packed link's first channel: every other
// component gives on a packed link what it gives on its first channel alone.
TEST(F1nEdgeCases, OthersReadOnlyThePackedLinksFirstChannel) {
    for (short type : {kF12, kF13, kF14}) {
        // Number of component ids for the type, counted from 0. A component added beyond these is
        // not tested until the number is raised.
        const short ids = type == kF12 ? 10 : type == kF13 ? 13 : 14;
        for (short id = 0; id < ids; ++id) {
            if (id == 0 && type != kF12) continue;  // the Unpacks
            SCOPED_TRACE(testing::Message() << type << " " << id);
            OneInputNode n(type, id);
            n.at(0.7);
            double alone[4][kBlock];
            std::memcpy(alone, n.node->lanes[0].outputs, sizeof alone);
            for (int16_t mode : {kInputPacked3, kInputPacked4}) {
                // The other channels hold 101, 102 and so on, far from 0.7, so a component that
                // read one of them would most likely give different bits.
                for (int c = 0; c < kMaxOutputs; ++c)
                    for (int k = 0; k < kBlock; ++k) n.in[c][k] = c == 0 ? 0.7 : 100.0 + c;
                n.run(mode);
                for (int o = 0; o < outputs_of(type); ++o)
                    EXPECT_EQ(std::memcmp(alone[o], n.node->lanes[0].outputs[o], sizeof alone[o]), 0) << "output " << o + 1;
            }
        }
    }
}

// f14's gradients and shared ramps pass the input as output 4.
TEST(F1nEdgeCases, SharedRampsPassTheInputAsOutputFour) {
    // Equality is exact: the input must arrive untouched, not limited or scaled as it is for the
    // colours. The RGB gamma row of kCases shows the difference at 20, where the colours stop at
    // 12 and output 4 stays 20.
    for (short id : {7, 8, 9, 12, 13}) {
        SCOPED_TRACE(id);
        OneInputNode n(kF14, id);
        for (double x : {-3.5, 0.0, 2.25}) {
            n.at(x);
            EXPECT_EQ(n.node->lanes[0].outputs[3][0], x);
        }
    }
}
