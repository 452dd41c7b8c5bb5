/*
 * Runs the modal movie export dialog on a working copy of the settings. Run ties the items to
 * fields of values, fills those from the stored record and the world, and enters the modal loop.
 * There mouse, Refresh and CallbackDraw answer edits by passing values to the rules functions and
 * redrawing what changed, while buttons send opcodes to do_QTsetup_Command. That command sets
 * answer and ends the loop, and Run then decides whether values are stored. world and settings
 * must be set before Run, which otherwise returns 0.
 */
#include "editor/dialogs/movie_setup_dialog.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/dialogs/dialog_previews.h"
#include "editor/dialogs/frame_rate_range.h"
#include "editor/doc_files.h"
#include "editor/doc_movies.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/editor_prefs.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "engine/evaluation/render_settings.h"
#include "media/codec_settings.h"
#include "media/sound_file_dialogs.h"
#include "ui/toolkit/sound_open_dialog.h"
#include "media/sound_runtime.h"
#include "media/tree_sound.h"
#include "platform/error_report.h"
#include "platform/four_char_code.h"
#include "platform/numeric.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/twindow.h"

FSRef gMovieSoundTrack;

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kLayoutButtons = 0;
constexpr int32_t kCodecCommand = 5, kSoundFileCommand = 30, kPlayCommand = 32, kStillCommand = 77;
const int32_t kOk = int32_t(fourcc("ok  ")), kOkNoRender = int32_t(fourcc("okrn")), kCancel = int32_t(fourcc("canc"));
constexpr int16_t kAnswerNoRender = 7;

IBAUgraph* runtime_of(const sfuncSystem* w) { return w ? static_cast<IBAUgraph*>(w->soundRuntime) : nullptr; }

// p is a Pascal string with its length in p[0], so lowering that byte to 63 is enough to cut the
// text: an 80-character file name shows its first 63 characters.
void set_text(uiset* items, short item, const std::string& text) {
    unsigned char p[256];
    utf8_to_mac_roman(text, p);
    p[0] = std::min<unsigned char>(p[0], 63);
    items->SetuitemName(item, p);
}

std::string sound_track_name() {
    std::string name;
    PSTRING_2_HFS(prefs_sound_settings().name, &name);
    return name;
}

// The sound file of the movie: the one chosen in the dialog when the
// preferences still name it, else the named file beside the document.
bool load_sound_track(sfuncSystem* w) {
    IBAUgraph* rt = runtime_of(w);
    if (!rt) return false;
    const std::string name = sound_track_name();
    FSRef file, folder;
    KV_clear_error();
    KV_take_warnings();
    // The length passed comes from the world's animation, so the new frame count and rate must be
    // in the world before this runs; storeIntoWorld keeps that order.
    if (stored_sound_file(gMovieSoundTrack, &file, &folder) &&
        Korvane_SoundLoad(rt, &file, folder.path.empty() ? nullptr : &folder, animation_seconds(w->anim))) {
        alert_warnings();  // a file longer than the movie: what of it is used
        return true;
    }
    // With the flag at 0 setupContext reports no loaded file, so the next opening starts with the
    // sound box off.
    rt->soundFileFlag = 0;
    std::string why = "The sound file \"" + visible_name(name) + "\" cannot be used: the movie gets no sound track.";
    if (!KV_last_error().empty()) why += " " + KV_last_error();
    alert_user_text(why);
    return false;
}

}  // namespace

QTsetup_dlog::QTsetup_dlog() : IBbasedlog(kMovieSetupLayout, kMovableModalClass, kLayoutButtons, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_QTsetup_Command, reinterpret_cast<char*>(this));
    callback = do_QTsetup_Command;
    // These buttons send their own item number, which is why kCodecCommand, kPlayCommand and
    // kSoundFileCommand equal the numbers in the layout.
    for (short n : {kMovieCodecItem, kMoviePlayItem, kMovieSoundFileItem}) items->SetOpcode(n, n);
    items->SetOpcode(kMovieCancelItem, kCancel);
    items->SetOpcode(kMovieOkNoRenderItem, kOkNoRender);
    items->SetOpcode(kMovieOkItem, kOk);
    items->SetCustomProc(kMovieStillItem, QTpreviewproc);
    items->Key(9);
    if (host) host->setTitle("Export Movie");
}

// Built anew at each call, since playing the preview can load a sound file or clear the flag while
// the dialog is open.
MovieSetupContext QTsetup_dlog::setupContext() const {
    MovieSetupContext c;
    if (!world) return c;
    c.soundTree = world->soundMode == 1;
    c.audioInput = world->masterInputMode == 1;
    const IBAUgraph* rt = runtime_of(world);
    c.soundFileLoaded = rt && rt->soundFileFlag != 0;
    return c;
}

void QTsetup_dlog::drawItems(std::initializer_list<short> list) {
    for (short n : list) items->Invaluitem(n);
}

// The items get the addresses of the fields, so items and rules functions work on the same
// storage, and a change made in code needs a redraw but no copying. The pointers carry no type: a
// field's width has to suit its item.
void QTsetup_dlog::SetupUiset() {
    VideoFormatRecord& f = values.format;
    struct Binding {
        short item;
        void* variable;
    } const bindings[] = {
        {kMovieWidthItem, &f.width},         {kMovieHeightItem, &f.height},         {kMovieKindItem, &f.outputKind},
        {kMovieFormatItem, &f.stdIndex},     {kMovieRateItem, &f.frameRate},        {kMovieFirstItem, &f.firstFrame},
        {kMovieLastItem, &f.endFrame},       {kMovieStartMinItem, &values.startTime.minutes},
        {kMovieStartSecItem, &values.startTime.seconds}, {kMovieStartFrameItem, &values.startTime.frames},
        {kMovieEndMinItem, &values.endTime.minutes},     {kMovieEndSecItem, &values.endTime.seconds},
        {kMovieEndFrameItem, &values.endTime.frames},    {kMovieSoundItem, &values.withSound},
    };
    for (const Binding& b : bindings) items->SetuitemDataPointer(b.item, static_cast<char*>(b.variable));
    items->Setminmax(kMovieStartMinItem, 0, 60);
    items->Setminmax(kMovieEndMinItem, 0, 60);
    items->Setminmax(kMovieStartSecItem, 0, 59);
    items->Setminmax(kMovieEndSecItem, 0, 59);
    items->Setminmax(kMovieRateItem, 1, 60);
}

void QTsetup_dlog::setRanges(int16_t largestSide) {
    items->Setminmax(kMovieWidthItem, kSmallestMovieSide, largestSide);
    items->Setminmax(kMovieHeightItem, kSmallestMovieSide, largestSide);
}

void QTsetup_dlog::UpdateValues() {
    const VideoFormatRecord stored = read_video_format(settings + kRenderSettingsVideoFormat);
    open_movie_setup(&values, stored, world->anim.frameCount, world->anim.frameRate, setupContext());
    updatesfps();
}

// The rate is applied first because the limits are computed from it. At 25 frames per second the
// frame fields end at 24 (24.5, cut). A pinned range gets 0 to 0 for the first frame.
void QTsetup_dlog::updatesfps() {
    update_movie_rate(&values);
    const int32_t total = movie_total_frames(values);
    const float lastInSecond = float(movie_last_frame_in_second(values));
    items->Setminmax(kMovieStartFrameItem, 0, lastInSecond);
    items->Setminmax(kMovieEndFrameItem, 0, lastInSecond);
    items->Setminmax(kMovieFirstItem, 0, values.freeRange ? float(total) : 0.0f);
    items->Setminmax(kMovieLastItem, 1, float(total));
    drawItems({kMovieFirstItem, kMovieLastItem});
    renewTexts();
}

// update_movie_mode goes first: it may clamp the sides and pin or free the range, and the limits,
// layers and texts below follow from its result.
void QTsetup_dlog::updatemainmode() {
    const MovieMode m = update_movie_mode(&values, setupContext());
    setRanges(m.largestSide);
    if (items->SwitchState(m.state)) state = m.state;
    // Switching the state shows every item of its layers again.
    items->Hideuitem(kMovieSoundItem, m.showSoundBox);
    items->Hideuitem(kMovieSoundFileItem, m.showSoundFile);
    switch (m.text) {
        case SoundTrackText::kNone: set_text(items, kMovieSoundNameItem, " -none- "); break;
        case SoundTrackText::kTreeSound: set_text(items, kMovieSoundNameItem, "Korvane Sound"); break;
        case SoundTrackText::kFileName: set_text(items, kMovieSoundNameItem, sound_track_name()); break;
    }
    updatesfps();  // renews the texts
    drawItems({kMovieWidthItem, kMovieHeightItem, kMovieFirstItem, kMovieLastItem, kMovieStartMinItem,
               kMovieStartSecItem, kMovieStartFrameItem, kMovieEndMinItem, kMovieEndSecItem, kMovieEndFrameItem});
}

// which is 1 for the start code and 2 for the end. The rules put a refused start back to 0:00:00,
// so the start items are redrawn to show it, and the beep reports it.
void QTsetup_dlog::updateFramesSE(int which) {
    if (update_range_codes(&values, which)) SysBeep(1);
    drawItems({kMovieFirstItem, kMovieStartMinItem, kMovieStartSecItem, kMovieStartFrameItem});
    if (which != 1) drawItems({kMovieLastItem, kMovieEndMinItem, kMovieEndSecItem, kMovieEndFrameItem});
    renewTexts();
}

void QTsetup_dlog::renewTexts() {
    // The length of the movie the range gives: it follows every change of
    // the range, the rate and the mode.
    const TimeCode length = movie_range_duration(values);
    // The label is a Pascal string and the time code is appended in the same buffer. Frames 0 to
    // 250 at 25 per second give ten seconds.
    unsigned char text[256];
    utf8_to_mac_roman("Total duration : ", text);
    AddSMPTEToString(length, text);
    items->SetuitemName(kMovieDurationItem, text);
    items->Invaluitem(kMovieDurationItem);
    set_text(items, kMovieLogicalItem,
             "Logical size : " + std::to_string(values.format.displayWidth) + "x" +
                 std::to_string(values.format.displayHeight));
}

// SetupUiset comes first so that later limits and redraws act on bound items. UpdateValues must
// precede updatemainmode, which works with the length and rate it sets.
int QTsetup_dlog::Run() {
    if (!items || !host || !world || !settings) return 0;
    SetupUiset();
    UpdateValues();
    updatemainmode();
    renewTexts();
    renewStill();
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    // Both OK answers store the values, but the caller gets 1 for the plain OK alone. After any
    // other answer nothing is stored here.
    if (answer != 1 && answer != kAnswerNoRender) return 0;
    storeIntoWorld();
    write_video_format(settings + kRenderSettingsVideoFormat, values.format);
    return answer == 1 ? 1 : 0;
}

// The world gets its frame count and rate before the sound file is loaded, because the load is
// given the animation's length. Without sound the flag is cleared, so a file loaded earlier no
// longer counts.
void QTsetup_dlog::storeIntoWorld() {
    movie_setup_into_world(values, world);
    if (values.withSound == 1) {
        load_sound_track(world);
    } else if (IBAUgraph* rt = runtime_of(world)) {
        rt->soundFileFlag = 0;
    }
}

void QTsetup_dlog::Refresh() {
    if (!items) return;
    // A field that has the keyboard counts as the item acted on, whatever was clicked last, so
    // typing is matched to its own field. CallbackDraw reads the same lastActed.
    if (items->focus >= 0) items->lastActed = items->focus;
    switch (items->lastActed) {
        case kMovieWidthItem:
        case kMovieHeightItem:
            if (size_typed(&values)) {
                items->Invaluitem(kMovieWidthItem);
                renewTexts();
                renewStill();
            }
            items->Invaluitem(kMovieFormatItem);
            break;
        case kMovieRateItem: updatesfps(); break;
        case kMovieStartMinItem:
        case kMovieStartSecItem:
        case kMovieStartFrameItem: updateFramesSE(1); break;
        case kMovieEndMinItem:
        case kMovieEndSecItem:
        case kMovieEndFrameItem: updateFramesSE(2); break;
        default: break;
    }
    CallbackDraw();
}

// Keeps the time codes in step with the two frame number fields. When the range is pinned,
// first_frame_changed puts the number back to 0, which is why that item is redrawn along with its
// code.
void QTsetup_dlog::CallbackDraw() {
    if (!items) return;
    const short acted = items->lastActed;
    if (acted == kMovieFirstItem && items->uitemchanged(acted)) {
        first_frame_changed(&values);
        drawItems({kMovieFirstItem, kMovieStartMinItem, kMovieStartSecItem, kMovieStartFrameItem});
    } else if (acted == kMovieLastItem && items->uitemchanged(acted)) {
        last_frame_changed(&values);
        drawItems({kMovieEndMinItem, kMovieEndSecItem, kMovieEndFrameItem});
    }
    if (acted == kMovieFirstItem || acted == kMovieLastItem) renewTexts();
    if (ctx) flush();
}

long QTsetup_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    if (!items) return acted;
    switch (items->lastActed) {
        case kMovieWidthItem:
        case kMovieHeightItem: Refresh(); break;
        case kMovieKindItem: updatemainmode(); break;
        case kMovieFormatItem:
            if (standard_format_chosen(&values)) {
                updatesfps();
                renewTexts();
                drawItems({kMovieRateItem, kMovieWidthItem, kMovieHeightItem});
                renewStill();
            }
            break;
        case kMovieRateItem: updatesfps(); break;
        // A click that only puts the keyboard in a time code is no edit:
        // a pinned start beeps when it is changed, not when it is entered.
        case kMovieStartMinItem:
        case kMovieStartSecItem:
        case kMovieStartFrameItem:
            if (items->uitemchanged(items->lastActed)) updateFramesSE(1);
            break;
        case kMovieEndMinItem:
        case kMovieEndSecItem:
        case kMovieEndFrameItem:
            if (items->uitemchanged(items->lastActed)) updateFramesSE(2);
            break;
        case kMovieFirstItem:
        case kMovieLastItem: CallbackDraw(); break;
        case kMovieSoundItem:
            items->Hideuitem(kMovieSoundFileItem, values.withSound > 0);
            updatemainmode();
            break;
        default: break;
    }
    return acted;
}

// Nothing is rendered here: the kept picture is dropped and the item marked for redrawing, and
// QTpreviewproc then draws a new one.
void QTsetup_dlog::renewStill() {
    still.drop();
    if (items) items->Invaluitem(kMovieStillItem);
}

void QTsetup_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

int do_QTsetup_dlog(sfuncSystem* world, uint8_t* renderSettings) {
    return run_settings_dialog<QTsetup_dlog>(world, renderSettings);
}

int16_t do_QTsetup_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<QTsetup_dlog*>(dialog);
    if (!d || !d->items) return 0;
    if (command == kCodecCommand) {
        CompressionSettings cs = prefs_compression_settings(d->settings);
        // Adding 0.2 before cutting to a whole number lifts rates that lie just below one: 29.97
        // becomes 30.17 and gives 30, while 25 stays 25.
        GrabCSessionOptionsFromStdCompression(sat_trunc_i32(usable_frame_rate(d->values.format.frameRate) + 0.2), &cs, true);
        set_prefs_compression_settings(d->settings, cs);
    } else if (command == kSoundFileCommand) {
        // The chooser works on a copy, so the global keeps the earlier file when it returns false.
        FSRef chosen = gMovieSoundTrack;
        if (MASTER_SOUNDFILE_GET(&chosen)) {
            gMovieSoundTrack = chosen;
            soundsettings s = prefs_sound_settings();
            unsigned char name[256];
            // The name is held to one byte less than the field to leave room for the length byte.
            // Clearing the field removes the tail of a longer earlier name, and copying name[0] +
            // 1 bytes includes the length.
            HFS_2_PSTRING_in_field(std::filesystem::path(chosen.path).filename().string(), name,
                                   int(sizeof s.name) - 1);
            std::memset(s.name, 0, sizeof s.name);
            std::memcpy(s.name, name, size_t(name[0]) + 1);
            set_prefs_sound_settings(s);
            set_text(d->items, kMovieSoundNameItem, std::filesystem::path(chosen.path).filename().string());
            if (d->values.withSound == 0) {
                d->values.withSound = 1;
                d->items->Invaluitem(kMovieSoundItem);
            }
        }
    } else if (command == kPlayCommand) {
        // The preview is given the world, so the edited length, rate and sound are handed over
        // first. It uses the still's rectangle, so the still is renewed afterwards.
        d->storeIntoWorld();
        play_preview(d, d->world, d->world->anim.mode, d->items->GetuitemBox(kMovieStillItem),
                     d->values.format.firstFrame, d->values.format.endFrame, d->values.format);
        d->renewStill();
    } else if (command == kStillCommand) {
        // The still at the pixel size's aspect (no item sends it).
        d->still.drop();
        d->still.draw(d, d->world, d->items->GetuitemBox(kMovieStillItem), d->values.format.width,
                      d->values.format.height);
    } else if (command == kOk || command == kOkNoRender || command == kCancel || command == int32_t(fourcc("clos"))) {
        d->answer = command == kOk ? 1 : command == kOkNoRender ? kAnswerNoRender : 2;
        // The field being typed in is committed before the loop ends, because Run stores values as
        // soon as the loop returns. Cancelling skips this.
        if (command == kOk || command == kOkNoRender) d->CommitFocusedField();
        d->QuitAppModalLoopForWindow();
    }
    return 0;
}

// Message 0 drops the kept picture and so forces a new one, message 1 draws with whatever is kept,
// and other messages are ignored. The logical size is passed, not the pixel size, so the still has
// the proportions of the displayed movie.
void QTpreviewproc(e_uiteminfos* item, char* data, short message, Point*) {
    auto* d = dynamic_cast<QTsetup_dlog*>(reinterpret_cast<Edoc*>(data));
    if (!d || !item || (message != 0 && message != 1)) return;
    if (message == 0) d->still.drop();
    d->still.draw(d, d->world, item->rect, d->values.format.displayWidth, d->values.format.displayHeight);
}
