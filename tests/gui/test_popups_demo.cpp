// The demo's pop-ups window as a user drives it: the grid pop-up chosen by
// a drag or by two clicks, left with nothing below it or by Escape; the
// custom list scrolled by holding the pointer over its lower strip and
// released in its information area; a colour swatch dragged over another
// client's window and over the pop-up's own band; the sub-menu of a string
// list. Values are read back from the "popups" lines the demo prints after
// each change, looks from the screen.
#include <X11/keysym.h>

#include <sstream>
#include <string>
#include <vector>

#include "running_programs.h"
#include "ui_demo_program.h"
#include "window_manager.h"

namespace {

// The pop-ups window's content stands at (560, 420).
constexpr int kX = 560, kY = 420;

// The pop-up windows' edge is stroked in this grey.
constexpr uint32_t kPopUpEdge = 0x111111u;

class PopUpsDemo : public UiDemoProgram {
protected:
    void SetUp() override {
        startDemo();
        // The demo window's "Pop-ups and colours" button, until the pop-ups
        // answer.
        const auto any = [](const Values&) { return true; };
        ASSERT_TRUE(click_until_seen(window_over(65, 65, "the demo's window", part_around(222, 286, 40, 16)),
                                     [&] { return hasLine("popups ", any); }));
        ASSERT_TRUE(waitPopUps(any));
        ASSERT_TRUE(pump_until([] { return screen_pixel(kX + 5, kY + 200) == 0xD6D6D6u; }));
        Stand seen;
        ASSERT_TRUE(wait_until_stands(window_over(kX + 5, kY + 200, "the pop-ups window"), &seen));
    }

    void TearDown() override {
        // A failed step may leave the button down or the other window up.
        xtest_button(1, false);
        if (other_) XDestroyWindow(xtest_display(), other_);
        XSync(xtest_display(), False);
        UiDemoProgram::TearDown();
    }

    // Another client's plain window of that colour, 40 × 40 at (x, y).
    void showOtherWindow(int x, int y, unsigned long rgb) {
        Display* d = xtest_display();
        other_ = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, 40, 40, 0, 0, rgb);
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        XChangeWindowAttributes(d, other_, CWOverrideRedirect, &attributes);
        XMapRaised(d, other_);
        XSync(d, False);
    }

    template <class Test>
    bool waitPopUps(Test test, std::source_location at = std::source_location::current()) {
        return waitLine("popups ", test, at);
    }
    // After a run that must change nothing: once the pop-up at (x, y) is
    // gone, no new line comes (a look a while after, for an absence).
    void expectNoChangeOnceClosed(int x, int y) {
        EXPECT_TRUE(pump_until([&] { return screen_pixel(x, y) != kPopUpEdge; }));
        settle(250);
        drain();
        EXPECT_TRUE(lines("popups ").empty()) << lines("popups ").front();
    }
    // The pop-ups window, an act landing at its point (x, y) on the part
    // around it.
    static Target window(int x, int y, int width = 24, int height = 24) {
        return window_over(kX + 5, kY + 200, "the pop-ups window", part_around(x, y, width, height));
    }
    // Presses at the window point once the window stands there and the
    // pop-up it opens is not open (closed after the act before), again (let
    // go first) until that pop-up shows (`opened`).
    template <class Opened>
    bool press(int x, int y, Opened opened, int width = 24, int height = 24,
               std::source_location at = std::source_location::current()) {
        return act_until(
            window(x, y, width, height),
            [&](const Box& b) {
                xtest_button(1, false);
                pump_until([&] { return !opened(); }, kWaitMs / 4);
                xtest_move(b.midX(), b.midY());
                xtest_button(1, true);
            },
            opened, at);
    }
    // Clicks the window point once the pop-up it opens is not open (closed
    // after the act before: a loaded machine takes it down late, and the
    // closing one passed for the new one) and the window stands there, and
    // waits until the pop-up shows. Given once: a loaded machine may open
    // the pop-up seconds after the click, and a click given again meanwhile
    // lands outside the open pop-up and closes it.
    template <class Opened>
    bool clickToOpen(int x, int y, Opened opened, std::source_location at = std::source_location::current()) {
        return pump_until([&] { return !opened(); }, kWaitMs, at) &&
               act_once(window(x, y), [](const Box& b) { xtest_click(b.midX(), b.midY()); }, at) &&
               pump_until(opened, kWaitMs, at);
    }
    // A drag from the window point: pressed once the window stands there
    // and the pop-up it opens is not open (closed after the act before);
    // once the pop-up it opens shows (`opened`), the pointer rests at each
    // screen point in turn, `pause` ms (the user's hold: a list scrolls
    // while it rests over a strip), and lets go at the last. Given again
    // from its start until `done` holds, while the press opened nothing (a
    // press a loaded machine lost).
    template <class Opened, class Done>
    bool drag(int x, int y, std::initializer_list<std::pair<int, int>> through, Opened opened, Done done,
              int pause = 120, std::source_location at = std::source_location::current()) {
        const std::vector<std::pair<int, int>> points(through);
        bool took = false;
        return act_until(
            window(x, y),
            [&](const Box& b) {
                pump_until([&] { return !opened(); }, kWaitMs / 4);
                xtest_move(b.midX(), b.midY());
                xtest_button(1, true);
                took = pump_until(opened, kWaitMs / 4);
                if (took)
                    for (const auto& [sx, sy] : points) {
                        xtest_move(sx, sy);
                        settle(pause);
                    }
                xtest_button(1, false);
            },
            [&] { return took && done(); }, at);
    }

    Window other_ = 0;
};

// The grid pop-up of the "Tiles" item (24 × 24 at (10, 52), six pictures):
// pressed at its centre it opens with its corner at (item top, click + 8),
// two pixels lower on the screen, cells of 25 × 25 three to a row.
constexpr int kGridLeft = kX + 22 + 8, kGridTop = kY + 52 + 2;
int grid_x(int cell) { return kGridLeft + 2 + 25 * (cell % 3) + 12; }
int grid_y(int cell) { return kGridTop + 2 + 25 * (cell / 3) + 12; }
bool grid_open() { return screen_pixel(kGridLeft, kGridTop) == kPopUpEdge; }

// The pop-up (a window of ours drawn unframed over the rest) over the
// screen point, an act landing on the part around that point.
Target popup_at(int x, int y, int width = 20, int height = 20) {
    return x_window_target(
        [x, y] {
            Window found = 0;
            any_toplevel([&](Window w, const XWindowAttributes& a) {
                if (a.override_redirect && x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height) found = w;
                return false;
            });
            return found;
        },
        "the pop-up",
        [=](const Box&) { return Box{y - height / 2, x - width / 2, y + height / 2, x + width / 2}; });
}

TEST_F(PopUpsDemo, GridPopUpChoosesByDragOrByTwoClicks) {
    // Press, drag to cell 4, release.
    const auto tile = [](const char* cell) {
        return [cell](const Values& v) { return v.at("tile") == cell; };
    };
    ASSERT_TRUE(drag(22, 64, {{grid_x(1), grid_y(1)}, {grid_x(4), grid_y(4)}}, grid_open,
                     [&] { return hasLine("popups ", tile("4")); }));
    ASSERT_TRUE(waitPopUps(tile("4")));
    // A click leaves the pop-up open (still open a while after, and with the
    // pointer over a cell); a second click chooses.
    ASSERT_TRUE(clickToOpen(22, 64, grid_open));
    settle(400);
    xtest_move(grid_x(2), grid_y(2));
    settle(100);
    EXPECT_EQ(screen_pixel(kGridLeft, kGridTop), kPopUpEdge);  // still open
    EXPECT_TRUE(click_until_seen(popup_at(grid_x(2), grid_y(2)), [&] { return hasLine("popups ", tile("2")); }));
    ASSERT_TRUE(waitPopUps(tile("2")));
    // Released below the window, within its width: nothing chosen.
    EXPECT_TRUE(
        drag(22, 64, {{grid_x(4), grid_y(4)}, {grid_x(4), kGridTop + 53 + 12}}, grid_open, [] { return !grid_open(); }));
    expectNoChangeOnceClosed(kGridLeft, kGridTop);
    // Escape while the pop-up stays open after a click closes it at once.
    ASSERT_TRUE(clickToOpen(22, 64, grid_open));
    EXPECT_TRUE(act_until(
        popup_at(grid_x(5), grid_y(5)),
        [](const Box& b) {
            xtest_move(b.midX(), b.midY());
            xtest_key(XK_Escape);
        },
        [] { return !grid_open(); }));
    expectNoChangeOnceClosed(kGridLeft, kGridTop);
    // The pop-up is gone for good: a click on the window's plain background
    // chooses nothing. Given once the window stands there: a click that
    // must do nothing shows no effect to repeat it until (the part it
    // lands on is plain: the items around it must stand drawn).
    Stand seen;
    ASSERT_TRUE(wait_until_stands(window(grid_x(5) - kX, grid_y(5) - kY, 120, 120), &seen));
    xtest_click(grid_x(5), grid_y(5));
    expectNoChangeOnceClosed(kGridLeft, kGridTop);
}

// The custom list of the "List" item (at (50, 52), 150 × 20): 40 entries
// shown 10 at a time in one column, an information area below them. Pressed
// at (125, 62) it opens at the click + (8, 8), two pixels lower: scroll
// strips of 16 pixels above the cells and from 241 down.
constexpr int kListLeft = kX + 125 + 8, kListTop = kY + 62 + 8 + 2;
constexpr int kListX = kListLeft + 77;
int list_y(int cell) { return kListTop + 18 + 20 * cell + 10; }
constexpr int kLowerStrip = kListTop + 247, kInformation = kListTop + 226;
bool list_open() { return screen_pixel(kListLeft, kListTop) == kPopUpEdge; }

TEST_F(PopUpsDemo, CustomListScrollsWhileHeldAndAnswersItsInformationArea) {
    // Held still over the lower strip it scrolls on; released over the
    // first cell it chooses the entry shown there.
    const auto scrolled = [](const Values& v) { return v.at("list") != "3"; };
    ASSERT_TRUE(drag(125, 62, {{kListX, kLowerStrip}, {kListX, list_y(0)}}, list_open,
                     [&] { return hasLine("popups ", scrolled); }, 400));
    ASSERT_TRUE(waitPopUps(scrolled));
    const int first = std::stoi(last_.at("list"));
    EXPECT_GE(first, 3);  // more rows than the one move into the strip gives
    EXPECT_LE(first, 30);
    // Released in the information area: 4095.
    const auto information = [](const Values& v) { return v.at("list") == "4095"; };
    ASSERT_TRUE(drag(125, 62, {{kListX, list_y(3)}, {kListX, kInformation}}, list_open,
                     [&] { return hasLine("popups ", information); }));
    ASSERT_TRUE(waitPopUps(information));
}

// The "Opacity" swatch (variant 1, alpha 128, at (70, 106), 80 × 24): its
// colour pop-up opens at the item's bottom-left corner, two pixels lower,
// the top band one pixel in.
constexpr int kSwatchX = 90, kSwatchY = 118;
constexpr int kColourLeft = kX + 70, kColourTop = kY + 130 + 2;

bool colours_open() { return screen_pixel(kColourLeft, kColourTop) == kPopUpEdge; }
uint32_t swatch() { return screen_pixel(kX + 100, kY + kSwatchY); }

TEST_F(PopUpsDemo, SwatchPicksFromAnotherWindowAndFromItsBand) {
    // Another client's window of a known colour, beside ours.
    showOtherWindow(1400, 700, 0x3C78B4);
    ASSERT_TRUE(pump_until([] { return screen_pixel(1420, 720) == 0x3C78B4u; }));
    // Mid-drag the swatch shows the colour under the pointer. (The swatch is
    // one colour: the press lands on a part that holds its edges.)
    const int w = 100, h = 40;
    ASSERT_TRUE(press(kSwatchX, kSwatchY, colours_open, w, h));
    xtest_move(1420, 720);
    EXPECT_TRUE(pump_until([] { return swatch() == 0x3C78B4u; }));
    xtest_button(1, false);
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("opacity") != "128,40,120,220"; }));
    EXPECT_EQ(last_.at("opacity"), "128,60,120,180");  // the alpha kept
    // Over the pop-up's top band: the band's pixel, once the swatch shows it.
    ASSERT_TRUE(press(kSwatchX, kSwatchY, colours_open, w, h));
    xtest_move(kColourLeft + 60, kColourTop + 5);
    uint32_t band = 0;
    EXPECT_TRUE(pump_until([&] { return swatch() == (band = screen_pixel(kColourLeft + 60, kColourTop + 5)); }));
    xtest_button(1, false);
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("opacity") != "128,60,120,180"; }));
    EXPECT_EQ(last_.at("opacity"), "128," + std::to_string(band >> 16) + "," + std::to_string((band >> 8) & 255) +
                                       "," + std::to_string(band & 255));
    // Escape mid-drag: the colour stays, the swatch shows it again, and a
    // move after it (a while over another colour before letting go) picks
    // nothing.
    ASSERT_TRUE(press(kSwatchX, kSwatchY, colours_open, w, h));
    xtest_move(1420, 720);
    ASSERT_TRUE(pump_until([] { return swatch() == 0x3C78B4u; }));
    EXPECT_TRUE(act_until(popup_at(kColourLeft + 60, kColourTop + 5), [](const Box&) { xtest_key(XK_Escape); },
                          [&] { return swatch() == band; }));
    xtest_move(1425, 725);
    settle(60);
    xtest_button(1, false);
    expectNoChangeOnceClosed(kColourLeft, kColourTop);
    EXPECT_TRUE(pump_until([&] { return swatch() == band; }));
}

// The pop-up menus on the screen: how many, and a hash of their pixels
// (a key that moves the highlight or opens a sub-menu changes it).
std::pair<int, uint64_t> menus_seen() {
    int count = 0;
    uint64_t ink = 0;
    any_toplevel([&](Window, const XWindowAttributes& a) {
        if (!a.override_redirect || a.width <= 40 || a.height <= 40) return false;
        Stand s;
        window_acts_detail::ink_of(Box{a.y, a.x, a.y + a.height, a.x + a.width}, &s);
        ++count, ink = ink * 31 + s.ink;
        return false;
    });
    return {count, ink};
}

TEST_F(PopUpsDemo, StringListSubMenuAnswersItsListAndEntry) {
    // "Shape" (variant 0 over list 90): its third choice leads to list 120;
    // the keyboard walks the menu there and takes the sub-menu's second
    // entry, each key once the menus stand and until they show it.
    ASSERT_TRUE(click_until_seen(window(100, 36, 40, 16), [] { return menus_seen().first > 0; }));
    for (KeySym k : {XK_Down, XK_Down, XK_Down, XK_Right, XK_Down}) {
        std::pair<int, uint64_t> before;
        ASSERT_TRUE(act_until(
            top_popup_menu(),
            [&](const Box&) {
                before = menus_seen();
                xtest_key(k);
            },
            [&] { return menus_seen() != before; }))
            << k;
    }
    const auto chosen = [](const Values& v) { return v.at("shape") != "1"; };
    ASSERT_TRUE(act_until(top_popup_menu(), [](const Box&) { xtest_key(XK_Return); },
                          [&] { return hasLine("popups ", chosen); }));
    ASSERT_TRUE(waitPopUps(chosen));
    EXPECT_EQ(last_.at("shape"), "30721");  // 120 × 256 + 1
}

// The "Bars" pad (eight bars of 0..100 over 186 pixels from x = 352, rows
// 27 to 95): a drag from bar 1 straight to bar 6 in one move sets the bars
// it passed over as well.
int bar_x(int bar) { return kX + 352 + bar * 186 / 8 + 10; }

TEST_F(PopUpsDemo, AFastDragAcrossBarsFillsTheBarsBetween) {
    // Pressed once the pad stands, the pad drawn anew (bar 1 set), then
    // moved once to bar 6, the pad drawn anew again, then let go; the whole
    // drag again while the pad showed no press.
    const Target pad = window(352 + 93, 61, 186, 68);
    const auto changed = [](const Values& v) { return v.at("bars") != "10,30,50,70,90,70,50,30"; };
    bool took = false;
    ASSERT_TRUE(act_until(
        pad,
        [&](const Box& b) {
            const auto ink = [&] {
                Stand s;
                window_acts_detail::ink_of(b, &s);
                return s.ink;
            };
            const uint64_t before = ink();
            xtest_move(bar_x(1), kY + 60);
            xtest_button(1, true);
            took = pump_until([&] { return ink() != before; }, kWaitMs / 4);
            const uint64_t pressed = ink();
            if (took) {
                xtest_move(bar_x(6), kY + 60);
                pump_until([&] { return ink() != pressed; }, kWaitMs / 4);
            }
            xtest_button(1, false);
        },
        [&] { return took && hasLine("popups ", changed); }));
    ASSERT_TRUE(waitPopUps(changed));
    std::vector<std::string> bars;
    std::stringstream in(last_.at("bars"));
    for (std::string b; std::getline(in, b, ',');) bars.push_back(b);
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_EQ(bars[0], "10");
    EXPECT_EQ(bars[7], "30");
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(bars[size_t(k)], bars[1]) << k;
    EXPECT_NE(bars[1], "30");
}

}  // namespace
