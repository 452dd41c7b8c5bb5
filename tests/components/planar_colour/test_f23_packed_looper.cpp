// The f23 packed operators and the Looper: the operators' empty rules and
// formulas on packed and plain inputs, and the Looper's passes, loop
// counter, body and input redirection, with the count clamp mended.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "components/family_tables.h"
#include "components/one_input/one_input_tree_fixture.h"
#include "components/planar/planar_fixture.h"
#include "engine/eval_fixture.h"

namespace {

constexpr double E = gINFINITY;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Colour {
    double c[3];
    bool packed;  // a packed link, else a plain value (c[0]) standing for all three
};

// One f23 operator fed two colours at every sample.
struct PackedOp : PlanarNode {
    explicit PackedOp(short id) : PlanarNode(kF23, id) {}
    Colour run(const Colour& a, const Colour& b) {
        node->inputModes[0] = a.packed ? kInputPacked3 : kInputVarying;
        node->inputModes[1] = b.packed ? kInputPacked3 : kInputVarying;
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < kBlock; ++k) {
                xs[c][k] = a.c[a.packed ? c : 0];
                ys[c][k] = b.c[b.packed ? c : 0];
            }
        node->eval(node.get(), 0);
        Colour o{{}, true};
        for (int c = 0; c < 3; ++c) o.c[c] = node->lanes[0].outputs[c][kBlock - 1];
        return o;
    }
};

Colour P(double r, double g, double b) { return {{r, g, b}, true}; }
Colour S(double v) { return {{v, v, v}, false}; }

}  // namespace

TEST(F23Packed, OperatorsOnPackedAndPlainInputs) {
    struct Case {
        short id;
        double p[3];
        Colour a, b;
        double want[3];
        const char* what;
    };
    const Case cases[] = {
        {7, {-1, -1, -1}, P(1, 2, 3), P(4, 5, 3), {1, 2, 3}, "depth sort: a tie keeps input 1"},
        {7, {-1, -1, -1}, P(1, 2, 3), P(4, 5, 2), {4, 5, 2}, "depth sort: the nearer input 2"},
        {7, {-1, -1, -1}, P(1, 2, 3), S(0.5), {0.5, 0.5, 0.5}, "depth sort: a scalar input, least first channel"},
        {7, {-1, -1, -1}, S(3), S(-2), {-2, -2, -2}, "depth sort: two scalars"},
        {7, {-1, -1, -1}, S(kNaN), S(-2), {-2, -2, -2}, "depth sort: a present input passes"},
        {6, {0.0, -1, -1}, P(E, 0, 0), P(1, 2, 3), {1, 2, 3}, "crossfade t 0: empty input 1 gives input 2"},
        {6, {1.0, -1, -1}, P(E, 0, 0), P(1, 2, 3), {1, 2, 3}, "crossfade t 1: the same"},
        {6, {0.3, -1, -1}, P(1, 2, 3), P(E, 9, 9), {1, 2, 3}, "crossfade: empty input 2 gives input 1"},
        {6, {0.25, -1, -1}, S(2), S(4), {2.5, 2.5, 2.5}, "crossfade: scalars give equal outputs"},
        {6, {0.5, -1, -1}, P(0, 4, 8), S(2), {1, 3, 5}, "crossfade: a scalar side is three equal channels"},
        {6, {0.5, -1, -1}, S(E), S(kNaN), {E, E, E}, "crossfade: both empty"},
        {16, {1, 1, -1}, P(1, 2, 3), P(E, 5, 5), {1, 2, 3}, "add at levels 1: empty input 2 gives input 1"},
        {16, {1, 2, -1}, P(E, 2, 3), P(1, 2, 3), {2, 4, 6}, "add: empty input 1 gives p2·b"},
        {16, {0.5, 2, -1}, P(2, 4, 6), S(1), {3, 4, 5}, "add: p1·a + p2·b"},
        {16, {1, 1, -1}, S(E), S(E), {E, E, E}, "add: both empty"},
        {15, {0, 0.3, -1}, P(1, 2, 3), P(5, 6, 7), {1, 2, 3}, "multiply A 0: a"},
        {15, {1, 0.25, -1}, P(1, 2, 3), P(5, 6, 7), {1.5, 3.5, 6}, "multiply A 1: a(b + 4·p2)/4"},
        {15, {1, 0, -1}, P(E, 2, 3), P(5, 6, 7), {5, 6, 7}, "multiply: empty input 1 gives input 2"},
        {35, {1, 1, 0}, P(2, 2, 2), P(2, 2, 2), {2, 2, 2}, "max feather 0, a tie: A"},
        {35, {1, 2, 0}, P(1, 5, E), P(3, 2, 6), {6, 5, 12}, "max by channel, an empty channel weighing 0"},
        {35, {1, 1, 0}, P(1, 5, E), P(3, E, E), {3, 5, E}, "max: a channel empty in both stays empty"},
        {46, {1, 1, 0}, P(2, 2, 2), P(2, 2, 2), {2, 2, 2}, "min feather 0, a tie: A"},
        {46, {1, 1, 0}, P(1, 5, E), P(3, 2, 6), {1, 2, 0}, "min by channel, an empty channel weighing 0"},
        {46, {2, 1, 0}, S(E), P(-3, 2, 4), {-3, 0, 0}, "min: a scalar input 1 empty in every channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackedOp op(c.id);
        op.set(c.p[0], c.p[1], c.p[2]);
        const Colour o = op.run(c.a, c.b);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(o.c[k], c.want[k]) << "channel " << k;
    }
}

TEST(F23Packed, MaxAndMinFeatherBlendsWithoutAStep) {
    for (short id : {short(35), short(46)}) {
        const double sign = id == 35 ? 1 : -1;
        PackedOp op(id);
        op.set(1, 1, 0.4);
        // A = B: A ± 0.4 × (0.1/0.4)² = A ± 0.025.
        EXPECT_NEAR(op.run(P(2, 2, 2), P(2, 2, 2)).c[0], 2 + sign * 0.025, 1e-12) << id;
        // Far apart the larger (smaller) side alone; at d = 0.5 both formulas meet B.
        EXPECT_EQ(op.run(S(2), S(2 + sign * 1)).c[1], 2 + sign * 1);
        EXPECT_EQ(op.run(S(2), S(2 - sign * 1)).c[1], 2);
        const double B = 2 + sign * 0.1;  // m − A = 0.2 = f/2
        EXPECT_NEAR(op.run(S(2), S(B)).c[2], B, 1e-12);
        // A negative Feather is stored as 0 on message 7, NaN too.
        for (double f : {-0.3, kNaN}) {
            op.node->params[2] = f;
            SendHandlerMessage(op.node.get(), kMsgCompile);
            EXPECT_EQ(op.node->params[2], 0.0);
        }
    }
}

TEST(F23Packed, DepthSortAnswersOnlyItsNameAndDefaults) {
    PlanarNode n(kF23, 7);
    EXPECT_EQ(n.node->paramCount, 0);
    EXPECT_EQ(n.label(kMsgName), " Packed Depth sort ");
    for (double p : n.node->params) EXPECT_EQ(p, -1.0);
}

// ---------------------------------------------------------------------------
// The Looper outside a prepared tree: F is a node whose evaluation doubles x
// and adds 1 to y; a recording node in the world's tree is its body.

namespace {

struct Record {
    int16_t counter;
    double* fInputs[2];
    double count;  // the Looper's output 3 at that pass
};
std::vector<Record> gRecords;
gfunc* gF = nullptr;
gfunc* gLooper = nullptr;

void double_x(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = 2 * s.inputs[0][k];
        s.outputs[1][k] = s.inputs[1][k] + 1;
        s.outputs[2][k] = 0;
    }
}

void record(gfunc* n, short lane) {
    gRecords.push_back({n->tree->loopCounters[lane], {gF->lanes[lane].inputs[0], gF->lanes[lane].inputs[1]},
                        gLooper->lanes[lane].outputs[2][0]});
}

// A prepared tree's memory made the recording node of F and the Looper.
void start_recording(gfunc* memory, gfunc* F, gfunc* looper) {
    memory->eval = record;
    gF = F;
    gLooper = looper;
    gRecords.clear();
}

struct LooperRig {
    PlanarNode f{kF23, 2};
    PlanarNode l{kF23, 44};
    LooperRig(double iterations, double multiplier, uint32_t mask = 1) {
        f.node->eval = double_x;
        gfunc* body = evalfix::add(l.world.get(), kF33, 30, 2, record);
        body->loopFlags = 1u | 2u;
        body->tree = l.world.get();
        l.node->fathers[0] = f.node.get();
        l.node->tree = l.world.get();
        l.node->loopIndex = 1;
        l.node->loopFlags = mask;
        l.set(iterations, multiplier, -1);
        SendHandlerMessage(l.node.get(), kMsgCompile);
        gF = f.node.get();
        gLooper = l.node.get();
        gRecords.clear();
    }
    // F on the real inputs, as the engine runs it before the Looper.
    void run(double x, double y, short lane = 0) {
        f.at(x, y, 0, lane);
        l.node->eval(l.node.get(), lane);
    }
    double out(int o, short lane = 0) { return l.node->lanes[lane].outputs[o][0]; }
};

}  // namespace

// F applied n + 1 times; the body after every pass with counters from 0
// (from where an enclosing loop left it when the Looper lies in another
// loop); output 3 = counter × Count Multiplier. Fault: the count is clamped
// at use into 0..128 (NaN 0), so a huge count neither runs thousands of
// passes nor wraps negative, and a negative one still writes the outputs.
TEST(F23Looper, PassesCounterAndCountClamp) {
    struct Case {
        double iterations;
        uint32_t mask;
        int16_t start;
        int passes;
    } cases[] = {
        {0, 1, 7, 1}, {3, 1, 7, 4}, {3, 1 | 4, 5, 4}, {2.9, 1, 0, 3},
        {30000, 1, 0, 129}, {32768, 1, 0, 129}, {-5, 1, 0, 1}, {kNaN, 1, 0, 1}, {-HUGE_VAL, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        LooperRig t(c.iterations, 0.5, c.mask);
        t.l.world->loopCounters[0] = c.start;
        t.run(1.0 / 1024, 3);
        EXPECT_EQ(t.out(0), std::ldexp(1.0 / 1024, c.passes));
        EXPECT_EQ(t.out(1), 3.0 + c.passes);
        const int16_t first = c.mask == 1 ? 0 : c.start;
        EXPECT_EQ(t.out(2), (first + c.passes - 1) * 0.5);
        ASSERT_EQ(gRecords.size(), size_t(c.passes));
        for (int i = 0; i < c.passes; ++i) {
            EXPECT_EQ(gRecords[i].counter, first + i);
            EXPECT_EQ(gRecords[i].count, (first + i) * 0.5);
            // During the passes F reads its own outputs.
            EXPECT_EQ(gRecords[i].fInputs[0], t.f.node->lanes[0].outputs[0]);
            EXPECT_EQ(gRecords[i].fInputs[1], t.f.node->lanes[0].outputs[1]);
        }
        EXPECT_EQ(t.l.world->loopCounters[0], first + c.passes);
        // After the block F reads its fathers again.
        EXPECT_EQ(t.f.node->lanes[0].inputs[0], t.f.xs[0]);
        EXPECT_EQ(t.f.node->lanes[0].inputs[1], t.f.ys[0]);
    }
}

// Another lane's arrays and counter are never touched.
TEST(F23Looper, RunsItsOwnLaneOnly) {
    LooperRig t(4, 1);
    for (int l = 0; l < kLanes; ++l) t.f.node->lanes[l].outputs[0][0] = -77;
    t.l.world->loopCounters[2] = 9;
    t.run(0.5, 0, 5);
    for (int l = 0; l < kLanes; ++l) {
        EXPECT_EQ(t.f.node->lanes[l].inputs[0], t.f.xs[0]);
        if (l != 5) {
            EXPECT_EQ(t.f.node->lanes[l].outputs[0][0], -77) << l;
        }
    }
    EXPECT_EQ(t.l.world->loopCounters[2], 9);
    EXPECT_EQ(t.out(0, 5), 16.0);
}

// Without F or without an owning tree: (x, y, 0) on every path, a NaN or an
// infinity empty; the counter is left alone.
TEST(F23Looper, WithoutFOrTreePassesXAndY) {
    for (bool withF : {false, true}) {
        LooperRig t(3, 1);
        if (withF) t.l.node->tree = nullptr;
        else t.l.node->fathers[0] = nullptr;
        t.l.world->loopCounters[0] = 4;
        t.l.at(1.5, -2);
        EXPECT_EQ(t.out(0), 1.5);
        EXPECT_EQ(t.out(1), -2);
        EXPECT_EQ(t.out(2), 0.0);
        for (double bad : {kNaN, HUGE_VAL}) {
            t.l.at(bad, 1);
            for (int o = 0; o < 3; ++o) EXPECT_EQ(t.out(o), E);
        }
        EXPECT_EQ(t.l.at(1e250, 2.0, 2), 0.0);
        EXPECT_TRUE(gRecords.empty());
        EXPECT_EQ(t.l.world->loopCounters[0], 4);
    }
}

// Message 7 lists the nodes carrying the loop bit in node order; a loop
// number without a bit lists none.
TEST(F23Looper, BodyIsTheNodesWithItsLoopBitInNodeOrder) {
    LooperRig t(0, 1);
    sfuncSystem* w = t.l.world.get();
    gfunc* other = evalfix::add(w, kF33, 30, 2, record);
    other->loopFlags = 1u | 4u;  // another loop's
    gfunc* second = evalfix::add(w, kF33, 30, 3, record);
    second->loopFlags = 1u | 2u | 4u;
    SendHandlerMessage(t.l.node.get(), kMsgCompile);
    const sfuncEvalList* body = work_as<sfuncEvalList>(t.l.node.get());
    ASSERT_EQ(body->count, 2);
    EXPECT_EQ(body->index[0], 0);
    EXPECT_EQ(body->index[1], 2);
    for (int16_t loop : {int16_t(0), int16_t(32), int16_t(40)}) {
        t.l.node->loopIndex = loop;
        SendHandlerMessage(t.l.node.get(), kMsgCompile);
        EXPECT_EQ(body->count, 0) << loop;
    }
}

// A holder F: its inner nodes read the holder's outputs during the passes
// and the holder's inputs again after the call.
namespace {

void inner_step(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = s.inputs[0][k] + 1;
        s.outputs[1][k] = 3 * s.inputs[1][k];
        s.outputs[2][k] = 0;
    }
}

}  // namespace

TEST(F23Looper, IteratesAHolderAndPutsItsInnerInputsBack) {
    auto inner = std::make_unique<smalltree>();
    gfunc* in = evalfix::add(inner.get(), kF23, 2, 0, inner_step, 14);
    in->selectors[0] = kSelectorFirstHolderInput;
    in->selectors[1] = kSelectorFirstHolderInput + 1;
    in->tree = inner.get();
    PlanarNode h(kF23, kHolderId);
    h.node->innerTree = inner.get();
    SendHandlerMessage(h.node.get(), kMsgCompile);
    PlanarNode l(kF23, 44);
    l.node->fathers[0] = h.node.get();
    l.node->tree = l.world.get();
    l.node->loopFlags = 1;
    l.set(3, 1, -1);
    SendHandlerMessage(l.node.get(), kMsgCompile);
    double* before[2] = {in->lanes[0].inputs[0], in->lanes[0].inputs[1]};
    h.at(2, 1);
    l.node->eval(l.node.get(), 0);
    EXPECT_EQ(l.node->lanes[0].outputs[0][0], 2.0 + 4);
    EXPECT_EQ(l.node->lanes[0].outputs[1][0], 81.0);
    EXPECT_EQ(in->lanes[0].inputs[0], before[0]);
    EXPECT_EQ(in->lanes[0].inputs[1], before[1]);
    EXPECT_EQ(inner->redirectMarks[0], 0);
    EXPECT_EQ(h.at(2, 1, 1), 3.0);  // the holder reads its inputs again
}

// A prepared main tree: F → Looper → a memory (its loop's end, recording)
// → the master. The engine runs F before the Looper and leaves the memory
// to the Looper, which runs it after every pass.
TEST(F23Looper, PreparedTreeRunsTheMemoryAfterEveryPass) {
    for (double iterations : {0.0, 3.0}) {
        SCOPED_TRACE(iterations);
        OneInputTree t;
        gfunc* f = t.add(kF23, 2, 0);
        f->eval = double_x;
        gfunc* looper = t.add(kF23, 44, 1, f);
        looper->fathers[1] = f;
        looper->selectors[1] = 2;
        t.set(looper, iterations, 2, -1);
        gfunc* memory = t.add(kF33, 30, 2, looper);
        for (int i = 1; i < 3; ++i) {
            memory->fathers[i] = looper;
            memory->selectors[i] = int16_t(i + 1);
        }
        t.add(kF33, 0, 3, memory);
        t.prepare();
        start_recording(memory, f, looper);
        ASSERT_EQ(looper->loopFlags, 1u);
        ASSERT_NE(memory->loopFlags & 2u, 0u);
        double* fInputs = f->lanes[0].inputs[0];
        t.evaluate(0.25);
        ASSERT_EQ(gRecords.size(), size_t(iterations + 1));
        for (size_t i = 0; i < gRecords.size(); ++i) EXPECT_EQ(gRecords[i].count, 2.0 * double(i));
        EXPECT_EQ(looper->lanes[0].outputs[0][0], std::ldexp(0.25, int(iterations) + 1));
        EXPECT_EQ(f->lanes[0].inputs[0], fInputs);
    }
}

// A Looper whose F is another Looper that holds it in its body: the inner
// call finds the outer one running and applies nothing more, so the block
// ends; the memory runs after every pass of both.
TEST(F23Looper, ALooperIteratingItsOwnEnclosingLooperEnds) {
    OneInputTree t;
    gfunc* f = t.add(kF23, 2, 0);
    f->eval = double_x;
    gfunc* outer = t.add(kF23, 44, 1, f);
    t.set(outer, 2, 1, -1);
    gfunc* inner = t.add(kF23, 44, 2, outer);
    t.set(inner, 1, 1, -1);
    gfunc* memory = t.add(kF33, 30, 3, inner);
    t.add(kF33, 0, 4, memory);
    t.prepare();
    start_recording(memory, f, inner);
    ASSERT_NE(inner->loopFlags & 2u, 0u);  // in the outer Looper's body
    t.evaluate(0.25);
    EXPECT_EQ(gRecords.size(), 3u * (2 + 1));
    EXPECT_EQ(inner->lanes[0].outputs[0][0], std::ldexp(0.25, 3));
    EXPECT_EQ(outer->lanes[0].inputs[0], f->lanes[0].outputs[0]);  // wired to F again
}
