// The compiled-tree holders of the one-input families: the edge cases of
// their description, the pass bounds at use and the faults mended (each
// named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "one_input_fixture.h"
#include "one_input_tree_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A main tree holding one holder of the family, fed by X (or by gate, when
// given), over an inner tree of f11 Ax+B nodes of the given scalings, all in
// the inner output row.
struct HolderTree {
    OneInputTree t;
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    gfunc* holder = nullptr;
    gfunc* gate = nullptr;

    gfunc* scaling(double a, smalltree* tree) {
        gfunc* n = t.add(kF11, 0, 0, nullptr, tree);
        n->optionMode = 0;
        t.set(n, a, 0, -1);
        return n;
    }
    HolderTree(short type, std::initializer_list<double> scalings, bool gated = false) {
        for (double a : scalings) scaling(a, inner.get());
        uint8_t level = 0;
        if (gated) {
            gate = t.add(kF11, 27, level++);
            t.set(gate, 1, -10, 0);  // passes −100..1
        }
        holder = t.add(type, kHolderId, level, gate);
        holder->innerTree = inner.get();
    }
    const double* run(double x0 = -1.5, double step = 0.5, short lane = 0) {
        t.prepare();
        return t.evaluate(x0, step, 0.5, lane);
    }
    double x(int k, double x0 = -1.5, double step = 0.5) const { return x0 + k * step; }
};

}  // namespace

TEST(OneInputHolders, LineChainsInModeZeroAndRestartsInModeOne) {
    struct Case {
        uint8_t mode;
        double blend, recursion;
        double factor;
    } cases[] = {{0, 1, 2, 8}, {1, 1, 2, 2}, {0, 0.5, 0, 1.5}, {1, 0.5, 0, 1.5}, {0, 0, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " blend " << c.blend << " recursion " << c.recursion);
        HolderTree h(kF11, {2});
        h.holder->optionMode = c.mode;
        h.t.set(h.holder, c.blend, c.recursion, -1);
        const double* out = h.run();
        for (int k = 0; k < kBlock; ++k) EXPECT_EQ(out[k], c.factor * h.x(k)) << k;
        EXPECT_EQ(h.inner->holderFeedFlag, c.mode == 0 ? 1 : 0);
        EXPECT_EQ(h.inner->loopCounters[0], int16_t(c.recursion));
    }
}

TEST(OneInputHolders, OptionModeAndRecursionAreKeptInRange) {
    OneInputNode n(kF11, kHolderId);
    EXPECT_EQ(n.node->optionKind, 6);
    n.node->optionMode = 4;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->optionMode, 1);
    for (auto [typed, kept] : {std::pair{200.0, 128.0}, {-3.0, 0.0}, {kNaN, 0.0}, {7.0, 7.0}}) {
        n.set(1, typed, -1);
        EXPECT_EQ(n.node->params[1], kept) << typed;
    }
    // The f12 to f14 holders clamp Iterations on message 7.
    OneInputNode m(kF13, kHolderId);
    m.node->params[1] = 50;
    SendHandlerMessage(m.node.get(), kMsgCompile);
    EXPECT_EQ(m.node->params[1], 32.0);
}

TEST(OneInputHolders, ScaledChannelsEmptyWhereTheFirstIs) {
    HolderTree h(kF13, {2, 4, 6}, true);
    h.t.set(h.holder, 0.5, 0, -1);
    h.run();
    const LaneSlot& s = h.holder->lanes[0];
    for (int k = 0; k < kBlock; ++k) {
        SCOPED_TRACE(k);
        const bool masked = h.x(k) > 1;
        for (int o = 0; o < 3; ++o) EXPECT_EQ(s.outputs[o][k], masked ? gINFINITY : 0.5 * 2 * (o + 1) * h.x(k)) << o;
    }
}

TEST(OneInputHolders, FourOutputHolderRunsItsPassesAndScales) {
    HolderTree h(kF14, {1, 2, 3, 4});
    h.t.set(h.holder, 0.25, 3, -1);
    h.run(-1.5, 0.5, 5);
    const LaneSlot& s = h.holder->lanes[5];
    for (int k = 0; k < kBlock; ++k)
        for (int o = 0; o < 4; ++o) EXPECT_EQ(s.outputs[o][k], 0.25 * (o + 1) * h.x(k));
    EXPECT_EQ(h.inner->loopCounters[5], 3);
    for (short lane : {0, 4, 6}) EXPECT_EQ(h.inner->loopCounters[lane], 0);
}

// A holder nested in a compiled tree prepares its tree with the world, like
// a holder of the main tree.
TEST(OneInputHolders, NestedHoldersPrepareWithTheWorld) {
    HolderTree h(kF11, {});
    h.holder->optionMode = 1;
    auto deepest = std::make_unique<smalltree>();
    gfunc* doubling = h.scaling(2, deepest.get());
    gfunc* nested = h.t.add(kF11, kHolderId, 0, nullptr, h.inner.get());
    nested->innerTree = deepest.get();
    nested->optionMode = 1;
    const double* out = h.run();
    EXPECT_EQ(doubling->world, h.t.world.get());
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(out[k], 2 * h.x(k));
}

// Pass counts are clamped at use, every block: a typed or keyframed count
// that reached the render without its message costs at most the bound.
TEST(OneInputHolders, PassCountsAreClampedAtUse) {
    struct Case {
        short type;
        double count;
        int16_t lastPass;
    } cases[] = {{kF11, 1e9, 128}, {kF11, kNaN, 0}, {kF11, -5, 0}, {kF12, 1e9, 32}, {kF12, -1, 0}, {kF14, kNaN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.count);
        HolderTree h(c.type, {1, 1, 1, 1});
        h.holder->optionMode = 1;
        h.run();
        h.holder->params[1] = c.count;
        h.inner->loopCounters[0] = -9;
        h.t.evaluate(0.0);
        EXPECT_EQ(h.inner->loopCounters[0], c.lastPass);
    }
}

// Fault: holders without an inner tree left outputs 2..M stale; output 1 is
// the input, the others 0.0, all empty where the input is.
TEST(OneInputHolders, WithoutAnInnerTreeTheInputPassesOnOutputOne) {
    for (short type : {kF11, kF12, kF13, kF14}) {
        SCOPED_TRACE(type);
        OneInputNode n(type, kHolderId);
        const int outputs = type == kF11 ? 1 : type == kF12 ? 2 : type == kF13 ? 3 : 4;
        const double x[kBlock] = {0.5, -2, gINFINITY, kNaN, 1e300, 0, -1e300, 3};
        std::copy(x, x + kBlock, n.in[0]);
        n.run();
        for (int k = 0; k < kBlock; ++k) {
            // A copy passes 1e300 (only NaN and ±∞ become empty); 1e300 is empty all the same.
            const bool nonFinite = k == 3, empty = k == 2 || k == 3 || k == 4;
            EXPECT_EQ(n.node->lanes[0].outputs[0][k], nonFinite ? gINFINITY : x[k]) << k;
            for (int o = 1; o < outputs; ++o) EXPECT_EQ(n.node->lanes[0].outputs[o][k], empty ? gINFINITY : 0.0) << k;
        }
    }
}

// Fault: the Line blended empty samples into huge values (an empty inner
// result at Blend 0.5 gave 5e249). Settled: from an empty input the blend is
// the inner result at Blend 1 only.
TEST(OneInputHolders, LineKeepsEmptySamplesEmpty) {
    struct Case {
        double blend;
        bool innerEmpty;
        double x;
        double expected;
    } cases[] = {
        {0.5, true, 0.25, gINFINITY}, {1, true, 0.25, gINFINITY},     {0, true, 0.25, 0.25},
        {0.5, false, gINFINITY, gINFINITY}, {1, false, gINFINITY, 3}, {0, false, gINFINITY, gINFINITY},
        {0.5, false, kNaN, gINFINITY}, {0.5, false, 0.25, 1.625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " inner empty " << c.innerEmpty << " x " << c.x);
        OneInputTree t;
        auto inner = std::make_unique<smalltree>();
        gfunc* n = t.add(kF11, 58, 0, nullptr, inner.get());  // Set Constant 3, or 1e250 (empty)
        n->optionMode = 0;
        t.set(n, c.innerEmpty ? 1e250 : 3, -1, -1);
        OneInputNode h(kF11, kHolderId, false);
        h.node->tree = t.world.get();
        h.node->world = t.world.get();
        h.node->innerTree = inner.get();
        h.node->optionMode = 1;
        SendHandlerMessage(h.node.get(), kMsgCompile);
        SendHandlerMessage(n, kMsgPrepare);
        h.set(c.blend, 0, -1);
        EXPECT_EQ(h.at(c.x), c.expected);
    }
}
