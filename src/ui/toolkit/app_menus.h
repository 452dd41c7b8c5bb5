// The menu bar and its command table. Each program supplies its menus as a
// table procedure; AppMenus builds a bar model from it (menus 1..9 plus the
// Window menu), gives every item its command, and keeps a command table so
// items can be enabled and disabled by command alone.
//
// The model holds no display objects: the GTK layer turns it into a GMenu
// bar with one action per command, and follows enabling through the
// MenuBarListener. Tests read the model directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/four_char_code.h"
#include "platform/recent_files.h"

class AppMenus;

inline constexpr int16_t kMaxMenus = 9;       // menu numbers 1..9
inline constexpr int16_t kWindowMenuId = 0;   // the standard Window menu
inline constexpr int kCommandTableSize = 128; // entry 0 is scratch
inline constexpr int kLongestItemText = 63;
// Commands of the recent-files menu: 888,000 + the entry's index.
inline constexpr int32_t kRecentCommandBase = 888000;

// Filled by the program's table procedure: for item 0 the menu's title and
// item count (in `command`), for items 1..n one item's text, command and
// modifiers. Answers 0 when the menu or item is absent.
using MenuTableProc = int16_t (*)(AppMenus* menus, int16_t menu, int16_t item);

struct MenuItemModel {
    int16_t item = 0;         // the item number the table gave it
    int32_t command = 0;      // 0: no command (separators)
    bool separator = false;   // ends a section; still counts as an item
    bool enabled = true;
    std::string label;        // UTF-8, "_" doubled so it shows as written
    std::string accelerator;  // GTK accelerator ("<Primary>n"), empty for none
    // A plain key of the window the item shows beside its label (GTK
    // accelerator, "h"): shown only, never bound, so fields still type it.
    std::string keyHint = {};
    // A mark was put on or taken off the item since it was built: it shows
    // as a check item, ticked while `marked`.
    bool markable = false;
    bool marked = false;
    // A Recent item's file (its path), taken when the item is built: the
    // item opens that file whatever the list holds by then.
    std::string file;
};

struct MenuModel {
    bool present = false;
    std::string title;  // UTF-8
    std::vector<MenuItemModel> items;
};

// Told of every change the display must follow.
class MenuBarListener {
public:
    virtual ~MenuBarListener() = default;
    // The bar's menus or their order changed: rebuild from the model.
    virtual void bar_changed(const AppMenus& menus) = 0;
    // A command's items and accelerator became (in)sensitive.
    virtual void command_enabled(int32_t command, bool enable) = 0;
    // A command's item got or lost its check mark.
    virtual void command_marked(int32_t /*command*/, bool /*on*/) {}
};

struct CommandEntry {
    int32_t command = 0;
    int16_t item = 0;
    int16_t menu = 0;
    unsigned char text[kLongestItemText + 1] = {};  // length-prefixed, Mac Roman
};

class AppMenus {
public:
    // The item buffer the table procedure fills.
    int32_t itemCommand = 0;
    unsigned char itemText[kLongestItemText + 1] = {};
    int16_t itemModifiers = 0;  // >0 modifier mask (low 8 bits), <0 minus a key glyph, 0 none

    MenuTableProc tableProc = nullptr;
    // The program's rows beyond its menu table, answered the same way (item
    // 0: how many a menu adds; none: the table's rows only). They follow the
    // table's rows after a separator, numbered on from there, so the
    // table's rows keep their places.
    MenuTableProc addedRowsProc = nullptr;
    MenuBarListener* listener = nullptr;
    // The application menu offers Preferences (a program without them: false).
    bool preferencesItem = true;

    // Asks the program's table for one item (item 0: title and count).
    int16_t GetMenusOpInfos(int16_t menu, int16_t item);
    // Asks the program's added rows (item 0: how many the menu adds).
    int16_t GetAddedRow(int16_t menu, int16_t item);

    // Builds the whole bar: menu 1 (the application menu), 2..count, Window.
    void InstallMenus(int16_t count);
    void InstallMenuItems(int16_t menu, int16_t count);
    void RebuildMenu(int16_t menu);
    void AddToCmdTable(int32_t command, int16_t item, int16_t menu, const unsigned char* text);
    void UpdateMenuFlag(int32_t command, bool enable);
    // Puts or clears the check mark of a command's item; a command that is
    // not in the table is skipped.
    void SetItemMark(int32_t command, bool on);
    // Asks the program to bring the items up to date: 'madj' to the command
    // procedure for each numbered menu of the bar, with the address of the
    // menu's number as data. Runs after each handled user event, since
    // command keys fire without a menu being opened.
    void AdjustMenus();

    int16_t menuCount() const { return menuCount_; }
    int16_t tableCount() const { return tableCount_; }
    const CommandEntry& entry(int index) const { return table_[index]; }
    // Menu numbers of the bar from left to right; kWindowMenuId is the Window menu.
    const std::vector<int16_t>& barOrder() const { return bar_; }
    // The model of menu 1..9 (an absent one for other numbers).
    const MenuModel& menu(int16_t number) const;

    // Empties everything (tests, and a program that builds its bar anew).
    void Reset();

private:
    MenuModel* model(int16_t number);
    MenuItemModel* find_item(int16_t menu, int16_t item);
    void append_item(int16_t menu, int16_t item, int32_t command);
    // The row the item buffer holds, as item `item`: shown and in the command table.
    void install_answered_row(int16_t menu, int16_t item);
    // The added rows of a menu whose table gave `count` items.
    void append_added_rows(int16_t menu, int16_t count);
    void set_item_command(int16_t menu, int16_t item, int32_t command);
    void insert_in_bar(int16_t menu);
    void remove_from_bar(int16_t menu);
    void bar_changed();

    MenuModel menus_[kMaxMenus + 1];
    std::vector<int16_t> bar_;
    int16_t menuCount_ = 0;
    int16_t tableCount_ = 0;
    CommandEntry table_[kCommandTableSize];
};

extern AppMenus gMenu;

// What one item text becomes on screen. Texts are taken literally when
// `literal` (file names); otherwise a trailing "/X" is the item's command
// key and a text of a single "-" is a separator. A text ending in a blank
// and one lower-case letter ("Preview h") names the window's plain key for
// the command: the label is the words before it.
struct ItemTextParts {
    bool separator = false;
    std::string label;  // UTF-8, "_" doubled
    char key = 0;       // the command key, 0 for none
    char plainKey = 0;  // the window's own key, shown as a hint only
};
ItemTextParts split_item_text(const unsigned char* text, bool literal);

// The GTK accelerator of a command key with a modifier mask: Primary, with
// 1 adding Shift, 2 Alt, 4 Super (the Control key of the menus) and 8
// dropping Primary. Empty when the key has no keyboard name.
std::string menu_accelerator(char key, int16_t modifiers);
// The accelerator of an item whose modifiers field is minus a key glyph:
// the key the glyph draws (arrows, function keys, Delete, Escape ...) with
// Primary; empty for a glyph that names no key.
std::string menu_glyph_accelerator(int glyph);

// The Recent menu of the application record's list, on gMenu: rebuilt as
// menu gAppInfos.recentMenu, marks through SetItemMark.
RecentMenu* app_recent_menu();

// The action of a command: "quit" and "preferences" for 'quit' and 'pref',
// else "cmd-" and the command's eight hex digits. Commands live in the
// application's action group ("app.").
std::string command_action_name(int32_t command);
// The command an action name stands for; false for names that are none of ours.
bool command_of_action_name(const std::string& name, int32_t* command);
