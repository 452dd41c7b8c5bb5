/*
 * Builds the menu model from rows that a table procedure answers one at a time, and keeps a
 * command table that leads from a command back to its menu and item. InstallMenus makes the whole
 * bar, RebuildMenu one menu; each asks for a row, turns the answer into an item and records its
 * command. The answer travels in the shared fields itemCommand, itemText and itemModifiers, so it
 * has to be used before the next question. UpdateMenuFlag and SetItemMark go through the table to
 * the item, and a listener, when set, hears of changes to the bar, enabling and marks.
 */
#include "ui/toolkit/app_menus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "platform/sys_beep.h"

AppMenus gMenu;

namespace {

// Entry 0 is not handed out, so tableCount_ is also the index of the last entry in use. That is
// why the searches run up to and including it.
constexpr int kLastEntry = kCommandTableSize - 1;  // entries 1..127 hold commands
constexpr int16_t kApplicationMenu = 1;

bool is_recent_command(int32_t command) {
    return command >= kRecentCommandBase && command < kRecentCommandBase + kRecentFiles;
}

// The length-prefixed text cut to what an item keeps.
void copy_item_text(unsigned char out[kLongestItemText + 1], const unsigned char* text) {
    // Null text counts as empty. Byte 0 holds the length, so the characters start at 1.
    const int n = text ? std::min<int>(text[0], kLongestItemText) : 0;
    out[0] = static_cast<unsigned char>(n);
    if (n > 0) std::memcpy(out + 1, text + 1, size_t(n));
}

// A single underscore in a GTK label marks a mnemonic, so "my_file" has to become "my__file" to
// show as written.
std::string escape_mnemonics(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        out += c;
        if (c == '_') out += '_';
    }
    return out;
}

}  // namespace

// Splits the key off the end of an item's text. "Open/O" gives the label "Open" and key 'O'; "Zoom
// z" gives "Zoom" and the plain key 'z'. "Plan B" stays whole because the plain key must be a
// lowercase letter, and so does text with two spaces before the letter. A lone "-" is a separator.
// Literal text skips all of this and is just cut, converted to UTF-8 and escaped.
ItemTextParts split_item_text(const unsigned char* text, bool literal) {
    ItemTextParts parts;
    unsigned char t[kLongestItemText + 1];
    copy_item_text(t, text);
    int n = t[0];
    if (!literal) {
        if (n == 1 && t[1] == '-') {
            parts.separator = true;
            return parts;
        }
        if (n >= 2 && t[n - 1] == '/') {
            parts.key = static_cast<char>(t[n]);
            n -= 2;
        } else if (n >= 3 && t[n - 1] == ' ' && t[n] >= 'a' && t[n] <= 'z' && t[n - 2] != ' ') {
            parts.plainKey = static_cast<char>(t[n]);
            n -= 2;
        }
    }
    // Shortening the length byte is what drops the key, as the conversion reads the length from
    // it.
    t[0] = static_cast<unsigned char>(n);
    std::string utf8;
    mac_roman_to_utf8(t, &utf8);
    parts.label = escape_mnemonics(utf8);
    return parts;
}

// Builds a GTK accelerator string. Key 's' with modifiers 1 gives "<Shift><Primary>s", and with 9
// "<Shift>s", since bit 8 takes the Primary key away. A key that is neither an ASCII letter or
// digit nor in the table gives an empty string, which means no accelerator.
std::string menu_accelerator(char key, int16_t modifiers) {
    static const struct {
        char c;
        const char* name;
    } kNamed[] = {{',', "comma"},        {'.', "period"},     {'-', "minus"},     {'=', "equal"},
                  {';', "semicolon"},    {'\'', "apostrophe"}, {'[', "bracketleft"}, {']', "bracketright"},
                  {'\\', "backslash"},   {'`', "grave"},      {'/', "slash"},     {' ', "space"},
                  {'+', "plus"}};
    std::string name;
    const unsigned char u = static_cast<unsigned char>(key);
    if (std::isalnum(u) && u < 0x80) {
        name = std::string(1, static_cast<char>(std::tolower(u)));
    } else {
        for (const auto& k : kNamed)
            if (k.c == key) name = k.name;
    }
    if (name.empty()) return {};
    // Negative values stand for glyphs, which append_item handles, so here they count as no
    // modifiers.
    const int mask = modifiers > 0 ? (modifiers & 0xFF) : 0;
    std::string out;
    if (mask & 1) out += "<Shift>";
    if (mask & 2) out += "<Alt>";
    if (mask & 4) out += "<Super>";
    if (!(mask & 8)) out += "<Primary>";
    return out + name;
}

std::string menu_glyph_accelerator(int glyph) {
    static const struct {
        int glyph;
        const char* key;
    } kGlyphs[] = {{0x02, "Tab"},    {0x04, "KP_Enter"}, {0x09, "space"},  {0x0A, "Delete"},    {0x0B, "Return"},
                   {0x17, "BackSpace"}, {0x1B, "Escape"}, {0x1C, "Clear"}, {0x62, "Page_Up"},  {0x64, "Left"},
                   {0x65, "Right"},  {0x66, "Home"},     {0x67, "Help"},   {0x68, "Up"},        {0x69, "End"},
                   {0x6A, "Down"},   {0x6B, "Page_Down"}, {0x87, "F13"},   {0x88, "F14"},       {0x89, "F15"}};
    // The twelve codes in this range run in order: 0x74 gives 0x74 - 0x6F + 1 = 6, so
    // "<Primary>F6". F13 to F15 do not follow on and sit in the table.
    if (glyph >= 0x6F && glyph <= 0x7A) return "<Primary>F" + std::to_string(glyph - 0x6F + 1);
    for (const auto& g : kGlyphs)
        if (g.glyph == glyph) return std::string("<Primary>") + g.key;
    return {};
}

// Gives each command a name that command_of_action_name can turn back. "abou" becomes
// "cmd-61626f75"; the cast to unsigned keeps negative commands at eight digits too.
std::string command_action_name(int32_t command) {
    if (OSType(command) == fourcc("quit")) return "quit";
    if (OSType(command) == fourcc("pref")) return "preferences";
    char buf[16];
    std::snprintf(buf, sizeof buf, "cmd-%08x", static_cast<unsigned>(command));
    return buf;
}

bool command_of_action_name(const std::string& name, int32_t* command) {
    if (name == "quit") {
        *command = int32_t(fourcc("quit"));
        return true;
    }
    if (name == "preferences") {
        *command = int32_t(fourcc("pref"));
        return true;
    }
    // Four characters of prefix and eight digits make 12, so the value fits 32 bits exactly.
    // Uppercase digits are refused, as command_action_name writes lowercase. On failure the
    // caller's command is left untouched.
    if (name.size() != 12 || name.compare(0, 4, "cmd-") != 0) return false;
    uint32_t value = 0;
    for (size_t i = 4; i < 12; ++i) {
        const char c = name[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return false;
        value = (value << 4) | uint32_t(digit);
    }
    *command = static_cast<int32_t>(value);
    return true;
}

namespace {

// Clears the command and text first, so that a procedure that leaves them alone does not pass on
// the previous row's. It does not clear itemModifiers; that is up to the callers. A missing
// procedure answers 0, the same as a row that does not exist.
int16_t ask_rows(AppMenus* m, MenuTableProc proc, int16_t menu, int16_t item) {
    m->itemCommand = 0;
    m->itemText[0] = 0;
    if (!proc) return 0;
    const int16_t answer = proc(m, menu, item);
    // The length byte comes from the procedure; cutting it here keeps later readers within the
    // text field.
    if (m->itemText[0] > kLongestItemText) m->itemText[0] = kLongestItemText;
    return answer;
}

}  // namespace

// Item 0 asks about the menu itself: the title comes back in itemText and the number of rows in
// itemCommand.
int16_t AppMenus::GetMenusOpInfos(int16_t menu, int16_t item) { return ask_rows(this, tableProc, menu, item); }

int16_t AppMenus::GetAddedRow(int16_t menu, int16_t item) { return ask_rows(this, addedRowsProc, menu, item); }

// Empties the model and the command table. The procedures, the listener and preferencesItem stay
// set, and the listener is not told.
void AppMenus::Reset() {
    for (MenuModel& m : menus_) m = MenuModel{};
    bar_.clear();
    menuCount_ = 0;
    tableCount_ = 0;
    for (CommandEntry& e : table_) e = CommandEntry{};
    itemCommand = 0;
    itemText[0] = 0;
    itemModifiers = 0;
}

// A number out of range gets a shared empty model, so callers need no null check.
const MenuModel& AppMenus::menu(int16_t number) const {
    static const MenuModel kAbsent;
    return number >= 1 && number <= kMaxMenus ? menus_[number] : kAbsent;
}

MenuModel* AppMenus::model(int16_t number) {
    return number >= 1 && number <= kMaxMenus ? &menus_[number] : nullptr;
}

// Looks by item number, not by position, because skipped rows leave gaps in the numbers. The
// pointer leads into the menu's item list, which RebuildMenu replaces, so do not keep it.
MenuItemModel* AppMenus::find_item(int16_t menu, int16_t item) {
    MenuModel* m = model(menu);
    if (!m) return nullptr;
    for (MenuItemModel& it : m->items)
        if (it.item == item) return &it;
    return nullptr;
}

void AppMenus::bar_changed() {
    if (listener) listener->bar_changed(*this);
}

// Rebuilds the whole bar but leaves the command table as it is: rows that come back update their
// old entries, and an entry whose row is gone stays behind.
void AppMenus::InstallMenus(int16_t count) {
    count = std::clamp<int16_t>(count, 0, kMaxMenus);
    menuCount_ = count;
    itemModifiers = 0;
    gAppInfos.recentMenu = 0;
    gAppInfos.recentCount = 0;
    for (frefinfos& r : gAppInfos.recent) {
        r.state = 0;
        r.name[0] = 0;
    }
    for (MenuModel& m : menus_) m = MenuModel{};
    bar_.clear();

    // The application menu: About, Preferences (Ctrl+comma) and Quit
    // (Ctrl+Q, in every program: a loop that reads the keys knows the key
    // as Quit by its action).
    if (count >= 1) {
        MenuModel& app = menus_[kApplicationMenu];
        app.present = true;
        std::string name;
        mac_roman_to_utf8(gAppInfos.appName, &name);
        if (name.empty()) name = "Korvane";
        app.title = name;
        // These items go straight into the model without a table entry. The array parameter makes
        // the compiler insist on codes of exactly four characters.
        const auto item = [](int16_t number, const char (&code)[5], std::string label, std::string accelerator) {
            MenuItemModel it;
            it.item = number;
            it.command = int32_t(fourcc(code));
            it.label = std::move(label);
            it.accelerator = std::move(accelerator);
            return it;
        };
        app.items.push_back(item(1, "abou", escape_mnemonics("About " + name), {}));
        // Quit stays number 3 when Preferences is left out, so number 2 means Preferences or
        // nothing.
        if (preferencesItem) app.items.push_back(item(2, "pref", "Preferences\u2026", menu_accelerator(',', 0)));
        app.items.push_back(item(3, "quit", "Quit", menu_accelerator('q', 0)));
        bar_.push_back(kApplicationMenu);
    }
    for (int16_t number = 2; number <= count; ++number) {
        if (!GetMenusOpInfos(number, 0)) continue;
        // The count has to be saved now, as InstallMenuItems asks for rows and each answer
        // overwrites itemCommand. The title is read before that for the same reason.
        const int16_t items = static_cast<int16_t>(std::clamp<int32_t>(itemCommand, 0, 255));
        MenuModel& m = menus_[number];
        m = MenuModel{};
        m.present = true;
        mac_roman_to_utf8(itemText, &m.title);
        bar_.push_back(number);
        InstallMenuItems(number, items);
    }
    bar_.push_back(kWindowMenuId);
    bar_changed();
}

// Turns the last answer into an item, reading itemText and itemModifiers, so no other row may be
// asked for in between. It leaves the item's command unset; set_item_command fills that in later.
void AppMenus::append_item(int16_t menu, int16_t item, int32_t command) {
    MenuModel* m = model(menu);
    if (!m) return;
    // Recent-file names are shown as they are: a file named "-" or ending
    // in "/x" is no separator and no command key.
    const bool recent = is_recent_command(command);
    const ItemTextParts parts = split_item_text(itemText, recent);
    MenuItemModel it;
    it.item = item;
    if (recent) it.file = recent_command_path(command);
    it.separator = parts.separator;
    it.label = parts.label;
    // A recent file shows its name as the desktop does: the record's form of
    // it (a leading colon for a name Mac Roman cannot hold) is no text.
    if (recent && !it.file.empty()) it.label = escape_mnemonics(recent_menu_label(command - kRecentCommandBase));
    // Modifiers and glyphs count just for text that ends in a "/x" key. With itemModifiers -116
    // the glyph is 116, or 0x74, and the item gets "<Primary>F6" in place of its own key.
    if (parts.key) {
        // A glyph replaces the key the item shows and answers to; a glyph
        // that names no key leaves the item's own key, unmodified.
        const std::string glyph = itemModifiers < 0 ? menu_glyph_accelerator(-itemModifiers) : std::string();
        it.accelerator = itemModifiers < 0 ? (glyph.empty() ? menu_accelerator(parts.key, 0) : glyph)
                                           : menu_accelerator(parts.key, itemModifiers);
    }
    // A plain key is a hint to show; no accelerator is made from it.
    if (parts.plainKey) it.keyHint = std::string(1, parts.plainKey);
    m->items.push_back(it);
}

void AppMenus::install_answered_row(int16_t menu, int16_t item) {
    const int32_t command = itemCommand;
    // The item must exist before AddToCmdTable, which ends by looking it up to set its command.
    append_item(menu, item, command);
    AddToCmdTable(command, item, menu, itemText);
    MenuItemModel* it = find_item(menu, item);
    if (it && command == 0) it->enabled = false;
}

// Adds the second procedure's rows below a separator line. With 10 rows of the menu's own, the
// line is item 11 and the added rows start at 12; at most 255 - 10 - 1 = 244 are taken, so the
// last is 255.
void AppMenus::append_added_rows(int16_t menu, int16_t count) {
    if (!GetAddedRow(menu, 0)) return;
    const int16_t added = static_cast<int16_t>(std::clamp<int32_t>(itemCommand, 0, 255 - count - 1));
    // Leaving before the separator is made keeps a menu without added rows from ending in a bare
    // line.
    if (added == 0) return;
    MenuModel* m = model(menu);
    if (!m) return;
    MenuItemModel line;
    line.item = int16_t(count + 1);
    line.separator = true;
    line.enabled = false;
    m->items.push_back(line);
    for (int16_t k = 1; k <= added; ++k) {
        // ask_rows leaves the modifiers alone, so without this a row that sets none would inherit
        // those of an earlier one.
        itemModifiers = 0;
        if (!GetAddedRow(menu, k)) continue;
        install_answered_row(menu, int16_t(count + 1 + k));
        itemModifiers = 0;
    }
}

void AppMenus::set_item_command(int16_t menu, int16_t item, int32_t command) {
    if (MenuItemModel* it = find_item(menu, item)) it->command = command;
}

void AppMenus::InstallMenuItems(int16_t menu, int16_t count) {
    if (!model(menu)) return;
    for (int16_t item = 1; item <= count; ++item) {
        itemModifiers = 0;
        // A row answered with 0 is left out but keeps its number: without row 3 the items are 1, 2
        // and 4.
        if (!GetMenusOpInfos(menu, item)) continue;
        install_answered_row(menu, item);
        itemModifiers = 0;
    }
    append_added_rows(menu, count);
    // Preferences has no table entry from InstallMenus, so it is enabled directly here, in the
    // model and at the listener.
    if (MenuItemModel* pref = find_item(kApplicationMenu, 2)) pref->enabled = true;
    if (listener) listener->command_enabled(int32_t(fourcc("pref")), true);
}

// Keeps one entry for each command. A command that comes again moves its entry to the newest row,
// so later flags and marks reach that row and not the earlier one. Zero and negative commands get
// no entry.
void AppMenus::AddToCmdTable(int32_t command, int16_t item, int16_t menu, const unsigned char* text) {
    if (command <= 0) return;
    unsigned char cut[kLongestItemText + 1];
    copy_item_text(cut, text);
    bool recorded = false;
    for (int k = 0; k <= tableCount_; ++k) {
        if (table_[k].command != command) continue;
        table_[k].item = item;
        table_[k].menu = menu;
        std::memcpy(table_[k].text, cut, sizeof cut);
        recorded = true;
        break;
    }
    if (!recorded) {
        if (tableCount_ < kLastEntry) {
            // The count goes up before it is used, so the first command lands in entry 1.
            CommandEntry& e = table_[++tableCount_];
            e.command = command;
            e.item = item;
            e.menu = menu;
            std::memcpy(e.text, cut, sizeof cut);
        } else {
            SysBeep(1);
            SysBeep(1);
            SysBeep(1);
        }
    }
    // The item works even when the table had no room for it.
    set_item_command(menu, item, command);
}

// Unknown commands are ignored. For a known one the listener is told even when the entry's item is
// not found.
void AppMenus::UpdateMenuFlag(int32_t command, bool enable) {
    if (tableCount_ == 0) return;
    for (int k = 0; k <= tableCount_; ++k) {
        if (table_[k].command != command) continue;
        if (MenuItemModel* it = find_item(table_[k].menu, table_[k].item)) it->enabled = enable;
        if (listener) listener->command_enabled(command, enable);
        return;
    }
}

void AppMenus::SetItemMark(int32_t command, bool on) {
    if (tableCount_ == 0) return;
    for (int k = 0; k <= tableCount_; ++k) {
        if (table_[k].command != command) continue;
        MenuItemModel* it = find_item(table_[k].menu, table_[k].item);
        if (!it || it->command != command) return;  // the entry outlived its item
        // Turning a mark off makes the item markable as well, so it can show an empty check.
        it->markable = true;
        it->marked = on;
        if (listener) listener->command_marked(command, on);
        return;
    }
}

namespace {

class AppRecentMenu final : public RecentMenu {
public:
    void rebuild() override {
        // InstallMenus sets recentMenu to 0, and until a menu is named there a rebuild does
        // nothing.
        if (gAppInfos.recentMenu > 0) gMenu.RebuildMenu(gAppInfos.recentMenu);
    }
    // Recent documents are plain items: a mark would make each a check box.
    void setMark(int32_t, bool) override {}
    void redrawMenuBar() override {}  // the bar follows the model already
};

}  // namespace

RecentMenu* app_recent_menu() {
    static AppRecentMenu menu;
    return &menu;
}

void AppMenus::AdjustMenus() {
    if (!gAppInfos.commandProc) return;
    const std::vector<int16_t> bar = bar_;  // the procedure may rebuild menus
    for (int16_t number : bar) {
        if (number == kWindowMenuId) continue;
        // The procedure gets the address of a copy, so writing through it cannot disturb the loop.
        int16_t menu = number;
        gAppInfos.commandProc(int32_t(fourcc("madj")), &menu);
    }
}

void AppMenus::remove_from_bar(int16_t menu) {
    bar_.erase(std::remove(bar_.begin(), bar_.end(), menu), bar_.end());
}

// The caller takes the menu out first. Putting 3 back into 1, 2, 4 places it before 4; when the
// next number is not in the bar, it goes to the end.
void AppMenus::insert_in_bar(int16_t menu) {
    const auto next = std::find(bar_.begin(), bar_.end(), static_cast<int16_t>(menu + 1));
    bar_.insert(next, menu);
}

// Asks again for one menu's title and rows. The menu leaves the bar first, and when its procedure
// answers 0 it stays out with an empty model.
void AppMenus::RebuildMenu(int16_t menu) {
    MenuModel* m = model(menu);
    if (!m) return;
    remove_from_bar(menu);
    *m = MenuModel{};
    if (!GetMenusOpInfos(menu, 0)) {
        bar_changed();
        return;
    }
    const int16_t count = static_cast<int16_t>(std::clamp<int32_t>(itemCommand, 0, 255));
    m->present = true;
    mac_roman_to_utf8(itemText, &m->title);
    for (int16_t item = 1; item <= count; ++item) {
        if (!GetMenusOpInfos(menu, item)) continue;
        const int32_t command = itemCommand;
        itemModifiers = 0;
        append_item(menu, item, command);
        bool found = false;
        for (int k = 0; k <= tableCount_; ++k) {
            // Rows may have moved since the last build, so a known command's entry is pointed at
            // its new row; otherwise enabling and marking would look for the old number.
            if (table_[k].command != command) continue;
            table_[k].item = item;
            table_[k].menu = menu;
            copy_item_text(table_[k].text, itemText);
            set_item_command(menu, item, command);
            found = true;
            break;
        }
        if (!found) AddToCmdTable(command, item, menu, itemText);
        itemModifiers = 0;
    }
    append_added_rows(menu, count);
    insert_in_bar(menu);
    // Sent once the rows and the bar are complete, so the listener does not meet a half-built
    // menu.
    bar_changed();
}
