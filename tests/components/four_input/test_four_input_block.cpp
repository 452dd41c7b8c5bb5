// The four-input block loop: which inputs empty a sample under each family's
// test, what an empty sample and an overflowing formula write, the block
// length, and the packed-colour and background-colour readers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/four_input/four_input_block.h"
#include "four_input_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Two outputs: the sum of the inputs and x·y (which overflows at 1e200²).
template <FourTest T>
void sum_and_product(gfunc* node, short lane) {
    four_input_loop<2, T>(node, lane, [](int, double x, double y, double z, double w, double* o) {
        o[0] = x + y + z + w;
        o[1] = x * y;
    });
}

enum Which { kXW, kComplex, kNone, kX };

void eval_with(Which t, gfunc* node) {
    switch (t) {
        case kXW: return sum_and_product<kTestXW>(node, 0);
        case kComplex: return sum_and_product<kTestComplex>(node, 0);
        case kNone: return sum_and_product<kNoTest>(node, 0);
        case kX: return sum_and_product<kTestX>(node, 0);
    }
}

}  // namespace

TEST(FourInputBlock, EachTestEmptiesOnItsOwnBoundsAndEveryNonFiniteInputEmpties) {
    struct Case {
        Which test;
        double x, y, z, w;
        bool empty;
    };
    const Case cases[] = {
        // f41 and f43 colours: x or w at or above 1e250; below −1e250 is a value.
        {kXW, 1e250, 0, 0, 0, true},   {kXW, 0, 0, 0, 1e250, true},  {kXW, -1e250, 1, 1, 1, false},
        {kXW, 1, 1e250, 1e250, 1, false}, {kXW, -kInf, 1, 1, 1, true}, {kXW, 1, 1, 1, kNaN, true},
        {kXW, 1, kNaN, 1, 1, true},    {kXW, 1, 1, -kInf, 1, true},
        // f42: x at both bounds, z at the upper one; y and w untested.
        {kComplex, -1e250, 0, 0, 0, true}, {kComplex, 1e250, 0, 0, 0, true}, {kComplex, 0, 0, 1e250, 0, true},
        {kComplex, 0, 1e250, -1e250, 1e250, false}, {kComplex, 0, 0, 0, -kInf, true},
        {kComplex, 0, kInf, 0, 0, true},
        // No test: 1e250 enters the formula, NaN and ±∞ empty.
        {kNone, 1e250, 1, 1e250, 1e250, false}, {kNone, 1, 1, kNaN, 1, true}, {kNone, kInf, 1, 1, 1, true},
        {kX, 1e250, 1, 1, 1, true},    {kX, 1, 1, 1, 1e250, false},
    };
    FourInputNode n(kF41, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.test) << ": " << c.x << ", " << c.y << ", " << c.z << ", " << c.w);
        n.at(c.x, c.y, c.z, c.w);  // fills the inputs
        eval_with(c.test, n.node.get());
        if (c.empty) {
            EXPECT_EQ(n.out(0), gINFINITY);
            EXPECT_EQ(n.out(1), gINFINITY);
        } else {
            EXPECT_EQ(n.out(0), c.x + c.y + c.z + c.w);
            EXPECT_EQ(n.out(1), c.x * c.y);
        }
    }
}

TEST(FourInputBlock, ANonFiniteResultEmptiesEveryOutputOfTheSample) {
    FourInputNode n(kF41, 0);
    n.at(1e200, 1e200, 0, 0);
    eval_with(kNone, n.node.get());
    EXPECT_EQ(n.out(0), gINFINITY);  // finite itself, emptied with its sample
    EXPECT_EQ(n.out(1), gINFINITY);
}

// Samples of one block differ: empty ones (a bound, a NaN input) among
// ordinary ones, with and without an overflowing one, each get their own
// outputs, over the whole block and over part of it.
TEST(FourInputBlock, EachSampleOfAMixedBlockIsSortedOnItsOwn) {
    FourInputNode n(kF41, 0);
    for (bool overflow : {false, true})
        for (int length : {kBlock, 5}) {
            SCOPED_TRACE(testing::Message() << "overflow " << overflow << " length " << length);
            n.world->samplesPerCall = length;
            for (auto& out : n.node->lanes[0].outputs)
                for (double& v : out) v = -5.0;
            for (int k = 0; k < kBlock; ++k) {
                const double v[4] = {k + 0.5, 2.0, -0.0, 0.25 * k};
                for (int i = 0; i < 4; ++i) n.in[i][0][k] = v[i];
            }
            n.in[0][0][1] = 1e250;  // empty under the x test
            n.in[3][0][4] = kNaN;   // empty
            if (overflow) n.in[0][0][3] = 1e200, n.in[1][0][3] = 1e200;  // x·y overflows
            sum_and_product<kTestXW>(n.node.get(), 0);
            for (int k = 0; k < kBlock; ++k) {
                SCOPED_TRACE(k);
                const double x = n.in[0][0][k], y = n.in[1][0][k];
                const bool ordinary = k != 1 && k != 4 && !(overflow && k == 3);
                const double sum = ordinary ? x + y + n.in[2][0][k] + n.in[3][0][k] : gINFINITY;
                const double product = ordinary ? x * y : gINFINITY;
                EXPECT_EQ(n.node->lanes[0].outputs[0][k], k < length ? sum : -5.0);
                EXPECT_EQ(n.node->lanes[0].outputs[1][k], k < length ? product : -5.0);
            }
        }
}

TEST(FourInputBlock, WritesTheWorldsBlockLengthAndTheStatedEmptyValues) {
    FourInputNode n(kF41, 0);
    n.world->samplesPerCall = 3;
    for (auto& out : n.node->lanes[0].outputs)
        for (double& v : out) v = -5.0;
    n.at(1e250, 1, 2, 3);  // the at() call evaluates " Pack" too: 3 samples
    static constexpr double kStated[2] = {7.0, -8.0};
    four_input_loop_or<2, kTestXW>(n.node.get(), 0, kStated,
                                   [](int, double, double, double, double, double* o) { o[0] = o[1] = 0.0; });
    for (int k = 0; k < kBlock; ++k) {
        EXPECT_EQ(n.node->lanes[0].outputs[0][k], k < 3 ? 7.0 : -5.0) << k;
        EXPECT_EQ(n.node->lanes[0].outputs[1][k], k < 3 ? -8.0 : -5.0) << k;
    }
}

TEST(FourInputBlock, PackedColourReadsThreeChannelsOfALinkAndTheGreyOfAScalar) {
    FourInputNode n(kF41, 0);
    for (int c = 0; c < kMaxOutputs; ++c) n.set_channel(2, c, 1.5 + c);
    n.in[2][0][5] = 0.25;
    n.in[2][1][5] = 0.5;
    n.in[2][2][5] = 0.75;
    struct Case {
        int16_t flag;
        vec3 want;
    };
    for (Case c : {Case{kInputPacked3, {0.25, 0.5, 0.75}}, Case{kInputPacked4, {0.25, 0.5, 0.75}},
                   Case{kInputVarying, {0.25, 0.25, 0.25}}, Case{kInputUniform, {0.25, 0.25, 0.25}}}) {
        n.set_packing(2, c.flag);
        const vec3 got = packed_colour(n.node.get(), 0, 2, 5);
        EXPECT_EQ(got.x, c.want.x) << c.flag;
        EXPECT_EQ(got.y, c.want.y) << c.flag;
        EXPECT_EQ(got.z, c.want.z) << c.flag;
    }
}

TEST(FourInputBlock, BackgroundColourInColourUnits) {
    FourInputNode n(kF41, 0);
    n.world->shadingColours[0] = {255, 128, 128, 255};
    const vec3 bg = background_colour_units(n.world.get());
    EXPECT_DOUBLE_EQ(bg.x, 128 * 8.0 / 255);
    EXPECT_DOUBLE_EQ(bg.y, 128 * 8.0 / 255);
    EXPECT_EQ(bg.z, 8.0);
}
