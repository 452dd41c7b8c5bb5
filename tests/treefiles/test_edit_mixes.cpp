/*
 * Checks how two or three records of one family are joined by new mixing records, first on a bare
 * work block and then through the user command that copies a node and mixes it with the copy. The
 * block tests choose a family and an output count, run the mix and look the new records up by uid.
 * The command tests hand rows to run_cases and inspect the resulting tree, where fathers are
 * record indexes. Room is limited by kMaxNodes and by the deepest level, and a refusal shows as
 * result 0 with beeps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/registry.h"
#include "treefiles/edit_block_fixture.h"
#include "treefiles/edit_command_fixture.h"
#include "treefiles/edit_commands.h"
#include "treefiles/structural_edits.h"

using namespace editcmd;

namespace {

// The record carrying uid in a work block (null when none does).
const filegfunc* with_uid(const filesmalltree* b, int uid) {
    for (int k = 0; k < b->count; ++k)
        if (b->nodes[k].uid == uid) return &b->nodes[k];
    return nullptr;
}

// An expected record, named by the uid it must receive. Inserting or sorting records changes their
// indexes, so an index could not name it reliably.
struct Made {
    int uid;
    int16_t type, id;
    std::vector<std::pair<int, int>> inputs;  // (father uid, output) of inputs 1..n
};

// A missing uid ends only this helper, because ASSERT_NE returns from the function it stands in;
// the calling test goes on with its other checks.
void expect_made(const filesmalltree* b, const std::vector<Made>& made) {
    for (const Made& m : made) {
        const filegfunc* r = with_uid(b, m.uid);
        ASSERT_NE(r, nullptr) << m.uid;
        EXPECT_EQ(r->type, m.type) << m.uid;
        EXPECT_EQ(r->id, m.id) << m.uid;
        for (size_t i = 0; i < 4; ++i) {
            // Inputs beyond those listed must be free, meaning father -1 with selector 0. A kF21
            // mix listed with two pairs is therefore also checked to have nothing on inputs 3 and
            // 4.
            const std::pair<int, int> want = i < m.inputs.size() ? m.inputs[i] : std::pair<int, int>{-1, 0};
            EXPECT_EQ(std::make_pair(int(r->fathers[i]), int(r->selectors[i])), want) << m.uid << " input " << i;
        }
    }
}

// Two records a (uid 0) and b (uid 1) of the family, a son reading outputs
// 1..5 of a on its inputs as far as it has them, a son of b, and an
// unrelated record.
editfix::Block two_branches(int16_t type) {
    editfix::Block b;
    filegfunc& a = b.add(0, 0);
    a.type = type;
    filegfunc& c = b.add(0, 4);
    c.type = type;
    filegfunc& son = b.add(1, 0, 0, 0);
    son.type = kF41;
    for (int i = 0; i < 4; ++i) {
        son.fathers[i] = 0;
        // The selectors reach 4 even when the family has fewer outputs. With kF21 and n = 1 this
        // shows that only selector 1 moves to the mix while 2, 3 and 4 stay on record a.
        son.selectors[i] = int16_t(i + 1);
    }
    b.add(1, 2, 1, 1);  // a son of b, untouched
    return b;
}

}  // namespace

// The new records stand in uid order, and the last one is the final mix whose uid is returned. One
// record is enough for 1 or 2 outputs; 3 and 4 outputs need a packer for each branch and then a
// mix of the packed values. With 5, outputs 1 and 2 come from a alone and only 3 to 5 are mixed. A
// count of 7 gives the same result as 1.
TEST(EditMixes, TwoWayMixByOutputCount) {
    struct Case {
        int16_t type;
        short n;
        std::vector<Made> made;
        int16_t sonReads[4][2];  // (father uid, selector) of the son's inputs after the mix
    };
    const Case cases[] = {
        {kF21, 1, {{78, kF21, 44, {{0, 1}, {1, 1}}}}, {{78, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {kF22, 2, {{78, kF42, 5, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}}}, {{78, 1}, {78, 2}, {0, 3}, {0, 4}}},
        {kF23, 3,
         {{78, kF31, 27, {{0, 1}, {0, 2}, {0, 3}}}, {79, kF31, 27, {{1, 1}, {1, 2}, {1, 3}}}, {80, kF23, 6, {{78, 1}, {79, 1}}}},
         {{80, 1}, {80, 2}, {80, 3}, {0, 4}}},
        {kF24, 4,
         {{78, kF41, 0, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
          {79, kF41, 0, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
          {80, kF24, 14, {{78, 1}, {79, 1}}}},
         {{80, 1}, {80, 2}, {80, 3}, {80, 4}}},
        {kF25, 5,
         {{78, kF22, 3, {{0, 1}, {0, 2}}},
          {79, kF31, 27, {{0, 3}, {0, 4}, {0, 5}}},
          {80, kF31, 27, {{1, 3}, {1, 4}, {1, 5}}},
          {81, kF23, 6, {{79, 1}, {80, 1}}}},
         {{78, 1}, {78, 2}, {81, 1}, {81, 2}}},
        {kF21, 7, {{78, kF21, 44, {{0, 1}, {1, 1}}}}, {{78, 1}, {0, 2}, {0, 3}, {0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        for (bool copies : {false, true}) {
            editfix::Block b = two_branches(c.type);
            // The copies are taken before the call. Passing them in one round and pointers into
            // the block in the other shows that the result does not depend on where the two
            // records are stored.
            filegfunc a = b->nodes[0], second = b->nodes[1];
            const short blend = copies ? farb_MixSameTypes(b.get(), &a, &second, c.n)
                                       : farb_MixSameTypes(b.get(), &b->nodes[0], &b->nodes[1], c.n);
            EXPECT_EQ(blend, c.made.back().uid);
            expect_made(b.get(), c.made);
            const filegfunc* son = nullptr;
            // The son is found by its params[0] mark, since the inserted records may have moved it
            // from index 2.
            for (int k = 0; k < b->count; ++k)
                if (b->nodes[k].params[0] == 2) son = &b->nodes[k];
            ASSERT_NE(son, nullptr);
            // In the five-output case selectors 3 and 4 become outputs 1 and 2 of record 81,
            // because that mix starts at output 3 of the branches.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(son->fathers[i], c.sonReads[i][0]) << i;
                EXPECT_EQ(son->selectors[i], c.sonReads[i][1]) << i;
            }
            for (int k = 0; k < b->count; ++k)
                if (b->nodes[k].params[0] == 3) {
                    EXPECT_EQ(b->nodes[k].fathers[0], 1);  // b's son stays
                }
        }
    }
}

// The three-way mix needs packers only for 3 and 4 outputs: uids 78 to 80 pack one branch each and
// 81 joins them. For 1 and 5 outputs a single kF31 reads output 1 of each branch.
TEST(EditMixes, ThreeWayMixByOutputCount) {
    struct Case {
        int16_t type;
        short n;
        std::vector<Made> made;
    };
    const Case cases[] = {
        {kF22, 2, {{78, kF42, 5, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}}}},
        {kF23, 3,
         {{78, kF31, 27, {{0, 1}, {0, 2}, {0, 3}}}, {79, kF31, 27, {{1, 1}, {1, 2}, {1, 3}}},
          {80, kF31, 27, {{2, 1}, {2, 2}, {2, 3}}}, {81, kF33, 15, {{78, 1}, {79, 1}, {80, 1}}}}},
        {kF24, 4,
         {{78, kF41, 0, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}}, {81, kF34, 15, {{78, 1}, {79, 1}, {80, 1}}}}},
        {kF21, 1, {{78, kF31, 0, {{0, 1}, {1, 1}, {2, 1}}}}},
        {kF25, 5, {{78, kF31, 0, {{0, 1}, {1, 1}, {2, 1}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        editfix::Block b;
        for (int k = 0; k < 3; ++k) b.add(0, 2 * k).type = c.type;
        EXPECT_EQ(farb_MixSameTypes3(b.get(), &b->nodes[0], &b->nodes[1], &b->nodes[2], c.n), c.made.back().uid);
        expect_made(b.get(), c.made);
    }
}

TEST(EditMixes, IdsCountFromTheLargerOfEditRecordsAndAFullBlockBeeps) {
    editfix::Block b = two_branches(kF21);
    b->nodes[1].uid = 90;
    // Fathers in a block are uids, so the son of the renamed record has to be pointed at 90 as
    // well.
    b->nodes[3].fathers[0] = 90;
    filegfunc a = b->nodes[0], second = b->nodes[1];
    // The largest uid present is 90, so the new record gets 91 instead of the 78 seen in the
    // blocks with small uids.
    EXPECT_EQ(farb_MixSameTypes(b.get(), &a, &second, 1), 91);

    EditSession s;  // counts the beeps
    editfix::Block full;
    for (int k = 0; k < kMaxNodes; ++k) full.add(k / 8, 2 * (k % 8));
    filegfunc x = full->nodes[0], y = full->nodes[1];
    EXPECT_EQ(farb_MixSameTypes(full.get(), &x, &y, 1), 0);
    EXPECT_EQ(gBeeps, 1);
}

TEST(EditMixes, UserCommands) {
    const std::vector<Row> twoSons = {{kF21, 0, 0, 0, {kX, kY}},
                                      {kF11, 3, 1, 0, {out(0, 1)}},
                                      {kF11, 3, 1, 2, {out(0, 1)}}};
    // The command's name also serves as the name of the case, so a failure tells which command
    // ran.
    const auto run = [](const std::vector<Row>& rows, const char* command, int node, int arg, short result, int beeps,
                        const std::function<void(EditSession&)>& check) {
        run_cases({{command, rows, command, node, -1, arg, result, beeps, check}});
    };
    run(twoSons, "farb_AddSimilar", 0, 0, 1, 0, [](EditSession& s) {
        const std::vector<Rec> r = records(s.world());
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[1], (Rec{kF21, 0, 0, {-1, -1, -1, -1}, {6, 7, 0, 0}}));  // the copy
        // The five records are the node, its copy, the mix and the two sons, both of which now
        // read the mix at index 2.
        EXPECT_EQ(r[2], (Rec{kF21, 44, 1, {0, 1, -1, -1}, {1, 1, 0, 0}}));   // the crossfade
        EXPECT_EQ(r[3].fathers[0], 2);
        EXPECT_EQ(r[4].fathers[0], 2);
        EXPECT_EQ(s.world()->selected, 2);
    });
    run({{kF24, 4, 0, 0, {kX, kY}}, {kF41, 4, 1, 0, {out(0, 1), out(0, 2), out(0, 3), out(0, 4)}}}, "farb_AddSimilar", 0,
        0, 1, 0, [](EditSession& s) {
            const std::vector<Rec> r = records(s.world());
            ASSERT_EQ(r.size(), 6u);
            // Two packers at level 1 push the mix to level 2 and the son from level 1 to 3.
            EXPECT_EQ(r[4], (Rec{kF24, 14, 2, {2, 3, -1, -1}, {1, 1, 0, 0}}));
            EXPECT_EQ(r[5], (Rec{kF41, 4, 3, {4, 4, 4, 4}, {1, 2, 3, 4}}));
            EXPECT_EQ(s.world()->selected, 4);
        });
    run({{kF22, kHolderId, 0, 0, {kX, kY}, 0, 9}}, "farb_AddSimilar", 0, 0, 1, 0, [](EditSession& s) {
        const std::vector<Rec> r = records(s.world());
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[1].type, kF22);
        // The copy of a holder keeps the family but becomes an ordinary record with id 0 and slot
        // 0.
        EXPECT_EQ(r[1].id, 0);
        EXPECT_EQ(s.world()->nodes[1].slot, 0);
    });
    // A packed mix adds two levels: past level 13 the edit is refused, not squashed.
    run({{kF21, 0, 0, 0, {kX, kY}}, {kF23, 0, 12, 0, {out(0, 1), kY}}}, "farb_AddSimilar", 1, 0, 0, 1, {});
    // The row insertion skips at most four records of the row: the block is
    // sorted again so that no record follows one of a higher level.
    std::vector<Row> wideRow;
    for (int k = 0; k < 6; ++k) wideRow.push_back({kF21, 0, 0, 2 * k, {kX, kY}});
    run(wideRow, "farb_AddSimilar", 0, 0, 1, 0, [](EditSession& s) {
        const std::vector<Rec> r = records(s.world());
        ASSERT_EQ(r.size(), 8u);
        for (size_t k = 1; k < r.size(); ++k) EXPECT_LE(r[k - 1].level, r[k].level);
        EXPECT_EQ(r.back().id, 44);
    });
    // One place is left, which the copy takes, so the mix finds no room. That refusal beeps twice,
    // once more than a mix failing by itself on a full block.
    std::vector<Row> almostFull;
    for (int k = 0; k < kMaxNodes - 1; ++k) almostFull.push_back({kF21, 0, 0, 2 * k, {kX, kY}});
    run(almostFull, "farb_AddSimilar", 0, 0, 0, 2, {});
}
