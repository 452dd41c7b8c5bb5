// Small helpers over the records of a work block that the structural-edit
// primitives share: counts, levels and the per-row column sort.
#pragma once

#include <algorithm>

#include "engine/core/family_shape.h"
#include "engine/core/tree_file_record.h"

struct gfunc;
struct smalltree;

// The block's record count, bounded to what it can hold.
inline short edit_count(const filesmalltree* block) {
    return static_cast<short>(std::clamp<int>(block->count, 0, kMaxNodes));
}

// Inputs of the record's family.
inline int record_inputs(const filegfunc& rec) { return family_input_count(rec.type); }

// Columns compare as signed bytes.
inline int record_column(const filegfunc& rec) { return static_cast<int8_t>(rec.column); }

// The highest level of any record (0 for an empty block).
int highest_level(const filesmalltree* block);

// Whether a record from index 1 on, below the edit ids, takes a father
// reference to uid (the node has sons).
bool record_has_sons(const filesmalltree* block, short uid);

// Orders one row by column: from the row's end down, the greatest column
// (the last one on ties) is swapped into place.
void sort_row_by_column(filegfunc* row, int count);

// Moves the records below level to the front (keeping their order), then
// sorts the row at level by column.
void sort_into_row(filesmalltree* block, int level);

// The open compiled tree's holder takes the family of the tree's new shape.
void fix_holder_family(smalltree* tree, gfunc* holder);
