// What may be put in a node by chance, and the three ways a node changes
// what it is without a structural edit: another component of any family,
// another family (the node's and its sons' selectors adapted), and a
// compiled-tree holder taking the family of its inner tree.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;

// May mutation give the node component (type, id)? extra is not read.
bool CanHave(smalltree* tree, gfunc* node, short type, short id, short permissive, bool extra);

// Releases the node's component state, binds (type, id) by mode, then tidies
// the main tree of the program's world, or flags a change of structure for
// any other (compiled) tree.
void arb_ChangeFuncID(smalltree* tree, gfunc* node, short type, short id, short mode);

// Moves the node to another family, choosing the component to fit, and
// adapts the node's selectors and those of every son. Returns the number of
// sons when the output count changed, else the binding's result.
short arb_ChangeTileType(smalltree* tree, gfunc* node, short newType, short id);

// Gives the holder the family that matches its inner tree's shape (the
// binding itself is the caller's). 1 when the type changed; 0 when it
// already fits or there is no inner tree.
short arb_FixCTholdertype(smalltree* inner, gfunc* holder);
