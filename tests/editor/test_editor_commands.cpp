// The editor's command procedure and the menu enabling rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "editor/anim_commands.h"
#include "editor/editor_commands.h"
#include "editor/editor_menus.h"
#include "engine/core/tree.h"
#include "engine/editing/editor_services.h"
#include "platform/app_infos.h"
#include "platform/four_char_code.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/twindow.h"

namespace {

constexpr int32_t c(const char (&code)[5]) { return int32_t(fourcc(code)); }

// A document window that logs its commands and may refuse to close.
struct LoggingDoc : Edoc {
    // Commands in the order they arrived, including a close that was refused.
    std::vector<int32_t> log;
    // The result given to "clos": 0 lets the window close, anything else refuses.
    int16_t closeAnswer = 0;
    // Static because callback is a plain function pointer. The cast holds because LoggingDoc's
    // constructor is what installs this procedure, so w is a LoggingDoc.
    static int16_t command(Edoc* w, int32_t cmd, char*) {
        auto* d = static_cast<LoggingDoc*>(w);
        d->log.push_back(cmd);
        return cmd == int32_t(fourcc("clos")) ? d->closeAnswer : 0;
    }
    LoggingDoc() { callback = command; }
};

// Owns the windows; the editor code gets bare pointers to them. gShown runs parallel to it, with
// the show flag each window was made with.
std::vector<std::unique_ptr<LoggingDoc>> gMade;
std::vector<bool> gShown;
int gLoopEnds = 0;

Edoc* make_window(bool show) {
    gMade.push_back(std::make_unique<LoggingDoc>());
    gShown.push_back(show);
    return gMade.back().get();
}

// The editor's ways out to the program are replaced: making a window goes to make_window, ending
// the event loop only counts, and a command for a window goes straight to its callback and so into
// its log.
struct GeneralCommands : ::testing::Test {
    void SetUp() override {
        gMade.clear();
        gShown.clear();
        gLoopEnds = 0;
        gCurDoc = nullptr;
        // With the single-document setting off, a second "new " can make a second window.
        gAppInfos.singleDocument = 0;
        gMakeDocumentWindow = make_window;
        gEndEventLoop = [] { ++gLoopEnds; };
        std::fill(std::begin(gAppInfos.documents), std::end(gAppInfos.documents), nullptr);
        gAppShellHooks.windowCommand = [](Edoc* d, int32_t cmd, char* data) { return d->callback(d, cmd, data); };
    }
    void TearDown() override {
        // The current document and the table point into gMade, so both are cleared before gMade is
        // emptied and its windows are destroyed.
        gCurDoc = nullptr;
        gMakeDocumentWindow = nullptr;
        gEndEventLoop = nullptr;
        std::fill(std::begin(gAppInfos.documents), std::end(gAppInfos.documents), nullptr);
        gMade.clear();
    }
};

// Only whether the data pointer is null matters here; marker's value plays no part. The window
// made last becomes the current one, even when it is not shown.
TEST_F(GeneralCommands, NewMakesAWindowEvenWhenOneExists) {
    EXPECT_EQ(DoGeneralCommand(c("new "), nullptr), 0);
    ASSERT_EQ(gMade.size(), 1u);
    EXPECT_TRUE(gShown[0]);
    int marker = 0;
    EXPECT_EQ(DoGeneralCommand(c("new "), &marker), 0);  // data: made but not shown
    ASSERT_EQ(gMade.size(), 2u);
    EXPECT_FALSE(gShown[1]);
    EXPECT_EQ(gCurDoc, gMade[1].get());
}

// The space makes the difference: "new " asks for another window, " new" for a new document in the
// window there is. The first call finds no window and makes one without passing the command on;
// the second reaches that window, so its log holds a single entry.
TEST_F(GeneralCommands, NewDocumentGoesToTheWindowThereIs) {
    EXPECT_EQ(DoGeneralCommand(c(" new"), nullptr), 0);
    ASSERT_EQ(gMade.size(), 1u);
    EXPECT_EQ(DoGeneralCommand(c(" new"), nullptr), 0);
    EXPECT_EQ(gMade.size(), 1u);
    EXPECT_EQ(gMade[0]->log, std::vector<int32_t>{c(" new")});
}

TEST_F(GeneralCommands, OpenDocumentMessageMakesAWindowOnlyWhenNoneIs) {
    DoGeneralCommand(501, nullptr);
    DoGeneralCommand(501, nullptr);
    EXPECT_EQ(gMade.size(), 1u);
    EXPECT_TRUE(gMade[0]->log.empty());
}

TEST_F(GeneralCommands, OtherCommandsGoToTheWindowAndComeBackUnhandledWithout) {
    EXPECT_EQ(DoGeneralCommand(c("rndr"), nullptr), 0);  // no window: nothing, 0
    DoGeneralCommand(c("new "), nullptr);
    DoGeneralCommand(c("rndr"), nullptr);
    DoGeneralCommand(c("StoP"), nullptr);
    DoGeneralCommand(c("XPdr"), nullptr);
    // Three commands are sent once the window exists and two arrive: "rndr" under its own code and
    // one "rd44". A command may thus be turned into another, or stop before the window.
    EXPECT_EQ(gMade[0]->log, (std::vector<int32_t>{c("rndr"), c("rd44")}));
}

// Quit closes the registered windows in order and gives up at the first refusal: the second
// answers 2, so the third is not asked and the loop goes on. Once the second agrees, the next quit
// gets through all of them and ends the loop once.
TEST_F(GeneralCommands, QuitStopsAtTheWindowThatRefuses) {
    for (int k = 0; k < 3; ++k) {
        DoGeneralCommand(c("new "), nullptr);
        App_RegisterDoc(gMade.back().get());
    }
    gMade[1]->closeAnswer = 2;
    DoGeneralCommand(c("quit"), nullptr);
    EXPECT_EQ(gLoopEnds, 0);
    EXPECT_EQ(gMade[0]->log, std::vector<int32_t>{c("clos")});
    EXPECT_EQ(gMade[1]->log, std::vector<int32_t>{c("clos")});
    EXPECT_TRUE(gMade[2]->log.empty());
    gMade[1]->closeAnswer = 0;
    DoGeneralCommand(c("quit"), nullptr);
    EXPECT_EQ(gLoopEnds, 1);
}

// Puts a menu's rows into a map by command. Reading with [] gives false for a command that has no
// row, while at() throws for it, as in the table of the edit menu.
std::map<int32_t, bool> flags(int16_t menu, const MenuFacts& f) {
    std::map<int32_t, bool> m;
    for (const MenuFlag& x : menu_flags(menu, f)) m[x.command] = x.enabled;
    return m;
}

TEST(AdjustMenuRows, FileMenuFollowsTheDocumentAndTheCompiledTrees) {
    MenuFacts none;
    auto f = flags(kFileMenu, none);
    EXPECT_TRUE(f[c(" new")]);
    for (int32_t cmd : {c("open"), c("save"), c("sava"), 1191, c("rndr"), c("rndM"), c("svtr"), c("svqu"), c("svCT")})
        EXPECT_FALSE(f[cmd]) << cmd;
    MenuFacts doc;
    doc.document = true;
    // "svCT" depends on two facts. With two embedded compiled trees it is off until one of them is
    // in edit; with none embedded it is on without any in edit.
    doc.embeddedCompiledTrees = 2;
    f = flags(kFileMenu, doc);
    EXPECT_TRUE(f[c("svqu")]);
    EXPECT_FALSE(f[c("svCT")]);
    doc.compiledTreeInEdit = true;
    EXPECT_TRUE(flags(kFileMenu, doc)[c("svCT")]);
    doc.compiledTreeInEdit = false;
    doc.embeddedCompiledTrees = 0;
    EXPECT_TRUE(flags(kFileMenu, doc)[c("svCT")]);
    // A sound file is written only from a tree that makes sound.
    EXPECT_FALSE(flags(kFileMenu, doc)[c("sndF")]);
    doc.soundTree = true;
    EXPECT_TRUE(flags(kFileMenu, doc)[c("sndF")]);
}

// Each row lists just the commands its facts bear on. currentKey counts from 0, so 1 is the last
// of two keys. 1165 wants one key, 1167 wants two, and 1168 wants the current key to be the last.
// Paste is on with a filled clipboard, and also with a compiled tree in edit even where no
// document is set.
TEST(AdjustMenuRows, EditMenuAndTheKeyframeItems) {
    struct Row {
        const char* what;
        MenuFacts facts;
        std::map<int32_t, bool> want;
    };
    MenuFacts doc;
    doc.document = true;
    MenuFacts scrap = doc;
    scrap.scrapFilled = true;
    MenuFacts editNoDoc;
    editNoDoc.compiledTreeInEdit = true;
    MenuFacts undo;
    undo.undoKind = 7;
    MenuFacts oneKey = doc;
    oneKey.keyCount = 1;
    MenuFacts twoKeysFirst = doc;
    twoKeysFirst.keyCount = 2;
    MenuFacts twoKeysLast = twoKeysFirst;
    twoKeysLast.currentKey = 1;
    MenuFacts camera;
    camera.cameraEntries = 3;
    const Row rows[] = {
        {"no document", {}, {{c("undo"), false}, {c("cut "), false}, {c("past"), false}, {c("clea"), false}, {1169, false}}},
        {"document", doc, {{c("cut "), true}, {c("copy"), true}, {c("past"), false}, {c("clea"), false}, {1169, true}}},
        {"filled clipboard", scrap, {{c("past"), true}}},
        {"compiled tree in edit", editNoDoc, {{c("past"), true}}},
        {"undo stored", undo, {{c("undo"), true}}},
        {"0 keys", doc, {{1165, false}, {1167, false}, {1168, false}}},
        {"1 key, the last", oneKey, {{1165, true}, {1167, false}, {1168, true}}},
        {"2 keys, first", twoKeysFirst, {{1167, true}, {1168, false}}},
        {"2 keys, last", twoKeysLast, {{1167, true}, {1168, true}}},
        {"camera path copied", camera, {{1166, true}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto got = flags(kEditMenu, r.facts);
        for (const auto& [cmd, on] : r.want) EXPECT_EQ(got.at(cmd), on) << cmd;
    }
    EXPECT_TRUE(flags(kAnimationMenu, doc)[c("an63")]);
    // The menu items of modifier-clicks follow the document.
    for (const int32_t command : {c("o130"), c("o131"), c("flpl")}) {
        EXPECT_TRUE(flags(kAnimationMenu, doc)[command]);
        EXPECT_FALSE(flags(kAnimationMenu, {})[command]);
    }
    for (const int32_t command : {int32_t(1171), kChangeFamilyCommand, kLockAllCommand, kUnlockAllCommand,
                                   kReconnectCommand}) {
        EXPECT_TRUE(flags(kEditMenu, doc)[command]);
        EXPECT_FALSE(flags(kEditMenu, {})[command]);
    }
    // Delete All Keyframes wants a key to delete.
    EXPECT_FALSE(flags(kAnimationMenu, doc)[kDeleteAllKeys]);
    MenuFacts withKeys = doc;
    withKeys.keyCount = 3;
    EXPECT_TRUE(flags(kAnimationMenu, withKeys)[kDeleteAllKeys]);
    // The recent-files menu has no enabling rows at all, even with a document.
    EXPECT_TRUE(menu_flags(kRecentMenu, doc).empty());
}

// Goes the whole way round: the bar is built from the editor's table, "madj" is sent with a
// pointer to the menu's number, and the flag is read back from the bar's own item.
TEST(AdjustMenuRows, ADisabledItemIsDisabledInTheBar) {
    AppMenus& m = gMenu;
    m.Reset();
    m.tableProc = editor_menu_table;
    m.InstallMenus(kEditorMenuCount);
    gCurDoc = nullptr;
    int16_t menu = kFileMenu;
    DoGeneralCommand(c("madj"), &menu);
    // Starts as true, so the check also fails if the menu has no Open item.
    bool openEnabled = true;
    for (const MenuItemModel& it : m.menu(kFileMenu).items)
        if (it.command == c("open")) openEnabled = it.enabled;
    EXPECT_FALSE(openEnabled);
    m.Reset();
}

}  // namespace

namespace {

// Both globals count: a compiled tree must be open and must be what is edited. The pointer leads
// to a local, so it is cleared before the test returns.
TEST(AdjustMenuRows, TheFactsReadTheCompiledTreeInEdit) {
    smalltree compiled{};
    gCurstree = &compiled;
    gCurstreeEdit = 1;
    EXPECT_TRUE(current_menu_facts().compiledTreeInEdit);
    gCurstreeEdit = 0;  // open, but the main tree is what is edited
    EXPECT_FALSE(current_menu_facts().compiledTreeInEdit);
    gCurstree = nullptr;
}

}  // namespace

namespace {

// A launcher that knows of one outside program only.
struct OneProgramLauncher : ProgramLauncher {
    // The one code for which installed answers true. Every launch or send reports kErrNoProgram,
    // so no outside program is started.
    OSType known;
    explicit OneProgramLauncher(OSType k) : known(k) {}
    bool present(OSType) override { return false; }
    int launch(OSType, const std::string&) override { return kErrNoProgram; }
    int open_default(const std::string&) override { return kErrNoProgram; }
    int send_file(OSType, const std::vector<uint8_t>&) override { return kErrNoProgram; }
    bool installed(OSType s) override { return s == known; }
};

TEST(AdjustMenuRows, ASendToItemOfAProgramNotInstalledIsGreyedAndSaysWhy) {
    OneProgramLauncher lumivexOnly(fourcc("lmVx"));
    ProgramLauncher* before = SetProgramLauncher(&lumivexOnly);
    AppMenus& m = gMenu;
    m.Reset();
    m.tableProc = editor_menu_table;
    m.InstallMenus(kEditorMenuCount);
    // Without a document the menu's items would be grey for that reason alone; with this window as
    // the current one, what remains is whether the program is installed.
    TWindow window(6, 0, Rect{40, 40, 200, 300}, 0, false);
    gCurDoc = &window;
    int16_t menu = kFileMenu;
    DoGeneralCommand(c("madj"), &menu);
    const struct {
        int32_t command;
        const char* label;
        bool enabled;
        const char* accelerator;
    } rows[] = {{c("svtr"), "Send to Sequelo (not installed)", false, ""},
                {c("svqu"), "Send to Lumivex ", true, "<Primary>l"},
                {c("open"), "Open\u2026 ", true, "<Primary>o"}};
    for (const auto& r : rows) {
        const MenuItemModel* found = nullptr;
        for (const MenuItemModel& it : m.menu(kFileMenu).items)
            if (it.command == r.command) found = &it;
        ASSERT_NE(found, nullptr) << r.label;
        EXPECT_EQ(found->label, r.label);
        EXPECT_EQ(found->enabled, r.enabled) << r.label;
        EXPECT_EQ(found->accelerator, r.accelerator) << r.label;
    }
    // The key of a missing program's item stays with it.
    OneProgramLauncher none(0);
    SetProgramLauncher(&none);
    AppMenus table;
    int16_t row = 1;
    // The table procedure fills in one row at a time, its text and its command, so the rows are
    // walked until "svqu" turns up. If it does not, the assertion below stops the test.
    for (; row < 40; ++row) {
        editor_menu_table(&table, kFileMenu, row);
        if (table.itemCommand == c("svqu")) break;
    }
    ASSERT_EQ(table.itemCommand, c("svqu"));
    // itemText is a Pascal string: byte 0 is the length and the text starts at byte 1. The "/L" at
    // its end is the item's key, which the bar showed above as "<Primary>l".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.itemText + 1), table.itemText[0]),
              "Send to Lumivex (not installed) /L");
    gCurDoc = nullptr;
    m.Reset();
    // Both launchers and the window are locals, so the earlier launcher is put back, and the
    // current document cleared, before they go out of scope.
    SetProgramLauncher(before);
}

}  // namespace
