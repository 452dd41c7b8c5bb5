// A Cross Looper whose F is an f44 compiled-tree holder, its body an f44
// " Memory Add": one block of each lane allocates nothing and takes no lock.
#include <gtest/gtest.h>

#include <memory>

#include "counting/counting_hooks.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/eval_fixture.h"

using namespace evalfix;

TEST(HotPath, CrossLooperOverAHolderNeitherAllocatesNorLocks) {
    real_lock();
    TestWorld w;
    init_world(w.get());
    // Only element 0 of each row is given; the other elements are zero.
    alignas(64) static double in[4][kBlock] = {{0.5}, {0.25}, {1}, {1}};

    auto inner = std::make_unique<smalltree>();
    gfunc* scale = add(inner.get(), kF44, 0, 0, nullptr);
    scale->world = w.get();
    scale->tree = inner.get();
    setFunc(scale, kF44, 0, 0);
    // The selectors are four consecutive codes, one for each of scale's inputs.
    for (int i = 0; i < 4; ++i) scale->selectors[i] = int16_t(kSelectorFirstHolderInput + i);

    auto bind = [&](int16_t type, int16_t id) {
        gfunc* n = add(w.get(), type, id, 0, nullptr);
        n->world = w.get();
        n->tree = w.get();
        setFunc(n, type, id, 0);
        // Every lane reads the same four rows, so the lanes differ only in what the nodes
        // themselves keep.
        for (auto& lane : n->lanes)
            for (int i = 0; i < 4; ++i) lane.inputs[i] = in[i];
        return n;
    };
    gfunc* F = bind(kF44, kHolderId);
    F->innerTree = inner.get();
    F->params[1] = 1;
    gfunc* G = bind(kF43, 7);
    gfunc* looper = bind(kF43, 28);
    looper->fathers[0] = F;
    looper->fathers[2] = G;
    looper->loopIndex = 1;
    looper->loopFlags = 1;
    gfunc* memory = bind(kF44, 11);
    memory->loopFlags = 3;
    // The pointer difference is the lane's index, so memory's lane 2 reads the looper's lane 2.
    // Only inputs 0 to 2 are redirected; input 3 keeps in[3] from bind.
    for (auto& lane : memory->lanes)
        for (int i = 0; i < 3; ++i) lane.inputs[i] = looper->lanes[&lane - memory->lanes].outputs[i];
    // Fathers come first: F and G are compiled and prepared before the looper, and the looper
    // before the memory that reads it.
    for (gfunc* n : {F, G, looper, memory}) {
        SendHandlerMessage(n, kMsgCompile);
        SendHandlerMessage(n, kMsgPrepare);
    }
    // The list in the looper's work area must hold its one body node; with an empty list the
    // counts below would prove nothing about the body.
    ASSERT_EQ(work_as<sfuncEvalList>(looper)->count, 1);

    gAllocations = 0;
    gLocks = 0;
    for (short lane = 0; lane < kLanes; ++lane) {
        // F and G run unarmed to fill the outputs for this lane; only the looper's own call, with
        // all it runs inside, is measured.
        F->eval(F, lane);
        G->eval(G, lane);
        tArmed = true;
        looper->eval(looper, lane);
        tArmed = false;
    }
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gLocks.load(), 0);
    // The last pass (G three times at Iterations 2) counted 2 levels and 3 G applications.
    EXPECT_EQ(w->loopCounters[3], 6);
    EXPECT_EQ(inner->redirectMarks[3], 0);
}
