/*
 * Answers the menus' questions about their items and carries out application commands. A command
 * enters through AppCommand or DoGeneralCommand, which handles the application-wide ones itself
 * and hands the rest to the callback of the current window, gCurDoc. Creating windows, ending the
 * event loop and showing the About box go through three function pointers that start null; until
 * the program sets them, those commands do nothing. Menu tables and flags are tied together by the
 * same four-character command codes, so a code changed in one place has to change in the others.
 */
#include "browser/browser_commands.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "browser/browser_prefs.h"
#include "browser/browser_window.h"
#include "platform/app_infos.h"
#include "platform/file_refs.h"
#include "platform/byte_stream.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/twindow.h"
#include "ui/toolkit/menu_rows.h"

namespace browser {

Edoc* (*gMakeBrowserWindow)(bool show) = nullptr;
void (*gEndEventLoop)() = nullptr;
void (*gShowAbout)() = nullptr;

namespace {

// The array reference takes exactly four characters and the terminator, so a code of another
// length does not compile; short codes need their trailing space, as in "new ".
constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

constexpr MenuTextRow kFile[] = {
    {c("new "), "New Browser"},     {0, "-"},
    {c("open"), "Open in Korvane /O"}, {c("svtr"), "Send to Sequelo"},
    {c("svqu"), "Send to Lumivex /L"}, {0, "-"},
    {c("broi"), "Browse directory"},
};
constexpr MenuTextRow kEdit[] = {
    {c("undo"), "Undo /Z"}, {0, "-"}, {c("cut "), "Cut /X"}, {c("copy"), "Copy /C"}, {c("past"), "Paste /V"},
    {c("clea"), "Clear "},
};
constexpr MenuTextRow kRender[] = {
    {c("rndS"), "Render to Screen"}, {0, "-"}, {c("rndr"), "Render Pict "}, {c("rndM"), "Render Movie "},
};

int32_t forward(int32_t command, void* data) {
    // Without a current window, or with one that has no callback, the command is dropped and
    // answers 0.
    if (!gCurDoc || !gCurDoc->callback) return 0;
    return gCurDoc->callback(gCurDoc, command, static_cast<char*>(data));
}

void new_window(void* data) {
    // Null data asks for a shown window, any other pointer for a hidden one. If the maker returns
    // null, the current window stays as it was.
    if (!gMakeBrowserWindow) return;
    // A new window even when one exists; the newest is the current one.
    if (Edoc* w = gMakeBrowserWindow(data == nullptr)) gCurDoc = w;
}

}  // namespace

int16_t browser_menu_table(AppMenus* m, int16_t menu, int16_t item) {
    static const MenuTextTable kMenus[] = {menu_table_of("File", kFile), menu_table_of("Edit", kEdit),
                                           menu_table_of("Render", kRender)};
    // The bounds keep the index menu - kFileMenu within kMenus: menu 2 reads entry 0 and menu 4
    // entry 2.
    if (menu < kFileMenu || menu > kRenderMenu) {
        put_menu_item(m, 0, "");
        return 1;
    }
    answer_menu_table(m, kMenus[menu - kFileMenu], item);
    // Item 0 asks for the item count, which arrives in itemCommand, so it must not be compared
    // with a command code.
    if (item > 0 && m->itemCommand == c("svtr")) note_missing_program(m, fourcc("VudI"));
    if (item > 0 && m->itemCommand == c("svqu")) note_missing_program(m, fourcc("lmVx"));
    return 1;
}

std::vector<MenuFlag> menu_flags(int16_t menu, const Edoc* current) {
    const bool window = current != nullptr;
    // The cast gives null both for no window and for a document of another kind, and either one
    // greys Render to Screen.
    const auto* browser = dynamic_cast<const IB_MainDoc*>(current);
    switch (menu) {
    case kFileMenu:
        // Items missing from the list, such as New Browser, keep the state they have.
        return {{c("open"), window},
                {c("svtr"), window && OutsideProgramInstalled(fourcc("VudI"))},
                {c("svqu"), window && OutsideProgramInstalled(fourcc("lmVx"))}};
    // Paste keeps its state.
    case kEditMenu: return {{c("undo"), false}, {c("cut "), false}, {c("copy"), false}, {c("clea"), false}};
    // The browser renders to the screen only: pictures and movies are the
    // editor's, so their items stay greyed. Render to Screen is offered
    // when the command would render, never when it would do nothing.
    case kRenderMenu:
        return {{c("rndS"), browser && browser->CanRenderToScreen()}, {c("rndr"), false}, {c("rndM"), false}};
    default: return {};
    }
}

void AdjustMenu(int16_t menu) {
    DChangeCursor(0);
    for (const MenuFlag& f : menu_flags(menu, gCurDoc)) gMenu.UpdateMenuFlag(f.command, f.enabled);
}

int32_t DoGeneralCommand(int32_t command, void* data) {
    if (command == c("new ")) {
        new_window(data);
        return 0;
    }
    if (command == c("quit")) {
        // The loop ends only if closing the documents returned 0; any other result keeps the
        // program running.
        if (App_CloseAllDoc() == 0 && gEndEventLoop) gEndEventLoop();
        return 0;
    }
    if (command == c("abou")) {
        if (gShowAbout) gShowAbout();
        return 0;
    }
    if (command == c("madj")) {
        // Here data points to the menu's number as an int16_t; null is ignored.
        if (data) AdjustMenu(*static_cast<int16_t*>(data));
        return 0;
    }
    // Answered here so that it does not fall through to the window's callback.
    if (command == c("StoP")) return 0;
    if (command == c("ofsr")) {
        // A folder handed to the program (a second start, the desktop) opens a window on it.
        if (const auto* file = static_cast<const frefinfos*>(data)) {
            std::error_code ec;
            std::filesystem::path folder(frefinfos_path(file));
            // A file stands for the folder that holds it: /a/b.txt opens /a. The second check then
            // drops paths whose folder does not exist.
            if (!std::filesystem::is_directory(folder, ec)) folder = folder.parent_path();
            if (std::filesystem::is_directory(folder, ec)) {
                // The folder replaces the preferred root just while the window is made, and the
                // old value is put back so that opening a folder does not change the preference.
                const std::string kept = gPrefs.rootPath;
                gPrefs.rootPath = folder.string();
                new_window(nullptr);
                gPrefs.rootPath = kept;
            }
        }
        return 0;
    }
    if (command == kCommandNewIfNone) {
        if (!gCurDoc) new_window(nullptr);
        return 0;
    }
    if (command == kCommandShowMessage) {
        // The window's answer is deliberately not returned: this command answers 0, unlike the
        // general forward below.
        forward(command, data);
        return 0;
    }
    return forward(command, data);
}

int32_t AppCommand(int32_t command) {
    if (command == c("swin")) {
        SysBeep(1);
        return 0;
    }
    // With null data, a new window is shown, and the menu adjustment and folder commands do
    // nothing.
    return DoGeneralCommand(command, nullptr);
}

std::vector<uint8_t> sequelo_block(const std::string& path) {
    ByteWriter w;
    w.u32(fourcc("liil"));
    w.i16(0);  // volume
    w.i32(0);  // parent folder
    unsigned char name[256];
    uint8_t spec[64] = {};
    // The name field is one length byte and up to 63 characters, zero-filled: "a.txt" gives 5, its
    // five bytes and 58 zeros.
    HFS_2_PSTRING_in_field(std::filesystem::path(path).filename().string(), name, 63);
    spec[0] = name[0];
    std::memcpy(spec + 1, name + 1, spec[0]);
    w.bytes(spec, sizeof spec);
    // Length and bytes are cut at the same 65535, so the count always matches what follows.
    w.u16(uint16_t(std::min<size_t>(path.size(), 0xFFFF)));
    w.bytes(reinterpret_cast<const uint8_t*>(path.data()), std::min<size_t>(path.size(), 0xFFFF));
    return w.take();
}

}  // namespace browser
