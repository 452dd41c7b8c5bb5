// The render's row workers allocate nothing and take no lock. A thread
// counts (counting_hooks.h) only between the first and the last block it
// evaluates, so thread start-up and exit are not counted.
#include <gtest/gtest.h>

#include <cstdlib>

#include "colour/pixel_buffer.h"
#include "counting/counting_hooks.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/eval_fixture.h"
#include "engine/core/handler_messages.h"
#include "engine/core/registry.h"
#include "engine/evaluation/node_services.h"
#include "engine/evaluation/render_job.h"
#include "platform/numeric.h"

using namespace evalfix;

namespace {

constexpr int kWidth = 100, kHeight = 6, kBands = 4;

// Arms the counting in its thread at the first block of a piece (a row of a
// band) and disarms it after the piece's last block: the workers take pieces
// of any band, so none knows which piece is its last.
struct ArmWork {
    double lastX[kBands];
};
void eval_arm(gfunc* n, short lane) {
    tArmed = true;
    eval_pattern(n, lane);
}
void eval_disarm(gfunc* n, short lane) {
    eval_pattern(n, lane);
    const double* X = n->world->lanes[lane].masterInputs[0];
    for (double last : work_as<ArmWork>(n)->lastX)
        if (X[0] == last) tArmed = false;
}

// A holder of one inner tree, run through its evaluation list.
void holder_handler(gfunc* n, short msg, double*, double*, double*) {
    if (msg != kMsgCompile) return;
    prepareCTin2(n->world, n->innerTree, n, 0);
    prepareCTout(n->innerTree, n);
    prepare_evallist(n->innerTree, work_as<sfuncEvalList>(n));
}
void holder_eval(gfunc* n, short lane) {
    KV_run_evallist(n->innerTree, work_as<sfuncEvalList>(n), lane);
    for (int k = 0; k < kBlock; ++k) n->lanes[lane].outputs[0][k] = n->innerTree->channels[lane][0][k];
}

// A picture input read through its descriptor.
void picture_handler(gfunc* n, short msg, double*, double*, double*) {
    if (msg == kMsgPrepare) prepare_pictmovie_input(n, work_as<pictinfos>(n));
}
void picture_eval(gfunc* n, short lane) {
    const pictinfos* info = work_as<pictinfos>(n);
    const uint32_t* px = static_cast<const uint32_t*>(info->base);
    for (int k = 0; k < kBlock; ++k) {
        const int x = int(std::abs(int64_t(sat_trunc_i32(n->lanes[lane].inputs[0][k] * 3))) % info->width);
        n->lanes[lane].outputs[0][k] = (px[x] & 255) * kByteToColour;
    }
}

// Appends a node bound to its registry component, fathers on output 1.
gfunc* bound(smalltree* t, int16_t type, int16_t id, uint8_t level, gfunc* f1, gfunc* f2) {
    gfunc* n = add(t, type, id, level, nullptr);
    setFunc(n, type, id, 0);
    n->uid = int16_t(t->count - 1);
    n->level = level;
    n->tree = t;
    n->fathers[0] = f1;
    n->fathers[1] = f2;
    n->selectors[0] = f1 ? kSelectorFirstOutput : 0;
    n->selectors[1] = f2 ? kSelectorFirstOutput : 0;
    return n;
}

}  // namespace

TEST(HotPath, RowWorkersNeitherAllocateNorLock) {
    real_lock();  // resolved before anything is counted
    Shaders shaders;
    TestWorld w;
    init_world(w.get());
    AccessPix picture{};
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&picture, 16, 1, 32));
    for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(picture.base)[i] = uint32_t(i * 13);
    w->inputs[2].pix = picture;
    w->inputs[2].kind = kKindBorrowedPicture;

    auto inner = std::make_unique<smalltree>();
    gfunc* in = add(inner.get(), kF21, 1, 0, eval_sum);
    in->selectors[0] = 14;
    in->selectors[1] = 15;
    add(inner.get(), kF21, 1, 1, eval_pattern, 1, in);

    gfunc* arm = add(w.get(), kF21, 1, 0, eval_arm);
    gfunc* pict = add(w.get(), kF21, 30, 0, picture_eval);
    pict->handler = picture_handler;
    pict->slot = 2;
    // The f23 Looper, iterating F three times on its own outputs, its body
    // (the two nodes down to the memory) after every pass.
    gfunc* F = add(w.get(), kF21, 1, 0, eval_pattern);
    gfunc* looper = bound(w.get(), kF23, 44, 0, F, F);
    looper->params[0] = 3;
    gfunc* body = add(w.get(), kF21, 1, 1, eval_pattern, 1, looper, arm);
    gfunc* memory = add(w.get(), kF33, 30, 2, eval_pattern, 14, body, pict);
    gfunc* holder = add(w.get(), kF21, kHolderId, 3, holder_eval, 1, memory, arm);
    holder->handler = holder_handler;
    holder->innerTree = inner.get();
    // The f24 holder over two f24 components, as the registry binds them.
    auto inner24 = std::make_unique<smalltree>();
    gfunc* tiles = bound(inner24.get(), kF24, 0, 0, nullptr, nullptr);
    tiles->selectors[0] = kSelectorFirstHolderInput;
    tiles->selectors[1] = kSelectorFirstHolderInput + 1;
    gfunc* leds = bound(inner24.get(), kF24, 8, 1, tiles, tiles);
    leds->selectors[1] = kSelectorFirstOutput + 1;
    gfunc* holder24 = bound(w.get(), kF24, kHolderId, 3, memory, arm);
    holder24->innerTree = inner24.get();
    holder24->params[1] = 1;
    gfunc* last = add(w.get(), kF21, 1, 4, eval_disarm, 1, holder, holder24);

    KV_SetRenderBands(kBands);
    AccessPix out{};
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&out, kWidth, kHeight, 32));
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &out;
    findRenderMetrics(&jobs[0], 1);
    const int width = kWidth / kBands;
    for (int b = 0; b < kBands; ++b) {
        const int start = b * width, end = b == kBands - 1 ? kWidth : start + width;
        const int lastBlock = start + (end - 1 - start) / kBlock * kBlock;
        work_as<ArmWork>(last)->lastX[b] = jobs[0].xOrigin + double(lastBlock) * jobs[0].xStep;
    }
    gAllocations = 0;
    gLocks = 0;
    ASSERT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
    EXPECT_FALSE(tArmed);  // the caller's last piece ended
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gLocks.load(), 0);
    EXPECT_EQ(work_as<sfuncEvalList>(looper)->count, 2);  // the Looper's body
    EXPECT_EQ(work_as<sfuncEvalList>(holder24)->count, 2);  // the f24 holder ran its inner tree
    EXPECT_NE(static_cast<uint32_t*>(out.base)[kWidth * kHeight - 1], 0u);

    // The counting works: an allocation inside an armed thread is seen.
    tArmed = true;
    void* volatile probe = std::malloc(4);
    std::free(probe);
    tArmed = false;
    EXPECT_EQ(gAllocations.load(), 2);
    QZ_DisposeAccessPix(&out);
    QZ_DisposeAccessPix(&picture);
}
