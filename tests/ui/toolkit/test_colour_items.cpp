// Colour swatches and the colour pop-up through scripted pointers: picking
// from our windows and from the screen reader with alpha kept, releases
// before any read, the opacity strip, floats through bytes, colour squares.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/app_infos.h"
#include "popup_fixture.h"
#include "ui/toolkit/colour_popup.h"
#include "ui/toolkit/item_frames.h"

using namespace popup_fixture;

namespace {

e_uiallinfos swatch_record(int variant) {
    e_uiallinfos rec = item_record(kItemColorPop, Rect{10, 10, 40, 100});
    rec.info.displayVariant = uint8_t(variant);
    rec.info.frameStyle = 0;
    return rec;
}

// The pop-up's top-left on the screen for an item of w: below the item's
// bottom-left corner (and 2 more, as pop-ups stand below their point).
Point popup_origin(const OneItemWindow& w) {
    const Rect r = w.set.items[0]->info.rect;
    return {int16_t(100 + r.bottom + 2), int16_t(200 + r.left)};
}

// A pointer position in the pop-up over the owner's pixel (v, h).
Point over_owner(const OneItemWindow& w, int v, int h) {
    const Point o = popup_origin(w);
    return {int16_t(100 + v - o.v), int16_t(200 + h - o.h)};
}

normalcolor gScreen{255, 0, 0, 0};
bool gScreenRead = false;
bool fake_screen(Point, normalcolor* c) {
    gScreenRead = true;
    *c = gScreen;
    return true;
}

bool same(normalcolor a, normalcolor b) {
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

TEST(ColourItems, PickingKeepsAlphaAndNeedsARead) {
    Scripted scripted;
    set_screen_colour_reader(fake_screen);
    gScreen = {255, 7, 8, 9};
    struct Case { bool overOwner, offScreen; normalcolor expected; bool screenRead; };
    const Case cases[] = {
        {true, false, normalcolor{77, 30, 160, 220}, false},  // our own window, from its port
        {false, true, normalcolor{77, 7, 8, 9}, true},        // elsewhere: the screen reader
        {false, false, normalcolor{77, 1, 2, 3}, false},      // released before any read
    };
    for (const Case& c : cases) {
        OneItemWindow w(swatch_record(0));
        fill_rect(w.window.ctx, Rect{200, 300, 220, 320}, normalcolor{255, 30, 160, 220});
        normalcolor colour{77, 1, 2, 3};
        w.item()->SetDataPointer(reinterpret_cast<char*>(&colour));
        if (c.overOwner) gPopUpScript = {over_owner(w, 205, 305)};
        if (c.offScreen) gPopUpScript = {Point{-3000, -3000}};
        gScreenRead = false;
        w.item()->Act(&w.set, Point{20, 20});
        EXPECT_TRUE(same(colour, c.expected)) << int(colour.red) << " " << int(colour.green) << " " << int(colour.alpha);
        EXPECT_EQ(gScreenRead, c.screenRead);
    }
    set_screen_colour_reader(nullptr);
}

TEST(ColourItems, ThePopUpsOwnColumnsArePicked) {
    Scripted scripted;
    OneItemWindow w(swatch_record(0));
    normalcolor colour{200, 0, 0, 0};
    w.item()->SetDataPointer(reinterpret_cast<char*>(&colour));
    // The red column's top row is full red, whatever the palette picture.
    gPopUpScript = {red_column_top()};
    w.item()->Act(&w.set, Point{20, 20});
    EXPECT_TRUE(same(colour, normalcolor{200, 255, 0, 0}));
}

TEST(ColourItems, EscapeKeepsTheColour) {
    Scripted scripted;
    OneItemWindow w(swatch_record(0));
    normalcolor colour{77, 1, 2, 3};
    w.item()->SetDataPointer(reinterpret_cast<char*>(&colour));
    gPopUpScript = {red_column_top()};
    gAppInfos.keys[kKeyEscape] = 1;
    w.item()->Act(&w.set, Point{20, 20});
    gAppInfos.keys[kKeyEscape] = 0;
    EXPECT_TRUE(same(colour, normalcolor{77, 1, 2, 3}));
}

TEST(ColourItems, OpacityStripDrags) {
    Scripted scripted;
    struct Case { uint8_t start; int dv; uint8_t alpha; };
    const Case cases[] = {{64, -64, 191}, {64, 60, 0}, {64, -400, 255}};
    for (const Case& c : cases) {
        OneItemWindow w(swatch_record(1));
        normalcolor colour{c.start, 10, 20, 30};
        w.item()->SetDataPointer(reinterpret_cast<char*>(&colour));
        const Point press{20, 95};  // on the strip
        w.host()->drag = {Point{int16_t(press.v + c.dv / 2), 95}, Point{int16_t(press.v + c.dv), 95}};
        w.item()->Act(&w.set, press);
        EXPECT_EQ(colour.alpha, c.alpha) << c.dv;
        EXPECT_EQ(colour.red, 10);
        // The strip never opens the pop-up: the only window is the text display.
        for (const PopUpShown& shown : gPopUpHosts) EXPECT_EQ(shown.width, 320);
        gPopUpHosts.clear();
    }
}

TEST(ColourItems, FloatColoursPassThroughBytes) {
    Scripted scripted;
    OneItemWindow w(swatch_record(2));
    float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    w.item()->SetDataPointer(reinterpret_cast<char*>(colour));
    w.host()->drag = {Point{20, 95}};
    w.item()->Act(&w.set, Point{20, 95});
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
    float wild[4] = {NAN, 7.0f, -1.0f, NAN};
    w.item()->SetDataPointer(reinterpret_cast<char*>(wild));
    w.item()->Act(&w.set, Point{20, 20});  // the pop-up, released at once
    EXPECT_FLOAT_EQ(wild[0], 0.0f);
    EXPECT_FLOAT_EQ(wild[1], 1.0f);
    EXPECT_FLOAT_EQ(wild[2], 0.0f);
}

TEST(ColourItems, SquaresOpenThePopUpForTheSquareHit) {
    Scripted scripted;
    OneItemWindow w(swatch_record(0));
    fill_rect(w.window.ctx, Rect{250, 300, 260, 310}, normalcolor{255, 90, 91, 92});
    normalcolor colours[5];
    for (auto& c : colours) c = {255, 1, 1, 1};
    const Rect r{20, 10, 40, 110};
    // The pop-up stands below square 2's bottom-left (left + 40).
    gPopUpScript = {Point{int16_t(250 - 40 - 2 + 5), int16_t(300 - 50 + 5)}};
    const Point click{25, 55};  // left + 45
    docolorsquares(&w.window, r, 5, colours, false, &click, 0);
    EXPECT_TRUE(same(colours[2], normalcolor{255, 90, 91, 92}));
    EXPECT_TRUE(same(colours[1], normalcolor{255, 1, 1, 1}));
    EXPECT_EQ(gPopUpHosts.size(), 1u);
}
