// " 3D Looper" and the f34 compiled-tree holder: the passes, the loop
// counter, the input redirection undone after every call, lane isolation,
// and the clamps mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "components/one_input/one_input_tree_fixture.h"
#include "components/render_fixture.h"
#include "components/spatial/spatial_fixture.h"
#include "engine/eval_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// F = " 3D Scale" (2, 1, 1) feeding a looper directly, outside a prepared tree.
struct Looper {
    SpatialNode f{kF33, 0};
    SpatialNode l{kF34, 52};
    Looper(double iterations, double multiplier) {
        f.set(2, 1, 1);
        l.node->fathers[0] = f.node.get();
        l.node->tree = l.world.get();
        f.node->tree = l.world.get();
        l.node->loopFlags = 1;
        l.set(iterations, multiplier, -1);
        SendHandlerMessage(l.node.get(), kMsgCompile);
    }
    // F evaluated on the real inputs, as the engine does before the looper.
    void run(double x, short lane = 0) {
        f.at(x, 0.5, 0.25, 0, lane);
        l.node->eval(l.node.get(), lane);
    }
    double out(int o, short lane = 0) { return l.node->lanes[lane].outputs[o][0]; }
};

}  // namespace

// F applied n + 1 times; output 4 = (start + n)·p2; the counter ends n + 1
// above where it started. A looper inside another loop's body keeps the
// counter the enclosing loop left.
TEST(F34Looper, AppliesFNPlusOneTimesAndCounts) {
    struct Case {
        double iterations;
        uint32_t mask;
        int16_t start;
        int passes;
        double out4;
    } cases[] = {
        {0, 1, 7, 1, 0.0},        // Iterations 0: one pass, the counter reset
        {3, 1, 7, 4, 3 * 0.5},    // reset, then 0..3
        {3, 1 | 4, 5, 4, 8 * 0.5},  // nested: 5..8
        // Fault 2: NaN and negatives run one pass; a file's huge count stops at 128.
        {-4, 1, 0, 1, 0.0},
        {kNaN, 1, 0, 1, 0.0},
        {32768, 1, 0, 129, 128 * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        Looper t(c.iterations, 0.5);
        t.l.node->loopFlags = c.mask;
        t.l.world->loopCounters[0] = c.start;
        t.run(1.0 / 1024);
        EXPECT_EQ(t.out(0), std::ldexp(1.0 / 1024, c.passes));
        EXPECT_EQ(t.out(1), 0.5);
        EXPECT_EQ(t.out(2), 0.25);
        EXPECT_EQ(t.out(3), c.out4);
        const int16_t start = c.mask == 1 ? 0 : c.start;
        EXPECT_EQ(t.l.world->loopCounters[0], start + c.passes);
    }
}

// The redirection is undone after every call, also with a single pass, and
// a lane's passes touch only that lane of F.
TEST(F34Looper, InputsComeBackAndOtherLanesStayAsTheyWere) {
    for (double iterations : {0.0, 5.0, -1.0}) {
        Looper t(iterations, 1);
        double* before[8][3];
        for (int l = 0; l < kLanes; ++l)
            for (int i = 0; i < 3; ++i) before[l][i] = t.f.node->lanes[l].inputs[i];
        for (int l = 0; l < kLanes; ++l)
            for (int o = 0; o < 3; ++o) t.f.node->lanes[l].outputs[o][0] = -77.0;
        t.run(0.5, 3);
        for (int l = 0; l < kLanes; ++l) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(t.f.node->lanes[l].inputs[i], before[l][i]);
            if (l == 3) continue;
            for (int o = 0; o < 3; ++o) EXPECT_EQ(t.f.node->lanes[l].outputs[o][0], -77.0) << l;
        }
    }
}

// Without a father the looper passes its inputs through with output 4 at 0;
// so does the holder without an inner tree.
TEST(F34Looper, UnconnectedLooperAndEmptyHolderPassThrough) {
    for (short id : {52, 127}) {
        SpatialNode n(kF34, id);
        n.at(1.5, -2, 3);
        const double want[4] = {1.5, -2, 3, 0};
        for (int o = 0; o < 4; ++o) EXPECT_EQ(n.node->lanes[0].outputs[o][5], want[o]) << id;
        n.at(gINFINITY, kNaN, 3);
        EXPECT_EQ(n.node->lanes[0].outputs[0][0], gINFINITY);
        EXPECT_EQ(n.node->lanes[0].outputs[1][0], gINFINITY);
        EXPECT_EQ(n.node->lanes[0].outputs[3][0], 0.0);
    }
}

// A prepared main tree: F → looper → " Memory Packed z Blend " (its loop's
// end) → the master. The memory restarts from the looper's first iterate
// and blends each later one in by its mask.
TEST(F34Looper, LoopBodyRunsAfterEveryPass) {
    for (double iterations : {0.0, 3.0}) {
        SCOPED_TRACE(iterations);
        OneInputTree t;
        gfunc* f = t.add(kF33, 0, 0);
        t.set(f, 2, 1, 1);
        gfunc* looper = t.add(kF34, 52, 1, f);
        t.set(looper, iterations, 1, -1);
        gfunc* memory = t.add(kF34, 46, 2, looper);
        memory->fathers[1] = looper;
        memory->selectors[1] = 1;
        t.set(memory, 0, 0.25, -1);  // feather 0: k = 2500; mask Z = 0 gives t = S(0.25)
        gfunc* master = t.add(kF33, 0, 3, memory);
        t.set(master, 1, 1, 1);
        t.prepare();
        ASSERT_EQ(looper->loopFlags, 1u);
        ASSERT_NE(memory->loopFlags & 2u, 0u);
        t.evaluate(0.25);
        const double x = 0.25;  // the master X of sample 0
        // The recurrence of the memory's first channel over the passes.
        const double w = (3 - 2 * 0.25) * 0.25 * 0.25;
        double s = 2 * x;
        for (int k = 1; k <= int(iterations); ++k) s += w * (std::ldexp(x, k + 1) - s);
        EXPECT_NEAR(memory->lanes[0].outputs[0][0], s, 1e-12);
        EXPECT_EQ(looper->lanes[0].outputs[3][0], iterations);
        EXPECT_EQ(looper->lanes[0].outputs[0][0], std::ldexp(x, int(iterations) + 1));
        EXPECT_EQ(t.world->loopCounters[0], iterations + 1);
    }
}

// ---------------------------------------------------------------------------
// The holder, with an inner tree of one node that reads the holder's
// inputs: (x + 1, 2y, z − 1), x empty from 90 on. Its output 4 is its
// last output again, as the compiled tree lists it.

namespace {

int gPasses[kLanes];

void inner_step(gfunc* n, short lane) {
    ++gPasses[lane];
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k];
        s.outputs[0][k] = x >= 90.0 ? gINFINITY : x + 1.0;
        s.outputs[1][k] = 2.0 * s.inputs[1][k];
        s.outputs[2][k] = s.inputs[2][k] - 1.0;
    }
}

struct Holder {
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    SpatialNode h{kF34, kHolderId};
    Holder(double blend, double recursion) {
        gfunc* in = evalfix::add(inner.get(), kF33, 1, 0, inner_step, 14);
        for (int i = 0; i < 3; ++i) in->selectors[i] = kSelectorFirstHolderInput + i;
        in->tree = inner.get();
        h.node->innerTree = inner.get();
        h.node->params[0] = blend;
        h.node->params[1] = recursion;
        SendHandlerMessage(h.node.get(), kMsgCompile);
        for (int& p : gPasses) p = 0;
    }
    double out(int o) const { return h.node->lanes[0].outputs[o][0]; }
};

}  // namespace

TEST(F34Holder, PassesBlendAndEmptyInnerOutput) {
    struct Case {
        double blend, recursion, x;
        double o[4];
        int passes;
        const char* what;
    } cases[] = {
        {1, 0, 3, {4, 10, 6, 6}, 1, "Recursion 0: one run"},
        {1, 2, 3, {4, 10, 6, 6}, 3, "every pass from the inputs"},
        {0.5, 0, 3, {2, 5, 3, 3}, 1, "Blend scales all four"},
        {1, 1, 95, {gINFINITY, gINFINITY, gINFINITY, gINFINITY}, 2, "an empty inner output 1 empties all four"},
        // Typed or keyed past message 7: clamped at use into 0..32.
        {1, 1e300, 3, {4, 10, 6, 6}, 33, "huge Recursion"},
        {1, kNaN, 3, {4, 10, 6, 6}, 1, "NaN Recursion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder hd(c.blend, 0);
        hd.h.node->params[1] = c.recursion;
        hd.h.at(c.x, 5, 7);
        for (int o = 0; o < 4; ++o) EXPECT_EQ(hd.out(o), c.o[o]) << o;
        EXPECT_EQ(gPasses[0], c.passes);
    }
    // Message 7 clamps Recursion into 0..32.
    for (const auto& [p2, stored] : {std::pair{200.0, 32.0}, {-3.0, 0.0}, {7.0, 7.0}}) {
        Holder hd(1, p2);
        EXPECT_EQ(hd.h.node->params[1], stored);
    }
}

// A looper over a holder: the inner nodes read the holder's outputs on the
// later passes, and read its inputs again after the call.
TEST(F34Looper, IteratesAHolder) {
    Holder hd(1, 0);
    SpatialNode l(kF34, 52);
    l.node->fathers[0] = hd.h.node.get();
    l.node->tree = l.world.get();
    l.node->loopFlags = 1;
    l.set(4, 1, -1);
    SendHandlerMessage(l.node.get(), kMsgCompile);
    hd.h.at(3, 5, 7);
    l.node->eval(l.node.get(), 0);
    EXPECT_EQ(l.node->lanes[0].outputs[0][0], 3.0 + 5);
    EXPECT_EQ(l.node->lanes[0].outputs[1][0], 5.0 * 32);
    EXPECT_EQ(l.node->lanes[0].outputs[2][0], 7.0 - 5);
    EXPECT_EQ(gPasses[0], 5);
    EXPECT_EQ(hd.inner->redirectMarks[0], 0);
    hd.h.at(3, 5, 7);
    EXPECT_EQ(hd.out(0), 4.0);
}

// A picture of shapes, random polygons and a looper's memory laid over
// each other by " Packed Max" is the same at one and at eight bands.
TEST(F34Render, ShapesLooperAndPackedMaxGiveOnePictureAtOneAndEightBands) {
    const int bands = KV_RenderBands();
    TestWorld w;
    evalfix::init_world(w.get());
    KV_srandom(7778);
    arb_init_Tables(w.get());
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.tables = &w->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
        lane.pixelScale = 16;
    }
    gfunc* f = bound_component(w.get(), kF33, 0, 0, {}, {6, 7, 8});
    f->params[0] = 1.1;
    f->params[1] = 0.9;
    gfunc* looper = bound_component(w.get(), kF34, 52, 1, {f}, {1});
    looper->params[0] = 3;
    gfunc* memory = bound_component(w.get(), kF34, 46, 2, {looper, looper}, {1, 1});
    memory->params[1] = 0.25;
    gfunc* circle = bound_component(w.get(), kF34, 1, 0, {}, {6, 7, 8});
    gfunc* polygons = bound_component(w.get(), kF34, 38, 0, {}, {6, 7, 8});
    bound_component(w.get(), kF34, 16, 3, {circle, polygons, memory}, {1, 1, 1});
    const std::vector<uint8_t> one = render_bands(w.get(), 1);
    const std::vector<uint8_t> eight = render_bands(w.get(), 8);
    EXPECT_EQ(one, eight);
    int distinct = 0;
    for (size_t i = 4; i < one.size(); i += 4) distinct += std::memcmp(&one[i], &one[i - 4], 4) != 0;
    EXPECT_GT(distinct, 20);
    KV_SetRenderBands(bands);
}
