// The demo program as a user sees it: its window appears with the layout and
// the status line, a click on "Button" opens the frame dialog, a click on its
// OK picture closes it; a drag across the curve strip changes the values the
// demo prints, and the strip on screen is those values drawn.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "colour/cairo_probe.h"
#include "ui/toolkit/curve_drawing.h"
#include "ui_demo_program.h"
#include "window_acts.h"
#include "xtest_input.h"

namespace {

bool wait_for_pixel(int x, int y, uint32_t rgb, bool equal) {
    return pump_until([&] { return (screen_pixel(x, y) == rgb) == equal; });
}

}  // namespace

TEST(UiDemo, TheFrameDialogOpensAndClosesOnOk) {
    UiDemoCommand command;
    GPid pid = 0;
    ASSERT_TRUE(g_spawn_async(nullptr, command.argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                              &pid, nullptr));
    // The window stands at (60, 60): the layout's background, the status band at its bottom.
    constexpr uint32_t kBackground = 0xC8C8C8;
    EXPECT_TRUE(wait_for_pixel(65, 65, kBackground, true));
    EXPECT_TRUE(wait_for_pixel(60 + 2, 60 + 419, 0x28283Cu, true));
    EXPECT_EQ(screen_pixel(60 + 1, 60 + 419), kBackground);
    // "Button" at (278..402, 10..54): the dialog, 1020 × 340, opens centred
    // at (450, 370); a point of it right of the window.
    const uint32_t before = screen_pixel(1400, 375);
    EXPECT_TRUE(click_until_seen(window_over(65, 65, "the demo's window", part_around(340, 32, 120, 40)),
                                 [] { return screen_pixel(1400, 375) == kBackground; }));
    // Its OK picture lies 8 pixels below the items' bounds, at their right edge.
    EXPECT_TRUE(click_until_seen(window_over(1400, 375, "the frame dialog", part_around(994, 314, 24, 20)),
                                 [&] { return screen_pixel(1400, 375) == before; }));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    g_spawn_close_pid(pid);
}

TEST(UiDemo, WithoutADisplayItSaysSoAndExitsWithOne) {
    const char* argv[] = {KORVANE_UI_DEMO_BINARY, "layout", "resources", nullptr};
    const char* envp[] = {"PATH=/usr/bin:/bin", nullptr};
    gchar* err = nullptr;
    int status = 0;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), const_cast<char**>(envp), G_SPAWN_STDOUT_TO_DEV_NULL,
                             nullptr, nullptr, nullptr, &err, &status, nullptr));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(std::string(err).find("X display"), std::string::npos) << err;
    g_free(err);
}

namespace {

// The demo's strip: 24 values in (300, 10, 390, 410) of the window at (60, 60).
constexpr int kWindowX = 60, kWindowY = 60;
constexpr Rect kStrip{300, 10, 390, 410};
constexpr normalcolor kCurve{255, 250, 220, 40}, kBackground{255, 30, 40, 50};
const double kDx = (400 - 3) / 23.0;

int screen_x_of(int sample) { return kWindowX + kStrip.left + int(std::lround(1.5 + sample * kDx)); }

// The demo on the demo layout, its output read through a pipe; ended with
// the test.
struct RunningDemo {
    GPid pid = 0;
    int out = -1;
    bool started = false;
    RunningDemo() {
        UiDemoCommand command;
        started = g_spawn_async_with_pipes(nullptr, command.argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                           nullptr, nullptr, &pid, nullptr, &out, nullptr, nullptr);
    }
    ~RunningDemo() {
        if (!started) return;
        close(out);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        g_spawn_close_pid(pid);
    }
};

// The first whole line starting with the word in the text; empty while none.
std::string line_in(const std::string& text, const std::string& word) {
    const size_t start = text.find(word);
    const size_t end = start == std::string::npos ? start : text.find('\n', start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

// Reads what the demo printed so far onto the text; whether a whole line
// starting with the word has arrived.
bool line_arrived(int fd, const std::string& word, std::string& text) {
    char buffer[4096];
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval none{0, 0};
    if (select(fd + 1, &set, nullptr, nullptr, &none) > 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, size_t(n));
    }
    return !line_in(text, word).empty();
}

// Reads the demo's output until a whole line starting with the word has
// arrived (the text read so far kept in text); that line, or empty.
std::string read_line(int fd, const std::string& word, std::string& text) {
    pump_until([&] { return line_arrived(fd, word, text); });
    return line_in(text, word);
}

// Reads the demo's output until a "curve" line arrives; its 24 values.
std::vector<double> read_curve(int fd, std::string& text) {
    std::istringstream in(read_line(fd, "curve", text));
    std::string word;
    in >> word;
    std::vector<double> values;
    double v;
    for (int k = 0; k < 24 && in >> v; ++k) values.push_back(v);
    return values;
}

}  // namespace

TEST(UiDemo, ADragAcrossTheCurveStripDrawsTheValuesItSets) {
    RunningDemo demo;
    ASSERT_TRUE(demo.started);
    const int out = demo.out;
    const int top = kWindowY + kStrip.top;
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kWindowX + kStrip.left + 1, top + 1) == 0x1E2832u; }));
    // From sample 2 to sample 9, one movement, at 3/4 of the strip's height,
    // pressed once the strip stands, the pointer resting a moment (the
    // user's hold) after the press and the move; the whole drag again until
    // the demo prints the curve (it sets the same values).
    std::string text;
    ASSERT_TRUE(act_until(
        window_over(kWindowX + 5, kWindowY + 5, "the demo's window", part_around(kStrip.left + 45, kStrip.top + 40, 90, 80)),
        [&](const Box&) {
            xtest_move(screen_x_of(2), top + 40);
            xtest_button(1, true);
            settle(150);
            xtest_move(screen_x_of(9), top + 22);
            settle(150);
            xtest_button(1, false);
        },
        [&] { return line_arrived(out, "curve", text); }));
    const std::vector<double> values = read_curve(out, text);
    ASSERT_EQ(values.size(), 24u);
    const double scale = 90 / 1.055;
    EXPECT_DOUBLE_EQ(values[9], (90 - 22) / scale - 0.015);
    for (int t = 1; t < 7; ++t) EXPECT_NEAR(values[size_t(2 + t)], values[2] + (values[9] - values[2]) * t / 7, 1e-12);
    // The strip on screen is those values drawn, once the demo has drawn
    // them (its line comes before its drawing).
    CairoProbe expected(420, 420, 0xFF000000u);
    ContextOwner owner(expected.cr);
    std::vector<double> drawn = values;
    dvector_normdrawEdit(&owner, drawn.data(), 24, kStrip, kCurve, kBackground, nullptr);
    const auto differing = [&] {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), kWindowX + kStrip.left, top,
                                                     kStrip.right - kStrip.left, kStrip.bottom - kStrip.top);
        if (!shot) return -1;
        int count = 0;
        const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
        const guchar* px = gdk_pixbuf_get_pixels(shot);
        for (int y = 0; y < kStrip.bottom - kStrip.top; ++y)
            for (int x = 0; x < kStrip.right - kStrip.left; ++x) {
                const guchar* p = px + y * stride + x * channels;
                const uint32_t screen = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                if (screen != (expected.at(kStrip.left + x, kStrip.top + y) & 0xFFFFFFu)) ++count;
            }
        g_object_unref(shot);
        return count;
    };
    int last = -1;
    const WaitWitness witness([&] { return "pixels of the strip unlike the values drawn: " + std::to_string(last); });
    EXPECT_TRUE(pump_until([&] { return (last = differing()) == 0; }));
}

TEST(UiDemo, PictureButtonsPrintTheirCommandOnThePressAndTheCustomItemItsClicks) {
    RunningDemo demo;
    ASSERT_TRUE(demo.started);
    const int out = demo.out;
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kWindowX + 5, kWindowY + 5) == 0xC8C8C8u; }));
    // Picture button variant 0 at (66..110, 420..530) sends 1001: the line
    // comes while the button is still held (pressed again, let go first,
    // until it comes).
    std::string text;
    const auto part = [](int x, int y, int width, int height) {
        return window_over(kWindowX + 5, kWindowY + 5, "the demo's window", part_around(x, y, width, height));
    };
    EXPECT_TRUE(act_until(
        part(470, 88, 40, 40),
        [](const Box& b) {
            xtest_button(1, false);
            xtest_move(b.midX(), b.midY());
            xtest_button(1, true);
        },
        [&] { return line_arrived(out, "command", text); }));
    EXPECT_EQ(line_in(text, "command"), "command 1001");
    xtest_button(1, false);
    // The custom item at (234..278, 540..1010): the click in window
    // coordinates, until the demo prints it.
    EXPECT_TRUE(click_until_seen(part(700, 250, 40, 40), [&] { return line_arrived(out, "custom click", text); }));
    EXPECT_EQ(line_in(text, "custom click"), "custom click 700 250");
}
