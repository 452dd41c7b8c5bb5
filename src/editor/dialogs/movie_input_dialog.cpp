/*
 * Runs a modal dialog that edits one of the world's input slots. do_inputmoviesetup_dlog builds
 * it, Run picks the slot and copies its settings into members that the items edit directly, and
 * the modal loop feeds keys, clicks and commands to them. Play mode, start frame and
 * de-interlacing stay in the members until OK or a change of slot stores them, while replacing,
 * deleting and matching the length act on the world at once. Preview requests are gathered in
 * pendingPreview and drawn from an idle hook, which finds the dialog through gPreviewTarget.
 */
#include "editor/dialogs/movie_input_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "colour/pixel_buffer.h"
#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/component_popups.h"
#include "editor/doc_commands.h"
#include "editor/editor_prefs.h"
#include "editor/picture_inputs.h"
#include "engine/core/movie_frames.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/core/world_init.h"
#include "engine/editing/editor_services.h"
#include "media/movie_input.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/numeric.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/shared_item_drawing.h"
#include "ui/toolkit/uitem.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kModeItem = 1, kMinutesItem = 2, kSecondsItem = 3, kFrameItem = 4, kSlotItem = 5, kPositionItem = 6;
constexpr short kNameItem = 7, kDurationItem = 9, kStatusItem = 10, kSlotTextItem = 12, kDescriptionItem = 18;
constexpr short kDeinterlaceItem = 19, kPreviewItem = 20;
// Each command has the number of the item that sends it; the loop in SetupUiset relies on this.
constexpr int32_t kChooseSlot = 5, kSetStart = 8, kReplace = 11, kDelete = 13, kMatch = 14;
constexpr short kStartMessage = 1, kPositionMessage = 33;
constexpr short kPreviewWidth = 160, kPreviewHeight = 120;
constexpr short kThumbWidth = 64, kThumbHeight = 48;

// The dialog whose preview waits for the idle moment; cleared when it closes.
inputmoviesetup_dlog* gPreviewTarget = nullptr;

// Builds a Pascal string: the length byte and at most 63 characters fill the 64-byte buffer, and
// longer text is cut.
void set_text(uiset* items, short item, const std::string& text) {
    unsigned char p[64] = {};
    p[0] = uint8_t(std::min<size_t>(text.size(), 63));
    std::memcpy(p + 1, text.data(), p[0]);
    items->SetuitemNameNR(item, p);
    items->Invaluitem(item);
}

bool borrowed_or_empty(const PMinput& in) { return in.kind == kKindBorrowedPicture || in.pix.base == nullptr; }

// The slot a node selected in the tree being edited reads, else 0.
short opening_slot(sfuncSystem* world) {
    // The tree open for editing comes first; without one the world itself serves as the tree. An
    // empty tree is not asked for its selection.
    smalltree* tree = compiled_tree_open_for_editing() && gCurstree ? gCurstree : static_cast<smalltree*>(world);
    const gfunc* selected = tree && tree->count > 0 ? KVarb_getselection(tree) : nullptr;
    return slot_of_selection(selected);
}

}  // namespace

inputmoviesetup_dlog::inputmoviesetup_dlog() : IBbasedlog(kMovieInputLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    // Without items nothing is set up; do_inputmoviesetup_dlog checks for this before it shows the
    // dialog.
    if (!items) return;
    items->SetCallBackCmdptr(do_inputmoviesetup_Command, reinterpret_cast<char*>(this));
    callback = do_inputmoviesetup_Command;
    if (host) host->setTitle("Picture and movie inputs");
    SetupUiset();
}

// The items keep raw pointers to the members, so an edit lands in them directly and the object
// must stay at its address while the items exist. Code that changes a member itself has to
// invalidate its item to show the new value. The range of the frame item depends on the movie's
// rate and is set in UpdateValues.
void inputmoviesetup_dlog::SetupUiset() {
    items->SetuitemDataPointer(kModeItem, reinterpret_cast<char*>(&playMode));
    items->SetuitemDataPointer(kMinutesItem, reinterpret_cast<char*>(&startTime.minutes));
    items->SetuitemDataPointer(kSecondsItem, reinterpret_cast<char*>(&startTime.seconds));
    items->SetuitemDataPointer(kFrameItem, reinterpret_cast<char*>(&startTime.frames));
    items->SetuitemDataPointer(kPositionItem, reinterpret_cast<char*>(&position));
    items->SetuitemDataPointer(kDeinterlaceItem, reinterpret_cast<char*>(&deinterlace));
    for (int32_t command : {kChooseSlot, kSetStart, kReplace, kDelete, kMatch})
        items->SetOpcodeNptr(short(command), command, reinterpret_cast<char*>(this));
    items->SetuitemDataPointer(kPreviewItem, reinterpret_cast<char*>(this));
    items->SetCustomProc(kPreviewItem, previewmovieproc);
    items->Setminmax(kSecondsItem, 0, 59);
    items->Setminmax(kMinutesItem, 0, 90);
    items->Setminmax(kPositionItem, 0, 1);
}

// Overwrites the edited members with the slot's values, so edits worth keeping must be stored
// before the call.
void inputmoviesetup_dlog::UpdateValues() {
    if (!items || !input) return;
    startFrame = std::max(input->startFrame, 0);
    fToSMPTE(&startTime, startFrame, rate_hundredths(input->frameRate));
    position = 0.0;
    playMode = input->playMode;
    deinterlace = input->deinterlace;
    // State 0 is for a movie and state 1 for anything else; the frame range, duration and
    // description are filled for a movie only.
    if (slot_is_movie(*input)) {
        items->SwitchState(0);
        set_text(items, kDurationItem, duration_label(*input));
        items->Setminmax(kFrameItem, 0, float(largest_frame_field(input->frameRate)));
        unsigned char description[256] = {};
        if (input->movie) QZ_setMovieInfosString(static_cast<const MovieInfosRecord*>(input->movie), description);
        set_text(items, kDescriptionItem, std::string(reinterpret_cast<const char*>(description + 1), description[0]));
    } else {
        items->SwitchState(1);
    }
    set_text(items, kNameItem, slot_name_text(*input));
    set_text(items, kSlotTextItem, slot_label(slot));
    items->invalidate(portBounds);
}

int inputmoviesetup_dlog::Run() {
    if (!items || !host || !world) return 0;
    slot = opening_slot(world);
    input = &world->inputs[slot];
    UpdateValues();
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    // Without OK only the edits still in the members are dropped. What the commands did, and the
    // settings stored on a change of slot, remain.
    if (answer != 1) return 0;
    store_movie_settings(input, playMode, startFrame, deinterlace);
    world->structureChanged = 1;
    return 1;
}

// Needs a drawing context and does nothing for a borrowed or empty slot. For a movie it fetches
// the frame first, and for the position message it also shows that frame's time code in the status
// line.
void inputmoviesetup_dlog::DrawPreview(short message) {
    const uitem* previewItem = items ? items->Getuitem(kPreviewItem) : nullptr;
    if (!previewItem || !ctx || !input) return;
    PMinput& in = *input;
    if (borrowed_or_empty(in)) return;
    const Rect item = previewItem->info.rect;
    const FloatRect box{float(item.left + 1), float(item.top + 1), float(kPreviewWidth), float(kPreviewHeight)};
    if (slot_is_movie(in)) {
        int32_t frame;
        if (message == kPositionMessage) {
            frame = frame_of_position(in, position);
            TimeCode t{};
            fToSMPTE(&t, frame, rate_hundredths(in.frameRate));
            unsigned char text[256] = {};
            SMPTEToString(t, text);
            DisplayMessage(text);
        } else {
            frame = frame_of_start(in, startFrame);
        }
        QZ_getFrame(static_cast<MovieInfosRecord*>(in.movie), frame, in.deinterlace, nullptr);
        // The slot takes over the fetched frame, so the slot pop-up's thumbnail shows it too. When
        // the record has no pixels, the slot's earlier picture is drawn again.
        if (const auto* record = static_cast<const MovieInfosRecord*>(in.movie); record && record->pix.base)
            in.pix = record->pix;
    } else {
        fill_rect(ctx, Rect{int16_t(item.top + 1), int16_t(item.left + 1), int16_t(item.top + 1 + kPreviewHeight),
                            int16_t(item.left + 1 + kPreviewWidth)},
                  normalcolor{255, 0, 0, 0});
    }
    // Our drawing is top-down: the picture is drawn as it is stored.
    if (in.pix.base) QZ_DrawAccessPix(&in.pix, ctx, box);
}

// The first request queues the hook; later ones only replace the message until the hook runs.
// Dragging the position through ten values before the idle moment therefore fetches one frame.
// Without an idle hook each request is drawn at once.
void inputmoviesetup_dlog::AskPreview(short message) {
    // Changes made in one go fetch one frame, the newest.
    if (!gIdleHook) return DrawPreview(message);
    // Read before the new message is stored, as it tells whether a hook is already waiting.
    const bool queued = pendingPreview != 0;
    pendingPreview = message;
    if (queued) return;
    gPreviewTarget = this;
    // The hook takes a plain function, so the lambda cannot capture the dialog and reads
    // gPreviewTarget instead.
    gIdleHook(+[] {
        inputmoviesetup_dlog* d = gPreviewTarget;
        if (!d || !d->pendingPreview) return;
        const short m = d->pendingPreview;
        // Cleared before drawing, so that a request made meanwhile queues a new hook.
        d->pendingPreview = 0;
        d->DrawPreview(m);
        if (d->context()) d->flush();
    });
}

// Turns the three time fields into a frame number; the fields themselves are not rewritten.
void inputmoviesetup_dlog::startChanged() {
    if (!input) return;
    startFrame = start_frame_of(startTime, input->frameRate);
    AskPreview(kStartMessage);
}

// Acts on the item used last. Keys, clicks and refreshes all come through here, so a typed and a
// clicked change have the same effect.
void inputmoviesetup_dlog::CallbackDraw() {
    if (!items) return;
    const short acted = items->lastActed;
    if (acted == kMinutesItem || acted == kSecondsItem || acted == kFrameItem) startChanged();
    else if (acted == kPositionItem) AskPreview(kPositionMessage);
    if (ctx) flush();
}

void inputmoviesetup_dlog::Refresh() { CallbackDraw(); }

long inputmoviesetup_dlog::key(signed char c, int16_t* answerOut) {
    const long used = IBbasedlog::key(c, answerOut);
    CallbackDraw();
    return used;
}

long inputmoviesetup_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    const short last = items ? items->lastActed : 0;
    if (last == kMinutesItem || last == kSecondsItem || last == kFrameItem || last == kPositionItem) {
        CallbackDraw();
        return acted;
    }
    // These items have already changed their member or need no action, so the dialog stays open.
    if (last == 0 || last == kModeItem || last == kDeinterlaceItem || last == kPreviewItem) return acted;
    // For the items left, a nonzero result of Act ends the modal loop and zero keeps the dialog
    // open.
    if (acted != 0) {
        QuitAppModalLoopForWindow();
        return 1;
    }
    return 0;
}

void inputmoviesetup_dlog::idle(Point where) {
    if (!items) return;
    items->PreHilite(where);
    uitem* hovered = nullptr;
    const short n = items->GetHit(where, &hovered);
    const std::string help = movie_input_hover(n);
    if (help.empty()) DChangeCursor(0);
    unsigned char text[64] = {};
    text[0] = uint8_t(std::min<size_t>(help.size(), 63));
    std::memcpy(text + 1, help.data(), text[0]);
    const uitem* statusItem = items->Getuitem(kStatusItem);
    const e_uiteminfos* status = statusItem ? &statusItem->info : nullptr;
    // Redraws the status only when its text differs, as this runs repeatedly. The length byte is
    // compared too, so leaving an item with help clears the line.
    if (status && std::memcmp(status->text, text, size_t(text[0]) + 1) != 0) DisplayMessage(text);
}

void inputmoviesetup_dlog::DisplayMessage(const unsigned char* text) {
    if (!items || !text) return;
    items->SetuitemNameNR(kStatusItem, text);
    items->Invaluitem(kStatusItem);
}

// Also called with the current slot, to reload it after its content changed. It needs a world and
// an index within the slots.
void inputmoviesetup_dlog::showSlot(short s) {
    slot = s;
    input = &world->inputs[s];
    UpdateValues();
    for (short item : {kMinutesItem, kSecondsItem, kFrameItem, kPreviewItem}) items->Invaluitem(item);
}

void inputmoviesetup_dlog::ChooseSlot() {
    const uitem* slotItem = items ? items->Getuitem(kSlotItem) : nullptr;
    if (!world || !slotItem) return;
    Rect r = slotItem->info.rect;
    r.top = int16_t(r.top + 20);
    r.bottom = int16_t(r.bottom + 20);
    const short chosen = run_custom_popup(items, r, lastMouse, kPMInputs, slot, 0, myChannelPopUp);
    // A negative result means no choice; choosing the current slot again keeps the unsaved edits.
    if (chosen < 0 || chosen == slot) return;
    // The slot left keeps its movie settings.
    store_movie_settings(input, playMode, startFrame, deinterlace);
    world->structureChanged = 1;
    showSlot(chosen);
}

// The position is a fraction of the movie from 0 to 1. The time fields are derived from the
// resulting frame, so both describe the same start.
void inputmoviesetup_dlog::SetStart() {
    if (!input || !slot_is_movie(*input)) return;
    startFrame = start_frame_at(*input, position);
    fToSMPTE(&startTime, startFrame, rate_hundredths(input->frameRate));
    for (short item : {kMinutesItem, kSecondsItem, kFrameItem}) items->Invaluitem(item);
}

// The slot is reloaded whatever came of the opening, so mode, start and de-interlacing edits not
// yet stored are lost.
void inputmoviesetup_dlog::Replace() {
    if (!world) return;
    open_externalinput(world, nullptr, slot);
    showSlot(slot);
}

// The slot is handed the world's default picture instead of being left without one.
void inputmoviesetup_dlog::Delete() {
    if (!world || !input) return;
    Korvane_UseXInput(input, &world->defaultPicture, nullptr);
    world->structureChanged = 1;
    showSlot(slot);
}

// Uses the mode and start frame as edited, stored or not, and changes the animation length at
// once.
void inputmoviesetup_dlog::MatchLength() {
    if (!world || !input) return;
    const std::optional<int32_t> frames = matched_frame_count(*input, playMode, world->anim.frameRate, startFrame);
    // A still or a rate that cannot be used: nothing to match.
    if (!frames) return SysBeep(1);
    world->anim.frameCount = *frames;
}

// The data pointer is the dialog, set in SetupUiset. Redrawing the item draws the preview
// directly, without waiting for the idle moment.
void previewmovieproc(e_uiteminfos*, char* data, short message, Point*) {
    auto* d = reinterpret_cast<inputmoviesetup_dlog*>(data);
    if (d && (message == kStartMessage || message == kPositionMessage)) d->DrawPreview(message);
}

void myChannelPopUp(Edoc* window, uitem* item, Rect* r, short slot, short message, void*) {
    if (!r) return;
    // Message 7 asks for an entry's size and is answered first, as it needs neither a window nor a
    // world. 49 is the thumbnail's height plus one.
    if (message == 7) {
        *r = Rect{r->top, r->left, int16_t(r->top + 49), int16_t(r->left + 200)};
        return;
    }
    sfuncSystem* world = gKorvaneWorld;
    cairo_t* ctx = window ? window->context() : nullptr;
    if ((message != 1 && message != 6) || !ctx || !world || slot < 0 || slot >= kPMInputs) return;
    const PMinput& in = world->inputs[slot];
    const bool lit = message == 6;
    normalcolor background = lit && item ? item->info.colour1 : normalcolor{255, 68, 68, 68};
    const normalcolor colour = lit ? application_colour() : normalcolor{255, 119, 119, 119};
    Rect text{r->top, int16_t(r->left + kThumbWidth + 1), int16_t(r->top + kThumbHeight), int16_t(r->right - 1)};
    const Rect thumb{r->top, r->left, int16_t(r->top + kThumbHeight), int16_t(r->left + kThumbWidth)};
    // An empty slot still paints both areas, so nothing drawn earlier shows through.
    if (in.pix.base == nullptr) {
        fill_rect(ctx, text, background);
        fill_rect(ctx, thumb, normalcolor{255, 68, 68, 68});
        return;
    }
    const std::string name = in.kind == kKindBorrowedPicture ? "Use Default" : slot_name_text(in);
    unsigned char p[256] = {};
    p[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(p + 1, name.data(), p[0]);
    e_uitextinfos style{12, 1, 1, 0};
    EDrawText(ctx, p, &text, &style, &background, colour);
    QZ_DrawAccessPix(&in.pix, ctx, FloatRect{float(thumb.left), float(thumb.top), float(kThumbWidth), float(kThumbHeight)});
}

int do_inputmoviesetup_dlog(sfuncSystem* world) {
    if (!world) return 0;
    inputmoviesetup_dlog dialog;
    if (!dialog.items || !dialog.host) return 0;
    show_at_dialog_position(dialog);
    dialog.world = world;
    const int result = dialog.Run();
    // The dialog is a local object and a hook may still be queued; the null pointer makes that
    // hook return before it touches the object.
    gPreviewTarget = nullptr;
    keep_dialog_position(dialog);
    return result;
}

int16_t do_inputmoviesetup_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<inputmoviesetup_dlog*>(dialog);
    // A null dialog or one of another class fails the cast and is reported as not handled.
    if (!d) return int16_t(kEventNotHandled);
    switch (command) {
    case kChooseSlot: d->ChooseSlot(); return 0;
    case kSetStart: d->SetStart(); return 0;
    case kReplace: d->Replace(); return 0;
    case kDelete: d->Delete(); return 0;
    case kMatch: d->MatchLength(); return 0;
    default: break;
    }
    return end_dialog_command(d, command) ? int16_t(0) : int16_t(kEventNotHandled);
}

void install_movie_input_dialog() {
    gDocumentDialogs.inputMovieSetup = [](sfuncSystem* world) { return do_inputmoviesetup_dlog(world) == 1; };
}
