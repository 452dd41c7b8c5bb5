// Two instances of the shell demo on one session bus (these tests run under
// dbus-run-session): a second start hands its files to the first and exits
// 0; blocks and files sent over the bus reach the first's command
// procedure; a file handed to a program that is not running starts it with
// the file; command keys reach the command procedure, a disabled command's
// do not.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app_infos.h"
#include "platform/geometry.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "ui/toolkit/app_menus.h"
#include "ui/gtk/gtk_program_messages.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/program_messages.h"
#include "running_programs.h"
#include "window_acts.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";

// Types the text as keys (letters, digits and the characters of paths).
void xtest_type(const std::string& text) {
    Display* d = xtest_display();
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (char c : text) {
        KeySym sym = XK_space;
        bool shifted = false;
        if (c >= 'a' && c <= 'z') sym = XK_a + (c - 'a');
        else if (c >= 'A' && c <= 'Z') sym = XK_a + (c - 'A'), shifted = true;
        else if (c >= '0' && c <= '9') sym = XK_0 + (c - '0');
        else if (c == '/') sym = XK_slash;
        else if (c == '.') sym = XK_period;
        else if (c == '-') sym = XK_minus;
        else if (c == '_') sym = XK_minus, shifted = true;
        if (shifted) XTestFakeKeyEvent(d, shift, True, 0);
        xtest_key(sym);
        if (shifted) XTestFakeKeyEvent(d, shift, False, 0);
        XFlush(d);
        g_usleep(15000);  // the entry completes as it is typed: a key at a time
    }
}

void control_key(KeySym key) {
    Display* d = xtest_display();
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    XTestFakeKeyEvent(d, control, True, 0);
    xtest_key(key);
    XTestFakeKeyEvent(d, control, False, 0);
    XFlush(d);
}

// A pop-up menu on the screen (an override-redirect window of ours).
bool popup_menu(Rect* where) {
    return any_toplevel([&](Window, const XWindowAttributes& a) {
        if (!a.override_redirect || a.width <= 40 || a.height <= 40) return false;
        *where = Rect{int16_t(a.y), int16_t(a.x), int16_t(a.y + a.height), int16_t(a.x + a.width)};
        return true;
    });
}

// The darkest grey level of the screen's pixels in the rectangle.
int darkest_in(int x, int y, int w, int h) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
    if (!shot) return 255;
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    int darkest = 255;
    for (int row = 0; row < gdk_pixbuf_get_height(shot); ++row)
        for (int col = 0; col < gdk_pixbuf_get_width(shot); ++col) {
            const guchar* px = p + row * stride + col * channels;
            darkest = std::min(darkest, (px[0] + px[1] + px[2]) / 3);
        }
    g_object_unref(shot);
    return darkest;
}

// The file dialog of that title shows its accepting button (the last one,
// at the bottom right) in the same ink as the button beside it, Cancel:
// the dialog checks a typed location in the background and ignores Return
// while that button is still greyed.
bool accept_button_sensitive(const char* title) {
    XWindowAttributes a{};
    if (!find_window_titled(title, nullptr, &a)) return false;
    const int top = a.y + a.height - 39, accept = a.x + a.width - 91, cancel = accept - 91;
    return darkest_in(accept, top, 84, 32) <= darkest_in(cancel, top, 84, 32) + 0x10;
}

struct ShellDemo : ::testing::Test {
    TempFolder dir;
    std::string log;
    GtkApplication* sender = nullptr;

    void SetUp() override {
        // The demo the program launcher starts (not start_program) inherits
        // this process's environment: the log is the one its main named.
        const char* named = g_getenv("KORVANE_SHELL_DEMO_LOG");
        ASSERT_NE(named, nullptr);
        log = named;
        std::ofstream(log, std::ios::trunc).flush();
        // The sending side: this process, with the bus launcher.
        sender = gtk_application_new("org.korvane.ShellDemoSender", G_APPLICATION_NON_UNIQUE);
        initAppGlobals(nullptr, 0, fourcc("Zrpr"));
        ui_gtk_install_messages(sender);
    }
    void TearDown() override {
        quit_running();
        SetProgramLauncher(nullptr);
        gScreenDepthHook = nullptr;
        g_object_unref(sender);
    }

    std::string lines() const {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool wait_for(const std::string& text, std::source_location at = std::source_location::current()) const {
        const WaitWitness witness([&] { return "the demo's log, waiting for \"" + text + "\": " + lines(); });
        return pump_until([&] { return lines().find(text) != std::string::npos; }, kWaitMs, at);
    }
    static bool running() { return program_running(kId); }
    // Activates an action of the running demo; false when the call failed.
    static bool activate(const char* action, GVariant* parameter) { return activate_action(kId, action, parameter); }
    // The same without waiting: the action may run a modal dialog.
    static void activate_later(const char* action) {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        g_dbus_connection_call(bus, kId, "/org/korvane/Korvane", "org.freedesktop.Application", "ActivateAction",
                               g_variant_new("(sava{sv})", action, nullptr, nullptr), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    static void quit_running() {
        if (!running()) return;
        activate("quit", nullptr);
        pump_until([] { return !running(); });
    }
    static GPid start(const std::vector<std::string>& args) { return start_program(KORVANE_SHELL_DEMO_BINARY, args); }
    static int wait_exit(GPid pid) { return wait_program_exit(pid); }
    frefinfos record(const std::string& name) const {
        frefinfos f{};
        HFS_2_PSTRING(name, f.name);
        f.parent = FSRef{dir.path().string()};
        f.type = fourcc("zrKv");
        return f;
    }
};

TEST_F(ShellDemo, ASecondStartHandsItsFilesToTheFirstAndMessagesArrive) {
    const std::string a = dir.file("a.korv"), b = dir.file("b.korv");
    std::ofstream(a) << "x";
    std::ofstream(b) << "x";
    const GPid first = start({});
    ASSERT_TRUE(wait_for("ready 0\ncommand new \n"));
    ASSERT_TRUE(running());

    // Two files, single-document mode: 501 before each. (A missing one is
    // named in an alert, whose answer the editor's own tests drive.)
    const GPid second = start({a, b});
    EXPECT_EQ(wait_exit(second), 0);
    ASSERT_TRUE(wait_for("ofsr " + b));
    EXPECT_NE(lines().find("command 501\nofsr " + a + " type zrKv\ncommand 501\nofsr " + b),
              std::string::npos)
        << lines();

    // An 'opcd' block one byte longer than a message holds is refused where
    // it arrives; one as long, sent after it, arrives whole: the command and
    // its 320 data bytes. Messages arrive in the order they were sent: had
    // the first been taken, it would stand before the second.
    std::vector<uint8_t> block(325, 0);
    block[0] = 't', block[1] = 'd', block[2] = 'a', block[3] = 'x';
    block[4] = 5;
    EXPECT_EQ(SendAppOpcode(block.data(), long(block.size()), fourcc("Reru")), 0);
    block.resize(324);
    block[3] = 't';
    block[4] = 7, block[4 + 319] = 9;
    EXPECT_EQ(SendAppOpcode(block.data(), long(block.size()), fourcc("Reru")), 0);
    EXPECT_TRUE(wait_for("tdat 7 9\n"));
    EXPECT_EQ(lines().find("tdax"), std::string::npos) << lines();

    // A file handed to the running program arrives as 'ofsr'.
    const std::string c = dir.file("c.korv");
    std::ofstream(c) << "x";
    const frefinfos fc = record("c.korv");
    EXPECT_EQ(OpenEfileSelection(&fc, fourcc("Reru")), 0);
    EXPECT_TRUE(wait_for("ofsr " + c + " type zrKv\n"));

    // Quit with a parameter nobody asked for does not quit.
    EXPECT_FALSE(activate("quit", g_variant_new_int32(1)));
    settle(200);  // a look a while after: it has not quit
    EXPECT_TRUE(running());
    EXPECT_TRUE(activate("quit", nullptr));
    EXPECT_EQ(wait_exit(first), 0);
}

TEST_F(ShellDemo, AFileForAProgramNotRunningStartsItWithTheFile) {
    // The program beside ours is the demo.
    TempFolder beside;
    std::filesystem::create_symlink(KORVANE_SHELL_DEMO_BINARY, beside.file("korvane"));
    gAppInfos.applicationFolder = FSRef{beside.path().string()};
    const std::string a = dir.file("a.korv");
    std::ofstream(a) << "x";
    const frefinfos fa = record("a.korv");
    ASSERT_FALSE(running());
    EXPECT_EQ(OpenEfileSelection(&fa, fourcc("Reru")), 0);
    // Started to open a file: init answers 1 and no window is made first.
    EXPECT_TRUE(wait_for("ready 1\ncommand 501\nofsr " + a));
    EXPECT_TRUE(pump_until([] { return running(); }));
}

// The rows of text in a screen rectangle, top to bottom: for each, the
// darkest grey level of its pixels.
std::vector<int> text_band_darkness(Rect r) {
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.left, r.top, r.right - r.left,
                                                 r.bottom - r.top);
    std::vector<int> bands;
    if (!shot) return bands;
    const int w = gdk_pixbuf_get_width(shot), h = gdk_pixbuf_get_height(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    bool inBand = false;
    for (int y = 4; y < h - 4; ++y) {
        int darkest = 255;
        for (int x = 4; x < w - 4; ++x) {
            const guchar* px = p + y * stride + x * channels;
            darkest = std::min(darkest, (px[0] + px[1] + px[2]) / 3);
        }
        const bool text = darkest < 0xC0;
        if (text && !inBand) bands.push_back(darkest);
        if (text && inBand) bands.back() = std::min(bands.back(), darkest);
        inBand = text;
    }
    g_object_unref(shot);
    return bands;
}

// The program's window on top over the point, taking the keys: the
// program logs its first command before its window shows.
Target demo_window() {
    Target t = window_over(200, 250, "the demo's window");
    t.keys = true;
    return t;
}

// How many of the program's windows (pop-ups aside) are over the point.
int windows_over(int x, int y) {
    int n = 0;
    any_toplevel([&](Window, const XWindowAttributes& a) {
        n += !a.override_redirect && x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
        return false;
    });
    return n;
}

// The pop-up menu is the top of the stack: no window covers it.
bool menu_on_top() {
    bool top = false;
    any_toplevel([&](Window, const XWindowAttributes& a) {
        top = a.override_redirect && a.width > 40 && a.height > 40;
        return false;
    });
    return top;
}

TEST_F(ShellDemo, CommandKeysReachTheProgramAndADisabledOnesDoNot) {
    const GPid first = start({});
    ASSERT_TRUE(wait_for("ready 0\ncommand new \n"));
    xtest_move(200, 250);
    // Ctrl+D (disabled) then Ctrl+N, again until Ctrl+N's command shows:
    // the Ctrl+D before it reached the same window, holding the keyboard.
    // The new window shown too: the program logs the command before its
    // window shows, and a click meant for the new window would reach the
    // one under it, whose menu the new window then covers.
    const auto twoNew = [&] {
        return lines().find("command new \ncommand new \n") != std::string::npos && windows_over(200, 250) >= 2;
    };
    ASSERT_TRUE(keys_until_seen(
        demo_window(),
        [] {
            for (KeySym key : {XK_d, XK_n}) control_key(key);
        },
        twoNew))
        << lines();
    EXPECT_EQ(lines().find("command lock"), std::string::npos) << lines();

    // The bar is on screen above the content: "File", its second title,
    // opens its menu, whose last item, the disabled one, is drawn fainter
    // than the first.
    const Target file = window_over(200, 250, "the demo's window", part_around(88, 12, 24, 16));
    // Seven items (the separator draws no text), the last one disabled; the
    // menu is drawn (and may be placed again) some time after it is mapped,
    // and a window raised late (the new one, as it presents itself) may
    // cover it: the click again until the menu shows them on top.
    Rect menu{};
    std::vector<int> bands;
    EXPECT_TRUE(click_until_seen(
        file, [&] { return popup_menu(&menu) && menu_on_top() && (bands = text_band_darkness(menu)).size() == 7u; }));
    ASSERT_EQ(bands.size(), 7u) << "menu at " << menu.left << "," << menu.top << " to " << menu.right << ","
                                << menu.bottom;
    EXPECT_GT(bands.back(), bands.front() + 0x30);
    // Escape closes it (the menu holds the keyboard while it is open).
    EXPECT_TRUE(act_until(top_popup_menu(), [](const Box&) { xtest_key(XK_Escape); }, [&] { return !popup_menu(&menu); }));
    EXPECT_TRUE(activate("quit", nullptr));
    EXPECT_EQ(wait_exit(first), 0);
}

// The text selected in any program (the X primary selection): a field
// whose text is all selected shows it here.
std::string selected_text() {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY));
    const std::string out = text ? text : "";
    g_free(text);
    return out;
}

// The field of the file dialog of that title, holding the keyboard, gets
// the path (its text replaced; Ctrl+L first shows an Open dialog's
// location field), then all its text selected, which is read back; typed
// anew until it is the path. The field completes the names of the folder
// typed into it as they come, in the background: on a loaded machine a
// completion that came late (a folder of many names, /tmp) took the place
// of keys typed after it, and the dialog then refused the mangled path.
bool path_typed(const char* title, const std::string& path, bool location,
                std::source_location at = std::source_location::current()) {
    std::string seen, before;
    const WaitWitness witness([&] { return "the text selected: \"" + seen + "\""; });
    const std::string name = path.substr(path.rfind('/'));
    // The whole text selected since the keys (a completion selects only the
    // end it adds).
    const auto whole = [&] {
        seen = selected_text();
        return seen != before && seen.starts_with('/') && seen.ends_with(name);
    };
    return pump_until(
        [&] {
            return keys_to(
                       title,
                       [&] {
                           before = selected_text();
                           if (location) control_key(XK_l);
                           control_key(XK_a);
                           xtest_type(path);
                           control_key(XK_a);
                       },
                       whole, at) &&
                   seen == path;
        },
        kWaitMs, at);
}

TEST_F(ShellDemo, TheRealDialogsAnswerWhatIsTyped) {
    const std::string a = dir.file("a.korv");
    std::ofstream(a) << "x";
    const GPid first = start({});
    ASSERT_TRUE(wait_for("ready 0\ncommand new \n"));
    // Open: the location field takes the path; Return, once the dialog takes
    // it (it checks a typed location in the background and ignores Return
    // while its accepting button is greyed), opens the document.
    ASSERT_TRUE(keys_until_seen(demo_window(), [] { control_key(XK_o); },
                                [] { return window_titled("Open a document"); }));
    ASSERT_TRUE(path_typed("Open a document", a, true));
    EXPECT_TRUE(pump_until([] { return accept_button_sensitive("Open a document"); }));
    EXPECT_TRUE(keys_to("Open a document", [] { xtest_key(XK_Return); },
                        [&] { return lines().find("opened " + a + "\n") != std::string::npos; }))
        << lines();
    EXPECT_TRUE(pump_until([] { return !window_titled("Open a document"); }));
    // Save: the name field takes a whole path; the ending is added.
    activate_later(command_action_name(int32_t(fourcc("sava"))).c_str());
    ASSERT_TRUE(pump_until([] { return window_titled("Save PNG Picture as..."); }));
    ASSERT_TRUE(path_typed("Save PNG Picture as...", dir.file("shot"), false));
    EXPECT_TRUE(pump_until([] { return accept_button_sensitive("Save PNG Picture as..."); }));
    EXPECT_TRUE(keys_to("Save PNG Picture as...", [] { xtest_key(XK_Return); },
                        [&] { return lines().find("save " + dir.file("shot.png") + "\n") != std::string::npos; }))
        << lines();
    EXPECT_TRUE(pump_until([] { return !window_titled("Save PNG Picture as..."); }));
    // Choose folder: Escape cancels.
    activate_later(command_action_name(int32_t(fourcc("fold"))).c_str());
    EXPECT_TRUE(answer("Choose a folder", XK_Escape,
                       [&](Window) { return lines().find("command fold\ncancelled\n") != std::string::npos; }));
    EXPECT_TRUE(wait_for("command fold\ncancelled\n")) << lines();
    EXPECT_TRUE(activate("quit", nullptr));
    EXPECT_EQ(wait_exit(first), 0);
}


// Run on a 16-bit screen: the program says it cannot show its interface,
// and ends with status 1 once the alert is dismissed.
TEST_F(ShellDemo, ShallowScreenShowsTheAlertAndExitsWithOne) {
    if (gdk_visual_get_depth(gdk_screen_get_system_visual(gdk_screen_get_default())) >= 24) GTEST_SKIP();
    const GPid first = start({});
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }));
    // Return once the alert stands with the keyboard, until the program has
    // ended (one sent before it could take it is lost).
    int status = -1;
    EXPECT_TRUE(keys_to("Korvane", [] { xtest_key(XK_Return); },
                        [&] { return waitpid(first, &status, WNOHANG) == first; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    g_spawn_close_pid(first);
    EXPECT_EQ(lines().find("ready"), std::string::npos);
}

}  // namespace
