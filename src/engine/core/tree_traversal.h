// Small services over one tree: visiting nodes (with or without the inner
// trees of compiled-tree holders), finding a node by unique id, selection,
// id renumbering, the derived flags of the main tree and the tree-view layout.
#pragma once

#include <cstdint>

#include "engine/core/node.h"
#include "platform/geometry.h"

struct smalltree;
struct sfuncSystem;

// A tree visitor: called with the tree that holds the node (the world for
// the main tree, the inner tree for nodes of a compiled tree).
using TreeVisitor = int (*)(smalltree* tree, gfunc* node, void* data);

// Compiled-tree holders are followed at most this deep; a holder whose tree
// is already on the path counts as empty, so a damaged document that makes a
// tree contain itself cannot recurse forever.
inline constexpr int kMaxHolderDepth = 8;

// Visits nodes 0..count−1 of this tree only. Returns the last visitor result (0 if none).
int arb_TraverseST(smalltree* tree, TreeVisitor visit, void* data);

// Visits every node in array order; right after a holder (id 127) whose inner
// tree has nodes, the inner tree is visited the same way. Returns the last
// visitor result (0 if none).
int arb_TraverseAll(smalltree* tree, TreeVisitor visit, void* data);

// The node with the unique id, searched from the last node down (so the
// highest index wins); its index goes to *index when given. Null when none.
gfunc* arb_findID(smalltree* tree, short id, short* index);

// Selects the node with the unique id (unchanged when none has it); a
// negative id selects the last node (−1 in an empty tree).
void arb_selectbyID(smalltree* tree, short id);

// Gives every node the unique id equal to its index; with keep set, each of
// the two kept ids follows the first node whose old id it named.
void arb_resetUniqIDs(smalltree* tree, short keep);

// Recomputes the derived flags of the main tree: picture inputs in use,
// holder count, output row, colour-function bounds, output-row kinds.
// With descend set, the picture test also looks one level into inner trees.
void arb_RecomputeFlags(sfuncSystem* world, short descend);

// Centres each level: column becomes 2·column + 1 − (nodes on its level).
void arb_BalancedisplayIndex(smalltree* tree);

// Tree-view positions of every node for a view drawn in r.
void arb_computelocations(smalltree* tree, Rect r);

// True for the picture and movie components (their node names an input slot).
bool is_picture_component(int16_t type, int16_t id);

// Family type codes.
enum FamilyType : int16_t {
    kF11 = 1, kF21 = 2, kF22 = 3, kF31 = 4, kF32 = 5, kF42 = 6, kF23 = 7, kF33 = 8, kF43 = 9,
    kF24 = 10, kF34 = 11, kF44 = 12, kF25 = 13, kF41 = 15, kF12 = 16, kF13 = 17, kF14 = 18,
};
