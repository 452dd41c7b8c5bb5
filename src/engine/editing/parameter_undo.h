// Light snapshots of what mutation and parameter edits change: each node's
// component id, lock mask and parameters (optionally those of compiled trees
// too) and, in the world variant, the current palette and colour function.
// The structure, keyframes, option modes and shade settings are not part of
// a snapshot: structural undo works on the file form.
#pragma once

#include <cstdint>

#include "colour/palette.h"
#include "engine/core/node.h"

struct smalltree;
struct sfuncSystem;

inline constexpr int kUndoEntries = 256;

struct UndoEntry {
    int16_t id;
    uint8_t lockMask;    // the mask's low byte
    uint8_t paramCount;
    double params[kParams];
};

// Entries are applied by position: entry k goes to the k-th node visited.
struct UndoRecord {
    int16_t count;       // entries stored
    int16_t cursor;      // next entry to apply while restoring
    UndoEntry entries[kUndoEntries];
    cpalette palette;
    int16_t colorFuncIndex;
};

// Tree visitors (data is an UndoRecord).
int arb_TP_setundo(smalltree* tree, gfunc* node, void* record);
int arb_TP_getundo(smalltree* tree, gfunc* node, void* record);

// The tree's nodes in order, with descend also every holder's inner tree
// right after the holder.
void arb_SavetoUndoTree(smalltree* tree, UndoRecord* r, short descend);
void arb_RestorefromUndoTree(smalltree* tree, UndoRecord* r, short descend);

// The same over the main tree, plus the current palette and colour function.
void arb_SavetoUndoCTree(sfuncSystem* world, UndoRecord* r, short descend);
void arb_RestorefromUndoCTree(sfuncSystem* world, UndoRecord* r, short descend);
