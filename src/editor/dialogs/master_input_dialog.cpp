/*
 * Edits the world's master inputs through a copy in the dialog's fields. SetupUiset binds the
 * items to the copy, and UpdateValues loads it from the world and shapes the items to the current
 * mode. A value changed in its own item goes to the world at once through CallbackDraw, while
 * StoreSettings writes the copy on OK and when the mode or sound source is changed. The pop-up
 * procedures find the open dialog through gOpenMasterInputs; a chosen sound file is kept in
 * gSoundFile and its name in the preferences.
 */
#include "editor/dialogs/master_input_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/dialogs/dialog_endings.h"
#include "editor/dialogs/dialog_position.h"
#include "editor/dialogs/name_list_popup.h"
#include "editor/doc_commands.h"
#include "editor/doc_files.h"
#include "editor/editor_prefs.h"
#include "editor/tree_menus.h"
#include "engine/animation/animation_time.h"
#include "engine/core/world.h"
#include "media/sound_file_dialogs.h"
#include "ui/toolkit/sound_open_dialog.h"
#include "media/tree_sound.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/uitem.h"

namespace {

constexpr short kMovableModalClass = 4;
constexpr short kOkAndCancelBelow = 1;
constexpr short kValueA = 2, kModeItem = 4, kValueB = 6, kGainItem = 22, kDeviceItem = 23, kChannelItem = 24;
constexpr short kFileNameItem = 28, kChooseFileItem = 29, kSourceItem = 30, kSmoothingItem = 38, kTempoItem = 39;
constexpr short kTextItems[6] = {5, 8, 11, 14, 17, 20};
constexpr short kCycleItems[5] = {6, 9, 12, 15, 18};
constexpr int32_t kChooseFileCommand = 29;
// These are Pascal strings: the first byte is the length, 0x0f for the 15 characters here, and
// must change with the text. A text beginning with a hexadecimal digit would be read as part of
// the escape.
constexpr unsigned char kNoDriver[] = "\x0fNo driver found";
// What the channel pop-up reads when the device offers none (or there is no
// device): an empty box looks broken.
constexpr unsigned char kNoChannel[] = "\x0aNo channel";
constexpr unsigned char kUnreadable[] = "\x1eThe sound file cannot be read:";

// The dialog open: the pop-up lists are drawn from their own windows and
// find the device and channel names here.
masterinput_dlog* gOpenMasterInputs = nullptr;
FSRef gSoundFile;

int run_sound_file_dialog(FSRef* chosen) { return MASTER_SOUNDFILE_GET(chosen); }

// The value item bound to value k (A..F).
short value_item(int k) { return k == 0 ? kValueA : kCycleItems[k - 1]; }

// The buffer holds a length byte and 63 characters, so longer text is cut at 63.
void set_text(uiset* items, short item, const char* text) {
    unsigned char p[64] = {};
    const size_t n = std::min<size_t>(std::strlen(text), 63);
    p[0] = uint8_t(n);
    std::memcpy(p + 1, text, n);
    items->SetuitemNameNR(item, p);
    items->Invaluitem(item);
}

void show_sound_file_name(uiset* items) {
    const soundsettings s = prefs_sound_settings();
    unsigned char name[256];
    file_name_as_text(s.name, name);
    items->SetuitemNameNR(kFileNameItem, name);
    items->Invaluitem(kFileNameItem);
}

// The graph the sound file is loaded into: the world's, else the program's.
IBAUgraph* graph_of(sfuncSystem* world) {
    return world && world->audioGraph ? static_cast<IBAUgraph*>(world->audioGraph) : gIBAUgraphPeek;
}

void load_sound_file(sfuncSystem* world) {
    IBAUgraph* graph = graph_of(world);
    // No stored name means there is no file to load, and nothing is reported.
    if (prefs_sound_settings().name[0] == 0) return;
    FSRef file, folder;
    // Warnings left from earlier work are taken away first, so that the alert after loading is
    // about this file.
    KV_take_warnings();
    if (graph && stored_sound_file(gSoundFile, &file, &folder) &&
        Korvane_SoundLoad(graph, &file, folder.path.empty() ? nullptr : &folder,
                          world ? animation_seconds(world->anim) : 0)) {
        alert_warnings();  // a file longer than the animation: what of it is used
        return;
    }
    // The graph keeps what it had; the user learns which file failed.
    std::string message(reinterpret_cast<const char*>(kUnreadable + 1), kUnreadable[0]);
    std::string name;
    PSTRING_2_HFS(prefs_sound_settings().name, &name);
    alert_user_text(message + " " + visible_name(name));
}

}  // namespace

int (*gMasterSoundFileDialog)(FSRef* chosen) = run_sound_file_dialog;

const FSRef& master_sound_file() { return gSoundFile; }

masterinput_dlog::masterinput_dlog() : IBbasedlog(kMasterInputsLayout, kMovableModalClass, kOkAndCancelBelow, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(do_masterinput_Command, reinterpret_cast<char*>(this));
    callback = do_masterinput_Command;
    if (host) host->setTitle("Master inputs");
}

// The items hold raw pointers into fields, so the dialog must outlive their use. The limits of B
// to F are not set here because they depend on the mode; UpdateValues sets them.
void masterinput_dlog::SetupUiset() {
    for (int k = 0; k < 6; ++k) items->SetuitemDataPointer(value_item(k), reinterpret_cast<char*>(&fields.values[k]));
    items->SetuitemDataPointer(kModeItem, reinterpret_cast<char*>(&fields.mode));
    items->SetuitemDataPointer(kGainItem, reinterpret_cast<char*>(&fields.gainField));
    items->SetuitemDataPointer(kDeviceItem, reinterpret_cast<char*>(&fields.deviceIndex));
    items->SetuitemDataPointer(kChannelItem, reinterpret_cast<char*>(&fields.channelIndex));
    items->SetuitemDataPointer(kSourceItem, reinterpret_cast<char*>(&fields.audioSource));
    items->SetuitemDataPointer(kSmoothingItem, reinterpret_cast<char*>(&fields.smoothingPercent));
    items->SetuitemDataPointer(kTempoItem, reinterpret_cast<char*>(&fields.tempo));
    items->Setminmax(kTempoItem, 1, 260);
    items->Setminmax(kValueA, -16, 16);
    items->Setminmax(kGainItem, 0, 1000);
    items->Setminmax(kSmoothingItem, 0, 99);
    items->SetOpcodeNptr(kChooseFileItem, kChooseFileCommand, reinterpret_cast<char*>(this));
}

void masterinput_dlog::buildChannels() {
    std::memset(channelNames, 0, sizeof channelNames);
    channelCount = 0;
    // Without a device the pop-up still gets its procedure, to say so.
    const bool device = devicesBuilt && devices.count > 0 && fields.deviceIndex >= 0 && fields.deviceIndex < devices.count;
    if (device) {
        channelCount = offered_channels(devices.channels[fields.deviceIndex]);
        BuildChannelList(devices.ids[fields.deviceIndex], channelCount, channelNames);
        // A new device may offer fewer channels than the last one: index 5 on a device with 2
        // falls back to 0.
        if (fields.channelIndex >= channelCount) fields.channelIndex = 0;
    }
    items->SetuitemEntries(kChannelItem, short(std::max(channelCount, 1L)));
    items->SetCustomProc(kChannelItem, popup_list_proc_as_item_proc(myAISourcepop));
}

void masterinput_dlog::UpdateValues() {
    if (!items || !world) return;
    // The mode is read from the world, not from fields, so a mode picked in the dialog has to pass
    // through StoreSettings before this is called.
    const int16_t mode = world->masterInputMode;
    // Comes before the load because it works on masterSettings, and the fields are filled from the
    // world afterwards.
    if (mode == kModeTimeCycles) enter_time_cycles(world->masterSettings);
    load_master_fields(&fields, world, devicesBuilt ? &devices : nullptr);
    const MasterModeLook look = master_mode_look(mode, fields.audioSource);
    for (int k = 0; k < 6; ++k)
        if (look.texts[size_t(k)]) set_text(items, kTextItems[k], look.texts[size_t(k)]);
    if (look.state >= 0) items->SwitchState(uint8_t(look.state));
    // Source 0 is an input device and any other value is the sound file. The device list is built
    // anew each time, so a stored index may no longer fit and is then set to 0.
    if (mode == kModeAudio && fields.audioSource == 0) {
        devices = InputDeviceList{};
        BuildInputDeviceList(&devices);
        // Keeps the count within the list's limit, since the pop-up procedure later uses it to
        // decide which names may be read.
        devices.count = std::clamp(devices.count, 0, kInputDeviceListMax);
        devicesBuilt = true;
        if (fields.deviceIndex >= devices.count) fields.deviceIndex = 0;
        items->SetuitemEntries(kDeviceItem, short(std::max(devices.count, 1)));
        items->SetCustomProc(kDeviceItem, popup_list_proc_as_item_proc(myAudioInputpop));
        buildChannels();
    } else if (mode == kModeAudio) {
        show_sound_file_name(items);
    }
    for (short item : kCycleItems) items->Setminmax(item, look.lo, look.hi);
    items->Hideuitem(9, look.showCD);
    items->Hideuitem(12, look.showCD);
    items->Hideuitem(kValueA, look.showA);
    items->Hideuitem(kValueB, look.showB);
    items->invalidate(portBounds);
}

void masterinput_dlog::StoreSettings() {
    store_master_fields(fields, world, devicesBuilt ? &devices : nullptr);
    // The file is loaded on each store in audio mode with a file source, so switching to that
    // source loads it before OK is pressed.
    if (fields.mode == kModeAudio && fields.audioSource != 0) load_sound_file(world);
}

int masterinput_dlog::Run() {
    if (!items || !host || !world) return 0;
    SetupUiset();
    UpdateValues();
    InstallHandler();
    invalidate(portBounds);
    RunAppModalLoopForWindow();
    if (answer != 1) return 0;
    StoreSettings();
    return 1;
}

// Values typed or dragged reach the world at once, and the document shows them.
void masterinput_dlog::CallbackDraw() {
    if (!items || !world) return;
    const short acted = items->lastActed;
    for (int k = 0; k < 6; ++k) {
        // Acts for the item just used, and only when its value differs, so repeated callbacks do
        // not recompute and redraw the document for nothing.
        if (acted != value_item(k) || world->masterSettings[k] == fields.values[k]) continue;
        world->masterSettings[k] = fields.values[k];
        if (k >= 2) world->paramsChanged = 1;
        // The inputs are prepared with the new value before the redraw command is sent. A
        // samplesPerCall that is not above zero counts as 8.
        Anim_PrepareMasterInputs(world, int16_t(world->samplesPerCall > 0 ? world->samplesPerCall : 8), world->anim.time);
        if (gAppInfos.commandProc) gAppInfos.commandProc(int32_t(fourcc("XPdr")), nullptr);
    }
    if (ctx) flush();
}

void masterinput_dlog::tempoChanged() {
    apply_tempo(fields.values, fields.tempo);
    for (short item : kCycleItems) items->Invaluitem(item);
}

void masterinput_dlog::Refresh() {
    // A typed tempo takes effect when it is committed.
    if (items && (items->lastActed == kTempoItem || items->focus == kTempoItem)) tempoChanged();
    if (items && items->lastActed == kValueB && fields.mode == kModeTimeCycles) {
        // The tempo follows B at 60 to 1: a value of 2 shows as 120.
        fields.tempo = fields.values[1] * 60.0;
        items->Invaluitem(kTempoItem);
    }
    CallbackDraw();
}

long masterinput_dlog::key(signed char c, int16_t* answerOut) {
    // Leaving the tempo by Tab settles it as Return does.
    if (c == 9 && items && items->focus == kTempoItem) tempoChanged();
    // The base class may move the focus, so the test for the tempo item has to come before this
    // call.
    const long used = IBbasedlog::key(c, answerOut);
    CallbackDraw();
    return used;
}

long masterinput_dlog::mouse(Point where) {
    const long acted = Act(where, &answer);
    const short last = items ? items->lastActed : 0;
    switch (last) {
    case kModeItem:
    case kSourceItem:
        // Stored first, because UpdateValues reloads the fields from the world and would otherwise
        // discard the choice just made.
        StoreSettings();
        UpdateValues();
        return acted;
    case kValueB:
        if (fields.mode == kModeTimeCycles) {
            fields.tempo = fields.values[1] * 60.0;
            items->Invaluitem(kTempoItem);
        }
        CallbackDraw();
        return acted;
    case kDeviceItem:
        buildChannels();
        items->Invaluitem(kChannelItem);
        return acted;
    case kTempoItem:
        tempoChanged();
        CallbackDraw();
        return acted;
    case kValueA: case 9: case 12: case 15: case 18:
        CallbackDraw();
        return acted;
    default:
        break;
    }
    // These items change their bound field and need nothing more until StoreSettings, so the loop
    // is not ended from here.
    if (last == 0 || last == kGainItem || last == kChannelItem || last == kSmoothingItem) return acted;
    if (acted != 0) {
        QuitAppModalLoopForWindow();
        return 1;
    }
    return 0;
}

void masterinput_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

void myAudioInputpop(Edoc* window, uitem* item, Rect* r, short index, short message, void*) {
    const masterinput_dlog* d = gOpenMasterInputs;
    if (!d) return;
    // An index outside the list gets a null name instead of reading past the names.
    const bool named = index >= 0 && index < d->devices.count;
    // Without a device the list's one entry says so, open or closed.
    if (d->devices.count <= 0) return name_list_entry(window, item, r, message, kNoDriver);
    name_list_entry(window, item, r, message, named ? d->devices.names[index] : nullptr);
}

void myAISourcepop(Edoc* window, uitem* item, Rect* r, short index, short message, void*) {
    const masterinput_dlog* d = gOpenMasterInputs;
    if (!d) return;
    const bool named = index >= 0 && index < d->channelCount;
    if (d->channelCount <= 0) return name_list_entry(window, item, r, message, kNoChannel);
    name_list_entry(window, item, r, message, named ? d->channelNames[index] : nullptr);
}

int do_masterinput_dlog(sfuncSystem* world) {
    if (!world) return 0;
    masterinput_dlog dialog;
    if (!dialog.items || !dialog.host) return 0;
    show_at_dialog_position(dialog);
    dialog.world = world;
    // The previous pointer is kept and put back, so a dialog opened over another does not leave
    // that one without its names, and the pointer does not go on naming this local dialog after it
    // is gone.
    masterinput_dlog* before = gOpenMasterInputs;
    gOpenMasterInputs = &dialog;
    const int result = dialog.Run() == 1 ? 1 : 0;
    gOpenMasterInputs = before;
    return result;
}

int16_t do_masterinput_Command(Edoc* dialog, int32_t command, char*) {
    auto* d = dynamic_cast<masterinput_dlog*>(dialog);
    if (!d) return int16_t(kEventNotHandled);
    if (command == kChooseFileCommand) {
        FSRef chosen = gSoundFile;
        // A cancelled file dialog leaves gSoundFile and the preferences as they were.
        if (!gMasterSoundFileDialog || !gMasterSoundFileDialog(&chosen)) return 0;
        gSoundFile = chosen;
        soundsettings s = prefs_sound_settings();
        // The preferences keep the bare name: /music/intro.wav becomes intro.wav, and a path
        // without a slash is taken whole. The full reference stays in gSoundFile.
        const size_t slash = chosen.path.find_last_of('/');
        unsigned char name[256] = {};
        // The limit leaves one byte of the field for the length, so the copy of length plus one
        // bytes below fits.
        HFS_2_PSTRING_in_field(slash == std::string::npos ? chosen.path : chosen.path.substr(slash + 1), name,
                               int(sizeof s.name) - 1);
        // Clears the tail that a longer previous name would leave behind.
        std::memset(s.name, 0, sizeof s.name);
        std::memcpy(s.name, name, size_t(name[0]) + 1);
        set_prefs_sound_settings(s);
        // Choosing a file changes just the name shown; loading it waits for StoreSettings.
        if (d->items) show_sound_file_name(d->items);
        return 0;
    }
    return end_dialog_command(d, command) ? int16_t(0) : int16_t(kEventNotHandled);
}

void install_master_input_dialog() {
    // The same dialog serves both hooks, and each reports true on OK alone.
    gDocumentDialogs.masterInputs = [](sfuncSystem* world) { return do_masterinput_dlog(world) == 1; };
    gEditMenuMasterInputDialog = [](sfuncSystem* world) { return do_masterinput_dlog(world) == 1; };
}
