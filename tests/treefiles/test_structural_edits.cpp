/*
 * Builds small tree blocks by hand, runs one structural edit on them and checks where the records
 * end up. Block::add takes a row, a column and the ids of the fathers; layout gives a tag, row and
 * column per record in array order, so the expected lists pin both place and order. Where an edit
 * must change nothing, the encoded bytes are compared with a copy taken beforehand. Rows count
 * downwards from 0, so a greater level stands lower.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "edit_block_fixture.h"
#include "engine/editing/editor_services.h"
#include "engine/core/tree.h"
#include "platform/sys_beep.h"
#include "treefiles/structural_edits.h"

using namespace editfix;

namespace {

int gBeeps = 0;
void count_beep(short) { ++gBeeps; }

// The member initialiser runs before the constructor body, so the counting hook is in place when
// the count is zeroed. The destructor puts the former hook back for later tests.
struct BeepCounter {
    BeepHook previous = SetBeepHook(count_beep);
    BeepCounter() { gBeeps = 0; }
    ~BeepCounter() { SetBeepHook(previous); }
};

// Two masters on row 0, two nodes on row 1, the output on row 2.
Block five_records() {
    Block b;
    b.add(0, 0);
    b.add(0, 2);
    b.add(1, 0, 0);
    b.add(1, 2, 1);
    b.add(2, 0, 2, 3);
    return b;
}

// Six masters on row 0 and one son on row 1.
Block wide_row() {
    // Five masters follow the first on its row, one more than mode 4 will pass over. The son
    // becomes record 6.
    Block b;
    for (int k = 0; k < 6; ++k) b.add(0, 2 * k);
    b.add(1, 0, 0, 1);
    return b;
}

// Encoding first compares the stored content rather than raw memory, where struct padding could
// differ.
bool same_bytes(const filesmalltree* a, const filesmalltree* b) {
    return filesmalltree_encode(*a) == filesmalltree_encode(*b);
}

}  // namespace

TEST(StructuralEdits, InsertEntryModes) {
    struct Case {
        const char* what;
        bool wide;
        short reference, mode;
        int newIndex;
        std::vector<Placed> expected;
    };
    // Modes 3 and 4 open a row, so what lies below goes down by one: with reference 2 in mode 3
    // the output goes from row 2 to 3. The wide case shows the limit of mode 4: from record 0 it
    // passes records 1 to 4 and inserts at index 5, so record 5 stays on row 0 but behind the new
    // record on row 1.
    const Case cases[] = {
        {"0 before", false, 2, 0, 2, {{0, 0, 0}, {1, 0, 2}, {99, 1, 0}, {2, 1, 0}, {3, 1, 2}, {4, 2, 0}}},
        {"1 beside", false, 2, 1, 3, {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {99, 1, 2}, {3, 1, 2}, {4, 2, 0}}},
        {"2 beside, row shifted", false, 2, 2, 3,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {99, 1, 2}, {3, 1, 4}, {4, 2, 0}}},
        {"3 above", false, 2, 3, 2, {{0, 0, 0}, {1, 0, 2}, {99, 1, 0}, {2, 2, 0}, {3, 2, 2}, {4, 3, 0}}},
        {"3 above, earlier record of the row stays", false, 3, 3, 3,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {99, 1, 2}, {3, 2, 2}, {4, 3, 0}}},
        {"4 below, after the rest of the row", false, 2, 4, 4,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 1, 2}, {99, 2, 0}, {4, 3, 0}}},
        {"4 below the output row appends", false, 4, 4, 5,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 1, 2}, {4, 2, 0}, {99, 3, 0}}},
        {"4 below the top row", false, 0, 4, 2, {{0, 0, 0}, {1, 0, 2}, {99, 1, 0}, {2, 2, 0}, {3, 2, 2}, {4, 3, 0}}},
        {"4 skips at most four of the row", true, 0, 4, 5,
         {{0, 0, 0}, {1, 0, 2}, {2, 0, 4}, {3, 0, 6}, {4, 0, 8}, {99, 1, 0}, {5, 0, 10}, {6, 2, 0}}},
        {"5 end of the row below", false, 0, 5, 4,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 1, 2}, {99, 1, 4}, {4, 2, 0}}},
        {"5 below the middle row", false, 2, 5, 5,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 1, 2}, {4, 2, 0}, {99, 2, 2}}},
        {"negative id: the last record", false, -1, 1, 5,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 1, 2}, {4, 2, 0}, {99, 2, 2}}},
        {"id no record carries: the last record", false, 50, 0, 4,
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 1, 2}, {99, 2, 0}, {4, 2, 0}}},
    };
    for (const Case& c : cases) {
        Block b = c.wide ? wide_row() : five_records();
        const int before = b->count;
        filegfunc* made = farb_insertentry(b.get(), c.reference, c.mode);
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_EQ(made - b->nodes, c.newIndex) << c.what;
        EXPECT_EQ(b->count, before + 1) << c.what;
        // The new record is a copy of a neighbour and would show that record's tag, so it is
        // marked to stand out as 99.
        made->params[0] = kNewTag;
        EXPECT_EQ(layout(b.get()), c.expected) << c.what;
    }
}

TEST(StructuralEdits, InsertEntryCopiesItsNeighbour) {
    Block b = five_records();
    filegfunc* made = farb_insertentry(b.get(), 4, kInsertBelow);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->uid, 4);
    EXPECT_EQ(made->fathers[0], 2);
    EXPECT_EQ(made->fathers[1], 3);
}

// A refusal returns null and leaves the block as it was. The grounds are no free slot, no record
// to refer to, and a mode outside 0 to 5.
TEST(StructuralEdits, InsertEntryRefusesAFullEmptyOrUnknownCase) {
    Block full;
    for (int k = 0; k < kMaxNodes; ++k) full.add(k / 4, 2 * (k % 4));
    const auto copy = std::make_unique<filesmalltree>(*full.get());
    for (short mode = 0; mode <= 5; ++mode) EXPECT_EQ(farb_insertentry(full.get(), 3, mode), nullptr) << mode;
    EXPECT_TRUE(same_bytes(full.get(), copy.get()));

    Block empty;
    EXPECT_EQ(farb_insertentry(empty.get(), 0, 0), nullptr);
    EXPECT_EQ(empty->count, 0);

    Block b = five_records();
    EXPECT_EQ(farb_insertentry(b.get(), 1, 6), nullptr);
    EXPECT_EQ(farb_insertentry(b.get(), 1, -1), nullptr);
    EXPECT_EQ(b->count, 5);
}

// Order is by row, then by column. Records 1 and 5 tie at row 1, column 4 and keep their order;
// column -2 comes before 4, where an unsigned comparison would read it as 254.
TEST(StructuralEdits, SortLeavesAnOrderedBlockAndOrdersAScrambledOne) {
    Block b = five_records();
    const auto copy = std::make_unique<filesmalltree>(*b.get());
    farb_Sort(b.get());
    EXPECT_TRUE(same_bytes(b.get(), copy.get()));

    Block s;
    s.add(2, 0);
    s.add(1, 4);
    s.add(0, 2);
    s.add(1, -2);  // columns compare as signed bytes
    s.add(0, 0);
    s.add(1, 4);
    farb_Sort(s.get());
    EXPECT_EQ(layout(s.get()), (std::vector<Placed>{{4, 0, 0}, {2, 0, 2}, {3, 1, -2}, {1, 1, 4}, {5, 1, 4}, {0, 2, 0}}));
}

// From level 4 the three empty rows between the records go and the output lands on 1. From level 6
// only four of the five go, which leaves it on 6 - 4 = 2.
TEST(StructuralEdits, CompactRemovesEmptyLevelsFourAtMost) {
    struct Case {
        int outputLevel, expected;
    };
    const Case cases[] = {{4, 1}, {6, 2}, {1, 1}, {2, 1}};
    for (const Case& c : cases) {
        Block b;
        b.add(0, 0);
        b.add(c.outputLevel, 0, 0);
        farb_Compact(b.get());
        EXPECT_EQ(b->nodes[1].level, c.expected) << c.outputLevel;
        EXPECT_EQ(b->nodes[0].level, 0);
    }
}

// Record 1 has no father and goes up to row 0, which lets record 2 follow to row 1. In the chain,
// levels 3, 5 and 6 become 1, 2 and 3, each one below its father's new level.
TEST(StructuralEdits, CompactLowersMasterFedNodesAndCascades) {
    Block b;
    b.add(0, 0);
    b.add(1, 2);     // master inputs only, yet one row down
    b.add(2, 0, 0, 1);
    farb_Compact(b.get());
    EXPECT_EQ(layout(b.get()), (std::vector<Placed>{{0, 0, 0}, {1, 0, 2}, {2, 1, 0}}));

    Block chain;
    chain.add(0, 0);
    chain.add(3, 0, 0);
    chain.add(5, 0, 1);
    chain.add(6, 0, 2);
    farb_Compact(chain.get());
    EXPECT_EQ(layout(chain.get()), (std::vector<Placed>{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}));
}

// Closing the empty row 2 takes levels 3 and 4 to 2 and 3. Record 2 does not go up to row 0 as a
// fatherless one would, because the unknown id still resolves to a record.
TEST(StructuralEdits, CompactFindsAMissingFatherAsTheLastRecord) {
    Block b;
    b.add(0, 0);
    b.add(1, 0, 0);
    b.add(3, 0, 1);
    b.add(4, 0, 2);
    b->nodes[2].fathers[0] = 40;  // no record carries it: the last record (level 4) is taken
    farb_Compact(b.get());
    EXPECT_EQ(b->nodes[2].level, 2);
    EXPECT_EQ(b->nodes[3].level, 3);
}

TEST(StructuralEdits, CompactInAnOpenCompiledTreeKeepsNodesWithoutFathers) {
    // A record that reads a father output through a dangling link has no
    // father to rise to: the main tree lowers it, a compiled tree being
    // edited leaves it where the user put it.
    for (short editing : {0, 1}) {
        auto inner = std::make_unique<smalltree>();
        // Compaction depends on these two globals, so both are set before the call. They are reset
        // inside the loop because inner dies with the iteration and the pointer would dangle.
        gCurstree = editing ? inner.get() : nullptr;
        gCurstreeEdit = editing;
        Block b;
        b.add(0, 0);
        b.add(0, 2);
        b.add(1, 0, 0);
        b.add(2, 0, 2);
        b.add(3, 0, 3);
        b->nodes[2].fathers[0] = -1;  // selector 1 stays
        farb_Compact(b.get());
        gCurstree = nullptr;
        gCurstreeEdit = 0;
        EXPECT_EQ(b->nodes[edit_record_index(b.get(), 2)].level, editing ? 1 : 0) << editing;
    }
}

// With outputRowIndex 2, record 2 goes from row 1 to the last record's row and keeps column 0.
// Record 1 comes before that index and stays.
TEST(StructuralEdits, KeepOutputLastlevel) {
    Block b;
    b.add(0, 0);
    b.add(1, 4, 0);
    b.add(1, 0, 0);
    b.add(2, 2, 1);
    b->outputRowIndex = 2;
    keepOutputLastlevel(b.get());
    EXPECT_EQ(layout(b.get()), (std::vector<Placed>{{0, 0, 0}, {1, 1, 4}, {2, 2, 0}, {3, 2, 2}}));

    // Index 0, and 4 and 9 past the last of four records, leave the block untouched.
    for (int index : {0, 4, 9}) {
        Block u;
        u.add(0, 0);
        u.add(1, 0, 0);
        u.add(1, 2, 0);
        u.add(2, 0, 1);
        u->outputRowIndex = uint8_t(index);
        const auto copy = std::make_unique<filesmalltree>(*u.get());
        keepOutputLastlevel(u.get());
        EXPECT_TRUE(same_bytes(u.get(), copy.get())) << index;
    }
}

// Record 1 feeds no other, so it may go. It takes column 4 on row 1, and record 2, which stood
// there, is pushed two columns right to 6.
TEST(StructuralEdits, SendToMainMovesALeafAndRespacesTheRow) {
    BeepCounter beeps;
    Block b;
    b.add(0, 0);
    b.add(0, 2);
    b.add(1, 4, 0);
    EXPECT_EQ(fsendtomain(b.get(), 1, 1), 1);
    EXPECT_EQ(layout(b.get()), (std::vector<Placed>{{0, 0, 0}, {1, 1, 4}, {2, 1, 6}}));
    EXPECT_EQ(gBeeps, 0);
}

// A refusal is a result of 0 and a single beep. Record 2 reads 1 and not 0, so node 0 is turned
// down for its place, not for having a son.
TEST(StructuralEdits, SendToMainRefusals) {
    struct Case {
        const char* what;
        short nodeId;
    };
    const Case cases[] = {
        {"node 0 on the top row", 0},
        {"a node that feeds another", 2},
        {"the first node of the output row", 3},
        {"negative id: the last record, first of the output row", -1},
    };
    for (const Case& c : cases) {
        BeepCounter beeps;
        Block b;
        b.add(0, 0);
        b.add(0, 2);
        b.add(1, 0, 1);
        b.add(2, 0, 2);
        EXPECT_EQ(fsendtomain(b.get(), 2, c.nodeId), 0) << c.what;
        EXPECT_EQ(gBeeps, 1) << c.what;
    }
}

// A node must stay above its sons, so it ends one row above the nearer of target and son. With the
// son on row 3, target 5 gives min(5, 3) - 1 = 2. Target 1 gives row 0, where the node already is,
// hence the result 0; a request for first place is also declined, without a beep.
TEST(StructuralEdits, SendLooseDownWithSons) {
    struct Case {
        short target, placeFirst, result;
        int level;
    };
    const Case cases[] = {{3, 0, 1, 2}, {2, 0, 1, 1}, {5, 0, 1, 2}, {1, 0, 0, 0}, {3, 1, 0, 0}};
    for (const Case& c : cases) {
        BeepCounter beeps;
        Block b;
        b.add(0, 0);
        b.add(0, 2);
        b.add(3, 0, 0, 1);
        EXPECT_EQ(fsendloosedown(b.get(), c.target, 1, c.placeFirst), c.result) << c.target;
        EXPECT_EQ(b->nodes[1].level, c.level) << c.target;
        EXPECT_EQ(gBeeps, 0);
    }
}

// Without sons the node goes onto the target row itself. At the right end it takes the last column
// plus 2, here 0 + 2; placed first it takes the first column minus 2, so the others need not
// shift.
TEST(StructuralEdits, SendLooseDownWithoutSons) {
    struct Case {
        const char* what;
        short target, node, placeFirst, result;
        std::vector<Placed> expected;
    };
    const std::vector<Placed> unchanged = {{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 2, 0}};
    const Case cases[] = {
        {"to the right end", 2, 1, 0, 1, {{0, 0, 0}, {2, 1, 0}, {3, 2, 0}, {1, 2, 2}}},
        {"placed first", 2, 1, 1, 1, {{0, 0, 0}, {2, 1, 0}, {1, 2, -2}, {3, 2, 0}}},
        {"node 0 on the top row stays", 2, 0, 0, 0, unchanged},
        {"empty row, placed first", 3, 1, 1, 1, {{0, 0, 0}, {2, 1, 0}, {3, 2, 0}, {1, 3, -2}}},
        {"already low enough", 1, 3, 0, 0, unchanged},
        {"already low enough, placed first", 1, 3, 1, 1, {{0, 0, 0}, {1, 0, 2}, {2, 1, 2}, {3, 2, 0}}},
    };
    for (const Case& c : cases) {
        Block b;
        b.add(0, 0);
        b.add(0, 2);
        b.add(1, 0, 0);
        b.add(2, 0, 2);
        EXPECT_EQ(fsendloosedown(b.get(), c.target, c.node, c.placeFirst), c.result) << c.what;
        EXPECT_EQ(layout(b.get()), c.expected) << c.what;
    }
}

// placeFirst is 0, yet the node lands at column -2 and not at the right end, because it was the
// first of the row it left.
TEST(StructuralEdits, SendLooseDownFirstOfItsRowGoesLeft) {
    Block b;
    b.add(0, 0);
    b.add(1, 0, 0);
    b.add(1, 2, 0);
    b.add(2, 0, 2);
    EXPECT_EQ(fsendloosedown(b.get(), 2, 1, 0), 1);
    EXPECT_EQ(layout(b.get()), (std::vector<Placed>{{0, 0, 0}, {2, 1, 2}, {1, 2, -2}, {3, 2, 0}}));
}

TEST(StructuralEdits, AfterChangeFather) {
    BeepCounter beeps;
    // The new father is on the son's row before it: the son and what follows go one row down.
    Block b;
    b.add(0, 0);
    b.add(0, 2);
    b.add(1, 0, 0);
    b.add(1, 2, 1);
    b.add(2, 0, 2, 3);
    // The link is written before the call; afterchangefather then only has to mend the rows.
    b->nodes[3].fathers[0] = 2;
    afterchangefather(b.get(), &b->nodes[3], &b->nodes[2]);
    EXPECT_EQ(layout(b.get()), (std::vector<Placed>{{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 2, 2}, {4, 3, 0}}));

    // The new father follows the son on its row: it is moved back above the son.
    Block a;
    a.add(0, 0);
    a.add(0, 2);
    a.add(1, 0, 0);
    a.add(1, 2, 1);
    a.add(2, 0, 2, 3);
    a->nodes[2].fathers[0] = 3;
    afterchangefather(a.get(), &a->nodes[2], &a->nodes[3]);
    EXPECT_EQ(layout(a.get()), (std::vector<Placed>{{0, 0, 0}, {1, 0, 2}, {3, 1, 2}, {2, 2, 0}, {4, 3, 0}}));

    // The deepest father is on another row: nothing changes.
    Block c;
    c.add(0, 0);
    c.add(0, 2);
    c.add(1, 0, 0);
    c.add(1, 2, 1);
    c.add(2, 0, 2, 3);
    const auto copy = std::make_unique<filesmalltree>(*c.get());
    // Record 4 still reads record 3 on row 1, above its own row 2, so no row has to change. The
    // copy gets the same link, so a difference could only come from the call.
    c->nodes[4].fathers[0] = 0;
    copy->nodes[4].fathers[0] = 0;
    afterchangefather(c.get(), &c->nodes[4], &c->nodes[0]);
    EXPECT_TRUE(same_bytes(c.get(), copy.get()));
    EXPECT_EQ(gBeeps, 0);
}

// Ids 1 and 3 are swapped so that taking an id for an index would fail. A negative or unknown id
// gives the last record, the fallback that the insertion and compaction tests above count on. An
// empty block gives -1, which must not be used as an index.
TEST(StructuralEdits, RecordIndexByUniqueId) {
    Block b = five_records();
    b->nodes[1].uid = 3;
    b->nodes[3].uid = 1;
    EXPECT_EQ(edit_record_index(b.get(), 3), 1);
    EXPECT_EQ(edit_record_index(b.get(), 1), 3);
    EXPECT_EQ(edit_record_index(b.get(), 2), 2);
    EXPECT_EQ(edit_record_index(b.get(), -1), 4);
    EXPECT_EQ(edit_record_index(b.get(), -7), 4);
    EXPECT_EQ(edit_record_index(b.get(), 77), 4);
    Block empty;
    EXPECT_EQ(edit_record_index(empty.get(), 0), -1);
}
