// Korvane itself on a virtual display and a session bus of its own: a plain
// start shows the splash and then "Untitled 0"; quitting writes the
// preferences; a start with a document opens it without a splash, and a
// second start hands its document to the running one. Its keys reach their
// commands, the menus follow the document, quitting a changed document asks
// first, and the window reopens where it was left. The program writes every
// command it gets, with the state word and key count after it, to the file
// named by KORVANE_COMMAND_LOG.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/program_startup.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/app_menus.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";

struct EditorProgram : ::testing::Test {
    TempFolder dir;
    std::string config = dir.file("config");

    std::string log = dir.file("commands.log");

    void SetUp() override {
        g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
        g_setenv("XDG_DATA_HOME", dir.file("data").c_str(), TRUE);
        g_setenv("KORVANE_COMMAND_LOG", log.c_str(), TRUE);
    }
    void TearDown() override {
        if (program_running(kId)) {
            activate_action(kId, "quit", nullptr);
            pump_until([] { return !program_running(kId); }, 5000);
        }
    }
    static GPid start(const std::vector<std::string>& args) { return start_program(KORVANE_EDITOR_BINARY, args); }
    static int wait_exit(GPid pid) { return wait_program_exit(pid); }
    static std::vector<uint8_t> bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    std::vector<uint8_t> prefs() const { return bytes(config + "/korvane/Korvane.prefs"); }
    // The command log's lines: "'code' state keys" or "number state keys".
    std::vector<std::string> commands() const {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool logged(const std::string& line) const {
        const std::vector<std::string> all = commands();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // A document of the default world.
    std::string document(const std::string& name) const {
        const std::string path = write_default_document(dir.path().string(), name);
        EXPECT_FALSE(path.empty());
        return path;
    }
};

TEST_F(EditorProgram, APlainStartShowsTheSplashThenUntitledAndQuitKeepsThePreferences) {
    const GPid pid = start({});
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }, 10000));
    const gint64 shown = g_get_monotonic_time();
    EXPECT_FALSE(window_titled("Untitled 0"));  // the window comes after the splash
    ASSERT_TRUE(pump_until([] { return window_titled("Untitled 0"); }, 10000));
    const double seconds = double(g_get_monotonic_time() - shown) / 1e6;
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 6.0);
    EXPECT_FALSE(window_titled("Korvane"));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
    const std::vector<uint8_t> p = prefs();
    ASSERT_EQ(p.size(), 8860u);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 2, 0x5C}));
    const int seed = p[470] << 8 | p[471];
    EXPECT_LT(seed, 7777);
}

TEST_F(EditorProgram, EscapeOrAClickOnThePictureClosesTheSplashAtOnce) {
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "Escape");
        const GPid pid = start({});
        int x = 0, y = 0;
        ASSERT_TRUE(pump_until([&] { return window_titled("Korvane", &x, &y); }, 10000));
        settle(300);
        const gint64 asked = g_get_monotonic_time();
        if (click) xtest_click(x, y);
        else xtest_key(XK_Escape);
        ASSERT_TRUE(pump_until([] { return window_titled("Untitled 0"); }, 10000));
        EXPECT_LT(double(g_get_monotonic_time() - asked) / 1e6, 2.5);
        EXPECT_FALSE(window_titled("Korvane"));
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_exit(pid), 0);
    }
}

TEST_F(EditorProgram, StartedWithADocumentItOpensItAndASecondStartHandsItsOneOver) {
    const std::string a = document("a.korv"), b = document("b.korv");
    const GPid first = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 10000));
    EXPECT_FALSE(window_titled("Korvane"));  // no splash
    const GPid second = start({b});
    EXPECT_EQ(wait_exit(second), 0);
    EXPECT_TRUE(pump_until([] { return window_titled("b.korv"); }, 10000));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(first), 0);
}

// Whether the menu item of the command is sensitive, as the running
// program exports it: 1, 0, or −1 when it has no such item.
int command_enabled(int32_t command) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    const std::string name = command_action_name(command);
    GVariant* answer = g_dbus_connection_call_sync(bus, kId, "/org/korvane/Korvane", "org.gtk.Actions", "Describe",
                                                   g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("((bgav))"),
                                                   G_DBUS_CALL_FLAGS_NO_AUTO_START, 3000, nullptr, nullptr);
    g_object_unref(bus);
    if (!answer) return -1;
    gboolean enabled = FALSE;
    g_variant_get(answer, "((bg@av))", &enabled, nullptr, nullptr);
    g_variant_unref(answer);
    return enabled ? 1 : 0;
}

// The viewable top-level windows on the screen.
int toplevel_count() {
    int n = 0;
    any_toplevel([&](Window, const XWindowAttributes&) {
        ++n;
        return false;
    });
    return n;
}

// Ctrl+Q, and the save question comes up.
bool quit_asks() {
    const int before = toplevel_count();
    chord(XK_Control_L, XK_q);
    if (!pump_until([&] { return toplevel_count() > before; }, 5000)) return false;
    settle(300);
    return true;
}

// Waits until the window's place and size stay the same for half a second.
bool settled(const char* title) {
    XWindowAttributes last{};
    int same = 0;
    return pump_until([&] {
        XWindowAttributes now{};
        if (!find_window_titled(title, nullptr, &now)) return false;
        same = now.x == last.x && now.y == last.y && now.width == last.width && now.height == last.height ? same + 1 : 0;
        last = now;
        settle(100);
        return same >= 5;
    }, 10000);
}

constexpr int32_t code(const char (&c)[5]) { return int32_t(fourcc(c)); }

TEST_F(EditorProgram, KeysReachTheirCommandsAndTheMenusFollowTheKeyframes) {
    const std::string a = document("a.korv");
    const std::vector<uint8_t> saved = bytes(a);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 10000));
    settle(300);
    const size_t opened = commands().size();  // 501 and 'ofsr' of the start
    // Save Picture asks where to save; Escape cancels its chooser.
    chord(XK_Control_L, XK_j);
    ASSERT_TRUE(pump_until([] { return window_titled("Save PNG Picture as..."); }, 5000));
    xtest_key(XK_Escape);
    ASSERT_TRUE(pump_until([] { return !window_titled("Save PNG Picture as..."); }, 5000));
    chord(XK_Control_L, XK_l);
    chord(XK_Control_L, XK_e);
    ASSERT_TRUE(pump_until([&] { return commands().size() >= opened + 3; }, 5000));
    const std::vector<std::string> all = commands();
    const std::vector<std::string> keyed(all.begin() + long(opened), all.end());
    EXPECT_EQ(keyed, (std::vector<std::string>{"'rndr' 3 0", "'svqu' 3 0", "1169 3 0"}));
    // No keyframes: the items that need them are insensitive, and so are their keys.
    EXPECT_TRUE(pump_until([] { return command_enabled(1165) == 0 && command_enabled(1167) == 0; }, 5000));
    EXPECT_EQ(command_enabled(code("kf40")), 1);
    chord(XK_Control_L, XK_i);
    settle(300);
    EXPECT_FALSE(logged("1167 3 0"));
    chord(XK_Control_L, XK_b);
    chord(XK_Control_L, XK_b);
    ASSERT_TRUE(pump_until([&] { return logged("'kf40' 4 2"); }, 5000));
    EXPECT_TRUE(logged("'kf40' 4 1"));
    EXPECT_TRUE(pump_until([] { return command_enabled(1165) == 1 && command_enabled(1167) == 1; }, 5000));

    // Changed since its last save: quitting asks. Cancel keeps it open.
    ASSERT_TRUE(quit_asks());
    xtest_key(XK_Escape);
    ASSERT_TRUE(pump_until([&] { return logged("'quit' 4 2"); }, 5000));
    EXPECT_TRUE(window_titled("a.korv"));
    EXPECT_TRUE(program_running(kId));
    // "Don't Save" quits and leaves the file as it was.
    ASSERT_TRUE(quit_asks());
    chord(XK_Alt_L, XK_n);
    EXPECT_EQ(wait_exit(pid), 0);
    EXPECT_EQ(bytes(a), saved);
}

TEST_F(EditorProgram, SaveOnQuittingAChangedDocumentWritesItThenQuits) {
    const std::string a = document("a.korv");
    const std::vector<uint8_t> saved = bytes(a);
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 10000));
    settle(300);
    chord(XK_Control_L, XK_b);
    ASSERT_TRUE(pump_until([&] { return logged("'kf40' 4 1"); }, 5000));
    ASSERT_TRUE(quit_asks());
    xtest_key(XK_Return);
    EXPECT_EQ(wait_exit(pid), 0);
    EXPECT_NE(bytes(a), saved);  // now with its keyframe
}

TEST_F(EditorProgram, EachOpenedDocumentIsARecentItem) {
    const std::string a = document("a.korv"), b = document("b.korv"), c = document("c.korv");
    const GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 10000));
    for (const std::string& next : {b, c}) EXPECT_EQ(wait_exit(start({next})), 0);
    ASSERT_TRUE(pump_until([] { return window_titled("c.korv"); }, 10000));
    for (int32_t n = 0; n < 3; ++n) EXPECT_TRUE(pump_until([&] { return command_enabled(888000 + n) == 1; }, 5000)) << n;
    EXPECT_EQ(command_enabled(888003), -1);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

TEST_F(EditorProgram, AWindowMovedAndResizedReopensSo) {
    const std::string a = document("a.korv");
    GPid pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 10000));
    Window w = 0;
    ASSERT_TRUE(find_window_titled("a.korv", &w));
    // Once the window has made room for its menu bar.
    ASSERT_TRUE(settled("a.korv"));
    XMoveResizeWindow(xtest_display(), w, 150, 120, 1400, 800);
    XSync(xtest_display(), False);
    XWindowAttributes moved{};
    ASSERT_TRUE(pump_until([&] {
        return find_window_titled("a.korv", nullptr, &moved) && moved.x == 150 && moved.y == 120 && moved.width == 1400 &&
               moved.height == 800;
    }, 5000));
    settle(300);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);

    pid = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 10000));
    ASSERT_TRUE(settled("a.korv"));
    XWindowAttributes again{};
    ASSERT_TRUE(find_window_titled("a.korv", nullptr, &again));
    EXPECT_EQ(again.x, moved.x);
    EXPECT_EQ(again.y, moved.y);
    EXPECT_EQ(again.width, moved.width);
    EXPECT_EQ(again.height, moved.height);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

// Types the text into the focused field, Shift held for capitals.
void type_text(const std::string& text) {
    Display* d = xtest_display();
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (char c : text) {
        const std::string one(1, c);
        const KeySym sym = c == '/' ? XK_slash : c == '-' ? XK_minus : c == '.' ? XK_period : c == '_' ? XK_underscore
                                                                                      : XStringToKeysym(one.c_str());
        const bool shifted = std::isupper(static_cast<unsigned char>(c)) || c == '_';
        if (shifted) XTestFakeKeyEvent(d, shift, True, 0);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, 0);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, 0);
        if (shifted) XTestFakeKeyEvent(d, shift, False, 0);
    }
    XFlush(d);
    settle(100);
}

TEST_F(EditorProgram, SaveAsksForANameOnceThenSavesInPlaceAndOpenReadsTheChosenFile) {
    const GPid pid = start({});
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }, 10000));
    settle(300);
    xtest_key(XK_Escape);
    ASSERT_TRUE(pump_until([] { return window_titled("Untitled 0"); }, 10000));
    settle(300);
    // A new document: Ctrl+S asks where, through the chooser.
    chord(XK_Control_L, XK_s);
    ASSERT_TRUE(pump_until([] { return window_titled("Save Korvane system as..."); }, 5000));
    settle(300);
    chord(XK_Control_L, XK_a);
    type_text(dir.file("n.korv"));
    xtest_key(XK_Return);
    ASSERT_TRUE(pump_until([] { return window_titled("n.korv"); }, 5000));
    EXPECT_TRUE(logged("'save' 3 0"));
    const std::vector<uint8_t> first = bytes(dir.file("n.korv"));
    EXPECT_FALSE(first.empty());
    // A keyframe added, Ctrl+S: written in place, no chooser.
    chord(XK_Control_L, XK_b);
    ASSERT_TRUE(pump_until([&] { return logged("'kf40' 4 1"); }, 5000));
    chord(XK_Control_L, XK_s);
    ASSERT_TRUE(pump_until([&] { return logged("'save' 3 1") && bytes(dir.file("n.korv")) != first; }, 5000));
    EXPECT_FALSE(window_titled("Save Korvane system as..."));
    // Ctrl+O, a path, Return: the document opens, first of the recent files;
    // Ctrl+O and Escape change nothing.
    const std::string a = document("a.korv");
    chord(XK_Control_L, XK_o);
    ASSERT_TRUE(pump_until([] { return window_titled("Open ..."); }, 5000));
    settle(300);
    chord(XK_Control_L, XK_l);
    type_text(a);
    xtest_key(XK_Return);
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 5000));
    EXPECT_TRUE(pump_until([] { return command_enabled(888000) == 1 && command_enabled(888001) == 1; }, 5000));
    chord(XK_Control_L, XK_o);
    ASSERT_TRUE(pump_until([] { return window_titled("Open ..."); }, 5000));
    settle(300);
    xtest_key(XK_Escape);
    ASSERT_TRUE(pump_until([] { return !window_titled("Open ..."); }, 5000));
    EXPECT_TRUE(window_titled("a.korv"));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
}

}  // namespace
