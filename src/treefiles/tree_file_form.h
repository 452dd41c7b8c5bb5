// The file readers' and writers' side of the tree file form: a live tree to
// a block and back, with the rules that older file versions need.
#pragma once

#include "engine/core/tree.h"
#include "platform/file_refs.h"
#include "engine/core/tree_file_record.h"

// Versions of the tree file form that the readers accept.
inline constexpr short kFirstReadableVersion = 15;

// Live tree to block (the same block as arb_2_farb: "Main" as name, version
// 23, reserved bytes 0). Every node's unique id becomes its index and the
// tree's layout-changed flag is cleared.
void arb_writeSTFileformat(smalltree* tree, filesmalltree* out, short keyCount);

// Block read from a file of the given version to live tree: id 63 is the
// holder up to version 18, option bytes are kept from version 23 on. The
// block is checked first; a refused block leaves the tree unchanged.
// Returns the repairs made (0 for a sound block) or kFormRefused.
int arb_readSTFileformat(const filesmalltree* in, smalltree* tree, short version);

// The version at the start of the file, or 0 when it cannot be opened or is
// shorter than the version field.
short smalltree_getversion(const frefinfos* file);

// The block's name field as the tree's name, cut to the 31 characters the
// tree holds.
void form_name_to_tree(const filesmalltree* form, smalltree* tree);

// The tree's name in the block's name field.
void tree_name_to_form(const smalltree* tree, filesmalltree* form);
