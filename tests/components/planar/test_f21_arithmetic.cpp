// The f21 frame, the arithmetic components and the f21 compiled-tree holder.
#include <gtest/gtest.h>

#include <cmath>

#include "components/family_tables.h"
#include "components/planar/planar_names.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/eval_fixture.h"
#include "planar_fixture.h"

namespace {

// Exercises kF21 nodes one block at a time. A test picks an id, sets the option mode and
// parameters, sends the message that makes them count, then evaluates a lane at a constant point
// and compares the first sample or the stored fields. The holder tests go one level deeper: the
// node under test runs a small inner tree, whose single node logs its passes in global arrays.
// Those arrays outlive a test, so the counts are zeroed before an evaluation that measures them.
constexpr double kPi = 3.141592653589793;

}  // namespace

TEST(F21Frame, UnknownIdsAnswerAsAffineAndKeepTheirId) {
    for (short id : {short(64), short(100), short(126), short(-3)}) {
        PlanarNode n(kF21, id);
        EXPECT_EQ(n.node->id, id);
        EXPECT_EQ(n.label(kMsgName), " Ax+By+C");
        EXPECT_EQ(n.at(2.0, 3.5), 5.5);
    }
}

TEST(F21Frame, BlockLengthComesFromTheWorld) {
    PlanarNode n(kF21, 0);
    for (double& v : n.node->lanes[0].outputs[0]) v = -9.0;
    // With three samples per call, indexes 0 to 2 receive 1 + 1 = 2 and index 3 keeps the -9
    // marker, which shows that evaluation reads the length from the world on each call.
    n.world->samplesPerCall = 3;
    n.at(1.0, 1.0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][2], 2.0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][3], -9.0);
    n.world->samplesPerCall = 0;
    n.at(5.0, 5.0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][0], 2.0);  // nothing written
    n.world->samplesPerCall = 4000;                  // never past the lane's arrays
    n.at(1.0, 2.0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][7], 3.0);
}

// Comparing addresses rather than values proves that the accessors return references to the real
// fields, so a write through them reaches the node or world. The names cross over: range_class
// yields optionKind, while display_kind yields an entry of rangeClass.
TEST(F21Frame, BridgeNamesReachTheFieldsThemselves) {
    PlanarNode n(kF21, 47);
    EXPECT_EQ(&range_class(n.node.get()), &n.node->optionKind);
    EXPECT_EQ(&mode_list_flag(n.node.get()), &n.node->modeListKind);
    EXPECT_EQ(&display_kind(n.node.get(), 2), &n.node->rangeClass[2]);
    EXPECT_EQ(&packing_flag(n.node.get(), 1), &n.node->inputModes[1]);
    EXPECT_EQ(&block_empty_flag(n.node.get(), 3), &n.node->lanes[3].recursion);
    EXPECT_EQ(&pixel_size_limit(n.world.get(), 2), &n.world->lanes[2].pixelScale);
    EXPECT_EQ(&relief_pass_flag(n.world.get(), 2), &n.world->lanes[2].fractal.flag);
    PlanarNode holder(kF21, kHolderId);
    EXPECT_TRUE(has_holder_mark(holder.node.get()));
    PlanarNode mix(kF21, 44);
    EXPECT_EQ(range_class(mix.node.get()), 0);
}

TEST(F21Affine, ModesScaleTheCoefficients) {
    PlanarNode n(kF21, 0);
    EXPECT_EQ(n.label(2), "Add    ");
    EXPECT_EQ(n.node->optionKind, 3);
    EXPECT_EQ(n.at(0.25, 0.5), 0.75);  // defaults: x + y
    n.node->optionMode = 2;
    // Mode 2 reads the coefficients as degrees, so 90 becomes π/2. With p2 and p3 at 0, y drops
    // out and the result at x = 2 is π.
    n.set(90, 0, 0);
    EXPECT_EQ(n.at(2.0, 7.0), std::fma(90 * 0.017453292519943295, 2.0, 0.0));
    for (int r = 0; r < 5; ++r) SendHandlerMessage(n.node.get(), kMsgPrepare);
    EXPECT_EQ(n.node->optionMode, 2);
    n.node->optionMode = 1;
    n.set(0, 4, 1);
    // Mode 1 uses reciprocals. A p1 of 0 becomes gINFINITY, which must be a finite number here:
    // its product with x = 0 is then 0 and not NaN. p2 = 4 gives 0.25, so the sum is 0 + 0.25·2 +
    // 1 = 1.5.
    EXPECT_EQ(n.at(0.0, 2.0), 0.0 * gINFINITY + 0.5 + 1.0);
    EXPECT_EQ(n.at(1e-300, 2.0), std::fma(gINFINITY, 1e-300, 0.5) + 1.0);
    n.node->optionMode = 9;  // unknown: back to mode 0
    n.set(2, 3, 0);
    EXPECT_EQ(n.node->optionMode, 0);
    EXPECT_EQ(n.at(1.0, 1.0), 5.0);
}

TEST(F21Affine, FusedMultiplyAddShows) {
    // a·x + b·y where the unfused sum loses the low bits of a·x.
    const double a = 1.0 + std::ldexp(1.0, -30), x = 1.0 + std::ldexp(1.0, -30), y = -1.0;
    PlanarNode n(kF21, 0);
    n.set(a, 1.0, 0.0);
    // The volatile store forces the product to be rounded, so the compiler cannot fuse it with the
    // later addition. Exactly, (1 + 2⁻³⁰)² - 1 is 2⁻²⁹ + 2⁻⁶⁰; the rounded product loses the 2⁻⁶⁰.
    // The ASSERT_NE confirms that these inputs can tell the two apart before the component is
    // judged.
    const volatile double ax = a * x;
    ASSERT_NE(std::fma(a, x, y), ax + y);
    EXPECT_EQ(n.at(x, y), std::fma(a, x, y));
    // " Distance squared": x·x fused into + y·y.
    PlanarNode d(kF21, 45);
    const double dx = 1.651592972722763, dy = 0.7887233511355132;  // a pair where rounding x·x shows
    const volatile double xx = dx * dx, yy = dy * dy;
    ASSERT_NE(std::fma(dx, dx, dy * dy), xx + yy);
    EXPECT_EQ(d.at(dx, dy), std::fma(dx, dx, dy * dy));
    // " Interpolate": (y − x)·p1 fused into + x.
    PlanarNode m(kF21, 44);
    m.set(a, -1, -1);
    const double y2 = std::ldexp(1.0, -30);  // y − x = 1 + 2⁻³⁰ for x = −1
    const volatile double prod = (y2 + 1.0) * a;
    ASSERT_NE(std::fma(y2 + 1.0, a, -1.0), prod - 1.0);
    EXPECT_EQ(m.at(-1.0, y2), std::fma(y2 + 1.0, a, -1.0));
}

TEST(F21Affine, SlidersFollowTheMode) {
    struct Case { uint8_t mode; double m; };
    for (Case c : {Case{0, 16}, Case{1, 128}, Case{2, 180}, Case{7, 16}}) {
        PlanarNode n(kF21, 0);
        n.node->optionMode = c.mode;
        double s1 = 1.0, s2 = 0.25, s3 = 0.75;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s1, &s2, &s3);
        EXPECT_EQ(n.node->params[0], c.m);
        // Sliders run from 0 to 1 and map onto -m to m: with m = 16, a slider of 0.25 gives
        // 2·16·0.25 - 16 = -8. Mode 7 is unknown and takes the range of mode 0. p3 does not depend
        // on the mode.
        EXPECT_EQ(n.node->params[1], 2 * c.m * 0.25 - c.m);
        EXPECT_EQ(n.node->params[2], 4.0);
        double r1, r2, r3;
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &r1, &r2, &r3);
        EXPECT_EQ(r1, 1.0);
        EXPECT_EQ(r2, 0.25);
        EXPECT_EQ(r3, 0.75);
    }
}

// Id 22 returns the smaller magnitude with the sign of the product: (3, 5) and (-3, -5) give 3,
// (-3, 5) gives -3. Id 44 moves from x towards y by p1: 2 + 0.25·(6 - 2) = 3.
TEST(F21Arithmetic, EdgeCases) {
    struct Case { short id; double p1, p2, p3, x, y, expected; };
    const Case cases[] = {
        {1, 0, 0, -1, 1, 1, std::exp(-2 * 2.0625 * 0.0625) * 3 * 2},
        {2, 1, -2, -1, 3, 5, 12},
        {10, 2, -1, -1, 3, 5, 4},
        {17, 1, 0, 0, 3, -2, -2},            // p2 0: min
        {17, 2, 1, 0, 3, -2, 6},             // p2 1: p1·max
        {17, 1, 0, 4, 1.5, 1.5, 1.5 - 0.125},  // h = 1, d → 0.25
        {17, 1, 1, 4, 1.5, 1.5, 1.5 + 0.125},
        {17, 3, 0, 0, gINFINITY, 2, 6},     // a present input survives
        {17, 3, 0, 0, 2, gINFINITY, 6},
        {17, 3, 0, 0, gINFINITY, gINFINITY, gINFINITY},
        {22, -1, -1, -1, 3, 5, 3},
        {22, -1, -1, -1, -3, -5, 3},
        {22, -1, -1, -1, -3, 5, -3},
        {44, 0.25, -1, -1, 2, 6, 3},
        {45, -1, -1, -1, 3, 4, 25},
        {58, 0.5, 1, 0, 2, 0.5, 2.5},
        {58, 0.5, -4, 0, 2, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << c.x << ", " << c.y);
        PlanarNode n(kF21, c.id);
        n.set(c.p1, c.p2, c.p3);
        EXPECT_DOUBLE_EQ(n.at(c.x, c.y), c.expected);
    }
    // (0, −2): minus zero.
    PlanarNode mm(kF21, 22);
    // The sign bit is tested because -0.0 == 0.0 holds, so an equality check would accept either
    // zero.
    EXPECT_TRUE(std::signbit(mm.at(0.0, -2.0)));
}

// Id 17 is left out on purpose: it returns its other input when one is empty, as its rows in the
// table above require. NaN counts as empty too.
TEST(F21Arithmetic, EmptyInputsGiveEmpty) {
    for (short id : {0, 1, 2, 10, 22, 44, 45, 58}) {
        PlanarNode n(kF21, id);
        EXPECT_EQ(n.at(gINFINITY, 1.0), gINFINITY) << id;
        EXPECT_EQ(n.at(1.0, gINFINITY), gINFINITY) << id;
        EXPECT_EQ(n.at(std::nan(""), 1.0), gINFINITY) << id;
    }
}

TEST(F21Arithmetic, SmoothMaximumIsContinuous) {
    PlanarNode n(kF21, 58);
    n.set(0.5, 0.3, 2.0);
    double previous = n.at(-4.0, 1.0);
    // A step of 1/1024 is exact in binary, so x gathers no rounding error. The bound of 0.01 is
    // about ten steps, enough for a steep slope but not for a jump where the blend begins or ends.
    for (double x = -4.0; x < 4.0; x += 1.0 / 1024) {
        const double v = n.at(x, 1.0);
        EXPECT_LT(std::fabs(v - previous), 0.01) << x;
        previous = v;
    }
}

// ---------------------------------------------------------------------------
// The holder, with inner trees built in memory.

namespace {

int gPasses[kLanes];
int16_t gCounters[kLanes][40];

// Inner node: output 1 := x + 10·y, and records the loop counter of each pass.
void inner_eval(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    // The pass count before the increment is the slot, so pass 0 lands in entry 0. The modulo
    // keeps the index inside the 40 entries even if a test evaluates often without resetting.
    gCounters[lane][gPasses[lane]++ % 40] = n->tree->loopCounters[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k];
        // An x of 99 serves as a trigger that makes the inner tree deliver an empty sample.
        s.outputs[0][k] = x == 99.0 ? gINFINITY : x + 10 * s.inputs[1][k];
        s.outputs[1][k] = 1.0;
        s.outputs[2][k] = 2.0;
    }
}

std::unique_ptr<smalltree> one_node_tree() {
    auto t = std::make_unique<smalltree>();
    gfunc* in = evalfix::add(t.get(), kF21, 1, 0, inner_eval, 1);
    // The selectors wire the inner node's inputs to the holder's own first and second inputs, so x
    // and y given to the holder arrive here.
    in->selectors[0] = kSelectorFirstHolderInput;
    in->selectors[1] = kSelectorFirstHolderInput + 1;
    in->tree = t.get();
    return t;
}

}  // namespace

TEST(F21Holder, RunsPassesAndScalesTheInnerOutput) {
    // The holder stores a raw pointer while this unique_ptr keeps ownership. Declaring the tree
    // before the node makes it outlive the node, whose destructor runs first.
    auto inner = one_node_tree();
    PlanarNode h(kF21, kHolderId);
    EXPECT_EQ(h.label(kMsgName), "");
    h.node->innerTree = inner.get();
    h.node->params[0] = 0.5;
    h.node->params[1] = 2.0;
    // The fixture compiled the node before it had an inner tree, so it is compiled again once the
    // tree and parameters are in place.
    SendHandlerMessage(h.node.get(), kMsgCompile);
    for (int& p : gPasses) p = 0;
    // The inner output is 1 + 10·2 = 21, scaled by p1 = 0.5 to 10.5. p2 = 2 means three passes,
    // with loop counters 0, 1 and 2.
    EXPECT_EQ(h.at(1.0, 2.0, 0, 3), 0.5 * 21.0);
    EXPECT_EQ(gPasses[3], 3);
    EXPECT_EQ(gCounters[3][0], 0);
    EXPECT_EQ(gCounters[3][1], 1);
    EXPECT_EQ(gCounters[3][2], 2);
    EXPECT_EQ(gPasses[0], 0);  // other lanes untouched
    // An empty inner sample must bypass the scaling; multiplied by 0.5 it would no longer equal
    // gINFINITY.
    EXPECT_EQ(h.at(99.0, 2.0, 0, 3), gINFINITY);
}

TEST(F21Holder, CompileClampsIterations) {
    struct Case { double p2, stored; };
    // Compiling limits p2 to 0 through 32 and turns NaN into 0, but keeps a fraction: 7.5 is
    // stored unchanged.
    for (Case c : {Case{-4, 0}, Case{40, 32}, Case{std::nan(""), 0}, Case{7.5, 7.5}}) {
        auto inner = one_node_tree();
        PlanarNode h(kF21, kHolderId);
        h.node->innerTree = inner.get();
        h.node->params[1] = c.p2;
        SendHandlerMessage(h.node.get(), kMsgCompile);
        EXPECT_EQ(h.node->params[1], c.stored);
    }
    // Before compiling, any p2 runs at most 33 passes; a negative or NaN one
    // is clamped at use to 0, one pass, so no stale inner output is read.
    auto inner = one_node_tree();
    PlanarNode h(kF21, kHolderId);
    h.node->innerTree = inner.get();
    SendHandlerMessage(h.node.get(), kMsgCompile);
    for (double p2 : {1e300, std::nan(""), -5.0}) {
        // Written after the compile message, so the stored clamp is bypassed and the limit applied
        // during evaluation is what gets tested.
        h.node->params[1] = p2;
        for (int& p : gPasses) p = 0;
        h.at(1.0, 1.0);
        EXPECT_EQ(gPasses[0], p2 > 0 ? 33 : 1) << p2;
    }
}

TEST(F21Holder, WithoutInnerTreeCopiesX) {
    PlanarNode h(kF21, kHolderId);
    EXPECT_EQ(h.at(3.0, 7.0), 3.0);
    EXPECT_EQ(h.at(gINFINITY, 7.0), gINFINITY);
    EXPECT_EQ(h.at(2e250, 7.0), 2e250);  // no empty test: passes as it is
    double s1 = 0.5, s2 = 1.0, s3 = 0;
    SendHandlerMessage(h.node.get(), kMsgSetFromSliders, &s1, &s2, &s3);
    EXPECT_EQ(h.node->params[1], 32.0);
    s2 = 0.99;
    SendHandlerMessage(h.node.get(), kMsgSetFromSliders, &s1, &s2, &s3);
    // 0.99·32 is 31.68, and the fraction is dropped rather than rounded.
    EXPECT_EQ(h.node->params[1], 31.0);
}
