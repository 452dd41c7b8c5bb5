// The f11 memories, Iterations, the infinity gate and the derivatives: the
// edge cases of the component descriptions and the faults mended (each
// named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "components/one_input/dependency_rerun.h"
#include "components/one_input/f11_components.h"
#include "engine/evaluation/compiled_trees.h"
#include "one_input_fixture.h"
#include "one_input_tree_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Iterations (Multiplier m, Iterations n) → Set Constant c → memory, whose son
// is the master (x+A, Offset 0): the memory sits at the loop's end.
struct MemoryLoop {
    OneInputTree t;
    gfunc* counter;
    gfunc* constant = nullptr;
    gfunc* memory;
    MemoryLoop(short memoryId, double m, double n, double c, bool viaConstant = true) {
        counter = t.add(kF11, 28, 0);
        t.set(counter, m, n, -1);
        gfunc* feed = counter;
        if (viaConstant) {
            constant = t.add(kF11, 58, 1, counter);
            t.set(constant, c, -1, -1);
            feed = constant;
        }
        memory = t.add(kF11, memoryId, 2, feed);
        if (memoryId == 30) t.set(memory, 0, 1, -1);
    }
    void finish() {
        gfunc* master = t.add(kF11, 20, 3, memory);
        t.set(master, 0, -1, -1);
        t.prepare();
    }
};

}  // namespace

TEST(F11Memories, MemoryAddSumsOverTheLoopAndRestartsOutsideIt) {
    MemoryLoop loop(30, 1, 3, 1);
    loop.finish();
    const double* out = loop.t.evaluate(0.25);
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(out[k], 4.0);
    EXPECT_EQ(loop.t.world->loopCounters[0], 4);
    // The next block starts again.
    loop.t.evaluate(8.25);
    EXPECT_EQ(out[0], 4.0);
    // Outside any loop it outputs its first iteration's value.
    OneInputNode n(kF11, 30);
    n.set(0, 1, -1);
    EXPECT_EQ(n.at(1.0), 1.0);
}

TEST(F11Memories, IterationsOutputsZeroTwoFourSix) {
    MemoryLoop loop(30, 2, 3, 0, false);
    loop.finish();
    loop.t.evaluate(0.25);
    EXPECT_EQ(loop.memory->lanes[0].outputs[0][0], 0.0 + 2.0 + 4.0 + 6.0);
    EXPECT_EQ(loop.counter->lanes[0].outputs[0][7], 6.0);
    EXPECT_EQ(loop.t.world->loopCounters[0], 4);
}

TEST(F11Memories, MemoryMaxAndMinRestartWhenTheCounterIsZero) {
    struct Case {
        short id;
        double start;
    } cases[] = {{29, -64}, {40, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        OneInputNode n(kF11, c.id);
        for (double& v : n.node->lanes[0].outputs[1]) v = 1000 * (c.id == 29 ? 1 : -1);
        n.world->loopCounters[0] = 0;
        n.in[0][0] = gINFINITY;  // empty: keeps the memory
        n.in[0][1] = 3;
        for (int k = 2; k < kBlock; ++k) n.in[0][k] = -3;
        const double* out = n.run();
        EXPECT_EQ(out[0], c.start);
        EXPECT_EQ(out[1], 3.0);
        EXPECT_EQ(out[2], -3.0);
        EXPECT_EQ(n.node->lanes[0].outputs[1][1], out[1]);
        // A later iteration keeps what it had.
        n.world->loopCounters[0] = 1;
        n.in[0][1] = 5;
        n.in[0][2] = -70;
        n.run();
        EXPECT_EQ(out[1], c.id == 29 ? 5.0 : 3.0);
        EXPECT_EQ(out[2], c.id == 29 ? -3.0 : -70.0);
    }
}

TEST(F11Memories, MemoryDiffKeepsAnEmptyInput) {
    OneInputNode n(kF11, 50);
    n.set(0, -1, -1);  // Smoothness 0: the plain difference
    n.world->loopCounters[0] = 0;
    n.in[0][0] = gINFINITY;
    n.in[0][1] = 3;
    const double* out = n.run();
    EXPECT_EQ(out[0], gINFINITY);
    EXPECT_EQ(out[1], 3.0);
    n.world->loopCounters[0] = 1;
    n.in[0][0] = 2;
    n.in[0][1] = 1;
    n.run();
    EXPECT_EQ(out[0], gINFINITY - 2);  // the kept empty value, less the input
    EXPECT_EQ(out[1], 2.0);
    // Smoothed: t = |d/Smoothness| below 0.5 gives (t² + 0.25)·Smoothness.
    n.set(2, -1, -1);
    n.world->loopCounters[0] = 0;
    n.in[0][1] = 0.5;
    n.run();
    EXPECT_EQ(out[1], (0.0625 + 0.25) * 2);
}

TEST(F11Memories, MemoryAddPreparesAndConverts) {
    OneInputNode n(kF11, 30);
    n.set(0.5, -2, -1);
    EXPECT_EQ(n.node->params[1], 1.0);  // a negative gain becomes 1
    for (int16_t version : {13, 14}) {
        n.world->version = version;
        n.node->params[1] = 0.25;
        n.node->keyParams[6][1] = 0.5;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        EXPECT_EQ(n.node->params[1], version <= 13 ? 1.0 : 0.25);
        EXPECT_EQ(n.node->keyParams[6][1], version <= 13 ? 1.0 : 0.5);
    }
}

TEST(F11Memories, MemoryFractalAddAddsOnlyPositivePresentValues) {
    OneInputNode n(kF11, 54);
    n.set(2, 1, -1);  // F = 2, G = 1/16
    n.world->loopCounters[0] = 0;
    const double x[kBlock] = {1, 0, -1, gINFINITY, kNaN, 1e200, 16, 2};
    std::memcpy(n.in[0], x, sizeof x);
    const double* out = n.run();
    const double first[kBlock] = {1.0 / 16, 0, 0, 0, 0, 1e200 / 16, 1, 2.0 / 16};
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(out[k], first[k]) << k;
    n.world->loopCounters[0] = 1;  // later iterations: gain G·F
    n.run();
    EXPECT_EQ(out[0], 1.0 / 16 + 1.0 / 8);
    EXPECT_EQ(out[1], 0.0);
}

// The memory handlers answer from the f11 rows for nodes of other families.
TEST(F11Memories, MemoryHandlersServeAnyFamily) {
    struct Case {
        HandlerProc handler;
        const char* name;
        double p1, p2;
    } cases[] = {{f11_memadd_handler, " Memory Add", 0, 1},
                 {f11_memdif_handler, " Memory Diff", 0, -1},
                 {f11_memfractadd_handler, " Memory Fractal Add", 1, 1}};
    for (short type : {kF33, kF43, kF44}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TestWorld w;
            gfunc node{};
            node.type = type;
            node.id = 5;
            node.world = w.get();
            double a = 0, b = 0, d = 0;
            c.handler(&node, kMsgDefaults, &a, &b, &d);
            EXPECT_EQ(node.params[0], c.p1);
            EXPECT_EQ(node.params[1], c.p2);
            c.handler(&node, kMsgName, &a, &b, &d);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(w->labelBuffer + 1), w->labelBuffer[0]), c.name);
        }
    }
}

TEST(F11Gate, PassesMasksAndFlagsTheLane) {
    struct Case {
        double invert;
        double x;
        bool passes;
    } cases[] = {{0, -4, true},   {0, 16, true},   {0, -4.5, false}, {0, 17, false}, {0, 3, true},
                 {1, -4, false},  {1, 16, false},  {1, -4.5, true},  {1, 17, true},  {1, 3, false},
                 {0, gINFINITY, false}, {1, gINFINITY, false}, {1, kNaN, false}, {-1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "invert " << c.invert << " x " << c.x);
        OneInputNode n(kF11, 27);
        n.set(4, -2, c.invert);
        n.node->lanes[3].recursion = 7;
        for (double& v : n.in[0]) v = c.x;
        const double* out = n.run(kInputVarying, 3);
        EXPECT_EQ(out[0], c.passes ? c.x : gINFINITY);
        EXPECT_EQ(n.node->lanes[3].recursion, c.passes ? 0 : 1);
    }
    // One passing sample clears the flag.
    OneInputNode n(kF11, 27);
    n.set(4, -2, 0);
    for (double& v : n.in[0]) v = 100;
    n.in[0][6] = 1;
    n.run();
    EXPECT_EQ(n.node->lanes[0].recursion, 0);
}

TEST(F11Gate, InvertMaskSlider) {
    OneInputNode n(kF11, 27);
    for (auto [s, p] : {std::pair{0.0, -1.0}, {0.3, 0.0}, {0.5, 0.0}, {0.99, 0.0}, {1.0, 1.0}}) {
        double a = 0.5, b = 0.5, c = s;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
        EXPECT_EQ(n.node->params[2], p) << s;
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &a, &b, &c);
        EXPECT_EQ(c, (p + 1) / 2);
    }
}

// Fault: a loop number outside 1..31 has no bit in the loop mask; the list
// took every node, Iterations itself included, and recursed without end.
TEST(F11Iterations, LoopListHoldsOnlyTheLoopsOtherNodes) {
    MemoryLoop loop(30, 1, 3, 1);
    loop.finish();
    const sfuncEvalList* list = work_as<sfuncEvalList>(loop.counter);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(list->index[0], 1);
    EXPECT_EQ(list->index[1], 2);
    for (int16_t index : {0, 32, 33, 64, -1}) {
        SCOPED_TRACE(index);
        loop.counter->loopIndex = index;
        loop.counter->loopFlags = 0xFFFFFFFFu;
        SendHandlerMessage(loop.counter, kMsgCompile);
        EXPECT_EQ(list->count, 0);
        loop.counter->loopFlags = 1;
        loop.t.evaluate(0.0);  // runs one empty body per pass
    }
}

// Pass counts are clamped at use: typed or keyframed values reach a render
// after message 8 alone.
TEST(F11Iterations, PassCountIsClampedAtUse) {
    struct Case {
        double n;
        int16_t counter;
    } cases[] = {{1e9, 65}, {kNaN, 1}, {-5, 1}, {64.9, 65}, {2.5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        MemoryLoop loop(30, 1, 0, 1);
        loop.finish();
        loop.counter->params[1] = c.n;
        loop.t.evaluate(0.0);
        EXPECT_EQ(loop.t.world->loopCounters[0], c.counter);
        EXPECT_EQ(loop.memory->lanes[0].outputs[0][0], double(c.counter));
    }
    // Message 8 clamps the parameter itself.
    OneInputNode n(kF11, 28);
    n.set(1, 200, -1);
    EXPECT_EQ(n.node->params[1], 64.0);
}

TEST(F11Iterations, InsideACompiledTreeFollowsTheCounter) {
    OneInputNode n(kF11, 28);
    n.set(2, 5, -1);
    n.node->mainTree = 0;
    n.world->loopCounters[0] = 3;
    EXPECT_EQ(n.at(123), 6.0);
    EXPECT_EQ(n.world->loopCounters[0], 3);
    EXPECT_EQ(n.node->outputKind, 0);
}

TEST(F11Derivatives, DerivativeOfSinIsTheCosineCut) {
    OneInputTree t;
    gfunc* sine = t.add(kF11, 1, 0);
    t.set(sine, 1, 0, 1);
    gfunc* d = t.add(kF11, 15, 1, sine);
    t.set(d, 2, 0, -1);
    t.prepare();
    const double x0 = -3.0, step = 0.8;
    const double* out = t.evaluate(x0, step);
    for (int k = 0; k < kBlock; ++k) EXPECT_NEAR(out[k], std::max(std::cos(x0 + k * step), 0.0), 2e-6) << k;
    EXPECT_EQ(d->params[2], 1e6);
    // The moved master input is back, bit for bit.
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(t.world->lanes[0].masterInputs[0][k], x0 + k * step);
}

TEST(F11Derivatives, TwoDDerivativePicksItsDifferencesByTheFirstListedNode) {
    {
        // Below an f11 node: one difference, (fx − f0)·dx·π + Offset.
        OneInputTree t;
        gfunc* a = t.add(kF11, 0, 0);  // Ax+B: 3x
        t.set(a, 3, 0, -1);
        gfunc* g = t.add(kF11, 26, 1, a);
        t.set(g, 0.5, 2, 0.25);
        t.prepare();
        const double* out = t.evaluate(1.0, 0.5);
        for (int k = 0; k < kBlock; ++k) EXPECT_NEAR(out[k], 3e-6 * 0.5 * M_PI + 0.25, 1e-9);
        for (int k = 0; k < kBlock; ++k) EXPECT_EQ(t.world->lanes[0].masterInputs[0][k], 1.0 + k * 0.5);
    }
    {
        // Below a two-input node: two differences, L1's inputs 1 and 2 moved in turn.
        OneInputTree t;
        gfunc* p = t.add(kF21, 0, 0);  // Ax+By+C: 1.5x + 0.5y
        p->optionMode = 0;
        t.set(p, 1.5, 0.5, 0);
        gfunc* g = t.add(kF11, 26, 1, p);
        t.set(g, 1, 1, 0);
        t.prepare();
        const double a0 = p->params[0], b0 = p->params[1];
        const double* out = t.evaluate(0.3, 0.1, -0.7);
        const double a = a0 * 1e-6, b = -b0 * 1e-6;
        double s = a * a + b * b;
        const double z = 7.5e-6 - s;
        if (z > 0) s += z * z;
        EXPECT_NEAR(out[0], std::max((a * M_PI + b * M_PI) / std::sqrt(s), 0.0), 1e-6);
        for (int k = 0; k < kBlock; ++k) {
            EXPECT_EQ(t.world->lanes[0].masterInputs[0][k], 0.3 + k * 0.1);
            EXPECT_EQ(t.world->lanes[0].masterInputs[1][k], -0.7);
        }
    }
}

// Without an input-1 father a derivative passes its input; 2D Derivative
// with a father but an empty list lights a flat surface: max(2·Offset, 0).
TEST(F11Derivatives, WithoutFatherOrList) {
    for (short id : {15, 26, 51}) {
        SCOPED_TRACE(id);
        OneInputNode n(kF11, id);
        EXPECT_EQ(n.at(0.75), 0.75);
        EXPECT_EQ(n.at(kNaN), gINFINITY);
    }
    OneInputNode n(kF11, 26);
    gfunc father{};
    n.node->fathers[0] = &father;  // not in the node's tree: nothing listed
    SendHandlerMessage(n.node.get(), kMsgCompile);
    for (double offset : {0.75, -1.0}) {
        n.set(1, 1, offset);
        EXPECT_NEAR(n.at(0.3), std::max(2 * offset, 0.0), 1e-12);
    }
}

TEST(F11Derivatives, TwoDSlopeIsZeroOnFlatGroundAndNearKOnSteepSlopes) {
    OneInputTree t;
    gfunc* p = t.add(kF21, 0, 0);
    p->optionMode = 0;
    gfunc* s = t.add(kF11, 51, 1, p);
    t.set(s, 1, 0.25, -1);
    t.prepare();
    p->params[0] = p->params[1] = 0;  // flat
    SendHandlerMessage(p, kMsgPrepare);
    EXPECT_NEAR(t.evaluate(0.0)[0], M_PI * (1 - 1e-6 / 1e-6) + 0.25, 1e-9);
    p->params[0] = 1000;  // steep
    SendHandlerMessage(p, kMsgPrepare);
    EXPECT_NEAR(t.evaluate(0.0)[0], M_PI * (1 - 1e-3) + 0.25, 1e-6);  // slope 1000
}

// Fault: a derivative below a memory re-ran it and added gain·x again per
// difference; the memories on its list get their outputs back.
TEST(F11Derivatives, AMemoryBesideADerivativeKeepsItsSum) {
    MemoryLoop loop(30, 1, 3, 1);
    gfunc* d = loop.t.add(kF11, 15, 3, loop.memory);
    loop.t.set(d, 1, 0, -1);
    gfunc* master = loop.t.add(kF11, 20, 4, d);
    loop.t.set(master, 0, -1, -1);
    loop.t.prepare();
    const DependencyList* deps = work_as<DependencyList>(d);
    ASSERT_EQ(deps->list.count, 2);  // Set Constant, Memory Add; never Iterations
    ASSERT_EQ(deps->memoryCount, 1);
    loop.t.evaluate(0.0);
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(loop.memory->lanes[0].outputs[0][k], 4.0);
}
