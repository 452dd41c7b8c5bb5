/*
 * Runs the modal gradient editor and the palette library's pop-up list. Run copies the caller's
 * palette into working, and the items edit that copy and its curves through pointers into the
 * dialog object. Clicks arrive in mouse, operations go through do_GradEdit_Command, and
 * UpdateUiset then derives the curves afresh and redraws. The caller's palette is written only
 * when the answer is 1. The library is worked on directly, so what was stored, emptied or read
 * there stays after Cancel.
 */
#include "editor/dialogs/gradient_editor_dialog.h"

#include <algorithm>

#include "colour/palette_library.h"
#include "colour/palette_operations.h"
#include "editor/dialogs/dialog_endings.h"
#include "editor/doc_commands.h"
#include "editor/doc_files.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "engine/core/world.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/gradient_bands.h"
#include "ui/toolkit/popup_menus.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kGradientItem = 1, kFewerItem = 2, kMoreItem = 3, kRedCurve = 4, kBlueCurve = 6;
constexpr short kReadItem = 12, kWriteItem = 13, kLibraryItem = 14;
constexpr short kDragCursor = 131, kDeleteCursor = 134;
constexpr int32_t kResampleCommand = 24;
// The items whose command is the operation they apply.
struct ItemCommand {
    short item;
    int32_t command;
};
// Except for resampling, the command number is the palette operation itself and is passed on to
// transform_cpalette unchanged.
constexpr ItemCommand kItemCommands[] = {
    {15, kPaletteHue},     {16, kPaletteContrast}, {17, kPaletteSaturation}, {20, kPaletteBrightness},
    {18, kPaletteSmooth},  {19, kPaletteShift},    {10, kPaletteRamp},       {8, kPaletteReverse},
    {9, kPaletteInvert},   {7, kPaletteNudge},     {11, kPaletteRepeat},     {21, kPaletteRed},
    {22, kPaletteGreen},   {23, kPaletteBlue},     {24, kResampleCommand},
};
// idle shows the drag cursor for this unbroken run of item numbers, so an item whose amount is
// dragged has to be numbered inside it.
constexpr short kFirstDragItem = 15, kLastDragItem = 23;

// The library pop-up's cells.
constexpr short kPopCellWidth = 160, kPopCellHeight = 14;
constexpr int8_t kOneColumn = 1;
constexpr normalcolor kStoreText = {255, 119, 119, 119}, kStoreTextChosen = {255, 255, 255, 0};
// Carries the library to the cell procedure, which has no argument for it. It is borrowed, and set
// only while ChooseColorGrad has its pop-up open.
const cpalettelib* gLibraryShown = nullptr;

}  // namespace

void myGraduationsPopUp(Edoc* window, uitem* item, Rect* cell, short entry, short message, void*) {
    // Message 7 asks for the cell's size and the number of columns, which needs neither a window
    // nor a library, so it is answered before those are tested.
    if (message == 7) {
        if (cell) *cell = Rect{cell->top, cell->left, int16_t(cell->top + kPopCellHeight), int16_t(cell->left + kPopCellWidth)};
        if (item) item->info.placement = uint8_t(kOneColumn);
        return;
    }
    if ((message != 1 && message != 6) || !window || !cell || !window->ctx || !gLibraryShown) return;
    const bool chosen = message == 6;
    // The cell's bottom edge is left to the next cell.
    const Rect r{cell->top, cell->left, int16_t(cell->bottom - 1), cell->right};
    if (entry == 0) {
        // The leading byte is the length of the text, octal 17 for 15 characters.
        static const unsigned char kStore[] = "\017Store gradation";
        window->DrawText(kStore, &r, &window->textStyle, &gBlack, chosen ? kStoreTextChosen : kStoreText);
        return;
    }
    if (entry < 1 || entry >= kLibraryPopUpEntries) return;
    cairo_save(window->ctx);
    // Set between save and restore, so the window's other drawing keeps its own antialiasing.
    cairo_set_antialias(window->ctx, CAIRO_ANTIALIAS_NONE);
    draw_cpaletteitem(window->ctx, gLibraryShown->palettes, short(entry - 1), r, chosen);
    cairo_restore(window->ctx);
}

// Returns 1 only when the palette was replaced by a library slot; storing, emptying, an empty slot
// and no choice all return 0. The caller can therefore take 1 to mean that the palette needs
// redrawing.
int ChooseColorGrad(uiset* items, cpalettelib* library, cpalette* palette, Rect) {
    if (!items || !library || !palette || !items->owner) return 0;
    Edoc* window = items->owner->window();
    if (!window) return 0;
    // This only picks the cursor. Whether a slot is emptied is decided by the Option key as it
    // stands once the pop-up has closed.
    if (option_held()) DChangeCursor(kDeleteCursor);
    const Point where = window->lastMouse;
    e_uiallinfos record{};
    record.entries = kLibraryPopUpEntries;
    record.info.displayVariant = 4;  // a list drawn by its procedure
    // Stays −1 when nothing is chosen, which library_pick answers with kNothing.
    int16_t chosen = -1;
    gLibraryShown = library;
    const Rect at{where.v, where.h, int16_t(where.v + 8), int16_t(where.h + 8)};
    DirectPopUp(items, &record, 0, kOneColumn, at, where, &chosen, myGraduationsPopUp);
    // Cleared at once so that the cell procedure cannot draw from a library after its pop-up has
    // gone.
    gLibraryShown = nullptr;
    DChangeCursor(0);
    switch (library_pick(library, palette, chosen, option_held())) {
        case LibraryPick::kPicked: return 1;
        case LibraryPick::kEmpty: SysBeep(1); return 0;
        default: return 0;
    }
}

IB_GradEdit_dlog::IB_GradEdit_dlog() : IBbasedlog(kGradientEditorLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_GradEdit_Command, reinterpret_cast<char*>(this));
    callback = do_GradEdit_Command;
    if (host) host->setTitle("Edit Gradation");
}

// The items receive the addresses of arrays inside this object, so the dialog must not move or end
// while they are in use. Later changes alter the contents and not the addresses, which is why one
// call before the loop is enough.
void IB_GradEdit_dlog::SetupUiset() {
    if (!items) return;
    items->SetuitemDataPointer(kGradientItem, reinterpret_cast<char*>(working.colours));
    items->SetuitemDataPointer(kRedCurve, reinterpret_cast<char*>(curves.red));
    items->SetuitemDataPointer(kRedCurve + 1, reinterpret_cast<char*>(curves.green));
    items->SetuitemDataPointer(kBlueCurve, reinterpret_cast<char*>(curves.blue));
    for (const ItemCommand& c : kItemCommands) items->SetOpcodeNptr(c.item, c.command, reinterpret_cast<char*>(this));
}

void IB_GradEdit_dlog::UpdateUiset() {
    // The count is limited first because the curves and the items' entry counts below are both
    // taken from it.
    working.count = std::clamp<int32_t>(working.count, 0, kGradientMost);
    curves_from_palette(&working, &curves);
    if (!items) return;
    for (short item : {kGradientItem, kRedCurve, short(kRedCurve + 1), kBlueCurve}) {
        items->SetuitemEntries(item, short(working.count));
        items->Invaluitem(item);
    }
}

// Follows the mouse from the press to the release, recomputing the target each time the amount
// changes. The loop tests the button last, so even a quick click applies the operation once, at
// the starting amount of 128. Source and target must be separate palettes, or each step would work
// on the result of the one before.
void IB_GradEdit_dlog::colortransform(const cpalette* source, cpalette* targetPalette, short operation) {
    Point at = lastMouse;
    AmountDrag drag{};
    drag.begin(at.h, operation, targetPalette);
    do {
        if (drag.move(at.h, source, targetPalette) && items) {
            items->Invaluitem(kGradientItem);
            // Drawn here and now, since control does not return to the dialog's event loop until
            // the button is up. The curves follow afterwards, in UpdateUiset.
            items->Drawuitem(kGradientItem);
            if (ctx) flush();
        }
    } while (ButtonTrue(&at, true) == 1);
}

int IB_GradEdit_dlog::Run() {
    if (!items || !host || !target) return 0;
    working = *target;
    // Limits the count to 2..63 in the copy alone; the caller's palette takes the new count only
    // if the dialog is confirmed.
    working.count = gradient_count(target->count);
    channel = 0;
    SetupUiset();
    UpdateUiset();
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    // Any other answer leaves the caller's palette as it was.
    if (answer != 1) return 0;
    *target = working;
    return 1;
}

void IB_GradEdit_dlog::readLibrary() {
    if (!library) return;
    KV_clear_error();
    // Cleared first so that an older error is not reported as this read's. A read that returns
    // false without an error text ends silently.
    if (sf_read_cpalettelib(library, nullptr)) {
        // Reading a library also replaces the working palette with the library's first one.
        working = library->palettes[0];
        working.count = gradient_count(working.count);
    } else if (!KV_last_error().empty()) {
        alert_failure("The palette library was not read.");
    }
}

void IB_GradEdit_dlog::writeLibrary() {
    if (!library) return;
    KV_clear_error();
    if (!sf_write_cpalettelib(library, fourcc("Reru")) && !KV_last_error().empty())
        alert_failure("The palette library was not saved.");
}

// Passes the click to the items, then brings the rest of the dialog into line with the item that
// acted. Cases that leave the switch by break may have changed working and get a full UpdateUiset;
// those that return have refreshed what they needed or changed nothing shown.
long IB_GradEdit_dlog::mouse(Point where) {
    lastMouse = where;
    if (Act(where, &answer) != 0) {
        QuitAppModalLoopForWindow();
        return 1;
    }
    const short last = items ? items->lastActed : 0;
    switch (last) {
        case kGradientItem:
            // The gradient item has edited the colours of working in place, so here the curves are
            // the side to be derived again.
            curves_from_palette(&working, &curves);
            for (short item = kRedCurve; item <= kBlueCurve; ++item) items->Invaluitem(item);
            return 0;
        case kFewerItem: gradient_one_fewer(&working); break;
        case kMoreItem: gradient_one_more(&working); break;
        case kRedCurve:
        case kRedCurve + 1:
        case kBlueCurve:
            if (working.count != 0) {
                // The other direction: the curves were edited in place, and the colours are
                // rebuilt from them.
                palette_from_curves(&working, &curves);
                items->Invaluitem(kGradientItem);
            }
            // Remembers 0, 1 or 2 for red, green or blue, the channel that a later operation with
            // Option is confined to.
            channel = int16_t(last - kRedCurve);
            return 0;
        case kReadItem: readLibrary(); break;
        case kWriteItem: writeLibrary(); return 0;
        case kLibraryItem:
            // A result of 0 means working is unchanged, so the redraw is skipped.
            if (!ChooseColorGrad(items, library, &working, items->GetuitemBox(kLibraryItem))) return 0;
            break;
        default:
            if (last <= 0) return 0;
            break;
    }
    UpdateUiset();
    return 0;
}

void IB_GradEdit_dlog::idle(Point where) {
    if (!items) return;
    items->PreHilite(where);
    uitem* hit = nullptr;
    const short n = items->GetHit(where, &hit);
    DChangeCursor(n >= kFirstDragItem && n <= kLastDragItem ? kDragCursor : 0);
}

// Returns 1 when the palette was changed through OK, else 0. The library may be null: reading,
// writing and the pop-up then do nothing.
int do_GradEdit_dlog(cpalette* palette, cpalettelib* library, Point where) {
    if (!palette) return 0;
    IB_GradEdit_dlog dialog;
    dialog.position = where;
    dialog.library = library;
    dialog.target = palette;
    dialog.ShowCenterOffsetDialog(where.h, where.v);
    dialog.openContext();
    return dialog.Run();
}

int16_t do_GradEdit_Command(Edoc* window, int32_t command, char*) {
    auto* d = dynamic_cast<IB_GradEdit_dlog*>(window);
    if (!d) return 0;
    if (end_dialog_command(d, command)) return 0;
    // Two copies are needed: before stays untouched for keep_one_channel, while copy is the source
    // of the operation and is overwritten by the grey ramp in a blend.
    const cpalette before = d->working;
    cpalette copy = d->working;
    switch (gradient_action(command, gAppInfos.controlKey != 0)) {
        case GradientAction::kEnd: d->QuitAppModalLoopForWindow(); return 0;
        case GradientAction::kGreyBlend:
            DChangeCursor(kDragCursor);
            grey_ramp(&before, &copy);
            d->colortransform(&copy, &d->working, kPaletteBlend);
            break;
        case GradientAction::kAmountDrag: d->colortransform(&copy, &d->working, short(command)); break;
        case GradientAction::kResample: {
            const int n = resample_choice_count(popup_list_count(popup_string_lists(), kResampleList));
            const short answer = DoPopUpDirectMenu(kResampleList, short(-n), nullptr, 0, 0);
            // The choice is in the low byte of the answer: choice 2 gives 5 colours. No answer, or
            // a choice outside the table, gives 0 and leaves working as it was.
            const int colours = answer > 0 ? resample_colours(answer & 255) : 0;
            if (colours > 0) resample_cpalette(&copy, &d->working, colours);
            break;
        }
        case GradientAction::kOnce:
            transform_cpalette(&copy, &d->working, short(command), 0);
            // Option may come down before the release (the drags above
            // track to it; the resample list took it).
            d->WaitButtonUp();
            break;
    }
    // Option (at the press, or held at the release): the operation acts on
    // the channel last edited alone.
    if (option_held() && d->working.count > 0) keep_one_channel(&before, &d->working, d->channel);
    // Brings the count back into 2..63 whatever the operation made of it, before UpdateUiset
    // passes it to the items.
    d->working.count = gradient_count(d->working.count);
    DChangeCursor(0);
    d->UpdateUiset();
    return 0;
}

// Fills in the two hooks through which document windows reach this code. Both look up the world
// when they are called and not when they are installed, so a world set later is found.
void install_gradient_editor() {
    gDocumentDialogs.gradientEditor = [](cpalette* palette) {
        // Without a world the editor still opens, with no library; the pop-up below needs one and
        // returns false.
        sfuncSystem* w = gKorvaneWorld;
        const Point where{gPrefs.dialogTop, gPrefs.dialogLeft};
        return do_GradEdit_dlog(palette, w ? w->paletteLib : nullptr, where) == 1;
    };
    // 'o119': the library's pop-up below the panel's palette button (item 50).
    gDocumentDialogs.choosePalette = [](IB_MainDoc* window, cpalette* palette) {
        sfuncSystem* w = gKorvaneWorld;
        if (!window || !window->items || !w) return false;
        return ChooseColorGrad(window->items, w->paletteLib, palette, window->items->GetuitemBox(50)) == 1;
    };
}
