// f23 trees rendered through the render core at one band and at eight: a
// Looper over a compiled-tree holder with a nested Looper in its body gives
// the same picture bit for bit, and nested Loopers at their highest count
// finish a small picture and stop at a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "colour/pixel_buffer.h"
#include "colour_render.h"
#include "engine/evaluation/render_job.h"
#include "engine/lifecycle_fixture.h"
#include "platform/app_infos.h"

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;

// Holder H (its inner tree turns and scales the point) → Looper A → G (an
// angle gradient of A's point) → Looper B iterating G → " Memory Add".
struct NestedLoopers {
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    gfunc* A = nullptr;
    gfunc* B = nullptr;

    NestedLoopers(sfuncSystem* w, double outer, double nested) {
        gfunc* turn = lifefix::bind(inner.get(), kF23, 3, 0);
        turn->selectors[0] = kSelectorFirstHolderInput;
        turn->selectors[1] = kSelectorFirstHolderInput + 1;
        set(turn, 0.4, 0.4 + kQuarterTurn, 0.7);
        gfunc* H = lifefix::bind(w, kF23, kHolderId, 0);
        H->innerTree = inner.get();
        H->params[0] = 0.95;
        A = lifefix::bind(w, kF23, 44, 1, H, H);
        A->selectors[1] = 2;
        set(A, outer, 1, -1);
        gfunc* G = lifefix::bind(w, kF23, 3, 2, A, A);
        G->selectors[1] = 2;
        set(G, 0.3, 0.3 + kQuarterTurn, 1.1);
        B = lifefix::bind(w, kF23, 44, 3, G, G);
        B->selectors[1] = 2;
        set(B, nested, 0.5, -1);
        gfunc* M = lifefix::bind(w, kF33, 30, 4, B, B, B);
        M->selectors[1] = 2;
        M->selectors[2] = 3;
        set(M, 0, 0.25, -1);
    }
    static void set(gfunc* n, double p1, double p2, double p3) {
        n->params[0] = p1;
        n->params[1] = p2;
        n->params[2] = p3;
    }
};

}  // namespace

TEST(F23Render, NestedLoopersOverAHolderAreTheSameAtOneAndEightBands) {
    TestWorld w;
    colourrender::prepare_world(w.get());
    NestedLoopers t(w.get(), 3, 2);
    colourrender::expect_same_at_one_and_eight_bands(w.get(), "nested loopers");
    EXPECT_EQ(t.A->loopFlags, 1u);
    EXPECT_NE(t.B->loopFlags & ~1u, 0u);  // B runs in A's body
    EXPECT_EQ(work_as<sfuncEvalList>(t.A)->count, 3);  // G, B and the memory
    EXPECT_EQ(work_as<sfuncEvalList>(t.B)->count, 1);  // the memory
}

// Two Loopers at 128 multiply their passes: a small picture still finishes,
// and a larger one stops at the next row end once its deadline has passed.
TEST(F23Render, NestedLoopersAtTheirHighestCountFinishOrStopAtADeadline) {
    TestWorld w;
    colourrender::prepare_world(w.get());
    NestedLoopers t(w.get(), 128, 128);
    EXPECT_FALSE(bandrender::render_bytes(w.get(), 2, 8, 2).empty());
    const int bands = KV_RenderBands();
    KV_SetRenderBands(2);
    AccessPix p{};
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&p, 64, 64, 32));
    renderjob jobs[kRenderJobs] = {};
    SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
    jobs[0].picture = &p;
    findRenderMetrics(&jobs[0], 1);
    w->structureChanged = 1;
    // Rows the render never reached keep this word in every pixel.
    constexpr uint32_t kUnwritten = 0xA5C3E1F7u;
    std::fill_n(static_cast<uint32_t*>(p.base), size_t(p.rowBytes / 4) * 64, kUnwritten);
    auto unwritten = [&](int row) {
        const uint32_t* at = static_cast<const uint32_t*>(p.base) + size_t(p.rowBytes / 4) * size_t(row);
        return std::all_of(at, at + 64, [](uint32_t px) { return px == kUnwritten; });
    };
    KV_SetRenderDeadline(&jobs[0], 0.01);
    EXPECT_EQ(KV_MultiProcRender(jobs, 0), kRenderDeadlinePassed);
    // The whole picture is seconds of work: a render that stopped at its
    // deadline left its last rows, one that went on to the end wrote them.
    int left = 0;
    for (int row = 0; row < 64; ++row) left += unwritten(row);
    EXPECT_TRUE(unwritten(63)) << "the last row was written; " << left << " rows of 64 were left";
    QZ_DisposeAccessPix(&p);
    KV_SetRenderBands(bands);
    gAppInfos.abortWord.store(0);
}
