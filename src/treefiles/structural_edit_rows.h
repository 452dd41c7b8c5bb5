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

// Outputs of the record's family.
inline int record_outputs(const filegfunc& rec) { return family_output_count(rec.type); }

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

// The record index (the unique id, right after conversion) of a node of the
// tree, or −1 for a null node or one that is not among the tree's nodes.
short node_record_uid(const smalltree* tree, const gfunc* node);

// Input i reads output j (1..5) of the record with unique id father.
void link_input(filegfunc& rec, int i, short father, int output);

// Input i reads nothing: no father, selector 0.
void free_input(filegfunc& rec, int i);

// A record an edit creates: the component (type, id), unique id uid, option
// mode 0, every input free. A copy of a holder gives up the holder's slot.
void make_new_record(filegfunc& rec, int16_t type, int16_t id, int16_t uid);

// Frees the record's inputs its family does not have and those left reading
// an output of no record, or an output their father lacks.
void free_dangling_inputs(const filesmalltree* block, filegfunc& rec);

// Each input of a later record below the edit ids (a son) that reads output
// `from` of the record uid reads output `to` of newFather instead.
void move_son_links(filesmalltree* block, short uid, int from, short newFather, int to);

// The open compiled tree's holder takes the family of the tree's new shape.
void fix_holder_family(smalltree* tree, gfunc* holder);
