// The cover and box-shape tests of the techno boxes on the identity
// permutation: every cover step, every box kind with its cell numbers, the
// one split of kinds 9 and 10, border lines and far lattice points.
#include <gtest/gtest.h>

#include <cstdint>

#include "identity_tables.h"
#include "noise/techno_box_masks.h"

namespace {

struct CoverCase {
    int32_t X, Y;
    int want;
    const char* why;
};
// Small X, Y: step 1 reads v = (X + (Y >> 7)) >> 6, step 2 v = (Y + (X >> 7)) >> 6.
const CoverCase kCover[] = {
    {0, 0, 0, "column value 0"},
    {64, 0, 0, "column value 1"},
    {256, 0, 1, "column value 4"},
    {320, 0, 0, "column value 5"},
    {128, 0, 0, "column 2 leaves it to the row: 0"},
    {128, 255, 1, "column 2, row value 4"},
    {128, 319, 0, "column 2, row value 5"},
    {128, 130, 1, "neighbourhood smallest 258"},
    {160, 862, 0, "neighbourhood wraps through 1023 to 0"},
    {-1, 0, 0, "negative column: hashes 1022, 1023, then cell 0 gives 0"},
};

TEST(TechnoBoxMasks, CoverStepsByHand) {
    IdentityTables f;
    for (const CoverCase& c : kCover) EXPECT_EQ(Techpattern_Cover(f.t, c.X, c.Y), c.want) << c.why;
}

struct BoxCase {
    int32_t h;       // the cell hash: the point is X = 8h + px, Y = py
    int32_t px, py;
    int want;
};
// kind = h mod 22; a = (h >> 3) mod 5, b = (h >> 5) mod 5 + 4, e = (h >> 4) mod 6.
const BoxCase kBoxes[] = {
    // kind 0, a 2, b 4
    {22, 1, 3, 0}, {22, 7, 3, 0}, {22, 6, 1, 0}, {22, 6, 2, 1}, {22, 2, 4, 1}, {22, 2, 5, 0}, {22, 3, 3, 1},
    // kind 1, a 2, b 4
    {23, 3, 1, 0}, {23, 3, 7, 0}, {23, 1, 6, 0}, {23, 2, 6, 1}, {23, 4, 2, 1}, {23, 5, 2, 0}, {23, 5, 3, 1},
    // kinds 2 and 3
    {2, 4, 3, 1}, {2, 5, 3, 0}, {3, 3, 4, 1}, {3, 3, 5, 0},
    // kind 4, a 3: a notch at py = 4
    {26, 2, 5, 0}, {26, 5, 4, 0}, {26, 5, 5, 1},
    // kind 5, a 3: a notch at px = 4
    {27, 5, 2, 0}, {27, 4, 5, 0}, {27, 5, 5, 1},
    // kind 6: the centre square
    {6, 3, 3, 1}, {6, 5, 5, 1}, {6, 2, 3, 0}, {6, 3, 6, 0},
    // kind 7: the upper half
    {7, 1, 4, 1}, {7, 1, 3, 0},
    // kind 8: three dots on row 4
    {8, 2, 4, 1}, {8, 4, 4, 1}, {8, 6, 4, 1}, {8, 3, 4, 0}, {8, 2, 5, 0},
    // kind 11, a 4, b 5
    {33, 3, 3, 0}, {33, 3, 4, 1}, {33, 4, 5, 1}, {33, 4, 6, 0}, {33, 2, 2, 0},
    // kind 12, a 4, b 5
    {34, 3, 3, 0}, {34, 4, 3, 1}, {34, 5, 4, 1}, {34, 6, 4, 0}, {34, 2, 2, 0},
    // kind 13, e 2: a cross of zeros at 3
    {35, 3, 5, 0}, {35, 5, 3, 0}, {35, 2, 2, 1}, {35, 1, 1, 1},
    // kinds 14..21: empty cells
    {14, 3, 3, 0}, {15, 3, 3, 0}, {16, 3, 3, 0}, {17, 3, 3, 0}, {18, 3, 3, 0}, {19, 3, 3, 0}, {20, 3, 3, 0},
    {21, 3, 3, 0},
};

TEST(TechnoBoxMasks, EveryKindWithItsCellNumbers) {
    IdentityTables f;
    for (const BoxCase& c : kBoxes)
        EXPECT_EQ(Techpattern_Box(f.t, 8 * c.h + c.px, c.py, 1), c.want)
            << "h " << c.h << " at " << c.px << ", " << c.py;
}

// Cell 516 (kind 10) splits: the doubled point lies in cell
// 8 + (px >> 2) + (py >> 2) of the doubled lattice, at (2px & 7, 2py & 7).
TEST(TechnoBoxMasks, KindsNineAndTenSplitOnce) {
    IdentityTables f;
    const int32_t X0 = 8 * 516;
    struct Case {
        int32_t px, py;
        int16_t level;
        int want;
    };
    const Case cases[] = {
        {5, 1, 1, 1},  // doubled cell 9 (kind 9) at level 2: 1
        {1, 2, 1, 1},  // doubled cell 8 (kind 8) at (2, 4): a dot
        {1, 1, 1, 0},  // doubled cell 8 at (2, 2): no dot
        {4, 1, 1, 0},  // the doubled column falls on a border line
        {1, 4, 1, 0},  // the doubled row falls on a border line
        {1, 1, 2, 1},  // kind 10 at level 2 does not split again
    };
    for (const Case& c : cases)
        EXPECT_EQ(Techpattern_Box(f.t, X0 + c.px, c.py, c.level), c.want) << c.px << ", " << c.py << " level " << c.level;
    // Kind 9 on a cell whose doubled cells are 18..20: empty kinds.
    EXPECT_EQ(Techpattern_Box(f.t, 8 * 9 + 1, 1, 1), 0);
}

TEST(TechnoBoxMasks, BorderLinesAreZeroInEveryCellNegativeOnesToo) {
    IdentityTables f;
    for (int32_t h = 0; h < 64; ++h)
        for (int32_t k = 1; k < 8; ++k) {
            EXPECT_EQ(Techpattern_Box(f.t, 8 * h, k, 1), 0) << h;
            EXPECT_EQ(Techpattern_Box(f.t, 8 * h + k, 0, 1), 0) << h;
            EXPECT_EQ(Techpattern_Box(f.t, -8 * h, -8 * k + 3, 1), 0) << h;
            EXPECT_EQ(Techpattern_Box(f.t, -8 * h - k, -8 * k, 1), 0) << h;
        }
}

// Lattice points at the ends of the 32-bit range wrap (UBSan watches).
TEST(TechnoBoxMasks, FarPointsGiveZeroOrOne) {
    IdentityTables f;
    for (int32_t X : {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, -1})
        for (int32_t Y : {INT32_MIN, INT32_MAX, 7, -9}) {
            const int c = Techpattern_Cover(f.t, X, Y);
            EXPECT_TRUE(c == 0 || c == 1);
            for (int16_t level : {int16_t(1), int16_t(2)}) {
                const int b = Techpattern_Box(f.t, X, Y, level);
                EXPECT_TRUE(b == 0 || b == 1);
            }
        }
}

}  // namespace
