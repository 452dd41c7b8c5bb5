/*
 * Fills and queries one global record that holds the program's names, folders, key states, open
 * windows and abort word. initAppGlobals comes first, because it clears the window slots, the key
 * table and the abort word that the other functions work on. Closing windows, reading the pointer
 * and flushing keys go through gAppShellHooks, and each hook is tested for null before its call.
 * Texts are built as length-prefixed strings by the append helpers, which cut at the buffer's end.
 */
#include "platform/app_infos.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/message_boxes.h"
#include "platform/string_list.h"

AppInfos gAppInfos;
AppShellHooks gAppShellHooks;

namespace {

// Appends the characters to a length-prefixed string of `capacity` bytes;
// what does not fit is dropped, so the length byte never wraps.
void append_text(unsigned char* to, size_t capacity, const char* text, size_t n) {
    // One byte of the capacity is the length itself: with 32 bytes and 30 characters held, room is
    // 1. The length must be below the capacity, or this unsigned subtraction wraps, and the
    // capacity at most 256.
    const size_t room = capacity - 1 - to[0];
    n = std::min(n, room);
    std::memcpy(to + 1 + to[0], text, n);
    to[0] = static_cast<unsigned char>(to[0] + n);
}

void append_text(unsigned char* to, size_t capacity, const char* text) {
    append_text(to, capacity, text, std::strlen(text));
}

void append_pstring(unsigned char* to, size_t capacity, const unsigned char* text) {
    if (text) append_text(to, capacity, reinterpret_cast<const char*>(text + 1), text[0]);
}

const char* program_name(OSType signature) {
    return signature == fourcc("Zrpr") ? "Korvane Browser" : "Korvane";
}

std::string executable_folder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

int isPressed(short key) {
    if (key < 0) {
        for (uint8_t k : gAppInfos.keys)
            if (k) return 1;
        return 0;
    }
    // A code of 128 or more counts as not pressed instead of reading past the table.
    return key < kKeyCount && gAppInfos.keys[key] ? 1 : 0;
}

bool option_held() { return gAppInfos.optionKey != 0 || isPressed(kKeyOption) != 0; }

void initAppGlobals(AppCommandProc proc, int32_t singleDocument, OSType signature) {
    AppInfos& a = gAppInfos;
    a.recentMenu = 0;
    a.recentCount = 0;
    for (frefinfos& f : a.recent) f = frefinfos{};
    a.applicationFolder = FSRef{executable_folder()};
    a.resourcesFolder = FSRef{resources_folder()};
    a.signature = signature;
    std::memset(a.appName, 0, sizeof a.appName);
    std::memset(a.textBuffer, 0, sizeof a.textBuffer);
    std::memset(a.prefsName, 0, sizeof a.prefsName);
    append_text(a.appName, sizeof a.appName, program_name(signature));
    // Copies the name just built, so appName must be filled first: 'Zrpr' gives "Korvane
    // Browser.prefs".
    append_pstring(a.prefsName, sizeof a.prefsName, a.appName);
    append_text(a.prefsName, sizeof a.prefsName, ".prefs");
    a.messageMode = 0;
    // The picture sheets and the highlight stay: the interface's start-up
    // owns them, frees the sheets before it loads them again and keeps a
    // highlight in use; dropping them here would lose them.
    a.sampleRate = kSampleRate;
    a.singleDocument = singleDocument;
    a.systemLevel = kSystemLevel;
    a.abortWord.store(0);
    a.appActive = 1;
    a.shiftKey = a.commandKey = a.optionKey = a.multipleClick = 0;
    a.controlKey = 0;
    std::fill(std::begin(a.documents), std::end(a.documents), nullptr);
    std::memset(a.uiColour, 0, sizeof a.uiColour);
    std::memset(a.keys, 0, sizeof a.keys);
    a.presetsFolder = FSRef{};
    a.commandProc = proc;
}

FSRef app_user_folder(UserFolder which) {
    const char* base = which == UserFolder::kConfig ? g_get_user_config_dir()
                       : which == UserFolder::kData ? g_get_user_data_dir()
                                                    : g_get_user_state_dir();
    return FSRef{(std::filesystem::path(base) / "korvane").string()};
}

int ensure_user_folder(const FSRef& folder) {
    if (folder.path.empty()) return 0;
    const std::filesystem::path path(folder.path);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return 1;
    // Parents get the default mode under the umask; an error here is not tested, since the mkdir
    // below then fails too.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The user's settings and undo copies are nobody else's business.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return 0;
    // EEXIST can mean that another process made the folder since the first test, or that a plain
    // file has the name; looking again tells them apart.
    return std::filesystem::is_directory(path, ec) ? 1 : 0;
}

void App_RegisterDoc(Edoc* doc) {
    if (gAppInfos.singleDocument) {
        gAppInfos.documents[0] = doc;
        return;
    }
    // The first free slot is taken, so after a window has closed, slot order need not be opening
    // order.
    for (Edoc*& slot : gAppInfos.documents)
        if (!slot) {
            slot = doc;
            return;
        }
}

void App_UnRegisterDoc(Edoc* doc) {
    if (gAppInfos.singleDocument) {
        gAppInfos.documents[0] = nullptr;
        return;
    }
    for (Edoc*& slot : gAppInfos.documents)
        if (slot == doc) {
            slot = nullptr;
            return;
        }
}

int App_CloseAllDoc() {
    for (Edoc*& slot : gAppInfos.documents) {
        if (!slot || !gAppShellHooks.windowCommand) continue;
        if (gAppShellHooks.windowCommand(slot, int32_t(fourcc("clos")), nullptr) != 0) return 2;
        // The array is fixed, so a callback that unregisters its own window does not disturb this
        // loop.
        slot = nullptr;
    }
    return 0;
}

int App_ProcessAborted(int32_t watchMouse) {
    if (gAppInfos.appActive && isPressed(kKeyEscape)) {
        if (gAppShellHooks.flushKeyDowns) gAppShellHooks.flushKeyDowns();
        gAppInfos.abortWord.store(1);
        return 1;
    }
    // In the background neither Escape nor the pointer counts, but an abort word already set still
    // stops the task.
    if (!watchMouse || !gAppInfos.appActive) return gAppInfos.abortWord.load();
    int x = 0, y = 0;
    if (gAppShellHooks.pointerPosition && gAppShellHooks.pointerPosition(&x, &y) && y <= 19) {
        gAppInfos.abortWord.store(1);
        return 1;
    }
    // The word is not cleared here, so once set, later calls keep reporting the abort.
    return gAppInfos.abortWord.load();
}

void SetParamString_percent(const unsigned char* text, int32_t value) {
    unsigned char* buffer = gAppInfos.textBuffer;
    // Emptied before the text is read, so the text must not be textBuffer itself. "Loading" with
    // 40 becomes "Loading 40%".
    buffer[0] = 0;
    append_pstring(buffer, 256, text);
    const std::string number = " " + std::to_string(value) + "%";
    append_text(buffer, 256, number.c_str());
}

void reportText(const unsigned char* text, int32_t value) {
    // A local buffer leaves the shared textBuffer untouched; "size" with 5 shows as size="5".
    unsigned char message[256] = {};
    append_pstring(message, sizeof message, text);
    const std::string number = "=\"" + std::to_string(value) + "\"";
    append_text(message, sizeof message, number.c_str());
    do_AlertUser_dlog(kAlertLayout, 0, message);
}
