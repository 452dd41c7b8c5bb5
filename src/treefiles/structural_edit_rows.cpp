#include "treefiles/structural_edit_rows.h"

#include "engine/editing/placement_rules.h"
#include "engine/core/registry.h"
#include "treefiles/structural_edits.h"

int highest_level(const filesmalltree* block) {
    int top = 0;
    for (int k = 0; k < edit_count(block); ++k) top = std::max<int>(top, block->nodes[k].level);
    return top;
}

bool record_has_sons(const filesmalltree* block, short uid) {
    for (int k = 1; k < edit_count(block); ++k) {
        const filegfunc& rec = block->nodes[k];
        if (rec.uid >= kFirstEditUid) continue;
        for (int i = 0; i < record_inputs(rec); ++i)
            if (rec.fathers[i] == uid) return true;
    }
    return false;
}

void sort_row_by_column(filegfunc* row, int count) {
    for (int i = count - 1; i >= 1; --i) {
        int greatest = -127, at = -1;
        for (int j = 0; j <= i; ++j) {
            if (record_column(row[j]) >= greatest) {
                greatest = record_column(row[j]);
                at = j;
            }
        }
        if (at >= 0 && at != i) std::swap(row[at], row[i]);
    }
}

void sort_into_row(filesmalltree* block, int level) {
    filegfunc* rec = block->nodes;
    const int n = edit_count(block);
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
