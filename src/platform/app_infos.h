// The application record `gAppInfos`: the state of the running program that
// every part of the shell reads, and that the engine reads for its abort
// word and key table. The interface's event handlers write it; the engine
// never depends on the interface library for it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/file_refs.h"
#include "platform/four_char_code.h"

struct _cairo_surface;  // cairo_surface_t, without making the engine include cairo
class Edoc;             // a document window (the interface's window classes)

inline constexpr int kKeyCount = 128;
inline constexpr short kKeyEscape = 53;
inline constexpr short kKeyOption = 58;
inline constexpr short kKeyCommand = 55;  // Ctrl stands for Command
inline constexpr short kKeyPeriod = 47;

inline constexpr int kRecentFiles = 24;
inline constexpr int kDocumentSlots = 32;
inline constexpr int kPictureSheets = 16;
inline constexpr short kSystemLevel = 8;  // the level every Linux system reports
inline constexpr double kSampleRate = 44100.0;

// The command procedure of a program: 0 when the command was handled.
using AppCommandProc = int32_t (*)(int32_t command, void* data);

struct AppInfos {
    int16_t recentMenu = 0;   // the menu listing the recent files, 0 for none
    int16_t recentCount = 0;  // recent files held, 0..kRecentFiles
    AppCommandProc commandProc = nullptr;
    frefinfos recent[kRecentFiles] = {};  // entry 0 is the most recent
    FSRef applicationFolder;              // the folder of the running executable
    // Where "Palettes", "DefaultPicture.png" and the interface pictures lie.
    FSRef resourcesFolder;
    OSType signature = 0;  // 'Reru' the editor, 'Zrpr' the browser
    unsigned char appName[32] = {};       // length-prefixed, Mac Roman
    // Shared text: messages for the document window, recent-file names for
    // their menu items, labels built by SetParamString_percent.
    unsigned char textBuffer[256] = {};
    unsigned char prefsName[256] = {};    // the application's name and ".prefs"
    int16_t messageMode = 0;              // 0 plain help line, 2 may go to another window
    _cairo_surface* pictureSheets[kPictureSheets] = {};  // "rlist000" .. "rlist960"; null when missing
    // The interface image drawn under highlighted images of highlight mode 1;
    // owned by the application, null until loaded.
    _cairo_surface* highlightTexture = nullptr;
    double sampleRate = kSampleRate;
    int32_t singleDocument = 0;  // 1: the registry holds one window, in slot 0
    int16_t systemLevel = kSystemLevel;
    // Cleared when a long task starts; any thread may set it to stop the task.
    std::atomic<int> abortWord{0};
    // 1 while this program is the front process; a program starts in front.
    int32_t appActive = 1;
    // Modifier keys held at the latest window mouse or key event.
    int32_t shiftKey = 0;
    int32_t commandKey = 0;
    int32_t optionKey = 0;
    int32_t multipleClick = 0;
    uint32_t controlKey = 0;  // a secondary-button click sets it too
    Edoc* documents[kDocumentSlots] = {};
    uint8_t uiColour[4] = {};  // a normalcolor's bytes: alpha, red, green, blue
    // 1 while the key with that virtual key code is down.
    uint8_t keys[kKeyCount] = {};
    // The folder searched for "Structures Presets".
    FSRef presetsFolder;
};

extern AppInfos gAppInfos;

// 1 when the key is down, else 0; a negative code asks whether any key is down.
int isPressed(short key);

// Option held at the latest click, or down now. Window managers take
// Alt+click for themselves: a button pressed first and Alt held before its
// release counts as an Option-click wherever the release is read.
bool option_held();

// Empties the record and fills it for the program: its command procedure,
// the single-document flag, its signature, name ("Korvane" for 'Reru',
// "Korvane Browser" for 'Zrpr') and preferences file name, its folders, the
// sample rate and the system level; the program counts as in front and
// nothing is aborted.
void initAppGlobals(AppCommandProc proc, int32_t singleDocument, OSType signature);

// The per-user folders of the program ("korvane" under the XDG folders).
// Created (mode 0700) only by ensure_user_folder, when something is written.
enum class UserFolder { kConfig, kData, kState };
FSRef app_user_folder(UserFolder which);
// Creates the folder with its parents when missing; the last part is made
// readable by its owner only. 1 when it exists afterwards.
int ensure_user_folder(const FSRef& folder);

// Document registry. A window whose command callback refuses 'clos' stops
// App_CloseAllDoc: the windows before it are closed, it and the later ones stay.
void App_RegisterDoc(Edoc* doc);
void App_UnRegisterDoc(Edoc* doc);
// 0 when every window closed, 2 when one refused.
int App_CloseAllDoc();

// What the shell needs from the windows and the event loop, set by the
// interface library; with a hook missing the shell does without it.
struct AppShellHooks {
    // A window's command callback (0: handled), or null when it has none.
    int16_t (*windowCommand)(Edoc* doc, int32_t command, char* data) = nullptr;
    // Drops the key presses waiting in the event queue.
    void (*flushKeyDowns)() = nullptr;
    // The pointer's position in screen coordinates; false when unknown.
    bool (*pointerPosition)(int* x, int* y) = nullptr;
};
extern AppShellHooks gAppShellHooks;

// The abort test of long tasks: Escape down while the program is in front
// sets the abort word; with watchMouse, so does the pointer in the top 20
// pixels of the screen. Returns the abort word (1 when just set).
int App_ProcessAborted(int32_t watchMouse);

// The shared text buffer becomes the text, a blank, the value and "%"; the
// text stops at 255 characters.
void SetParamString_percent(const unsigned char* text, int32_t value);

// Shows the text with ="value" appended in the alert (cut at 255 characters).
void reportText(const unsigned char* text, int32_t value);
