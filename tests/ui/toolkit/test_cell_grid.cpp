// Cell grids: layouts by mode and count, cell rectangles in both orders,
// hits at cell edges, and grids that have no cells.
#include <gtest/gtest.h>

#include "ui/toolkit/cell_grid.h"

namespace {
Rect rect(int top, int left, int bottom, int right) {
    return {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}
}  // namespace

TEST(CellGrid, MatrixParamsByModeAndCount) {
    struct Case { short mode, count; Rect r; int columns, cellWidth, cellHeight, cells; };
    const Case cases[] = {
        {0, 6, rect(0, 0, 100, 300), 3, 100, 50, 6},   // two rows of three fit 3:1 best
        {0, 3, rect(0, 0, 100, 300), 3, 100, 100, 3},  // three or fewer: one row
        {0, 6, rect(0, 0, 100, 500), 6, 83, 100, 6},   // very wide: one row
        {0, 6, rect(0, 0, 300, 100), 2, 50, 100, 6},   // tall: two columns of three
        {0, 4, rect(0, 0, 100, 100), 2, 50, 50, 4},    // square: two by two
        {0, 7, rect(0, 0, 100, 150), 1, 150, 14, 7},   // prime count: one column
        {1, 6, rect(10, 20, 70, 120), 1, 100, 10, 6},  {2, 6, rect(0, 0, 60, 120), 6, 20, 60, 6},
        {4, 7, rect(0, 0, 90, 90), 3, 30, 30, 7},      {0, 100, rect(0, 0, 800, 800), 8, 100, 100, 64},
        {2, 1, rect(0, 0, 2, 2), 1, 4, 4, 1},          {-2, 5, rect(0, 0, 30, 40), -2, 40, 30, 5},
        {0, 5, rect(0, 0, 0, 100), 5, 20, 4, 5},       {0, 6, rect(0, 0, 0, 0), 6, 4, 4, 6},  // no height, no size
        {1, 0, rect(0, 0, 10, 10), 1, 10, 10, 1},
    };
    for (const Case& c : cases) {
        BoxArray g{};
        Get_matrixParams(&g, c.mode, c.count, c.r);
        EXPECT_EQ(g.columns, c.columns) << c.mode << "/" << c.count;
        EXPECT_EQ(g.cellWidth, c.cellWidth) << c.mode << "/" << c.count;
        EXPECT_EQ(g.cellHeight, c.cellHeight) << c.mode << "/" << c.count;
        EXPECT_EQ(g.count, c.cells) << c.mode << "/" << c.count;
        EXPECT_EQ(g.left, c.r.left);
        EXPECT_EQ(g.top, c.r.top);
    }
}

TEST(CellGrid, AutoBoxmatrixShapesAndSize) {
    struct Case { short mode, count; int columns; int height, width; };
    const Case cases[] = {
        {0, 6, 3, 2 * 10, 3 * 20}, {0, 9, 3, 3 * 10, 3 * 20}, {0, 5, 5, 10, 5 * 20}, {0, 8, 4, 2 * 10, 4 * 20},
        {1, 4, 1, 4 * 10, 20},     {2, 4, 4, 10, 4 * 20},     {4, 7, 3, 3 * 10, 3 * 20}, {-1, 1, 1, 10, 20},
        {0, 0, 1, 0, 0},           {3, -4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        BoxArray g{};
        Point size{-1, -1};
        Get_AutoBoxmatrix(&size, &g, c.mode, c.count, 20, 10);
        EXPECT_EQ(g.columns, c.columns) << c.mode << "/" << c.count;
        EXPECT_EQ(size.v, c.height) << c.mode << "/" << c.count;
        EXPECT_EQ(size.h, c.width) << c.mode << "/" << c.count;
        EXPECT_EQ(g.left, 2);
        EXPECT_EQ(g.top, 2);
    }
    BoxArray empty{};
    Point size{};
    Get_AutoBoxmatrix(&size, &empty, 0, 0, 20, 10);
    EXPECT_EQ(Hit_matrixBox(&empty, {2, 2}), -1);
}

TEST(CellGrid, CellsInBothOrdersAndHalfOpenHits) {
    const BoxArray g{10, 5, 7, 10, 20, 4};  // 10 cells, 4 columns, 3 rows per column
    Rect r;
    Get_matrixBox(&r, &g, 5);
    EXPECT_EQ(r.left, 5 + 10);
    EXPECT_EQ(r.top, 7 + 20);
    EXPECT_EQ(r.right, 25);
    EXPECT_EQ(r.bottom, 47);
    Get_matrixVBox(&r, &g, 3);  // column 1, row 0
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 7);

    struct Case { Point p; short rowWise, columnWise; };
    const Case cases[] = {
        {{7, 5}, 0, 0},    {{26, 14}, 0, 0},  {{27, 14}, 4, 1},  {{7, 15}, 1, 3},  {{27, 15}, 5, 4},
        {{6, 5}, -1, -1},  {{7, 4}, -1, -1},  {{47, 45}, -1, -1}, {{67, 35}, -1, -1}, {{47, 25}, -1, 8},
        {{47, 15}, 9, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hit_matrixBox(&g, c.p), c.rowWise) << c.p.v << "," << c.p.h;
        EXPECT_EQ(Hit_VmatrixBox(&g, c.p), c.columnWise) << c.p.v << "," << c.p.h;
    }
    for (const BoxArray& none : {BoxArray{0, 0, 0, 10, 10, 1}, BoxArray{5, 0, 0, 10, 10, 0}, BoxArray{5, 0, 0, 10, 10, -2}}) {
        EXPECT_EQ(Hit_matrixBox(&none, {1, 1}), -1);
        EXPECT_EQ(Hit_VmatrixBox(&none, {1, 1}), -1);
    }
}

TEST(CellGrid, LabelLeftBoxes) {
    struct Case { Rect r; int boxRight, labelLeft; };
    const Case cases[] = {{rect(0, 10, 12, 200), 28, 28}, {rect(5, 10, 30, 200), 35, 35}};
    for (const Case& c : cases) {
        Rect label = c.r, box{};
        Get_LabelLeft_Boxes(&label, &box);
        EXPECT_EQ(box.left, c.r.left);
        EXPECT_EQ(box.top, c.r.top);
        EXPECT_EQ(box.bottom, c.r.bottom);
        EXPECT_EQ(box.right, c.boxRight);
        EXPECT_EQ(label.left, c.labelLeft);
        EXPECT_EQ(label.right, c.r.right);
    }
}
