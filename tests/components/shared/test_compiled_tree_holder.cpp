// Compiled-tree holders with a pass count that reaches them by keyframes,
// without a message 7 to clamp it: NaN and negatives run one pass, so the
// picture never shows an earlier block's inner outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "colour/pixel_buffer.h"
#include "components/shared/compiled_tree_holder.h"
#include "components/planar/planar_fixture.h"
#include "engine/eval_fixture.h"
#include "engine/animation/keyframe_store.h"
#include "engine/animation/parameter_interpolation.h"
#include "engine/core/registry.h"
#include "engine/evaluation/render_job.h"

using namespace evalfix;

namespace {

// A world whose only node is the f21 holder on X and Y; its inner tree is one
// pattern node on the holder's inputs.
struct HolderWorld {
    TestWorld w;
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    gfunc* holder;
    HolderWorld() {
        init_world(w.get());
        Anim_Init(&w->anim);
        holder = add(w.get(), kF21, kHolderId, 0, nullptr);
        holder->world = w.get();
        holder->tree = w.get();
        setFunc(holder, kF21, kHolderId, 0);
        holder->selectors[0] = kSelectorFirstMaster;
        holder->selectors[1] = kSelectorFirstMaster + 1;
        holder->innerTree = inner.get();
        gfunc* n = add(inner.get(), kF21, 1, 0, eval_pattern);
        n->selectors[0] = kSelectorFirstHolderInput;
        n->selectors[1] = kSelectorFirstHolderInput + 1;
        n->world = w.get();
        n->tree = inner.get();
    }
    std::vector<uint8_t> render(int bands, bool compile) {
        AccessPix p{};
        EXPECT_TRUE(QZ_AllocateRenderBuffer(&p, 45, 23, 32));
        KV_SetRenderBands(bands);
        renderjob jobs[kRenderJobs] = {};
        SetUpRender(w.get(), &jobs[0], nullptr, nullptr, nullptr);
        jobs[0].picture = &p;
        findRenderMetrics(&jobs[0], 1);
        if (compile) w->structureChanged = 1;
        w->paramsChanged = 1;
        EXPECT_EQ(KV_MultiProcRender(jobs, 0), kRenderFinished);
        const uint8_t* b = static_cast<const uint8_t*>(p.base);
        std::vector<uint8_t> bytes(b, b + size_t(p.rowBytes) * p.height);
        QZ_DisposeAccessPix(&p);
        return bytes;
    }
};

}  // namespace

TEST(CompiledTreeHolders, PassCountIsClampedAtUseIntoTheFamilyRange) {
    struct Case { double p2; int maxPass, last; };
    for (Case c : {Case{-3, 32, 0}, Case{NAN, 32, 0}, Case{-INFINITY, 32, 0}, Case{INFINITY, 32, 32},
                   Case{2.9, 32, 2}, Case{1e300, 128, 128}, Case{64, 64, 64}, Case{-0.5, 64, 0}})
        EXPECT_EQ(holder_last_pass(c.p2, c.maxPass), c.last) << c.p2 << " in 0.." << c.maxPass;
}

namespace {

// Inner node: output 1 = input 1 + 1, output 2 = input 2.
void add_one(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    for (int k = 0; k < kBlock; ++k) {
        s.outputs[0][k] = s.inputs[0][k] + 1.0;
        s.outputs[1][k] = s.inputs[1][k];
    }
}

}  // namespace

// With feedback the inner tree reads the holder's outputs, which start as
// the inputs and take each pass's result: three passes add 3. Without it
// every pass reads the inputs again. A lane an outer loop has redirected is
// not seeded.
TEST(CompiledTreeHolders, FeedbackIsWiredToTheOutputsAndIteratesThePasses) {
    for (bool feed : {false, true}) {
        auto inner = std::make_unique<smalltree>();
        gfunc* n = add(inner.get(), kF21, 1, 0, add_one);
        n->selectors[0] = kSelectorFirstHolderInput;
        n->selectors[1] = kSelectorFirstHolderInput + 1;
        n->tree = inner.get();
        PlanarNode h(kF21, kHolderId);
        h.node->innerTree = inner.get();
        h.node->params[1] = 2.0;
        const HolderPasses passes{32, feed};
        holder_compile(h.node.get(), passes);
        EXPECT_EQ(holder_seeds_outputs(h.node.get(), 2), feed);
        inner->redirectMarks[3] = 1;
        EXPECT_FALSE(holder_seeds_outputs(h.node.get(), 3));
        for (double& v : h.xs[0]) v = 5.0;
        for (double& v : h.ys[0]) v = 7.0;
        LaneSlot& slot = h.node->lanes[2];
        for (int k = 0; k < kBlock; ++k) slot.outputs[0][k] = feed ? 5.0 : -100.0;
        std::vector<int> passesRun;
        ASSERT_TRUE(holder_run(h.node.get(), 2, passes, [&](int r) {
            passesRun.push_back(r);
            for (int k = 0; k < kBlock; ++k) slot.outputs[0][k] = holder_output(h.node.get(), 2, 0)[k];
        }));
        EXPECT_EQ(passesRun, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(slot.outputs[0][0], feed ? 8.0 : 6.0) << feed;
        EXPECT_EQ(slot.outputs[0][7], feed ? 8.0 : 6.0) << feed;
    }
}

TEST(CompiledTreeHolders, KeyedNegativeAndNaNPassCountsRenderLikeOnePass) {
    const int bands = KV_RenderBands();
    std::vector<uint8_t> reference;
    {
        HolderWorld one;
        one.holder->params[1] = 0.0;
        reference = one.render(1, true);
    }
    HolderWorld hw;
    // The user unlocks p2 (the registry locks it against mutation) and keys
    // it: −3, then NaN (keys store what was typed, unclamped).
    hw.holder->lockMask &= ~uint16_t(1u << 1);
    hw.holder->params[1] = -3.0;
    Anim_Add_KeyFrame(hw.w.get());
    hw.holder->params[1] = NAN;
    Anim_Add_KeyFrame(hw.w.get());
    hw.holder->params[1] = 5.0;
    struct Case { double u; int bands; };
    for (Case c : {Case{0.0, 1}, Case{0.0, 8}, Case{0.5, 8}, Case{1.0, 1}, Case{1.0, 3}}) {
        // An earlier render with five passes leaves the inner tree's outputs behind.
        hw.holder->params[1] = 5.0;
        hw.render(c.bands == 1 ? 8 : 1, true);
        Anim_lerpframe(hw.w.get(), 2, c.u, false, false);
        const double p2 = hw.holder->params[1];
        EXPECT_TRUE(std::isnan(p2) || p2 == -3.0) << p2;
        EXPECT_EQ(hw.render(c.bands, false), reference) << "u " << c.u << " bands " << c.bands;
    }
    KV_SetRenderBands(bands);
}
