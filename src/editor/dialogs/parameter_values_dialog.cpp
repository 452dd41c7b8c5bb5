/*
 * Lets the user edit a node's parameters in a modal dialog. The fields are bound to the dialog's
 * own values array, which Run fills from the node and copies back only when the answer is 1, so
 * any other ending leaves the node alone. Clicks end the loop in mouse, commands through
 * do_paramvalues_Command.
 */
#include "editor/dialogs/parameter_values_dialog.h"

#include "editor/dialogs/dialog_endings.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "editor/parameter_panel.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/node.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/cursors.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kTitleItem = 1, kFirstValue = 2, kFirstLabel = 5;
constexpr float kValueLimit = 800.0f;

}  // namespace

paramvalues_dlog::paramvalues_dlog() : IBbasedlog(kParameterValuesLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_paramvalues_Command, reinterpret_cast<char*>(this));
    callback = do_paramvalues_Command;
    if (host) host->setTitle("Parameter values");
}

int paramvalues_dlog::Run() {
    if (!items || !host || !node) return 0;
    for (short k = 0; k < 3; ++k) {
        const short item = short(kFirstValue + k);
        items->SetuitemDataPointer(item, reinterpret_cast<char*>(&values[k]));
        // The third field's range only when the layout holds it.
        if (k < 2 || items->count >= 5) items->Setminmax(item, -kValueLimit, kValueLimit);
        values[k] = node->params[k];
    }
    // The state follows the parameter count: 0 for one or none, 1 for two, 2 for three or more.
    items->SwitchState(node->paramCount <= 1 ? 0 : node->paramCount == 2 ? 1 : 2);
    items->SetuitemNameNR(kTitleItem, GetFullParamString(0, node));
    // Labels are asked for with negative numbers: k = 0 sets item 5 from -1, k = 2 sets item 7
    // from -3.
    for (short k = 0; k < 3; ++k) items->SetuitemNameNR(short(kFirstLabel + k), GetFullParamString(short(-1 - k), node));
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    if (answer != 1) return 0;
    // Option at the moment of OK: the values as typed.
    if (!gAppInfos.optionKey) func_limitparam(node, &values[0], &values[1], &values[2]);
    for (int k = 0; k < 3; ++k) node->params[k] = values[k];
    return 1;
}

void paramvalues_dlog::CallbackDraw() {
    if (ctx) flush();
}

long paramvalues_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    // The loop ends only when an item was acted on and Act also returned nonzero.
    if (items && items->lastActed != 0 && acted != 0) {
        QuitAppModalLoopForWindow();
        return 1;
    }
    return acted;
}

void paramvalues_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

int do_paramvalues_dlog(gfunc* node) {
    paramvalues_dlog dialog;
    dialog.ShowCenterOffsetDialog(gPrefs.dialogLeft, gPrefs.dialogTop);
    dialog.openContext();
    // Must be set before Run, which returns 0 without a node.
    dialog.node = node;
    return dialog.Run() != 0 ? 1 : 0;
}

int16_t do_paramvalues_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<paramvalues_dlog*>(dialog);
    if (!d) return int16_t(kEventNotHandled);
    return end_dialog_command(d, command) ? 0 : int16_t(kEventNotHandled);
}

void install_parameter_values_dialog() {
    // Only a result of 1 is reported to the hook as confirmed.
    gParameterValuesDialog = [](gfunc* node) { return do_paramvalues_dlog(node) == 1; };
}
