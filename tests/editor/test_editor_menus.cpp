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

constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

struct Item {
    int32_t command;
    std::string text;  // Mac Roman bytes
};

Item ask(int16_t menu, int16_t item) {
    AppMenus m;
    EXPECT_EQ(editor_menu_table(&m, menu, item), 1);
    return {m.itemCommand, std::string(reinterpret_cast<const char*>(m.itemText + 1), m.itemText[0])};
}

std::vector<Item> whole_menu(int16_t menu) {
    std::vector<Item> items;
    const Item head = ask(menu, 0);
    for (int16_t k = 1; k <= head.command; ++k) items.push_back(ask(menu, k));
    return items;
}

TEST(EditorMenuTable, TitlesCountsCommandsAndTextsByteForByte) {
    const std::vector<std::pair<int32_t, std::string>> file = {
        {c(" new"), "New /N"},           {c("open"), "Open\xC9 /O"},      {0, "-"},
        {c("save"), "Save /S"},          {c("sava"), "Save As\xC9 "},     {c("rndr"), "Save Picture\xC9 /J"},
        {1191, "Batch Save Picture\xC9 "}, {0, "-"},                      {c("opCT"), "Import Compiled\xC9 "},
        {c("svCT"), "Export Compiled\xC9 "}, {c("rndM"), "Export Movie\xC9 "}, {c("sndF"), "Save Sound File\xC9 /M"},
        {0, "-"},
        {c("svtr"), "Send to Sequelo "}, {c("svqu"), "Send to Lumivex /L"}, {0, "-"},
        {c("quit"), "Quit /Q"}};
    const std::vector<std::pair<int32_t, std::string>> edit = {
        {c("undo"), "Undo /Z"}, {0, "-"}, {c("cut "), "Copy Parameters /X"}, {c("copy"), "Copy Pict /C"},
        {c("past"), "Paste Parameters /V"}, {c("clea"), "Clear "}, {0, "-"},
        {1171, "Replace Component\xC9 /K"}, {kChangeFamilyCommand, "Change Family\xC9 /U"},
        {kLockAllCommand, "Lock All Parameters /L"}, {kUnlockAllCommand, "Unlock All Parameters /U"},
        {kReconnectCommand, "Reconnect Node\xC9 /T"}, {0, "-"},
        {c("evol"), "Mutations\xC9 /F"}};
    const std::vector<std::pair<int32_t, std::string>> animation = {
        {c("kf40"), "Add Keyframe /B"}, {c("kf42"), "Replace Keyframe /R"}, {c("kf41"), "Delete Keyframe /D"},
        {kDeleteAllKeys, "Delete All Keyframes /D"},
        {1167, "Insert In-between Keyframe /I"}, {1168, "Guess Next Keyframe /G"}, {0, "-"},
        {1165, "Copy Camera Path"}, {1166, "Paste Camera Path"},
        {c("o130"), "Zoom In /="}, {c("o131"), "Zoom Out /-"}, {0, "-"},
        {1169, "Animation & Camera setup\xC9 /E"}, {1176, "Input Pict Movie setup\xC9 /A"}, {0, "-"},
        {1175, "Preview h"}, {c("rply"), "Play Random Path /Y"},
        {c("flpl"), "Play Full Screen /P"}, {0, "-"},
        {c("an63"), "Batch Render Recent Projects\xC9 "}};
    struct Row {
        int16_t menu;
        const char* title;
        const std::vector<std::pair<int32_t, std::string>>* items;
    };
    for (const Row& r : {Row{2, "File", &file}, Row{3, "Edit", &edit}, Row{4, "Animation", &animation}}) {
        SCOPED_TRACE(r.title);
        const Item head = ask(r.menu, 0);
        EXPECT_EQ(head.text, r.title);
        ASSERT_EQ(head.command, int32_t(r.items->size()));
        const std::vector<Item> got = whole_menu(r.menu);
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].command, (*r.items)[k].first) << k + 1;
            EXPECT_EQ(got[k].text, (*r.items)[k].second) << k + 1;
        }
    }
}

TEST(EditorMenuTable, OtherMenusAreEmptyAndPastTheEndLeavesTheBuffer) {
    AppMenus m;
    m.itemCommand = 77;
    m.itemText[0] = 1;
    m.itemText[1] = 'x';
    EXPECT_EQ(editor_menu_table(&m, 6, 1), 1);
    EXPECT_EQ(m.itemCommand, 0);
    EXPECT_EQ(m.itemText[0], 0);
    for (const auto& [menu, past] : {std::pair<int16_t, int16_t>{2, 18}, {3, 15}, {4, 21}}) {
        m.itemCommand = 77;
        m.itemText[0] = 1;
        EXPECT_EQ(editor_menu_table(&m, menu, past), 1);
        EXPECT_EQ(m.itemCommand, 77);
        EXPECT_EQ(m.itemText[0], 1);
    }
}

TEST(EditorMenuTable, RecentListsTheFilesHeld) {
    TempFolder folder;
    App_Initfrefinfos();
    EXPECT_EQ(ask(5, 0).text, "Recent");
    EXPECT_EQ(ask(5, 0).command, 0);
    const char* names[] = {"one.korv", "two.korv", "three.korv"};
    for (int k = 0; k < 3; ++k) {
        HFS_2_PSTRING(names[k], gAppInfos.recent[k].name);
        gAppInfos.recent[k].parent = FSRef{folder.path().string()};
    }
    gAppInfos.recentCount = 3;
    EXPECT_EQ(ask(5, 0).command, 3);
    for (int16_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(ask(5, k).command, 888000 + k - 1);
        EXPECT_EQ(ask(5, k).text, names[k - 1]);
    }
    App_Initfrefinfos();
}

TEST(EditorMenuTable, TheBarShowsLabelsSeparatorsAndControlKeys) {
    App_Initfrefinfos();
    AppMenus m;
    m.tableProc = editor_menu_table;
    m.InstallMenus(kEditorMenuCount);
    EXPECT_EQ(m.barOrder().front(), 1);
    const MenuModel& file = m.menu(2);
    ASSERT_EQ(file.items.size(), 17u);
    EXPECT_EQ(file.items[1].label.rfind("Open\u2026", 0), 0u);
    EXPECT_EQ(file.items[1].label.find('/'), std::string::npos);
    EXPECT_EQ(file.items[1].accelerator, "<Primary>o");
    EXPECT_EQ(file.items[4].label, "Save As\u2026 ");  // its blank is part of the text
    EXPECT_TRUE(file.items[4].accelerator.empty());
    EXPECT_TRUE(file.items[2].separator);
    EXPECT_EQ(m.menu(4).items[12].accelerator, "<Primary>e");
    EXPECT_EQ(m.menu(4).items[15].label, "Preview h");  // no key: the text holds no "/"
    // The commands of modifier-clicks have their own keys: window managers
    // take Alt-clicks, and a key needs no modifier held with the mouse.
    EXPECT_EQ(file.items[11].accelerator, "<Primary>m");
    EXPECT_EQ(m.menu(4).items[16].accelerator, "<Primary>y");
    EXPECT_EQ(m.menu(3).items[7].accelerator, "<Primary>k");
    EXPECT_EQ(m.menu(3).items[8].accelerator, "<Primary>u");
    EXPECT_EQ(m.menu(4).items[9].accelerator, "<Primary>equal");
    EXPECT_EQ(m.menu(4).items[10].accelerator, "<Primary>minus");
    // The Shift-clicks' commands: Shift with the key of their one-item form.
    EXPECT_EQ(m.menu(3).items[9].label, "Lock All Parameters ");
    EXPECT_EQ(m.menu(3).items[9].accelerator, "<Shift><Primary>l");
    EXPECT_EQ(m.menu(3).items[10].accelerator, "<Shift><Primary>u");
    EXPECT_EQ(m.menu(4).items[3].label, "Delete All Keyframes ");
    EXPECT_EQ(m.menu(4).items[3].accelerator, "<Shift><Primary>d");
    // No two items answer to the same key, nor to the window's own Ctrl+W
    // and Ctrl+comma, nor to Shift+Ctrl+S.
    std::vector<std::string> keys = {"<Primary>w", "<Primary>comma", "<Shift><Primary>s"};
    for (int16_t menu = 2; menu <= 4; ++menu)
        for (const MenuItemModel& it : m.menu(menu).items)
            if (!it.accelerator.empty()) keys.push_back(it.accelerator);
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << *std::adjacent_find(sorted.begin(), sorted.end());
}

}  // namespace
