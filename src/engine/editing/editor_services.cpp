/*
 * Holds the editing state that structural commands share: the open compiled tree, the undo
 * snapshot with its batch flags, and the hooks through which the editor supplies its undo store
 * and connect dialog. A command calls KVarb_storeUndo before it changes the tree, and the batch
 * flags decide whether a kind 3 call takes a new snapshot or keeps the earlier one.
 */
#include "engine/editing/editor_services.h"

#include <algorithm>

#include "engine/core/tree.h"
#include "engine/editing/tree_file_bridge.h"

smalltree* gCurstree = nullptr;
short gCurstreeEdit = 0;
gfunc* gCurstreefather = nullptr;

bool compiled_tree_open_for_editing() { return gCurstree != nullptr && gCurstreeEdit != 0; }

StructuralUndo& structural_undo_store() {
    static StructuralUndo store;
    return store;
}

namespace {
bool gBatchOpen = false;
bool gBatchStored = false;
ConnectDialogProc gConnectDialog = nullptr;
}  // namespace

// A batch inside another belongs to the outer action.
StructuralUndoBatch::StructuralUndoBatch(bool alreadyStored) : outerOpen_(gBatchOpen) {
    // An inner batch's alreadyStored argument has no effect, because the outermost batch has
    // already set the flag.
    if (!gBatchOpen) gBatchStored = alreadyStored;
    gBatchOpen = true;
}

StructuralUndoBatch::~StructuralUndoBatch() {
    gBatchOpen = outerOpen_;
    if (!outerOpen_) gBatchStored = false;
}

int16_t gUndofilled = 0;

namespace {
UndoStoreProc gUndoStoreHook = nullptr;
}

UndoStoreProc SetUndoStoreHook(UndoStoreProc hook) {
    const UndoStoreProc previous = gUndoStoreHook;
    gUndoStoreHook = hook;
    return previous;
}

void KVarb_storeUndo(smalltree* tree, short kind) {
    if (kind == 3) {
        if (!tree) return;
        // Leaving here also skips gUndofilled and the hook, so the snapshot from before the
        // action's first change survives.
        if (gBatchOpen && gBatchStored) return;
        StructuralUndo& store = structural_undo_store();
        arb_2_farb(tree, &store.block, tree->keyCount);
        store.stored = true;
        if (gBatchOpen) gBatchStored = true;
    }
    gUndofilled = kind;
    if (gUndoStoreHook) gUndoStoreHook(tree, kind);
}

ConnectDialogProc SetConnectDialogHook(ConnectDialogProc hook) {
    const ConnectDialogProc previous = gConnectDialog;
    gConnectDialog = hook;
    return previous;
}

short do_connect_dlog(filegfunc* son, filegfunc* father, short compiledTreeOpen, short masterInputs) {
    return gConnectDialog ? gConnectDialog(son, father, compiledTreeOpen, masterInputs) : 0;
}

gfunc* KVarb_getselection(smalltree* tree) {
    const int count = std::clamp<int>(tree->count, 0, kMaxNodes);
    if (count == 0) return nullptr;
    // count is at least 1 here, so a selected index of −1 becomes 0 and one past the end becomes
    // the last node.
    tree->selected = static_cast<int16_t>(std::clamp<int>(tree->selected, 0, count - 1));
    return &tree->nodes[tree->selected];
}
