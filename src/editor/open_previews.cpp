/*
 * Renders a saved document or compiled tree into a small square of a dialog, working in a
 * ScratchWorld so that the tree being edited is only read. The two hook procedures check the
 * message, file and area, centre the square and hand it to a drawing function. Each drawing
 * function loads the file into its scratch world, a compiled tree also being hung on a node, and
 * then calls Korvane_previewToContext. Loading comes before attaching and rendering, so a file
 * that cannot be read draws nothing.
 */
#include "editor/open_previews.h"

#include <memory>

#include "editor/scratch_world.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/evaluation/render_entry.h"
#include "engine/shading/colour_functions.h"
#include "platform/file_names.h"
#include "platform/mac_roman.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/document_file.h"

namespace {

constexpr int kPreviewSide = 64;
constexpr short kPreviewColourFunction = 12;

// Only the top two bytes of the four-character type are tested, so 'st' followed by any two
// characters passes.
bool is_compiled_tree_type(OSType type) { return (type >> 24) == 's' && ((type >> 16) & 0xFF) == 't'; }

// Splits the path at its last slash: "/a/b/c" gives the parent "/a/b" and the name "c". Without a
// slash the whole path is the name and the parent stays empty.
frefinfos record_of(const FSRef& file) {
    frefinfos f{};
    const size_t slash = file.path.find_last_of('/');
    f.parent = FSRef{slash == std::string::npos ? std::string() : file.path.substr(0, slash)};
    HFS_2_PSTRING(slash == std::string::npos ? file.path : file.path.substr(slash + 1), f.name);
    return f;
}

}  // namespace

Rect preview_square(Rect area) {
    // An area from 10 to 110 gives (10 + 110 − 64) / 2 = 28, so the square runs from 28 to 92. An
    // area smaller than the square is overhung equally on both sides: 0 to 40 gives −12 to 52.
    const int top = (area.top + area.bottom - kPreviewSide) / 2, left = (area.left + area.right - kPreviewSide) / 2;
    return Rect{int16_t(top), int16_t(left), int16_t(top + kPreviewSide), int16_t(left + kPreviewSide)};
}

bool draw_document_preview(const FSRef& file, cairo_t* context, Rect square) {
    if (!gKorvaneWorld || !context) return false;
    ScratchWorld scratch;
    if (!scratch.get()) return false;
    scratch.clear();
    if (arb_READ(scratch.get(), &file, 0, 1, nullptr) != 1) return false;
    Korvane_previewToContext(scratch.get(), context, square);
    return true;
}

bool draw_compiled_tree_preview(OSType type, const FSRef& file, cairo_t* context, Rect square) {
    if (!gKorvaneWorld || !context) return false;
    ScratchWorld scratch;
    sfuncSystem* s = scratch.get();
    if (!s) return false;
    scratch.clear();
    arb_setColorfunc(s, kPreviewColourFunction, false);
    const short family = getTreeTileType(type);
    arb_presetinit(s, family, kHolderId);
    // Node 0 is the only node this preview fills; it carries the loaded tree.
    gfunc* holder = &s->nodes[0];
    smalltree* tree = smalltree_Allocate(s, holder);
    if (!tree) return false;
    auto block = std::make_unique<filesmalltree>();
    const frefinfos record = record_of(file);
    if (smalltree_load(tree, &record, family, block.get()) != 1) return false;
    setFunc(holder, family, kHolderId, 1);
    holder->innerTree = tree;
    s->structureChanged = 1;
    Korvane_previewToContext(s, context, square);
    return true;
}

bool draw_node_with_compiled_tree(OSType type, const FSRef& file, cairo_t* context, Rect square) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || !context) return false;
    // Unlike the other two previews this one does not clear the scratch world, because the
    // selected node and the compiled trees are looked up in what it holds.
    ScratchWorld scratch;
    sfuncSystem* s = scratch.get();
    if (!s) return false;
    // The tree in edit, found again in the copy.
    smalltree* edited = s;
    // gCurstree points into the live world, so its index there is used to pick the counterpart: a
    // match at w->compiled[2] selects s->compiled[2]. Writing through gCurstree itself would
    // change the document.
    if (gCurstree && gCurstreeEdit) {
        edited = nullptr;
        for (int k = 0; k < w->compiledCount; ++k)
            if (w->compiled[k] == gCurstree) edited = s->compiled[k];
        if (!edited) return false;
    }
    gfunc* node = KVarb_getselection(edited);
    if (!node) return false;
    const short family = getTreeTileType(type);
    smalltree* tree = smalltree_Allocate(s, nullptr);
    if (!tree) return false;
    auto block = std::make_unique<filesmalltree>();
    const frefinfos record = record_of(file);
    if (smalltree_load(tree, &record, family, block.get()) != 1) return false;
    // The tree just allocated is taken as the last of the compiled list: with a count of 3 after
    // the allocation, the slot is 2.
    const int16_t slot = int16_t(s->compiledCount - 1);
    setFunc(node, family, kHolderId, 1);
    node->innerTree = tree;
    node->slot = slot;
    s->structureChanged = 1;
    Korvane_previewToContext(s, context, square);
    return true;
}

// Returns 1 for an accepted call whether or not the file could be read, as the drawing function's
// result is not passed on.
int32_t myPreviewHookProc(OSType fileType, const FSRef* file, Rect area, int16_t message) {
    if (message != 0 || !file || file->path.empty() || area.right <= area.left || area.bottom <= area.top) return 0;
    cairo_t* context = gIOdata.previewContext;
    const Rect square = preview_square(area);
    if (is_compiled_tree_type(fileType)) draw_compiled_tree_preview(fileType, *file, context, square);
    else draw_document_preview(*file, context, square);
    return 1;
}

int32_t myPreviewsmalltree(OSType fileType, const FSRef* file, Rect area, int16_t message) {
    if (message != 0 || !file || file->path.empty() || area.right <= area.left || area.bottom <= area.top) return 0;
    draw_node_with_compiled_tree(fileType, *file, gIOdata.previewContext, preview_square(area));
    return 1;
}
