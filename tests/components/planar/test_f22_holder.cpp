// The f22 compiled-tree holder on inner trees built in memory, and renders
// of trees with the holder, the gate and Disc Tiling at every band split.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/pixel_buffer.h"
#include "components/band_split_render.h"
#include "engine/eval_fixture.h"
#include "engine/evaluation/render_job.h"
#include "engine/lifecycle_fixture.h"
#include "planar_fixture.h"

namespace {

// Counts the inner passes per lane. The inner nodes are plain function pointers with no room for
// test state, so record_pass reports through these globals and each test reads them after
// Holder::at.
int gPasses[kLanes];
// Loop counter seen by each pass, indexed by lane and pass. The 160 slots leave room beyond the
// 129 passes that a count clamped to 128 can give.
int16_t gCounters[kLanes][160];

// Counts a pass even when its slot is past the table, so a runaway count shows up in gPasses
// instead of overwriting memory.
void record_pass(gfunc* n, short lane) {
    const int i = gPasses[lane]++;
    if (i < 160) gCounters[lane][i] = n->tree->loopCounters[lane];
}

// Inner node: outputs := (p1, p2), whatever it reads.
void inner_constant(gfunc* n, short lane) {
    record_pass(n, lane);
    for (int k = 0; k < kBlock; ++k) {
        n->lanes[lane].outputs[0][k] = n->params[0];
        n->lanes[lane].outputs[1][k] = n->params[1];
    }
}

// Inner node: (x + 1, 2·y) of what it reads.
void inner_step(gfunc* n, short lane) {
    record_pass(n, lane);
    for (int k = 0; k < kBlock; ++k) {
        n->lanes[lane].outputs[0][k] = n->lanes[lane].inputs[0][k] + 1;
        n->lanes[lane].outputs[1][k] = 2 * n->lanes[lane].inputs[1][k];
    }
}

// Builds a one-node inner tree whose two inputs select the holder's own pair of inputs. The node
// needs its tree pointer because record_pass reads loopCounters through it; moving the unique_ptr
// later leaves that address valid.
std::unique_ptr<smalltree> inner_tree(EvalProc eval, double a = 0, double b = 0) {
    auto t = std::make_unique<smalltree>();
    gfunc* g = evalfix::add(t.get(), kF22, 1, 0, eval, 8);
    g->selectors[0] = kSelectorFirstHolderInput;
    g->selectors[1] = kSelectorFirstHolderInput + 1;
    g->params[0] = a;
    g->params[1] = b;
    g->tree = t.get();
    return t;
}

// Owns an inner tree and a holder node that points to it without owning it. The inner tree is
// declared first so that it is destroyed after the node. Mode, blend and passes must be set before
// the compile message, which raises the stored pass count and sets the inner tree's holderFeedFlag
// from the mode.
struct Holder {
    std::unique_ptr<smalltree> inner;
    PlanarNode h{kF22, kHolderId};
    Holder(std::unique_ptr<smalltree> tree, uint8_t mode, double blend, double passes) : inner(std::move(tree)) {
        h.node->innerTree = inner.get();
        h.node->optionMode = mode;
        h.node->params[0] = blend;
        h.node->params[1] = passes;
        SendHandlerMessage(h.node.get(), kMsgCompile);
    }
    struct Out {
        double x, y;
    };
    // Evaluates one point and returns sample 0 of the given lane. The pass counts of every lane
    // are cleared first, so gPasses covers this call alone; gCounters keeps old entries, so read
    // only the first gPasses[lane] of them.
    Out at(double x, double y, short lane = 0) {
        std::fill(std::begin(gPasses), std::end(gPasses), 0);
        h.at(x, y, 0, lane);
        return {h.node->lanes[lane].outputs[0][0], h.node->lanes[lane].outputs[1][0]};
    }
};

// The marker of an empty coordinate. It compares equal to itself, unlike NaN, so EXPECT_EQ can
// check for it.
constexpr double E = gINFINITY;

}  // namespace

TEST(F22Holder, MovesTowardsTheInnerResult) {
    struct Case {
        const char* what;
        uint8_t mode;  // 0: fed back from the outputs
        // (x, y) is the holder's input, (tx, ty) the constant inner result it moves towards.
        double blend, passes, x, y, tx, ty, wantX, wantY;
        int runs;
    };
    // With feedback, blend 0.5 and passes 3, x = 16 towards 0 goes 8, 4, 2, 1 in four runs.
    // Without feedback, x = 4 gives 2 after each of the four runs, since each starts from 4 again.
    const Case cases[] = {
        {"whole blend, one pass: the inner result", 1, 1, 0, 3, 5, -2, 7, -2, 7, 1},
        {"no blend: the inputs", 1, 0, 0, 3, 5, -2, 7, 3, 5, 1},
        {"no blend, empty inner x", 1, 0, 0, 3, 5, E, 7, E, 7, 1},
        {"no feedback: every pass starts from the inputs", 1, 0.5, 3, 4, 8, 0, 0, 2, 4, 4},
        {"feedback: the gap halves at each of the N + 1 passes", 0, 0.5, 3, 16, -32, 0, 0, 1, -2, 4},
        {"feedback, an empty x input, whole blend: the target", 0, 1, 0, E, 2, 1.5, 6, 1.5, 6, 1},
        {"feedback, an empty x input, half blend: empty", 0, 0.5, 0, E, 2, 1.5, 6, E, 4, 1},
        {"no feedback, a NaN y input, half blend: empty", 1, 0.5, 0, 1, NAN, 3, 6, 2, E, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder(inner_tree(inner_constant, c.tx, c.ty), c.mode, c.blend, c.passes);
        const Holder::Out o = holder.at(c.x, c.y, 3);
        EXPECT_EQ(o.x, c.wantX);
        EXPECT_EQ(o.y, c.wantY);
        EXPECT_EQ(gPasses[3], c.runs);
        // The inner tree must see the pass number, counted from 0, in the loop counter of the lane
        // being evaluated.
        for (int r = 0; r < c.runs; ++r) EXPECT_EQ(gCounters[3][r], r);
        EXPECT_EQ(gPasses[0], 0);  // other lanes untouched
    }
}

TEST(F22Holder, FeedbackIteratesTheInnerTreeOnItsOwnOutputs) {
    // Passes 4 means five runs at whole blend: x gains 1 five times and y doubles five times, a
    // factor of 32. The values are exact in binary, so equality is safe to test.
    Holder fed(inner_tree(inner_step), 0, 1, 4);
    EXPECT_EQ(fed.inner->holderFeedFlag, 1);
    Holder::Out o = fed.at(1.5, 0.75);
    EXPECT_EQ(o.x, 1.5 + 5);
    EXPECT_EQ(o.y, 0.75 * 32);
    Holder fresh(inner_tree(inner_step), 1, 1, 4);
    EXPECT_EQ(fresh.inner->holderFeedFlag, 0);
    o = fresh.at(1.5, 0.75);
    EXPECT_EQ(o.x, 2.5);
    EXPECT_EQ(o.y, 1.5);
    // Without feedback the five runs still take place, though the result equals that of a single
    // step.
    EXPECT_EQ(gPasses[0], 5);
}

TEST(F22Holder, AFreshHolderFeedsBack) {
    auto inner = inner_tree(inner_step);
    PlanarNode h(kF22, kHolderId);
    EXPECT_EQ(h.node->optionMode, 0);
    h.node->innerTree = inner.get();
    // Compiling must overwrite this value with 8, not keep it.
    h.node->outputKind = 13;  // left by an earlier preparation
    SendHandlerMessage(h.node.get(), kMsgCompile);
    EXPECT_EQ(inner->holderFeedFlag, 1);
    EXPECT_EQ(h.node->outputKind, 8);
}

// Message 7 only raises the pass count to 0; every block clamps it into
// 0..128 (NaN and negatives: one pass), so a count typed or keyed later
// never runs away.
TEST(F22Holder, PassCountIsRaisedOnCompileAndClampedAtUse) {
    struct Case {
        double p2, stored;
        int runs;
    };
    // A fractional count is cut down only at use: 7.5 stays stored and gives 7 + 1 = 8 runs.
    // Likewise 1e9 stays stored but runs 128 + 1 = 129 times.
    for (Case c : {Case{-3, 0, 1}, Case{NAN, 0, 1}, Case{1e9, 1e9, 129}, Case{7.5, 7.5, 8}, Case{128, 128, 129}}) {
        Holder holder(inner_tree(inner_constant, 1, 1), 1, 1, c.p2);
        EXPECT_EQ(holder.h.node->params[1], c.stored) << c.p2;
        holder.at(0, 0);
        EXPECT_EQ(gPasses[0], c.runs) << c.p2;
    }
    Holder holder(inner_tree(inner_constant, 1, 1), 1, 1, 0);
    for (double p2 : {-5.0, double(NAN), -1e300}) {
        holder.h.node->params[1] = p2;  // after message 7, as typing or a keyframe would
        holder.at(0, 0);
        EXPECT_EQ(gPasses[0], 1) << p2;
    }
}

TEST(F22Holder, WithoutInnerTreeTheInputsPass) {
    PlanarNode h(kF22, kHolderId);
    struct Case {
        double x, y, wantX, wantY;
    };
    // Each output follows its own input, so an empty x leaves y alone; NaN and negative infinity
    // both come out as the empty marker.
    for (Case c : {Case{3, 7, 3, 7}, Case{E, 7, E, 7}, Case{-2, E, -2, E}, Case{NAN, 1, E, 1}, Case{1, -INFINITY, 1, E}}) {
        h.at(c.x, c.y);
        EXPECT_EQ(h.node->lanes[0].outputs[0][0], c.wantX);
        EXPECT_EQ(h.node->lanes[0].outputs[1][0], c.wantY);
    }
}

// With feedback the outputs start as the inputs, unless an outer loop has
// redirected the lane's inputs: then they keep what they hold.
TEST(F22Holder, ALaneRedirectedByAnOuterLoopSkipsTheFirstCopy) {
    Holder holder(inner_tree(inner_constant, 4, 8), 0, 0.5, 0);
    for (int k = 0; k < kBlock; ++k) {
        holder.h.node->lanes[2].outputs[0][k] = 10;
        holder.h.node->lanes[2].outputs[1][k] = 20;
    }
    // With the mark set, the single half-blend pass starts from the held outputs: (10 + 4) / 2 = 7
    // and (20 + 8) / 2 = 14. With it cleared, it starts from the inputs (0, 0) and gives 2 and 4.
    holder.inner->redirectMarks[2] = 1;
    Holder::Out o = holder.at(0, 0, 2);
    EXPECT_EQ(o.x, 7);
    EXPECT_EQ(o.y, 14);
    holder.inner->redirectMarks[2] = 0;
    o = holder.at(0, 0, 2);
    EXPECT_EQ(o.x, 2);
    EXPECT_EQ(o.y, 4);
}

// ---------------------------------------------------------------------------
// Renders: the holder in both modes (an inner Twirl), the gate and Disc
// Tiling give the same bytes at every band split.

namespace {


}  // namespace

TEST(F22Render, PicturesAreBitIdenticalForEverySplit) {
    const int bands = KV_RenderBands();
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        TestWorld w;
        // Seeding comes before the table setup so that both modes start from the same random
        // sequence.
        KV_srandom(7778);
        arb_init_Tables(w.get());
        evalfix::init_world(w.get());
        for (LaneRecord& lane : w->lanes) {
            lane.fractal.octaves = 16;
            lane.fractal.tables = &w->tables;
            Korvane_DefaultFractGlobals(&lane.fractal);
        }
        auto inner = std::make_unique<smalltree>();
        gfunc* twirl = lifefix::bind(inner.get(), kF22, 6, 0);
        twirl->selectors[0] = kSelectorFirstHolderInput;
        twirl->selectors[1] = kSelectorFirstHolderInput + 1;
        twirl->params[1] = 2.5;

        gfunc* disc = lifefix::bind(w.get(), kF22, 34, 0);
        disc->params[1] = 0.1;
        // The disc feeds both gate inputs, and selector 2 on the second picks its second output,
        // so the pair (x, y) travels down the chain. Points farther than 1.5 from the origin leave
        // the gate empty, which gives the holder empty inputs to render as well.
        gfunc* gate = lifefix::bind(w.get(), kF22, 57, 1, disc, disc);
        gate->selectors[1] = 2;
        gate->params[0] = 1.5;
        gfunc* holder = lifefix::bind(w.get(), kF22, kHolderId, 2, gate, gate);
        holder->selectors[1] = 2;
        holder->innerTree = inner.get();
        holder->optionMode = mode;
        holder->params[0] = 0.7;
        // Two extra passes, so three per block: with feedback each one depends on the outputs of
        // the one before.
        holder->params[1] = 2;
        gfunc* sum = lifefix::bind(w.get(), kF21, 0, 3, holder, holder);
        sum->selectors[1] = 2;
        sum->params[0] = 4;  // spreads the moved points over the grey ramp
        sum->params[1] = 2.5;
        sum->params[2] = 4;

        SCOPED_TRACE(int(mode));
        band_split::expect_same_picture_in_bands(w.get());
    }
    // Puts back the band count read at the start, so that later tests in the same process do not
    // inherit a changed one.
    KV_SetRenderBands(bands);
}

