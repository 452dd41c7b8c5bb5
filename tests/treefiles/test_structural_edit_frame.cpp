/*
 * Checks the steps shared by structural edits: a tree is turned into a work block, a command
 * changes the block, the old form is kept for undo, and the tree is rebuilt from the block. Trees
 * are compared through their encoded file form. Other tests cover holders of compiled trees, which
 * must follow the output count of the tree inside them, and the tables for changing a node's input
 * or output count. The editor's globals, the undo store and the beep counter are shared by the
 * tests, so guard objects reset them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/editing/editor_services.h"
#include "engine/lifecycle_fixture.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/world_fixture.h"
#include "platform/sys_beep.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/structural_edits.h"

using namespace lifefix;

namespace {

// The hook is a plain function without a context argument, so its count has to live outside the
// guard object.
int gBeeps = 0;
void count_beep(short) { ++gBeeps; }

// The member initialiser installs the counting hook and keeps the previous one, then the
// constructor sets the count to zero. The destructor puts the previous hook back, so the guard
// must live as long as the beeps matter.
struct BeepCounter {
    BeepHook previous = SetBeepHook(count_beep);
    BeepCounter() { gBeeps = 0; }
    ~BeepCounter() { SetBeepHook(previous); }
};

// Clears the editor's globals and undo store around a test.
struct EditorState {
    EditorState() { reset(); }
    // Tests declare this after their TestWorld, so it is destroyed first and the globals are
    // cleared before the trees they may point to go away.
    ~EditorState() { reset(); }
    static void reset() {
        gCurstree = nullptr;
        gCurstreeEdit = 0;
        gCurstreefather = nullptr;
        structural_undo_store() = StructuralUndo{};
    }
};

// Encodes the tree as bytes so that two states can be compared with one equality, without
// depending on node addresses.
std::vector<uint8_t> form_of(smalltree* tree) {
    auto form = std::make_unique<filesmalltree>();
    arb_2_farb(tree, form.get(), tree->keyCount);
    return filesmalltree_encode(*form);
}

// A command as the tree view calls it: a node without sons goes to the
// output row.
short send_to_output_row(smalltree* tree, short nodeId) {
    filesmalltree* block = structural_edit_begin(tree);
    // Leaving here skips both the accept and the rebuild, so a refusal changes neither the tree
    // nor the undo store.
    if (!fsendtomain(block, tree->outputLevel, nodeId)) return 0;
    // Accepting comes before the rebuild, while the tree still has the shape that undo must bring
    // back.
    structural_edit_accept(tree);
    return ArbreRebuild(block, tree, nodeId);
}

// Two masters, a node fed by the first, the output fed by it.
void small_tree(sfuncSystem* w) {
    // Gives indexes 0 and 1 at level 0, 2 at level 1 and 3 at level 2. Node 1 has no sons and is
    // the only one bound with id 1, which lets a test recognise it after it has moved.
    arb_Init(w);
    gfunc* a = bind(w, kF21, 0, 0);
    bind(w, kF21, 1, 0);
    gfunc* c = bind(w, kF21, 0, 1, a);
    bind(w, kF21, 0, 2, c);
    w->nodes[1].column = 2;
}

}  // namespace

TEST(StructuralEditFrame, RefusedCommandLeavesTreeAndUndoAndBeepsOnce) {
    TestWorld w;
    EditorState editor;
    BeepCounter beeps;
    small_tree(w.get());
    const std::vector<uint8_t> before = form_of(w.get());
    EXPECT_EQ(send_to_output_row(w.get(), 2), 0);  // node 2 feeds the output
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(form_of(w.get()), before);
    EXPECT_FALSE(structural_undo_store().stored);
}

// Node 1 moves from level 0 to the output row, so the order 0, 1, 2, 3 becomes 0, 2, 1, 3.
TEST(StructuralEditFrame, AcceptedCommandStoresTheOldFormAndRebuilds) {
    TestWorld w;
    EditorState editor;
    BeepCounter beeps;
    small_tree(w.get());
    const std::vector<uint8_t> before = form_of(w.get());
    EXPECT_EQ(send_to_output_row(w.get(), 1), 1);
    EXPECT_EQ(gBeeps, 0);
    ASSERT_TRUE(structural_undo_store().stored);
    EXPECT_EQ(filesmalltree_encode(structural_undo_store().block), before);
    ASSERT_EQ(w->count, 4);
    EXPECT_EQ(w->outputLevel, 2);
    // The moved node leads the output row; links follow the records.
    EXPECT_EQ(w->nodes[2].id, 1);
    EXPECT_EQ(w->nodes[2].level, 2);
    EXPECT_EQ(w->nodes[2].column, 0);
    EXPECT_EQ(w->nodes[3].column, 2);
    EXPECT_EQ(w->nodes[2].uid, 2);  // ids renumbered to indexes
    // The old node 2 is now at index 1. It still reads node 0, and the old output node at index 3
    // reads it at its new address.
    EXPECT_EQ(w->nodes[1].fathers[0], &w->nodes[0]);
    EXPECT_EQ(w->nodes[3].fathers[0], &w->nodes[1]);
    EXPECT_EQ(w->selected, 2);  // the moved node
    EXPECT_EQ(w->structureChanged, 1);
}

// Two compiled trees give the slots 0 and 1, so a stored slot of 9 is brought down to 1 and the
// holder gets the tree found there.
TEST(StructuralEditFrame, RebuildAttachesHoldersClampingTheirSlot) {
    TestWorld w;
    EditorState editor;
    arb_Init(w.get());
    bind(w.get(), kF21, 0, 0);
    gfunc* holder = bind(w.get(), kF22, kHolderId, 1, &w->nodes[0]);
    for (int k = 0; k < 2; ++k) {
        smalltree* t = smalltree_Allocate(w.get(), nullptr);
        ASSERT_NE(t, nullptr);
        smalltree_newCT(w.get(), holder, t);
    }
    holder->slot = 9;
    filesmalltree* block = structural_edit_begin(w.get());
    EXPECT_EQ(ArbreRebuild(block, w.get(), 0), 1);
    EXPECT_EQ(w->nodes[1].slot, 1);
    EXPECT_EQ(w->nodes[1].innerTree, w->compiled[1]);
    EXPECT_EQ(w->selected, 0);
    arb_ClearAuxMemory(w.get(), 1);
}

// With no compiled trees, clamping to the last slot would give -1. The slot must end at 0 with no
// inner tree, and the rebuild still succeeds.
TEST(StructuralEditFrame, RebuildWithAnEmptyTableNeverUsesSlotMinusOne) {
    TestWorld w;
    EditorState editor;
    arb_Init(w.get());
    bind(w.get(), kF21, 0, 0);
    gfunc* holder = bind(w.get(), kF22, kHolderId, 1, &w->nodes[0]);
    holder->slot = -1;
    filesmalltree* block = structural_edit_begin(w.get());
    EXPECT_EQ(ArbreRebuild(block, w.get(), -1), 1);
    EXPECT_EQ(w->nodes[1].slot, 0);
    EXPECT_EQ(w->nodes[1].innerTree, nullptr);
}

TEST(StructuralEditFrame, RebuildRefusesABlockItCannotBind) {
    TestWorld w;
    EditorState editor;
    small_tree(w.get());
    const std::vector<uint8_t> before = form_of(w.get());
    filesmalltree* block = structural_edit_begin(w.get());
    block->nodes[2].type = 14;  // no family
    EXPECT_EQ(ArbreRebuild(block, w.get(), 0), 0);
    // Compares the whole tree, so a rebuild that had already changed nodes 0 and 1 before meeting
    // the bad record would be noticed.
    EXPECT_EQ(form_of(w.get()), before);
}

TEST(StructuralEditFrame, EditingAnOpenCompiledTreeRefitsItsHolder) {
    TestWorld w;
    EditorState editor;
    arb_Init(w.get());
    bind(w.get(), kF21, 0, 0);
    gfunc* holder = bind(w.get(), kF22, kHolderId, 1, &w->nodes[0]);
    smalltree* inner = smalltree_Allocate(w.get(), holder);
    ASSERT_NE(inner, nullptr);
    smalltree_newCT(w.get(), holder, inner);
    // These three globals mark the inner tree as the one open for editing and name its holder, the
    // node that has to follow its output count.
    gCurstree = inner;
    gCurstreeEdit = 1;
    gCurstreefather = holder;
    w->structureChanged = 0;

    // The inner output goes from two outputs to one: the holder follows.
    EXPECT_EQ(farb_ReplaceOUTtype(inner, &inner->nodes[0], 5), 1);
    EXPECT_EQ(inner->nodes[0].type, kF21);
    EXPECT_EQ(holder->type, kF21);
    // Only the holder's family changes; it must keep its holder id to go on standing for the inner
    // tree.
    EXPECT_EQ(holder->id, kHolderId);
    EXPECT_EQ(w->structureChanged, 1);

    // A structural rebuild of the inner tree keeps it attached and refits again.
    w->structureChanged = 0;
    filesmalltree* block = structural_edit_begin(inner);
    block->nodes[0].type = kF23;
    EXPECT_EQ(ArbreRebuild(block, inner, 0), 1);
    EXPECT_EQ(holder->innerTree, inner);
    EXPECT_EQ(inner->nodes[0].type, kF23);
    EXPECT_EQ(holder->type, kF23);
    EXPECT_EQ(w->structureChanged, 1);
    arb_ClearAuxMemory(w.get(), 1);
}

// Choices 10 to 13 mean one to four inputs, and 9 and 14 test the values just outside. Five
// outputs exist only with two inputs, so the other entries of that row are 0 for a refusal.
TEST(StructuralEditFrame, ReplaceInputCountTable) {
    const int16_t byOutputs[5] = {kF21, kF22, kF23, kF24, kF25};
    const int16_t expected[5][4] = {
        {kF11, kF21, kF31, kF41},
        {kF12, kF22, kF32, kF42},
        {kF13, kF23, kF33, kF43},
        {kF14, kF24, kF34, kF44},
        {0, kF25, 0, 0},
    };
    for (int o = 0; o < 5; ++o) {
        for (short choice = 9; choice <= 14; ++choice) {
            TestWorld w;
            EditorState editor;
            small_tree(w.get());
            gfunc* node = &w->nodes[3];
            setFunc(node, byOutputs[o], 0, 0);
            node->selectors[2] = 5;  // an input the family does not use
            // A two-output node (o = 1) with choice 12 looks up expected[1][2], which is kF32.
            const int16_t want = (choice >= 10 && choice <= 13) ? expected[o][choice - 10] : 0;
            const short result = farb_ReplaceINtype(w.get(), node, choice);
            if (want == 0) {
                EXPECT_EQ(result, 0) << o + 1 << " outputs, choice " << choice;
                EXPECT_EQ(node->type, byOutputs[o]);
                // The marker set above must survive a refusal, which shows that the unused inputs
                // were not cleaned up before the choice was rejected.
                EXPECT_EQ(node->selectors[2], 5);
            } else {
                EXPECT_EQ(result, 1) << o + 1 << " outputs, choice " << choice;
                EXPECT_EQ(node->type, want) << o + 1 << " outputs, choice " << choice;
                EXPECT_EQ(w->structureChanged, 1);
            }
        }
    }
}

// Choices 5 to 8 mean one to four outputs. Unlike the input command, a choice outside that range
// still returns 1 and leaves the type as it was.
TEST(StructuralEditFrame, ReplaceOutputCountTable) {
    const int16_t byInputs[4] = {kF11, kF21, kF31, kF41};
    const int16_t expected[4][4] = {
        {kF11, kF12, kF13, kF14},
        {kF21, kF22, kF23, kF24},
        {kF31, kF32, kF33, kF34},
        {kF41, kF42, kF43, kF44},
    };
    for (int i = 0; i < 4; ++i) {
        for (short choice = 4; choice <= 9; ++choice) {
            TestWorld w;
            EditorState editor;
            small_tree(w.get());
            gfunc* node = &w->nodes[3];
            setFunc(node, byInputs[i], 0, 0);
            const int16_t want = (choice >= 5 && choice <= 8) ? expected[i][choice - 5] : byInputs[i];
            EXPECT_EQ(farb_ReplaceOUTtype(w.get(), node, choice), 1);
            EXPECT_EQ(node->type, want) << i + 1 << " inputs, choice " << choice;
        }
    }
}

// The new id can depend on the level as well as on the family: kF21 turned into kF23 gets id 0 at
// level 2, the last level of the small tree, but id 10 at levels 1 and 0.
TEST(StructuralEditFrame, ReplaceIdHints) {
    struct Case {
        bool out;
        int16_t from;
        short choice;
        uint8_t level;
        int16_t type, id;
    };
    const Case cases[] = {
        {true, kF21, 7, 2, kF23, 0},   {true, kF21, 7, 1, kF23, 10}, {true, kF21, 7, 0, kF23, 10},
        {true, kF11, 6, 2, kF12, 3},   {true, kF21, 6, 2, kF22, 3},  {true, kF41, 8, 2, kF44, 7},
        {false, kF33, 11, 2, kF23, 0}, {false, kF23, 11, 1, kF23, 10}, {false, kF14, 13, 2, kF44, 7},
        {false, kF25, 11, 2, kF25, 8},  // five outputs keep their shape (the registry rewrites f25 ids to 8)
    };
    for (const Case& c : cases) {
        TestWorld w;
        EditorState editor;
        small_tree(w.get());
        gfunc* node = &w->nodes[3];
        setFunc(node, c.from, 0, 0);
        // Only this field is changed, after the tree is built, so the same node can be tried as if
        // it stood on a higher row.
        node->level = c.level;
        c.out ? farb_ReplaceOUTtype(w.get(), node, c.choice) : farb_ReplaceINtype(w.get(), node, c.choice);
        EXPECT_EQ(node->type, c.type) << c.from << " " << c.choice;
        EXPECT_EQ(node->id, c.id) << c.from << " " << c.choice << " level " << int(c.level);
    }
}

TEST(EditorServices, GetSelectionClampsAndStoresBack) {
    TestWorld w;
    small_tree(w.get());
    struct Case {
        int16_t selected, expected;
    };
    // Four nodes allow the indexes 0 to 3, so -3 becomes 0 and 40 becomes 3, and the corrected
    // value is written back to the tree.
    for (const Case& c : {Case{-3, 0}, Case{2, 2}, Case{40, 3}}) {
        w->selected = c.selected;
        EXPECT_EQ(KVarb_getselection(w.get()), &w->nodes[c.expected]);
        EXPECT_EQ(w->selected, c.expected);
    }
    // With no nodes there is no index to clamp to, so the result must be null.
    w->count = 0;
    EXPECT_EQ(KVarb_getselection(w.get()), nullptr);
}

// Kind 1 must leave the store empty, while kind 3 keeps a block that encodes to the same bytes as
// the current tree.
TEST(EditorServices, OnlyKindThreeKeepsTheFileForm) {
    TestWorld w;
    EditorState editor;
    small_tree(w.get());
    KVarb_storeUndo(w.get(), 1);
    EXPECT_FALSE(structural_undo_store().stored);
    KVarb_storeUndo(w.get(), 3);
    ASSERT_TRUE(structural_undo_store().stored);
    EXPECT_EQ(filesmalltree_encode(structural_undo_store().block), form_of(w.get()));
}
