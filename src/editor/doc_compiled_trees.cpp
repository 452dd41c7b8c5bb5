// Opening a compiled-tree file as the document reads and checks the whole
// file before the world is cleared: a file that cannot be loaded leaves the
// document as it was.
#include "editor/doc_compiled_trees.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/document_window.h"
#include "editor/open_previews.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/shading/colour_functions.h"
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
    // The file is read and loaded aside first; only a tree that loaded
    // replaces the document.
    std::vector<uint8_t> bytes;
    KV_clear_error();
    auto aside = std::make_unique<smalltree>();
    auto block = std::make_unique<filesmalltree>();
    if (!read_regular_file(frefinfos_path(&file), kLargestCompiledTreeFile, &bytes, true) ||
        smalltree_load_bytes(bytes, aside.get(), block.get(), file.name) != 1) {
        const std::string& why = KV_last_error();
        alert_text("The compiled tree could not be opened." + (why.empty() ? std::string() : " " + why));
        return;
    }
    gUndofilled = 0;
    arb_Clear(w, 1, 1);
    w->viewX0 = w->viewY0 = -M_PI;
    w->viewX1 = w->viewY1 = M_PI;
    smalltree_load_bytes(bytes, w, block.get(), file.name);
    UnconvertCTinput(w);
    arb_ServiceChanges(w, 0);
    w->anim.keyCount = w->keyCount;
    for (short k = 0; k < w->anim.keyCount; ++k) Anim_Write_KeyFrameView(w, k);
    w->anim.currentKey = 0;
    arb_setColorfunc(w, w->colorFuncIndex, false);
    gCurstreeEdit = 0;
    gCurstree = nullptr;
    UpdateUiset(3);
    TreeChanged(8, true);
    // Said where the user looks: the tree and view may well look as before
    // (a tree exported from this very document).
    std::string name;
    PSTRING_2_HFS(file.name, &name);
    unsigned char text[256];
    utf8_to_mac_roman("Imported \"" + name + "\": it is the document's tree now", text);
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
    // A tree that reads pictures or movies cannot travel as a compiled tree.
    if (w->pictureNodeCount > 0) {
        SysBeep(1);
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
