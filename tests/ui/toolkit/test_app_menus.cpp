// The menu bar model and its command table, without a display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/app_menus.h"

namespace {

// One row of the fake menu table. A negative command marks a row the table skips, and 0 is a row
// without a command, such as a separator. The text may end in a slash and a key, as in "New/N".
struct FakeItem {
    std::string text;
    int32_t command;
    int16_t modifiers;
};
// Clearing present makes table_proc answer 0 even for the title, which is how a test gets a menu
// that does not exist while the menus after it keep their numbers.
struct FakeMenu {
    std::string title;
    std::vector<FakeItem> items;
    bool present = true;
};
std::vector<FakeMenu> gTable;  // index 0 is menu 2

// Stands in for the application's menu table. Item 0 asks for the menu's title and row count,
// items from 1 ask for one row each. Answers travel through the model's itemText (a Pascal string,
// length byte first), itemCommand and itemModifiers; the return value is 1 for an answer and 0 for
// none.
int16_t table_proc(AppMenus* m, int16_t menu, int16_t item) {
    const int index = menu - 2;
    if (index < 0 || index >= int(gTable.size()) || !gTable[index].present) return 0;
    const FakeMenu& fm = gTable[index];
    auto put = [&](const std::string& s) {
        const size_t n = std::min<size_t>(s.size(), 255);
        // The buffer holds 63; the builder cuts whatever it is given.
        m->itemText[0] = static_cast<unsigned char>(std::min<size_t>(n, kLongestItemText));
        std::memcpy(m->itemText + 1, s.data(), m->itemText[0]);
    };
    if (item == 0) {
        put(fm.title);
        // For a title the command field carries the row count. Skipped rows are counted as well,
        // so File reports 4 although only 3 of its rows are shown; the builder needs that count to
        // reach rows behind a skipped one.
        m->itemCommand = int32_t(fm.items.size());
        return 1;
    }
    if (item > int(fm.items.size())) return 0;
    const FakeItem& it = fm.items[item - 1];
    if (it.command < 0) return 0;  // the table skips it
    put(it.text);
    m->itemCommand = it.command;
    m->itemModifiers = it.modifiers;
    return 1;
}

// Keeps the model's notifications in the order they arrive, so tests can tell a change that was
// announced from one that was ignored.
struct Listener : MenuBarListener {
    int bars = 0;
    std::vector<std::pair<int32_t, bool>> enabled;
    std::vector<std::pair<int32_t, bool>> marked;
    void bar_changed(const AppMenus&) override { ++bars; }
    void command_enabled(int32_t command, bool enable) override { enabled.push_back({command, enable}); }
    void command_marked(int32_t command, bool on) override { marked.push_back({command, on}); }
};

// The array reference takes only literals of four characters plus the terminator, so a code of the
// wrong length does not compile.
constexpr int32_t K(const char (&s)[5]) { return int32_t(fourcc(s)); }

int gBeeps = 0;
void count_beep(short) { ++gBeeps; }

// Gives each test a fresh model and listener over a two-menu table. The table, the beep counter
// and the beep hook are globals, so SetUp refills or resets them and TearDown puts the previous
// hook back.
class AppMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTable = {{"File", {{"New/N", K("new "), 0}, {"-", 0, 0}, {"Open_it/O", K("open"), 1}, {"Skipped", -1, 0}}},
                  {"Edit", {{"Undo/Z", K("undo"), 0}, {"Copy/C", K("copy"), 10}}}};
        previousBeep_ = SetBeepHook(count_beep);
        gBeeps = 0;
        menus_.tableProc = table_proc;
        menus_.listener = &listener_;
    }
    void TearDown() override { SetBeepHook(previousBeep_); }
    AppMenus menus_;
    Listener listener_;
    BeepHook previousBeep_ = nullptr;
};

TEST_F(AppMenusTest, BarHoldsApplicationNumberedAndWindowMenus) {
    // The argument is the last numbered menu, not a count of table menus: 3 means the application
    // menu 1 plus the table's menus 2 and 3. The Window menu is added by itself.
    menus_.InstallMenus(3);
    EXPECT_EQ(menus_.barOrder(), (std::vector<int16_t>{1, 2, 3, kWindowMenuId}));
    const MenuModel& app = menus_.menu(1);
    ASSERT_EQ(app.items.size(), 3u);
    EXPECT_EQ(app.items[0].command, (K("abou")));
    EXPECT_EQ(app.items[1].command, (K("pref")));
    EXPECT_EQ(app.items[1].accelerator, "<Primary>comma");
    EXPECT_TRUE(app.items[1].enabled);
    EXPECT_EQ(app.items[2].command, (K("quit")));

    const MenuModel& file = menus_.menu(2);
    EXPECT_EQ(file.title, "File");
    ASSERT_EQ(file.items.size(), 3u);  // the skipped item is left out
    EXPECT_EQ(file.items[0].label, "New");
    EXPECT_EQ(file.items[0].accelerator, "<Primary>n");
    EXPECT_TRUE(file.items[1].separator);
    EXPECT_FALSE(file.items[1].enabled);  // command 0
    EXPECT_EQ(file.items[1].item, 2);     // a separator still has its number
    EXPECT_EQ(file.items[2].label, "Open__it");
    EXPECT_EQ(file.items[2].accelerator, "<Shift><Primary>o");
    EXPECT_EQ(menus_.menu(3).items[1].accelerator, "<Alt>c");  // 2 + 8: Alt, no Primary
    // The four entries are New, Open_it, Undo and Copy. The separator with command 0, the skipped
    // row and the application menu's own items take no place in the table.
    EXPECT_EQ(menus_.tableCount(), 4);
    EXPECT_EQ(listener_.bars, 1);
    EXPECT_EQ(listener_.enabled.back(), std::make_pair((K("pref")), true));
}

TEST_F(AppMenusTest, AbsentMenuIsLeftOutOfTheBar) {
    gTable[0].present = false;
    menus_.InstallMenus(3);
    EXPECT_EQ(menus_.barOrder(), (std::vector<int16_t>{1, 3, kWindowMenuId}));
}

TEST_F(AppMenusTest, LongTextIsRecordedWithItsFirst63Characters) {
    unsigned char text[256];
    text[0] = 70;
    for (int i = 1; i <= 70; ++i) text[i] = static_cast<unsigned char>('a' + i % 26);
    // The item number comes before the menu number in this call: item 1 of menu 2. Entries are
    // read back counting from 1.
    menus_.AddToCmdTable(K("long"), 1, 2, text);
    ASSERT_EQ(menus_.tableCount(), 1);
    EXPECT_EQ(menus_.entry(1).text[0], 63);
    EXPECT_EQ(std::memcmp(menus_.entry(1).text + 1, text + 1, 63), 0);
    EXPECT_EQ(text[0], 70);  // the caller's text is left as it was
}

// The table is keyed by command: adding "undo" again overwrites its item and menu instead of
// appending a second entry, so the count stays the same.
TEST_F(AppMenusTest, RecordingAKnownCommandMovesItsEntry) {
    menus_.InstallMenus(3);
    const int16_t before = menus_.tableCount();
    const unsigned char text[] = "\x04Redo";
    menus_.AddToCmdTable(K("undo"), 5, 2, text);
    EXPECT_EQ(menus_.tableCount(), before);
    bool seen = false;
    for (int k = 1; k <= menus_.tableCount(); ++k)
        if (menus_.entry(k).command == K("undo")) {
            EXPECT_EQ(menus_.entry(k).item, 5);
            EXPECT_EQ(menus_.entry(k).menu, 2);
            seen = true;
        }
    EXPECT_TRUE(seen);
}

TEST_F(AppMenusTest, FullTableBeepsThriceAndTheItemStillCarriesItsCommand) {
    std::vector<FakeItem> many;
    // The commands run from 1000 to 1127, one more than the 127 entries the table holds. The first
    // 127 items fill it, 1126 being the last recorded, and 1127 finds no room.
    for (int i = 0; i < 128; ++i) many.push_back({"Item", 1000 + i, 0});
    gTable = {{"Many", many}};
    menus_.InstallMenus(2);
    EXPECT_EQ(menus_.tableCount(), 127);
    EXPECT_EQ(gBeeps, 3);
    const MenuItemModel& last = menus_.menu(2).items.back();
    EXPECT_EQ(last.command, 1127);  // the item works
    // Installing sends enabling notifications of its own, so they are dropped here; whatever is
    // recorded afterwards comes from UpdateMenuFlag.
    listener_.enabled.clear();
    menus_.UpdateMenuFlag(1127, false);
    EXPECT_TRUE(last.enabled);  // but the table cannot reach it
    EXPECT_TRUE(listener_.enabled.empty());
    menus_.UpdateMenuFlag(1126, false);
    EXPECT_FALSE(menus_.menu(2).items[126].enabled);
}

TEST_F(AppMenusTest, UpdateMenuFlagFollowsTheTableOnly) {
    AppMenus empty;
    empty.listener = &listener_;
    empty.UpdateMenuFlag(K("undo"), false);  // empty table: nothing
    EXPECT_TRUE(listener_.enabled.empty());

    menus_.InstallMenus(3);
    listener_.enabled.clear();
    menus_.UpdateMenuFlag(K("zzzz"), false);
    EXPECT_TRUE(listener_.enabled.empty());
    menus_.UpdateMenuFlag(K("undo"), false);
    EXPECT_FALSE(menus_.menu(3).items[0].enabled);
    ASSERT_EQ(listener_.enabled.size(), 1u);
    EXPECT_EQ(listener_.enabled[0], std::make_pair((K("undo")), false));
}

// A rebuild takes the menu out and puts it back before the next higher numbered menu still in the
// bar. Menu 3 has none after it, so it lands at the very end, behind the Window menu.
TEST_F(AppMenusTest, RebuildingTheLastMenuPutsItAfterTheWindowMenu) {
    menus_.InstallMenus(3);
    gTable[1].items.push_back({"Paste/V", K("past"), 0});
    menus_.RebuildMenu(3);
    EXPECT_EQ(menus_.barOrder(), (std::vector<int16_t>{1, 2, kWindowMenuId, 3}));
    EXPECT_EQ(menus_.menu(3).items.size(), 3u);
    menus_.RebuildMenu(2);  // goes back in just before menu 3
    EXPECT_EQ(menus_.barOrder(), (std::vector<int16_t>{1, kWindowMenuId, 2, 3}));
}

// The old menu is removed before the table is asked for the new one, so an answer of 0 leaves a
// gap in the bar rather than the former contents.
TEST_F(AppMenusTest, RebuiltMenuWhoseTableAnswersNothingStaysRemoved) {
    menus_.InstallMenus(3);
    gTable[0].present = false;
    menus_.RebuildMenu(2);
    EXPECT_EQ(menus_.barOrder(), (std::vector<int16_t>{1, 3, kWindowMenuId}));
    EXPECT_FALSE(menus_.menu(2).present);
}

TEST_F(AppMenusTest, RecentFileNamesAreLiteral) {
    // The command decides how a text is read. From kRecentCommandBase on it is a file name, so "-"
    // is a label and the slash in "a/b" announces no key; the last "-", with command 0, is still a
    // separator.
    gTable = {{"Recent", {{"-", kRecentCommandBase, 0}, {"a/b", kRecentCommandBase + 1, 0}, {"-", 0, 0}}}};
    menus_.InstallMenus(2);
    menus_.RebuildMenu(2);
    const MenuModel& recent = menus_.menu(2);
    ASSERT_EQ(recent.items.size(), 3u);
    EXPECT_FALSE(recent.items[0].separator);
    EXPECT_EQ(recent.items[0].label, "-");
    EXPECT_EQ(recent.items[1].label, "a/b");
    EXPECT_TRUE(recent.items[1].accelerator.empty());
    EXPECT_TRUE(recent.items[2].separator);
}

TEST_F(AppMenusTest, InstallingEmptiesTheRecentList) {
    gAppInfos.recentCount = 3;
    gAppInfos.recentMenu = 4;
    // The name is a Pascal string, so a length byte of 5 makes the entry look used, and a length
    // of 0 after installing means it is empty.
    gAppInfos.recent[0].name[0] = 5;
    menus_.InstallMenus(2);
    EXPECT_EQ(gAppInfos.recentCount, 0);
    EXPECT_EQ(gAppInfos.recentMenu, 0);
    EXPECT_EQ(gAppInfos.recent[0].name[0], 0);
}

std::vector<int16_t> gAdjusted;
// Records which menu each "madj" command is about; data then points to the menu's number as an
// int16_t. Other commands are ignored.
int32_t adjust(int32_t command, void* data) {
    if (command == K("madj")) gAdjusted.push_back(*static_cast<int16_t*>(data));
    return 0;
}

TEST_F(AppMenusTest, AdjustingAsksForEachNumberedMenu) {
    menus_.InstallMenus(3);
    initAppGlobals(adjust, 0, fourcc("Reru"));
    gAdjusted.clear();
    menus_.AdjustMenus();
    EXPECT_EQ(gAdjusted, (std::vector<int16_t>{1, 2, 3}));
    // gAppInfos outlives the test, so the callback is taken out again before later tests run.
    gAppInfos.commandProc = nullptr;
}

TEST_F(AppMenusTest, MarksFollowTheTable) {
    menus_.InstallMenus(3);
    // Setting a mark also turns the item into a markable one. Undo, which is never given a mark,
    // stays a plain item.
    menus_.SetItemMark(K("copy"), true);
    const MenuItemModel& copy = menus_.menu(3).items[1];
    EXPECT_TRUE(copy.markable);
    EXPECT_TRUE(copy.marked);
    menus_.SetItemMark(K("copy"), false);
    EXPECT_FALSE(copy.marked);
    menus_.SetItemMark(K("zzzz"), true);  // not in the table: skipped
    EXPECT_EQ(listener_.marked, (std::vector<std::pair<int32_t, bool>>{{K("copy"), true}, {K("copy"), false}}));
    EXPECT_FALSE(menus_.menu(3).items[0].markable);
    menus_.RebuildMenu(3);  // a rebuilt menu starts without marks
    EXPECT_FALSE(menus_.menu(3).items[1].markable);
}

// Recent documents are plain items: a marked one would be drawn as a check box.
TEST_F(AppMenusTest, TheRecentListRebuildsItsMenuWithPlainItems) {
    gTable = {{"Recent", {}}};
    gMenu.Reset();
    gMenu.tableProc = table_proc;
    gMenu.listener = &listener_;
    gMenu.InstallMenus(2);
    // Must follow InstallMenus, which sets recentMenu back to 0. With it set, adding a recent file
    // rebuilds menu 2.
    gAppInfos.recentMenu = 2;
    // The rows are put in place before the file is added, because that call rebuilds the menu from
    // whatever the table holds at that moment.
    gTable[0].items = {{"a.korv", kRecentCommandBase, 0}};
    frefinfos f{};
    f.name[0] = 6;
    std::memcpy(f.name + 1, "a.korv", 6);
    f.parent = FSRef{"/tmp"};
    App_setupfrefinfos(app_recent_menu(), &f);
    ASSERT_EQ(gMenu.menu(2).items.size(), 1u);
    EXPECT_EQ(gMenu.menu(2).items[0].command, kRecentCommandBase);
    EXPECT_FALSE(gMenu.menu(2).items[0].markable);
    EXPECT_FALSE(gMenu.menu(2).items[0].marked);
    EXPECT_TRUE(listener_.marked.empty());
    // Each item is bound to its entry's file as the list stands when it is built.
    gTable[0].items = {{"b.korv", kRecentCommandBase, 0}, {"a.korv", kRecentCommandBase + 1, 0}};
    // Only the characters change, as both names are 6 long. The new file goes to the front of the
    // list, so the first row is bound to b.korv and a.korv moves to the second.
    std::memcpy(f.name + 1, "b.korv", 6);
    App_setupfrefinfos(app_recent_menu(), &f);
    ASSERT_EQ(gMenu.menu(2).items.size(), 2u);
    EXPECT_EQ(gMenu.menu(2).items[0].file, "/tmp/b.korv");
    EXPECT_EQ(gMenu.menu(2).items[1].file, "/tmp/a.korv");
    // gMenu is global while listener_ ends with this test, so the pointer must be cleared, or a
    // later change to the menus would call a dead object.
    gMenu.listener = nullptr;
    gMenu.tableProc = nullptr;
    gMenu.Reset();
    App_Initfrefinfos();
    gAppInfos.recentMenu = 0;
}

// A negative modifier value names a key glyph that replaces the letter and keeps Primary, so
// "Left/L" answers to the Left key. Positive values are bits: 1 is Shift, 2 Alt and 4 Super,
// written in that order ahead of Primary.
TEST_F(AppMenusTest, KeyGlyphsAndModifierMasks) {
    gTable = {{"Keys",
               {{"Left/L", K("left"), -0x64},
                {"F5/5", K("fif5"), -0x73},
                {"Odd/O", K("oddg"), -0x13},  // a glyph naming no key: the item's own key
                {"Super/S", K("supr"), 4},
                {"All/A", K("alls"), 1 | 2 | 4}}}};
    menus_.InstallMenus(2);
    const auto& items = menus_.menu(2).items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].accelerator, "<Primary>Left");
    EXPECT_EQ(items[1].accelerator, "<Primary>F5");
    EXPECT_EQ(items[2].accelerator, "<Primary>o");
    EXPECT_EQ(items[3].accelerator, "<Super><Primary>s");
    EXPECT_EQ(items[4].accelerator, "<Shift><Alt><Super><Primary>a");
    // A rebuild applies neither modifiers nor glyphs.
    menus_.RebuildMenu(2);
    EXPECT_EQ(menus_.menu(2).items[0].accelerator, "<Primary>l");
}

std::vector<FakeMenu> gAdded;  // index 0 is menu 2

// Answers for the added rows by lending gAdded to table_proc in place of gTable. The second swap
// must come before the return, or the next question about the real table would read the added one.
// Rows here count from 1 again.
int16_t added_rows(AppMenus* m, int16_t menu, int16_t item) {
    std::swap(gTable, gAdded);
    const int16_t answer = table_proc(m, menu, item);
    std::swap(gTable, gAdded);
    return answer;
}

TEST_F(AppMenusTest, AddedRowsFollowTheTableAfterALineAndKeepItsPlaces) {
    gAdded = {{"File", {{"Extra/E", K("xtra"), 1}, {"Skipped", -1, 0}, {"More", K("more"), 0}}},
              {"Edit", {}}};
    menus_.addedRowsProc = added_rows;
    menus_.InstallMenus(3);
    for (int pass = 0; pass < 2; ++pass) {  // built, then rebuilt
        SCOPED_TRACE(pass);
        // Fetched anew in each pass, since the rebuild that ends the first pass replaces the items
        // the second one checks.
        const auto& file = menus_.menu(2).items;
        ASSERT_EQ(file.size(), 6u);
        EXPECT_EQ(file[2].label, "Open__it");  // the table's rows as they were
        EXPECT_EQ(file[2].item, 3);
        EXPECT_TRUE(file[3].separator);
        EXPECT_EQ(file[3].item, 5);  // after the table's count, skipped rows included
        EXPECT_EQ(file[4].label, "Extra");
        EXPECT_EQ(file[4].item, 6);
        // Their modifiers hold in a rebuild too: Shift is all that tells
        // such a row's key from another's.
        EXPECT_EQ(file[4].accelerator, "<Shift><Primary>e");
        // File's table counts 4 rows, so the line is item 5 and added row n is item 5 + n. More is
        // the third added row and gets 8; the skipped second row keeps 7 for itself.
        EXPECT_EQ(file[5].item, 8);
        // A menu that adds nothing gets no line.
        EXPECT_EQ(menus_.menu(3).items.size(), 2u);
        // The added rows are commands like the others: enabling reaches them.
        menus_.UpdateMenuFlag(K("more"), false);
        EXPECT_FALSE(file[5].enabled);
        menus_.RebuildMenu(2);
    }
}

// A slash before the last character makes it a menu key. A single blank before a final lower-case
// letter makes it a plain key, and both are cut from the label. Two blanks or a capital leave the
// text whole, and a literal text is not split at all.
TEST(MenuItemText, WhatATextShows) {
    const struct {
        const char* text;  // Pascal text without its length
        bool literal;
        const char* label;
        char key, plainKey;
        bool separator;
    } rows[] = {
        {"Save /S", false, "Save ", 'S', 0, false},
        {"Preview h", false, "Preview", 0, 'h', false},  // the window's own key
        {"Clear ", false, "Clear ", 0, 0, false},
        {"Copy Camera Path", false, "Copy Camera Path", 0, 0, false},
        {"Odd  h", false, "Odd  h", 0, 0, false},  // two blanks: words, not a key
        {"Big H", false, "Big H", 0, 0, false},
        {"-", false, "", 0, 0, true},
        {"film h", true, "film h", 0, 0, false},  // a file's name is shown as it is
        {"a/b", true, "a/b", 0, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        unsigned char text[kLongestItemText + 1];
        // The length byte is what bounds the text; no terminator is copied after it.
        text[0] = static_cast<unsigned char>(std::strlen(r.text));
        std::memcpy(text + 1, r.text, text[0]);
        const ItemTextParts parts = split_item_text(text, r.literal);
        EXPECT_EQ(parts.separator, r.separator);
        EXPECT_EQ(parts.label, r.label);
        EXPECT_EQ(parts.key, r.key);
        EXPECT_EQ(parts.plainKey, r.plainKey);
    }
}

// Bit 8 leaves Primary out, so 9 (8 + 1) gives Shift alone. Letters are lowered, a comma is
// spelled as its key name, and a character outside ASCII yields no accelerator.
TEST(MenuNames, AcceleratorsAndActions) {
    const struct {
        char key;
        int16_t mods;
        const char* want;
    } rows[] = {{'N', 0, "<Primary>n"}, {'n', 1, "<Shift><Primary>n"}, {',', 2, "<Alt><Primary>comma"},
                {'X', 8, "x"},          {'1', 9, "<Shift>1"},          {'\x80', 0, ""}};
    for (const auto& r : rows) EXPECT_EQ(menu_accelerator(r.key, r.mods), r.want) << r.key;

    EXPECT_EQ(command_action_name(K("quit")), "quit");
    EXPECT_EQ(command_action_name(K("pref")), "preferences");
    // 1164 is 0x48C, written as eight lower-case hexadecimal digits. Quit and Preferences have
    // names of their own instead.
    EXPECT_EQ(command_action_name(1164), "cmd-0000048c");
    // Names must lead back to the same command, including one with all bits set, which is -1 as a
    // signed value.
    for (int32_t c : {(K("quit")), (K("pref")), (K("open")), 888001, int32_t(0xFFFFFFFF)}) {
        int32_t back = 0;
        ASSERT_TRUE(command_of_action_name(command_action_name(c), &back));
        EXPECT_EQ(back, c);
    }
    int32_t c = 0;
    // The reading is strict: missing digits, an upper-case digit, a letter beyond f, a word that
    // is no known name, and nine digits instead of eight are all refused.
    for (const char* bad : {"cmd-", "cmd-0000048C", "cmd-0000048g", "about", "cmd-000000480"})
        EXPECT_FALSE(command_of_action_name(bad, &c)) << bad;
}

}  // namespace
