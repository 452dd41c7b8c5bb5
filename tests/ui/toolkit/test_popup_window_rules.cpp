// Grid and custom-list pop-up windows without a window: cell sizes, the
// release rule, layouts with scroll strips and information area, scrolling
// and answers.
#include <gtest/gtest.h>

#include "ui/toolkit/popup_window_rules.h"

namespace {
Point pt(int v, int h) { return {int16_t(v), int16_t(h)}; }
bool same(Rect a, Rect b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }
}  // namespace

TEST(PopupWindowRules, GridCellsAndRelease) {
    const Rect item{10, 20, 42, 52};
    EXPECT_EQ(popup_grid_cell(item, 2).h, 33);
    EXPECT_EQ(popup_grid_cell(item, 2).v, 33);
    EXPECT_EQ(popup_grid_cell(item, 3).h, 200);

    struct Case { Point p; bool nothing; };
    const Point size = pt(100, 80);
    const Case cases[] = {
        {pt(50, 40), false}, {pt(-1, 40), true},  {pt(50, -1), true},   // above, left
        {pt(100, 40), true}, {pt(100, 79), true}, {pt(99, 79), false},  // below within the width
        {pt(50, 80), false}, {pt(300, 200), false},                     // to the right keeps the cell
    };
    for (const Case& c : cases) EXPECT_EQ(popup_release_chooses_nothing(c.p, size), c.nothing) << c.p.v << "," << c.p.h;
    EXPECT_TRUE(popup_release_keeps_open(0.29));
    EXPECT_FALSE(popup_release_keeps_open(0.3));
}

TEST(PopupWindowRules, ProcedureRequestsInBounds) {
    EXPECT_EQ(custom_list_total(5, 10), 10);
    EXPECT_EQ(custom_list_total(40, 10), 40);
    EXPECT_EQ(custom_list_total(1 << 30, 10), 32767);
    EXPECT_TRUE(same(custom_list_cell({0, 0, 1, 2}), Rect{0, 0, 4, 4}));
    EXPECT_TRUE(same(custom_list_cell({0, 0, 20, 30}), Rect{0, 0, 20, 30}));
    const Point e = custom_list_enlarged(pt(30000, 10), pt(100, 80), pt(1080, 1920));
    EXPECT_EQ(e.v, 1080);  // at most the screen
    EXPECT_EQ(e.h, 80);    // never below the grid
}

TEST(PopupWindowRules, CustomListLayouts) {
    const Point grid = pt(100, 80);
    // Plain: the grid's size + 3; no strips, no information area.
    CustomListLayout l = custom_list_layout(grid, grid, 10, 10);
    EXPECT_FALSE(l.scrolling);
    EXPECT_FALSE(l.information);
    EXPECT_EQ(l.window.v, 103);
    EXPECT_EQ(l.window.h, 83);
    // An enlarged height adds the information area below the grid.
    l = custom_list_layout(grid, pt(140, 80), 10, 10);
    EXPECT_TRUE(l.information);
    EXPECT_EQ(l.window.v, 143);
    EXPECT_TRUE(same(l.informationArea, Rect{103, 2, 140, 82}));
    // Scrolling: grid 16 lower, 28 more height, the area 14 lower, lower strip at height + 19.
    l = custom_list_layout(grid, pt(140, 80), 40, 10);
    EXPECT_TRUE(l.scrolling);
    EXPECT_EQ(l.gridTop, 18);
    EXPECT_EQ(l.window.v, 171);
    EXPECT_TRUE(same(l.informationArea, Rect{117, 2, 154, 82}));
    EXPECT_EQ(l.lowerStrip, 159);
    l = custom_list_layout(grid, grid, 40, 10);
    EXPECT_EQ(l.window.v, 131);
    EXPECT_EQ(l.lowerStrip, 119);
}

TEST(PopupWindowRules, ScrollingByRows) {
    const CustomListLayout l = custom_list_layout(pt(100, 80), pt(100, 80), 40, 10);
    int32_t offset = 0, current = 3;
    EXPECT_FALSE(custom_list_scroll(l, 5, 2, 10, 40, &offset, &current));  // nothing hidden above
    EXPECT_FALSE(custom_list_scroll(l, 60, 2, 10, 40, &offset, &current)); // over the cells
    int steps = 0;
    while (custom_list_scroll(l, 125, 2, 10, 40, &offset, &current)) ++steps;
    EXPECT_EQ(steps, 15);  // the last ten entries show
    EXPECT_EQ(offset, 30);
    EXPECT_EQ(current, 33);
    // Resting over the lower strip with nothing left below repeats nothing.
    EXPECT_FALSE(custom_list_scrolls_at(l, 125, 2, 10, 40, offset));
    EXPECT_TRUE(custom_list_scrolls_at(l, 13, 2, 10, 40, offset));
    EXPECT_EQ(offset, 30);  // asking moves nothing
    EXPECT_TRUE(custom_list_scroll(l, 13, 2, 10, 40, &offset, &current));
    EXPECT_EQ(offset, 28);
    EXPECT_FALSE(custom_list_scroll(custom_list_layout(pt(100, 80), pt(100, 80), 10, 10), 125, 2, 10, 10, &offset, &current));
}

TEST(PopupWindowRules, CustomListAnswers) {
    struct Case { short cell; int32_t offset; bool nothing, info; int16_t answer; };
    const Case cases[] = {
        {3, 0, false, false, 3},   {3, 12, false, false, 15},
        {-1, 0, false, false, -1}, {-1, 12, false, false, -1},  // over no cell after scrolling: nothing
        {-1, 12, false, true, kPopUpInformationArea},
        {3, 12, true, false, -1},  {-1, 0, true, true, -1},     // the release rule comes first
    };
    for (const Case& c : cases) EXPECT_EQ(custom_list_answer(c.cell, c.offset, c.nothing, c.info), c.answer);
}

TEST(PopupWindowRules, EscapePressedDuringARunEndsIt) {
    const PopUpEscapeWatch before;
    EXPECT_FALSE(before.escaped());
    popup_note_escape_press();  // pressed and released between two pointer events
    EXPECT_TRUE(before.escaped());
    EXPECT_FALSE(PopUpEscapeWatch().escaped());  // a later run starts afresh
}

TEST(PopUpWindowRules, AListTallerThanItsScreenTakesColumnsUntilItFits) {
    const struct {
        short mode, entries, cellHeight, height, want;
    } rows[] = {
        {1, 40, 15, 1000, 1},   // 600 pixels fit: one column stays
        {1, 40, 15, 500, 3},    // 33 rows fit: two columns
        {1, 40, 15, 200, 5},    // 13 rows fit: four columns
        {3, 40, 15, 200, 5},    // two columns of 20 rows do not fit: four
        {4, 40, 15, 1000, 4},   // three columns that fit stay
        {0, 40, 15, 100, 0},    // the square layout and one row keep theirs
        {2, 40, 15, 10, 2},
        {1, 40, 15, 10, 41},    // one row fits: as many columns as entries
        {1, 0, 15, 100, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(popup_mode_to_fit(r.mode, r.entries, r.cellHeight, r.height), r.want)
            << r.mode << " " << r.entries << " " << r.height;
}
