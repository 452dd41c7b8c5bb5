// The document window's items: what each is bound to, how they are brought
// up to date after a change, and the window's reaction to the item the
// user just changed.
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/editor_commands.h"
#include "engine/core/node.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "ui/toolkit/item_container.h"

// Binds the document window's items to the fields and world values they edit, and turns a change
// in one of them into redraws, a modified document and a new render. SetupUiset makes the
// bindings. Refresh picks its case by the item in lastActed, then goes through TreeChanged for
// tree edits or marks the render directly for plain values. Both rely on UpdateUiset, whose code
// selects the items to bring up to date. Work done elsewhere is reached through gDocumentHooks,
// and each hook is tested before its call, so an unset one is skipped.
DocumentHooks gDocumentHooks;

namespace {

constexpr short kCapsLockKey = 57;
// The display variant of the tree view's item.
constexpr short kTreeViewVariant = 4;

// The item procedures of the parts still to come: they reach the hooks.
void keysCustomproc(e_uiteminfos* item, char* data, short message, Point* where) {
    if (gDocumentHooks.keyStrip) gDocumentHooks.keyStrip(item, data, message, where);
}
void myArbreproc(e_uiteminfos* item, char* data, short message, Point* where) {
    if (gDocumentHooks.treeView) gDocumentHooks.treeView(item, data, message, where);
}
void myArbreShaderproc(e_uiteminfos* item, char* data, short message, Point* where) {
    if (gDocumentHooks.shaderIcons) gDocumentHooks.shaderIcons(item, data, message, where);
}

char* bytes_of(void* p) { return static_cast<char*>(p); }

// Locks (or unlocks) parameters 1 to 3 of every node of the tree.
void lock_all_parameters(smalltree* tree, bool lock) {
    for (int k = 0; k < tree->count; ++k) {
        gfunc& node = tree->nodes[k];
        // Bits 0 to 2 stand for parameters 1 to 3 and the higher bits are kept: a mask of 8
        // becomes 15 when locked and 8 again when unlocked.
        node.lockMask = uint16_t(lock ? node.lockMask | 7u : node.lockMask & ~7u);
    }
}

}  // namespace

// Hands the items addresses inside this window and inside the current world, so both must stay in
// place while the items use them. Without a world, the shading colours, sound, palette and random
// path time are not bound here.
void IB_MainDoc::SetupUiset() {
    if (!items) return;
    // A command of 0 means none is set for that item.
    for (short n = 0; n < kDocumentItems; ++n)
        if (const int32_t command = document_item_command(n)) items->SetOpcode(n, command);
    items->SetCustomProc(kItemRenderView, myMainViewProc);
    items->SetCustomProc(kItemKeyStrip, keysCustomproc);
    items->SetCustomProc(kItemTreeView, myArbreproc);
    items->SetCustomProc(kItemShaderIcons, myArbreShaderproc);
    items->SetuitemKind(kItemTreeView, kTreeViewVariant);
    for (short k = 0; k < 3; ++k) {
        items->SetuitemDataPointer(short(kItemSlider1 + k), bytes_of(&sliderValue[k]));
        items->SetuitemDataPointer(short(kItemLock1 + k), bytes_of(&lockValue[k]));
    }
    items->SetuitemDataPointer(kItemMode, bytes_of(&modeValue));
    items->SetuitemDataPointer(kItemOption, bytes_of(&optionValue));
    items->SetuitemResID(kItemParameterOptions, editOption == 0 ? kOptionsPicture : kOptionsOtherPicture);
    if (sfuncSystem* w = gKorvaneWorld) {
        for (short k = 0; k < 3; ++k)
            items->SetuitemDataPointer(short(kItemShadingColour1 + k), bytes_of(&w->shadingColours[k]));
        items->SetuitemDataPointer(kItemSoundTree, bytes_of(&w->soundMode));
        items->SetuitemDataPointer(kItemPalette, bytes_of(w->tables.palette.colours));
        // The count is passed as a number, not by address, so UpdateUiset has to pass it again
        // when the palette changes.
        items->SetuitemEntries(kItemPalette, int16_t(w->tables.palette.count));
        items->SetuitemDataPointer(kItemRandomPathTime, bytes_of(&w->randomPathTime));
    }
}

// The code selects overlapping groups rather than a level of detail: 1 touches nothing, 2 only the
// scroller, 6 the scroller and the palette, and 8 every group. A new code has to be checked
// against each condition below.
void IB_MainDoc::UpdateUiset(short code) {
    if (!items) return;
    const bool compiledInEdit = compiled_tree_open_for_editing();
    if (code == 2 || code == 3 || code >= 6) {
        if (gDocumentHooks.updateScroller) gDocumentHooks.updateScroller(this);
    }
    if (code >= 5 && code <= 8 && gKorvaneWorld) {
        items->SetuitemEntries(kItemPalette, int16_t(gKorvaneWorld->tables.palette.count));
        items->Invaluitem(kItemPalette);
    }
    if (code >= 8) {
        for (short n : {short(kItemRandomPathTime), short(13), short(14), short(15), short(kItemShaderIcons)}) items->Invaluitem(n);
        // A document read, new or given back shows the time of its position.
        ShowTimeField(animPosition);
    }
    if (code == 3 || code == 7 || code == 8) {
        items->Hideuitem(kItemPresets, !compiledInEdit);
        items->Invaluitem(kItemTreeView);
    }
    if (code == 7 || code == 8)
        items->SetuitemResID(kItemTreeBackdrop, compiledInEdit ? kCompiledBackdropPicture : kTreeBackdropPicture);
    if (code == 3 || code == 8) items->Invaluitem(kItemKeyStrip);
}

// Flags the world's structure as changed before anything is refreshed, then updates the items, the
// key icons if there are keys, and the layout. With render false, as for lock changes, the
// document is not marked modified and no new picture is asked for.
void IB_MainDoc::TreeChanged(short code, bool render) {
    sfuncSystem* w = gKorvaneWorld;
    if (w) w->structureChanged = 1;
    UpdateUiset(code);
    if (w && w->anim.keyCount > 0) {
        if (gDocumentHooks.buildKeyIcons) gDocumentHooks.buildKeyIcons(this, w);
        if (items) items->Invaluitem(kItemKeyStrip);
    }
    const smalltree* tree = current_edit_tree();
    // Only code 3 redoes the layout, and only if the tree itself says its layout changed.
    if (code == 3 && tree && tree->layoutChanged) updateArbreLayout();
    if (render) {
        MarkModified();
        MarkNeedsRender();
        Remix();
    }
}

// Renders nothing itself: it raises the flag and invalidates the view item, or the bare view
// rectangle when the window has no items.
void IB_MainDoc::MarkNeedsRender() {
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
    else invalidate(viewRect);
}

void IB_MainDoc::Remix() {
    if (gDocumentHooks.remix && gKorvaneWorld) gDocumentHooks.remix(gKorvaneWorld);
}

void IB_MainDoc::TreeEdited() {
    TreeChanged(3, true);
    if (items) items->Invaluitem(kItemShaderIcons);
}

// Sets the three lock boxes even when there is no tree, so the boxes and the nodes agree once this
// is done.
void IB_MainDoc::LockAllParameters(bool lock) {
    if (smalltree* tree = current_edit_tree()) lock_all_parameters(tree, lock);
    for (short k = 0; k < 3; ++k) {
        lockValue[k] = lock ? 1 : 0;
        if (items) items->Invaluitem(short(kItemLock1 + k));
    }
    TreeChanged(2, false);
    // A zero undo kind disables Undo in the Edit menu.
    gUndofilled = 0;
}

// Does the follow-up work for one item; an item without a case below needs none here.
void IB_MainDoc::Refresh() {
    if (!items) return;
    // A field confirmed by a key counts as the item just changed.
    if (items->focus >= 0) items->lastActed = items->focus;
    const short n = items->lastActed;
    sfuncSystem* w = gKorvaneWorld;
    smalltree* tree = current_edit_tree();
    switch (n) {
    case 6:
        items->Invaluitem(n);
        break;
    case 13:
    case 14:
    case 15:
        // Only values moved, so paramsChanged is raised and not structureChanged. treeTouched
        // stays set for the shader icon and tree view cases, which test it.
        if (w) w->paramsChanged = 1;
        treeTouched = 1;
        if (w && w->anim.keyCount > 0) {
            if (gDocumentHooks.buildKeyIcons) gDocumentHooks.buildKeyIcons(this, w);
            items->Invaluitem(kItemKeyStrip);
        }
        MarkModified();
        MarkNeedsRender();
        Remix();
        break;
    case kItemShaderIcons:
        // Code 1 selects no group in UpdateUiset, so this comes down to the structure flag, the
        // key icons and the render.
        if (treeTouched) TreeChanged(1, true);
        break;
    case 24:
    case 25:
    case 26:
        // Cleared before the hook runs, so the scroller sees the Command key as not held.
        gAppInfos.commandKey = 0;
        if (gDocumentHooks.contentScroller) gDocumentHooks.contentScroller(this, n - kItemSlider1);
        break;
    case 30:
    case 31:
    case 32: {
        // The index relies on the lock items being numbered in a row from kItemLock1: with that at
        // 30, item 31 gives index 1.
        const int16_t value = lockValue[n - kItemLock1] ? 1 : 0;
        if (gAppInfos.shiftKey) {
            // The clicked box's new state goes to every node. LockAllParameters calls TreeChanged
            // itself, hence the break before the single-node path.
            LockAllParameters(value != 0);
            break;
        }
        if (gfunc* node = tree ? KVarb_getselection(tree) : nullptr) {
            // Index 1 gives bit 2, so locking it turns a mask of 1 into 3 and leaves the other
            // parameters alone.
            const uint16_t bit = uint16_t(1u << (n - kItemLock1));
            node->lockMask = uint16_t(value ? node->lockMask | bit : node->lockMask & ~bit);
        }
        TreeChanged(2, false);
        gUndofilled = 0;
        break;
    }
    case kItemKeyStrip:
        // Drawn at once instead of being invalidated, before code 6 updates the scroller and the
        // palette.
        items->Drawuitem(kItemKeyStrip);
        UpdateUiset(6);
        MarkNeedsRender();
        break;
    case kItemSoundTree:
        TreeChanged(8, true);
        break;
    case kItemTreeView: {
        items->Unselectall();
        const gfunc* now = tree ? KVarb_getselection(tree) : nullptr;
        // An untouched tree means that at most the selection moved. The pointers are compared, and
        // a new selection costs a redraw and a scroller update but no render.
        if (!treeTouched) {
            if (now != clickSelection) {
                items->Invaluitem(kItemTreeView);
                UpdateUiset(2);
            }
        } else {
            TreeEdited();
        }
        break;
    }
    case kItemPalette:
        // Shift or Caps Lock additionally runs the palette hook on the world and redraws the key
        // strip; the render is marked in either case.
        if (gAppInfos.shiftKey || isPressed(kCapsLockKey)) {
            if (gDocumentHooks.replacePalettes && w) gDocumentHooks.replacePalettes(w);
            items->Invaluitem(kItemKeyStrip);
        }
        if (w) w->paramsChanged = 1;
        MarkNeedsRender();
        MarkModified();
        break;
    case 57:
    case 58:
    case 59:
    case 60:
        // The hook comes first so that the sliders are redrawn with the values it loaded.
        if (gDocumentHooks.reloadSliders) gDocumentHooks.reloadSliders(this);
        for (short k = 0; k < 3; ++k) items->Invaluitem(short(kItemSlider1 + k));
        break;
    case kItemMode:
    case kItemOption:
        if (gDocumentHooks.writePopUp) gDocumentHooks.writePopUp(this, n);
        break;
    default:
        break;
    }
}
