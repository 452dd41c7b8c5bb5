// Grids of equal cells laid into a rectangle, and the cell under a point:
// radio buttons, pop-up windows, colour and vector pads use them.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "ui/toolkit/item_records.h"

// count cells from (left, top), each cellWidth × cellHeight, in `columns`
// columns. A grid of fewer than one column has no cells.
struct BoxArray {
    int16_t count;
    int16_t left;
    int16_t top;
    int16_t cellWidth;
    int16_t cellHeight;
    int16_t columns;
};

// Lays count cells (1 to 64) into r: mode 1 one column, 2 one row, above 2
// mode − 1 columns, 0 a shape that suits r's proportions, negative the whole
// of r per cell with the mode as column count. Cells are at least 4 × 4.
void Get_matrixParams(BoxArray* out, short mode, short count, Rect r);

// Lays count cells of cellWidth × cellHeight from (2, 2) (mode as above, 0
// or negative about square); size receives the grid's height (v) and width
// (h). No cells give a size of 0.
void Get_AutoBoxmatrix(Point* size, BoxArray* out, short mode, short count, short cellWidth, short cellHeight);

// The rectangle of cell i, row by row (Get_matrixBox) or column by column
// (Get_matrixVBox). A grid without cells gives an empty rectangle at its corner.
void Get_matrixBox(Rect* out, const BoxArray* grid, short i);
void Get_matrixVBox(Rect* out, const BoxArray* grid, short i);

// The first cell whose rectangle holds p (left and top edges inside, right
// and bottom outside); −1 when none or the grid has no cells.
short Hit_matrixBox(const BoxArray* grid, Point p);
short Hit_VmatrixBox(const BoxArray* grid, Point p);

// Splits *label into a square box at its left (at least 18 wide) and the
// label to its right.
void Get_LabelLeft_Boxes(Rect* label, Rect* box);
