// The shape of a compiled tree: its input and output counts, the file type
// and holder family that go with them, and the choice of the depth-cue and
// global-shade nodes before a render.
#pragma once

#include <cstdint>

#include "colour/access_pix.h"

struct smalltree;
struct sfuncSystem;
struct gfunc;

// 'stNM' for N inputs and M outputs (0 for an input count outside 1..4);
// stores the holder's family in *family and appends ".cpNM" to the
// length-prefixed fileName (as make_name adds an ending) when they are given.
OSType getTreeFTYPE(short inputs, short outputs, short* family, unsigned char* fileName);

// The holder family of a compiled-tree file type; 1 for any other code.
short getTreeTileType(OSType fileType);

// The tree's input count (from its level-0 nodes: master inputs when
// mainTree is set, compiled-tree inputs otherwise) and output count (from its
// output row, when outputs is given). Records the output row's first index
// and that node's output count in the tree's master index and output count.
void smalltree_GetInOuts(smalltree* tree, short* inputs, short* outputs, short mainTree);

// Chooses the world's depth-cue node and global-shade node from the main
// tree's kept ids, with defaultNode (the master, or its f43 fourth father)
// where the tree names none; a kept id that names no node becomes −1.
void search_RenderingInputs(sfuncSystem* world, gfunc* defaultNode);
