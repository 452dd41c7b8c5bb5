// The f43 loopers in a main tree prepared as a render prepares it:
// F (x + 1, 2y) and G (10x, y) feed the looper, whose body is a recording
// node and an f44 " Memory Add". The recorder notes the point and the count
// of every pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "components/one_input/one_input_tree_fixture.h"
#include "engine/evaluation/compiled_trees.h"

namespace {

struct Seen {
    double x, count;
};
std::vector<Seen> gSeen;
int gFRuns = 0, gGRuns = 0;

void eval_F(gfunc* n, short lane) {
    ++gFRuns;
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = s.inputs[0][k] + 1;
        s.outputs[1][k] = s.inputs[1][k] * 2;
        s.outputs[2][k] = 0;
    }
}

void eval_G(gfunc* n, short lane) {
    ++gGRuns;
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = s.inputs[0][k] * 10;
        s.outputs[1][k] = s.inputs[1][k];
        s.outputs[2][k] = 0;
    }
}

void eval_recorder(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    gSeen.push_back({s.inputs[0][0], s.inputs[2][0]});
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < kBlock; ++k) s.outputs[c][k] = c < 3 ? s.inputs[c][k] : 1.0;
}

void link(gfunc* son, int input, gfunc* father, int16_t output) {
    son->fathers[input] = father;
    son->selectors[input] = output;
}

struct LooperTree {
    OneInputTree t;
    gfunc* F;
    gfunc* G;
    gfunc* looper;
    gfunc* memory;
    explicit LooperTree(short id, double iterations, double multiplier = 1, bool sameFG = false) {
        F = t.add(kF43, 5, 0);
        G = sameFG ? F : t.add(kF43, 5, 0);
        for (gfunc* g : {F, G})
            for (int i = 0; i < 4; ++i) g->selectors[i] = static_cast<int16_t>(kSelectorFirstMaster + (i & 1));
        looper = t.add(kF43, id, 1, F);
        link(looper, 1, F, 2);
        link(looper, 2, G, 1);
        link(looper, 3, G, 2);
        t.set(looper, iterations, multiplier, -1);
        gfunc* recorder = t.add(kF44, 9, 2, looper);
        for (int i = 1; i < 4; ++i) link(recorder, i, looper, static_cast<int16_t>(i + 1));
        memory = t.add(kF44, 11, 3, recorder);
        for (int i = 1; i < 4; ++i) link(memory, i, recorder, static_cast<int16_t>(i + 1));
        gfunc* master = t.add(kF43, 31, 4, memory);
        for (int i = 1; i < 4; ++i) link(master, i, memory, static_cast<int16_t>(i + 1));
        t.prepare();
        F->eval = eval_F;
        G->eval = sameFG ? eval_F : eval_G;
        recorder->eval = eval_recorder;
    }
    const std::vector<Seen>& run(short lane = 0) {
        gSeen.clear();
        gFRuns = gGRuns = 0;
        t.evaluate(1.0, 0.0, 0.5, lane);
        return gSeen;
    }
};

void expect_seen(const std::vector<Seen>& seen, std::initializer_list<Seen> want) {
    ASSERT_EQ(seen.size(), want.size());
    size_t i = 0;
    for (const Seen& w : want) {
        EXPECT_EQ(seen[i].x, w.x) << "pass " << i;
        EXPECT_EQ(seen[i].count, w.count) << "pass " << i;
        ++i;
    }
}

}  // namespace

TEST(F43Loopers, FOfGRunsTheBodyOncePerInnerApplication) {
    LooperTree tree(26, 1, 0.5);
    expect_seen(tree.run(), {{11, 0}, {12, 0.5}, {101, 1}, {102, 1.5}});
    EXPECT_EQ(tree.t.world->loopCounters[0], 4);
    // The memory gathered the four passes: 11 + 12 + 101 + 102.
    EXPECT_EQ(tree.memory->lanes[0].outputs[0][0], 226);
}

TEST(F43Loopers, GOfFSwapsTheRoles) {
    LooperTree tree(27, 1);
    // G on F(1) = 2, then on its own result; F once between.
    expect_seen(tree.run(), {{20, 0}, {200, 1}, {30, 2}, {300, 3}});
}

TEST(F43Loopers, IterationsZeroRunsFGAndTheBodyOnce) {
    LooperTree tree(26, 0, 3);
    expect_seen(tree.run(), {{11, 0}});
    EXPECT_EQ(gFRuns, 2);  // the node pass and the looper
    EXPECT_EQ(gGRuns, 2);
}

// Every word over F and G of length 1 to N + 1: a pass counts the levels
// above it and the G applications on its path.
TEST(F43Loopers, CrossLooperVisitsTheBinaryTree) {
    LooperTree one(28, 1);
    expect_seen(one.run(), {{2, 0}, {3, 1}, {20, 2}, {10, 1}, {11, 2}, {100, 3}});
    LooperTree two(28, 2);
    EXPECT_EQ(two.run().size(), 14u);
}

TEST(F43Loopers, CountMultiplierZeroGivesZeroCounts) {
    LooperTree tree(28, 1, 0);
    for (const Seen& s : tree.run()) EXPECT_EQ(s.count, 0);
}

// Iterations from a file or typed: 0..16 at use, NaN and negatives 0.
TEST(F43Loopers, IterationsAreBoundedAtUse) {
    struct Case {
        short id;
        double iterations;
        size_t passes;
    };
    for (Case c : {Case{26, 32767, 289}, Case{26, -5, 1}, Case{26, NAN, 1}, Case{28, 1e9, (size_t(1) << 18) - 2},
                   Case{28, -1, 2}, Case{27, 2.9, 9}}) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.iterations);
        LooperTree tree(c.id, c.iterations);
        EXPECT_EQ(tree.run().size(), c.passes);
        if (!std::isnan(c.iterations)) {
            EXPECT_EQ(tree.looper->params[0], c.iterations);  // left as stored
        }
    }
}

TEST(F43Loopers, InputsAndMarksAreBackAfterEveryBlock) {
    for (bool same : {false, true}) {
        SCOPED_TRACE(same ? "F = G" : "F and G");
        LooperTree tree(28, 1, 1, same);
        double* before[2][2] = {{tree.F->lanes[2].inputs[0], tree.F->lanes[2].inputs[1]},
                                {tree.G->lanes[2].inputs[0], tree.G->lanes[2].inputs[1]}};
        tree.run(2);
        EXPECT_EQ(tree.F->lanes[2].inputs[0], before[0][0]);
        EXPECT_EQ(tree.F->lanes[2].inputs[1], before[0][1]);
        EXPECT_EQ(tree.G->lanes[2].inputs[0], before[1][0]);
        EXPECT_EQ(tree.G->lanes[2].inputs[1], before[1][1]);
    }
}

// F and G are fed whole blocks: message 7 makes their redirected inputs
// read every sample.
TEST(F43Loopers, CompileMakesFAndGReadEverySample) {
    LooperTree tree(26, 1);
    for (gfunc* g : {tree.F, tree.G}) {
        g->inputModes[0] = g->inputModes[1] = kInputUniform;
    }
    SendHandlerMessage(tree.looper, kMsgCompile);
    for (gfunc* g : {tree.F, tree.G}) {
        EXPECT_EQ(g->inputModes[0], kInputVarying);
        EXPECT_EQ(g->inputModes[1], kInputVarying);
    }
}

TEST(F43Loopers, WithoutGOrTreeThePointPasses) {
    LooperTree tree(26, 1);
    tree.looper->fathers[2] = nullptr;
    tree.looper->eval(tree.looper, 0);
    const LaneSlot& s = tree.looper->lanes[0];
    EXPECT_EQ(s.outputs[0][0], s.inputs[0][0]);
    EXPECT_EQ(s.outputs[1][0], s.inputs[1][0]);
    EXPECT_EQ(s.outputs[2][0], 0);
}

// A looper in another loop's body keeps the counter running; a loop number
// without a bit has no body (it never lists every node, itself included).
TEST(F43Loopers, NestedLoopersContinueTheCountAndBitlessOnesHaveNoBody) {
    LooperTree tree(26, 0);
    tree.looper->loopFlags |= 1u << 5;  // inside loop 5 too
    tree.t.world->loopCounters[0] = 7;
    gSeen.clear();
    tree.looper->eval(tree.looper, 0);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].count, 7);
    EXPECT_EQ(tree.t.world->loopCounters[0], 8);
    for (int16_t index : {0, 32, 40}) {
        tree.looper->loopIndex = index;
        SendHandlerMessage(tree.looper, kMsgCompile);
        EXPECT_EQ(work_as<sfuncEvalList>(tree.looper)->count, 0) << index;
    }
}

// A looper whose G is a looper running it in its body: the inner one's
// evaluation of G finds G running and applies nothing, so the block ends.
TEST(F43Loopers, ALooperReenteredThroughItsBodyAppliesNothing) {
    LooperTree tree(26, 1);
    gfunc* inner = tree.t.add(kF43, 28, 2, tree.F);
    link(inner, 1, tree.F, 2);
    link(inner, 2, tree.looper, 1);  // G of the inner looper: the outer looper
    link(inner, 3, tree.looper, 3);  // and the inner looper is in the outer's body
    tree.t.set(inner, 2, 1, -1);
    link(tree.memory, 3, inner, 1);  // the inner looper's path to a memory
    tree.t.world->outputLevel = 4;
    tree.t.prepare();
    ASSERT_NE(inner->loopFlags & 2u, 0u);
    const sfuncEvalList& body = *work_as<sfuncEvalList>(tree.looper);
    ASSERT_TRUE(std::find(body.index, body.index + body.count, int16_t(inner - tree.t.world->nodes)) !=
                body.index + body.count);
    gSeen.clear();
    tree.t.world->loopCounters[0] = 0;
    tree.looper->eval(tree.looper, 0);
    EXPECT_EQ(gSeen.size(), 4u);  // the outer looper's passes: the block ended
    // Every redirection is undone: F's inputs and the outer looper's (the
    // inner one's G) are wired as compiled.
    EXPECT_NE(tree.F->lanes[0].inputs[0], tree.F->lanes[0].outputs[0]);
    EXPECT_EQ(tree.looper->lanes[0].inputs[0], tree.F->lanes[0].outputs[0]);
    EXPECT_EQ(tree.looper->lanes[0].inputs[1], tree.F->lanes[0].outputs[1]);
}
