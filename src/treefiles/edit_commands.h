// The structural edit commands the editor's tree view and menus call: moving,
// relinking and deleting nodes, inserting nodes around a node, and splitting
// a node in two. Each converts the tree being edited into the work block,
// checks, edits the records and ends through structural_edit_finish; a
// refusal beeps once (a few refuse silently, as noted) and leaves the tree
// and the undo store as they were. Results: 1 done, 0 refused.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/tree_file_record.h"

struct gfunc;
struct smalltree;

// The one exit of every command: refuses (one beep, 0) a block with a record
// above level 13 or a father after its son, or one the form check would
// refuse; otherwise stores the structural undo state and rebuilds the live
// tree selecting selectId (when ≥ 0). Nothing can refuse after the undo is
// stored, so an undo always matches a change.
short structural_edit_finish(filesmalltree* block, smalltree* tree, short selectId);

// Moving, relinking and deleting.
short farb_sendLR(smalltree* tree, gfunc* node, short step);
short farb_sendmainout(smalltree* tree, gfunc* node);
short farb_sendUp(smalltree* tree, gfunc* node);
short farb_sendDown(smalltree* tree, gfunc* node);
short farb_UICompact(smalltree* tree, gfunc* node);
short farb_ChangeMasterInput(smalltree* tree, gfunc* node, short inCompiledTree, short firstSelector);
short farb_Disconnect(smalltree* tree, gfunc* node);
short farb_DeleteComp(smalltree* tree, gfunc* node);
// As farb_DeleteComp, but a son reading output c of the node takes the
// node's input (c − 1) modulo the node's input count, so every son of a
// node with more outputs than inputs keeps a link.
short farb_RemoveBridge(smalltree* tree, gfunc* node);
short farb_RecConnectfather(smalltree* tree, gfunc* son, gfunc* father);
short farb_Changefather(smalltree* tree, gfunc* son, gfunc* father);

// Inserting around a node. farb_insertBefore and farb_ReplaceW3DGroup refuse
// a tree too deep (or, for the group, a node of the wrong shape) without a
// beep; farb_insertTOP reads no node (the menu passes none).
short farb_AddBRANCH(smalltree* tree, gfunc* node);
short farb_insertTOP(smalltree* tree, gfunc* node, short variant);
short farb_AddsideBRANCH(smalltree* tree, gfunc* node);
short farb_insertBefore(smalltree* tree, gfunc* node);
short farb_PackOUT(smalltree* tree, gfunc* node);
short farb_ReplaceW3DGroup(smalltree* tree, gfunc* node, short variant);

// Replaces the node by two simpler components sharing its inputs.
int farb_Split(smalltree* tree, gfunc* node);

// Mixing steps on a work block: join two (three) records of `outputs`
// outputs into one blend, moving a's sons onto it. Only the unique ids and
// columns of a, b (and c) are read, on entry, so they may be copies. Return
// the blend's unique id, or 0 after one beep when the block is full.
short farb_MixSameTypes(filesmalltree* block, filegfunc* a, filegfunc* b, short outputs);
short farb_MixSameTypes3(filesmalltree* block, filegfunc* a, filegfunc* b, filegfunc* c, short outputs);

// A second instance of the node's component beside it, fed by the same
// inputs, mixed with the node.
int farb_AddSimilar(smalltree* tree, gfunc* node);

// Output completion: loose records toward the output row, then the output
// row joined into one result. fcompleteOutput works on the block.
int farb_completeOutput(smalltree* tree);
int fcompleteOutput(filesmalltree* block, short level);

// Inserting after a node: a component of `mode` outputs (0: as many as the
// node; other values act as 0), one-input filters, the colour-picture append.
int farb_InsertAfter(smalltree* tree, gfunc* node, int mode);
int farb_InsertFilter1Out(smalltree* tree, gfunc* node, int unused);
int farb_AppendColorPicture(smalltree* tree, gfunc* node);

// The commands by name, for tests, the fuzz target and the edit tool: node
// and second are nodes of the tree (or null), arg the command's integer.
struct EditCommand {
    const char* name;
    short (*run)(smalltree* tree, gfunc* node, gfunc* second, int arg);
};
std::span<const EditCommand> edit_commands();
const EditCommand* find_edit_command(const char* name);
