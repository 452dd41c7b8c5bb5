// Starting, emptying, resetting, tidying and deep-copying a world's tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/world.h"

// Seconds on the wall clock, read once by arb_Init for its seed; tests
// install a fixed clock.
using SecondsClock = int64_t (*)();
extern SecondsClock gArbInitClock;

// The seed arb_Init gives the engine's generator for a clock reading: the
// seconds modulo 7375, or when that is 0 the seconds as an unsigned 32-bit word.
uint32_t arb_InitSeed(int64_t seconds);

// First initialisation of a world: seeds the engine's generator, sets the
// lanes' octave settings and the world's defaults, and empties the tree.
void arb_Init(sfuncSystem* world);

// Empties the main tree. With freeCompiled the compiled trees are disposed
// (and, with freeAux, every node's component memory first).
void arb_Clear(sfuncSystem* world, short freeCompiled, short freeAux);

// Makes the main tree one node bound to (type, id), with the default view.
void arb_presetinit(sfuncSystem* world, short type, short id);

// Frees component memory (when freeAux) and disposes every compiled tree.
void arb_ClearAuxMemory(sfuncSystem* world, short freeAux);

// Tidies the main tree after an edit: ids, flags, output row, colour function.
void arb_ServiceChanges(smalltree* tree, short keep);

// The compiled tree a holder of the world names by its slot, or null when
// the slot is not below the table's count (or the table entry is empty).
smalltree* holder_compiled_tree(const sfuncSystem* world, int16_t slot);

// The part of a world that travels with its tree: the main tree, the world's
// fields, the lane records and the noise tables, from the world's first byte.
size_t world_tree_extent();

// Deep copy of src's tree part into dst (a cleared or live world): dst's links,
// owners, lane tables, component memory and compiled trees are its own;
// pictures stay src's and are marked borrowed in dst. dst's previous compiled
// trees and component memory are released. Returns 1, or 0 with dst
// unchanged when an allocation fails.
int arb_Copy(sfuncSystem* src, sfuncSystem* dst);
