/*
 * Shared helpers that search, order and relink the records of a work block. Links are pairs of a
 * father's unique id and a selector, so records can be swapped or shifted without touching them.
 * Several helpers rely on fathers standing before their sons in the array, which sorting by level
 * provides. None of the record helpers changes the block's count.
 */
#include "treefiles/structural_edit_rows.h"

#include "engine/editing/placement_rules.h"
#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "treefiles/structural_edits.h"

int highest_level(const filesmalltree* block) {
    int top = 0;
    for (int k = 0; k < edit_count(block); ++k) top = std::max<int>(top, block->nodes[k].level);
    return top;
}

bool record_has_sons(const filesmalltree* block, short uid) {
    for (int k = 1; k < edit_count(block); ++k) {
        const filegfunc& rec = block->nodes[k];
        // Records made by an edit carry ids from kFirstEditUid up and are not counted as sons.
        if (rec.uid >= kFirstEditUid) continue;
        for (int i = 0; i < record_inputs(rec); ++i)
            if (rec.fathers[i] == uid) return true;
    }
    return false;
}

void sort_row_by_column(filegfunc* row, int count) {
    // Columns 3, 1, 2 become 2, 1, 3 after the first round and 1, 2, 3 after the second.
    for (int i = count - 1; i >= 1; --i) {
        int greatest = -127, at = -1;
        for (int j = 0; j <= i; ++j) {
            if (record_column(row[j]) >= greatest) {
                greatest = record_column(row[j]);
                at = j;
            }
        }
        // A column of -128 is below the starting value and is never chosen, so at stays -1 when
        // all the remaining columns have it.
        if (at >= 0 && at != i) std::swap(row[at], row[i]);
    }
}

void sort_into_row(filesmalltree* block, int level) {
    filegfunc* rec = block->nodes;
    const int n = edit_count(block);
    // Only records below level are gathered; the rest keep their order. The sort then covers the
    // first unbroken run at level, so records of that row standing apart from it are not included.
    std::stable_partition(rec, rec + n, [level](const filegfunc& r) { return r.level < level; });
    int start = 0;
    while (start < n && rec[start].level != level) ++start;
    int end = start;
    while (end < n && rec[end].level == level) ++end;
    sort_row_by_column(rec + start, end - start);
}

void fix_holder_family(smalltree* tree, gfunc* holder) {
    // The family changes in place; the holder is bound again, keeping its parameters.
    if (arb_FixCTholdertype(tree, holder)) setFunc(holder, holder->type, kHolderId, -1);
}

short node_record_uid(const smalltree* tree, const gfunc* node) {
    if (!tree || !node) return -1;
    const int n = std::clamp<int>(tree->count, 0, kMaxNodes);
    // The position in the node array serves as the id, so a node outside this tree falls out of
    // range and gives -1.
    const std::ptrdiff_t at = node - tree->nodes;
    return at >= 0 && at < n ? static_cast<short>(at) : short{-1};
}

void link_input(filegfunc& rec, int i, short father, int output) {
    rec.fathers[i] = father;
    rec.selectors[i] = static_cast<int16_t>(output);
}

void free_input(filegfunc& rec, int i) {
    rec.fathers[i] = -1;
    rec.selectors[i] = kSelectorUnset;
}

void make_new_record(filegfunc& rec, int16_t type, int16_t id, int16_t uid) {
    // Has to run before rec.id is overwritten. A holder that becomes another holder keeps its
    // slot.
    if (rec.id == kHolderId && id != kHolderId) rec.slot = 0;
    rec.type = type;
    rec.id = id;
    rec.uid = uid;
    rec.optionMode = 0;
    for (int i = 0; i < kMaxInputs; ++i) free_input(rec, i);
}

void free_dangling_inputs(const filesmalltree* block, filegfunc& rec) {
    const short n = edit_count(block);
    for (int i = 0; i < kMaxInputs; ++i) {
        if (i >= record_inputs(rec)) {
            free_input(rec, i);
            continue;
        }
        const int s = rec.selectors[i];
        // Selectors outside the range of plain outputs are left as they are, without looking at a
        // father.
        if (s < kSelectorFirstOutput || s >= kSelectorFirstMaster) continue;
        const short f = rec.fathers[i] < 0 ? short{-1} : findindexbyuniqid(block->nodes, n, rec.fathers[i]);
        // The id is compared again because the lookup's index alone does not prove a match. A link
        // to output 3 of a father with two outputs is freed here too.
        if (f < 0 || block->nodes[f].uid != rec.fathers[i] || s > record_outputs(block->nodes[f])) free_input(rec, i);
    }
}

void move_son_links(filesmalltree* block, short uid, int from, short newFather, int to) {
    const short n = edit_count(block);
    // Sons stand after their father, so the search starts behind it. When no record has this uid,
    // first reaches n and nothing is relinked.
    int first = 0;
    while (first < n && block->nodes[first].uid != uid) ++first;
    for (int k = first + 1; k < n; ++k) {
        filegfunc& son = block->nodes[k];
        if (son.uid >= kFirstEditUid) continue;
        for (int i = 0; i < kMaxInputs; ++i)
            if (son.fathers[i] == uid && son.selectors[i] == from) link_input(son, i, newFather, to);
    }
}
