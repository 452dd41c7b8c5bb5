// The f33 members that evaluate other nodes or remember across passes:
// " Conditional z set", the density and elevation slicers, " 3D Normal" and
// the compiled-tree holder, in small main trees prepared as a render
// prepares them. Each that evaluates other nodes gets a lane test: nodes
// are touched in the evaluated lane only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "components/one_input/one_input_tree_fixture.h"
#include "components/render_fixture.h"
#include "components/spatial/f33_components.h"
#include "engine/evaluation/compiled_trees.h"
#include "spatial_fixture.h"
#include "spatial_holder_fixture.h"

namespace {

constexpr double E = gINFINITY;

// A main tree of real components; inputs without a father read the master
// inputs X, Y, Z.
struct Tree : OneInputTree {
    // node reads father f on input i (1-based), output 1.
    void feed(gfunc* node, int i, gfunc* f) {
        node->fathers[i - 1] = f;
        node->selectors[i - 1] = 1;
    }
    // Sets the lane's master inputs X, Y, Z for every sample.
    void masters(short lane, const double* x, const double* y, double z) {
        LaneRecord& r = world->lanes[lane];
        for (int k = 0; k < kBlock; ++k) {
            r.masterInputs[0][k] = x[k];
            r.masterInputs[1][k] = y[k];
            r.masterInputs[2][k] = z;
        }
    }
    // The node pass and the output row of one block.
    void run(short lane) {
        KV_node_pass(world.get(), lane);
        for (int i = world->masterIndex; i < world->count; ++i) world->nodes[i].eval(&world->nodes[i], lane);
    }
    void octaves(int16_t n) {
        for (LaneRecord& r : world->lanes) r.fractal.octaves = n;
    }
};

// Every lane slot of every node of the trees, to show that only one lane
// changed.
struct LaneSnapshot {
    std::vector<std::pair<const gfunc*, LaneSlot>> slots[kLanes];
    explicit LaneSnapshot(std::initializer_list<const smalltree*> trees) {
        for (const smalltree* t : trees)
            for (int i = 0; i < t->count; ++i)
                for (int l = 0; l < kLanes; ++l) slots[l].emplace_back(&t->nodes[i], t->nodes[i].lanes[l]);
    }
    void expect_only_lane_changed(short lane) const {
        for (int l = 0; l < kLanes; ++l) {
            if (l == lane) continue;
            for (const auto& [node, slot] : slots[l])
                EXPECT_EQ(std::memcmp(&node->lanes[l], &slot, sizeof slot), 0) << "node " << node->uid << " lane " << l;
        }
    }
    // Every input pointer of the lane as it was.
    void expect_same_inputs(short lane) const {
        for (const auto& [node, slot] : slots[lane])
            for (int i = 0; i < kMaxInputs; ++i)
                EXPECT_EQ(node->lanes[lane].inputs[i], slot.inputs[i]) << "node " << node->uid << " input " << i + 1;
    }
};

const double kZeros[kBlock] = {};

}  // namespace

// ---------------------------------------------------------------------------

TEST(F33LevelSet, KeepsZInsideTheRingAcrossPassesAndClearsOnTheFirst) {
    SpatialNode n(kF33, 32);
    n.set(2, 0.5, -1);  // ring: 1.5 < r² < 4
    LaneSlot& s = n.node->lanes[0];
    n.world->loopCounters[0] = 0;
    n.at(1.5, 0, 7);  // r² = 2.25: inside
    EXPECT_EQ(s.outputs[0][0], 1.5);
    EXPECT_EQ(s.outputs[2][0], 7.0);
    n.world->loopCounters[0] = 1;
    n.at(0.5, 0, 9);  // outside: output 3 keeps the last pass's z
    EXPECT_EQ(s.outputs[2][0], 7.0);
    n.world->loopCounters[0] = 0;
    n.at(0.5, 0, 9);  // a new first pass clears it
    EXPECT_EQ(s.outputs[2][0], 0.0);
    // Message 9: a negative Minimum becomes 0.
    n.node->params[1] = -0.25;
    SendHandlerMessage(n.node.get(), kMsgConvert);
    EXPECT_EQ(n.node->params[1], 0.0);
}

// ---------------------------------------------------------------------------
// " 3D density slices" over " Ax+By+Cz" (density X + Y + Z), no view offset:
// a sample at x = y = 0 sees density t, the slice's height.

namespace {

struct DensityTree : Tree {
    gfunc* density;
    gfunc* slices;
    DensityTree(double level) {
        density = add(kF31, 0, 0);
        slices = add(kF33, 26, 1);
        feed(slices, 3, density);
        set(slices, 1, level, 0);
        prepare();
        octaves(16);
    }
};

}  // namespace

TEST(F33DensitySlices, HandComputedHitsAndAMissUnderTheLevel) {
    DensityTree t(1.0);
    EXPECT_EQ(t.density->evalFlag, kEvalBySon);
    const double xs[kBlock] = {0, 4 * M_PI, 0, 0, 0, 0, 0, 0};
    t.masters(2, xs, kZeros, 0.0);
    LaneSnapshot before({t.world.get()});
    t.run(2);
    const LaneSlot& s = t.slices->lanes[2];
    // x = y = 0: the first slice t > 1 is −π + 11·(2π/16).
    const double t11 = -M_PI + 11 * (2.0 * M_PI / 16);
    EXPECT_EQ(s.outputs[0][0], 0.0);
    EXPECT_EQ(s.outputs[1][0], 0.0);
    EXPECT_EQ(s.outputs[2][0], -16.0 + (t11 + 16.0));
    // x = 4π: x' = 1 at s = 1/(4π); the first slice (d = 16 − π) already hits.
    const double d0 = -M_PI + 16.0;
    EXPECT_NEAR(s.outputs[0][1], d0, 1e-12);
    EXPECT_NEAR(s.outputs[2][1], -M_PI, 1e-12);
    before.expect_same_inputs(2);
    before.expect_only_lane_changed(2);

    DensityTree high(3.9);  // density t never above 3.9
    high.masters(0, kZeros, kZeros, 0.0);
    high.run(0);
    EXPECT_EQ(high.slices->lanes[0].outputs[0][0], E);
    EXPECT_EQ(high.slices->lanes[0].outputs[1][0], 0.0);
    EXPECT_EQ(high.slices->lanes[0].outputs[2][0], E);
}

TEST(F33DensitySlices, WithoutAnF31FeederPassesThePoint) {
    SpatialNode n(kF33, 26);
    n.at(1, 2, 3);
    EXPECT_EQ(n.node->lanes[0].outputs[0][0], 1.0);
    EXPECT_EQ(n.node->lanes[0].outputs[1][0], 2.0);
    EXPECT_EQ(n.node->lanes[0].outputs[2][0], 3.0);
}

// The lane's octave count from a document may be 0 or negative: the slices
// are clamped to 2..200 at use, so the march ends.
TEST(F33DensitySlices, SliceCountIsClampedAtUse) {
    struct Case {
        int16_t octaves;
        int slices;  // what the march uses
    } cases[] = {{0, 2}, {-5, 2}, {-32768, 2}, {2, 2}, {4, 4}, {32767, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.octaves);
        DensityTree t(-2.0);  // density t: the first slice above −2 hits
        t.octaves(c.octaves);
        t.masters(0, kZeros, kZeros, 0.0);
        t.run(0);
        const double step = 2.0 * M_PI / c.slices;
        int i = 0;
        while (!(-M_PI + i * step > -2.0)) ++i;
        const double ti = -M_PI + i * step;
        EXPECT_EQ(t.slices->lanes[0].outputs[2][0], -16.0 + (ti + 16.0));
    }
}

// A former feeder is rendered again: the mark of 2 saved with the tree is
// cleared before message 7 sets the marks of the current feeders.
TEST(F33DensitySlices, ARewiredFeederIsRenderedAgain) {
    Tree t;
    gfunc* a = t.add(kF31, 0, 0);
    gfunc* b = t.add(kF31, 0, 0);
    gfunc* slices = t.add(kF33, 26, 1);
    t.feed(slices, 3, a);
    t.prepare();
    EXPECT_EQ(a->evalFlag, kEvalBySon);
    t.feed(slices, 3, b);
    t.prepare();
    EXPECT_EQ(a->evalFlag, kEvalNormal);
    EXPECT_EQ(b->evalFlag, kEvalBySon);
    const double xs[kBlock] = {1, 2, 3, 4, 5, 6, 7, 8};
    t.masters(0, xs, xs, 0.5);
    t.run(0);
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(a->lanes[0].outputs[0][k], xs[k] + xs[k] + 0.5) << k;
}

// A holder feeder: its first-level inner nodes read X, Y, Z; with two of
// them, a one-input node in second place reads Z. Inner: " Ax+By+Cz" and
// " Ax+B" (identity) summed by " Ax+By+C": density X + Y + 2Z.
TEST(F33DensitySlices, AHolderFeedersFirstLevelNodesAreRedirectedAndPutBack) {
    Tree t;
    auto inner = std::make_unique<smalltree>();
    gfunc* holder = t.add(kF31, kHolderId, 0);
    gfunc* first = t.add(kF31, 0, 0, nullptr, inner.get());
    for (int i = 0; i < 3; ++i) first->selectors[i] = kSelectorFirstHolderInput + i;
    gfunc* second = t.add(kF11, 0, 0, nullptr, inner.get());
    second->selectors[0] = kSelectorFirstHolderInput + 2;
    gfunc* sum = t.add(kF21, 0, 1, first, inner.get());
    t.feed(sum, 2, second);
    holder->innerTree = inner.get();
    gfunc* slices = t.add(kF33, 26, 1);
    t.feed(slices, 3, holder);
    t.set(slices, 1, 1, 0);
    t.prepare();
    t.octaves(16);
    t.masters(5, kZeros, kZeros, 0.0);
    LaneSnapshot before({t.world.get(), inner.get()});
    t.run(5);
    // Density 2t: the first slice above 1 is t = −π + 10·(2π/16) = π/4.
    const double t10 = -M_PI + 10 * (2.0 * M_PI / 16);
    EXPECT_EQ(slices->lanes[5].outputs[2][0], -16.0 + (t10 + 16.0));
    before.expect_same_inputs(5);
    before.expect_only_lane_changed(5);
}

// ---------------------------------------------------------------------------
// " 3D elevation slices" over " Ax+By+C" with A = B = 0, C = −3: a flat
// height −3, hit where −3 > d·y + 2.

TEST(F33ElevationSlices, HandComputedHitKeepsTheHeightInTheFeeder) {
    Tree t;
    gfunc* height = t.add(kF21, 0, 0);
    t.set(height, 0, 0, -3);
    gfunc* slices = t.add(kF33, 25, 1);
    t.feed(slices, 3, height);
    t.set(slices, 1, 0, 0);
    t.prepare();
    t.octaves(16);
    EXPECT_EQ(height->evalFlag, kEvalBySon);
    const double xs[kBlock] = {2, 2, 2, 2, 2, 2, 2, 2};
    const double ys[kBlock] = {-6, 1, -6, -6, -6, -6, -6, -6};
    t.masters(4, xs, ys, 0.0);
    LaneSnapshot before({t.world.get()});
    t.run(4);
    // d > 5/6 first on the third slice: steps 2π/16, then 2π/16 + 0.025.
    double at = -2.0 * M_PI, step = 2.0 * M_PI / 16;
    at += step;
    step += 0.025;
    at += step;
    const double d = (at - -16.0) / (4 * M_PI);
    const LaneSlot& s = slices->lanes[4];
    EXPECT_EQ(s.outputs[0][0], d * 2 + 0);
    EXPECT_EQ(s.outputs[1][0], d * -6 + 0);
    EXPECT_EQ(s.outputs[2][0], 4 * M_PI * d + 0 - 16.0);
    EXPECT_EQ(height->lanes[4].outputs[0][0], -3.0);
    // y = 1 never hits: x' and the feeder's height empty.
    EXPECT_EQ(s.outputs[0][1], E);
    EXPECT_EQ(height->lanes[4].outputs[0][1], E);
    before.expect_same_inputs(4);
    before.expect_only_lane_changed(4);
}

TEST(F33ElevationSlices, WithoutAnF21FeederAddsTheOffsetToZ) {
    SpatialNode n(kF33, 25);
    n.set(1, 0.5, 2.5);
    n.at(1, 2, 3);
    EXPECT_EQ(n.node->lanes[0].outputs[0][0], 1.0);
    EXPECT_EQ(n.node->lanes[0].outputs[1][0], 2.0);
    EXPECT_EQ(n.node->lanes[0].outputs[2][0], 5.5);
}

// ---------------------------------------------------------------------------
// " 3D Normal" of " Ax+By+Cz" (A = 1, B = 2, C = 0) read on all three inputs.

TEST(F33Normal, DifferentiatesTheFeedingTreeAndPutsEverythingBack) {
    Tree t;
    gfunc* f = t.add(kF31, 0, 0);
    t.set(f, 1, 2, 0);
    gfunc* normal = t.add(kF33, 23, 1);
    for (int i = 1; i <= 3; ++i) t.feed(normal, i, f);
    t.prepare();
    const double xs[kBlock] = {0.25, 1, -3, 7, 0, 0.5, 2, 9};
    const double ys[kBlock] = {1, 1, 1, 1, 1, 1, 1, 1};
    t.masters(6, xs, ys, 0.0);
    KV_node_pass(t.world.get(), 6);
    LaneSnapshot before({t.world.get()});
    const LaneRecord masters = t.world->lanes[6];
    normal->eval(normal, 6);
    // dX = dZx = 0.0005, dZy = 0.001: n = 3/sqrt(1.5e−6 + 0.25·2.5e−7) = 2400.
    const LaneSlot& s = normal->lanes[6];
    for (int k = 0; k < kBlock; ++k) {
        EXPECT_NEAR(s.outputs[0][k], 1.2, 1e-9) << k;
        EXPECT_NEAR(s.outputs[1][k], 2.4, 1e-9) << k;
        EXPECT_NEAR(s.outputs[2][k], 1.2, 1e-9) << k;
    }
    // The master arrays and the listed node's outputs are as before, exactly.
    EXPECT_EQ(std::memcmp(masters.masterInputs, t.world->lanes[6].masterInputs, sizeof masters.masterInputs), 0);
    EXPECT_EQ(std::memcmp(&before.slots[6][0].second.outputs, f->lanes[6].outputs, sizeof f->lanes[6].outputs), 0);
    before.expect_same_inputs(6);
    before.expect_only_lane_changed(6);
}

TEST(F33Normal, ListsTheFeedersOfInputsOneToThreeInOrder) {
    Tree t;
    gfunc* a = t.add(kF31, 0, 0);
    gfunc* b = t.add(kF31, 0, 0);
    gfunc* c = t.add(kF31, 0, 0);
    gfunc* normal = t.add(kF33, 23, 1);
    t.feed(normal, 1, c);
    t.feed(normal, 2, a);
    t.feed(normal, 3, b);
    t.prepare();
    const sfuncEvalList& list = *work_as<sfuncEvalList>(normal);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.index[0], 2);
    EXPECT_EQ(list.index[1], 0);
    EXPECT_EQ(list.index[2], 1);
}

namespace {

// Output 1 := x, empty from x ≥ 1 on.
void clipped_x(gfunc* n, short lane) {
    for (int k = 0; k < kBlock; ++k) {
        const double x = n->lanes[lane].inputs[0][k];
        n->lanes[lane].outputs[0][k] = x >= 1.0 ? gINFINITY : x;
    }
}

}  // namespace

TEST(F33Normal, EmptyCasesAndNoFather) {
    Tree t;
    gfunc* f = t.add(kF31, 0, 0);
    f->eval = clipped_x;
    gfunc* normal = t.add(kF33, 23, 1);
    for (int i = 1; i <= 3; ++i) t.feed(normal, i, f);
    t.prepare();
    const double xs[kBlock] = {0.9998, 5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    t.masters(0, xs, kZeros, 0.0);
    t.run(0);
    const LaneSlot& s = normal->lanes[0];
    EXPECT_EQ(s.outputs[0][0], 0.0);  // px empty: the zero normal
    EXPECT_EQ(s.outputs[2][0], 0.0);
    EXPECT_EQ(s.outputs[0][1], E);  // ax empty
    SpatialNode alone(kF33, 23);
    alone.at(1, 2, 3);
    EXPECT_EQ(alone.node->lanes[0].outputs[0][0], 1.0);
    EXPECT_EQ(alone.node->lanes[0].outputs[1][0], 2.0);
    EXPECT_EQ(alone.node->lanes[0].outputs[2][0], 3.0);
}

// ---------------------------------------------------------------------------
// The holder, with an inner tree that reads the holder's inputs.

namespace {

using spatialholder::gPasses;

struct Holder : spatialholder::Holder {
    Holder(uint8_t mode, double blend, double recursion)
        : spatialholder::Holder(kF33, blend, recursion, mode) {}
};

}  // namespace

TEST(F33Holder, PassesFeedModesAndBlend) {
    struct Case {
        uint8_t mode;
        double blend, recursion, x, y, z, o1, o2, o3;
        int passes;
        const char* what;
    } cases[] = {
        {0, 1, 2, 3, 5, 7, 6, 40, 4, 3, "mode 0: three passes, each on the previous result"},
        {1, 1, 2, 3, 5, 7, 4, 10, 6, 3, "mode 1: every pass from the inputs"},
        {1, 0, 2, 3, 5, 7, 3, 5, 7, 3, "mode 1, Blend 0: the inputs"},
        {1, 0.5, 0, 3, 4, 5, 3.5, 6, 4.5, 1, "half-way towards the inner result"},
        {1, 0.5, 0, 95, 4, 5, E, E, 4.5, 1, "an empty inner x: x' and y' empty, z' blended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder hd(c.mode, c.blend, c.recursion);
        EXPECT_EQ(hd.inner->holderFeedFlag, c.mode == 0 ? 1 : 0);
        hd.h.at(c.x, c.y, c.z);
        EXPECT_EQ(hd.out(0), c.o1);
        EXPECT_EQ(hd.out(1), c.o2);
        EXPECT_EQ(hd.out(2), c.o3);
        EXPECT_EQ(gPasses[0], c.passes);
    }
}

TEST(F33Holder, RecursionClampedOnCompileAndAtUseBlendLeft) {
    struct Case {
        double p1, p2, s1, s2;
    } cases[] = {{5, 200, 5, 128}, {-1, -3, -1, 0}, {0.25, 7.5, 0.25, 7.5}};
    for (const Case& c : cases) {
        Holder hd(1, c.p1, c.p2);
        EXPECT_EQ(hd.h.node->params[0], c.s1);
        EXPECT_EQ(hd.h.node->params[1], c.s2);
    }
    // Typed or keyed after message 7 (message 8 only): 0..128 at use.
    Holder hd(1, 1, 0);
    hd.h.node->params[1] = 1e300;
    hd.h.at(1, 1, 1);
    EXPECT_EQ(gPasses[0], 129);
    hd.h.node->params[1] = std::numeric_limits<double>::quiet_NaN();
    hd.h.at(1, 1, 1);
    EXPECT_EQ(gPasses[0], 130);
}

TEST(F33Holder, TouchesItsOwnLaneOnlyAndWithoutInnerTreePasses) {
    Holder hd(0, 0.5, 3);
    LaneSnapshot before({hd.inner.get()});
    hd.h.at(1, 2, 3, 0, 5);
    before.expect_only_lane_changed(5);
    for (int l = 0; l < kLanes; ++l) EXPECT_EQ(gPasses[l], l == 5 ? 4 : 0);
    SpatialNode alone(kF33, kHolderId);
    alone.at(2e250, -7, 1);
    EXPECT_EQ(alone.node->lanes[0].outputs[0][0], 2e250);
    EXPECT_EQ(alone.node->lanes[0].outputs[1][0], -7.0);
    EXPECT_EQ(alone.node->lanes[0].outputs[2][0], 1.0);
}

// " Memory Add" inside an f33 holder of n passes sums the n inputs.
TEST(F33Holder, MemoryAddInsideSumsEveryPass) {
    auto inner = std::make_unique<smalltree>();
    SpatialNode h(kF33, kHolderId);
    gfunc* mem = &inner->nodes[0];
    mem->world = h.world.get();
    mem->tree = inner.get();
    setFunc(mem, kF33, 30, 0);
    for (int i = 0; i < 3; ++i) mem->selectors[i] = kSelectorFirstHolderInput + i;
    mem->params[0] = 0.5;
    mem->params[1] = 2;
    inner->count = 1;
    h.node->innerTree = inner.get();
    h.node->optionMode = 1;
    h.set(1, 3, -1);
    SendHandlerMessage(h.node.get(), kMsgCompile);
    h.at(1, 2, 3);
    const LaneSlot& s = h.node->lanes[0];
    EXPECT_EQ(s.outputs[0][0], 0.5 + 2 * 4 * 1.0);
    EXPECT_EQ(s.outputs[1][0], 0.5 + 2 * 4 * 2.0);
    EXPECT_EQ(s.outputs[2][0], 0.5 + 2 * 4 * 3.0);
}

// ---------------------------------------------------------------------------
// The slicers and the normal evaluate other nodes in their own lane only:
// one picture at one and at eight bands.

TEST(F33Render, SlicesAndNormalGiveOnePictureAtOneAndEightBands) {
    const int bands = KV_RenderBands();
    TestWorld w;
    evalfix::init_world(w.get());
    KV_srandom(7778);
    arb_init_Tables(w.get());
    for (LaneRecord& lane : w->lanes) {
        lane.fractal.tables = &w->tables;
        Korvane_DefaultFractGlobals(&lane.fractal);
        lane.fractal.octaves = 6;
        lane.pixelScale = 16;
    }
    gfunc* lines = bound_component(w.get(), kF31, 31, 0, {}, {6, 7, 8});
    gfunc* noise = bound_component(w.get(), kF21, 11, 0, {}, {6, 7});
    gfunc* density = bound_component(w.get(), kF33, 26, 1, {nullptr, nullptr, lines}, {6, 7, 1});
    density->params[1] = 0.5;
    gfunc* elevation = bound_component(w.get(), kF33, 25, 1, {nullptr, nullptr, noise}, {6, 7, 1});
    bound_component(w.get(), kF33, 23, 2, {density, elevation, density}, {2, 1, 3});
    const std::vector<uint8_t> one = render_bands(w.get(), 1);
    const std::vector<uint8_t> eight = render_bands(w.get(), 8);
    EXPECT_EQ(one, eight);
    int distinct = 0;
    for (size_t i = 4; i < one.size(); i += 4) distinct += std::memcmp(&one[i], &one[i - 4], 4) != 0;
    EXPECT_GT(distinct, 20);
    KV_SetRenderBands(bands);
}

// A ray below a " 3D Offset": the preparation gives the ray its view origin
// (the offset's p1, p2, p3) and the world its view height (the offset's p3).
TEST(F33Rays, ViewOriginAndHeightComeFromAnOffsetUpstream) {
    Tree t;
    gfunc* offset = t.add(kF33, 1, 0);
    t.set(offset, 1, 2, 3);
    gfunc* plane = t.add(kF33, 13, 1, offset);
    t.feed(plane, 2, offset);
    plane->selectors[1] = 2;
    t.feed(plane, 3, offset);
    plane->selectors[2] = 3;
    t.set(plane, 0, -2, 0);
    t.prepare();
    EXPECT_EQ(plane->offsets[0], 1.0);
    EXPECT_EQ(plane->offsets[1], 2.0);
    EXPECT_EQ(plane->offsets[2], 3.0);
    EXPECT_EQ(t.world->firstOffsetZ, 3.0);
    const double xs[kBlock] = {2, 2, 2, 2, 2, 2, 2, 2}, ys[kBlock] = {-1, -1, -1, -1, -1, -1, -1, -1};
    t.masters(1, xs, ys, 0.0);
    t.run(1);
    // Inputs (3, 1, 3); K = −(oy + 4) = −6; t = (0.75 − 6)/(1 − 2) = 5.25.
    const LaneSlot& s = plane->lanes[1];
    EXPECT_DOUBLE_EQ(s.outputs[0][0], 2 * 5.25 + 1);
    EXPECT_DOUBLE_EQ(s.outputs[1][0], -5.25 + 2);
    EXPECT_DOUBLE_EQ(s.outputs[2][0], 4 * M_PI * 5.25 + 3 - 16);
}
