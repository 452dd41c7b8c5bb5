// Packing a selection of the main tree into a compiled tree: which nodes go
// in, the holder's family, what the rest of the tree reads afterwards, and
// the selections that cannot be packed without changing the picture. A
// document's own tree, exported and imported, shows what it showed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "colour/palette_builtins.h"
#include "colour/pixel_buffer.h"
#include "edit_command_fixture.h"
#include "engine/animation/animation_time.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/component_row.h"
#include "engine/core/tree_traversal.h"
#include "engine/default_world_fixture.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_job.h"
#include "engine/shading/colour_functions.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/compiled_tree_packing.h"

namespace {

using namespace editcmd;

// Component 0 of f11 (one input) and f21 (two inputs); f21 on X and Y.
Row f21(int level, int column, Link a = kX, Link b = kY) { return {kF21, 0, level, column, {a, b, kFree, kFree}}; }
Row f11(int level, int column, Link a) { return {kF11, 0, level, column, {a, kFree, kFree, kFree}}; }

struct PackCase {
    const char* what;
    std::vector<Row> rows;
    int selected, marked;
    int result;
    std::vector<int> body;         // the plan's marked nodes
    int mainCount, packedCount;    // after; −1: as before
    int16_t holderType;
};

TEST(CompiledTreePacking, WhatIsPackedAndWhatIsRefused) {
    // A (0) → B (1) → C (2) → D (3), D the output.
    const std::vector<Row> chain = {f21(0, 0), f11(1, 0, out(0, 1)), f11(2, 0, out(1, 1)), f11(3, 0, out(2, 1))};
    // A feeds B and B2, both feed C (an f21), C feeds D.
    const std::vector<Row> diamond = {f21(0, 0), f11(1, 0, out(0, 1)), f11(1, 1, out(0, 1)),
                                      f21(2, 0, out(1, 1), out(2, 1)), f11(3, 0, out(3, 1))};
    // B also feeds E, which does not lead to C.
    const std::vector<Row> sideBranch = {f21(0, 0), f11(1, 0, out(0, 1)), f11(2, 0, out(1, 1)), f11(2, 1, out(1, 1)),
                                         f21(3, 0, out(2, 1), out(3, 1))};
    // C reads a node outside the selection (E at level 0) too.
    const std::vector<Row> linkIn = {f21(0, 0), f21(0, 1), f11(1, 0, out(0, 1)), f21(2, 0, out(2, 1), out(1, 1)),
                                     f11(3, 0, out(3, 1))};
    // B is a compiled-tree holder: the walk ends there.
    std::vector<Row> holderOnPath = chain;
    holderOnPath[1].id = kHolderId;

    const PackCase cases[] = {
        {"no second selection: the node alone", chain, 1, -1, 1, {}, 4, 1, kF11},
        {"second selection before the node: the node alone", chain, 2, 0, 1, {}, 4, 1, kF11},
        {"A to C: A, B, C packed, D reads the holder", chain, 0, 2, 1, {1, 2}, 2, 3, kF21},
        {"both paths to C are packed", diamond, 0, 3, 1, {1, 2, 3}, 2, 4, kF21},
        {"a branch that leaves the body is refused", sideBranch, 0, 2, 0, {1, 2}, -1, -1, kF21},
        {"a link from outside into the body is refused", linkIn, 0, 3, 0, {2, 3}, -1, -1, kF21},
        {"a holder on the path ends it: the node alone", holderOnPath, 0, 2, 1, {}, 4, 1, kF21},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditSession s;
        s.build(c.rows);
        sfuncSystem* w = s.world();
        w->selected = int16_t(c.selected);
        w->secondMarked = int16_t(c.marked);
        const PackPlan plan = plan_compiled_tree(w);
        EXPECT_EQ(plan.body, c.body);
        const std::vector<uint8_t> before = form_bytes(w);
        const int trees = w->compiledCount;
        ASSERT_EQ(KVarb_CreateNewCT(w), c.result);
        if (c.result == 0) {
            EXPECT_EQ(form_bytes(w), before);
            EXPECT_EQ(w->compiledCount, trees);
            continue;
        }
        EXPECT_EQ(w->count, c.mainCount);
        ASSERT_EQ(w->compiledCount, trees + 1);
        smalltree* ct = w->compiled[w->compiledCount - 1];
        EXPECT_EQ(ct->count, c.packedCount);
        gfunc* holder = KVarb_getselection(w);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->id, kHolderId);
        EXPECT_EQ(holder->type, c.holderType);
        EXPECT_EQ(holder->innerTree, ct);
        EXPECT_EQ(holder_compiled_tree(w, holder->slot), ct);
        // The packed tree's first node reads the compiled tree's inputs.
        EXPECT_EQ(ct->nodes[0].selectors[0], kSelectorFirstHolderInput);
        EXPECT_EQ(ct->secondMarked, -1);
        // Whatever read the marked node now reads the holder; nothing is left marked.
        for (int k = 0; k < w->count; ++k) {
            EXPECT_EQ(w->nodes[k].subtreeMark, 0);
            for (int i = 0; i < 4; ++i)
                if (w->nodes[k].fathers[i]) {
                    EXPECT_LT(w->nodes[k].fathers[i] - w->nodes, w->count);
                }
        }
        if (c.body.size() > 0) {
            EXPECT_EQ(w->nodes[w->count - 1].fathers[0], holder);
        }
        arb_ClearAuxMemory(w, 1);
    }
}

TEST(CompiledTreePacking, PackedNodesKeepTheirComponentsAndLinks) {
    EditSession s;
    s.build({f21(0, 0), {kF11, 3, 1, 0, {out(0, 1), kFree, kFree, kFree}}, {kF11, 5, 2, 0, {out(1, 1), kFree, kFree, kFree}},
             f11(3, 0, out(2, 1))});
    sfuncSystem* w = s.world();
    w->nodes[1].params[0] = 0.625;
    w->selected = 0;
    w->secondMarked = 2;
    ASSERT_EQ(KVarb_CreateNewCT(w), 1);
    smalltree* ct = w->compiled[0];
    const std::vector<Rec> packed = records(ct);
    ASSERT_EQ(packed.size(), 3u);
    EXPECT_EQ(packed[0].type, kF21);
    EXPECT_EQ(packed[0].level, 0);
    EXPECT_EQ(packed[1].id, 3);
    EXPECT_EQ(packed[1].fathers[0], 0);
    EXPECT_EQ(packed[2].id, 5);
    EXPECT_EQ(packed[2].fathers[0], 1);
    EXPECT_EQ(ct->nodes[1].params[0], 0.625);
    EXPECT_EQ(ct->nodes[1].fathers[0], &ct->nodes[0]);
    arb_ClearAuxMemory(w, 1);
}

TEST(CompiledTreePacking, TheSeventeenthTreeIsRefused) {
    EditSession s;
    s.build({f21(0, 0), f11(1, 0, out(0, 1))});
    sfuncSystem* w = s.world();
    for (int k = 0; k < kMaxCompiledTrees; ++k) ASSERT_NE(smalltree_Allocate(w, nullptr), nullptr);
    w->selected = 0;
    const std::vector<uint8_t> before = form_bytes(w);
    EXPECT_EQ(KVarb_CreateNewCT(w), 0);
    EXPECT_EQ(form_bytes(w), before);
    EXPECT_EQ(w->compiledCount, kMaxCompiledTrees);
    // Nor while a compiled tree is in edit.
    arb_ClearAuxMemory(w, 1);
    gCurstree = smalltree_Allocate(w, nullptr);
    gCurstreeEdit = 1;
    EXPECT_EQ(KVarb_CreateNewCT(w), 0);
    EXPECT_EQ(w->compiledCount, 1);
    arb_ClearAuxMemory(w, 1);
}

TEST(CompiledTreePacking, ReleasingTheLastTreeLeavesTheTableAndTheNode) {
    EditSession s;
    s.build({f21(0, 0)});
    sfuncSystem* w = s.world();
    smalltree* kept = smalltree_Allocate(w, nullptr);
    smalltree* last = smalltree_Allocate(w, &w->nodes[0]);
    ASSERT_EQ(w->nodes[0].innerTree, last);
    release_last_compiled_tree(w, kept);  // not the last: nothing happens
    EXPECT_EQ(w->compiledCount, 2);
    release_last_compiled_tree(w, last);
    EXPECT_EQ(w->compiledCount, 1);
    EXPECT_EQ(w->compiled[1], nullptr);
    EXPECT_EQ(w->nodes[0].innerTree, nullptr);
    arb_ClearAuxMemory(w, 1);
}

// The id of the component of that name in the family.
int16_t component_named(int16_t type, const char* name) {
    const FamilyTable* family = family_table(type);
    for (int i = 0; family && i < family->rowCount; ++i)
        if (family->rows[i].name && std::strcmp(family->rows[i].name, name) == 0) return family->rows[i].id;
    ADD_FAILURE() << "no component named \"" << name << "\"";
    return 0;
}

// A twirl of the plane feeding a noise, as a document keeps it.
void twirled_noise(sfuncSystem* w) {
    arb_presetinit(w, kF22, component_named(kF22, " Twirl"));
    gfunc* top = &w->nodes[0];
    gfunc* noise = &w->nodes[1];
    *noise = gfunc{};
    setFunc(noise, kF21, component_named(kF21, " Perlin noise"), 0);
    noise->level = 1;
    noise->tree = w;
    noise->world = w;
    noise->fathers[0] = noise->fathers[1] = top;
    noise->selectors[0] = 1;
    noise->selectors[1] = 2;
    w->count = 2;
    w->outputLevel = 1;
    arb_ServiceChanges(w, 0);
    define_cpalette(&w->tables.palette, 2);
    Anim_Init(&w->anim);
    w->anim.frameCount = 48;
    w->anim.frameRate = 12;
}

// The view narrowed to `zoom` of itself around a centre moved by (dx, dy).
void look(sfuncSystem* w, double zoom, double dx, double dy) {
    const double cx = (w->viewX0 + w->viewX1) / 2 + dx, cy = (w->viewY0 + w->viewY1) / 2 + dy;
    const double hx = (w->viewX1 - w->viewX0) / 2 * zoom, hy = (w->viewY1 - w->viewY0) / 2 * zoom;
    w->viewX0 = cx - hx, w->viewX1 = cx + hx, w->viewY0 = cy - hy, w->viewY1 = cy + hy;
}

// The picture the world renders as it stands.
std::vector<uint32_t> picture(sfuncSystem* w) {
    constexpr int kW = 40, kH = 30;
    renderjob jobs[kRenderJobs] = {};
    AccessPix p{};
    std::vector<uint32_t> pixels;
    if (Korvane_SetUpQuartzRender(nullptr, jobs, w, Rect{0, 0, kH, kW}, kW, kH, &p) != 1) return pixels;
    if (KV_MultiProcRender(jobs, 0) == kRenderFinished)
        for (int y = 0; y < p.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.base) + y * p.rowBytes);
            pixels.insert(pixels.end(), row, row + p.width);
        }
    QZ_DisposeAccessPix(&p);
    return pixels;
}

// The pictures of the document as it stands, then at each share of its
// animation (0 its start, 1 its end).
std::vector<std::vector<uint32_t>> pictures(sfuncSystem* w, const std::vector<double>& shares) {
    std::vector<std::vector<uint32_t>> out{picture(w)};
    const short mode = w->anim.mode;
    for (double share : shares) {
        prepare_frame_at(w, mode, share * animation_seconds(w->anim));
        out.push_back(picture(w));
    }
    return out;
}

// The main tree's compiled-tree file, as Export Compiled writes it.
std::vector<uint8_t> exported(sfuncSystem* w) {
    auto block = std::make_unique<filesmalltree>();
    main_tree_compiled_form(w, block.get());
    return filesmalltree_encode(*block);
}

TEST(CompiledTreeImport, ADocumentsOwnTreeExportedAndImportedShowsWhatItShowedAtEveryTime) {
    struct Case {
        const char* what;
        void (*make)(sfuncSystem*);
        bool animated;
    };
    const Case cases[] = {
        {"two keys: the camera zooms in, the twirl and the palette change",
         [](sfuncSystem* w) {
             Anim_Add_KeyFrame(w);
             w->nodes[0].params[0] += 2.0;
             look(w, 0.5, 0, 0);
             define_cpalette(&w->tables.palette, 4);
             Anim_Add_KeyFrame(w);
         },
         true},
        {"three keys looping, the camera moving sideways, left between two keys",
         [](sfuncSystem* w) {
             w->anim.mode = 2;
             for (int k = 0; k < 3; ++k) {
                 look(w, 0.8, 0.7, -0.4);
                 w->nodes[1].params[0] += 0.5;
                 Anim_Add_KeyFrame(w);
             }
             prepare_frame_at(w, 2, 0.4 * animation_seconds(w->anim));
         },
         true},
        {"no keys: a view of its own", [](sfuncSystem* w) { look(w, 0.3, 1.1, 0.6); }, false},
    };
    const std::vector<double> shares = {0.0, 0.3, 0.5, 0.8, 1.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint32_t>> shown, imported;
        {
            defworld::DefaultWorld w;
            twirled_noise(w.get());
            c.make(w.get());
            shown = pictures(w.get(), shares);
        }
        {
            defworld::DefaultWorld w;
            twirled_noise(w.get());
            c.make(w.get());
            const std::vector<uint8_t> file = exported(w.get());
            const unsigned char name[] = "\x07own.cp21";
            ASSERT_EQ(import_compiled_tree(w.get(), file, name), 1);
            imported = pictures(w.get(), shares);
            arb_ClearAuxMemory(w.get(), 1);
        }
        ASSERT_EQ(shown.size(), imported.size());
        ASSERT_FALSE(shown[0].empty());
        EXPECT_TRUE(shown[0] == imported[0]) << "as it stands";
        for (size_t k = 0; k < shares.size(); ++k) EXPECT_TRUE(shown[k + 1] == imported[k + 1]) << "at " << shares[k];
        // Half way the animation shows something else than at its start:
        // the pictures compared are those of a moving document.
        EXPECT_EQ(shown[1] != shown[3], c.animated);
    }
}

}  // namespace
