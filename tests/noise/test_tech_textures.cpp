// The planar technical textures on the identity permutation, where the
// block hashes are worked out by hand: for small non-negative points
// Hi_n = Hj_n = (i >> n) + (j >> n); negative points wrap through 1023
// (Hi_3(−5, 3) = P(−1, 0) = 1022, Hj_3(−5, 3) = P(0, −1) = 1023). One row
// per rule, then every texture over a block of a seeded table.
#include <gtest/gtest.h>

#include <cstdint>

#include "identity_tables.h"
#include "noise/noise_fixture.h"
#include "noise/tech_textures.h"

namespace {

// One hand-worked row: texture is called at lattice point (i, j) on the identity tables, and value
// and code are what it must return and write. The name only labels failures, since a function
// pointer prints nothing readable.
struct Case {
    LatticeProc2D texture;
    const char* name;
    // Rows with negative coordinates check that masks and shifts carry on below zero: −11 & 15 = 5
    // puts row −11 at the same place in its block as row 5, so ASigns must treat both alike.
    int32_t i, j;
    // Compared for exact equality, so a row spells its sum term by term. The 0.66 steps of Mayan
    // are not binary fractions, and 0.125 + 2x could round differently from 0.125 + x + x. City
    // heights off the streets are a multiple of 1/8 plus 1/256, which is exact.
    double value;
    // Colour index from 0 to 7, handed back through the last argument and not through the return
    // value.
    int16_t code;
};

// The divisor is a power of two, so d(h) is exact for every hash 0 to 1023 and stays below 0.5;
// d(16) = 0.0078125.
constexpr double d(int h) { return h / 2048.0; }  // the Mayan step and the cube depth

// To check or add a row, take the place inside the block from the low bits and the hash from the
// shifted ones. A at (75, 3): 75 >> 3 = 9 and 3 >> 3 = 0, so h = 9; h & 3 = 1 gives 9/1024 and (h
// >> 3) & 7 = 1 gives code 6. ASigns at (12, 56): 3 + 14 = 17, hence d(17) + 0.5. Mayan at (871,
// 7): h = 54, so h & 15 = 6 with base 3, hence 0.0 plus two steps of 0.66 · d(54). CubeGrid
// columns 512 and 528 expect 513 and 529: the plain sum holds only for small points.
const Case kCases[] = {
    // A: block lines, then by h = Hj_3 the value (0.25 when h & 3 = 0) and the code by (h >> 3) & 7
    {LABTXT2D_A, "A", 0, 5, 0.0, 4},
    {LABTXT2D_A, "A", 3, 8, 0.0, 4},
    {LABTXT2D_A, "A", 3, 3, 0.25, 5},
    {LABTXT2D_A, "A", 75, 3, 9 / 1024.0, 6},
    {LABTXT2D_A, "A", 147, 3, 18 / 1024.0, 7},
    {LABTXT2D_A, "A", 219, 3, 27 / 1024.0, 4},
    {LABTXT2D_A, "A", 259, 3, 0.25, 5},
    {LABTXT2D_A, "A", 331, 3, 41 / 1024.0, 1},
    {LABTXT2D_A, "A", 403, 3, 50 / 1024.0, 2},
    {LABTXT2D_A, "A", 507, 3, 63 / 1024.0, 3},
    {LABTXT2D_A, "A", -5, 3, 1023 / 1024.0, 3},
    // BuildA
    {LABTXT2D_BuildA, "BuildA", 5, 33, 1.0, 7},
    {LABTXT2D_BuildA, "BuildA", 5, -32, 1.0, 7},
    {LABTXT2D_BuildA, "BuildA", 16, 5, 0.75, 6},
    {LABTXT2D_BuildA, "BuildA", -16, 5, 0.75, 6},
    {LABTXT2D_BuildA, "BuildA", 8, 5, 0.5, 5},
    {LABTXT2D_BuildA, "BuildA", 3, 8, 0.5, 5},
    {LABTXT2D_BuildA, "BuildA", 3, 3, 0.25, 0},
    {LABTXT2D_BuildA, "BuildA", 19, 3, 0.25, 2},
    {LABTXT2D_BuildA, "BuildA", -3, 3, 0.25, 3},
    // BuildB, m = j & 31
    {LABTXT2D_BuildB, "BuildB", 5, 31, 1.0, 7},
    {LABTXT2D_BuildB, "BuildB", 5, -1, 1.0, 7},
    {LABTXT2D_BuildB, "BuildB", 17, 5, 0.75, 6},
    {LABTXT2D_BuildB, "BuildB", 8, 5, 0.5, 5},
    {LABTXT2D_BuildB, "BuildB", 3, 16, 0.5, 5},
    {LABTXT2D_BuildB, "BuildB", 3, 5, 0.45, 6},
    {LABTXT2D_BuildB, "BuildB", 3, 26, 0.45, 6},
    {LABTXT2D_BuildB, "BuildB", 3, 10, 0.4 * 1 / 1024.0, 1},
    {LABTXT2D_BuildB, "BuildB", 59, 10, 0.4 * 8 / 1024.0, 1},
    {LABTXT2D_BuildB, "BuildB", 19, 10, 0.4 * 3 / 1024.0, 3},
    // CubeGrid, h = Hi_3
    {LABTXT2D_CubeGrid, "CubeGrid", 7, 3, 1.0, 7},
    {LABTXT2D_CubeGrid, "CubeGrid", 3, -1, 1.0, 7},
    {LABTXT2D_CubeGrid, "CubeGrid", 3, 3, 0.0, 0},
    {LABTXT2D_CubeGrid, "CubeGrid", 131, 3, d(16), 1},
    {LABTXT2D_CubeGrid, "CubeGrid", 387, 3, d(48), 3},
    {LABTXT2D_CubeGrid, "CubeGrid", 4099, 3, d(513), 4},
    {LABTXT2D_CubeGrid, "CubeGrid", 4227, 3, d(529), 5},
    {LABTXT2D_CubeGrid, "CubeGrid", -5, 3, d(1022), 5},
    // TA: towers where h & 7 = 4, else half blocks by the parity of h
    {LABTXT2D_TA, "TA", 35, 3, 1.0, 0},
    {LABTXT2D_TA, "TA", 33, 3, 0.5, 5},
    {LABTXT2D_TA, "TA", 163, 3, 1.0, 1},
    {LABTXT2D_TA, "TA", 166, 3, 0.5, 6},
    {LABTXT2D_TA, "TA", 3, 5, 0.25, 5},
    {LABTXT2D_TA, "TA", 5, 5, 0.0, 4},
    {LABTXT2D_TA, "TA", 13, 3, 0.25, 5},
    {LABTXT2D_TA, "TA", 11, 5, 0.0, 4},
    // Hgrid, h = Hj_4
    {LABTXT2D_Hgrid, "Hgrid", 16, 5, 1.0, 3},
    {LABTXT2D_Hgrid, "Hgrid", 5, -16, 1.0, 3},
    {LABTXT2D_Hgrid, "Hgrid", 20, 5, 0.5, 1},
    {LABTXT2D_Hgrid, "Hgrid", 21, 5, 0.0, 4},
    {LABTXT2D_Hgrid, "Hgrid", 40, 5, 0.75, 2},
    {LABTXT2D_Hgrid, "Hgrid", 37, 5, 0.0, 4},
    {LABTXT2D_Hgrid, "Hgrid", 5, 5, 0.0, 5},
    {LABTXT2D_Hgrid, "Hgrid", 53, 5, 0.0, 4},
    // Network, h = Hj_4: core, ring, cross, corner
    {LABTXT2D_Network, "Network", 7, 7, 1.0, 0},
    {LABTXT2D_Network, "Network", 263, 7, 1.0, 1},
    {LABTXT2D_Network, "Network", 5, 6, 0.75, 6},
    {LABTXT2D_Network, "Network", 7, 2, 0.25, 5},
    {LABTXT2D_Network, "Network", 2, 2, 0.0, 4},
    {LABTXT2D_Network, "Network", 16, 5, 0.25, 5},
    {LABTXT2D_Network, "Network", 21, 1, 0.25, 5},
    {LABTXT2D_Network, "Network", 23, 9, 0.25, 5},
    {LABTXT2D_Network, "Network", 19, 7, 0.0, 4},
    {LABTXT2D_Network, "Network", 26, 3, 0.0, 4},
    {LABTXT2D_Network, "Network", 39, 2, 0.25, 5},
    {LABTXT2D_Network, "Network", 34, 2, 0.0, 4},
    {LABTXT2D_Network, "Network", 50, 8, 0.25, 5},
    // Mayan, h = Hi_4: base by (h >> 4) & 3, squares by h & 15
    {LABTXT2D_Mayan, "Mayan", 0, 5, 0.0, 4},
    {LABTXT2D_Mayan, "Mayan", 5, 5, 0.125, 5},
    {LABTXT2D_Mayan, "Mayan", 256, 5, 0.0, 4},
    {LABTXT2D_Mayan, "Mayan", 261, 0, 0.125, 5},
    {LABTXT2D_Mayan, "Mayan", 517, 0, 0.0, 4},
    {LABTXT2D_Mayan, "Mayan", 512, 5, 0.125, 5},
    {LABTXT2D_Mayan, "Mayan", 773, 5, 0.0, 4},
    {LABTXT2D_Mayan, "Mayan", 21, 5, 0.125 + 0.75 * d(1) + 0.75 * d(1) + 0.75 * d(1), 3},
    {LABTXT2D_Mayan, "Mayan", 25, 9, 0.125 + 0.75 * d(1), 3},
    {LABTXT2D_Mayan, "Mayan", 28, 12, 0.125, 5},
    {LABTXT2D_Mayan, "Mayan", 37, 5, 0.125 + 0.75 * d(2) + 0.75 * d(2) + 0.75 * d(2), 7},
    {LABTXT2D_Mayan, "Mayan", 71, 7, 0.125 + d(4) + d(4) + d(4) + d(4) + d(4) + d(4), 1},
    {LABTXT2D_Mayan, "Mayan", 66, 2, 0.125 + d(4), 1},
    {LABTXT2D_Mayan, "Mayan", 87, 7, 0.125 + d(5) + d(5) + d(5) + d(5) + d(5) + d(5), 1},
    {LABTXT2D_Mayan, "Mayan", 84, 4, 0.125 + d(5) + d(5) + d(5), 2},
    {LABTXT2D_Mayan, "Mayan", 85, 5, 0.125 + d(5) + d(5) + d(5) + d(5), 3},
    {LABTXT2D_Mayan, "Mayan", 103, 7, 0.125 + 0.66 * d(6) + 0.66 * d(6), 7},
    {LABTXT2D_Mayan, "Mayan", 100, 4, 0.125 + 0.66 * d(6), 6},
    {LABTXT2D_Mayan, "Mayan", 871, 7, 0.0 + 0.66 * d(54) + 0.66 * d(54), 6},
    {LABTXT2D_Mayan, "Mayan", -9, 7, 0.0, 4},
    // ASigns, h = Hi_2, row colour c = P(j >> 4, 0)
    {LABTXT2D_ASigns, "ASigns", 3, 5, 0.0, 4},
    {LABTXT2D_ASigns, "ASigns", 3, -11, 0.0, 4},
    {LABTXT2D_ASigns, "ASigns", 8, 56, d(16) + 0.5, 3},
    {LABTXT2D_ASigns, "ASigns", 10, 56, 0.25, 4},
    {LABTXT2D_ASigns, "ASigns", 12, 56, d(17) + 0.5, 3},
    {LABTXT2D_ASigns, "ASigns", 12, 58, 0.25, 4},
    {LABTXT2D_ASigns, "ASigns", 16, 56, 0.125, 4},
    {LABTXT2D_ASigns, "ASigns", 20, 56, 0.125, 4},
    // BSigns, h = Hi_3, row colour c = P(j >> 5, 0), m = j & 31
    {LABTXT2D_BSigns, "BSigns", 3, 7, 0.0, 4},
    {LABTXT2D_BSigns, "BSigns", 3, -25, 0.0, 4},
    {LABTXT2D_BSigns, "BSigns", 3, 10, 0.125, 5},
    {LABTXT2D_BSigns, "BSigns", 3, 28, 0.125, 5},
    {LABTXT2D_BSigns, "BSigns", 19, 80, 0.75, 2},
    {LABTXT2D_BSigns, "BSigns", 21, 80, 0.25, 5},
    {LABTXT2D_BSigns, "BSigns", 29, 80, 0.75, 2},
    {LABTXT2D_BSigns, "BSigns", 29, 84, 0.25, 5},
    {LABTXT2D_BSigns, "BSigns", 32, 80, 0.125, 5},
    // Comput: hA = Hi_4 picks large or small chips, m = Hj_3 mod 10 the pins
    {LABTXT2D_Comput, "Comput", 0, 5, 0.0, 4},
    {LABTXT2D_Comput, "Comput", 5, 5, 0.75, 0},
    {LABTXT2D_Comput, "Comput", 4, 5, 0.125, 5},
    {LABTXT2D_Comput, "Comput", 5, 11, 0.75, 6},
    {LABTXT2D_Comput, "Comput", 19, 5, 0.75, 1},
    {LABTXT2D_Comput, "Comput", 19, 13, 0.75, 7},
    {LABTXT2D_Comput, "Comput", 27, 13, 1.0, 0},
    {LABTXT2D_Comput, "Comput", 203, 5, 1.0, 1},
    {LABTXT2D_Comput, "Comput", 131, 5, 0.5, 2},
    {LABTXT2D_Comput, "Comput", 137, 3, 0.5, 3},
    {LABTXT2D_Comput, "Comput", 70, 5, 0.5, 0},
    {LABTXT2D_Comput, "Comput", 67, 5, 0.125, 5},
    {LABTXT2D_Comput, "Comput", 75, 3, 0.5, 1},
    {LABTXT2D_Comput, "Comput", 40, 5, 0.0, 4},
    {LABTXT2D_Comput, "Comput", 35, 5, 0.5, 2},
    {LABTXT2D_Comput, "Comput", 36, 5, 0.0, 5},
    {LABTXT2D_Comput, "Comput", 41, 3, 0.5, 3},
    {LABTXT2D_Comput, "Comput", 161, 5, 0.75, 5},
    {LABTXT2D_Comput, "Comput", 162, 5, 0.0, 4},
    {LABTXT2D_Comput, "Comput", 169, 3, 0.75, 5},
    {LABTXT2D_Comput, "Comput", 169, 2, 0.0, 4},
    {LABTXT2D_Comput, "Comput", 177, 4, 1.0, 1},
    {LABTXT2D_Comput, "Comput", 187, 1, 1.0, 2},
    {LABTXT2D_Comput, "Comput", 49, 3, 1.0, 1},
    {LABTXT2D_Comput, "Comput", 57, 3, 0.0, 5},
    {LABTXT2D_Comput, "Comput", -3, 5, 1.0, 2},
    // City: streets, inner streets, plots (H = Hi_5, G = Hj_4)
    {LABTXT_City, "City", 2, 10, -1.0, 4},
    {LABTXT_City, "City", 30, 10, -1.0, 4},
    {LABTXT_City, "City", 10, -1, -1.0, 4},
    {LABTXT_City, "City", 176, 5, -1.0, 4},
    {LABTXT_City, "City", 266, 16, -1.0, 4},
    {LABTXT_City, "City", 2290, 5, -0.49609375, 4},
    {LABTXT_City, "City", 2292, 6, 1.62890625, 0},
    {LABTXT_City, "City", 5, 5, 1.00390625, 6},
    {LABTXT_City, "City", 7, 5, 0.50390625, 6},
    {LABTXT_City, "City", 1989, 5, 0.25390625, 5},
    {LABTXT_City, "City", 133, 5, 0.50390625, 0},
    {LABTXT_City, "City", -29, -27, 0.25390625, 3},
};

// All rows share one set of identity tables and nothing is reset between them, so an answer has to
// depend on the arguments alone. EXPECT instead of ASSERT lets one run list every row that fails.
TEST(TechTextures, EveryRuleByHand) {
    IdentityTables f;
    for (const Case& c : kCases) {
        // Set afresh for each row to a number outside 0 to 7, so a texture that returns without
        // writing its code fails here and cannot inherit the code of the row before.
        int16_t code = -999;
        const double v = c.texture(f.t, c.i, c.j, &code);
        // No tolerance: reordering the arithmetic inside a texture can move the last bit and fail
        // a row although the picture looks the same.
        EXPECT_EQ(v, c.value) << c.name << " at " << c.i << ", " << c.j;
        // Checked apart from the value because equal heights can carry different codes: TA is 1.0
        // at both (35, 3) and (163, 3), with code 0 for h = 4 and code 1 for h = 20.
        EXPECT_EQ(code, c.code) << c.name << " at " << c.i << ", " << c.j;
    }
}

// A seeded table, and points round zero and at the ends of the 32-bit range.
TEST(TechTextures, CodesStayInTheEightColourTable) {
    // With seeded tables the hashes are no longer plain sums, so this test bounds the codes and
    // makes no claim about the values.
    NoiseTables nt;
    // The same twelve procedures as in kCases. Nothing ties the two lists together, so a new
    // texture needs an entry here as well as its rows there.
    const LatticeProc2D textures[] = {LABTXT2D_A,       LABTXT2D_BuildA,  LABTXT2D_BuildB, LABTXT2D_Mayan,
                                      LABTXT2D_Network, LABTXT2D_CubeGrid, LABTXT2D_ASigns, LABTXT2D_BSigns,
                                      LABTXT2D_TA,      LABTXT2D_Hgrid,   LABTXT2D_Comput, LABTXT_City};
    for (LatticeProc2D texture : textures) {
        // Step 3 shares no factor with block sizes 8, 16 and 32, so the 107 rows from −160 to 158
        // still visit every row position within a block, while the columns run without gaps.
        for (int32_t j = -160; j < 160; j += 3)
            for (int32_t i = -300; i < 300; ++i) {
                int16_t code = -999;
                texture(nt.t, i, j, &code);
                // ASSERT ends the test at the first bad point; each texture is sampled at 64200
                // points, and one broken rule could otherwise print thousands of lines.
                ASSERT_GE(code, 0) << i << ", " << j;
                ASSERT_LE(code, 7) << i << ", " << j;
            }
        // Far block numbers lie well outside the 1024 table entries (INT32_MIN >> 3 = −268435456),
        // so these points pass only if the hash wraps its index before the lookup.
        for (int32_t i : {INT32_MIN, INT32_MAX})
            for (int32_t j : {INT32_MIN, INT32_MAX, 0}) {
                int16_t code = -999;
                texture(nt.t, i, j, &code);
                // One check for both bounds; the sentinel −999 fails it too, which catches a code
                // left unwritten at a far point.
                EXPECT_TRUE(code >= 0 && code <= 7);
            }
    }
}

}  // namespace
