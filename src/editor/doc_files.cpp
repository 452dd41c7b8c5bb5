// Opening and saving the document: Save and Save As share one write path,
// so a save in place, a save under a new name and the save asked for on
// closing all write atomically, tell the companion programs, and change the
// window's name, state and recent files only once the file is written.
#include "editor/doc_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/document_hooks.h"
#include "editor/document_window.h"
#include "editor/editor_prefs.h"
#include "editor/open_previews.h"
#include "engine/core/world.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/recent_files.h"
#include "platform/sys_beep.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/app_menus.h"

int (*gSendAppOpcode)(const void* data, long size, OSType creator) = nullptr;
DocumentSoundHooks gDocumentSoundHooks;

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
constexpr int32_t kBatchPicturesCommand = 1191;
constexpr int32_t kOpenFileSpecCommand = 502;
constexpr uint8_t kLongestSentName = 254;

// A file handed over while an export runs waits for its end.
std::optional<frefinfos> gPendingOpen;
int32_t gPendingCommand = 0;

// Save As's write steps: the document written atomically under target, the
// companion programs told, then the window named after the file. A failed
// write changes nothing but shows why.
int32_t write_document(IB_MainDoc* doc, const frefinfos& target) {
    sfuncSystem* w = gKorvaneWorld;
    if (!w) return 0;
    frefinfos t = target;
    t.type = kDocumentType;
    soundsettings sound = prefs_sound_settings();
    KV_clear_error();
    KV_take_warnings();
    if (arb_WRITE(w, &t, &sound) != 1) {
        alert_failure("The document could not be saved.");
        return 0;
    }
    // What the document could not keep whole (an input's long name) is said
    // at each save.
    alert_warnings();
    const auto message = saved_file_message(t.name);
    if (gSendAppOpcode)
        for (OSType receiver : kSavedFileReceivers) gSendAppOpcode(message.data(), long(message.size()), receiver);
    doc->file = t;
    ++doc->documentGeneration;
    doc->file.state = kDocSaved;
    doc->file.type = kDocumentType;
    doc->nameNeedsAsking = false;
    doc->SetTitleFromFile();
    App_setupfrefinfos(app_recent_menu(), &doc->file);
    return 1;
}

// Reads a file handed to the window as its document, named as the record
// names it once it has been read; until then, and on failure, the document
// keeps its file, name and state (the alert about a refused file stands
// under the title of the document shown). Two beeps for 502's records.
void open_handed_file(IB_MainDoc* doc, const frefinfos& record, int beeps) {
    const std::string path = frefinfos_path(&record);
    if (record.name[0] == 0 || path.empty()) {
        for (int k = 0; k < beeps; ++k) SysBeep(1);
        return;
    }
    doc->DoOpenDirectST(FSRef{path}, record.name, false, 0);
}

bool is_file_command(int32_t c) {
    static const int32_t kCommands[] = {cmd("open"), cmd("opCT"), cmd("save"), cmd("sava"), cmd("svCT"),
                                        cmd("rndr"), kBatchPicturesCommand,     'x',         cmd("rndM"),
                                        cmd("an63"), 'n',           cmd("nwCT"), 't',         cmd("doct")};
    return std::find(std::begin(kCommands), std::end(kCommands), c) != std::end(kCommands);
}

}  // namespace

std::string document_open_notice(const std::vector<KVWarning>& warnings, const std::string& soundSkipped) {
    std::string text;
    auto add = [&](const std::string& line) {
        if (!text.empty()) text += '\n';
        text += line;
    };
    // The sound's reason may also be a warning of its own: said once, last.
    for (const KVWarning& w : warnings)
        if (w.message != soundSkipped) add(w.message);
    if (!soundSkipped.empty()) add(soundSkipped + " The document opens without its sound.");
    return text;
}

void alert_failure(const std::string& what) {
    const std::string& why = KV_last_error();
    alert_user_text(why.empty() ? what : what + " " + why);
}

void alert_warnings() {
    std::string text;
    for (const KVWarning& w : KV_take_warnings()) text += (text.empty() ? "" : "\n") + w.message;
    if (!text.empty()) alert_user_text(text);
}

std::array<uint8_t, kSavedFileMessageBytes> saved_file_message(const unsigned char* name) {
    std::array<uint8_t, kSavedFileMessageBytes> m{};
    const uint32_t code = fourcc("aefs");
    for (int k = 0; k < 4; ++k) m[size_t(k)] = uint8_t(code >> (24 - 8 * k));
    const uint8_t n = name ? std::min(name[0], kLongestSentName) : 0;
    m[4] = n;
    if (n) std::memcpy(&m[5], name + 1, n);
    return m;
}

soundsettings prefs_sound_settings() {
    soundsettings s{};
    soundsettings_decode(std::span<const uint8_t>(gPrefs.renderSettings + kRenderSoundSettings, kSoundSettingsBytes),
                         &s);
    return s;
}

bool stored_sound_file(const FSRef& chosen, FSRef* file, FSRef* folder) {
    std::string name;
    PSTRING_2_HFS(prefs_sound_settings().name, &name);
    *folder = FSRef{};
    if (name.empty()) return false;
    if (!chosen.path.empty() && std::filesystem::path(chosen.path).filename().string() == name) {
        *file = chosen;
        return true;
    }
    const auto* doc = dynamic_cast<const TWindow*>(gCurDoc);
    if (!doc || doc->file.parent.path.empty()) return false;
    *folder = doc->file.parent;
    *file = FSRef{folder->path + "/" + name};
    return true;
}

void set_prefs_sound_settings(const soundsettings& s) {
    const std::vector<uint8_t> bytes = soundsettings_encode(s);
    std::memcpy(gPrefs.renderSettings + kRenderSoundSettings, bytes.data(),
                std::min(bytes.size(), kSoundSettingsBytes));
}

bool prefs_load_sound_with_document() { return prefs_sound_settings().playWithDocument != 0; }

int32_t IB_MainDoc::DoSave() {
    const bool hasFile = file.state == kDocSaved || file.state >= kDocSavedChanged;
    if (!hasFile || nameNeedsAsking) return DoSaveAs();
    return write_document(this, file);
}

int32_t IB_MainDoc::DoSaveAs() {
    if (!gKorvaneWorld) return 0;
    frefinfos target = file;
    KV_clear_error();
    if (!xGRAPHIC_FILE_PUT(&target, kDocumentType, nullptr)) {
        // A name the document cannot keep is said; a cancel is not.
        if (!KV_last_error().empty()) alert_failure("The document was not saved.");
        return 0;
    }
    return write_document(this, target);
}

void IB_MainDoc::DoOpen() {
    SetUpNavUserDatas(kDocumentType);
    gIOdata.prompt = "Open ...";
    gIOdata.packagesFlag = true;
    gIOdata.preview = myPreviewHookProc;
    xSetDefaultLoc(&file.parent, file.name, false);
    FSRef chosen;
    if (xMASTER_FILE_GET(&chosen, 0) == 1) DoOpenDirectST(chosen, nullptr, false, 0);
    gIOdata.preview = nullptr;
    if (gKorvaneWorld) gKorvaneWorld->structureChanged = 1;
}

void run_pending_file_command(IB_MainDoc* doc) {
    if (!doc || doc->busy || !gPendingOpen) return;
    const frefinfos record = *gPendingOpen;
    const int32_t command = gPendingCommand;
    gPendingOpen.reset();
    doc->DoFileCommand(command, reinterpret_cast<char*>(const_cast<frefinfos*>(&record)));
}

long IB_MainDoc::DoFileCommand(int32_t command, char* data) {
    sfuncSystem* w = gKorvaneWorld;
    const bool soundTree = w && w->soundMode == 1;
    const bool option = gAppInfos.optionKey != 0;
    // While an export runs, the file commands wait (files handed over) or
    // are dropped (the rest).
    if (busy && command != cmd("ofsr") && command != kOpenFileSpecCommand && is_file_command(command)) return 0;
    if (command == cmd("open") || command == cmd("opCT")) {
        if (CheckSave() != 0) return 0;
        if (command == cmd("open")) DoOpen();
        else DoOpenCompiled();
        return 0;
    }
    if (command == cmd("save")) {
        DoSave();
        return 0;
    }
    if (command == cmd("sava")) {
        DoSaveAs();
        return 0;
    }
    if (command == cmd("svCT")) {
        DoSaveCompiledAs();
        return 0;
    }
    if (command == cmd("ofsr") || command == kOpenFileSpecCommand) {
        if (!data) return 0;
        const frefinfos record = *reinterpret_cast<const frefinfos*>(data);
        // During an export the file waits for its end, then is asked about as usual.
        if (busy) {
            gPendingOpen = record;
            gPendingCommand = command;
            return 0;
        }
        if (CheckSave() != 0) return 0;
        open_handed_file(this, record, command == kOpenFileSpecCommand ? 2 : 1);
        return 0;
    }
    if (command == cmd("rndr")) {
        if (option && soundTree) return DoDocCommand(cmd("rndM"), data);
        SaveStill();
        return 0;
    }
    if (command == kBatchPicturesCommand) {
        BatchSaveStill();
        return 0;
    }
    if (command == 'x' || command == cmd("rndM")) {
        // With Option a sound tree writes a sound file: not a movie.
        if (option && soundTree) return kNotAFileCommand;
        SaveMovie();
        return 0;
    }
    if (command == cmd("an63")) {
        SaveBatchMovies();
        return 0;
    }
    if (command == 'n' || command == cmd("nwCT")) {
        if (!w || KVarb_CreateNewCT(w) != 1) {
            SysBeep(1);
            return 0;
        }
        updateArbreLayout();
        TreeChanged(3, true);
        return 0;
    }
    if (command == 't' || command == cmd("doct")) {
        if (!w || gCurstreeEdit) return 0;
        if (KVarb_DirectOpenCT(w) == 1) {
            updateArbreLayout();
            TreeChanged(3, true);
        }
        return 0;
    }
    return kNotAFileCommand;
}
