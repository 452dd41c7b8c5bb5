// Korvane Browser run as a desktop session runs it, with no test switch:
// Quit or the window's close asked while a loop of its own runs (a play in
// the preview, the full-screen render, the full-screen picture waiting for
// its click), by Ctrl+Q, by the Quit action or the quit message over the
// session bus, by the close box, or by the close box with Option held
// (every window closes). Each ends the loop and the program with status 0.
// Observed through the exit status and the screen only.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/keyframe_store.h"
#include "engine/core/component_ids.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "platform/four_char_code.h"
#include "platform/temp_folder.h"
#include "browser_screen.h"
#include "running_programs.h"
#include "sample_documents.h"
#include "screen_boxes.h"
#include "test_paths.h"
#include "ui/toolkit/app_menus.h"
#include "window_acts.h"
#include "xtest_input.h"

namespace {

using browser_screen::full_screen_shown;
using browser_screen::full_screen_target;
using browser_screen::work_area;

constexpr const char* kId = "org.korvane.KorvaneBrowser";
constexpr const char* kTitle = "Korvane Browser";
// The one colour of the still documents' palette, never black.
constexpr uint32_t kFlat = 0x3C8CE6;

void one_colour(sfuncSystem* w) {
    w->tables.palette.count = 2;
    w->tables.palette.colours[0] = w->tables.palette.colours[1] = normalcolor{255, 0x3C, 0x8C, 0xE6};
}

// One flat colour, no animation.
void flat(sfuncSystem* w) {
    arb_Clear(w, 1, 1);
    arb_presetinit(w, kF21, 0);
    one_colour(w);
}

// A noise whose view moves by a unit each frame for an hour: every frame
// the preview shows differs from the last, and the play is still running
// whenever a test asks.
void moving_for_an_hour(sfuncSystem* w) {
    arb_Clear(w, 1, 1);
    arb_presetinit(w, kF21, 25);  // Perlin noise
    Anim_Init(&w->anim);
    Anim_Add_KeyFrame(w);
    constexpr int kFrames = 25 * 3600;
    w->viewX0 += kFrames;
    w->viewX1 += kFrames;
    Anim_Add_KeyFrame(w);
    w->viewX0 -= kFrames;
    w->viewX1 -= kFrames;
    w->anim.mode = 1;
    w->anim.frameCount = kFrames;
    w->anim.frameRate = 25;
}

// A chain of 14 multifractal displacements (the deepest a tree holds) in one colour: its preview takes
// a fraction of a second, its full-screen picture (thirty times as many
// pixels) many seconds, black until its last rows are drawn.
void heavy(sfuncSystem* w) {
    arb_Clear(w, 1, 1);
    arb_presetinit(w, kF22, 51);
    gfunc* last = &w->nodes[0];
    for (int k = 1; k < 14; ++k) last = add_node(w, kF22, 51, uint8_t(k), last, last);
    one_colour(w);
}

// What the screen shows of the browser's window (empty when it is not there).
Rgb window_picture() {
    XWindowAttributes a{};
    if (!find_window_titled(kTitle, nullptr, &a)) return {};
    return screenshot(Box{a.y, a.x, a.y + a.height, a.x + a.width});
}

// The window's picture once it holds still: two looks half a second apart see the same.
Rgb still_window() {
    Rgb still;
    pump_until([&] {
        const Rgb first = window_picture();
        settle(500);
        still = window_picture();
        return !still.empty() && still == first;
    });
    return still;
}

// Calls `seen` with each pixel of the screen in the flat colour, row by
// row, until it answers false.
template <class Seen>
void each_flat_pixel(Seen seen) {
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (!shot) return;
    const int w = gdk_pixbuf_get_width(shot), h = gdk_pixbuf_get_height(shot), stride = gdk_pixbuf_get_rowstride(shot);
    const int n = gdk_pixbuf_get_n_channels(shot);
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    bool more = true;
    for (int j = 0; j < h && more; ++j)
        for (int i = 0; i < w && more; ++i) {
            const guchar* q = p + j * stride + i * n;
            if ((uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]) == kFlat) more = seen(i, j);
        }
    g_object_unref(shot);
}

// The top-left pixel of the flat colour on the screen: slot 0 of the page
// (the preview below it shows the same colour).
bool find_flat(int* x, int* y) {
    bool found = false;
    each_flat_pixel([&](int i, int j) {
        *x = i, *y = j, found = true;
        return false;
    });
    return found;
}

// The full-screen picture is shown, its render finished.
bool full_screen_finished() {
    const Box area = work_area();
    return full_screen_shown() && screen_pixel(area.right - 2, area.bottom - 2) == kFlat;
}

// What the heavy document's full-screen picture costs here, in this build
// and on this machine as it is loaded now: the processor time of the render
// tool drawing it antialiased, as the full screen is, at a quarter of each
// side of the work area, counted sixteen times (its start counted sixteen
// times too: above the render's own). Zero when the tool failed.
double full_screen_render_seconds(const std::string& document, Box area) {
    TempFolder out;
    const std::string size = std::to_string(area.width() / 4) + "x" + std::to_string(area.height() / 4);
    const GPid pid =
        start_program(KORVANE_RENDER_BINARY, {document, "--size", size, "--aa", "1", "-o", out.file("quarter.png")});
    int status = -1;
    rusage used{};
    if (!pump_until([&] { return wait4(pid, &status, WNOHANG, &used) == pid; })) return 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
    return 16 * (double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                 double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6);
}

enum class Loop { kPlay, kFullScreenRender, kFullScreenPicture };

// How the program is asked to end: Ctrl+Q typed over the loop's window,
// the Quit action (the menu's item, a desktop session's Quit) or the quit
// message over the session bus, the window's close box (Alt+F4 under a
// window manager), or the close box with Option held, which closes every
// window.
enum class Asked { kCtrlQ, kQuitAction, kQuitMessage, kCloseBox, kCloseAllBox };

// The browser's window as the target of an act: its menu bar stands still
// while a play moves the preview below it.
Target browser_window(bool keys) {
    Target t = x_window_target(
        [] {
            Window w = 0;
            find_window_titled(kTitle, &w);
            return w;
        },
        kTitle, [](const Box& b) { return Box{b.top, b.left, b.top + 20, b.right}; });
    t.keys = keys;
    return t;
}

// What the request is given to: Ctrl+Q to the loop's window, the close to
// the browser's window, wherever the full screen covers it with black
// (shown is enough there).
Target asked_of(Asked how, Loop loop) {
    if (how == Asked::kCtrlQ) return loop == Loop::kPlay ? browser_window(true) : full_screen_target(true);
    Target closed = browser_window(false);
    closed.colours = 1;
    return closed;
}

// Asks the program to end, again until `ended`: the keys and the close box
// go to their window once it stands; the Quit action and the quit message,
// over the bus, once.
template <class Ended>
bool ask(Asked how, Loop loop, Ended ended) {
    switch (how) {
    case Asked::kCtrlQ: return keys_until_seen(asked_of(how, loop), [] { xtest_chord(XK_Control_L, XK_q); }, ended);
    case Asked::kQuitAction: start_action(kId, "quit"); break;
    case Asked::kQuitMessage: {
        // As a companion program sends it: its "opcd" action, the command's four bytes.
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GVariantBuilder args;
        g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&args, "v", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "quit", 4, 1));
        g_dbus_connection_call(bus, kId, "/org/korvane/KorvaneBrowser", "org.freedesktop.Application",
                               "ActivateAction", g_variant_new("(sava{sv})", "opcd", &args, nullptr), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        break;
    }
    case Asked::kCloseBox:
    case Asked::kCloseAllBox:
        return act_until(
            asked_of(how, loop),
            [](const Box&) {
                Window w = 0;
                if (find_window_titled(kTitle, &w)) ask_window_to_close(w);
            },
            ended);
    }
    return pump_until(ended);
}

// Ends what a failed row left running, so that the next row starts a
// program of its own rather than handing its folder over.
struct Started {
    std::vector<GPid> pids;
    ~Started() { end(); }
    void end() {
        end_started_programs(pids);
        pids.clear();
        pump_until([] { return !program_running(kId); });
    }
};

}  // namespace

// Whatever loop runs, Quit and the close end it and then the program. The
// play is seen to run (the preview moves on) and the full-screen render to
// be under way (its last rows still black) before the request; the render
// is never seen finished before the program ends. Before, Ctrl+Q went into
// the loops' key table and was lost, and a Quit, the quit message or the
// close box over a play or the full-screen render waited for its end (an
// hour for this play); the close box with Option closed the windows under
// the play, which then ran on.
TEST(BrowserProgram, QuitOrCloseDuringAPlayOrTheFullScreenEndsTheProgram) {
    struct Row {
        const char* what;
        Loop loop;
        Asked asked;
    } rows[] = {
        {"play, Ctrl+Q", Loop::kPlay, Asked::kCtrlQ},
        {"play, the Quit action", Loop::kPlay, Asked::kQuitAction},
        {"play, the quit message", Loop::kPlay, Asked::kQuitMessage},
        {"play, the close box", Loop::kPlay, Asked::kCloseBox},
        {"play, the close box with Option", Loop::kPlay, Asked::kCloseAllBox},
        {"full-screen render, Ctrl+Q", Loop::kFullScreenRender, Asked::kCtrlQ},
        {"full-screen render, the Quit action", Loop::kFullScreenRender, Asked::kQuitAction},
        {"full-screen render, the close box", Loop::kFullScreenRender, Asked::kCloseBox},
        {"full-screen picture, Ctrl+Q", Loop::kFullScreenPicture, Asked::kCtrlQ},
        {"full-screen picture, the Quit action", Loop::kFullScreenPicture, Asked::kQuitAction},
    };
    TempFolder dir;
    use_xdg_homes(dir.file("home"));
    // What a user runs: no command log, no probe.
    unset_program_env("KORVANE_COMMAND_LOG");
    unset_program_env("KORVANE_BROWSER_PROBE");
    const std::string plays = dir.file("plays/A"), heavies = dir.file("heavy/A"), stills = dir.file("still/A");
    for (const std::string& f : {plays, heavies, stills}) std::filesystem::create_directories(f);
    // Slot 0 flat, so that it can be found; slot 1 the play.
    ASSERT_FALSE(write_default_document(plays, "a flat.korv", flat).empty());
    ASSERT_FALSE(write_default_document(plays, "b moving.korv", moving_for_an_hour).empty());
    const std::string heavyDocument = write_default_document(heavies, "heavy.korv", heavy);
    ASSERT_FALSE(heavyDocument.empty());
    ASSERT_FALSE(write_default_document(stills, "flat.korv", flat).empty());
    const std::string renderToScreen = command_action_name(int32_t(fourcc("rndS")));
    // Measured before the rows, on the screen's work area (the full screen's).
    const double renderSeconds = full_screen_render_seconds(heavyDocument, work_area());
    ASSERT_GT(renderSeconds, 0) << "the render tool did not render the heavy document";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Started started;
        const std::string folder = r.loop == Loop::kPlay ? plays : r.loop == Loop::kFullScreenRender ? heavies : stills;
        const GPid pid = start_program(KORVANE_BROWSER_BINARY, {std::filesystem::path(folder).parent_path().string()});
        started.pids.push_back(pid);
        ASSERT_TRUE(pump_until([] { return window_titled(kTitle); }));
        int x = 0, y = 0;
        ASSERT_TRUE(window_titled(kTitle, &x, &y));
        // Without a window manager the keyboard follows the pointer.
        xtest_move(x, y);
        ASSERT_FALSE(still_window().empty());
        if (r.loop == Loop::kPlay) {
            // Slot 1, right of the flat slot 0: a click selects it; with
            // Option it plays at once, else Space plays it.
            int left = 0, top = 0;
            ASSERT_TRUE(pump_until([&] { return find_flat(&left, &top); }));
            const bool option = r.asked == Asked::kCloseAllBox;
            if (option) xtest_hold_key(XK_Alt_L, true);
            const Rgb before = window_picture();
            // Clicked until the window shows the slot's document (or its play).
            XWindowAttributes a{};
            ASSERT_TRUE(find_window_titled(kTitle, nullptr, &a));
            Target slot = browser_window(false);
            slot.part = part_around(left + 78 + 37 - a.x, top + 28 - a.y, 81, 62);
            ASSERT_TRUE(click_until_seen(slot, [&] {
                const Rgb now = window_picture();
                return !now.empty() && now != before;
            }));
            Rgb seen = before;
            if (!option) {
                seen = still_window();
                ASSERT_FALSE(seen.empty());
                // Space once, until the window moves on: given again while
                // the play was still starting, it would stop it. (What a
                // user runs has no probe to count its keys: the key given
                // while the window held the keyboard has reached it.)
                ASSERT_TRUE(keys_counted(browser_window(true), [] { xtest_key(XK_space); }, [&] {
                    const Rgb now = window_picture();
                    return !now.empty() && now != seen;
                }));
            }
            // It plays: the window moves on, and on again.
            EXPECT_TRUE(pump_until([&] {
                const Rgb now = window_picture();
                const bool moved = !now.empty() && now != seen;
                seen = now;
                settle(300);
                return moved && window_picture() != now;
            })) << "nothing plays";
        } else {
            // Render to Screen renders the selected document once the page
            // holds it, whatever its preview became: a loaded machine can
            // rightly give the heavy document's preview up as too slow.
            ASSERT_TRUE(pump_until([&] { return action_enabled(kId, renderToScreen) == 1; }))
                << "Render to Screen greyed";
            start_action(kId, renderToScreen.c_str());
            ASSERT_TRUE(pump_until(full_screen_shown)) << "no full-screen window";
            const Box area = work_area();
            xtest_move(area.midX(), area.midY());
            if (r.loop == Loop::kFullScreenRender) EXPECT_FALSE(full_screen_finished()) << "rendered already";
            else EXPECT_TRUE(pump_until(full_screen_finished));
        }
        // What the request goes to stands before the cost is counted from
        // it: the render runs on meanwhile.
        if (r.asked == Asked::kCtrlQ || r.asked == Asked::kCloseBox || r.asked == Asked::kCloseAllBox) {
            Stand seen;
            ASSERT_TRUE(wait_until_stands(asked_of(r.asked, r.loop), &seen));
        }
        const double before = processor_seconds(pid);
        int status = -1;
        rusage used{};
        const bool ended = ask(r.asked, r.loop, [&] { return wait4(pid, &status, WNOHANG, &used) == pid; });
        if (r.asked == Asked::kCloseAllBox) xtest_hold_key(XK_Alt_L, false);
        EXPECT_TRUE(ended) << "the program still runs; its window " << (window_titled(kTitle) ? "shown" : "gone")
                           << ", the full screen " << (full_screen_shown() ? "shown" : "gone");
        if (!ended) continue;
        started.pids.clear();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The render stops where it is: what the program does after the
        // request (the blocks under way when it came, then its end) is a
        // small part of the render's own cost, where going on would spend
        // the rest of it, nearly all of it.
        const double after = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                             double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6 - before;
        if (r.loop == Loop::kFullScreenRender) {
            EXPECT_LT(after, renderSeconds / 4)
                << "the render went on: the program spent " << after << " s of processor time after the request; "
                << "the whole render costs about " << renderSeconds << " s here";
        }
    }
}
