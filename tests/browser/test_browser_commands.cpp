#include "browser/browser_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/app_infos.h"
#include "platform/byte_stream.h"
#include "platform/four_char_code.h"
#include "platform/sys_beep.h"
#include "ui/toolkit/program_messages.h"
#include "ui/toolkit/twindow.h"

using namespace browser;

namespace {

// The array type accepts only literals of exactly four characters, so a short code needs its
// trailing space, as in "cut ".
int32_t code(const char (&c)[5]) { return int32_t(fourcc(c)); }

// itemText is a Pascal string: byte 0 holds the length and the characters start at byte 1.
std::string text_of(const AppMenus& m) { return std::string(reinterpret_cast<const char*>(m.itemText + 1), m.itemText[0]); }

TEST(BrowserMenus, TheTableIsTheOneTypedOut) {
    struct Row {
        int16_t menu, item;
        int32_t command;
        const char* text;
    };
    // Item 0 answers for the menu itself: its text is the title and its command the number of
    // items, separators included (7 for File, 6 for Edit, 4 for Render). The last two rows are
    // places the table leaves blank.
    const Row rows[] = {
        {2, 0, 7, "File"}, {2, 1, code("new "), "New Browser"}, {2, 2, 0, "-"},
        {2, 3, code("open"), "Open in Korvane /O"}, {2, 4, code("svtr"), "Send to Sequelo"},
        {2, 5, code("svqu"), "Send to Lumivex /L"}, {2, 6, 0, "-"}, {2, 7, code("broi"), "Browse directory"},
        {3, 0, 6, "Edit"}, {3, 1, code("undo"), "Undo /Z"}, {3, 2, 0, "-"}, {3, 3, code("cut "), "Cut /X"},
        {3, 4, code("copy"), "Copy /C"}, {3, 5, code("past"), "Paste /V"}, {3, 6, code("clea"), "Clear "},
        {4, 0, 4, "Render"}, {4, 1, code("rndS"), "Render to Screen"}, {4, 2, 0, "-"},
        {4, 3, code("rndr"), "Render Pict "}, {4, 4, code("rndM"), "Render Movie "},
        {1, 0, 0, ""}, {5, 1, 0, ""},
    };
    for (const Row& r : rows) {
        AppMenus m;
        // A value no row expects, so the rows with command 0 pass only if the table really writes
        // the 0.
        m.itemCommand = 12345;
        EXPECT_EQ(browser_menu_table(&m, r.menu, r.item), 1);
        EXPECT_EQ(m.itemCommand, r.command) << r.menu << "/" << r.item;
        EXPECT_EQ(text_of(m), r.text) << r.menu << "/" << r.item;
    }
    // Past a menu's end: untouched.
    AppMenus m;
    m.itemCommand = 77;
    browser_menu_table(&m, 4, 5);
    EXPECT_EQ(m.itemCommand, 77);
}

TEST(BrowserMenus, OpenAndSendsNeedAWindowAndEditingAndExportsAreOff) {
    const Edoc other;
    // The cast gives both entries of the list one type; a bare nullptr beside &other would not
    // deduce.
    for (const Edoc* window : {static_cast<const Edoc*>(nullptr), &other}) {
        const std::vector<MenuFlag> file = menu_flags(kFileMenu, window);
        // The count is asserted first, because the loop below would also pass on an empty list.
        ASSERT_EQ(file.size(), 3u);
        for (const MenuFlag& f : file) EXPECT_EQ(f.enabled, window != nullptr);
        for (const MenuFlag& f : menu_flags(kEditMenu, window)) {
            EXPECT_FALSE(f.enabled);
            EXPECT_NE(f.command, code("past"));  // Paste keeps its state
        }
        // The browser renders to the screen only: Render Pict and Render
        // Movie, which it has no use for, stay greyed. Render to Screen
        // follows the browser window's selection (BrowserWindow's tests):
        // a window that is no browser's renders nothing.
        for (const MenuFlag& f : menu_flags(kRenderMenu, window)) EXPECT_FALSE(f.enabled) << f.command;
        EXPECT_EQ(menu_flags(kRenderMenu, window).size(), 3u);
    }
}

TEST(BrowserMenus, TheApplicationMenuIsAboutAndQuit) {
    AppMenus m;
    m.preferencesItem = false;
    // The table procedure has to be in place before InstallMenus, which builds the menus that are
    // read below.
    m.tableProc = browser_menu_table;
    m.InstallMenus(kBrowserMenuCount);
    std::vector<int32_t> commands;
    for (const MenuItemModel& item : m.menu(1).items) commands.push_back(item.command);
    EXPECT_EQ(commands, (std::vector<int32_t>{code("abou"), code("quit")}));
    // Seven counts the two separators along with the five commands.
    EXPECT_EQ(m.menu(2).items.size(), 7u);
    EXPECT_EQ(m.menu(4).title, "Render");
}

// The hooks below are plain function pointers, so their lambdas capture nothing and count in these
// globals.
int gBeeps = 0;
int gMade = 0;

TEST(BrowserCommands, WithoutAWindow) {
    gCurDoc = nullptr;
    gMade = 0;
    // Counts the requests and answers null, so gCurDoc is not given a window by this procedure and
    // the later commands still run without one.
    gMakeBrowserWindow = [](bool) -> Edoc* {
        ++gMade;
        return nullptr;
    };
    BeepHook before = SetBeepHook([](short) { ++gBeeps; });
    gBeeps = 0;
    EXPECT_EQ(AppCommand(code("swin")), 0);
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(gMade, 0);
    EXPECT_EQ(DoGeneralCommand(kCommandShowMessage, nullptr), 0);
    EXPECT_EQ(gMade, 0);
    EXPECT_EQ(DoGeneralCommand(code("open"), nullptr), 0);
    EXPECT_EQ(DoGeneralCommand(kCommandNewIfNone, nullptr), 0);
    // The count covers the two calls above: opening without a window made nothing, and the
    // new-if-none command made the one request.
    EXPECT_EQ(gMade, 1);
    EXPECT_EQ(DoGeneralCommand(code("new "), nullptr), 0);
    EXPECT_EQ(gMade, 2);
    SetBeepHook(before);
    gMakeBrowserWindow = nullptr;
}

TEST(BrowserCommands, SequeloGetsTheNameAndThePath) {
    const std::string path = "/home/u/Pictures/sky blue.korv";
    const std::vector<uint8_t> block = sequelo_block(path);
    // The tag takes 4 bytes, the fixed part 70 (2 + 4 + a 64-byte name field), and the path's
    // length 2. With this path of 30 characters the block is 106 bytes long.
    ASSERT_EQ(block.size(), 4u + 70 + 2 + path.size());
    ByteReader in(block);
    EXPECT_EQ(in.u32(), fourcc("liil"));
    EXPECT_EQ(in.i16(), 0);
    EXPECT_EQ(in.i32(), 0);
    EXPECT_EQ(in.u8(), 13);
    // The name's length byte is at offset 10 (4 + 2 + 4), so its characters begin at 11.
    EXPECT_EQ(std::memcmp(block.data() + 11, "sky blue.korv", 13), 0);
    // Skips the rest of the name field, which ends at 10 + 64 = 74 however short the name is.
    in.seek(74);
    EXPECT_EQ(in.u16(), path.size());
    EXPECT_EQ(std::string(block.begin() + 76, block.end()), path);
}

}  // namespace

namespace {

// A launcher for which no outside program exists: the queries answer false and the launches and
// sends report kErrNoProgram, so the result does not depend on what the machine has.
struct NoOutsideProgram : ProgramLauncher {
    bool present(OSType) override { return false; }
    int launch(OSType, const std::string&) override { return kErrNoProgram; }
    int open_default(const std::string&) override { return kErrNoProgram; }
    int send_file(OSType, const std::vector<uint8_t>&) override { return kErrNoProgram; }
    bool installed(OSType) override { return false; }
};

TEST(BrowserMenus, SendToItemsOfMissingProgramsAreGreyedAndSaySo) {
    NoOutsideProgram none;
    // The global launcher now points to a local object, so it must be set back before this test
    // returns.
    ProgramLauncher* before = SetProgramLauncher(&none);
    const Edoc window;
    for (const MenuFlag& f : menu_flags(kFileMenu, &window))
        EXPECT_EQ(f.enabled, f.command == code("open")) << f.command;
    const struct {
        // The note goes in front of the "/L" key mark, which has to stay at the end of the text.
        int16_t item;
        const char* text;
    } rows[] = {{4, "Send to Sequelo (not installed)"}, {5, "Send to Lumivex (not installed) /L"},
                {3, "Open in Korvane /O"}};
    for (const auto& r : rows) {
        AppMenus m;
        browser_menu_table(&m, kFileMenu, r.item);
        EXPECT_EQ(text_of(m), r.text);
    }
    SetProgramLauncher(before);
}

}  // namespace
