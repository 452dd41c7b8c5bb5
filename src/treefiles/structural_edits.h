// Structural edits work on the file form of the tree being edited, in the
// world's file scratch buffer: records move more easily than linked nodes,
// and links survive moves because they are unique ids. A command converts
// the live tree (structural_edit_begin), checks its preconditions (a refusal
// beeps once and leaves tree and undo store alone: structural_edit_refuse),
// stores the undo state once they pass (structural_edit_accept), edits the
// records with the primitives below and ends with ArbreRebuild.
#pragma once

#include <cstdint>

#include "engine/core/tree_file_record.h"

struct gfunc;
struct smalltree;
struct sfuncSystem;

// Unique ids of the records an edit creates (companions take the next ones).
inline constexpr int16_t kNewRecordUid = 77;
// Sons are searched among records below this unique id.
inline constexpr int16_t kFirstEditUid = 70;
// Levels the compaction keeps counts for.
inline constexpr int kEditLevels = 14;

// farb_insertentry modes.
enum InsertMode : short {
    kInsertBefore = 0,       // at the reference's place; the reference moves right in the array
    kInsertBeside = 1,       // after the reference on its row, column + 2
    kInsertBesideShift = 2,  // as 1, the rest of the row first moves two columns right
    kInsertAbove = 3,        // between the reference and its fathers
    kInsertBelow = 4,        // a new row between the reference and its sons
    kInsertRowBelow = 5,     // at the end of the row below the reference
};

// The world's file scratch buffer as the work block.
filesmalltree* edit_work_block(sfuncSystem* world);

// Converts the live tree into the program world's work block and returns it.
filesmalltree* structural_edit_begin(smalltree* tree);

// The preconditions passed: stores the structural undo state of the tree.
void structural_edit_accept(smalltree* tree);

// A refused command: one beep, result 0.
short structural_edit_refuse();

// The index of the record with the unique id; a negative id, or one that no
// record carries, selects the last record (−1 for an empty block).
short edit_record_index(const filesmalltree* block, short uid);

// Ends every structural edit: rebuilds the live tree from the block,
// reattaches compiled trees to holders and selects selectId (when ≥ 0).
// Returns 1, or 0 when the block is refused by the form check (the tree is
// then as it was).
short ArbreRebuild(filesmalltree* block, smalltree* tree, short selectId);

// Makes room for one new record relative to the record of referenceId and
// returns it (a copy of a neighbour for the caller to fill); null, with the
// block unchanged, when the block is full, empty or the mode is unknown.
filegfunc* farb_insertentry(filesmalltree* block, short referenceId, short mode);

// Sorts the records by level, then each level by column.
void farb_Sort(filesmalltree* block);

// Recomputes levels from the links, removes empty levels, then sorts.
void farb_Compact(filesmalltree* block);

// Puts the record that was on the output row when the block was made back
// on the output row.
void keepOutputLastlevel(filesmalltree* block);

// Moves a node without sons to the output row: 1, or a beep and 0.
short fsendtomain(filesmalltree* block, short outputLevel, short nodeId);

// Moves a node down to targetLevel (placeFirst: at the row's left end):
// 1 when it moved, else 0 without a beep.
short fsendloosedown(filesmalltree* block, short targetLevel, short nodeId, short placeFirst);

// Restores the level order after son got newFather (both records of block).
void afterchangefather(filesmalltree* block, filegfunc* son, filegfunc* newFather);

// Change a live node's family to another input count (choice 10..13 for
// one to four inputs) or output count (choice 5..8 for one to four
// outputs). farb_ReplaceINtype returns 0 and changes nothing for a shape no
// family has or an unknown choice; farb_ReplaceOUTtype ignores an unknown
// choice. Both return 1 otherwise.
short farb_ReplaceINtype(smalltree* tree, gfunc* node, short choice);
short farb_ReplaceOUTtype(smalltree* tree, gfunc* node, short choice);
