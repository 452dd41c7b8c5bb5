// Korvane Browser on a folder holding a document whose work multiplies
// (legal, hours of rendering at the screen's size) beside a picture, run as
// a user runs it under a window manager, with no test switch: its slot says
// whole why it shows no picture, Render to Screen renders it full screen
// as any document, saying how far it is, until Escape, a click or Quit ends
// the render, and once selected it is what the preview shows, in no other
// document's picture. Observed through the screen, the bus and the exit status.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "browser_screen.h"
#include "platform/four_char_code.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "user_run_fixture.h"
#include "screen_boxes.h"
#include "test_paths.h"
#include "ui/toolkit/app_menus.h"
#include "window_acts.h"
#include "window_manager.h"
#include "xtest_input.h"

namespace {

using browser_screen::full_screen_shown;
using browser_screen::full_screen_target;
using browser_screen::work_area;

constexpr const char* kId = "org.korvane.KorvaneBrowser";
constexpr const char* kTitle = "Korvane Browser";
// What a slot whose document shows no picture is filled with: a third of
// full red, green and blue. Nothing else in the window has that colour over
// more than a few pixels.
constexpr uint32_t kSlotGrey = 0x555555;
// A column or row of the slot holds at least that many of its grey pixels,
// whatever the label's ink takes of it; a stray pixel of a text elsewhere
// that happens to be that grey is alone.
constexpr int kSlotGreyRun = 10;

// The place and size on the screen of the browser's window (the client
// window the window manager frames); false when none shows.
bool browser_place(Box* out) {
    XWindowAttributes a{};
    int x = 0, y = 0;
    const bool found = window_place(client_titled(kTitle), &a, &x, &y);
    if (found) *out = Box{y, x, y + a.height, x + a.width};
    return found;
}

// The grey slot of the window as the screen shows it, and the box of the
// ink its label puts on it; the slot is empty when the window shows none.
struct GreySlot {
    Box slot, ink;
    bool found() const { return slot.width() > 0; }
    std::string told() const {
        std::ostringstream s;
        s << "slot " << slot.left << "," << slot.top << " to " << slot.right << "," << slot.bottom << ", ink "
          << ink.left << "," << ink.top << " to " << ink.right << "," << ink.bottom;
        return s.str();
    }
};

GreySlot grey_slot(const Box& window) {
    const Rgb shot = screenshot(window);
    const int w = window.width(), h = window.height();
    GreySlot g;
    if (shot.size() != size_t(w) * size_t(h) * 3) return g;
    auto grey = [&](int x, int y) {
        const uint8_t* p = &shot[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) == kSlotGrey;
    };
    std::vector<int> columns(size_t(w), 0), rows(size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (grey(x, y)) ++columns[size_t(x)], ++rows[size_t(y)];
    auto first = [](const std::vector<int>& n) { return int(std::find_if(n.begin(), n.end(), [](int k) { return k >= kSlotGreyRun; }) - n.begin()); };
    auto last = [](const std::vector<int>& n) { return int(n.rend() - std::find_if(n.rbegin(), n.rend(), [](int k) { return k >= kSlotGreyRun; })); };
    const Box slot{first(rows), first(columns), last(rows), last(columns)};
    if (slot.width() <= 0 || slot.height() <= 0) return g;
    Box ink{slot.bottom, slot.right, slot.top, slot.left};
    for (int y = slot.top; y < slot.bottom; ++y)
        for (int x = slot.left; x < slot.right; ++x)
            if (!grey(x, y)) ink = Box{std::min(ink.top, y), std::min(ink.left, x), std::max(ink.bottom, y + 1), std::max(ink.right, x + 1)};
    g.slot = slot;
    g.ink = ink;
    return g;
}

// The ink of the line the full-screen window says while it renders, at its
// foot: the pixels there that are not black, empty while it says nothing.
Rgb full_screen_line(const Box& area) {
    constexpr int kFoot = 24;
    // Inside the window's edge, which is stroked grey.
    constexpr int kEdge = 2;
    const Rgb shot = screenshot(Box{area.bottom - kFoot, area.left + kEdge, area.bottom - kEdge, area.right - kEdge});
    for (uint8_t v : shot)
        if (v != 0) return shot;
    return {};
}

struct BrowserSlowDocument : UserRunFixture {
    BrowserSlowDocument() : UserRunFixture(kId) {}
    // The slow document in a folder of its own, a picture beside it.
    std::string slow_folder() const {
        const std::filesystem::path to = dir.path() / "documents" / "Slow";
        std::filesystem::create_directories(to);
        std::filesystem::copy_file(std::string(KORVANE_TEST_FIXTURES) + "/hostile/multiplying-holders.korv",
                                   to / "slow.korv");
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", to / "picture.png");
        return to.parent_path().string();
    }
};

// The slot, given up as too slow to preview, says so whole: its label
// stands inside the slot with room on every side, centred (before, one line
// cut at the slot's right edge: "too slow to prev"). Render ▸ Render to
// Screen, offered for the slot, covers the work area with the render, and
// Escape, a click on it, and Ctrl+Q each end the render at once (the render
// itself takes hours); the first two leave the browser as it was, Ctrl+Q
// ends it with status 0. Before, the command did nothing and said nothing:
// it rendered only from a drawn preview, which this document never has.
TEST_F(BrowserSlowDocument, ItsSlotSaysWhyWholeAndRenderToScreenRendersItUntilEscapeAClickOrQuit) {
    pid = start_program(KORVANE_BROWSER_BINARY, {slow_folder()});
    Box window;
    ASSERT_TRUE(pump_until([&] { return browser_place(&window); }));
    // The keyboard follows the window manager's focus; the pointer rests on the window.
    xtest_move(window.midX(), window.midY());

    // The slot once its thumbnail is given up: a few seconds of work.
    GreySlot label;
    ASSERT_TRUE(pump_until([&] {
        if (!browser_place(&window)) return false;
        // The cells only: the preview of the selected slot says as much.
        int x = 0, y = 0;
        if (!browser_screen::content_origin(client_titled(kTitle), &x, &y)) return false;
        window.bottom = browser_screen::preview_box(x, y).top - 1;
        label = grey_slot(window);
        if (!label.found()) return false;
        // Drawn whole once two looks agree.
        settle(300);
        const GreySlot again = grey_slot(window);
        return again.slot == label.slot && again.ink == label.ink;
    })) << "no slot says why its document shows no picture";
    ASSERT_GT(label.ink.width(), 0) << label.told();
    constexpr int kRoom = 2;
    EXPECT_GE(label.ink.left - label.slot.left, kRoom) << label.told();
    EXPECT_GE(label.slot.right - label.ink.right, kRoom) << "the label runs into the slot's edge: " << label.told();
    EXPECT_GE(label.ink.top - label.slot.top, kRoom) << label.told();
    EXPECT_GE(label.slot.bottom - label.ink.bottom, kRoom) << label.told();
    EXPECT_LE(std::abs((label.ink.left - label.slot.left) - (label.slot.right - label.ink.right)), kRoom)
        << "the label stands off the slot's middle: " << label.told();

    const std::string renderToScreen = command_action_name(int32_t(fourcc("rndS")));
    enum class Ask { kEscape, kClick, kCtrlQ };
    const struct {
        const char* what;
        Ask ask;
    } rows[] = {{"Escape", Ask::kEscape}, {"a click", Ask::kClick}, {"Ctrl+Q", Ask::kCtrlQ}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(pump_until([&] { return action_enabled(kId, renderToScreen) == 1; })) << "Render to Screen greyed";
        start_action(kId, renderToScreen.c_str());
        ASSERT_TRUE(pump_until(full_screen_shown)) << "no full-screen window";
        const Box area = work_area();
        xtest_move(area.midX(), area.midY());
        // A look a moment after it showed: it stays until asked to go.
        settle(300);
        ASSERT_TRUE(full_screen_shown()) << "the full-screen window went by itself";
        // No row of the document finishes for minutes: a line says the
        // render goes on, and changes as it does.
        Rgb line;
        ASSERT_TRUE(pump_until([&] { return !(line = full_screen_line(area)).empty(); }))
            << "the full-screen window shows nothing but black";
        EXPECT_TRUE(pump_until([&] {
            const Rgb now = full_screen_line(area);
            return !now.empty() && now != line;
        })) << "the full-screen window's line never changes";
        bool gone = false;
        switch (r.ask) {
        case Ask::kEscape:
            // Held as a user holds it, until the render has seen it.
            gone = keys_until_seen(full_screen_target(true), [] { xtest_hold_key(XK_Escape, true); }, [] { return !full_screen_shown(); });
            xtest_hold_key(XK_Escape, false);
            break;
        case Ask::kClick:
            gone = click_until_seen(full_screen_target(false), [] { return !full_screen_shown(); });
            break;
        case Ask::kCtrlQ: {
            int status = -1;
            ASSERT_TRUE(keys_until_seen(full_screen_target(true), [] { xtest_chord(XK_Control_L, XK_q); },
                                        [&] { return waitpid(pid, &status, WNOHANG) == pid; }))
                << "the program still runs; the full screen " << (full_screen_shown() ? "shown" : "gone");
            pid = 0;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            continue;
        }
        }
        // The next row starts from the browser alone, as it was.
        ASSERT_TRUE(gone) << "the render went on";
        EXPECT_TRUE(browser_place(&window));
        // A look a moment after it went: it does not come back.
        settle(300);
        EXPECT_FALSE(full_screen_shown());
    }
}

// Selected after a document that previews, the slow document is what the
// preview shows: not the other's picture but the grey of no picture, while
// its cell bears the selection's ring and the other's no longer does.
// Before, the preview kept the other document's picture under the slow
// one's name, and no cell was drawn as selected.
TEST_F(BrowserSlowDocument, SelectedItIsWhatThePreviewShowsAndItsCellIsDrawnSelected) {
    using namespace browser_screen;
    const std::string folder = slow_folder();
    ASSERT_FALSE(write_default_document(folder + "/Slow", "a plain.korv").empty());
    pid = start_program(KORVANE_BROWSER_BINARY, {folder});
    std::vector<Window> windows;
    int x = 0, y = 0;
    // The plain document, selected first, previews.
    Rgb plain;
    ASSERT_TRUE(pump_until([&] {
        windows = browser_windows();
        if (windows.size() != 1 || !content_origin(windows[0], &x, &y)) return false;
        plain = screenshot(preview_box(x, y));
        return !says_no_picture(plain) && !(uniform(plain) && pixel_of(plain, 0) == kGround);
    })) << "the first document never previewed";
    const Box first = cell_box(x, y, 0), slow = cell_box(x, y, 1);
    EXPECT_TRUE(pump_until([&] { return ring_of(first, kSelectedRing); })) << "the selected cell bears no ring";

    // The slow cell, found anew in the window at each try.
    const Target slowCell = x_window_target([&] { return client_titled(kTitle); }, "the slow document's cell",
                                            [](const Box& b) {
                                                int cx = b.left, cy = b.top;
                                                content_origin(client_titled(kTitle), &cx, &cy);
                                                return cell_box(cx, cy, 1);
                                            });
    ASSERT_TRUE(click_until_seen(slowCell, [&] { return ring_of(slow, kSelectedRing); }))
        << "the slow document's cell is not drawn selected";
    EXPECT_TRUE(pump_until([&] { return ring_of(first, kGround); })) << "the first cell still bears the ring";
    EXPECT_TRUE(pump_until([&] { return says_no_picture(screenshot(preview_box(x, y))); }))
        << "the preview shows another document's picture";
    EXPECT_NE(screenshot(preview_box(x, y)), plain);
}

}  // namespace
