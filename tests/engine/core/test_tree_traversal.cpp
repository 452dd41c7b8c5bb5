/*
 * Builds small trees by hand and checks the code that walks, searches, renumbers and lays them
 * out. The traversal cases link trees through holder nodes (id kHolderId plus an innerTree
 * pointer) and compare the recorded visits with a written-out order. The later cases append typed
 * nodes with a level, let arb_RecomputeFlags derive the output row, colour function and input
 * marks, and then check columns and screen positions. Node order matters throughout: the last node
 * decides the output row, and searches start from the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"

namespace {

// Records "tree:uid" for every visit; returns the uid so the traversal's result can be checked.
struct Visits {
    std::vector<std::pair<smalltree*, int>> seen;
};
// The uid goes back as the visitor's result, which lets a caller tell which visit supplied the
// traversal's own return value.
int record_visit(smalltree* tree, gfunc* node, void* data) {
    static_cast<Visits*>(data)->seen.emplace_back(tree, node->uid);
    return node->uid;
}

// Rewrites count and the uids and leaves other node fields as they were, so holder ids and inner
// trees are set after this call.
void set_nodes(smalltree* tree, std::initializer_list<int> uids) {
    tree->count = 0;
    for (int uid : uids) tree->nodes[tree->count++].uid = static_cast<int16_t>(uid);
}

}  // namespace

TEST(Traverse, AllVisitsInnerTreesDepthFirstRightAfterTheirHolder) {
    TestWorld w;
    auto a = std::make_unique<smalltree>();
    auto b = std::make_unique<smalltree>();
    set_nodes(w.get(), {0, 1, 2});
    set_nodes(a.get(), {10, 11});
    set_nodes(b.get(), {20});
    w->nodes[1].id = kHolderId;
    w->nodes[1].innerTree = a.get();
    a->nodes[0].id = kHolderId;
    a->nodes[0].innerTree = b.get();

    Visits v;
    // The result is what the visitor returned for the last node visited, uid 2. A sum over the six
    // visits would be 44.
    EXPECT_EQ(arb_TraverseAll(w.get(), record_visit, &v), 2);
    const std::vector<std::pair<smalltree*, int>> expected = {
        {w.get(), 0}, {w.get(), 1}, {a.get(), 10}, {b.get(), 20}, {a.get(), 11}, {w.get(), 2}};
    EXPECT_EQ(v.seen, expected);

    Visits st;
    // arb_TraverseST stays in the tree it is given: the three nodes of w are visited and neither a
    // nor b is entered.
    arb_TraverseST(w.get(), record_visit, &st);
    EXPECT_EQ(st.seen.size(), 3u);
}

TEST(Traverse, EmptyOrMissingInnerTreesVisitOnlyTheHolder) {
    TestWorld w;
    auto empty = std::make_unique<smalltree>();
    set_nodes(w.get(), {0, 1});
    w->nodes[0].id = kHolderId;
    w->nodes[0].innerTree = empty.get();
    w->nodes[1].id = kHolderId;  // no inner tree at all
    Visits v;
    arb_TraverseAll(w.get(), record_visit, &v);
    EXPECT_EQ(v.seen.size(), 2u);

    TestWorld none;
    Visits nv;
    // With no node to visit the callback is not called and the result is 0.
    EXPECT_EQ(arb_TraverseAll(none.get(), record_visit, &nv), 0);
    EXPECT_TRUE(nv.seen.empty());
}

TEST(Traverse, ATreeThatContainsItselfOrNestsTooDeepStops) {
    TestWorld w;
    set_nodes(w.get(), {0});
    w->nodes[0].id = kHolderId;
    w->nodes[0].innerTree = w.get();  // a damaged document: the tree holds itself
    Visits v;
    arb_TraverseAll(w.get(), record_visit, &v);
    // One visit, not kMaxHolderDepth visits: the self-reference itself is recognised, before the
    // depth limit could end the walk.
    EXPECT_EQ(v.seen.size(), 1u);

    // A chain of 12 nested trees is followed 8 deep.
    std::vector<std::unique_ptr<smalltree>> chain;
    for (int i = 0; i < 12; ++i) {
        chain.push_back(std::make_unique<smalltree>());
        set_nodes(chain.back().get(), {i});
        chain.back()->nodes[0].id = kHolderId;
    }
    // The loop stops one short, so the twelfth tree is a holder without an inner tree and ends the
    // chain.
    for (int i = 0; i + 1 < 12; ++i) chain[i]->nodes[0].innerTree = chain[i + 1].get();
    Visits deep;
    arb_TraverseAll(chain[0].get(), record_visit, &deep);
    // Every tree here has one node, so the visit count equals the number of trees entered, with
    // the outermost counted as the first.
    EXPECT_EQ(deep.seen.size(), size_t(kMaxHolderDepth));
}

TEST(FindID, SearchesFromTheLastNode) {
    TestWorld w;
    set_nodes(w.get(), {4, 7, 4, 9});
    short index = -5;
    // Uid 4 occurs at indices 0 and 2, and the search from the end finds 2. The index starts at -5
    // so that a missing write would show.
    EXPECT_EQ(arb_findID(w.get(), 4, &index), &w->nodes[2]);
    EXPECT_EQ(index, 2);
    // The index pointer is optional; a null one still gives the node.
    EXPECT_EQ(arb_findID(w.get(), 9, nullptr), &w->nodes[3]);
    EXPECT_EQ(arb_findID(w.get(), 5, &index), nullptr);
    TestWorld empty;
    EXPECT_EQ(arb_findID(empty.get(), 0, nullptr), nullptr);
}

TEST(SelectByID, Cases) {
    TestWorld w;
    set_nodes(w.get(), {3, 5, 8});
    w->selected = 0;
    arb_selectbyID(w.get(), 5);
    EXPECT_EQ(w->selected, 1);
    arb_selectbyID(w.get(), 99);  // no such id: unchanged
    EXPECT_EQ(w->selected, 1);
    // An id of -1 asks for the last node, index count - 1 = 2.
    arb_selectbyID(w.get(), -1);
    EXPECT_EQ(w->selected, 2);
    TestWorld empty;
    arb_selectbyID(empty.get(), -1);
    // The same rule on an empty tree gives 0 - 1 = -1, which means no selection.
    EXPECT_EQ(empty->selected, -1);
}

TEST(ResetUniqIDs, RenumbersAndMovesEachKeptIdOnce) {
    TestWorld w;
    // Old ids 5, 0, 9: kept A names 0 (node 1), kept B names 5 (node 0).
    // After node 0 takes id 0, kept A must not be moved again to node 0.
    set_nodes(w.get(), {5, 0, 9});
    w->keptIdA = 0;
    w->keptIdB = 5;
    arb_resetUniqIDs(w.get(), 1);
    EXPECT_EQ(w->nodes[0].uid, 0);
    EXPECT_EQ(w->nodes[2].uid, 2);
    // Kept A named uid 0, held by node 1, so it follows that node to its new uid 1. Matching it
    // again after the renumbering would wrongly give 0.
    EXPECT_EQ(w->keptIdA, 1);
    EXPECT_EQ(w->keptIdB, 0);

    set_nodes(w.get(), {5, 0, 9});
    w->keptIdA = 9;
    w->keptIdB = -1;
    // With 0 as the second argument the kept ids are not translated, so 9 stays although no node
    // carries it afterwards.
    arb_resetUniqIDs(w.get(), 0);
    EXPECT_EQ(w->keptIdA, 9);  // not kept
    EXPECT_EQ(w->keptIdB, -1);
}

namespace {

// Appends at index count, so call order is node order. Slot and inner tree are left for the caller
// to set.
void add_node(sfuncSystem* w, int16_t type, int16_t id, uint8_t level, KindCode out = 1) {
    gfunc& n = w->nodes[w->count++];
    n.type = type;
    n.id = id;
    n.level = level;
    n.outputKind = out;
}

}  // namespace

TEST(RecomputeFlags, OutputRowIsTheRunSharingTheLastLevel) {
    TestWorld w;
    add_node(w.get(), kF21, 0, 0);
    add_node(w.get(), kF11, 0, 1);
    add_node(w.get(), kF11, 0, 2);
    // The kind code 0x0102 has low byte 2, and that byte is what the output row stores.
    add_node(w.get(), kF11, 1, 2, 0x0102);
    add_node(w.get(), kF11, 2, 2, 4);
    arb_RecomputeFlags(w.get(), 0);
    // The last node has level 2, and going back from it nodes 4, 3 and 2 share that level. The run
    // therefore starts at index 2 and is 3 long.
    EXPECT_EQ(w->masterIndex, 2);
    EXPECT_EQ(w->outputRowCount, 3);
    const uint8_t kinds[8] = {1, 2, 4, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(w->outputRowKinds, kinds, 8), 0);

    TestWorld one;
    add_node(one.get(), kF21, 0, 0);
    arb_RecomputeFlags(one.get(), 0);
    EXPECT_EQ(one->masterIndex, 0);
    EXPECT_EQ(one->outputRowCount, 1);
}

TEST(RecomputeFlags, ColourMastersClampTheColourFunction) {
    struct Case { int16_t type; KindCode out; int16_t index; int16_t wantIndex; int16_t wantAlpha; } cases[] = {
        {kF24, 16, 5, 12, 1},   // four outputs, index raised to 12: alpha
        {kF24, 16, 14, 14, 0},  // four outputs, index 14: no alpha
        {kF23, 14, 20, 16, 0},  // three outputs, index lowered to 16
        {kF14, 16, 13, 13, 1},
        {kF21, 2, 3, 12, 0},    // one output but a packed link: colour, not four outputs
        {kF21, 1, 3, 3, 0},     // plain scalar master: index untouched
    };
    for (const Case& c : cases) {
        TestWorld w;
        w->colorFuncIndex = c.index;
        // 7 is neither valid result, so a stale alphaOutput cannot pass for a computed 0 or 1,
        // even where the colour index stays untouched.
        w->alphaOutput = 7;
        add_node(w.get(), c.type, 0, 0, c.out);
        arb_RecomputeFlags(w.get(), 0);
        EXPECT_EQ(w->colorFuncIndex, c.wantIndex) << c.type << "/" << c.index;
        EXPECT_EQ(w->alphaOutput, c.wantAlpha) << c.type << "/" << c.index;
    }
}

TEST(RecomputeFlags, PictureInputsAndHolders) {
    TestWorld w;
    auto inner = std::make_unique<smalltree>();
    inner->count = 1;
    inner->nodes[0].type = kF23;
    inner->nodes[0].id = 1;  // a picture component inside a compiled tree
    inner->nodes[0].slot = 6;
    w->inputs[2].used = 1;   // stale: cleared first
    add_node(w.get(), kF21, 30, 0);
    w->nodes[0].slot = 4;
    add_node(w.get(), kF24, 59, 0);
    w->nodes[1].slot = 40;   // damaged slot: counted, marks nothing
    add_node(w.get(), kF22, kHolderId, 1);
    w->nodes[2].innerTree = inner.get();
    add_node(w.get(), kF11, 0, 2);

    arb_RecomputeFlags(w.get(), 0);
    EXPECT_EQ(w->pictureNodeCount, 2);
    EXPECT_EQ(w->holderCount, 1);
    EXPECT_EQ(w->inputs[4].used, 1);
    EXPECT_EQ(w->inputs[2].used, 0);
    EXPECT_EQ(w->inputs[6].used, 0);

    // A second argument of 1 also counts inside inner trees, which adds the f23 node with slot 6.
    // The count is rebuilt from zero: 3, not 2 + 3.
    arb_RecomputeFlags(w.get(), 1);
    EXPECT_EQ(w->pictureNodeCount, 3);
    EXPECT_EQ(w->holderCount, 1);
    EXPECT_EQ(w->inputs[6].used, 1);
}

TEST(Layout, BalanceCentresEachLevel) {
    TestWorld w;
    add_node(w.get(), kF11, 0, 0);
    add_node(w.get(), kF11, 0, 0);
    add_node(w.get(), kF11, 0, 0);
    add_node(w.get(), kF11, 0, 1);
    for (int i = 0; i < 3; ++i) w->nodes[i].column = static_cast<int8_t>(i);
    w->nodes[3].column = 0;
    arb_BalancedisplayIndex(w.get());
    // A level of n nodes gets columns 2i - (n - 1): -2, 0, 2 for three nodes and 0 for one. Steps
    // of two leave room to centre even counts as well.
    EXPECT_EQ(w->nodes[0].column, -2);
    EXPECT_EQ(w->nodes[1].column, 0);
    EXPECT_EQ(w->nodes[2].column, 2);
    EXPECT_EQ(w->nodes[3].column, 0);
}

TEST(Layout, ComputeLocations) {
    // One column is 21 wide, so x = 150 + 21 * column - 18. The top starts at 200 - 21 *
    // outputLevel - 42, at least top + 8, plus 16; the row distance shrinks from 42 to 38 to 35 as
    // outputLevel grows.
    struct Case { int16_t outputLevel; int8_t column; uint8_t level; int16_t x, y; } cases[] = {
        // r = top 0, left 0, bottom 400, right 300: cx 150, cy 200.
        {2, 0, 0, 132, 200 - 42 - 42 + 16},      // max(116, 8) + 16
        {2, -2, 1, 150 - 42 - 18, 116 + 16 + 42},
        {5, 1, 5, 150 + 21 - 18, 200 - 105 - 42 + 16 + 38 * 5},
        {9, 0, 9, 132, 8 + 16 + 35 * 9},         // top + 8 wins over a negative start
    };
    for (const Case& c : cases) {
        TestWorld w;
        add_node(w.get(), kF11, 0, c.level);
        w->nodes[0].column = c.column;
        w->outputLevel = c.outputLevel;
        arb_computelocations(w.get(), Rect{0, 0, 400, 300});
        EXPECT_EQ(w->nodes[0].displayX, c.x) << "L " << c.outputLevel;
        EXPECT_EQ(w->nodes[0].displayY, c.y) << "L " << c.outputLevel;
    }
}
