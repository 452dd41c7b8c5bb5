/*
 * Lays out grids of equal cells and finds the cell under a point. One layout function divides a
 * given rectangle, the other builds a grid from a given cell size; both record the result in a
 * BoxArray. The box functions turn a cell index into a rectangle, and the hit functions test those
 * same rectangles, so a click agrees with the layout.
 */
#include "ui/toolkit/cell_grid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxCells = 64;
constexpr int kMinCell = 4;

// Saturates, so an oversized coordinate stops at the limit instead of wrapping to the other sign.
int16_t to16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The first divisor n of count (from 1, below count) whose near-square shape
// count / n by n matches the ratio (both × 10); 0 when none does.
int matching_divisor(int count, int ratio) {
    for (int n = 1; n < count; ++n) {
        if (count % n != 0) continue;
        // Compares in tenths with a tolerance of 19. For 12 cells and a ratio of 30, n = 1 gives
        // 120 and fails, while n = 2 gives 60 / 2 = 30 and is taken.
        if (std::abs(ratio - (count / n) * 10 / n) <= 19) return n;
    }
    return 0;
}

bool has_cells(const BoxArray* grid) { return grid && grid->count >= 1 && grid->columns >= 1; }

Rect cell_rect(const BoxArray* grid, int column, int row) {
    const int left = grid->left + column * grid->cellWidth;
    const int top = grid->top + row * grid->cellHeight;
    return {to16(top), to16(left), to16(top + grid->cellHeight), to16(left + grid->cellWidth)};
}

bool contains(const Rect& r, Point p) { return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom; }

template <class CellOf>
short hit(const BoxArray* grid, Point p, CellOf cell_of) {
    if (!has_cells(grid)) return -1;
    for (int i = 0; i < grid->count; ++i) {
        Rect r;
        cell_of(&r, grid, short(i));
        if (contains(r, p)) return short(i);
    }
    return -1;
}

}  // namespace

// The count is clamped first, so no division by it meets zero. Cell sizes truncate and are then
// raised to 4, so a crowded grid can reach beyond r: 64 cells in a row 100 wide get 1, raised to
// 4, and span 256.
void Get_matrixParams(BoxArray* out, short mode, short count, Rect r) {
    if (!out) return;
    const int n = std::clamp<int>(count, 1, kMaxCells);
    const int W = r.right - r.left, H = r.bottom - r.top;
    int columns = 1, cellWidth = W, cellHeight = H;
    if (mode == 1) {
        cellHeight = H / n;
    } else if (mode == 2) {
        columns = n;
        cellWidth = W / n;
    } else if (mode > 2) {
        columns = mode - 1;
        cellWidth = W / columns;
        cellHeight = H / ((n + columns - 1) / columns);
    } else if (mode == 0) {
        int rows = 1;
        if (W <= 0 || H <= 0) {
            // Nothing to take proportions from: one row.
            columns = n;
        } else if (W > H) {
            const int ratio = W * 10 / H;
            // Up to three cells, or a width of at least 4.6 times the height, make a single row.
            if (n <= 3 || ratio > 45) {
                columns = n;
            } else {
                rows = matching_divisor(n, ratio);
                if (rows == 0) rows = n;
                columns = n / rows;
            }
        } else {
            const int ratio = H * 10 / W;
            if (n <= 3 || ratio > 45) {
                columns = 1;
            } else {
                columns = matching_divisor(n, ratio);
                if (columns == 0) columns = n;
            }
        }
        rows = (n + columns - 1) / columns;
        cellHeight = H / rows;
        cellWidth = W / columns;
    } else {
        columns = mode;
    }
    *out = {to16(n), r.left, r.top, to16(std::max(cellWidth, kMinCell)), to16(std::max(cellHeight, kMinCell)),
            to16(columns)};
}

void Get_AutoBoxmatrix(Point* size, BoxArray* out, short mode, short count, short cellWidth, short cellHeight) {
    const int w = std::max<int>(cellWidth, kMinCell), h = std::max<int>(cellHeight, kMinCell);
    int columns = 1, rows = 0;
    if (count > 0) {
        if (mode == 1) {
            rows = count;
        } else if (mode == 2) {
            columns = count;
            rows = 1;
        } else if (mode >= 3) {
            columns = mode - 1;
            rows = std::max(1, (count + mode - 2) / (mode - 1));
        } else {
            // Starts at the truncated root and raises c until it divides count exactly. 10 cells
            // try 3, 4, then 5, giving 5 columns and 2 rows; a prime such as 7 ends as one row.
            int c = std::max(1, int(std::sqrt(double(count))));
            int rr = count / c;
            while (rr * c < count) rr = count / ++c;
            columns = std::max(c, rr);
            rows = std::min(c, rr);
        }
    }
    if (out) *out = {to16(std::max<int>(count, 0)), 2, 2, to16(w), to16(h), to16(columns)};
    if (size) *size = count > 0 ? Point{to16(rows * h), to16(columns * w)} : Point{0, 0};
}

void Get_matrixBox(Rect* out, const BoxArray* grid, short i) {
    if (!out || !grid) return;
    if (!has_cells(grid)) {
        *out = {grid->top, grid->left, grid->top, grid->left};
        return;
    }
    *out = cell_rect(grid, i % grid->columns, i / grid->columns);
}

void Get_matrixVBox(Rect* out, const BoxArray* grid, short i) {
    if (!out || !grid) return;
    if (!has_cells(grid)) {
        *out = {grid->top, grid->left, grid->top, grid->left};
        return;
    }
    // Rounded up, so the last column may run short: 7 cells in 3 columns give 3 rows, and cell 4
    // lands in column 1, row 1.
    const int rowsPerColumn = (grid->count + grid->columns - 1) / grid->columns;
    *out = cell_rect(grid, i / rowsPerColumn, i % rowsPerColumn);
}

short Hit_matrixBox(const BoxArray* grid, Point p) { return hit(grid, p, Get_matrixBox); }
short Hit_VmatrixBox(const BoxArray* grid, Point p) { return hit(grid, p, Get_matrixVBox); }

void Get_LabelLeft_Boxes(Rect* label, Rect* box) {
    if (!label) return;
    const int s = std::max(label->bottom - label->top, 18);
    // The box needs the old left edge, so it is written before the label moves. A label 14 high
    // gives a box 18 wide but still 14 high.
    if (box) *box = {label->top, label->left, label->bottom, to16(label->left + s)};
    label->left = to16(label->left + s);
}
