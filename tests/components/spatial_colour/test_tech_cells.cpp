// The cell procedures of the planar tech noise on the identity permutation,
// one row per kind each branches on, negative cells included. There the
// block hashes of blocks (I, J) with −512 ≤ I, J < 512 are worked by hand:
//   H(I, J) = I + J − [I < 0]   and   G(I, J) = I + J − [J < 0]   (mod 1024),
// the same I + J for non-negative blocks.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/tech_cells.h"
#include "noise/identity_tables.h"

namespace {

using IdentityPerm = IdentityTables;

// Loaded into the code word before each call. It fits in an int16_t and no row expects it as a
// real code, so finding it afterwards means the kernel wrote nothing.
constexpr int kUnwritten = 777;

// One lattice point with the value and code expected there. Rows that leave out the last field
// expect code 0, which the kernel has to write, because the word starts at kUnwritten.
struct Row {
    const char* what;
    LatticeProc2D cell;
    int32_t i, j;
    double value;
    int code = 0;  // kUnwritten: the code word keeps what it held
};

// Runs the rows of the half-open range, calling the kernel twice for each: once with a code word
// and once with a null pointer. The value must be the same both times, so a kernel may not let its
// result depend on whether the caller wants a code.
void expect_rows(const IdentityPerm& f, const Row* begin, const Row* end) {
    for (const Row* r = begin; r != end; ++r) {
        // Reloaded for every row, so a code written by one row cannot satisfy the next.
        int16_t code = kUnwritten;
        EXPECT_DOUBLE_EQ(r->cell(f.t, r->i, r->j, &code), r->value) << r->what << " at " << r->i << ", " << r->j;
        EXPECT_EQ(code, r->code) << r->what << " at " << r->i << ", " << r->j;
        EXPECT_DOUBLE_EQ(r->cell(f.t, r->i, r->j, nullptr), r->value) << r->what << ": a null code word";
    }
}

}  // namespace

// The block is 16 units wide, its kind is H & 7, and a and b are the 4-unit column and row inside
// it, (i >> 2) & 3 and (j >> 2) & 3. The thresholds on h compare the full hash, not the kind.
TEST(TechCells, MondrianRectanglesByBlockKind) {
    IdentityPerm f;
    // Large j values reach a high hash while keeping the kind: j = 328 * 16 is block 328, and 328
    // & 7 = 0, so the row is still kind 0 but lies above 320. In the same way 329 gives kind 1 and
    // 514 gives kind 2. For the smaller rows, j = 76 is block 4 with b = (76 >> 2) & 3 = 3. The
    // code word must stay untouched in each row.
    const Row rows[] = {
        {"kind 0, h ≤ 320, b ≤ 1", LABTXT_mondrian, 0, 0, 0.125, kUnwritten},
        {"kind 0, b ≥ 2", LABTXT_mondrian, 0, 8, -0.5, kUnwritten},
        {"kind 0, h = 328 > 320", LABTXT_mondrian, 0, 328 * 16, 1.0, kUnwritten},
        {"kind 1, a > 1", LABTXT_mondrian, 8, 16, -0.5, kUnwritten},
        {"kind 1, a ≤ 1, h ≤ 320", LABTXT_mondrian, 0, 16, 0.75, kUnwritten},
        {"kind 1, h = 329 > 320", LABTXT_mondrian, 4, 329 * 16, 0.5, kUnwritten},
        {"kind 2, h ≤ 511", LABTXT_mondrian, 0, 32, 0.25, kUnwritten},
        {"kind 2, h = 514 > 511", LABTXT_mondrian, 0, 514 * 16, 0.0, kUnwritten},
        {"kind 3", LABTXT_mondrian, 5, 48, -0.5, kUnwritten},
        {"kind 4, b = 3", LABTXT_mondrian, 0, 76, -0.5, kUnwritten},
        {"kind 4, b = 2", LABTXT_mondrian, 0, 72, 0.125, kUnwritten},
        {"kind 5, a = 3", LABTXT_mondrian, 12, 80, -0.5, kUnwritten},
        {"kind 5, a = 0", LABTXT_mondrian, 0, 80, 0.75, kUnwritten},
        {"kind 6, a = 3", LABTXT_mondrian, 12, 96, 0.0, kUnwritten},
        {"kind 6, a < 3", LABTXT_mondrian, 4, 96, 0.5, kUnwritten},
        {"kind 7, b = 3", LABTXT_mondrian, 0, 124, 0.0, kUnwritten},
        {"kind 7, b < 3", LABTXT_mondrian, 0, 112, 0.5, kUnwritten},
        // Block (−1, 0): H = 1022, kind 6, a = (−16 >> 2) & 3 = 0.
        {"negative block, kind 6, h > 511", LABTXT_mondrian, -16, 0, 0.25, kUnwritten},
    };
    expect_rows(f, std::begin(rows), std::end(rows));
}

// These kernels work on cells of 4 units, so the hash comes from i >> 2 and j >> 2, while a and b
// are i & 3 and j & 3. Each row leaves the code at its default, so the kernels must write 0 even
// where the value is 0.
TEST(TechCells, GlyphsGridsMazesAndTraces) {
    IdentityPerm f;
    // Rows are chosen by making I + J equal the wanted hash. For the trace bump of h = 4, the
    // point (6, 13) is cell (1, 3), so h = 4, with a = 6 & 3 = 2 and b = 13 & 3 = 1, and the value
    // is 0.25 + 4 / 1024. Negative points follow the same masks: (-2, -2) is cell (-1, -1), G = -3
    // mod 1024 = 1021, which is kind 1 with b = 2.
    const Row rows[] = {
        {"signs: blank rows j & 15 ≤ 3", LABTXT_TEK_AlienSigns, 12, 3, 0.0},
        {"signs: kind 1 (G(0, 1)), b < 2", LABTXT_TEK_AlienSigns, 0, 4, 0.5},
        {"signs: kind 1, b = 2", LABTXT_TEK_AlienSigns, 0, 6, 0.0},
        {"signs: kind 2 is blank", LABTXT_TEK_AlienSigns, 4, 4, 0.0},
        {"signs: kind 0 (G(3, 1) = 4), a < 2", LABTXT_TEK_AlienSigns, 12, 4, 0.5},
        {"signs: kind 0, a = 2", LABTXT_TEK_AlienSigns, 14, 4, 0.0},
        {"signs: G(−1, 1) = 0, a = 0", LABTXT_TEK_AlienSigns, -4, 4, 0.5},
        {"signs: G(−1, 1) = 0, a = 2", LABTXT_TEK_AlienSigns, -2, 4, 0.0},
        {"grid: kind 0, a = 1", LABTXT_TEK_grid, 1, 0, 0.5},
        {"grid: kind 0, a = 2", LABTXT_TEK_grid, 2, 0, 0.0},
        {"grid: kind 1, b = 1", LABTXT_TEK_grid, 0, 5, 0.5},
        {"grid: kind 2, b = 1", LABTXT_TEK_grid, 0, 9, 0.5},
        {"grid: kind 2, neither", LABTXT_TEK_grid, 2, 10, 0.0},
        {"grid: kind 3, a = 1", LABTXT_TEK_grid, 1, 12, 0.5},
        {"grid: G(−1, 0) = 1023, kind 3, a = −3 & 3 = 1", LABTXT_TEK_grid, -3, 2, 0.5},
        {"grid: G(−1, −1), kind 1, b = 2", LABTXT_TEK_grid, -2, -2, 0.0},
        {"maze: kind 3", LABTXT_TEK_Maze, 1, 13, 0.0},
        {"maze: kind 2, b = 1", LABTXT_TEK_Maze, 0, 9, 0.25},
        {"maze: kind 2, b = 2", LABTXT_TEK_Maze, 0, 10, 0.0},
        {"maze: kind 1, a = 1", LABTXT_TEK_Maze, 1, 4, 0.25},
        {"maze: kind 1, a = 2", LABTXT_TEK_Maze, 2, 4, 0.0},
        {"maze: kind 0 (h = 4), inner point", LABTXT_TEK_Maze, 5, 13, 4 / 1024.0},
        {"maze: kind 0, a = 0", LABTXT_TEK_Maze, 4, 13, 0.25},
        {"traces: h = 0, i odd", LABTXT_TEK_D, 1, 0, 0.5},
        {"traces: h = 0, i even", LABTXT_TEK_D, 2, 0, 0.0},
        {"traces: h = 1, j odd", LABTXT_TEK_D, 0, 5, 0.5},
        {"traces: h = 1, j even", LABTXT_TEK_D, 0, 4, 0.0},
        {"traces: h = 2, bump at a = b = 0", LABTXT_TEK_D, 0, 8, 0.25 + 2 / 1024.0},
        {"traces: h = 2, line a = 1", LABTXT_TEK_D, 1, 8, 0.5},
        {"traces: h = 3, bump at a = b = 2", LABTXT_TEK_D, 2, 14, 0.25 + 3 / 1024.0},
        {"traces: h = 3, line b = 1", LABTXT_TEK_D, 0, 13, 0.5},
        {"traces: h = 4, bump at a = 2, b = 1", LABTXT_TEK_D, 6, 13, 0.25 + 4 / 1024.0},
        {"traces: h = 4, line i odd", LABTXT_TEK_D, 5, 12, 0.5},
        {"traces: h = 5, bump at a = 1, b = 2", LABTXT_TEK_D, 9, 14, 0.25 + 5 / 1024.0},
        {"traces: h = 5, line j odd", LABTXT_TEK_D, 8, 13, 0.5},
    };
    expect_rows(f, std::begin(rows), std::end(rows));
}

// The cell size differs between these kernels: 8 units for the sparse blocks and buildings A, 4
// units for coral, buildings B and the dots. The same point therefore has a different hash and
// inner position in each group.
TEST(TechCells, BlocksCoralAndBuildings) {
    IdentityPerm f;
    // In the sparse rows (67, 67) is block (8, 8) with h = 16, kind 0 and p = q = 3, so the relief
    // is the hash itself, 16 / 1024. In buildings A (11, 25) is block (1, 3), h = 4, and i & 7 = 3
    // raises 0.25 to 0.75. Point (32, 16) of buildings B lies on both a column and a row, and the
    // column's 1.0 wins over the row's 0.5. A dot needs two conditions at once: with h = 4, i = 5
    // meets both, while i = 7 is odd but has a = 3 and gives 0.
    const Row rows[] = {
        {"sparse: kind 0 (h = 16), inside 2..6", LABTXT_TEK_sparce, 67, 67, 16 / 1024.0},
        {"sparse: kind 0, p = 0", LABTXT_TEK_sparce, 64, 67, 0.0},
        {"sparse: kind 1, q = 2", LABTXT_TEK_sparce, 2, 10, 1.0},
        {"sparse: kind 1, q = 4", LABTXT_TEK_sparce, 2, 12, 0.0},
        {"sparse: kind 2, p = 3, q = 1", LABTXT_TEK_sparce, 3, 17, 1.0},
        {"sparse: kind 2, p = 4", LABTXT_TEK_sparce, 4, 17, 0.0},
        {"sparse: kind 3, p = 2, q = 3", LABTXT_TEK_sparce, 2, 27, 1.0},
        {"sparse: kind 3, q = 4", LABTXT_TEK_sparce, 2, 28, 0.0},
        {"sparse: kind 5 is empty", LABTXT_TEK_sparce, 3, 43, 0.0},
        {"sparse: G(−1, 2) = 1, kind 1, p = 3, q = 2", LABTXT_TEK_sparce, -5, 18, 1.0},
        {"coral: h & 7 = 4, rim", LABTXT_TEK_corail, 4, 13, 1.0},
        {"coral: h & 7 = 4, inside", LABTXT_TEK_corail, 5, 13, 0.0},
        {"coral: even h, a ≤ 1", LABTXT_TEK_corail, 1, 0, 1.0},
        {"coral: even h, a = 2", LABTXT_TEK_corail, 2, 0, 0.5},
        {"coral: odd h, b ≤ 1", LABTXT_TEK_corail, 2, 5, 1.0},
        {"coral: odd h, b = 2", LABTXT_TEK_corail, 2, 6, 0.5},
        {"buildings A: the plot's rim", LABTXT_TEK_BuildA, 0, 3, 0.0},
        {"buildings A: h = 0", LABTXT_TEK_BuildA, 1, 1, 0.25},
        {"buildings A: h = 1", LABTXT_TEK_BuildA, 1, 9, 1 / 1024.0},
        {"buildings A: h = 3 adds h/1024", LABTXT_TEK_BuildA, 1, 25, 6 / 1024.0},
        {"buildings A: h = 4 adds 0.5 at i & 7 = 3", LABTXT_TEK_BuildA, 11, 25, 0.75},
        {"buildings A: h = 4, i & 7 = 1", LABTXT_TEK_BuildA, 9, 25, 0.25},
        {"buildings A: h = 5 adds 0.5 at j & 7 = 3", LABTXT_TEK_BuildA, 17, 27, 5 / 1024.0 + 0.5},
        {"buildings A: h = 5, j & 7 = 1", LABTXT_TEK_BuildA, 17, 25, 5 / 1024.0},
        {"buildings B: column i & 31 = 0", LABTXT_TEK_BuildB, 0, 7, 1.0},
        {"buildings B: column 32", LABTXT_TEK_BuildB, 32, 16, 1.0},
        {"buildings B: column −32", LABTXT_TEK_BuildB, -32, 5, 1.0},
        {"buildings B: row j & 15 = 0", LABTXT_TEK_BuildB, 1, 16, 0.5},
        {"buildings B: rim a = 0", LABTXT_TEK_BuildB, 4, 1, 0.0},
        {"buildings B: kind 0", LABTXT_TEK_BuildB, 1, 1, 0.25},
        {"buildings B: kind 1", LABTXT_TEK_BuildB, 1, 5, 0.33},
        {"buildings B: kind 2", LABTXT_TEK_BuildB, 1, 9, 0.125},
        {"buildings B: kind 3", LABTXT_TEK_BuildB, 1, 13, 0.0},
        {"dots: column i & 31 ≤ 1", LABTXT_TEK_computerdots, 1, 5, 0.0},
        {"dots: row j & 15 = 0", LABTXT_TEK_computerdots, 5, 16, 0.0},
        {"dots: h = 0: i odd twice", LABTXT_TEK_computerdots, 3, 1, 1.0},
        {"dots: h = 0: i even", LABTXT_TEK_computerdots, 2, 1, 0.0},
        {"dots: h = 1: j odd twice", LABTXT_TEK_computerdots, 3, 5, 1.0},
        {"dots: h = 1: j even", LABTXT_TEK_computerdots, 3, 6, 0.0},
        {"dots: h = 2: a = 1 twice", LABTXT_TEK_computerdots, 5, 4, 1.0},
        {"dots: h = 2: a = 2", LABTXT_TEK_computerdots, 6, 4, 0.0},
        {"dots: h = 4: i odd and a = 1", LABTXT_TEK_computerdots, 5, 12, 1.0},
        {"dots: h = 4: i odd, a = 3", LABTXT_TEK_computerdots, 7, 12, 0.0},
        {"dots: h = 6: the second never", LABTXT_TEK_computerdots, 9, 17, 0.0},
    };
    expect_rows(f, std::begin(rows), std::end(rows));
}

// Blocks are 32 units, the kind is H & 15, and the kernel hands the kind back as the code. The
// streets between blocks are decided first and report code 0 whatever the block is, whereas kerbs
// and lanes inside a block keep its kind.
TEST(TechCells, StreetsNetworkByBlockKind) {
    IdentityPerm f;
    // With i in block 0, j = 32 * kind + b picks both the kind and the row: j = 298 is block 9
    // with b = 10. Row j = 159 is b = 31 of block 4, a street, so its code is 0 and not 4. For i =
    // -22 the block is -1 and a = -22 & 31 = 10; H = 1022 and 1022 & 15 = 14.
    const Row rows[] = {
        {"street column 0", LABTXT_StreetsNetwork, 0, 10, -0.1, 0},
        {"street column 1", LABTXT_StreetsNetwork, 1, 10, -0.1, 0},
        {"street column 31", LABTXT_StreetsNetwork, 31, 10, -0.1, 0},
        {"street row 0", LABTXT_StreetsNetwork, 10, 0, -0.1, 0},
        {"street row 31 of block 4", LABTXT_StreetsNetwork, 10, 159, -0.1, 0},
        {"street column −1", LABTXT_StreetsNetwork, -1, 10, -0.1, 0},
        {"kind 0, inside", LABTXT_StreetsNetwork, 10, 10, 0.0, 0},
        {"kind 0, kerb", LABTXT_StreetsNetwork, 2, 10, -0.01, 0},
        {"kind 1, lane centre a = 16", LABTXT_StreetsNetwork, 16, 40, -0.1, 1},
        {"kind 1, lane side a = 15", LABTXT_StreetsNetwork, 15, 40, -0.01, 1},
        {"kind 1, lane b = 24 off a's centres", LABTXT_StreetsNetwork, 10, 56, -0.01, 1},
        {"kind 1, b > 25", LABTXT_StreetsNetwork, 10, 59, -0.01, 1},
        {"kind 1, inside", LABTXT_StreetsNetwork, 10, 40, 0.5, 1},
        {"kind 2", LABTXT_StreetsNetwork, 10, 74, 0.25, 2},
        {"kind 2, kerb", LABTXT_StreetsNetwork, 2, 74, -0.01, 2},
        {"kind 3", LABTXT_StreetsNetwork, 10, 106, 0.5, 3},
        {"kind 4", LABTXT_StreetsNetwork, 10, 138, 1.5, 4},
        {"kind 5, lane centre", LABTXT_StreetsNetwork, 16, 170, -0.1, 5},
        {"kind 5, lane side", LABTXT_StreetsNetwork, 17, 170, -0.01, 5},
        {"kind 5, inside", LABTXT_StreetsNetwork, 10, 170, 1.5, 5},
        {"kind 6, inside", LABTXT_StreetsNetwork, 10, 202, 1.0, 6},
        {"kind 7, inside", LABTXT_StreetsNetwork, 10, 234, 1.5, 7},
        {"kind 8, lane centre b = 16", LABTXT_StreetsNetwork, 10, 272, -0.1, 8},
        {"kind 8, inside", LABTXT_StreetsNetwork, 10, 266, 1.0, 8},
        {"kind 9, inside", LABTXT_StreetsNetwork, 10, 298, 2.0, 9},
        {"kind 9, kerb b = 2", LABTXT_StreetsNetwork, 10, 290, -0.01, 9},
        {"kind 10, inside", LABTXT_StreetsNetwork, 10, 330, 1.5, 10},
        {"kind 11, lane centre a = 24", LABTXT_StreetsNetwork, 24, 362, -0.1, 11},
        {"kind 11, inside", LABTXT_StreetsNetwork, 10, 362, 1.0, 11},
        {"kind 12, lane centre b = 24", LABTXT_StreetsNetwork, 10, 408, -0.1, 12},
        {"kind 12, inside", LABTXT_StreetsNetwork, 10, 394, 1.0, 12},
        {"kind 13, a = 16", LABTXT_StreetsNetwork, 16, 426, -0.1, 13},
        {"kind 13, b = 16", LABTXT_StreetsNetwork, 10, 432, -0.1, 13},
        {"kind 13, lane side", LABTXT_StreetsNetwork, 15, 426, -0.01, 13},
        {"kind 13, inside", LABTXT_StreetsNetwork, 10, 426, 1.25, 13},
        {"kind 14", LABTXT_StreetsNetwork, 10, 458, 2.0, 14},
        {"kind 15", LABTXT_StreetsNetwork, 10, 490, 2.0, 15},
        {"block (−1, 0): H = 1022, kind 14", LABTXT_StreetsNetwork, -22, 10, 2.0, 14},
    };
    expect_rows(f, std::begin(rows), std::end(rows));
}

// Here the block is 16 units, and e and f are the tests on i and on j that cut a line. In these
// rows e holds at i = 16 but not at 17 or 20, and f holds at j = 0, 16, 32 and 48 but not at 5, 20
// or 50.
TEST(TechCells, LinesCutByKindAndEdges) {
    IdentityPerm f;
    // The uncut value is taken from the edge kernel itself, shifted by 8 on both axes and halved,
    // so these rows check how the two kernels are joined and not a fixed number.
    const auto r = [&](int32_t i, int32_t j) { return 0.5 * LABTXT_TEK_randomEdges(f.t, i + 8, j + 8); };
    // The kind decides which test cuts: e alone for 0, f alone for 1, either for 2, none for 3 and
    // both together for 4. Block (1, 7) is used for kind 0 because its hash 8 wraps round to that
    // kind.
    const Row rows[] = {
        {"column i & 63 = 0", LABTXT_TEK_lines, 0, 5, 0.0},
        {"column 64", LABTXT_TEK_lines, 64, 3, 0.0},
        {"column −64", LABTXT_TEK_lines, -64, 9, 0.0},
        {"kind 0 (G(1, 7) = 8), e", LABTXT_TEK_lines, 16, 112, 0.0},
        {"kind 0, not e", LABTXT_TEK_lines, 17, 112, r(17, 112)},
        {"kind 1 (G(1, 0)), f", LABTXT_TEK_lines, 16, 0, 0.0},
        {"kind 1, e only", LABTXT_TEK_lines, 16, 5, r(16, 5)},
        {"kind 2, e", LABTXT_TEK_lines, 16, 20, 0.0},
        {"kind 2, f", LABTXT_TEK_lines, 20, 16, 0.0},
        {"kind 2, neither", LABTXT_TEK_lines, 20, 20, r(20, 20)},
        {"kind 3, e and f: never cut", LABTXT_TEK_lines, 16, 32, r(16, 32)},
        {"kind 4, e and f", LABTXT_TEK_lines, 16, 48, 0.0},
        {"kind 4, e only", LABTXT_TEK_lines, 16, 50, r(16, 50)},
    };
    expect_rows(f, std::begin(rows), std::end(rows));
    // The drawn edges cut the lines somewhere, and somewhere they stand.
    int cut = 0, standing = 0;
    // Starts at 1 because column 0 is 0 whatever the edges say, which would tell nothing about
    // them.
    for (int32_t i = 1; i < 64; ++i)
        for (int32_t j = 0; j < 64; j += 3) {
            int16_t code = 5;
            const double v = LABTXT_TEK_lines(f.t, i, j, &code);
            if (LABTXT_TEK_randomEdges(f.t, i + 8, j + 8) == 0.0) {
                EXPECT_EQ(v, 0.0);
                ++cut;
            } else if (v == 0.5) {
                // A full edge value of 1 halves to 0.5. Points that are 0 because of their kind,
                // although the edge value is not, count in neither total.
                ++standing;
            }
        }
    // Both totals must be above zero, or the sweep would have seen only one of the two outcomes.
    EXPECT_GT(cut, 0);
    EXPECT_GT(standing, 0);
}

// Cells at the ends of the 32-bit lattice: shifts, masks and the offset
// i + 8 wrap without overflow (the sanitizer build checks), values finite.
TEST(TechCells, TheWholeLatticeRangeIsSafe) {
    IdentityPerm f;
    // All twelve kernels share one signature, so a single loop can take them. The edge kernel has
    // no entry of its own and is reached through the lines.
    const LatticeProc2D cells[] = {LABTXT_mondrian,       LABTXT_TEK_AlienSigns, LABTXT_TEK_grid,
                                   LABTXT_TEK_Maze,       LABTXT_TEK_D,          LABTXT_TEK_sparce,
                                   LABTXT_TEK_corail,     LABTXT_TEK_BuildA,     LABTXT_TEK_BuildB,
                                   LABTXT_TEK_computerdots, LABTXT_StreetsNetwork, LABTXT_TEK_lines};
    // INT32_MAX - 8 is the largest i for which i + 8 still fits, and INT32_MAX is past that point,
    // so both sides of the wrap are visited.
    for (LatticeProc2D cell : cells)
        for (int32_t i : {INT32_MIN, INT32_MIN + 1, -1, 0, INT32_MAX - 8, INT32_MAX})
            for (int32_t j : {INT32_MIN, -33, INT32_MAX}) {
                int16_t code = 0;
                // Only finiteness is asked for, since the hand-worked hash formulas hold just for
                // blocks from -512 to 511 and give no expected values out here.
                EXPECT_TRUE(std::isfinite(cell(f.t, i, j, &code)));
            }
}
