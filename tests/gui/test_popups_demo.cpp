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

#include "ui_demo_program.h"

namespace {

// The pop-ups window's content stands at (560, 420).
constexpr int kX = 560, kY = 420;

// The pop-up windows' edge is stroked in this grey.
constexpr uint32_t kPopUpEdge = 0x111111u;

class PopUpsDemo : public UiDemoProgram {
protected:
    void SetUp() override {
        startDemo();
        // The demo window's "Pop-ups and colours" button.
        xtest_click(60 + 222, 60 + 286);
        ASSERT_TRUE(waitPopUps([](const Values&) { return true; }));
        ASSERT_TRUE(pump_until([] { return screen_pixel(kX + 5, kY + 200) == 0xD6D6D6u; }));
        settle(300);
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
    // gone, no new line comes.
    void expectNoChangeOnceClosed(int x, int y) {
        EXPECT_TRUE(pump_until([&] { return screen_pixel(x, y) != kPopUpEdge; }));
        settle(250);
        drain();
        EXPECT_TRUE(lines("popups ").empty()) << lines("popups ").front();
    }
    // Presses at the window point and holds the button.
    void press(int x, int y, int pause = 150) {
        xtest_move(kX + x, kY + y);
        settle(60);
        xtest_button(1, true);
        settle(pause);
    }
    // Presses at the window point, then moves through the screen points, and
    // releases at the last one.
    void drag(int x, int y, std::initializer_list<std::pair<int, int>> through, int pause = 120) {
        press(x, y, pause);
        for (const auto& [sx, sy] : through) {
            xtest_move(sx, sy);
            settle(pause);
        }
        xtest_button(1, false);
        settle(60);
    }

    Window other_ = 0;
};

// The grid pop-up of the "Tiles" item (24 × 24 at (10, 52), six pictures):
// pressed at its centre it opens with its corner at (item top, click + 8),
// two pixels lower on the screen, cells of 25 × 25 three to a row.
constexpr int kGridLeft = kX + 22 + 8, kGridTop = kY + 52 + 2;
int grid_x(int cell) { return kGridLeft + 2 + 25 * (cell % 3) + 12; }
int grid_y(int cell) { return kGridTop + 2 + 25 * (cell / 3) + 12; }

TEST_F(PopUpsDemo, GridPopUpChoosesByDragOrByTwoClicks) {
    // Press, drag to cell 4, release.
    drag(22, 64, {{grid_x(1), grid_y(1)}, {grid_x(4), grid_y(4)}});
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("tile") == "4"; }));
    // A click leaves the pop-up open; a second click chooses.
    xtest_click(kX + 22, kY + 64);
    ASSERT_TRUE(pump_until([] { return screen_pixel(kGridLeft, kGridTop) == kPopUpEdge; }));
    settle(400);
    xtest_move(grid_x(2), grid_y(2));
    settle(100);
    EXPECT_EQ(screen_pixel(kGridLeft, kGridTop), kPopUpEdge);  // still open
    xtest_click(grid_x(2), grid_y(2));
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("tile") == "2"; }));
    // Released below the window, within its width: nothing chosen.
    drag(22, 64, {{grid_x(4), grid_y(4)}, {grid_x(4), kGridTop + 53 + 12}});
    expectNoChangeOnceClosed(kGridLeft, kGridTop);
    // Escape while the pop-up stays open after a click closes it at once.
    xtest_click(kX + 22, kY + 64);
    ASSERT_TRUE(pump_until([] { return screen_pixel(kGridLeft, kGridTop) == kPopUpEdge; }));
    settle(400);
    xtest_move(grid_x(5), grid_y(5));
    settle(100);
    xtest_key(XK_Escape);
    expectNoChangeOnceClosed(kGridLeft, kGridTop);
    // The pop-up is gone for good: a click on the window's plain background
    // chooses nothing.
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

TEST_F(PopUpsDemo, CustomListScrollsWhileHeldAndAnswersItsInformationArea) {
    // Held still over the lower strip it scrolls on; released over the
    // first cell it chooses the entry shown there.
    drag(125, 62, {{kListX, kLowerStrip}, {kListX, list_y(0)}}, 400);
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("list") != "3"; }));
    const int first = std::stoi(last_.at("list"));
    EXPECT_GE(first, 3);  // more rows than the one move into the strip gives
    EXPECT_LE(first, 30);
    // Released in the information area: 4095.
    drag(125, 62, {{kListX, list_y(3)}, {kListX, kInformation}});
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("list") == "4095"; }));
}

// The "Opacity" swatch (variant 1, alpha 128, at (70, 106), 80 × 24): its
// colour pop-up opens at the item's bottom-left corner, two pixels lower,
// the top band one pixel in.
constexpr int kSwatchX = 90, kSwatchY = 118;
constexpr int kColourLeft = kX + 70, kColourTop = kY + 130 + 2;

TEST_F(PopUpsDemo, SwatchPicksFromAnotherWindowAndFromItsBand) {
    // Another client's window of a known colour, beside ours.
    showOtherWindow(1400, 700, 0x3C78B4);
    ASSERT_TRUE(pump_until([] { return screen_pixel(1420, 720) == 0x3C78B4u; }));
    // Mid-drag the swatch shows the colour under the pointer.
    press(kSwatchX, kSwatchY);
    xtest_move(1420, 720);
    EXPECT_TRUE(pump_until([] { return screen_pixel(kX + 100, kY + kSwatchY) == 0x3C78B4u; }));
    xtest_button(1, false);
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("opacity") != "128,40,120,220"; }));
    EXPECT_EQ(last_.at("opacity"), "128,60,120,180");  // the alpha kept
    // Over the pop-up's top band: the band's pixel.
    press(kSwatchX, kSwatchY);
    ASSERT_TRUE(pump_until([] { return screen_pixel(kColourLeft, kColourTop) == kPopUpEdge; }));
    xtest_move(kColourLeft + 60, kColourTop + 5);
    settle(150);
    const uint32_t band = screen_pixel(kColourLeft + 60, kColourTop + 5);
    xtest_button(1, false);
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("opacity") != "128,60,120,180"; }));
    EXPECT_EQ(last_.at("opacity"), "128," + std::to_string(band >> 16) + "," + std::to_string((band >> 8) & 255) +
                                       "," + std::to_string(band & 255));
    // Escape mid-drag: the colour stays, the swatch shows it again.
    press(kSwatchX, kSwatchY);
    xtest_move(1420, 720);
    ASSERT_TRUE(pump_until([] { return screen_pixel(kX + 100, kY + kSwatchY) == 0x3C78B4u; }));
    xtest_key(XK_Escape);
    settle(100);
    xtest_move(1425, 725);
    settle(60);
    xtest_button(1, false);
    expectNoChangeOnceClosed(kColourLeft, kColourTop);
    EXPECT_TRUE(pump_until([&] { return screen_pixel(kX + 100, kY + kSwatchY) == band; }));
}

TEST_F(PopUpsDemo, StringListSubMenuAnswersItsListAndEntry) {
    // "Shape" (variant 0 over list 90): its third choice leads to list 120;
    // the keyboard walks the menu there and takes the sub-menu's second entry.
    xtest_click(kX + 100, kY + 36);
    settle(300);
    for (KeySym k : {XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Return}) {
        xtest_key(k);
        settle(80);
    }
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("shape") != "1"; }));
    EXPECT_EQ(last_.at("shape"), "30721");  // 120 × 256 + 1
}

// The "Bars" pad (eight bars of 0..100 over 186 pixels from x = 352, rows
// 27 to 95): a drag from bar 1 straight to bar 6 in one move sets the bars
// it passed over as well.
int bar_x(int bar) { return kX + 352 + bar * 186 / 8 + 10; }

TEST_F(PopUpsDemo, AFastDragAcrossBarsFillsTheBarsBetween) {
    press(bar_x(1) - kX, 60, 120);
    xtest_move(bar_x(6), kY + 60);
    settle(120);
    xtest_button(1, false);
    ASSERT_TRUE(waitPopUps([](const Values& v) { return v.at("bars") != "10,30,50,70,90,70,50,30"; }));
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
