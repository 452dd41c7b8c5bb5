// What the structural edits and the file code need of the editor: which
// compiled tree is open in the tree view, the structural undo store and the
// selection. No window code: the editor owns the globals and shows them.
#pragma once

#include <cstdint>

#include "engine/core/tree_file_record.h"

struct gfunc;
struct smalltree;

// The compiled tree open for editing in the tree view, or null.
extern smalltree* gCurstree;
// 1 while gCurstree is edited in place of the main tree.
extern short gCurstreeEdit;
// The holder node of the compiled tree open for editing.
extern gfunc* gCurstreefather;

// True while a compiled tree (not the main tree) is what the edits work on.
bool compiled_tree_open_for_editing();

// The editor's structural undo state: the file form of a tree as it was
// before the last accepted structural edit.
struct StructuralUndo {
    bool stored = false;
    filesmalltree block{};
};

// The store the editor restores from; tests read and reset it.
StructuralUndo& structural_undo_store();

// The kind of the stored undo (0: nothing to undo): 1 parameters of a tree,
// 2 the same with its compiled trees, 3 the structure, 4 the view, 5 the
// colour state, 7 the whole document in the undo file.
extern int16_t gUndofilled;

// Stores the undo state before a change and sets gUndofilled to the kind.
// Kind 3 keeps the tree's file form here (which renumbers its unique ids to
// their indexes); every kind is then handed to the editor's store (see
// SetUndoStoreHook), which keeps the other kinds and names the tree.
void KVarb_storeUndo(smalltree* tree, short kind);

// The editor's part of storing an undo record; called after gUndofilled and
// (for kind 3) the file form are set. Returns the previous hook.
using UndoStoreProc = void (*)(smalltree* tree, short kind);
UndoStoreProc SetUndoStoreHook(UndoStoreProc hook);

// One structural undo per editor action: while a batch is open only the
// first accepted command stores the undo state; a batch opened "already
// stored" lets none store (the action stored its own state first).
class StructuralUndoBatch {
public:
    explicit StructuralUndoBatch(bool alreadyStored = false);
    ~StructuralUndoBatch();
    StructuralUndoBatch(const StructuralUndoBatch&) = delete;
    StructuralUndoBatch& operator=(const StructuralUndoBatch&) = delete;

private:
    bool outerOpen_;
};

// The connect dialog the relinking commands run: it edits the son's four
// father references and selectors in place and answers 1 for OK, 0 for
// Cancel. The editor installs the real one; with none installed the answer
// is Cancel.
using ConnectDialogProc = short (*)(filegfunc* son, filegfunc* father, short compiledTreeOpen, short masterInputs);
ConnectDialogProc SetConnectDialogHook(ConnectDialogProc hook);
short do_connect_dlog(filegfunc* son, filegfunc* father, short compiledTreeOpen, short masterInputs);

// Clamps the tree's selected index into 0..count − 1, stores it back and
// returns that node (null for an empty tree).
gfunc* KVarb_getselection(smalltree* tree);
