// Korvane Browser on the samples: thumbnails arrive, a click previews, a
// second start opens a window in the first, Ctrl+Q keeps the place; and,
// run as a user runs it under a window manager, two windows on one folder
// each render every document, and Return hands the selection to Korvane
// whatever was pressed before.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser_screen.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "test_paths.h"
#include "user_run_fixture.h"
#include "window_acts.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.KorvaneBrowser";

// The flat colour of sample document k (its palette of one colour).
uint32_t sample_colour(int k) {
    return uint32_t(uint8_t(k * 53)) << 16 | uint32_t(uint8_t(255 - k * 29)) << 8 | uint8_t(k * 97);
}

int windows_titled(const char* title) {
    int count = 0;
    any_toplevel([&](Window w, const XWindowAttributes&) {
        char* name = nullptr;
        if (XFetchName(xtest_display(), w, &name) && name && std::string(name) == title) ++count;
        if (name) XFree(name);
        return false;
    });
    return count;
}

// The top-left pixel of that colour on the screen.
bool find_colour(uint32_t colour, int* x, int* y) {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (!shot) return false;
    const int w = gdk_pixbuf_get_width(shot), h = gdk_pixbuf_get_height(shot), stride = gdk_pixbuf_get_rowstride(shot);
    const int n = gdk_pixbuf_get_n_channels(shot);
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    bool found = false;
    for (int j = 0; j < h && !found; ++j)
        for (int i = 0; i < w && !found; ++i) {
            const guchar* q = p + j * stride + i * n;
            if ((uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]) == colour) *x = i, *y = j, found = true;
        }
    g_object_unref(shot);
    return found;
}

// Slot 0 of the first page shows colour 44 (the "Animated" document) with
// its top-left corner at x, y. The preview shows it too, larger, and may be
// drawn first: a slot ends within 80 pixels.
bool find_first_slot(int* x, int* y) {
    return find_colour(sample_colour(44), x, y) && screen_pixel(*x + 80, *y + 2) != sample_colour(44);
}

void control_key(KeySym sym) {
    Display* d = xtest_display();
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Control_L), True, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, 0);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Control_L), False, 0);
    XFlush(d);
}

// The browser's window (the first of its windows) as the target of an act,
// at the part of that size around the screen point, which is where the
// window stands now; the whole window for keys.
Target browser_window(int x = 0, int y = 0, int width = 0, int height = 0) {
    Target t = x_window_target(
        [] {
            Window w = 0;
            find_window_titled("Korvane Browser", &w);
            return w;
        },
        "the browser's window");
    XWindowAttributes a{};
    if (width > 0 && find_window_titled("Korvane Browser", nullptr, &a))
        t.part = part_around(x - a.x, y - a.y, width, height);
    t.keys = width == 0;
    return t;
}

TEST(BrowserProgram, ThumbnailsArriveAClickPreviewsAndCtrlQKeepsTheFolder) {
    TempFolder dir;
    const std::string samples = dir.file("samples"), config = dir.file("config");
    set_program_env("XDG_CONFIG_HOME", config);
    ASSERT_EQ(wait_program_exit(start_program(KORVANE_SAMPLES_BINARY, {samples})), 0);
    const GPid pid = start_program(KORVANE_BROWSER_BINARY, {samples});
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane Browser"); }));
    // The first folder ("Animated") shows its one document: where it shows
    // is where slot 0 begins (8, 78 in the window's content).
    int x = 0, y = 0;
    ASSERT_TRUE(pump_until([&] { return find_first_slot(&x, &y); }));
    const int left = x - 8, top = y - 78;
    // The third folder button: "Colours", its 32 first documents.
    auto slot_centre = [&](int s) { return screen_pixel(left + 8 + s % 8 * 78 + 37, top + 78 + s / 8 * 59 + 28); };
    EXPECT_TRUE(click_until_seen(browser_window(left + 147, top + 16, 40, 20),
                                 [&] { return slot_centre(0) == sample_colour(0); }));
    EXPECT_TRUE(pump_until([&] { return slot_centre(0) == sample_colour(0) && slot_centre(31) == sample_colour(31); }));
    // A click on slot 2 previews its document (the part with the ground
    // around the slot's flat colour).
    EXPECT_TRUE(click_until_seen(browser_window(left + 8 + 2 * 78 + 37, top + 78 + 28, 81, 62),
                                 [&] { return screen_pixel(left + 95, top + 383) == sample_colour(2); }));

    // Moved by the window system, it reopens there, on the folder it showed.
    Window id = 0;
    XWindowAttributes before{};
    ASSERT_TRUE(find_window_titled("Korvane Browser", &id, &before));
    XMoveWindow(xtest_display(), id, before.x + 150, before.y + 100);
    XFlush(xtest_display());
    // The server tells the program of the move before the keys that follow.
    XWindowAttributes moved{};
    ASSERT_TRUE(pump_until([&] {
        return find_window_titled("Korvane Browser", nullptr, &moved) && moved.x == before.x + 150 &&
               moved.y == before.y + 100;
    }));
    EXPECT_TRUE(keys_until_seen(browser_window(), [] { control_key(XK_q); },
                                [] { return !window_titled("Korvane Browser"); }));
    EXPECT_EQ(wait_program_exit(pid), 0);
    std::ifstream in(config + "/korvane/Korvane Browser.prefs", std::ios::binary);
    const std::vector<uint8_t> prefs((std::istreambuf_iterator<char>(in)), {});
    // The record, then the folder the window showed.
    ASSERT_EQ(prefs.size(), 290u + samples.size());
    EXPECT_EQ(prefs[3], 1);
    EXPECT_EQ(std::string(prefs.begin() + 290, prefs.end()), samples);

    const GPid again = start_program(KORVANE_BROWSER_BINARY, {});
    int x2 = 0, y2 = 0;
    ASSERT_TRUE(pump_until([&] { return find_first_slot(&x2, &y2); }));
    EXPECT_EQ(x2, x + 150);
    EXPECT_EQ(y2, y + 100);
    // A second start with a folder opens a window in the first and ends.
    ASSERT_EQ(wait_program_exit(start_program(KORVANE_BROWSER_BINARY, {samples + "/Deeper"})), 0);
    EXPECT_TRUE(pump_until([] { return windows_titled("Korvane Browser") == 2; }));
    EXPECT_TRUE(keys_until_seen(browser_window(), [] { control_key(XK_q); },
                                [] { return windows_titled("Korvane Browser") == 0; }));
    EXPECT_EQ(wait_program_exit(again), 0);
}

using namespace browser_screen;

constexpr const char* kEditorId = "org.korvane.Korvane";

struct BrowserAsUser : UserRunFixture {
    BrowserAsUser() : UserRunFixture(kId) {}
    void TearDown() override {
        // The editor a hand-over started is the browser's, not the test's.
        if (program_running(kEditorId)) {
            activate_action(kEditorId, "quit", nullptr);
            pump_until([] { return !program_running(kEditorId); });
        }
        UserRunFixture::TearDown();
    }
    std::string samples() {
        const std::string folder = dir.file("samples");
        EXPECT_EQ(wait_program_exit(start_program(KORVANE_SAMPLES_BINARY, {folder})), 0);
        return folder;
    }
};

// Two windows on one folder, started together (the second start hands the
// folder to the first, which opens a second window): their workers share
// the one render core. Every cell of a showcase document shows it as the
// other window shows it; none says it has no picture. Before, a render the
// core refused because the other window's ran marked its document "Format
// too old" for good.
TEST_F(BrowserAsUser, TwoWindowsOnOneFolderEachRenderEveryDocument) {
    const std::string tour = samples() + "/Tour";
    int documents = 0;
    for (const auto& e : std::filesystem::directory_iterator(tour)) documents += e.path().extension() == ".korv";
    ASSERT_GT(documents, 1);
    // After them on the page, documents whose thumbnails each take the
    // render core for a second or more: the windows' renders meet.
    constexpr int kSlow = 4;
    ASSERT_LE(documents + kSlow, 32);
    for (int k = 1; k <= kSlow; ++k)
        std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv",
                                   tour + "/zz slow " + std::to_string(k) + ".korv");
    pid = start_program(KORVANE_BROWSER_BINARY, {tour});
    const GPid second = start_program(KORVANE_BROWSER_BINARY, {tour});
    std::vector<Window> windows;
    ASSERT_TRUE(pump_until([&] { return (windows = browser_windows()).size() == 2; }));
    // Side by side: both in view.
    XMoveWindow(xtest_display(), windows[0], 0, 100);
    XMoveWindow(xtest_display(), windows[1], 960, 100);
    XFlush(xtest_display());
    int x[2] = {}, y[2] = {};
    ASSERT_TRUE(pump_until([&] {
        return content_origin(windows[0], &x[0], &y[0]) && content_origin(windows[1], &x[1], &y[1]) &&
               std::abs(x[1] - x[0]) >= 700 && y[0] > 0 && y[1] > 0;
    }));
    std::string seen;
    const bool rendered = pump_until([&] {
        std::ostringstream said;
        // Where the windows stand now: the window manager may still be placing them.
        if (!content_origin(windows[0], &x[0], &y[0]) || !content_origin(windows[1], &x[1], &y[1])) return false;
        for (int c = 0; c < documents + kSlow; ++c) {
            const Rgb a = screenshot(cell_box(x[0], y[0], c)), b = screenshot(cell_box(x[1], y[1], c));
            // The slow ones say so, the same in both.
            for (const Rgb* shot : {&a, &b})
                if (c < documents && says_no_picture(*shot))
                    said << "cell " << c << " of window " << (shot == &a ? 1 : 2) << " says it has no picture; ";
            if (uniform(a) || uniform(b)) said << "cell " << c << " not drawn yet; ";
            else if (a != b) said << "cell " << c << " differs between the windows; ";
        }
        seen = said.str();
        return seen.empty();
    });
    EXPECT_TRUE(rendered) << seen;
    end_started_programs({second});
}

// Return hands the selected document to Korvane whatever was pressed
// before: pressed while Space plays it, it ends the play and hands the
// document over. Korvane, not running, starts with it. Before, the play
// took the key as its own and nothing was handed over.
TEST_F(BrowserAsUser, ReturnAfterSpaceHandsTheSelectionToKorvane) {
    pid = start_program(KORVANE_BROWSER_BINARY, {samples() + "/Animated"});
    int x = 0, y = 0;
    ASSERT_TRUE(pump_until([&] {
        const std::vector<Window> all = browser_windows();
        if (all.size() != 1 || !content_origin(all[0], &x, &y)) return false;
        const Box first = cell_box(x, y, 0);
        return screen_pixel(first.midX(), first.midY()) == sample_colour(44) && ring_of(first, kSelectedRing);
    })) << "the animated document's cell never showed selected";
    // Both keys in one act, given once (Space toggles a play): Space's play
    // is not what is waited for. What a user runs has no probe to count its
    // keys: keys given while the window held the keyboard have reached it.
    EXPECT_TRUE(keys_counted(
        titled_target(kTitle),
        [] {
            xtest_key(XK_space);
            xtest_key(XK_Return);
        },
        [] { return program_running(kEditorId) || client_titled("animated.korv") != 0; }));
    EXPECT_TRUE(pump_until([] { return client_titled("animated.korv") != 0; })) << "Korvane shows no animated.korv";
}

}  // namespace
