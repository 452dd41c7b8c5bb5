// Colour codes and the three cell procedures, on hand-made tables where a
// case needs a block's permutation value.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/cell_procedures.h"
#include "noise/jittered_cells.h"
#include "noise/maze_lattices.h"
#include "noise_fixture.h"

namespace {

struct ColourCase {
    int code;
    double value;
    float r, g, b;
};

// Expected values are written out by hand for the edges of the code ranges. A negative code gives
// the grey -code - 1, so -101 gives 100; 0 to 15 pick a table row; 112 and above are white.
TEST(CellProcedures, ColourCodesGiveTheirRgbAndWriteAllThreeChannels) {
    float table[16][3];
    // Row n holds (n, 10n, -n), so a swapped channel or a wrong row shows: code 15 must give (15,
    // 150, -15).
    for (int n = 0; n < 16; ++n) table[n][0] = float(n), table[n][1] = float(10 * n), table[n][2] = float(-n);
    const ColourCase cases[] = {
        {-1, 0, 0, 0, 0},          {-256, 0, 255, 255, 255},   {-101, 0, 100, 100, 100},
        {0, 0, 0, 0, 0},           {15, 0, 15, 150, -15},      {16, 0, 0, 16, 100},
        {31, 0, 20, 166, 132},     {32, 1.0, 180, 240, 190},   {47, 0, 61, -11, -7},
        {47, 1.0, 251, 229, 133},  {63, 5.0, 62, 110, 156},    {72, 2.0, 165, 180, 180},
        {87, 0, 14, 34, 48},       {88, 0, 255, 0, 0},         {99, 0, 255, 0, 128},
        {111, 0, 185, 200, 200},   {112, 0, 255, 255, 255},    {30000, 0, 255, 255, 255},
    };
    for (const ColourCase& c : cases) {
        // NaN equals nothing, so a channel the function leaves unwritten fails its comparison.
        float out[3] = {NAN, NAN, NAN};
        EXPECT_EQ(FPROCCOLOR(out, table, c.code, &c.value), out);
        EXPECT_EQ(out[0], c.r) << c.code;
        EXPECT_EQ(out[1], c.g) << c.code;
        EXPECT_EQ(out[2], c.b) << c.code;
    }
    const double v = 0.37;
    // Runs past both ends of the listed codes, so codes without an entry in cases must also write
    // three finite channels.
    for (int code = -300; code < 300; ++code) {
        float out[3] = {NAN, NAN, NAN};
        FPROCCOLOR(out, table, code, &v);
        EXPECT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2])) << code;
    }
}

TEST(CellProcedures, ColourCodesReadTheValueOnlyForTheValueRamps) {
    // A null value pointer is never read outside 32..55 and 72..87.
    float table[16][3] = {};
    for (int code = -5; code < 120; ++code) {
        if ((code >= 32 && code <= 55) || (code >= 72 && code <= 87)) continue;
        float out[3];
        FPROCCOLOR(out, table, code, nullptr);
    }
}

// A missing pointer matters only to the codes that need it. Code 5 reads the table and ignores the
// null value, -3 gives grey 2 and 88 gives red 255 with both pointers null, while 0 and 15 without
// a table turn black.
TEST(CellProcedures, NullTableOrValueGivesBlack) {
    const double v = 1.0;
    float table[16][3];
    for (auto& row : table) row[0] = row[1] = row[2] = 9.0f;
    struct Case { int code; bool nullTable, nullValue; float r; };
    for (Case c : {Case{0, true, false, 0}, Case{15, true, true, 0}, Case{32, false, true, 0}, Case{87, true, true, 0},
                   Case{5, false, true, 9}, Case{-3, true, true, 2}, Case{88, true, true, 255}}) {
        float out[3] = {NAN, NAN, NAN};
        FPROCCOLOR(out, c.nullTable ? nullptr : table, c.code, c.nullValue ? nullptr : &v);
        EXPECT_EQ(out[0], c.r) << c.code;
        // A case carries only its red channel, so the other two are checked just where black is
        // expected.
        if (c.r == 0) {
            EXPECT_TRUE(out[1] == 0 && out[2] == 0) << c.code;
        }
    }
}

// Leaves the code pointer untouched, so the caller's own starting value decides the colour.
double sets_no_code(const KVtables*, int32_t, int32_t, double, int16_t*) { return 0.5; }

TEST(CellProcedures, MazeColourOfAProcedureThatSetsNoCodeIsTableColourZero) {
    NoiseTables nt;
    float table[16][3];
    for (auto& row : table) row[0] = row[1] = row[2] = 9.0f;
    // Only row 0 differs from the 9s, so reading another row, or mixing one in, changes the
    // result.
    table[0][0] = 1, table[0][1] = 2, table[0][2] = 3;
    for (double x : {0.3, -7.9, 1e6}) {
        vec4 out{0, 0, 0, 0.25};
        fmazeColorCubic(&nt.world->tables, x, 0.7, 0.0, sets_no_code, table, &out, 1.0);
        EXPECT_EQ(out.x, 1.0) << x;
        EXPECT_EQ(out.y, 2.0) << x;
        EXPECT_EQ(out.z, 3.0) << x;
    }
}

// 0.0 and 0.9 share the integer part 0 and must agree in every cell, while 1.0 has to change the
// layout somewhere.
TEST(CellProcedures, MondrianTakesTheIntegerPartOfParam) {
    NoiseTables nt;
    bool differs = false;
    for (int i = -20; i < 20; ++i) {
        for (int j = -20; j < 20; ++j) {
            int16_t c0 = -9, c9 = -9, c1 = -9;
            const double v0 = LABTXT_mondrianRects(nt.t, i, j, 0.0, &c0);
            EXPECT_EQ(LABTXT_mondrianRects(nt.t, i, j, 0.9, &c9), v0);
            EXPECT_EQ(c9, c0);
            // Single cells may agree by chance between the two layouts, so the differences are
            // gathered over the whole grid and checked once at the end.
            differs |= LABTXT_mondrianRects(nt.t, i, j, 1.0, &c1) != v0 || c1 != c0;
            EXPECT_TRUE(c0 >= 0 && c0 <= 5);
        }
    }
    EXPECT_TRUE(differs);
}

TEST(CellProcedures, MondrianLayoutsAndCodes) {
    HandCells hc;
    // Block (0, 0) hashes to 200; its layout is h = perm[perm[200]].
    hc.perm(200) = 10;
    struct Case {
        uint32_t h;
        int i, j;
        double value;
        int16_t code;
    } cases[] = {
        {3, 1, 1, -0.5, 5},   {3, 3, 3, -0.5, 5},   {2, 0, 0, 0.25, 4},    {514, 0, 0, 0.0, 5},
        {8, 0, 3, -0.5, 5},   {8, 0, 1, 0.125, 1},  {328, 0, 1, 1.0, 0},   {329, 1, 0, 0.5, 2},
        {9, 1, 0, 0.75, 1},   {6, 3, 0, 0.0, 5},    {262, 0, 0, 0.5, 3},   {15, 0, 3, 0.0, 5},
    };
    // perm[200] stays 10 and h goes into perm[10], so the double lookup yields h directly. Bits
    // above the low four matter too: 2 and 514 = 2 + 512 give the same cell (0, 0) the values 0.25
    // and 0.0.
    for (const Case& c : cases) {
        hc.perm(10) = c.h;
        int16_t code = -9;
        EXPECT_EQ(LABTXT_mondrianRects(hc.t, c.i, c.j, 0.0, &code), c.value) << c.h;
        EXPECT_EQ(code, c.code) << c.h;
    }
}

// Cells -2 and -1 must share block -1, as a shift or floor gives; division rounding toward zero
// would put -1 in block 0 and miss the entry at 99.
TEST(CellProcedures, OrthogonalMazeUsesArithmeticBlocksAndParity) {
    HandCells hc;
    // Block (−1, 0) of the points i = −2, −1 hashes to 99.
    for (uint32_t bit : {1u, 0u}) {
        hc.perm(99) = bit;
        for (int j : {0, 1}) {
            for (int i : {-2, -1}) {
                int16_t code = -9;
                const double v = LABTXT_omazeA(hc.t, i, j, 0.0, &code);
                EXPECT_EQ(code, int16_t(bit));
                // The bit chooses the axis whose parity sets the sign. With bit 1, i = -1 is odd
                // and gives -1.0 while i = -2 gives 1.0, whatever j is.
                const int along = bit ? i : j;
                EXPECT_EQ(v, (along & 1) ? -1.0 : 1.0) << i << "," << j;
            }
        }
    }
}

TEST(CellProcedures, CityBlocksStreetsLayoutsAndNullCode) {
    NoiseTables nt;
    for (int j = -40; j < 40; ++j) {
        // In each of these columns i & 15 is 0 or 1, also for the negative ones: -16 gives 0 and
        // -15 gives 1. They are street for every j.
        for (int i : {16, 17, -16, -15}) {
            int16_t code = -9;
            EXPECT_EQ(LABTXT_CityBblock(nt.t, i, j, 0.0, &code), -0.75);
            EXPECT_EQ(code, 6);
        }
        // -1 & 15 is 15, off the vertical street, and the condition on j skips the horizontal one,
        // so the street value must not appear here.
        if ((j & 15) >= 2) {
            int16_t code = -9;
            EXPECT_NE(LABTXT_CityBblock(nt.t, -1, j, 0.0, &code), -0.75) << j;
        }
        for (int i = -40; i < 40; ++i) {
            int16_t code = -9;
            // The code pointer is optional, and leaving it out must not change the value.
            EXPECT_EQ(LABTXT_CityBblock(nt.t, i, j, 0.0, nullptr), LABTXT_CityBblock(nt.t, i, j, 0.0, &code));
        }
    }
    HandCells hc;
    // Block (0, 0) (points 2..7 off the streets) hashes to 200.
    struct Case {
        // Stored at perm[200]. Where it is 16 or more, a cell whose value is not -0.5 has the code
        // h >> 4, so 4 + 48 gives 3. Cells at -0.5 share code 6 with the streets but not their
        // -0.75.
        uint32_t h;
        int i, j;
        double value;
        int16_t code;
    } cases[] = {
        {0, 4, 4, 1.0, 4},         {4 + 32, 3, 3, 1.0, 2},  {4 + 48, 7, 7, 0.25, 3}, {13, 3, 6, 0.25, 5},
        {13, 4, 6, -0.5, 6},       {8 + 16, 4, 2, -0.5, 6}, {8 + 16, 5, 2, 0.5, 1},  {15, 5, 5, 2.0, 3},
        {15, 6, 5, -0.5, 6},       {12, 2, 7, 0.5, 3},      {11 + 32, 2, 2, 0.5, 2},  {1, 5, 5, -0.5, 6},
    };
    for (const Case& c : cases) {
        hc.perm(200) = c.h;
        int16_t code = -9;
        EXPECT_EQ(LABTXT_CityBblock(hc.t, c.i, c.j, 0.0, &code), c.value) << c.h;
        EXPECT_EQ(code, c.code) << c.h;
    }
}

}  // namespace
