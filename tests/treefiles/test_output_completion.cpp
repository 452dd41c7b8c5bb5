/*
 * Runs the commands that finish or extend a tree: joining several nodes of the output row into
 * one, and inserting nodes, filters or a colour picture after a chosen node. Each table entry
 * gives starting rows, a command with its arguments, the expected result and number of beeps, and
 * for most successful edits a check of the records left behind. The records are read back in block
 * order, so the output row comes last and fathers are indexes into that list. Entries with result
 * 0 cover rows that cannot be joined, trees already at level 13 and full blocks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/registry.h"
#include "engine/editing/form_check.h"
#include "treefiles/edit_command_fixture.h"
#include "treefiles/edit_commands.h"

using namespace editcmd;

namespace {

// The record on the output row (the last record) and its component.
Rec output_record(EditSession& s) { return records(s.world()).back(); }

// A one-output node at level 0 that reads only kX and kY, so it needs no other row. Different
// columns keep several of them apart on the row.
Row one(int column) { return {kF21, 0, 0, column, {kX, kY}}; }

}  // namespace

// The two numbers before each check are the expected result and the beep count. The joining record
// goes one level below the old output row, which is why an output row at level 13 is refused.
TEST(OutputCompletion, JoinsTheOutputRow) {
    run_cases({
        {"two one-output nodes: a crossfade", {one(0), one(2)}, "farb_completeOutput", -1, -1, 0, 1, 0,
         [](EditSession& s) {
             EXPECT_EQ(output_record(s), (Rec{kF21, 44, 1, {0, 1, -1, -1}, {1, 1, 0, 0}}));
             // The selection moves to the new joining record, at index 2 behind the two nodes it
             // reads.
             EXPECT_EQ(s.world()->selected, 2);
         }},
        {"one and two outputs: an affine on both of the second", {one(0), {kF22, 0, 0, 2, {kX, kY}}},
         "farb_completeOutput", -1, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(output_record(s), (Rec{kF31, 0, 1, {0, 1, 1, -1}, {1, 1, 2, 0}})); }},
        {"RGB then one output: RGB * alpha", {{kF23, 0, 0, 0, {kX, kY}}, one(2)}, "farb_completeOutput", -1, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(output_record(s), (Rec{kF44, 3, 1, {0, 0, 0, 1}, {1, 2, 3, 1}})); }},
        {"one output then RGB: the RGB node first", {one(0), {kF23, 0, 0, 2, {kX, kY}}}, "farb_completeOutput", -1, -1, 0,
         1, 0, [](EditSession& s) { EXPECT_EQ(output_record(s), (Rec{kF44, 3, 1, {1, 1, 1, 0}, {1, 2, 3, 1}})); }},
        {"three RGB nodes: three packers and a packed add",
         {{kF23, 0, 0, 0, {kX, kY}}, {kF23, 0, 0, 2, {kX, kY}}, {kF23, 0, 0, 4, {kX, kY}}}, "farb_completeOutput", -1, -1,
         0, 1, 0,
         [](EditSession& s) {
             // Three nodes, three packers at indexes 3 to 5 and the joining record at 6 make
             // seven.
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 7u);
             EXPECT_EQ(r[6].type, kF33);
             EXPECT_EQ(r[6].id, 15);
             for (int k = 3; k < 6; ++k) EXPECT_EQ(r[k].id, 27);
         }},
        {"one, two and three outputs: nothing to join",
         {one(0), {kF22, 0, 0, 2, {kX, kY}}, {kF23, 0, 0, 4, {kX, kY}}}, "farb_completeOutput", -1, -1, 0, 0, 1},
        {"a single node of four outputs", {{kF24, 4, 0, 0, {kX, kY}}}, "farb_completeOutput", -1, -1, 0, 0, 1},
        {"a single five-output node: five records", {{kF25, 0, 0, 0, {kX, kY}}}, "farb_completeOutput", -1, -1, 0, 1, 0,
         [](EditSession& s) {
             // The single node stays and five records are added. The last is a kF23 with id 6, the
             // same pair that ends a three-output mix of two branches.
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 6u);
             EXPECT_EQ(r[5].type, kF23);
             EXPECT_EQ(r[5].id, 6);
         }},
        {"four one-output nodes, two packers first", {{kF31, 27, 0, 0, {kX, kY, kZ}}, {kF31, 27, 0, 2, {kX, kY, kZ}}, one(4), one(6)},
         "farb_completeOutput", -1, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(output_record(s), (Rec{kF43, 15, 1, {0, 1, 2, 3}, {1, 1, 1, 1}})); }},
        {"four one-output nodes, three packers first",
         {{kF31, 27, 0, 0, {kX, kY, kZ}}, {kF41, 0, 0, 2, {kX, kY, kZ, kFree}}, {kF31, 27, 0, 4, {kX, kY, kZ}}, one(6)},
         "farb_completeOutput", -1, -1, 0, 1, 0, [](EditSession& s) { EXPECT_EQ(output_record(s).id, 19); }},
        {"five one-output nodes: the first four judged", {one(0), one(2), one(4), one(6), one(8)}, "farb_completeOutput",
         -1, -1, 0, 1, 0,
         [](EditSession& s) {
             // The fifth node, at index 4, is not read by the joining record, whose four inputs
             // take nodes 0 to 3.
             const std::vector<Rec> r = records(s.world());
             EXPECT_EQ(r.back(), (Rec{kF43, 3, 1, {0, 1, 2, 3}, {1, 1, 1, 1}}));
         }},
        {"output level 13", {one(0), {kF21, 0, 13, 0, {out(0, 1), kY}}}, "farb_completeOutput", -1, -1, 0, 0, 1},
    });
}

// Separates two ways of running out of room by their beep counts: a row with nothing free for the
// join record gives two, and a mix that fails inside the command gives three.
TEST(OutputCompletion, BeepCountsOfAFullBlock) {
    // Nothing fits: the join record of a row of 32 finds the block full.
    std::vector<Row> full;
    for (int k = 0; k < kMaxNodes; ++k) full.push_back(one(2 * k));
    // A full tree whose output row holds two one-output nodes and whose other
    // nodes all have sons: the mix itself finds no room.
    std::vector<Row> mixFull;
    // The layers add up to 6 + 16 + 8 + 2 = 32 records, so nothing is free. Changing the size of
    // one layer also shifts the indexes that the next layers read.
    for (int k = 0; k < 6; ++k) mixFull.push_back(one(2 * k));                                         // 0..5
    // The remainders wrap around the six roots, so each root gets a son: k = 5 reads nodes 5 and
    // 0.
    for (int k = 0; k < 16; ++k) mixFull.push_back({kF21, 0, 1, 2 * k, {out(k % 6, 1), out((k + 1) % 6, 1)}});  // 6..21
    // Pairs follow each other without a gap: k = 0 reads 6 and 7, k = 7 reads 20 and 21, so no
    // node of the level above is left without a son.
    for (int k = 0; k < 8; ++k) mixFull.push_back({kF21, 0, 2, 2 * k, {out(6 + 2 * k, 1), out(7 + 2 * k, 1)}});  // 22..29
    // The two nodes read 22 to 25 and 26 to 29, which leaves just themselves, 30 and 31, on the
    // output row.
    for (int k = 0; k < 2; ++k)
        mixFull.push_back({kF41, 4, 3, 2 * k, {out(22 + 4 * k, 1), out(23 + 4 * k, 1), out(24 + 4 * k, 1), out(25 + 4 * k, 1)}});
    run_cases({
        {"a full block beeps twice", full, "farb_completeOutput", -1, -1, 0, 0, 2},
        {"a failed mix beeps three times", mixFull, "farb_completeOutput", -1, -1, 0, 0, 3},
    });
}

// A node inserted on a link takes over the son's inputs as far as it has outputs, and the son
// moves down a level to stay below it. The mode chooses the family of the inserted node.
TEST(InsertAfter, Table) {
    const std::vector<Row> twoOut = {{kF22, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), out(0, 2)}}};
    run_cases({
        {"mode 1 after two outputs: input 2 still reads the node", twoOut, "farb_InsertAfter", 0, -1, 1, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             // The inserted node has one output, so it can replace only the son's first input; the
             // second goes on reading output 2 of node 0.
             EXPECT_EQ(r[1], (Rec{kF21, 0, 1, {0, 0, -1, -1}, {1, 2, 0, 0}}));
             EXPECT_EQ(r[2], (Rec{kF21, 0, 2, {1, 0, -1, -1}, {1, 2, 0, 0}}));
         }},
        {"mode 0 after an XYza node: rotate and scale", {{kF24, 0, 0, 0, {kX, kY}}, {kF41, 4, 1, 0, {out(0, 1), out(0, 2), out(0, 3), out(0, 4)}}},
         "farb_InsertAfter", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 4u);
             EXPECT_EQ(r[1], (Rec{kF22, 3, 1, {0, 0, -1, -1}, {1, 2, 0, 0}}));
             EXPECT_EQ(r[2], (Rec{kF22, 37, 1, {0, 0, -1, -1}, {3, 4, 0, 0}}));
             // Inputs 3 and 4 now read outputs 1 and 2 of the second inserted node, since
             // selectors count from 1 within each father.
             EXPECT_EQ(r[3], (Rec{kF41, 4, 2, {1, 1, 2, 2}, {1, 2, 1, 2}}));
             // The two new nodes stand on either side of their father. Columns are compared with
             // each other, not with fixed numbers, as the edit may shift the row.
             EXPECT_LT(s.world()->nodes[1].column, s.world()->nodes[0].column);
             EXPECT_GT(s.world()->nodes[2].column, s.world()->nodes[0].column);
         }},
        {"five outputs, mode 5 acts as 0", {{kF25, 0, 0, 0, {kX, kY}}}, "farb_InsertAfter", 0, -1, 5, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             // Five outputs are split into 1 and 2 for the first new node and 3 to 5 for the
             // second.
             EXPECT_EQ(r[1], (Rec{kF22, 3, 1, {0, 0, -1, -1}, {1, 2, 0, 0}}));
             EXPECT_EQ(r[2], (Rec{kF33, 0, 1, {0, 0, 0, -1}, {3, 4, 5, 0}}));
         }},
        {"mode 3 after one output: the one-output filter", {one(0)}, "farb_InsertAfter", 0, -1, 3, 1, 0,
         [](EditSession& s) { EXPECT_EQ(records(s.world())[1], (Rec{kF11, 0, 1, {0, -1, -1, -1}, {1, 0, 0, 0}})); }},
        {"mode 2 after three outputs", {{kF23, 0, 0, 0, {kX, kY}}}, "farb_InsertAfter", 0, -1, 2, 1, 0,
         [](EditSession& s) { EXPECT_EQ(records(s.world())[1], (Rec{kF32, 0, 1, {0, 0, 0, -1}, {1, 2, 3, 0}})); }},
        {"after a node not on the output row, the output row stays last",
         {{kF22, 0, 0, 0, {kX, kY}}, {kF21, 0, 1, 0, {out(0, 1), out(0, 2)}}, {kF22, 0, 0, 2, {kX, kY}}},
         "farb_InsertAfter", 2, -1, 0, 1, 0,
         [](EditSession& s) {
             // The chosen node is at level 0 with no sons, so the new record must be sorted in
             // before the output record and not simply appended.
             const std::vector<Rec> r = records(s.world());
             EXPECT_EQ(r.back().type, kF21);
             EXPECT_EQ(r.back().level, s.world()->outputLevel);
         }},
        {"output level 13", {one(0), {kF22, 0, 13, 0, {out(0, 1), kY}}}, "farb_InsertAfter", 1, -1, 0, 0, 1},
        {"filters on an RGB node, channel by channel",
         {{kF23, 0, 0, 0, {kX, kY}}, {kF31, 0, 1, 0, {out(0, 1), out(0, 2), out(0, 3)}}}, "farb_InsertFilter1Out", 0, -1, 0,
         1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 5u);
             // Filter k reads output k of the RGB node, so the loop index is also the expected
             // selector.
             for (int k = 1; k <= 3; ++k) EXPECT_EQ(r[k], (Rec{kF11, 0, 1, {0, -1, -1, -1}, {int16_t(k), 0, 0, 0}}));
             // The son's selectors 1, 2, 3 on one father turn into output 1 of three fathers.
             EXPECT_EQ(r[4], (Rec{kF31, 0, 2, {1, 2, 3, -1}, {1, 1, 1, 0}}));
             EXPECT_EQ(s.world()->nodes[2].column - s.world()->nodes[1].column, 2);
         }},
        {"a filter on an RGBa node's alpha", {{kF24, 4, 0, 0, {kX, kY}}}, "farb_InsertFilter1Out", 0, -1, 0, 1, 0,
         [](EditSession& s) { EXPECT_EQ(records(s.world())[1], (Rec{kF11, 0, 1, {0, -1, -1, -1}, {4, 0, 0, 0}})); }},
        {"filters on an XYza node: outputs 4 and 3", {{kF24, 0, 0, 0, {kX, kY}}}, "farb_InsertFilter1Out", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const std::vector<Rec> r = records(s.world());
             ASSERT_EQ(r.size(), 3u);
         }},
        {"append a colour picture after two outputs", twoOut, "farb_AppendColorPicture", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             // The new node is reached through the selection, which the command must leave on it.
             const gfunc* made = &s.world()->nodes[s.world()->selected];
             EXPECT_EQ(made->type, kF23);
             EXPECT_EQ(made->id, 0);
             // The evaluation function has to match the registry row, since a record with the
             // right type and id could still carry another function.
             EXPECT_EQ(made->eval, registry_row(kF23, 0)->eval);
         }},
        {"append after five outputs: a skew", {{kF25, 0, 0, 0, {kX, kY}}}, "farb_AppendColorPicture", 0, -1, 0, 1, 0,
         [](EditSession& s) {
             const gfunc* made = &s.world()->nodes[s.world()->selected];
             EXPECT_EQ(made->type, kF22);
             EXPECT_EQ(made->id, 0);
             EXPECT_EQ(made->eval, registry_row(kF22, 0)->eval);
         }},
    });
    // With all 32 places taken, inserting is refused with a single beep, unlike the two of
    // completing the output row.
    std::vector<Row> full;
    for (int k = 0; k < kMaxNodes; ++k) full.push_back({kF22, 0, 0, 2 * k, {kX, kY}});
    run_cases({{"32 records", full, "farb_InsertAfter", 0, -1, 0, 0, 1}});
}
