// Compiled trees: making them (new, from one node, from a selection), the
// world's table of them, and the compiled-tree file ('stNM', name ending in
// ".cpNM": one tree file form block of 14,264 bytes).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/world.h"
#include "platform/file_refs.h"
#include "engine/core/tree_file_record.h"

inline constexpr OSType kCompiledTreeCreator = fourcc("Reru");

// A cleared compiled tree appended to the world's table; with a holder, the
// holder's inner tree and slot name it. Null (nothing changed) when the
// table already holds 16 trees or memory is short.
smalltree* smalltree_Allocate(sfuncSystem* world, gfunc* holder);

// Clears the tree: nodeCount nodes (0..32), version 23, output level 1,
// name "Untitled". The counts of inputs and outputs are not stored.
void smalltree_new(smalltree* tree, short inputs, short outputs, short nodeCount);

// Makes tree a one-node compiled tree holding a copy of node (a holder is
// copied as component 0 of its family), fed by compiled-tree inputs.
void smalltree_newCT(sfuncSystem* world, gfunc* node, smalltree* tree);

// Copies source into destination, a node of a new compiled tree whose first
// node is firstNode: the first node reads compiled-tree inputs, the others
// keep their selectors, packing, lock mask and layout.
void smalltree_copyfunc(gfunc* firstNode, const gfunc* source, gfunc* destination);

// Saves a held compiled tree through the save dialog ("Save Compiled tree as
// ..."). Returns 1 when the file was written; 0 when cancelled, and after a
// beep when the holder gives no file type or the file cannot be written
// (the old file then stays as it was).
int smalltree_save(smalltree* tree, gfunc* holder, frefinfos* file, filesmalltree* block);

// Whether the main tree can leave as a compiled-tree file and come back as
// it is: one that reads pictures or movies (the document's inputs), or whose
// holders hold compiled trees (one file holds one tree), cannot.
bool main_tree_travels_alone(const sfuncSystem* world);

// The main tree as its compiled-tree file holds it: level-0 master inputs
// X, Y, Z, W become compiled-tree inputs 1..4 in the block only (the live
// tree keeps its selectors), with the document's key count (at least 1).
void main_tree_compiled_form(sfuncSystem* world, filesmalltree* block);

// Saves the world's main tree as a compiled-tree file ("Save compiled tree
// as ...") in the form above. A tree that cannot travel alone beeps before
// anything is asked. Returns as smalltree_save.
int smalltree_convertsave(sfuncSystem* world, frefinfos* file, filesmalltree* block);

// The bytes of a compiled-tree file: its one block, never more. False (the
// error said) when the file cannot be opened.
bool read_compiled_tree_file(const frefinfos* file, std::vector<uint8_t>* bytes);

// Reads the compiled-tree file into tree (flag is not read). Returns 1, or 0
// with the tree untouched when the file cannot be opened, is short, has a
// version outside 15..23 or a block the check refuses (the error says why).
// A block that needed repairs loads, with a warning left in KV_report_error.
int smalltree_load(smalltree* tree, const frefinfos* file, short flag, filesmalltree* block);

// The reading behind smalltree_load, on the file's bytes; fileName (length-
// prefixed, may be null) becomes the tree's name without its ending.
int smalltree_load_bytes(std::span<const uint8_t> bytes, smalltree* tree, filesmalltree* block,
                         const unsigned char* fileName);

// Level-0 selectors above 13 become 8 less: compiled-tree inputs 14..17 back
// to master inputs 6..9, for a compiled tree opened as the main tree.
void UnconvertCTinput(smalltree* tree);
