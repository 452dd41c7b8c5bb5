// The editor's one level of undo. Before a change, the operation stores what
// the change will touch under a kind (KVarb_storeUndo, which keeps the
// structure itself and hands every kind here); Undo restores it once.
//
// A record of kinds 1 to 3 names its tree: the main tree or compiled tree k
// of the world. Undo restores into that tree, never into whatever tree is
// shown by then; when the tree is gone, or a parameter record no longer fits
// its tree (other node count or families), nothing is restored and the
// record is dropped.
#pragma once

#include <cstdint>
#include <string>

#include "colour/palette.h"
#include "engine/editing/parameter_undo.h"
#include "platform/file_refs.h"

struct smalltree;
struct sfuncSystem;

struct EditorUndo {
    // The tree of kinds 1 to 3: −1 the main tree, else compiled tree k,
    // with the address it had when stored.
    int16_t treeIndex = -1;
    smalltree* tree = nullptr;
    UndoRecord params{};                 // kinds 1 and 2
    int16_t families[kUndoEntries]{};    // the family of each stored node
    double view[4]{};                    // kind 4: x0, x1, y0, y1
    cpalette palette{};                  // kind 5
    int16_t paletteIndex = 0;
    int16_t colorFuncIndex = 0;
    normalcolor colours[3]{};
    // Kind 7 stored as a document was replaced by another (a structure
    // preset): the replaced one's file record (with its state) and whether
    // its name must be asked for; Undo gives the document back under them.
    bool replacedKept = false;
    frefinfos replacedFile{};
    bool replacedNameNeedsAsking = false;
};
EditorUndo& editor_undo();

// Installs the editor's store into KVarb_storeUndo (done once by the window).
void install_editor_undo();

// The document written for kind 7: "Korvane undo" in the user's state
// folder. Tests point it elsewhere; empty restores the default.
FSRef undo_file_folder();
void set_undo_file_folder(const std::string& folder);
frefinfos undo_file();
// Removes the undo file (at start-up and at quit: a stale one must never be
// read back as if it were this run's).
void delete_undo_file();

// Restores kinds 1 to 5 into the tree the record names and the world, then
// sets the kind to 0. Kinds 0 and 7 do nothing here (kind 7 is the
// window's: it opens the undo file). True when something was restored.
bool KVarb_restoreUndo(sfuncSystem* world);
