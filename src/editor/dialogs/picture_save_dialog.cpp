/*
 * Lets the user choose the size, preset and format for saving a picture, with a preview. Run loads
 * the settings into values and format, which the items then edit in place, and writes values back
 * only when the answer is 1. Size, preset and format depend on each other, so a change to one goes
 * through a helper that adjusts the others, and the items concerned are then invalidated. Typed
 * sizes are picked up in CallbackDraw, clicked ones in mouse.
 */
#include "editor/dialogs/picture_save_dialog.h"

#include "editor/dialogs/dialog_previews.h"
#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/editor_prefs.h"
#include "engine/core/world.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/item_container.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr int32_t kRefreshCommand = 7;

// A missing world counts as not being a sound tree.
bool sound_tree(const sfuncSystem* w) { return w && w->soundMode == 1; }

}  // namespace

savepict_dlog::savepict_dlog() : IBbasedlog(kPictureSaveLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_savepict_Command, reinterpret_cast<char*>(this));
    callback = do_savepict_Command;
    SetupUiset();
    items->SetCustomProc(kPictPreviewItem, savepict_previewproc);
    if (host) host->setTitle("Save Picture");
}

// Uses items without a test, so it may be called only once they are known to exist, as in the
// constructor.
void savepict_dlog::SetupUiset() {
    items->SetOpcodeNptr(kPictRefreshItem, kRefreshCommand, reinterpret_cast<char*>(this));
    items->SetuitemDataPointer(kPictWidthItem, reinterpret_cast<char*>(&values.width));
    items->SetuitemDataPointer(kPictHeightItem, reinterpret_cast<char*>(&values.height));
    items->Setminmax(kPictWidthItem, kSmallestPictureSide, kLargestPictureSide);
    items->Setminmax(kPictHeightItem, kSmallestPictureSide, kLargestPictureSide);
    items->SetuitemDataPointer(kPictPresetItem, reinterpret_cast<char*>(&values.sizePreset));
    items->SetuitemDataPointer(kPictFormatItem, reinterpret_cast<char*>(&format));
    items->SetuitemDataPointer(kPictPerKeyItem, reinterpret_cast<char*>(&values.perKeyframe));
}

int savepict_dlog::Run() {
    if (!items || !host || !settings) return 0;
    // Read here rather than in the constructor, because settings is assigned only after
    // construction.
    values = read_picture_values(settings);
    format = menu_item_of_format(picture_format(settings));
    renewPreview();
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    if (answer != 1) return 0;
    write_picture_values(settings, values);
    return 1;
}

void savepict_dlog::sizeEdited() {
    // The preset item is redrawn only when the helper reports a change.
    if (picture_size_edited(&values, settings, sound_tree(world))) items->Invaluitem(kPictPresetItem);
}

// Makes the focused field count as the last one acted on, so that CallbackDraw takes up its edit.
// With no focus, lastActed stays as it was.
void savepict_dlog::Refresh() {
    if (items && items->focus >= 0) items->lastActed = items->focus;
    CallbackDraw();
}

void savepict_dlog::CallbackDraw() {
    if (!items) return;
    const short acted = items->lastActed;
    // Testing for a change keeps plain redraws from handling the same size again.
    if ((acted == kPictWidthItem || acted == kPictHeightItem) && items->uitemchanged(acted)) sizeEdited();
    if (ctx) flush();
}

long savepict_dlog::key(signed char c, int16_t* answerOut) {
    // The base class goes first, so that the typed character is in the field when CallbackDraw
    // looks for a change.
    const long used = IBbasedlog::key(c, answerOut);
    CallbackDraw();
    return used;
}

long savepict_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    const short last = items ? items->lastActed : 0;
    // The preset, size and format cases return before the test below, so a click on them never
    // ends the loop, whatever Act answered.
    switch (last) {
        case kPictPresetItem:
            if (picture_preset_chosen(&values, settings, current_screen_devices())) {
                renewPreview();
                items->Invaluitem(kPictWidthItem);
                items->Invaluitem(kPictHeightItem);
            }
            return acted;
        case kPictWidthItem:
        case kPictHeightItem:
            sizeEdited();
            return acted;
        case kPictFormatItem:
            if (picture_format_chosen(&values, settings, format_of_menu_item(format))) {
                items->Invaluitem(kPictWidthItem);
                items->Invaluitem(kPictHeightItem);
                items->Invaluitem(kPictPresetItem);
            }
            // Read back from the settings, so that the menu shows the format they actually hold
            // after the choice.
            format = menu_item_of_format(picture_format(settings));
            return acted;
        default: break;
    }
    if (acted != 0) {
        QuitAppModalLoopForWindow();
        return 1;
    }
    return 0;
}

// Drops the stored preview and invalidates its item; the drawing message then makes
// savepict_previewproc draw it again.
void savepict_dlog::renewPreview() {
    preview.drop();
    if (items) items->Invaluitem(kPictPreviewItem);
}

void savepict_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

int do_savepict_dlog(sfuncSystem* world, uint8_t* renderSettings) {
    return run_settings_dialog<savepict_dlog>(world, renderSettings);
}

// Answers 0 for every command, including those it does not know.
int16_t do_savepict_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<savepict_dlog*>(dialog);
    if (!d) return 0;
    if (command == kRefreshCommand) d->renewPreview();
    end_dialog_command(d, command);
    return 0;
}

void savepict_previewproc(e_uiteminfos* item, char* data, short message, Point*) {
    auto* d = dynamic_cast<savepict_dlog*>(reinterpret_cast<Edoc*>(data));
    // Only message 1, the drawing, is answered. The sizes passed on are those being edited, not
    // the saved ones.
    if (!d || message != 1 || !item) return;
    d->preview.draw(d, d->world, item->rect, d->values.width, d->values.height);
}
