/*
 * Answers menu queries, one menu and item number at a time, from constant tables of commands and
 * texts. editor_menu_table serves the File, Edit and Animation menus and builds the Recent menu
 * from the stored file list, while editor_added_menu_rows serves further rows for the first three
 * from a second set of tables. Both find a table by the menu's distance from kFileMenu, so the
 * tables must stand in the order of the menu numbers.
 */
#include "editor/editor_menus.h"

#include <algorithm>
#include <cstring>

#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/recent_files.h"
#include "editor/anim_commands.h"
#include "ui/toolkit/menu_rows.h"

namespace {

constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

// Command 0 with the text "-" makes a dividing row. The space after \xC9 also ends the escape: a
// hex digit placed directly behind it would be read as part of the number.
constexpr MenuTextRow kFile[] = {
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

constexpr MenuTextRow kEdit[] = {
    {c("undo"), "Undo /Z"},
    {0, "-"},
    {c("cut "), "Copy Parameters /X"},
    {c("copy"), "Copy Pict /C"},
    {c("past"), "Paste Parameters /V"},
    {c("clea"), "Clear "},
    {0, "-"},
    {c("evol"), "Mutations\xC9 /F"},
};

constexpr MenuTextRow kAnimation[] = {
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

// The commands otherwise reached by modifier-clicks, after each menu's own
// rows: a key reaches them with no modifier held with the mouse.
constexpr MenuTextRow kFileAdded[] = {
    {c("sndF"), "Save Sound File\xC9 /M"},
};

// The trailing 1 tells apart rows that share a key letter: /U without it is Change Family, with it
// Unlock All Parameters.
constexpr MenuTextRow kEditAdded[] = {
    {1171, "Replace Component\xC9 /K"},
    {kChangeFamilyCommand, "Change Family\xC9 /U"},
    {kLockAllCommand, "Lock All Parameters /L", 1},
    {kUnlockAllCommand, "Unlock All Parameters /U", 1},
    {kReconnectCommand, "Reconnect Node\xC9 /T"},
};

// The 1 keeps this /D distinct from the plain /D of Delete Keyframe.
constexpr MenuTextRow kAnimationAdded[] = {
    {kDeleteAllKeys, "Delete All Keyframes /D", 1},
    {c("o130"), "Zoom In /="},
    {c("o131"), "Zoom Out /-"},
    {c("rply"), "Play Random Path /Y"},
    {c("flpl"), "Play Full Screen /P"},
};

}  // namespace

int16_t editor_menu_table(AppMenus* m, int16_t menu, int16_t item) {
    static const MenuTextTable kMenus[] = {menu_table_of("File", kFile), menu_table_of("Edit", kEdit),
                                           menu_table_of("Animation", kAnimation)};
    if (menu >= kFileMenu && menu <= kAnimationMenu) {
        answer_menu_table(m, kMenus[menu - kFileMenu], item);
        // These checks read the itemCommand of the row just answered, so they must follow
        // answer_menu_table; item 0 is no row and is left out.
        if (item > 0 && m->itemCommand == c("svtr")) note_missing_program(m, fourcc("VudI"));
        if (item > 0 && m->itemCommand == c("svqu")) note_missing_program(m, fourcc("lmVx"));
        return 1;
    }
    if (menu == kRecentMenu) {
        if (item == 0) {
            // Item 0 asks for the menu itself: its row count and title. Clamping keeps a stored
            // count outside the range from announcing rows beyond kRecentFiles.
            put_menu_item(m, std::clamp<int16_t>(gAppInfos.recentCount, 0, kRecentFiles), "Recent");
        } else {
            // The name goes through the application's shared text buffer.
            unsigned char* shared = gAppInfos.textBuffer;
            // The first byte holds the length and the text starts at the second. Zeroing it first
            // leaves an empty name if the call writes nothing.
            shared[0] = 0;
            App_Getfrefinfos_Name(int16_t(item - 1), shared);
            // Items count from 1 and files from 0, so item 3 carries kRecentFileCommand + 2.
            put_menu_item(m, kRecentFileCommand + item - 1, shared + 1, shared[0]);
        }
        return 1;
    }
    // An unknown menu is still answered, with no rows and an empty title.
    put_menu_item(m, 0, "");
    return 1;
}

int16_t editor_added_menu_rows(AppMenus* m, int16_t menu, int16_t item) {
    static const MenuTextTable kAdded[] = {menu_table_of("File", kFileAdded), menu_table_of("Edit", kEditAdded),
                                           menu_table_of("Animation", kAnimationAdded)};
    // Other menus have no added rows: 0 is returned and m is left untouched.
    if (menu < kFileMenu || menu > kAnimationMenu) return 0;
    answer_menu_table(m, kAdded[menu - kFileMenu], item);
    return 1;
}
