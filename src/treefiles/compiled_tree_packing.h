// Making compiled trees in the editor: packing the selected node (and the
// nodes down to the second marked node) into a compiled tree held by the
// selected node, loading a compiled-tree file into the selected node, and
// opening one as the main tree. They act on the world's main tree only,
// never while a compiled tree is in edit, and the world holds at most 16
// compiled trees. Each keeps the whole document for Undo once it is sure
// to change it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/tree_file_record.h"
#include "platform/file_dialog.h"
#include "platform/file_refs.h"

// Marks (subtreeMark = 1) the nodes on son paths from `from` that lead to
// `to`, `to` included: a compiled-tree holder on a path ends that path
// unmarked. Every other node's mark is cleared. Returns the marked count.
int flagsubtreeList(smalltree* tree, gfunc* from, gfunc* to);

// What packing the selected node down to the marked one would take: the
// body (the marked nodes, in tree order) and whether it can be packed. A
// body with a link into it from outside (other than from the selected
// node) or out of it (other than from the marked node) cannot: the holder
// would change what those links read.
struct PackPlan {
    bool packable = true;
    int node = -1;          // the selected node's index
    int marked = -1;        // the marked node's index, −1 to pack the node alone
    std::vector<int> body;  // indices of the marked nodes, in tree order
};
PackPlan plan_compiled_tree(sfuncSystem* world);

// Packs the plan into ct, held by the node from then on. 1 when done.
int smalltree_newCTfromSel(sfuncSystem* world, const PackPlan& plan, smalltree* ct);

// The document command: refused (0, nothing changed) while a compiled tree
// is in edit, when 16 compiled trees exist or when the selection cannot be
// packed; otherwise the whole document is stored for undo first. 1 when done.
int KVarb_CreateNewCT(sfuncSystem* world);

// Removes the last compiled tree of the world's table (one allocated for a
// load or a pack that then failed) and frees it; a holder pointing at it
// gets none.
void release_last_compiled_tree(sfuncSystem* world, smalltree* tree);

// The compiled-tree open dialog ("Open compiled tree..."): the wanted
// types in order, the preview, starting at gSmalltreefspec. True with the
// chosen file (also kept in gSmalltreefspec); false when cancelled.
bool ask_compiled_tree_file(const std::vector<OSType>& types, PreviewProc preview, frefinfos* file);

// Asks for a compiled-tree file of the node's type and loads it into the
// node (its own compiled tree, or ct, or a new one): 1 when loaded, the
// whole document kept for Undo first. A failed load leaves the node, the
// table and the undo record as they were (a beep for a new tree).
int smalltree_setcomponent(sfuncSystem* world, gfunc* node, smalltree* ct, filesmalltree* scratch);

// The document command: loads a compiled-tree file into the selected node.
int KVarb_DirectOpenCT(sfuncSystem* world);

// Opens a compiled-tree file's bytes as the document's main tree (fileName,
// length-prefixed, names it). Only the tree is replaced: the view, the
// keyframes' cameras and palettes, the time and the colour settings stay the
// document's, and its key count becomes the tree's. The whole document is
// kept for Undo once the file has loaded. 0, with nothing changed and the
// error said, when the bytes are not a tree that loads.
int import_compiled_tree(sfuncSystem* world, std::span<const uint8_t> bytes, const unsigned char* fileName);

// The default name and folder of compiled-tree files, kept between dialogs.
extern frefinfos gSmalltreefspec;
// The compiled-tree open dialog's preview (installed by the editor).
extern PreviewProc gCompiledTreePreview;
