// Turning a tree into its evaluable form before a render: loop numbering and
// marking, the wiring of every input of every lane, input modes, the output
// channels, message 7 to every node (after a structure change) and the
// render-time parameter pass with message 8.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;
struct sfuncSystem;

// Prepares the world's main tree as far as its change flags require, and
// its lanes for a render (KV_prepare_lanes); returns the master node's
// family type code (0 for an empty tree).
int KV_prepare_evaluation(sfuncSystem* world, int flag);

// Everything of the lanes a render reads and no block sets before it: the
// octave settings at their defaults with the document's octave count on
// every lane, no colour record, and no node's block-empty mark. A render
// then never depends on what an earlier render, preview or edit left.
void KV_prepare_lanes(sfuncSystem* world);

// The full structural preparation of the main tree (the tree is the world).
void preparetree(smalltree* tree);

// Clears every "evaluated by its son" mark of the tree. The mark is saved
// with the tree and copied by edits, so it must not outlive the son that
// set it: message 7 sets it again where a son still evaluates its father.
void clear_son_marks(smalltree* tree);

// Marks (set) or unmarks the sons of node for loop k, recursively: −1 when
// the node has no son, 1 when a path below it reaches a loop end, else 0.
int propagateloopflag(smalltree* tree, gfunc* node, short depth, short loop, bool set);

// The master input an unset selector of the node's input stands for (the
// evaluation wires it so): X, Y, then Z and W, or X and Y again for a node
// that takes a point twice; unset again past the fourth input.
int16_t default_master_selector(const gfunc* node, int input);

// Default selectors and master-input wiring of one node, all eight lanes.
void preparemasterinputs(sfuncSystem* world, gfunc* node);

// The default master input of every input of the node left unset, as a
// render's preparation gives it (binding the node clears the inputs its
// component does not have again).
void settle_master_selectors(gfunc* node);

// Father wiring of one node: lane −1 wires all eight lanes.
void preparerfunc(gfunc* node, short lane);

// Input modes of one node from its fathers.
void SetPackinsflag(gfunc* node);

// Packed links that come out of compiled trees.
void SetCTPackinsflag(gfunc* node);

// Output row, master node and output channels of a tree.
void prepareMasterOut(smalltree* tree);

// The render-time parameter pass; world is null inside a compiled tree.
void prepareParams4render(smalltree* tree, sfuncSystem* world, double ox, double oy, double oz);

// The loop-membership bit of loop k (none for k outside 1..31).
inline uint32_t loop_bit(int k) { return (k >= 1 && k < 32) ? (uint32_t(1) << k) : 0; }

// The trees being prepared, outermost first: a compiled tree already on
// this path, or one more than eight trees deep, counts as having no nodes.
bool prepare_path_admits(const smalltree* tree);
void prepare_path_push(const smalltree* tree);
void prepare_path_pop();
bool prepare_path_contains(const smalltree* tree);
