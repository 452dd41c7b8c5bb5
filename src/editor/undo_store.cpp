#include "editor/undo_store.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "editor/document_changes.h"
#include "editor/parameter_clipboard.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/shading/colour_functions.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "treefiles/document_file.h"
#include "treefiles/structural_edits.h"

namespace {

constexpr const char* kUndoFileName = "Korvane undo";
std::string gUndoFolder;

// The tree as the record names it: −1 the main tree, k compiled tree k;
// −2 when it is neither (then it cannot be named and is not restored).
int16_t tree_index(const sfuncSystem* w, const smalltree* tree) {
    if (!w || !tree) return -2;
    if (tree == static_cast<const smalltree*>(w)) return -1;
    const int n = std::clamp<int>(w->compiledCount, 0, kMaxCompiledTrees);
    for (int k = 0; k < n; ++k)
        if (w->compiled[k] == tree) return int16_t(k);
    return -2;
}

smalltree* named_tree(sfuncSystem* w, int16_t index, smalltree* stored) {
    if (!w) return nullptr;
    if (index == -1) return w;
    if (index < 0 || index >= std::clamp<int>(w->compiledCount, 0, kMaxCompiledTrees)) return nullptr;
    return w->compiled[index] == stored ? stored : nullptr;
}

struct FamilyList {
    int16_t* families;
    int count;
};

int collect_family(smalltree*, gfunc* node, void* data) {
    auto* list = static_cast<FamilyList*>(data);
    if (list->count < kUndoEntries) list->families[list->count] = node->type;
    ++list->count;
    return 0;
}

int count_families(smalltree* tree, short descend, int16_t* families) {
    FamilyList list{families, 0};
    if (descend)
        arb_TraverseAll(tree, collect_family, &list);
    else
        arb_TraverseST(tree, collect_family, &list);
    return list.count;
}

// A parameter record fits its tree when the same number of nodes of the
// same families would take its entries.
bool parameters_fit(smalltree* tree, const EditorUndo& u, short descend) {
    int16_t now[kUndoEntries];
    const int count = count_families(tree, descend, now);
    if (count != u.params.count) return false;
    return std::equal(now, now + std::min(count, kUndoEntries), u.families);
}

// The document as Save would write it, with its sound settings, and the
// world left untouched: Undo gives back what the user had.
void write_undo_document(sfuncSystem* w) {
    const frefinfos file = undo_file();
    const bool written = ensure_user_folder(file.parent) && save_document_copy(w, frefinfos_path(&file));
    if (written) return;
    // Undo would otherwise read back a stale file or none at all.
    gUndofilled = 0;
    alert_user_text("The undo copy of the document could not be written.");
}

void store_undo(smalltree* tree, short kind) {
    EditorUndo& u = editor_undo();
    sfuncSystem* w = gKorvaneWorld;
    // A new record undoes something else than a replaced document.
    u.replacedKept = false;
    if (kind >= 1 && kind <= 3) {
        u.treeIndex = tree_index(w, tree);
        u.tree = tree;
    }
    switch (kind) {
        case 1:
        case 2:
            if (!tree) break;
            arb_SavetoUndoTree(tree, &u.params, short(kind - 1));
            count_families(tree, short(kind - 1), u.families);
            break;
        case 3:
            // A new structure makes the copied parameters meaningless.
            parameter_clipboard().filled = 0;
            break;
        case 4:
            if (!w) break;
            u.view[0] = w->viewX0, u.view[1] = w->viewX1, u.view[2] = w->viewY0, u.view[3] = w->viewY1;
            break;
        case 5:
            if (!w) break;
            u.palette = w->tables.palette;
            u.paletteIndex = w->paletteIndex;
            u.colorFuncIndex = w->colorFuncIndex;
            std::copy(std::begin(w->shadingColours), std::end(w->shadingColours), u.colours);
            break;
        case 7:
            if (w) write_undo_document(w);
            break;
        default: break;
    }
}

}  // namespace

EditorUndo& editor_undo() {
    static EditorUndo store;
    return store;
}

void install_editor_undo() { SetUndoStoreHook(store_undo); }

FSRef undo_file_folder() { return gUndoFolder.empty() ? app_user_folder(UserFolder::kState) : FSRef{gUndoFolder}; }

void set_undo_file_folder(const std::string& folder) { gUndoFolder = folder; }

frefinfos undo_file() {
    frefinfos f{};
    f.type = kDocumentType;
    HFS_2_PSTRING(kUndoFileName, f.name);
    f.parent = undo_file_folder();
    return f;
}

void delete_undo_file() {
    const frefinfos f = undo_file();
    std::error_code ec;
    std::filesystem::remove(frefinfos_path(&f), ec);
}

bool KVarb_restoreUndo(sfuncSystem* w) {
    const int16_t kind = gUndofilled;
    if (kind == 0 || kind == 7 || !w) return false;
    gUndofilled = 0;
    EditorUndo& u = editor_undo();
    switch (kind) {
        case 1:
        case 2: {
            smalltree* tree = named_tree(w, u.treeIndex, u.tree);
            const short descend = short(kind - 1);
            if (!tree || !parameters_fit(tree, u, descend)) return false;
            arb_RestorefromUndoTree(tree, &u.params, descend);
            w->paramsChanged = 1;
            return true;
        }
        case 3: {
            smalltree* tree = named_tree(w, u.treeIndex, u.tree);
            StructuralUndo& s = structural_undo_store();
            if (!tree || !s.stored) return false;
            ArbreRebuild(&s.block, tree, -1);
            return true;
        }
        case 4:
            w->viewX0 = u.view[0], w->viewX1 = u.view[1], w->viewY0 = u.view[2], w->viewY1 = u.view[3];
            return true;
        case 5: {
            w->tables.palette = u.palette;
            w->paletteIndex = u.paletteIndex;
            std::copy(std::begin(u.colours), std::end(u.colours), w->shadingColours);
            // Rebinding the colour function may switch shading on; the
            // shading the user has now stays.
            const int16_t depthCue = w->depthCueMode;
            const uint8_t shading = w->globalShading;
            arb_setColorfunc(w, u.colorFuncIndex, false);
            w->depthCueMode = depthCue;
            w->globalShading = shading;
            return true;
        }
        default: return false;
    }
}
