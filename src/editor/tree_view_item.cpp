/*
 * Connects the tree drawing to the document window: it paints on request, supplies help text and
 * turns clicks and commands into selections, menus and edits. Drawing, hover and clicks ask
 * view_state afresh whether the main tree or an open compiled tree is in view. A click is tried
 * against the input cells first and against the nodes only after that. Clicks on the main tree
 * also update gCurstree and gCurstreefather, the shared globals that name the compiled tree on
 * offer for editing.
 */
#include "editor/tree_view_item.h"

#include <algorithm>

#include "editor/component_popups.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_menus.h"
#include "editor/picture_inputs.h"
#include "editor/tree_menus.h"
#include "editor/tree_view.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "treefiles/edit_commands.h"
#include "ui/toolkit/item_container.h"

namespace {

// The parameter takes exactly four characters and the closing zero, so a code of another length
// does not compile.
constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

struct ViewState {
    smalltree* tree;
    bool compiled;
    short inputCount;
};

// In a compiled tree the usable input cells follow the input count of the holder in
// gCurstreefather. The tree is null when there is no world, which matrix_cell_at and KVui_HitTree
// check for.
ViewState view_state() {
    const bool compiled = compiled_tree_open_for_editing();
    const short inputs = short(compiled && gCurstreefather ? family_input_count(gCurstreefather->type) : kMaxInputs);
    return {compiled ? gCurstree : static_cast<smalltree*>(gKorvaneWorld), compiled, inputs};
}

// An unset hook counts as a released button, and KVui_HitTree then opens no menu.
bool button_held() { return gTreePopUps.buttonHeld && gTreePopUps.buttonHeld(); }

// The matrix is hit only where it is drawn: some node shows it.
short matrix_cell_at(const ViewState& v, Rect view, Point p) {
    if (!v.tree) return -1;
    bool shown = false;
    for (int k = 0; k < std::clamp<int>(v.tree->count, 0, kMaxNodes); ++k) shown = shown || node_shows_matrix(&v.tree->nodes[k]);
    if (!shown) return -1;
    return KVui_Hit_inmatrix(nullptr, p, tree_matrix_origin(view), v.compiled, v.inputCount);
}

Rect tree_view_rect(IB_MainDoc* window) {
    return window && window->items ? window->items->GetuitemBox(kItemTreeView) : Rect{};
}

}  // namespace

// Selecting and acting are separate clicks: a click on another node selects it, and with Command
// also relinks, while a held click on the node already selected opens a menu. Nothing happens
// unless the point lies on a node and the tree has a selection to compare with.
short KVui_HitTree(uiset* set, smalltree* tree, Point where) {
    if (!tree) return 0;
    // Taken before the click changes anything, since it serves both to recognise a repeated click
    // and as the node handed to farb_Changefather.
    gfunc* previous = KVarb_getselection(tree);
    const short k = tree_node_at(tree, where);
    if (k < 0 || !previous) return 0;
    gfunc* node = &tree->nodes[k];
    const bool mainTree = tree == static_cast<smalltree*>(gKorvaneWorld);
    // Shift in the main tree leaves the selection alone and moves just the second mark. Otherwise
    // the click selects the node and clears that mark.
    if (mainTree && gAppInfos.shiftKey) {
        tree->secondMarked = k;
    } else {
        tree->selected = k;
        tree->secondMarked = -1;
    }
    // Control is tried before Option, and Option before Shift. Without them the chooser gets the
    // node's box: displayX 40 and displayY 100 give top 100, left 40, bottom 130 and right 70.
    if (KVarb_getselection(tree) == previous) {
        if (!button_held()) return 0;
        if (gAppInfos.controlKey) return arbMenu_TypeREPLACE(set, tree, node, where);
        if (gAppInfos.optionKey) return arbMenu_REPLACE(tree, node);
        if (gAppInfos.shiftKey) return 1;
        const Rect box{node->displayY, node->displayX, int16_t(node->displayY + kNodeBox),
                       int16_t(node->displayX + kNodeBox)};
        return ChooseFuncId(set, tree, node, box, where);
    }
    if (!gAppInfos.commandKey) return 0;
    // The edit stores the structure only once it accepts: a refused relink
    // keeps the tree and the undo record as they were.
    const short result = farb_Changefather(tree, previous, node);
    // Cleared whether or not the relink was accepted, so a flag left set cannot relink again on
    // the next click.
    gAppInfos.commandKey = 0;
    return result;
}

void tree_view_proc(e_uiteminfos* item, char* data, short message, Point* where) {
    auto* window = reinterpret_cast<IB_MainDoc*>(data);
    if (!item || !window) return;
    const ViewState v = view_state();
    const Rect view = item->rect;
    if (message == 1) {
        if (cairo_t* ctx = window->context()) KVui_DrawTree(ctx, v.tree, view, v.compiled, v.inputCount);
        return;
    }
    if (!where) return;
    if (message == 10) {
        // Emptied first, so that a point off the cells leaves no text from an earlier one.
        gAppInfos.textBuffer[0] = 0;
        const short cell = matrix_cell_at(v, view, *where);
        if (cell >= 0) getinmatrixcomment(v.compiled, getinmatrixvalue(v.compiled, cell));
        return;
    }
    if (message != 0) return;
    const short cell = matrix_cell_at(v, view, *where);
    if (cell >= 0) {
        // The command receives the address of this local, so it has to read the selector before
        // the call returns. Cell 0 of the main tree sends 6, cell 0 of a compiled tree 14.
        int16_t selector = getinmatrixvalue(v.compiled, cell);
        char* data = reinterpret_cast<char*>(&selector);
        if (window->callback) window->callback(window, cmd("mtxH"), data);
        else IB_MainDoc_Command(window, cmd("mtxH"), data);
        return;
    }
    // Leaving here keeps gCurstree and gCurstreefather as they are; the update below would replace
    // the tree being edited.
    if (v.compiled) {
        window->treeTouched = KVui_HitTree(window->items, v.tree, *where);
        return;
    }
    sfuncSystem* world = gKorvaneWorld;
    if (!world) return;
    window->treeTouched = KVui_HitTree(window->items, world, *where);
    // The selection decides which compiled tree the view offers for editing.
    gfunc* selected = KVarb_getselection(world);
    // A holder without an inner tree clears gCurstree but leaves gCurstreefather, which view_state
    // reads only while a compiled tree is open.
    if (selected && selected->id == kHolderId) {
        gCurstree = selected->innerTree;
        if (gCurstree) gCurstreefather = selected;
    } else {
        gCurstree = nullptr;
    }
}

std::string tree_view_hover(IB_MainDoc* window, Point where) {
    const ViewState v = view_state();
    const short cell = matrix_cell_at(v, tree_view_rect(window), where);
    gAppInfos.textBuffer[0] = 0;
    if (cell < 0) return {};
    getinmatrixcomment(v.compiled, getinmatrixvalue(v.compiled, cell));
    return std::string(reinterpret_cast<const char*>(gAppInfos.textBuffer + 1), gAppInfos.textBuffer[0]);
}

void install_tree_view() {
    gDocumentHooks.treeView = tree_view_proc;
    gDocumentHooks.shaderIcons = myArbreShaderproc;
    gDocumentHooks.treeViewHover = tree_view_hover;
}

// True means the command was recognised, not that it changed something: a menu that reports no
// change answers true as well. The window must not be null.
bool tree_view_command(IB_MainDoc* window, int32_t command) {
    sfuncSystem* world = gKorvaneWorld;
    smalltree* tree = current_edit_tree();
    const auto redraw_tree = [&] {
        if (window->items) window->items->Invaluitem(kItemTreeView);
    };
    if (command == 9 || command == cmd("k115")) {
        KVarb_incrementSelection(tree);
        redraw_tree();
        window->UpdateUiset(2);
        return true;
    }
    if (command == 28 || command == 29) {
        if (KVarb_incrementFunction(tree, command == 28 ? -1 : 1)) {
            redraw_tree();
            window->TreeChanged(2, true);
        }
        return true;
    }
    if (command == 1171 || command == cmd("stis")) {
        gfunc* node = tree ? KVarb_getselection(tree) : nullptr;
        const short r = command == 1171 ? arbMenu_REPLACE(tree, node) : arbMenu_INSERT(tree, node);
        if (r) window->TreeChanged(3, true);
        return true;
    }
    if (command == kChangeFamilyCommand) {
        // The pop-up opens over the node, where a Control-click on it would.
        gfunc* node = tree ? KVarb_getselection(tree) : nullptr;
        if (!node || !window->items) return true;
        // The middle of the box, vertical first: displayY 100 and displayX 40 give 115 and 55.
        const Point at{int16_t(node->displayY + kNodeBox / 2), int16_t(node->displayX + kNodeBox / 2)};
        if (arbMenu_TypeREPLACE(window->items, tree, node, at)) window->TreeEdited();
        return true;
    }
    if (command == cmd("sted")) {
        if (arbMenu_EDIT(window, tree)) {
            // A change of structure is announced through TreeChanged; otherwise repainting the
            // view is enough.
            if (world && world->structureChanged) window->TreeChanged(3, true);
            else redraw_tree();
        }
        return true;
    }
    if (command == '6') {
        // Drops the undo record before the options open, even if they then report no change. While
        // it is 0, KVarb_restoreUndo returns false.
        gUndofilled = 0;
        if (arbMenu_ShaderOptions(world)) {
            redraw_tree();
            window->TreeChanged(1, true);
        }
        return true;
    }
    if (command == '7') {
        gfunc* node = tree && tree->count > 0 ? KVarb_getselection(tree) : nullptr;
        if (node && world && PMChooseInput(window->items, world, node)) {
            // Runs before TreeChanged, so that whatever the window does in response finds the
            // flags recomputed for the new input.
            arb_RecomputeFlags(world, 1);
            window->TreeChanged(2, true);
        }
        return true;
    }
    return false;
}
