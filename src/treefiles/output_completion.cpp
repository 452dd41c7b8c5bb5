// Output completion: loose nodes move toward the output, then the output row's
// nodes are joined by mixes or by one compositing node on a new row.
#include "engine/core/family_shape.h"
#include "engine/core/tree.h"
#include "engine/editing/tree_lifecycle.h"
#include "treefiles/edit_commands.h"
#include "treefiles/edit_recipes.h"
#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

namespace {

// These short names stand for the row's first four records in order, so o(B, 2) means output 2 of
// the second record.
constexpr RecipeRef A = kRefA, B = kRefB, C = kRefC, D = kRefD, M0 = kRefMade0;
constexpr RecipeInput o(RecipeRef r, int k) { return {r, static_cast<int8_t>(k)}; }
constexpr bool kAbs = false;

// At most three records are moved by one completion, since a pass stops at its first move.
constexpr int kLoosePasses = 3;
// Level 12 still leaves level 13 for a new row, and 13 is the last level below kEditLevels (14)
// that structural_edit_finish accepts.
constexpr int kDeepestOutputLevel = 12;
constexpr int16_t kJoinUid = 90;  // the compositing record a completion adds

bool is_packer(const filegfunc& r) { return (r.type == kF31 && r.id == 27) || (r.type == kF41 && r.id == 0); }

// The loose phase: each pass moves the first record that can move (from id 0).
void move_loose_records(filesmalltree* block, short level) {
    const short n = edit_count(block);
    for (int pass = 0; pass < kLoosePasses; ++pass) {
        // The scan starts again from id 0 after a move. A pass that moves nothing ends the phase,
        // because another would find the same block.
        bool moved = false;
        for (short id = 0; id < n && !moved; ++id) moved = fsendloosedown(block, level, id, 0) != 0;
        if (!moved) return;
    }
}

// A mix of two output-row records by value (insertions shift the block).
short mix2(filesmalltree* block, filegfunc a, filegfunc b, short n) { return farb_MixSameTypes(block, &a, &b, n); }

}  // namespace

// Edits the block alone and returns 1 when the row was joined, else 0. A 0 can leave moved or
// inserted records behind in the block, which does no harm because farb_completeOutput then
// returns before anything is rebuilt into the tree.
int fcompleteOutput(filesmalltree* block, short level) {
    if (edit_count(block) == 0) return 0;
    move_loose_records(block, level);

    // Copies, not pointers, since each insertion shifts the records in the block. A row with more
    // than four records is judged by the first four in array order.
    filegfunc row[4];
    int k = 0;
    for (int i = 0; i < edit_count(block) && k < 4; ++i)
        if (block->nodes[i].level == level) row[k++] = block->nodes[i];
    RecipeArgs args;
    for (int i = 0; i < k; ++i) recipe_arg(args, i, row[i]);
    int n[4] = {0, 0, 0, 0};
    for (int i = 0; i < k; ++i) n[i] = record_outputs(row[i]);
    const auto full = [] { return structural_edit_refuse(); };
    // A mix that returns 0 becomes a refusal; any other result is reported as 1.
    const auto mixed = [](short blend) { return blend ? 1 : structural_edit_refuse(); };

    if (k == 0) return 0;
    if (k == 1) {
        // A single node with up to four outputs needs no joining. With five, outputs 1 and 2 feed
        // one new record and 3 to 5 a second, and those two are then mixed.
        if (n[0] <= 4) return 0;
        // The first insertion finding the block full refuses without a beep of its own.
        if (!run_recipe(block, {step(A, 4, kF23, 0, kNewRecordUid, kAbs, {o(A, 1), o(A, 2)})}, args)) return 0;
        // B now names the record just made, so the second one is placed relative to it while A
        // still supplies outputs 3 to 5.
        RecipeArgs second = args;
        second.uid[kRefB] = kNewRecordUid;
        if (!run_recipe(block, {step(B, 1, kF33, 1, kNewRecordUid + 1, kAbs, {o(A, 3), o(A, 4), o(A, 5)})}, second))
            return full();
        // Both records are found again by unique id, as the insertions may have moved them to
        // other indexes.
        const filegfunc p = block->nodes[edit_record_index(block, kNewRecordUid)];
        const filegfunc q = block->nodes[edit_record_index(block, kNewRecordUid + 1)];
        return mixed(mix2(block, p, q, 3));
    }
    if (k == 2) {
        if (n[0] == n[1]) return mixed(mix2(block, row[0], row[1], static_cast<short>(n[0])));
        // Outputs 3 and 4 are mixed over the three they share, whichever side has the fourth.
        if ((n[0] == 3 && n[1] == 4) || (n[0] == 4 && n[1] == 3)) return mixed(mix2(block, row[0], row[1], 3));
        RecipeStep join{};
        // Unequal counts are joined only when they add up to 3 or 4 in these pairs. The record
        // with three outputs takes the first three inputs in either order, so 1 and 3 links B's
        // outputs first and A's last. A pair such as 2 and 3 gives 0.
        if (n[0] == 1 && n[1] == 2) join = step(A, 4, kF31, 0, kJoinUid, kAbs, {o(A, 1), o(B, 1), o(B, 2)}, A, 1);
        else if (n[0] == 2 && n[1] == 1) join = step(A, 4, kF31, 0, kJoinUid, kAbs, {o(A, 1), o(A, 2), o(B, 1)}, A, 1);
        else if (n[0] == 3 && n[1] == 1) join = step(A, 4, kF44, 3, kJoinUid, kAbs, {o(A, 1), o(A, 2), o(A, 3), o(B, 1)}, A, 1);
        else if (n[0] == 1 && n[1] == 3) join = step(A, 4, kF44, 3, kJoinUid, kAbs, {o(B, 1), o(B, 2), o(B, 3), o(A, 1)}, A, 1);
        else return 0;
        return run_recipe(block, {join}, args) ? 1 : full();
    }
    if (k == 3) {
        if (n[0] == n[1] && n[1] == n[2]) {
            filegfunc a = row[0], b = row[1], c = row[2];
            return mixed(farb_MixSameTypes3(block, &a, &b, &c, static_cast<short>(n[0])));
        }
        // When just two counts agree, that pair is mixed and the third record is left alone: 1, 3,
        // 3 mixes the second and third.
        if (n[0] == n[1]) return mixed(mix2(block, row[0], row[1], static_cast<short>(n[0])));
        if (n[0] == n[2]) return mixed(mix2(block, row[0], row[2], static_cast<short>(n[0])));
        if (n[1] == n[2]) return mixed(mix2(block, row[1], row[2], static_cast<short>(n[1])));
        return 0;
    }
    // Four or more: the first four are judged; the join record comes first.
    filegfunc* x = farb_insertentry(block, args.uid[A], kInsertBelow);
    if (!x) return full();
    // The inserted record is a copy of row[0] and carries its unique id, so it needs its own
    // before any lookup by id.
    x->uid = kJoinUid;
    args.uid[kRefA] = row[0].uid;
    const auto is = [&](int a, int b, int c, int d) { return n[0] == a && n[1] == b && n[2] == c && n[3] == d; };
    // Turns the inserted copy into the wanted component. Making it new frees every input first,
    // then the list fills them from input 0 in order. With kRefNone the column copied from row[0]
    // stays; otherwise it is the named record's column plus delta.
    const auto retype = [&](int16_t type, int16_t id, std::initializer_list<RecipeInput> inputs, RecipeRef col,
                            int8_t delta) {
        filegfunc& rec = block->nodes[edit_record_index(block, kJoinUid)];
        make_new_record(rec, type, id, kJoinUid);
        int i = 0;
        for (const RecipeInput& in : inputs) link_input(rec, i++, args.uid[in.from], in.output);
        if (col != kRefNone) rec.column = static_cast<uint8_t>(args.column[col] + delta);
    };
    if (is(2, 1, 1, 1)) {
        retype(kF43, 3, {o(A, 1), o(A, 2), o(B, 1), o(C, 1)}, kRefNone, 0);
        return 1;
    }
    if (is(1, 1, 1, 1)) {
        const bool p1 = is_packer(row[0]), p2 = is_packer(row[1]), p3 = is_packer(row[2]);
        // The id depends on how many leading records are packers: all of the first three give 19,
        // only the first two give 15, and any other arrangement gives 3. The fourth record is not
        // looked at.
        const int16_t id = (p1 && p2 && p3) ? 19 : (p1 && p2) ? 15 : 3;
        retype(kF43, id, {o(A, 1), o(B, 1), o(C, 1), o(D, 1)}, B, 1);
        return 1;
    }
    // Two groups of 3 + 1 outputs each fill a four-input record, A with B and C with D, and the
    // two results are mixed.
    if (is(3, 1, 3, 1)) {
        retype(kF44, 3, {o(A, 1), o(A, 2), o(A, 3), o(B, 1)}, kRefNone, 0);
        // In this copy A names the first join, the anchor for the second, while C and D still name
        // row records.
        RecipeArgs x2 = args;
        x2.uid[kRefA] = kJoinUid;
        if (!run_recipe(block, {step(A, 1, kF44, 3, kJoinUid + 1, kAbs, {o(C, 1), o(C, 2), o(C, 3), o(D, 1)})}, x2))
            return full();
        const filegfunc p = block->nodes[edit_record_index(block, kJoinUid)];
        const filegfunc q = block->nodes[edit_record_index(block, kJoinUid + 1)];
        return mixed(mix2(block, p, q, 3));
    }
    // Each record with three outputs is first packed into one, so four single outputs are left for
    // the last join. The ids run 91 for the first packer, 92 for the second, 93 for a third when
    // there is one, and 94 for the join.
    if (is(3, 3, 1, 1) || is(3, 3, 3, 1)) {
        const bool three = n[2] == 3;
        retype(kF31, 27, {o(A, 1), o(A, 2), o(A, 3)}, kRefNone, 0);
        filegfunc& packer = block->nodes[edit_record_index(block, kJoinUid)];
        packer.uid = kJoinUid + 1;
        RecipeArgs packs = args;
        packs.uid[kRefA] = kJoinUid + 1;  // the steps anchor on the first packer
        const RecipeStep second = step(A, 1, kF31, 27, kJoinUid + 2, kAbs, {o(B, 1), o(B, 2), o(B, 3)});
        const RecipeStep third = step(M0, 1, kF31, 27, kJoinUid + 3, kAbs, {o(C, 1), o(C, 2), o(C, 3)});
        const bool made = three ? run_recipe(block, {second, third}, packs) != 0 : run_recipe(block, {second}, packs) != 0;
        if (!made) return full();
        // The packed compositing row below the first packer.
        RecipeArgs last = args;
        // The refs now name what the join reads: A and B the packers, C the third packer or the
        // untouched third record, D still the fourth record. Only the unique ids change, so
        // columns still come from the row.
        last.uid[kRefA] = kJoinUid + 1;
        last.uid[kRefB] = kJoinUid + 2;
        last.uid[kRefC] = three ? kJoinUid + 3 : row[2].uid;
        last.column[kRefB] = args.column[kRefB];
        const RecipeStep join =
            three ? step(A, 4, kF43, 18, kJoinUid + 4, kAbs, {o(A, 1), o(B, 1), o(C, 1), o(D, 1)}, B, 1)
                  : step(A, 4, kF43, 14, kJoinUid + 4, kAbs, {o(A, 1), o(B, 1), o(C, 1), o(D, 1)}, B, 1);
        return run_recipe(block, {join}, last) ? 1 : full();
    }
    return 0;
}

// Runs the whole command: convert, complete the row, compact, then check and rebuild. The live
// tree is not rebuilt unless the completion succeeds.
int farb_completeOutput(smalltree* tree) {
    if (!tree || tree->count < 1 || tree->outputLevel > kDeepestOutputLevel) return structural_edit_refuse();
    filesmalltree* block = structural_edit_begin(tree);
    if (!fcompleteOutput(block, tree->outputLevel)) return structural_edit_refuse();
    // Must come before the finish, which refuses a block where a record stands before its father;
    // compacting recomputes levels and sorts by them.
    farb_Compact(block);
    if (!structural_edit_finish(block, tree, -1)) return 0;
    arb_selectbyID(tree, -1);
    return 1;
}
