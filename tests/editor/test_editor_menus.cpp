// The editor's menu table as the menu builder reads it, and the bar it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/anim_commands.h"
#include "editor/editor_menus.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/temp_folder.h"

namespace {

// Reads the menu tables row by row through the procedures that supply them, then builds the bar
// from the same procedures and checks the result. Asking for item 0 of a menu gives its title as
// text and its row count as the command; items from 1 up give a command and its text. Building
// turns a text's ending such as "/N" into a key, and puts the added rows after the table's own
// rows with a separator between.
constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

// One answer of a table procedure. For item 0 the command is the number of rows, not a command.
struct Item {
    int32_t command;
    std::string text;  // Mac Roman bytes
};

// Every question gets its own menu object, so an answer cannot be left over from the one before.
// The text arrives as a Pascal string, with its length in the first byte.
Item ask(int16_t menu, int16_t item, MenuTableProc proc = editor_menu_table) {
    AppMenus m;
    EXPECT_EQ(proc(&m, menu, item), 1);
    return {m.itemCommand, std::string(reinterpret_cast<const char*>(m.itemText + 1), m.itemText[0])};
}

// Takes the row count from item 0 and then asks for rows 1 up to and including that count.
std::vector<Item> whole_menu(int16_t menu, MenuTableProc proc = editor_menu_table) {
    std::vector<Item> items;
    const Item head = ask(menu, 0, proc);
    for (int16_t k = 1; k <= head.command; ++k) items.push_back(ask(menu, k, proc));
    return items;
}

using Rows = std::vector<std::pair<int32_t, std::string>>;

// The expected texts are raw Mac Roman, where byte C9 is the ellipsis. The blank after each C9
// belongs to the text, and it also ends the hex escape in the literal. Separators have command 0
// and the text "-".
TEST(EditorMenuTable, TitlesCountsCommandsAndTextsByteForByte) {
    const Rows file = {
        {c(" new"), "New /N"},           {c("open"), "Open\xC9 /O"},      {0, "-"},
        {c("save"), "Save /S"},          {c("sava"), "Save As\xC9 "},     {c("rndr"), "Save Picture\xC9 /J"},
        {1191, "Batch Save Picture\xC9 "}, {0, "-"},                      {c("opCT"), "Import Compiled\xC9 "},
        {c("svCT"), "Export Compiled\xC9 "}, {c("rndM"), "Export Movie\xC9 "}, {0, "-"},
        {c("svtr"), "Send to Sequelo "}, {c("svqu"), "Send to Lumivex /L"}, {0, "-"},
        {c("quit"), "Quit /Q"}};
    const Rows edit = {
        {c("undo"), "Undo /Z"}, {0, "-"}, {c("cut "), "Copy Parameters /X"}, {c("copy"), "Copy Pict /C"},
        {c("past"), "Paste Parameters /V"}, {c("clea"), "Clear "}, {0, "-"}, {c("evol"), "Mutations\xC9 /F"}};
    const Rows animation = {
        {c("kf40"), "Add Keyframe /B"}, {c("kf42"), "Replace Keyframe /R"}, {c("kf41"), "Delete Keyframe /D"},
        {1167, "Insert In-between Keyframe /I"}, {1168, "Guess Next Keyframe /G"}, {0, "-"},
        {1165, "Copy Camera Path"}, {1166, "Paste Camera Path"}, {0, "-"},
        {1169, "Animation & Camera setup\xC9 /E"}, {1176, "Input Pict Movie setup\xC9 /A"}, {0, "-"},
        {1175, "Preview h"}, {0, "-"},
        {c("an63"), "Batch Render Recent Projects\xC9 "}};
    // The commands of modifier-clicks come after the table, asked apart.
    const Rows fileAdded = {{c("sndF"), "Save Sound File\xC9 /M"}};
    const Rows editAdded = {
        {1171, "Replace Component\xC9 /K"}, {kChangeFamilyCommand, "Change Family\xC9 /U"},
        {kLockAllCommand, "Lock All Parameters /L"}, {kUnlockAllCommand, "Unlock All Parameters /U"},
        {kReconnectCommand, "Reconnect Node\xC9 /T"}};
    const Rows animationAdded = {
        {kDeleteAllKeys, "Delete All Keyframes /D"}, {c("o130"), "Zoom In /="}, {c("o131"), "Zoom Out /-"},
        {c("rply"), "Play Random Path /Y"}, {c("flpl"), "Play Full Screen /P"}};
    struct Row {
        int16_t menu;
        const char* title;
        MenuTableProc proc;
        const Rows* items;
    };
    // Each menu appears twice, once for its own table and once for the added rows, because both
    // procedures answer in the same form with their own title and count.
    for (const Row& r : {Row{2, "File", editor_menu_table, &file}, Row{3, "Edit", editor_menu_table, &edit},
                         Row{4, "Animation", editor_menu_table, &animation},
                         Row{2, "File", editor_added_menu_rows, &fileAdded},
                         Row{3, "Edit", editor_added_menu_rows, &editAdded},
                         Row{4, "Animation", editor_added_menu_rows, &animationAdded}}) {
        SCOPED_TRACE(std::string(r.title) + (r.proc == editor_menu_table ? "" : " added"));
        const Item head = ask(r.menu, 0, r.proc);
        EXPECT_EQ(head.text, r.title);
        // Must stop the test on a mismatch: the loop below indexes the expected rows by the
        // position of the rows received.
        ASSERT_EQ(head.command, int32_t(r.items->size()));
        const std::vector<Item> got = whole_menu(r.menu, r.proc);
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].command, (*r.items)[k].first) << k + 1;
            EXPECT_EQ(got[k].text, (*r.items)[k].second) << k + 1;
        }
    }
    // The procedure for added rows returns 0 for a menu it has nothing for, unlike the main table,
    // which returns 1 even for an unknown menu.
    AppMenus none;
    EXPECT_EQ(editor_added_menu_rows(&none, kRecentMenu, 0), 0);
    EXPECT_EQ(editor_added_menu_rows(&none, 6, 0), 0);
}

TEST(EditorMenuTable, OtherMenusAreEmptyAndPastTheEndLeavesTheBuffer) {
    AppMenus m;
    // The buffer is filled with recognisable values first, so that a cleared answer and an
    // untouched one can be told apart.
    m.itemCommand = 77;
    m.itemText[0] = 1;
    m.itemText[1] = 'x';
    EXPECT_EQ(editor_menu_table(&m, 6, 1), 1);
    EXPECT_EQ(m.itemCommand, 0);
    EXPECT_EQ(m.itemText[0], 0);
    // The tables have 16, 8 and 15 rows, so 17, 9 and 16 are the first places past the end. Places
    // 18 and 21 do exist in the finished bar, but they belong to the added rows, and the main
    // table must not answer for them.
    for (const auto& [menu, past] :
         {std::pair<int16_t, int16_t>{2, 17}, {3, 9}, {4, 16}, {2, 18}, {3, 15}, {4, 21}}) {
        m.itemCommand = 77;
        m.itemText[0] = 1;
        EXPECT_EQ(editor_menu_table(&m, menu, past), 1);
        EXPECT_EQ(m.itemCommand, 77);
        EXPECT_EQ(m.itemText[0], 1);
    }
}

TEST(EditorMenuTable, RecentListsTheFilesHeld) {
    TempFolder folder;
    // The recent list is shared by the whole process, so it is emptied before the test and again
    // at its end.
    App_Initfrefinfos();
    EXPECT_EQ(ask(5, 0).text, "Recent");
    EXPECT_EQ(ask(5, 0).command, 0);
    const char* names[] = {"one.korv", "two.korv", "three.korv"};
    for (int k = 0; k < 3; ++k) {
        HFS_2_PSTRING(names[k], gAppInfos.recent[k].name);
        gAppInfos.recent[k].parent = FSRef{folder.path().string()};
    }
    // The count is what makes the entries visible: the menu reports this many rows.
    gAppInfos.recentCount = 3;
    EXPECT_EQ(ask(5, 0).command, 3);
    for (int16_t k = 1; k <= 3; ++k) {
        // The command carries the index into the list, counted from 0: item 1 gives 888000 and
        // item 3 gives 888002.
        EXPECT_EQ(ask(5, k).command, 888000 + k - 1);
        EXPECT_EQ(ask(5, k).text, names[k - 1]);
    }
    App_Initfrefinfos();
}

TEST(EditorMenuTable, TheBarShowsLabelsSeparatorsAndControlKeys) {
    App_Initfrefinfos();
    AppMenus m;
    // Both procedures are set before the menus are installed, since the bar is built from their
    // answers.
    m.tableProc = editor_menu_table;
    m.addedRowsProc = editor_added_menu_rows;
    m.InstallMenus(kEditorMenuCount);
    EXPECT_EQ(m.barOrder().front(), 1);
    // Every item as shown: its place, label (whole: a blank of the table
    // kept), the key it answers to and a key it only shows. "-" is a
    // separator. The table's rows keep their places; a line, then the
    // commands of modifier-clicks, with keys of their own: window managers
    // take Alt-clicks, and a key needs no modifier held with the mouse.
    struct Shown {
        const char* label;
        const char* accelerator;
        const char* hint;
    };
    // Sixteen table rows, a separator and one added row make 18. "Save /S" becomes the label "Save
    // " with the key s, and the Mac Roman ellipsis becomes U+2026.
    const std::vector<Shown> file = {
        {"New ", "<Primary>n", ""}, {"Open\u2026 ", "<Primary>o", ""}, {"-", "", ""},
        {"Save ", "<Primary>s", ""}, {"Save As\u2026 ", "", ""}, {"Save Picture\u2026 ", "<Primary>j", ""},
        {"Batch Save Picture\u2026 ", "", ""}, {"-", "", ""}, {"Import Compiled\u2026 ", "", ""},
        {"Export Compiled\u2026 ", "", ""}, {"Export Movie\u2026 ", "", ""}, {"-", "", ""},
        {"Send to Sequelo ", "", ""}, {"Send to Lumivex ", "<Primary>l", ""}, {"-", "", ""},
        {"Quit ", "<Primary>q", ""}, {"-", "", ""}, {"Save Sound File\u2026 ", "<Primary>m", ""}};
    // Change Family and Unlock All both carry "/U" in the table, so only the Shift keeps their
    // keys apart. The table text does not show that Shift; it appears only in the built item.
    const std::vector<Shown> edit = {
        {"Undo ", "<Primary>z", ""}, {"-", "", ""}, {"Copy Parameters ", "<Primary>x", ""},
        {"Copy Pict ", "<Primary>c", ""}, {"Paste Parameters ", "<Primary>v", ""}, {"Clear ", "", ""},
        {"-", "", ""}, {"Mutations\u2026 ", "<Primary>f", ""}, {"-", "", ""},
        {"Replace Component\u2026 ", "<Primary>k", ""}, {"Change Family\u2026 ", "<Primary>u", ""},
        // The Shift-clicks' commands: Shift with the key of their one-item form.
        {"Lock All Parameters ", "<Shift><Primary>l", ""}, {"Unlock All Parameters ", "<Shift><Primary>u", ""},
        {"Reconnect Node\u2026 ", "<Primary>t", ""}};
    // Delete Keyframe and Delete All Keyframes share "/D" and are told apart by Shift. The signs
    // "=" and "-" come out as the key names equal and minus, and "Zoom Out /-" is no separator
    // because its text is more than the dash.
    const std::vector<Shown> animation = {
        {"Add Keyframe ", "<Primary>b", ""}, {"Replace Keyframe ", "<Primary>r", ""},
        {"Delete Keyframe ", "<Primary>d", ""}, {"Insert In-between Keyframe ", "<Primary>i", ""},
        {"Guess Next Keyframe ", "<Primary>g", ""}, {"-", "", ""}, {"Copy Camera Path", "", ""},
        {"Paste Camera Path", "", ""}, {"-", "", ""}, {"Animation & Camera setup\u2026 ", "<Primary>e", ""},
        {"Input Pict Movie setup\u2026 ", "<Primary>a", ""}, {"-", "", ""},
        // The view's own key h starts the preview: shown, not bound, so a
        // field of the window still types it.
        {"Preview", "", "h"}, {"-", "", ""}, {"Batch Render Recent Projects\u2026 ", "", ""}, {"-", "", ""},
        {"Delete All Keyframes ", "<Shift><Primary>d", ""}, {"Zoom In ", "<Primary>equal", ""},
        {"Zoom Out ", "<Primary>minus", ""}, {"Play Random Path ", "<Primary>y", ""},
        {"Play Full Screen ", "<Primary>p", ""}};
    for (const auto& [menu, shown] :
         {std::pair{kFileMenu, &file}, std::pair{kEditMenu, &edit}, std::pair{kAnimationMenu, &animation}}) {
        const std::vector<MenuItemModel>& items = m.menu(menu).items;
        ASSERT_EQ(items.size(), shown->size()) << menu;
        for (size_t k = 0; k < items.size(); ++k) {
            SCOPED_TRACE(std::to_string(menu) + " item " + std::to_string(k + 1));
            const Shown& want = (*shown)[k];
            // Separators take a place too, so an item's number is simply its position counted from
            // 1.
            EXPECT_EQ(items[k].item, int16_t(k + 1));
            EXPECT_EQ(items[k].separator, std::string(want.label) == "-");
            if (!items[k].separator) {
                EXPECT_EQ(items[k].label, want.label);
            }
            EXPECT_EQ(items[k].accelerator, want.accelerator);
            EXPECT_EQ(items[k].keyHint, want.hint);
        }
    }
    // The added rows are in the command table, at their shown places.
    int entry = 1;
    while (entry <= m.tableCount() && m.entry(entry).command != c("flpl")) ++entry;
    ASSERT_LE(entry, m.tableCount());
    EXPECT_EQ(m.entry(entry).menu, kAnimationMenu);
    // 15 table rows, one separator and the fifth added row give place 21.
    EXPECT_EQ(m.entry(entry).item, 21);
    // No two items answer to the same key, nor to the window's own Ctrl+W
    // and Ctrl+comma, nor to Shift+Ctrl+S.
    std::vector<std::string> keys = {"<Primary>w", "<Primary>comma", "<Shift><Primary>s"};
    for (int16_t menu = 2; menu <= 4; ++menu)
        for (const MenuItemModel& it : m.menu(menu).items)
            if (!it.accelerator.empty()) keys.push_back(it.accelerator);
    // Sorting puts equal keys side by side, so one pass over neighbours finds any duplicate,
    // including a clash with the window's own keys put in first.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // The message reads the duplicate it found. It is evaluated only when the check fails, so the
    // end of the list is not read when all keys differ.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << *std::adjacent_find(sorted.begin(), sorted.end());
}

}  // namespace
