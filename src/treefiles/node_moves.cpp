// The primitives that move one record to another row: to the output row, down
// to a target row, and the row fix after a son got a new father.
#include <algorithm>

#include "treefiles/structural_edit_rows.h"
#include "treefiles/structural_edits.h"

// Returns 1 once the record stands leftmost in the output row, otherwise the refusal result. A
// record that still has sons is refused, because on the output row it could end up level with them
// or below them.
short fsendtomain(filesmalltree* block, short outputLevel, short nodeId) {
    const short n = edit_count(block);
    if (n == 0) return structural_edit_refuse();
    filegfunc* rec = block->nodes;
    const short at = edit_record_index(block, nodeId);
    if (rec[at].level == 0 && nodeId <= 0) return structural_edit_refuse();
    if (record_has_sons(block, rec[at].uid)) return structural_edit_refuse();
    // With no record in the output row this stays 0, so record 0 supplies the starting column.
    int first = 0;
    for (int k = 0; k < n; ++k) {
        if (rec[k].level == outputLevel) {
            first = k;
            break;
        }
    }
    if (first == at) return structural_edit_refuse();

    const int column = record_column(rec[first]);
    rec[at].level = static_cast<uint8_t>(outputLevel);
    // Two less than the first column puts the record ahead of the row before sorting. The loop
    // below then renumbers in steps of 2 from the old first column: a row at 4, 6 gets the
    // newcomer at 2 and ends as 4, 6, 8.
    rec[at].column = static_cast<uint8_t>(column - 2);
    sort_into_row(block, outputLevel);
    int next = column;
    for (int k = 0; k < n; ++k) {
        if (rec[k].level != outputLevel) continue;
        rec[k].column = static_cast<uint8_t>(next);
        next += 2;
    }
    return 1;
}

// Returns 0 when nothing moves. A record with sons changes only its level, while one without sons
// gets a new column and its row is sorted.
short fsendloosedown(filesmalltree* block, short targetLevel, short nodeId, short placeFirst) {
    const short n = edit_count(block);
    if (n == 0) return 0;
    filegfunc* rec = block->nodes;
    const short at = edit_record_index(block, nodeId);
    filegfunc& node = rec[at];
    if (node.level == 0 && nodeId <= 0) return 0;

    int nearestSon = -1;
    for (int k = 1; k < n; ++k) {
        if (rec[k].uid >= kFirstEditUid) continue;
        for (int i = 0; i < record_inputs(rec[k]); ++i) {
            if (rec[k].fathers[i] != node.uid) continue;
            nearestSon = nearestSon < 0 ? rec[k].level : std::min<int>(nearestSon, rec[k].level);
        }
    }
    if (nearestSon >= 0) {
        if (placeFirst) return 0;
        // The record stops one level above the nearer of target and son: from level 2 with target
        // 9 and nearest son 6 it lands on 5. From level 5 it would gain nothing, so the call
        // returns 0.
        const int m = std::min<int>(targetLevel, nearestSon);
        if (m <= node.level + 1) return 0;
        node.level = static_cast<uint8_t>(m - 1);
        return 1;
    }

    if (node.level >= targetLevel) {
        if (!placeFirst) return 0;
        // 32 means no column below it was found, and the record then takes column -2.
        int smallest = 32;
        for (int k = 1; k < n; ++k) {
            if (rec[k].level != targetLevel) continue;
            // The record's own column shifts too if it is in this row. Columns 4, 6, 8 become 6,
            // 8, 10, and the record then takes 4.
            rec[k].column = static_cast<uint8_t>(rec[k].column + 2);
            smallest = std::min(smallest, record_column(rec[k]));
        }
        node.column = static_cast<uint8_t>(smallest < 32 ? smallest - 2 : -2);
        sort_into_row(block, targetLevel);
        return 1;
    }

    int firstOfOld = -1, firstOfTarget = -1, lastOfTarget = -1;
    for (int k = 0; k < n; ++k) {
        if (rec[k].level == node.level && firstOfOld < 0) firstOfOld = k;
        if (rec[k].level == targetLevel) {
            if (firstOfTarget < 0) firstOfTarget = k;
            lastOfTarget = k;
        }
    }
    // With the target row empty, record 0's column stands in for both ends.
    const int rightEnd = lastOfTarget >= 0 ? record_column(rec[lastOfTarget]) : record_column(rec[0]);
    const int leftEnd = firstOfTarget >= 0 ? record_column(rec[firstOfTarget]) : record_column(rec[0]);
    // The first record of its old row enters at the left end, others at the right unless
    // placeFirst is set.
    const bool goesLeft = firstOfOld == at || placeFirst;
    node.level = static_cast<uint8_t>(targetLevel);
    node.column = static_cast<uint8_t>(goesLeft ? leftEnd - 2 : rightEnd + 2);
    sort_into_row(block, targetLevel);
    return 1;
}

// Acts only when the deepest father shares the son's level, and then opens a row between them.
void afterchangefather(filesmalltree* block, filegfunc* son, filegfunc* newFather) {
    if (!son || !newFather) return;
    const short n = edit_count(block);
    filegfunc* rec = block->nodes;
    filegfunc* deepest = newFather;
    for (int i = 0; i < record_inputs(*son); ++i) {
        if (son->fathers[i] < 0 || n == 0) continue;
        filegfunc* father = &rec[edit_record_index(block, son->fathers[i])];
        if (father->level > deepest->level) deepest = father;
    }
    const int level = son->level;
    if (deepest->level != level) return;
    const int from = son->uid;
    // The son's uid doubles as its index here; a uid outside the count, as on a newly inserted
    // record, takes the other branch, which lifts the father instead.
    if (from >= 0 && from < n) {
        for (int k = from; k < n; ++k)
            if (rec[k].level >= level) ++rec[k].level;
        // A father stored after the son was pushed down with it. With both at level 2, both reach
        // 3 and the father returns to 2.
        if (deepest->level == son->level) deepest->level = static_cast<uint8_t>(son->level - 1);
    } else if (son->level > 0) {
        deepest->level = static_cast<uint8_t>(son->level - 1);
    }
    farb_Sort(block);
    farb_Compact(block);
}
