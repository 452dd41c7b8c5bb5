// Pop-up items through the scripted menu and pointer: string-list menus
// and their value codes, the grid pop-up's release rules, the custom list's
// messages, scrolling and information area, and the direct pop-up.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/app_infos.h"
#include "popup_fixture.h"
#include "ui/toolkit/cell_grid.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/popup_window_rules.h"

using namespace popup_fixture;

namespace {

e_uiallinfos popup_record(int variant, short resource, short entries = 0) {
    e_uiallinfos rec = item_record(kItemPopMenu, Rect{10, 10, 30, 130});
    // Going through int8_t first keeps a negative variant's bit pattern in the unsigned field: −1
    // is held as 255.
    rec.info.displayVariant = uint8_t(int8_t(variant));
    rec.info.resourceNumber = resource;
    // The tests pass a count for grids and custom lists; for string-list menus it stays 0, as
    // those lists carry their count in their first string.
    rec.entries = entries;
    rec.info.frameStyle = 2;
    return rec;
}

// Items hold a raw pointer to this variable, so it sits at file scope and outlives their windows.
// The tests share it, and each sets it before the click.
int16_t gVariable = 0;

}  // namespace

TEST(PopMenuItem, StringListMenusStoreTheirCodes) {
    Scripted scripted;
    gLists[3] = {"3", "one", "two", "three"};
    // The digits in an item's name tie a sub-menu to it: the first item here opens list 120.
    gLists[7] = {"2", "Blur120_", "Plain"};
    gLists[120] = {"2", "Soft", "Hard"};
    // Answers count from 1 and stored values from 0, so 3 stores 2. For a sub-menu the list number
    // sits above the low byte: 120 × 256 + 2 = 30722 stores 30721, which still fits 16 bits.
    struct Case { short list; int32_t answer; int16_t before, after; int lastActed; };
    const Case cases[] = {
        {3, 3, 0, 2, 0},                  // the third item stores 2
        {7, 120 * 256 + 2, 0, 30721, 0},  // entry 2 of the sub-menu of list 120
        {3, 0, 1, 1, -1},                 // dismissed: unchanged, last acted −1
        {3, 129, 1, 1, -1},               // an item above 128 is no choice
    };
    for (const Case& c : cases) {
        OneItemWindow w(popup_record(0, c.list));
        gVariable = c.before;
        w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
        // Starting from 0 makes the −1 of a dismissed menu visible as something the click wrote.
        w.set.lastActed = 0;
        // The scripted menu replies while Act is running, so the answer has to be in place before
        // the click.
        gMenuAnswer = c.answer;
        gMenusShown.clear();
        w.item()->Act(&w.set, Point{15, 20});
        EXPECT_EQ(gVariable, c.after) << c.list << " " << c.answer;
        EXPECT_EQ(w.set.lastActed, c.lastActed);
        ASSERT_EQ(gMenusShown.size(), 1u);
        EXPECT_EQ(w.item()->info.highlight, 0);
    }
}

TEST(PopMenuItem, MenuChecksTheValueAndGreysByTheMask) {
    Scripted scripted;
    gLists[3] = {"3", "one", "two", "three"};
    e_uiallinfos rec = popup_record(0, 3);
    // Each bit stands for one entry, lowest first: 5 is binary 101, so bits 0 and 2 are set.
    rec.kindWord2 = 5;  // greys entries 1 and 3
    OneItemWindow w(rec);
    // The value counts from 0, so 1 puts the check mark on the second entry.
    gVariable = 1;
    w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
    w.item()->Act(&w.set, Point{15, 20});
    ASSERT_EQ(gMenusShown.size(), 1u);
    const auto& e = gMenusShown[0].entries;
    // The size is asserted before the entries are indexed, since a shorter menu would be read past
    // its end.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].greyed && !e[1].greyed && e[2].greyed);
    EXPECT_TRUE(!e[0].checked && e[1].checked && !e[2].checked);
}

TEST(PopMenuItem, NothingOpensWithoutVariableStateOrCount) {
    Scripted scripted;
    gLists[3] = {"3", "one", "two", "three"};
    gLists[4] = {"many", "one"};
    // This answer would store 1 if a menu opened, so the variable staying 0 shows that no choice
    // was taken.
    gMenuAnswer = 2;
    struct Case { short list; int8_t state; bool bound; };
    // Each case lacks exactly one condition: an active state, a bound variable, or a first string
    // that can be read as a count.
    const Case cases[] = {{3, 0, true}, {3, 1, false}, {4, 1, true}};
    for (const Case& c : cases) {
        e_uiallinfos rec = popup_record(0, c.list);
        rec.info.state = c.state;
        OneItemWindow w(rec);
        gVariable = 0;
        if (c.bound) w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
        gMenusShown.clear();
        w.item()->Act(&w.set, Point{15, 20});
        EXPECT_TRUE(gMenusShown.empty()) << c.list;
        EXPECT_EQ(gVariable, 0);
    }
}

TEST(PopMenuItem, GridPopUpReleaseRules) {
    Scripted scripted;
    // Cells of 21 × 21 for a 20 × 20 item, six of them.
    BoxArray grid{};
    Point size{};
    // The test builds the same grid as the pop-up should, so that its pointer positions come from
    // the layout itself. The index given to Get_matrixBox is also the value stored.
    Get_AutoBoxmatrix(&size, &grid, 0, 6, 21, 21);
    Rect c4, c1;
    Get_matrixBox(&c4, &grid, 4);
    Get_matrixBox(&c1, &grid, 1);
    const Point in4{int16_t(c4.top + 5), int16_t(c4.left + 5)}, in1{int16_t(c1.top + 5), int16_t(c1.left + 5)};
    // The last point of a script is where the button is released. A release to the right takes the
    // cell the pointer was last on, here 4, not the final cell of the grid; below or to the left,
    // nothing is taken.
    struct Case { std::vector<Point> script; int16_t expected; };
    const Case cases[] = {
        {{in1, in4}, 4},                                            // drag to cell 4, release there
        {{in4, Point{int16_t(size.v + 40), in4.h}}, 0},             // released below: unchanged
        {{in4, Point{in4.v, int16_t(size.h + 50)}}, 4},             // to the right: the last cell
        {{in4, Point{in4.v, -3}}, 0},                               // to the left: unchanged
    };
    for (const Case& c : cases) {
        e_uiallinfos rec = popup_record(2, 500, 6);
        rec.info.rect = Rect{10, 10, 30, 30};
        OneItemWindow w(rec);
        gVariable = 0;
        w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
        gPopUpScript = c.script;
        w.item()->Act(&w.set, Point{15, 20});
        EXPECT_EQ(gVariable, c.expected) << c.script.back().v << "," << c.script.back().h;
        ASSERT_FALSE(gPopUpHosts.empty());
        // The pop-up stands below the item's top, right of the click.
        EXPECT_EQ(gPopUpHosts.back().left, 200 + 28);
        // The window is only 3 wider than the grid, so the release at size.h + 50 in the third
        // case falls well outside it.
        EXPECT_EQ(gPopUpHosts.back().width, size.h + 3);
    }
}

namespace {

struct ListCall { short index, message; };
std::vector<ListCall> gListCalls;
int32_t gAskTotal = 40;
short gEnlargeBy = 0;

// What data points to depends on the message: a 32-bit total for 14, a Point holding the window
// size for 17. Other messages are only logged, so the order of calls can be checked afterwards.
void list_proc(Edoc*, uitem*, Rect* r, short index, short message, void* data) {
    gListCalls.push_back({index, message});
    if (message == 14) *static_cast<int32_t*>(data) = gAskTotal;
    if (message == 7 && r) *r = Rect{0, 0, 20, 60};
    // The procedure adds to the height it was given, and that extra height becomes the information
    // area.
    if (message == 17) static_cast<Point*>(data)->v = int16_t(static_cast<Point*>(data)->v + gEnlargeBy);
}

}  // namespace

TEST(PopMenuItem, CustomListMessagesScrollingAndInformationArea) {
    Scripted scripted;
    gListCalls.clear();
    gAskTotal = 40;
    gEnlargeBy = 30;
    e_uiallinfos rec = popup_record(4, 0, 10);
    rec.info.placement = 1;  // one column of ten cells of 60 × 20
    OneItemWindow w(rec);
    w.set.SetCustomProc(0, popup_list_proc_as_item_proc(list_proc));
    gVariable = 0;
    w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
    BoxArray grid{};
    Point size{};
    Get_AutoBoxmatrix(&size, &grid, 1, 10, 60, 20);
    // The layout is worked out from the same numbers the pop-up gets: the grid, the grid made 30
    // higher by message 17, 40 entries in total and 10 shown. The pointer targets below depend on
    // all four.
    const CustomListLayout layout = custom_list_layout(size, Point{int16_t(size.v + 30), size.h}, 40, 10);
    const Point lower{int16_t(layout.lowerStrip + 2), 20};
    const Point info{int16_t(layout.informationArea.top + 3), 20};
    gPopUpScript = {lower, lower, lower, info};
    // Cleared again right before the click, so that entry 0 of the log is the first message of the
    // click itself.
    gListCalls.clear();
    w.item()->Act(&w.set, Point{15, 20});
    EXPECT_EQ(gVariable, kPopUpInformationArea);
    // Before layout 14 and 7, after it 17; cells (6 for the current, else 1), 18, 13.
    ASSERT_GE(gListCalls.size(), 15u);
    EXPECT_EQ(gListCalls[0].message, 8);  // the closed item drawn lit
    size_t k = 1;
    EXPECT_EQ(gListCalls[k++].message, 14);
    EXPECT_EQ(gListCalls[k++].message, 7);
    EXPECT_EQ(gListCalls[k++].message, 17);
    // The variable holds 0, so the first cell is the current one and gets 6, the other nine get 1.
    EXPECT_EQ(gListCalls[k].message, 6);
    EXPECT_EQ(gListCalls[k].index, 0);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(gListCalls[k + size_t(i)].message, 1);
    k += 10;
    EXPECT_EQ(gListCalls[k++].message, 18);
    EXPECT_EQ(gListCalls[k++].message, 13);
    // Held over the lower strip: each step scrolls a row, cells redrawn from the offset.
    int shownAfterScroll = -1;
    // The search goes on from k, past the opening draw that reaches index 9 only. Three steps over
    // the strip move the ten rows from 0..9 to 3..12, so the highest index must be 12; max needs
    // its explicit int because the index is a short.
    for (; k < gListCalls.size(); ++k)
        if (gListCalls[k].message == 1 || gListCalls[k].message == 6) shownAfterScroll = std::max<int>(shownAfterScroll, gListCalls[k].index);
    EXPECT_EQ(shownAfterScroll, 12);  // three rows down: entries 3 to 12
}

// The plain grid takes the last cell when the button is released to the right of it; a custom list
// that has scrolled must not, and keeps the old value.
TEST(PopMenuItem, CustomListReleasedOverNoCellAfterScrollingChoosesNothing) {
    Scripted scripted;
    gAskTotal = 40;
    // Without extra height there is no information area, so the layout below gets the grid's size
    // twice.
    gEnlargeBy = 0;
    e_uiallinfos rec = popup_record(4, 0, 10);
    rec.info.placement = 1;
    OneItemWindow w(rec);
    w.set.SetCustomProc(0, popup_list_proc_as_item_proc(list_proc));
    gVariable = 5;
    w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
    BoxArray grid{};
    Point size{};
    Get_AutoBoxmatrix(&size, &grid, 1, 10, 60, 20);
    const CustomListLayout layout = custom_list_layout(size, size, 40, 10);
    const Point lower{int16_t(layout.lowerStrip + 2), 20};
    // Scrolled, then released inside the window beside the cells.
    gPopUpScript = {lower, lower, Point{40, int16_t(size.h + 2)}};
    w.item()->Act(&w.set, Point{15, 20});
    EXPECT_EQ(gVariable, 5);
    EXPECT_EQ(w.set.lastActed, -1);
}

TEST(PopMenuItem, DirectPopUp) {
    Scripted scripted;
    gLists[3] = {"3", "one", "two", "three"};
    OneItemWindow w(popup_record(0, 3));
    // The answer 2 stores 1. The result is 1 when the value changed, and with Option held also
    // when the same value was chosen again.
    struct Case { int16_t before; int32_t answer; int32_t option; int result; int16_t after; };
    const Case cases[] = {
        {0, 2, 0, 1, 1},  // changed
        {1, 2, 0, 0, 1},  // the value it held
        {1, 2, 1, 1, 1},  // the same with Option held
        {1, 0, 0, 0, 1},  // dismissed
    };
    for (const Case& c : cases) {
        e_uiallinfos rec = popup_record(0, 3);
        int16_t variable = c.before;
        gMenuAnswer = c.answer;
        gAppInfos.optionKey = c.option;
        EXPECT_EQ(DirectPopUp(&w.set, &rec, 2, 0, Rect{0, 0, 16, 100}, Point{5, 5}, &variable), c.result);
        EXPECT_EQ(variable, c.after);
    }
    // The key state is global, so it is put back for the tests that follow.
    gAppInfos.optionKey = 0;
}

TEST(PopMenuItem, CommandOptionPutsTheGridAtTheClick) {
    Scripted scripted;
    // Only both keys together move the pop-up. It normally hangs from the item's top, 100 + 10 + 2
    // = 112; with both keys it hangs from the click at 15, giving 100 + 15 + 8 + 2 = 125.
    struct Case { int32_t command, option; short top; };
    // The window stands at (100, 200); pop-ups stand 2 below their point.
    const Case cases[] = {{0, 0, 100 + 10 + 2}, {1, 0, 100 + 10 + 2}, {1, 1, 100 + 15 + 8 + 2}};
    for (const Case& c : cases) {
        e_uiallinfos rec = popup_record(2, 500, 6);
        rec.info.rect = Rect{10, 10, 30, 30};
        OneItemWindow w(rec);
        gVariable = 0;
        w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
        gAppInfos.commandKey = c.command;
        gAppInfos.optionKey = c.option;
        w.item()->Act(&w.set, Point{15, 20});
        ASSERT_FALSE(gPopUpHosts.empty());
        EXPECT_EQ(gPopUpHosts.back().top, c.top) << c.command << c.option;
    }
    gAppInfos.commandKey = 0;
    gAppInfos.optionKey = 0;
}

TEST(PopMenuItem, InactiveTextLookIsVeiledUnlessSchemeSix) {
    Scripted scripted;
    gLists[3] = {"3", "one", "two", "three"};
    struct Case { int8_t scheme; bool veiled; };
    const Case cases[] = {{3, true}, {6, false}};
    for (const Case& c : cases) {
        e_uiallinfos rec = popup_record(0, 3);
        rec.info.state = 0;
        rec.info.frameStyle = 0;
        rec.info.colourScheme = c.scheme;
        OneItemWindow w(rec);
        // The window is painted black first, so a pixel other than 0 inside the item can only come
        // from drawing it.
        fill_rect(w.window.ctx, Rect{0, 0, 100, 200}, normalcolor{255, 0, 0, 0});
        w.item()->Draw(&w.set);
        const uint32_t px = rgb_at_port(w.window, 50, 20);
        EXPECT_EQ(px != 0, c.veiled) << int(c.scheme);
    }
}

TEST(PopMenuItem, EscapeClosesPopUpWindowsWithNoChoice) {
    Scripted scripted;
    BoxArray grid{};
    Point size{};
    Get_AutoBoxmatrix(&size, &grid, 0, 6, 21, 21);
    Rect c4;
    Get_matrixBox(&c4, &grid, 4);
    e_uiallinfos rec = popup_record(2, 500, 6);
    rec.info.rect = Rect{10, 10, 30, 30};
    OneItemWindow w(rec);
    // Neither 0 nor the 4 under the pointer, so a stored choice or a reset would both show.
    gVariable = 1;
    w.item()->SetDataPointer(reinterpret_cast<char*>(&gVariable));
    gPopUpScript = {Point{int16_t(c4.top + 5), int16_t(c4.left + 5)}};
    // The key is down before the click begins; without it, the release over cell 4 would store 4.
    gAppInfos.keys[kKeyEscape] = 1;
    w.item()->Act(&w.set, Point{15, 20});
    gAppInfos.keys[kKeyEscape] = 0;
    EXPECT_EQ(gVariable, 1);
    EXPECT_EQ(w.set.lastActed, -1);
}
