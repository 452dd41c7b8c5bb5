// Opening a compiled-tree file as the document reads and checks the whole
// file before the world is cleared: a file that cannot be loaded leaves the
// document as it was. Only the tree is replaced, and Undo gives it back.
#include "editor/doc_compiled_trees.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/document_window.h"
#include "editor/open_previews.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "platform/file_names.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/regular_file.h"
#include "platform/sys_beep.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/tree_file_form.h"

namespace {

// No compiled-tree file is larger than its one block; more is not read.
constexpr size_t kLargestCompiledTreeFile = 1 << 16;

void alert_text(const std::string& text) { alert_user_text(text); }

}  // namespace

void IB_MainDoc::DoOpenCompiled() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w) return;
    frefinfos file{};
    if (!ask_compiled_tree_file(std::vector<OSType>(kCompiledTreeTypes.begin(), kCompiledTreeTypes.end()),
                                myPreviewHookProc, &file))
        return;
    if (smalltree_getversion(&file) < kFirstReadableVersion) {
        SysBeep(1);
        return;
    }
    // Only a tree that loads replaces the document's (and is undone by Undo).
    std::vector<uint8_t> bytes;
    KV_clear_error();
    if (!read_regular_file(frefinfos_path(&file), kLargestCompiledTreeFile, &bytes, true) ||
        import_compiled_tree(w, bytes, file.name) != 1) {
        const std::string& why = KV_last_error();
        alert_text("The compiled tree could not be opened." + (why.empty() ? std::string() : " " + why));
        return;
    }
    gCurstreeEdit = 0;
    gCurstree = nullptr;
    UpdateUiset(3);
    TreeChanged(8, true);
    // Said where the user looks: the tree and view may well look as before
    // (a tree exported from this very document).
    std::string name;
    PSTRING_2_HFS(file.name, &name);
    unsigned char text[256];
    utf8_to_mac_roman("Imported \"" + visible_name(name) + "\": it is the document's tree now", text);
    ShowHelpText(text);
}

void IB_MainDoc::DoSaveCompiledAs() {
    sfuncSystem* w = gKorvaneWorld;
    if (!w) return;
    auto block = std::make_unique<filesmalltree>();
    if (gCurstree && gCurstreeEdit && gCurstreefather) {
        // The tree in edit, under its own name, as a file of its holder's family.
        std::memset(gSmalltreefspec.name, 0, sizeof gSmalltreefspec.name);
        std::memcpy(gSmalltreefspec.name, gCurstree->name, std::min<size_t>(gCurstree->name[0], kTreeNameMax) + 1);
        KV_clear_error();
        if (!smalltree_save(gCurstree, gCurstreefather, &gSmalltreefspec, block.get()) && !KV_last_error().empty())
            alert_user_text(KV_last_error());
        return;
    }
    std::memcpy(gSmalltreefspec.name, file.name, sizeof file.name);
    if (gSmalltreefspec.parent.path.empty()) gSmalltreefspec.parent = file.parent;
    RemoveExtension(gSmalltreefspec.name, -1);
    KV_clear_error();
    // A name that cannot be had is said; a cancel is not.
    if (!smalltree_convertsave(w, &gSmalltreefspec, block.get()) && !KV_last_error().empty())
        alert_user_text(KV_last_error());
}
