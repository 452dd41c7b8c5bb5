/*
 * Carries out the document window's menu, key and item commands on the current world.
 * DoDocTableCommand first looks the code up in a table of structural edits, then goes through a
 * chain of tests, and hands keyframe codes to the animation side last. Structural edits and some
 * others work on the tree in edit, which may be a compiled tree inside a holder node; palette,
 * view and animation commands work on the world. Handlers that record undo themselves do so before
 * they change anything, then mark what must be redrawn, rendered or mixed again. Dialogs are
 * reached through gDocumentDialogs, whose entries may be null.
 */
#include "editor/doc_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "colour/pixel_buffer.h"
#include "editor/analog_commands.h"
#include "editor/anim_commands.h"
#include "editor/doc_files.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/editor_menus.h"
#include "editor/document_window.h"
#include "editor/editor_commands.h"
#include "editor/structure_presets.h"
#include "engine/animation/animation_time.h"
#include "engine/core/family_shape.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "engine/editing/mutation.h"
#include "engine/shading/colour_functions.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/message_boxes.h"
#include "treefiles/edit_commands.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/program_messages.h"

DocumentDialogs gDocumentDialogs;

namespace {

// The array reference accepts just four characters and the terminator, so a code of another length
// does not compile.
constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
constexpr short kNotSavedMessage = 4;
// Master-input cells of the tree view: 6..13 in the main tree, 14..17 too in a compiled tree.
constexpr int16_t kFirstMatrixSelector = 6, kLastMainSelector = 13, kLastCompiledSelector = 17;

// What a structural edit asks of the window when it changed the tree.
enum class After : uint8_t { kTreeChanged, kRedrawTree };

// One edit with up to three codes that start it; -1 fills the unused places. A nonzero result from
// run means the tree changed and the window has to follow.
struct StructuralRow {
    int32_t codes[3];
    short (*run)(smalltree* tree, gfunc* node);
    After after;
};

short delete_node(smalltree* t, gfunc* n) { return farb_DeleteComp(t, n); }
short send_right(smalltree* t, gfunc* n) { return farb_sendLR(t, n, 1); }
short send_left(smalltree* t, gfunc* n) { return farb_sendLR(t, n, -1); }
short insert_filter(smalltree* t, gfunc* n) { return short(farb_InsertFilter1Out(t, n, 0)); }
// The output count is a template argument so that each count yields a plain function with the
// signature the table needs.
template <int Outputs>
short insert_after(smalltree* t, gfunc* n) {
    return short(farb_InsertAfter(t, n, Outputs));
}
short insert_after_option(smalltree* t, gfunc* n) {
    return short(farb_InsertAfter(t, n, insert_after_outputs(n, gAppInfos.optionKey != 0)));
}
short insert_before(smalltree* t, gfunc* n) { return farb_insertBefore(t, n); }
short add_similar(smalltree* t, gfunc* n) { return short(farb_AddSimilar(t, n)); }
short side_branch(smalltree* t, gfunc* n) { return farb_AddsideBRANCH(t, n); }
short compact(smalltree* t, gfunc* n) { return farb_UICompact(t, n); }
short main_out(smalltree* t, gfunc* n) { return farb_sendmainout(t, n); }
short send_down(smalltree* t, gfunc* n) { return farb_sendDown(t, n); }
short send_up(smalltree* t, gfunc* n) { return farb_sendUp(t, n); }
short pack_out(smalltree* t, gfunc* n) { return farb_PackOUT(t, n); }
short complete_output(smalltree* t, gfunc*) { return short(farb_completeOutput(t)); }

// The keys and items that edit the tree's structure (each edit keeps its own undo record).
constexpr StructuralRow kStructuralRows[] = {
    {{8, '8', -1}, delete_node, After::kTreeChanged},
    {{'.', '>', 1173}, send_right, After::kRedrawTree},
    {{'<', -1, -1}, send_left, After::kRedrawTree},
    {{'1', -1, -1}, insert_filter, After::kTreeChanged},
    {{'2', -1, -1}, insert_after<2>, After::kTreeChanged},
    {{'3', -1, -1}, insert_after<3>, After::kTreeChanged},
    {{'4', -1, -1}, insert_after<4>, After::kTreeChanged},
    {{'9', -1, -1}, insert_after_option, After::kTreeChanged},
    {{':', -1, -1}, insert_before, After::kTreeChanged},
    {{';', -1, -1}, add_similar, After::kTreeChanged},
    {{'b', 1164, -1}, side_branch, After::kTreeChanged},
    {{'c', -1, -1}, compact, After::kTreeChanged},
    {{'m', -1, -1}, main_out, After::kTreeChanged},
    {{'o', -1, -1}, send_down, After::kTreeChanged},
    {{'u', -1, -1}, send_up, After::kTreeChanged},
    {{'p', 'P', 1174}, pack_out, After::kTreeChanged},
    {{1170, -1, -1}, complete_output, After::kTreeChanged},
};

// Codes are character values as well as numbers, so 8 (backspace) and '8' are different entries
// that lead to the same edit.
const StructuralRow* structural_row(int32_t command) {
    for (const StructuralRow& r : kStructuralRows)
        for (int32_t c : r.codes)
            if (c == command) return &r;
    return nullptr;
}

// The keyframe commands the animation side handles.
bool is_keyframe_command(int32_t command) {
    // The middle test takes in every code from kCopyCameraPath to kGuessNextKey, so a constant
    // given a value between them is treated as a keyframe command too.
    return command == cmd("kf40") || command == cmd("kf41") || command == cmd("kf42") || command == kDeleteAllKeys ||
           (command >= kCopyCameraPath && command <= kGuessNextKey) || command == kStripLeft ||
           command == kStripRight;
}

// The shading node is named in the main tree; a node of a compiled tree in
// edit is named there, and its holder in the main tree.
void set_shading_node(smalltree* tree, const gfunc* node) {
    sfuncSystem* world = gKorvaneWorld;
    // Both ids are needed for a compiled tree: the node's uid has meaning inside that tree, while
    // the world can name just the holder that contains it.
    if (tree != world && gCurstreeEdit && gCurstreefather) {
        tree->keptIdA = node->uid;
        world->keptIdA = gCurstreefather->uid;
    } else {
        world->keptIdA = node->uid;
    }
}

}  // namespace

// Without Option the count is 0. With it, a node whose family has 3 outputs gives 3; a family with
// more than 4 outputs, or a type without a known shape, gives 5.
int insert_after_outputs(const gfunc* node, bool option) {
    if (!option || !node) return 0;
    const FamilyShape* shape = family_shape(node->type);
    return shape && shape->outputs <= 4 ? shape->outputs : 5;
}

// Fills a fixed-size message: a four-byte code, two bytes of volume, four of folder, then the name
// with its length byte in front. A null name gives length 0.
void send_to_message(const unsigned char* name, uint8_t out[kSendToMessageBytes]) {
    std::memset(out, 0, kSendToMessageBytes);
    const uint32_t code = fourcc("liil");
    // Written byte by byte from the top, so the code's first character lands in out[0] on any
    // machine.
    for (int k = 0; k < 4; ++k) out[k] = uint8_t(code >> (24 - 8 * k));
    // Volume (2 bytes) and folder (4 bytes) stay 0; the name is at most 63 bytes.
    const uint8_t n = name ? std::min<uint8_t>(name[0], 63) : 0;
    // The length byte follows 4 + 2 + 4 = 10 bytes, and the characters start at 11. A name of 80
    // bytes is cut to 63, and the length says 63.
    out[10] = n;
    if (n) std::memcpy(out + 11, name + 1, n);
}

// Returns 0 for a command dealt with, even when it had nothing to act on, and kEventNotHandled
// without a world or for an unknown code. Two branches pass on another function's result: the
// 'abou' command and the keyframe commands. The structural table is searched first, so a code
// listed there does not reach the tests below.
long IB_MainDoc::DoDocTableCommand(int32_t command, char* data) {
    sfuncSystem* world = gKorvaneWorld;
    if (!world) return kEventNotHandled;
    smalltree* tree = current_edit_tree();
    gfunc* node = tree ? KVarb_getselection(tree) : nullptr;

    if (const StructuralRow* row = structural_row(command)) {
        // The node may be null here when nothing is selected; it is passed on to the edit as it
        // is. A zero result leaves the window alone.
        if (!tree || !row->run(tree, node)) return 0;
        if (row->after == After::kTreeChanged) TreeChanged(3, true);
        else if (items) items->Invaluitem(kItemTreeView);
        return 0;
    }
    if (command == '"') return 0;
    // The other Edit-menu codes do nothing here.
    if (command == cmd("dupl") || command == cmd("sall") || command == cmd("clea") || command == cmd("dall")) return 0;
    if (command == cmd("abou")) return DoGeneralCommand(command, data);
    if (command == 504) {
        ShowMessage(gAppInfos.textBuffer);
        return 0;
    }
    if (command == cmd("wsiz")) {
        SetTitleFromFile();
        invalidate(portBounds);
        return 0;
    }
    if (command == cmd("rd44")) {
        PreviewRender();
        return 0;
    }
    if (command == cmd("r114") || command == cmd("r115")) {
        // Both codes redraw the item and ask for a render; this one also sets the time back to 0
        // first.
        if (command == cmd("r114")) world->randomPathTime = 0.0;
        if (items) items->Invaluitem(kItemRandomPathTime);
        MarkNeedsRender();
        return 0;
    }
    if (command == cmd("rnCT")) {
        // gCurstree is set to the holder's inner tree even if the name dialog is cancelled, and
        // cleared when the selection is not a holder.
        if (node && node->id == kHolderId) {
            gCurstree = node->innerTree;
            if (gCurstree && gDocumentDialogs.editName) {
                // The dialog edits up to 255 characters; the tree keeps what fits its name.
                unsigned char text[256] = {};
                // The name starts with its length byte, hence the + 1. The copy stops at the size
                // of the tree's field even if that byte claims more.
                std::memcpy(text, gCurstree->name, std::min<size_t>(gCurstree->name[0] + 1u, sizeof gCurstree->name));
                if (gDocumentDialogs.editName(text, int(sizeof text))) {
                    // The length byte must be cut before the copy, since it sets how many bytes go
                    // into the tree's smaller field.
                    text[0] = uint8_t(std::min<int>(text[0], kTreeNameMax));
                    std::memcpy(gCurstree->name, text, size_t(text[0]) + 1);
                }
            }
        } else {
            gCurstree = nullptr;
        }
        return 0;
    }
    if (command == cmd("o119")) {
        if (!gDocumentDialogs.choosePalette || !gDocumentDialogs.choosePalette(this, &world->tables.palette)) return 0;
        // With Shift the change is also carried to the keyframes, so their strip has to be drawn
        // again.
        if (gAppInfos.shiftKey) {
            KVAnim_replacepalettes(this, world);
            if (items) items->Invaluitem(kItemKeyStrip);
        }
        world->paramsChanged = 1;
        UpdateUiset(5);
        MarkNeedsRender();
        return 0;
    }
    if (command == cmd("o125")) {
        // Recorded before the dialog opens because the editor is handed the world's own palette to
        // work on.
        KVarb_storeUndo(world, 5);
        if (gDocumentDialogs.gradientEditor && gDocumentDialogs.gradientEditor(&world->tables.palette)) {
            UpdateUiset(5);
            MarkNeedsRender();
        }
        return 0;
    }
    if (command == 'e' || command == 'E' || command == cmd("edCT")) {
        // The command is a toggle: with a compiled tree open it closes it, whatever is selected.
        // Otherwise a selected holder opens its inner tree, and any other selection leaves the
        // main tree in edit.
        if (gCurstreeEdit) {
            gCurstreeEdit = 0;
        } else if (node && node->id == kHolderId) {
            gCurstree = node->innerTree;
            // The holder is remembered only when it has an inner tree; set_shading_node later
            // needs it to name the node in the main tree.
            if (gCurstree) gCurstreefather = node;
            gCurstreeEdit = gCurstree ? 1 : 0;
        } else {
            gCurstree = nullptr;
            gCurstreeEdit = 0;
        }
        updateArbreLayout();
        UpdateUiset(7);
        gUndofilled = 0;
        return 0;
    }
    if (command == 'd' || command == 's') {
        if (!tree || !node) return 0;
        KVarb_storeUndo(tree, 3);
        if (command == 'd') {
            set_shading_node(tree, node);
            // Raises the mode to at least 1 so that it is on, while a higher mode already chosen
            // stays: 0 becomes 1, 2 remains 2.
            world->depthCueMode = std::max<int16_t>(world->depthCueMode, 1);
        } else {
            world->keptIdB = int8_t(node->uid);
            world->globalShading = 1;
        }
        if (items) items->Invaluitem(kItemTreeView);
        TreeChanged(1, true);
        return 0;
    }
    if (command == '[' || command == ']') {
        gUndofilled = 0;
        // Steps one function back or forward from the current index; the new index is passed on
        // without a range test here.
        arb_setColorfunc(world, short(world->colorFuncIndex + (command == '[' ? -1 : 1)), true);
        TreeChanged(1, true);
        if (items) items->Invaluitem(kItemShaderIcons);
        return 0;
    }
    if (command == cmd("mtxH")) {
        const bool inCompiled = gCurstreeEdit != 0;
        if (!data) return 0;
        int16_t selector = 0;
        // Copied rather than read through a cast pointer, since data is a char pointer with no
        // promise of alignment for an int16_t.
        std::memcpy(&selector, data, sizeof selector);
        // Selector 15, for example, is accepted with a compiled tree in edit and ignored in the
        // main tree.
        const int16_t last = inCompiled ? kLastCompiledSelector : kLastMainSelector;
        // A cell that does not exist connects nothing.
        if (selector < kFirstMatrixSelector || selector > last) return 0;
        // With Command the click connects the selected node: to the master input of the cell, or
        // through farb_RecConnectfather if Option is down as well. Without Command it opens the
        // master input dialog for the whole world.
        if (gAppInfos.commandKey) {
            if (!tree || !node) return 0;
            KVarb_storeUndo(tree, 3);
            const short done = gAppInfos.optionKey ? farb_RecConnectfather(tree, node, nullptr)
                                                   : farb_ChangeMasterInput(tree, node, inCompiled ? 1 : 0, selector);
            if (done) treeTouched = 1;
            return 0;
        }
        if (gDocumentDialogs.masterInputs && gDocumentDialogs.masterInputs(world)) {
            // The inputs are prepared again at the current animation time before the tree is
            // reported as changed, so that the render that follows uses the new settings.
            Anim_PrepareMasterInputs(world, short(kBlock), world->anim.time);
            TreeChanged(3, true);
        }
        return 0;
    }
    if (command == kReconnectCommand) {
        if (!tree || !node) return 0;
        KVarb_storeUndo(tree, 3);
        if (farb_RecConnectfather(tree, node, nullptr)) TreeEdited();
        return 0;
    }
    if (command == 'r' || command == 'R' || command == cmd("o134")) {
        // With no compiled tree in edit the whole world is randomized, or replaced by a preset if
        // Control is down. With one, new components are made in that tree alone.
        if (!gCurstreeEdit || !gCurstree) {
            if (gAppInfos.controlKey) {
                ReplaceByPreset({});
                return 0;
            }
            KVarb_storeUndo(world, 7);
            arb_Randomize(world, 1);
            // Randomizing replaces the world's contents, so the pointer to an inner tree is
            // dropped before the window is refreshed.
            gCurstree = nullptr;
            gCurstreeEdit = 0;
            UpdateUiset(3);
            TreeChanged(8, true);
            return 0;
        }
        // New components in the tree in edit: its structure is what Undo
        // gives back.
        KVarb_storeUndo(gCurstree, 3);
        if (arb_RandomizeFunction(gCurstree, 0.5, 0)) {
            world->paramsChanged = 1;
            world->structureChanged = 1;
            TreeChanged(3, true);
        }
        return 0;
    }
    if (command == cmd("o135")) {
        KVarb_storeUndo(world, 2);
        arb_RandomizeParameters(world, 0.15, 1);
        UpdateUiset(2);
        MarkModified();
        MarkNeedsRender();
        Remix();
        return 0;
    }
    if (command == cmd("o136")) {
        KVarb_storeUndo(world, 5);
        clut_mutate(&world->tables.palette, 0.5);
        UpdateUiset(5);
        MarkModified();
        MarkNeedsRender();
        Remix();
        return 0;
    }
    if (command == cmd("evol")) {
        KVarb_storeUndo(world, 7);
        // The mutations work on the world itself, after the full undo record above. An entry that
        // is not set takes the same path as a cancelled dialog.
        if (gDocumentDialogs.mutations && gDocumentDialogs.mutations(this, world)) {
            UpdateUiset(8);
            KVAnim_buildIcons(this, world, -1);
            if (items) items->Invaluitem(kItemKeyStrip);
            MarkModified();
            needsRender = 1;
        } else {
            // Cancelled: the document as it was comes back from the undo file.
            gUndofilled = 7;
            DoEditMsg(cmd("undo"));
        }
        return 0;
    }
    if (command == cmd("pref")) {
        const short r = gDocumentDialogs.preferences ? gDocumentDialogs.preferences(this) : 0;
        // The result follows do_preferences_dlog: 1 needs nothing more than a new preview buffer,
        // 2 renders and mixes again, 3 lays the window out again.
        if (r > 0) {
            QZ_DisposeAccessPix(&previewPix);
            // Reset after disposal so that nothing goes on using the released buffer.
            previewPix = AccessPix{};
            if (r == 3) ResizeUI(portBounds);
            else if (r != 1) {
                MarkModified();
                MarkNeedsRender();
                Remix();
            }
        }
        // Reached on a cancel too: the preferences dialog writes the sound pitch while it is open
        // and leaves it written when cancelled.
        Remix();
        return 0;
    }
    if (command == 1169) {
        gUndofilled = 0;
        if (gDocumentDialogs.animationSetup && gDocumentDialogs.animationSetup(world)) TreeChanged(4, true);
        return 0;
    }
    if (command == 1176) {
        if (gDocumentDialogs.inputMovieSetup && gDocumentDialogs.inputMovieSetup(world)) TreeChanged(2, true);
        return 0;
    }
    if (command == cmd("rset")) {
        KVarb_storeUndo(world, 4);
        // Puts the view back to -pi..pi on both axes. With Shift the keyframes' views are handled
        // as well.
        set_world_view(world, ViewBounds{-std::numbers::pi, std::numbers::pi, -std::numbers::pi, std::numbers::pi});
        if (gAppInfos.shiftKey) {
            KVAnim_ShiftView(this, world);
            if (items) items->Invaluitem(kItemKeyStrip);
        }
        MarkModified();
        MarkNeedsRender();
        Remix();
        return 0;
    }
    if (command == cmd("svtr")) {
        // The warning appears in every case; the test after it decides whether anything is sent.
        do_warning_dlog(kWarningLayout, kNotSavedMessage, 0);
        // Only a saved document has a file the other program can read.
        if (file.state == kDocSaved && gSendAppOpcode) {
            uint8_t message[kSendToMessageBytes];
            send_to_message(file.name, message);
            gSendAppOpcode(message, long(kSendToMessageBytes), fourcc("VudI"));
            OpenApplication(fourcc("VudI"));
        }
        return 0;
    }
    if (command == cmd("svqu")) {
        // Only a running program is handed the file: nothing is started for it.
        if (OpenApplication(fourcc("lmVx")) == 0) OpenEfileSelection(&file, fourcc("lmVx"));
        return 0;
    }
    if (is_keyframe_command(command)) {
        const int r = KVAnim_Commands(this, world, world->anim.currentKey, command);
        // 0 means nothing changed, so the document is not marked modified. A result of 2 also
        // refreshes the items of the window.
        if (r == 0) return 0;
        // These two codes bring the window's position into line with the world's time after the
        // command.
        if (command == cmd("kf40") || command == cmd("kf42")) animPosition = world->anim.time;
        if (items) items->Invaluitem(kItemKeyStrip);
        if (r == 2) UpdateUiset(4);
        Remix();
        MarkModified();
        return r;
    }
    return kEventNotHandled;
}
