// The document window's parameter panel: sliders 24..26, lock boxes
// 30..32, the mode and option pop-ups 72 and 73, the parameters-options
// button 43 and the mouse wheel.
#include <algorithm>

#include "editor/analog_commands.h"
#include "editor/document_hooks.h"
#include "editor/document_items.h"
#include "editor/document_window.h"
#include "editor/parameter_panel.h"
#include "editor/undo_store.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/item_container.h"

// Dialogs the panel calls through pointers, null until something is installed. True means the user
// confirmed, and the callers then report a tree change. A null pointer counts as a cancelled
// dialog.
bool (*gParameterValuesDialog)(gfunc* node) = nullptr;
bool (*gKeyframeParametersDialog)(gfunc* node, double* animPosition) = nullptr;
short (*gParameterOptionsMenu)(IB_MainDoc* window, short checked) = nullptr;

namespace {

constexpr short kCapsLockKey = 57;
constexpr short kResetAllChoice = 7;

// Follows the tree in edit: the compiled tree while one is being edited, otherwise the world. Null
// when there is no tree or the selection call gives none, so callers test it.
gfunc* selected_node() {
    smalltree* tree = current_edit_tree();
    return tree ? KVarb_getselection(tree) : nullptr;
}

}  // namespace

void install_parameter_panel() {
    gDocumentHooks.updateScroller = [](IB_MainDoc* w) { w->UpdateUiscroller(); };
    gDocumentHooks.reloadSliders = [](IB_MainDoc* w) { w->UpdateUiscroller(); };
    gDocumentHooks.contentScroller = [](IB_MainDoc* w, int slider) { w->DoContentScroller(short(slider)); };
    gDocumentHooks.writePopUp = [](IB_MainDoc* w, short item) { w->WritePopUp(item); };
    // Parameters are numbered from 0 here and from 1 in GetFullParamString. The text it returns is
    // a Pascal string, so the first byte is the length and the characters start at the second.
    gDocumentHooks.parameterText = [](IB_MainDoc*, int parameter) -> std::string {
        const unsigned char* text = GetFullParamString(short(parameter + 1), selected_node());
        return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
    };
}

// Reloads the panel from the selected node, the node being the source and sliderValue and
// lockValue copies of it. It also runs without a layout, skipping just the item calls.
void IB_MainDoc::UpdateUiscroller() {
    gfunc* node = selected_node();
    read_slider_values(node, sliderValue);
    const int count = node ? node->paramCount : 0;
    if (items) {
        for (short k = 0; k < 3; ++k) {
            // The first two sliders need a count above their index, the third a count of exactly
            // 3. With 2 parameters the sliders are on, on and off.
            const bool on = k == 2 ? count == 3 : count > k;
            items->Enableuitem(short(kItemSlider1 + k), on ? 1 : 0);
            items->Invaluitem(short(kItemSlider1 + k));
            items->Invaluitem(short(kItemLock1 + k));
        }
    }
    // Bit k of the mask is the lock of parameter k: a mask of 5 gives 1, 0, 1. Without a node all
    // three are cleared.
    for (short k = 0; k < 3; ++k) lockValue[k] = node && (node->lockMask >> k) & 1 ? 1 : 0;
    UpdateAlgoPop(node);
}

void IB_MainDoc::UpdateAlgoPop(gfunc* node) {
    if (!node) {
        if (items) items->Hideuitem(kItemMode, false), items->Hideuitem(kItemOption, false);
        return;
    }
    // The setup may change the mode and option it is given, so both are stored back before the
    // layout test and stay right in a window without items.
    const PopUpSetup s = popup_setup(*node, modeValue, optionValue);
    modeValue = s.mode;
    optionValue = s.option;
    if (!items) return;
    if (s.modeShown) items->SetuitemResID(kItemMode, s.modeList);
    // The second argument is true to show the item and false to hide it, despite the call's name.
    items->Hideuitem(kItemMode, s.modeShown);
    if (s.optionShown) items->SetuitemResID(kItemOption, s.optionList);
    items->Hideuitem(kItemOption, s.optionShown);
    items->Invaluitem(kItemMode);
    items->Invaluitem(kItemOption);
}

void IB_MainDoc::WritePopUp(short item) {
    if (!write_popup(selected_node(), item, modeValue, optionValue)) return;
    TreeChanged(2, true);
    gUndofilled = 0;
}

// n counts sliders from 0, while arb_setLasthitparams takes them from 1. The node gets its new
// value, or its reset one with Control, before the ramp and shift hooks run on it.
void IB_MainDoc::DoContentScroller(short n) {
    gfunc* node = selected_node();
    if (!node || n < 0 || n > 2) return;
    const short item = short(kItemSlider1 + n);
    // The drag normally left the value in the node already; a slider moved
    // without it (a click on its rail) has not.
    if (!gAppInfos.controlKey)
        arb_setLasthitparams(node, &sliderValue[0], &sliderValue[1], &sliderValue[2], short(n + 1), editOption,
                             gAppInfos.optionKey != 0);
    if (gAppInfos.controlKey) {
        ParamReset(node, n);
        read_slider_values(node, sliderValue);
        if (items) items->Invaluitem(item);
    } else if (editOption > 0 && items) {
        items->Invaluitem(item);
    }
    sfuncSystem* w = gKorvaneWorld;
    // A locked parameter also refreshes the key strip, though no hook runs for the lock here.
    // Command is tested first below, so with Command and Shift together the ramp hook is
    // preferred.
    const bool keysTouched = gAppInfos.commandKey || gAppInfos.shiftKey || isPressed(kCapsLockKey) ||
                             ((node->lockMask >> n) & 1);
    if (gAppInfos.commandKey && gDocumentHooks.rampParams) gDocumentHooks.rampParams(node, n);
    else if ((gAppInfos.shiftKey || isPressed(kCapsLockKey)) && gDocumentHooks.shiftParams)
        gDocumentHooks.shiftParams(node, n);
    if (keysTouched) {
        if (gDocumentHooks.buildKeyIcons && w) gDocumentHooks.buildKeyIcons(this, w);
        if (items) items->Invaluitem(kItemKeyStrip);
    }
    if (node->modeListKind == 1) UpdateAlgoPop(node);
    MarkModified();
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
    if (gDocumentHooks.remix && w) gDocumentHooks.remix(w);
}

void IB_MainDoc::ApplyParameterOption(short choice) {
    // Choices 1 to 5 become edit options 0 to 4: choice 3 stores 2, and the button then takes its
    // other picture. Any other choice leaves the option as it was.
    if (choice >= 1 && choice <= 5) editOption = int16_t(choice - 1);
    if (choice == kResetAllChoice) {
        if (gfunc* node = selected_node()) ParamReset(node, -1);
        UpdateUiscroller();
        needsRender = 1;
        if (items) items->Invaluitem(kItemRenderView);
    }
    if (!items) return;
    items->SetuitemResID(kItemParameterOptions, editOption == 0 ? kOptionsPicture : kOptionsOtherPicture);
    items->Invaluitem(kItemParameterOptions);
}

// The item under the pointer decides what the wheel does: the third slider ignores it, the first
// two take horizontal movement, and anywhere else it changes the world's view. Each early return
// comes before MarkModified, so a wheel event that changes nothing does not mark the document.
void IB_MainDoc::DoWheelCommand(int32_t command, long delta) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w || delta == 0) return;
    const bool horizontal = command == int32_t(fourcc("MWdx"));
    const short over = hoverItem;
    if (over == kItemSlider1 + 2) return;
    if (over == kItemSlider1 || over == kItemSlider1 + 1) {
        if (!horizontal) return;
        gfunc* node = selected_node();
        const int k = over - kItemSlider1;
        if (!node || sliderValue[k] < 0) return;
        sliderValue[k] = wheel_slider_value(sliderValue[k], delta);
        arb_setLasthitparams(node, &sliderValue[0], &sliderValue[1], &sliderValue[2], short(k + 1), 0,
                             gAppInfos.optionKey != 0);
        if (items) items->Invaluitem(over);
    } else {
        const ViewBounds v = wheel_view(world_view(w), horizontal, delta);
        // Tested before the view is stored, so a refused step leaves the world as it was.
        if (!view_usable(v)) {
            SysBeep(1);
            return;
        }
        set_world_view(w, v);
    }
    // A wheel change is a change like any other: closing must ask.
    MarkModified();
    needsRender = 1;
    if (items) items->Invaluitem(kItemRenderView);
}

void IB_MainDoc::EditParameter(gfunc* node, short n) {
    if (!node) return;
    // Undo is stored before either path below can change the node.
    KVarb_storeUndo(node->tree ? node->tree : current_edit_tree(), 1);
    if (gAppInfos.controlKey || gAppInfos.commandKey) {
        // This works on the selected node, not on the one passed in, so the two must be the same
        // here.
        DoContentScroller(n);
        return;
    }
    if (node->paramCount == 0) {
        SysBeep(1);
        return;
    }
    if (gParameterValuesDialog && gParameterValuesDialog(node)) TreeChanged(2, true);
}

// Each poll of the mouse button first applies the slider's current position, which keeps the node
// and the preview in step during a drag.
bool IB_MainDoc::ButtonTrue(Point* where) {
    CallbackDraw();
    return Edoc::ButtonTrue(where);
}

void IB_MainDoc::EditParameterCurves(gfunc* node) {
    sfuncSystem* w = gKorvaneWorld;
    if (!node || !w) return;
    KVarb_storeUndo(w, 3);
    if (node->paramCount == 0) {
        SysBeep(1);
        return;
    }
    bool confirmed = false;
    // Fewer than two keyframes leave nothing to edit between, so the plain values dialog serves.
    // The keyframe dialog gets the animation position by address and can move it; cancelling it
    // restores the undo stored above.
    if (w->anim.keyCount < 2) {
        confirmed = gParameterValuesDialog && gParameterValuesDialog(node);
    } else {
        confirmed = gKeyframeParametersDialog && gKeyframeParametersDialog(node, &animPosition);
        if (!confirmed) {
            KVarb_restoreUndo(w);
            return;
        }
    }
    if (confirmed) TreeChanged(2, true);
}

// One step of a slider drag. Control is left out because DoContentScroller then resets the
// parameter instead of setting it.
void IB_MainDoc::CallbackDraw() {
    if (!items) return;
    const short item = items->lastActed;
    if (item < kItemSlider1 || item > kItemSlider1 + 2 || gAppInfos.controlKey) return;
    gfunc* node = selected_node();
    if (!node) return;
    const short n = short(item - kItemSlider1 + 1);
    const bool changed = items->uitemchanged(item) != 0;
    // Runs on unchanged polls too, but with edit option 0. The message and preview wait for a real
    // change, so holding the slider still does not render again.
    arb_setLasthitparams(node, &sliderValue[0], &sliderValue[1], &sliderValue[2], n, changed ? editOption : 0,
                         gAppInfos.optionKey != 0);
    if (changed) {
        gAppInfos.messageMode = 2;
        DoDisplayMessage(this, GetFullParamString(n, node));
        PreviewRender();
    }
    // Read back so the sliders show what the node now holds, whatever the call did with the
    // values.
    read_slider_values(node, sliderValue);
}
