// Packing a selection of the main tree into a compiled tree: which nodes go
// in, the holder's family, what the rest of the tree reads afterwards, and
// the selections that cannot be packed without changing the picture.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "edit_command_fixture.h"
#include "engine/core/tree_traversal.h"
#include "engine/editing/tree_lifecycle.h"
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

}  // namespace
