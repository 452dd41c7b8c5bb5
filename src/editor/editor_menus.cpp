#include "editor/editor_menus.h"

#include <algorithm>
#include <cstring>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/recent_files.h"

namespace {

struct MenuRow {
    int32_t command;
    const char* text;  // Mac Roman: \xC9 is the ellipsis
};

constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

constexpr MenuRow kFile[] = {
    {c(" new"), "New /N"},
    {c("open"), "Open\xC9 /O"},
    {0, "-"},
    {c("save"), "Save /S"},
    {c("sava"), "Save As\xC9 "},
    {c("rndr"), "Save Picture\xC9 /J"},
    {1191, "Batch Save Picture\xC9 "},
    {0, "-"},
    {c("opCT"), "Import Compiled\xC9 "},
    {c("svCT"), "Export Compiled\xC9 "},
    {c("rndM"), "Export Movie\xC9 "},
    {0, "-"},
    {c("svtr"), "Send to Sequelo "},
    {c("svqu"), "Send to Lumivex /L"},
    {0, "-"},
    {c("quit"), "Quit /Q"},
};

constexpr MenuRow kEdit[] = {
    {c("undo"), "Undo /Z"},
    {0, "-"},
    {c("cut "), "Copy Parameters /X"},
    {c("copy"), "Copy Pict /C"},
    {c("past"), "Paste Parameters /V"},
    {c("clea"), "Clear "},
    {0, "-"},
    {c("evol"), "Mutations\xC9 /F"},
};

constexpr MenuRow kAnimation[] = {
    {c("kf40"), "Add Keyframe /B"},
    {c("kf42"), "Replace Keyframe /R"},
    {c("kf41"), "Delete Keyframe /D"},
    {1167, "Insert In-between Keyframe /I"},
    {1168, "Guess Next Keyframe /G"},
    {0, "-"},
    {1165, "Copy Camera Path"},
    {1166, "Paste Camera Path"},
    {0, "-"},
    {1169, "Animation & Camera setup\xC9 /E"},
    {1176, "Input Pict Movie setup\xC9 /A"},
    {0, "-"},
    {1175, "Preview h"},
    {0, "-"},
    {c("an63"), "Batch Render Recent Projects\xC9 "},
};

struct Menu {
    const char* title;
    const MenuRow* rows;
    int16_t count;
};

template <size_t n>
constexpr Menu menu_of(const char* title, const MenuRow (&rows)[n]) {
    return {title, rows, int16_t(n)};
}

void put(AppMenus* m, int32_t command, const unsigned char* text, size_t length) {
    length = std::min<size_t>(length, kLongestItemText);
    m->itemCommand = command;
    m->itemText[0] = uint8_t(length);
    std::memcpy(m->itemText + 1, text, length);
}

void put(AppMenus* m, int32_t command, const char* text) {
    put(m, command, reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

}  // namespace

int16_t editor_menu_table(AppMenus* m, int16_t menu, int16_t item) {
    static const Menu kMenus[] = {menu_of("File", kFile), menu_of("Edit", kEdit), menu_of("Animation", kAnimation)};
    if (menu >= kFileMenu && menu <= kAnimationMenu) {
        const Menu& t = kMenus[menu - kFileMenu];
        if (item == 0) put(m, t.count, t.title);
        else if (item >= 1 && item <= t.count) put(m, t.rows[item - 1].command, t.rows[item - 1].text);
        return 1;
    }
    if (menu == kRecentMenu) {
        if (item == 0) {
            put(m, std::clamp<int16_t>(gAppInfos.recentCount, 0, kRecentFiles), "Recent");
        } else {
            // The name goes through the application's shared text buffer.
            unsigned char* shared = gAppInfos.textBuffer;
            shared[0] = 0;
            App_Getfrefinfos_Name(int16_t(item - 1), shared);
            put(m, kRecentFileCommand + item - 1, shared + 1, shared[0]);
        }
        return 1;
    }
    put(m, 0, "");
    return 1;
}
