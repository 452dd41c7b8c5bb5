// The city plans, street masks, ground markings and plot grounds, over the
// fixture permutation; hashes are worked out from their definitions.
#include <gtest/gtest.h>

#include <cstdint>

#include "city_fixture.h"
#include "components/spatial_colour/lattice/city_plans.h"

namespace {

enum class Street { Centre, Side, None };

struct CrossCase {
    int32_t kind;
    int32_t bx, by;
    Street where;
    bool flagged;  // LABTXT_StreetsFlags marks it (first streets only)
};

// Every cross-street layout: centre lines, sides and a point beside the
// street, in kinds 5 to 13.
const CrossCase kCrossCases[] = {
    {5, 16, 5, Street::Centre, true},   {5, 15, 5, Street::Side, false},  {5, 17, 9, Street::Side, false},
    {5, 18, 9, Street::None, false},    {6, 16, 20, Street::Centre, true}, {6, 5, 16, Street::None, false},
    {7, 16, 28, Street::Centre, true},  {7, 17, 28, Street::Side, false}, {8, 5, 16, Street::Centre, true},
    {8, 5, 15, Street::Side, false},    {8, 16, 5, Street::None, false},  {9, 20, 16, Street::Centre, true},
    {9, 20, 17, Street::Side, false},   {10, 28, 16, Street::Centre, true}, {10, 28, 14, Street::None, false},
    {11, 16, 5, Street::Centre, true},  {11, 24, 5, Street::Centre, false}, {11, 23, 5, Street::Side, false},
    {11, 25, 9, Street::Side, false},   {11, 20, 9, Street::None, false}, {12, 5, 16, Street::Centre, true},
    {12, 5, 24, Street::Centre, false}, {12, 9, 23, Street::Side, false}, {12, 9, 25, Street::Side, false},
    {12, 9, 20, Street::None, false},   {13, 16, 5, Street::Centre, true}, {13, 5, 16, Street::Centre, true},
    {13, 15, 5, Street::Side, false},   {13, 5, 17, Street::Side, false}, {13, 5, 5, Street::None, false},
};

TEST(CityPlans, CrossStreetsOfEveryLayoutInEveryPlan) {
    CityFixture f;
    for (const CrossCase& c : kCrossCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.bx << ", " << c.by);
        int32_t bi, bj;
        ASSERT_TRUE(find_cell([&](int32_t i, int32_t j) { return (fixH2(i, j) & 15) == c.kind; }, &bi, &bj));
        const int32_t X = 32 * bi + c.bx, Y = 32 * bj + c.by;
        const int32_t x = full_of_half(X), y = full_of_half(Y);
        int16_t code = 77;

        const double a = LABTXT_CityA(f.t, x, y, &code);
        const int32_t roofA = c.kind + ((fixH2(X >> 4, Y >> 4) & 31) << 3);
        if (c.where == Street::Centre) {
            EXPECT_EQ(a, -0.25);
            EXPECT_EQ(code, -2);
        } else if (c.where == Street::Side) {
            EXPECT_EQ(a, -0.25);
            EXPECT_EQ(code, roofA);
        } else {
            EXPECT_EQ(code, roofA);
        }

        const double b = LABTXT_CityB(f.t, x, y, &code);
        if (c.where == Street::Centre) {
            EXPECT_EQ(b, -0.0125);
            EXPECT_EQ(code, -2);
        } else if (c.where == Street::Side) {
            EXPECT_EQ(b, 0.0);
            EXPECT_EQ(code, (c.kind & 7) + 8 * fixH2(Y >> 4, X >> 4));
        } else {
            EXPECT_NE(code, -2);
        }

        // The full-resolution kernels read the block at (X, Y) itself.
        const double insect = LABTXT_InsectCity(f.t, X, Y, &code);
        const int32_t L = c.kind + fixH2(Y >> 4, X >> 4);
        if (c.where == Street::Centre) {
            EXPECT_EQ(insect, -1.0);
            EXPECT_EQ(code, -2);
        } else {
            if (c.where == Street::Side) {
                EXPECT_EQ(insect, 0.0);
            }
            EXPECT_EQ(code, c.kind + ((L & 31) << 3));
        }

        const double mask = LABTXT_StreetsMask(f.t, X, Y, &code);
        EXPECT_EQ(mask, c.where == Street::Centre ? 2.0 : c.where == Street::Side ? 1.0 : 0.0);
        EXPECT_EQ(code, c.where == Street::Centre ? -2 : c.kind);

        EXPECT_EQ(LABTXT_StreetsFlags(f.t, X, Y), c.flagged ? -2 : c.kind);
    }
}

TEST(CityPlans, RimAndKerbOfThePlans) {
    CityFixture f;
    int16_t code = 0;
    // X = Y = 0: the rim's centre line; X = 1, Y = 5: its body.
    EXPECT_EQ(LABTXT_CityA(f.t, -1, -1, &code), -0.25);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(LABTXT_CityA(f.t, full_of_half(1), full_of_half(5), &code), -0.25);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(LABTXT_CityB(f.t, full_of_half(31), full_of_half(7), &code), -0.0125);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(LABTXT_CityB(f.t, full_of_half(7), full_of_half(32), &code), -0.0125);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(LABTXT_InsectCity(f.t, 64, 9, &code), -1.0);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(LABTXT_InsectCity(f.t, 65, 9, &code), -0.25);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(LABTXT_StreetsMask(f.t, 31, 9, &code), 2.0);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(LABTXT_StreetsMask(f.t, 9, -32, &code), 2.0);
    EXPECT_EQ(code, -2);
    // The kerb of block (0, 0), whose streets do not reach these points.
    const int32_t k0 = fixH2(0, 0) & 15;
    EXPECT_EQ(LABTXT_StreetsMask(f.t, 2, 9, &code), 1.0);
    EXPECT_EQ(code, k0);
    EXPECT_EQ(LABTXT_StreetsMask(f.t, 9, 30, &code), 1.0);
    EXPECT_EQ(LABTXT_StreetsMask(f.t, 9, 29, &code), 0.0);
    EXPECT_EQ(LABTXT_CityA(f.t, full_of_half(2), full_of_half(9), &code), -0.25);
    EXPECT_EQ(code, k0 + ((fixH2(0, 0) & 31) << 3));
    EXPECT_EQ(LABTXT_CityB(f.t, full_of_half(9), full_of_half(30), &code), 0.0);
    EXPECT_EQ(code, (k0 & 7) + 8 * fixH2(1, 0));
    // The rim of the flags is only the lines x & 31 = 0 and y & 31 = 0.
    EXPECT_EQ(LABTXT_StreetsFlags(f.t, 32, 7), -2);
    EXPECT_EQ(LABTXT_StreetsFlags(f.t, 7, -64), -2);
    EXPECT_EQ(LABTXT_StreetsFlags(f.t, 31, 7), k0);
}

struct RoofCase {
    int32_t kappa, u, w;
    double roof;
};

// LABTXT_CityA's plot shapes, on a plot with odd plot indices (bx = 16 + u)
// in a block without cross streets.
const RoofCase kCityARoofs[] = {
    {0, 5, 0, 0.25},  {0, 5, 5, 1.5},   {1, 4, 4, 1.0},   {12, 0, 0, 1.0},  {2, 3, 5, 1.5},   {2, 8, 5, 0.0},
    {2, 3, 1, 0.0},   {3, 5, 3, 1.5},   {3, 5, 8, 0.0},   {4, 5, 5, 1.5},   {4, 1, 5, 0.75},  {5, 5, 5, 1.0},
    {5, 2, 5, 0.0},   {6, 3, 0, 1.0},   {6, 2, 5, 0.0},   {7, 0, 3, 1.0},   {7, 5, 2, 0.0},   {8, 8, 3, 0.0},
    {8, 3, 3, 1.5},   {8, 9, 3, 1.0},   {9, 3, 8, 0.0},   {9, 3, 3, 1.5},   {9, 3, 9, 1.0},   {10, 3, 1, 1.0},
    {10, 3, 0, 0.0},  {10, 8, 1, 0.0},  {11, 1, 3, 1.0},  {11, 0, 3, 0.0},  {13, 3, 12, 0.75}, {13, 8, 12, 0.0},
    {14, 12, 3, 0.75}, {14, 12, 8, 0.0}, {15, 5, 5, 2.5},  {15, 2, 5, 0.0},
};

bool without_cross_streets(int32_t kind) { return kind < 5 || kind > 13; }

TEST(CityPlans, CityARoofOfEveryShape) {
    CityFixture f;
    for (const RoofCase& c : kCityARoofs) {
        SCOPED_TRACE(testing::Message() << "shape " << c.kappa << " at " << c.u << ", " << c.w);
        int32_t pi, pj;
        ASSERT_TRUE(find_cell(
            [&](int32_t i, int32_t j) {
                return (fixH2(i, j) & 15) == c.kappa && without_cross_streets(fixH2(i >> 1, j >> 1) & 15);
            },
            &pi, &pj, 1, 1));
        const int32_t X = 16 * pi + c.u, Y = 16 * pj + c.w;
        int16_t code = 0;
        EXPECT_EQ(LABTXT_CityA(f.t, full_of_half(X), full_of_half(Y), &code), c.roof);
        EXPECT_EQ(code, (fixH2(pi >> 1, pj >> 1) & 15) + ((fixH2(pi, pj) & 31) << 3));
    }
}

// LABTXT_CityB on a block of kind 5 (S = 13, no details, c = 5), left of its
// cross street: shape, point and base height n; the value is ⌊13n/64⌋/4.
struct CityBCase {
    int32_t shape, u, w;
    int32_t n;  // −1: 9 − (g >> 1); −2: g + 16; −3: (g >> 1) + 10
};
const CityBCase kCityBShapes[] = {
    {0, 5, 5, 12}, {0, 8, 5, 6},   {0, 2, 5, 0},  {1, 5, 8, 6},  {2, 5, 8, 0},   {2, 5, 5, 6},  {2, 8, 5, 0},
    {3, 5, 5, -1}, {11, 8, 8, 10}, {11, 4, 8, 6}, {12, 9, 5, 4}, {12, 5, 5, 8},  {13, 5, 9, 4}, {16, 9, 2, 6},
    {17, 2, 2, 12}, {18, 8, 0, -3}, {18, 2, 2, 2}, {22, 8, 8, -2}, {25, 8, 8, -2}, {24, 8, 9, 0},
    {20, 5, 2, 4}, {20, 2, 5, 0},
};

TEST(CityPlans, CityBHeightsOfShapes) {
    CityFixture f;
    for (const CityBCase& c : kCityBShapes) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " at " << c.u << ", " << c.w);
        // The upper right plot of a block of kind 5 (right of its street):
        // bx = 16 + u, by = 16 + w; its hash takes Y first.
        int32_t bi, bj;
        ASSERT_TRUE(find_cell(
            [&](int32_t i, int32_t j) {
                return (fixH2(i, j) & 15) == 5 && fixH2(2 * j + 1, 2 * i + 1) % 28 == c.shape;
            },
            &bi, &bj));
        const int32_t LH = fixH2(2 * bj + 1, 2 * bi + 1), g = (LH >> 6) + 4;
        const int32_t n = c.n == -1 ? 9 - (g >> 1) : c.n == -2 ? g + 16 : c.n == -3 ? (g >> 1) + 10 : c.n;
        const int32_t X = 32 * bi + 16 + c.u, Y = 32 * bj + 16 + c.w;
        int16_t code = 0;
        EXPECT_EQ(LABTXT_CityB(f.t, full_of_half(X), full_of_half(Y), &code), double((n * 13) >> 6) * 0.25);
        EXPECT_EQ(code, 5 + 8 * LH);
    }
}

// LABTXT_CityB's details on a block of kind 0 (S = 38, c = 0), upper right
// plot: detail, shape, point, and the height n before the detail.
struct DetailCase {
    int32_t detail, shape, u, w;
    int32_t n;       // the base height after the detail; −1: roof cleared
    int32_t colour;  // c after the detail
};
const DetailCase kCityBDetails[] = {
    {8, 11, 8, 8, 18, 0},  {8, 11, 4, 8, 6, 0},   {9, 18, 2, 2, -1, 0},  {9, 18, 3, 2, 2, 0},   {10, 18, 2, 2, 2, 0},
    {11, 18, 3, 2, -1, 0}, {7, 17, 2, 2, 6, 0},   {7, 17, 8, 8, 8, 0},   {2, 16, 12, 12, 9, 0},
    {2, 16, 3, 3, 8, 0},  {3, 16, 4, 3, 12, 0},  {6, 0, 8, 8, -4, 7},   {6, 0, 4, 4, 13, 7},
    {14, 11, 8, 8, 22, 0}, {13, 11, 8, 8, 30, 0}, {13, 11, 5, 6, 18, 0},
};

TEST(CityPlans, CityBDetailsOfTallBlocks) {
    CityFixture f;
    for (const DetailCase& c : kCityBDetails) {
        SCOPED_TRACE(testing::Message() << "detail " << c.detail << " shape " << c.shape << " at " << c.u << ", "
                                        << c.w);
        int32_t bi, bj;
        ASSERT_TRUE(find_cell(
            [&](int32_t i, int32_t j) {
                const int32_t LH = fixH2(2 * j + 1, 2 * i + 1);
                return (fixH2(i, j) & 15) == 0 && LH % 28 == c.shape && ((LH >> 4) & 15) == c.detail;
            },
            &bi, &bj, -1, -1, 512));
        const int32_t LH = fixH2(2 * bj + 1, 2 * bi + 1), g = (LH >> 6) + 4;
        // −3: shape 18's (g >> 1) + 10 untouched; −4: detail 6's g + 8.
        const int32_t n = c.n == -3 ? (g >> 1) + 10 : c.n == -4 ? g + 8 : c.n;
        const int32_t X = 32 * bi + 16 + c.u, Y = 32 * bj + 16 + c.w;
        int16_t code = 0;
        const double v = LABTXT_CityB(f.t, full_of_half(X), full_of_half(Y), &code);
        EXPECT_EQ(v, c.n == -1 ? 0.0 : double((n * 38) >> 6) * 0.25);
        EXPECT_EQ(code, c.colour + 8 * LH);
    }
}

TEST(CityPlans, CityBCodesPass255AndStayWithin8191) {
    CityFixture f;
    int32_t most = 0;
    for (int32_t y = -300; y < 300; y += 3)
        for (int32_t x = -300; x < 300; x += 3) {
            int16_t code = 0;
            LABTXT_CityB(f.t, x, y, &code);
            most = code > most ? code : most;
        }
    EXPECT_GT(most, 255);
    EXPECT_LE(most, 8191);
}

// LABTXT_InsectCity's shapes on the upper right plot of a block of kind 0
// (x & 31 = 16 + u): shape, point (u, w) and N, the height in eighths, or a
// formula of m and n.
struct InsectCase {
    int32_t shape, u, w;
    int32_t N;  // −1: n + 4 (shape 7 core); −2: p + 4 + n
};
const InsectCase kInsectShapes[] = {
    {0, 1, 8, 0},   {2, 2, 5, 0},   {3, 5, 5, 0},  {3, 8, 8, 26}, {3, 8, 5, 10}, {3, 13, 8, 2},  {6, 8, 5, 0},
    {6, 3, 3, 2},   {6, 5, 5, 5},  {6, 4, 5, 6},   {7, 8, 8, -1}, {7, 3, 3, 0},  {7, 3, 13, 2}, {7, 5, 13, 4},  {11, 8, 5, 2},
    {19, 8, 5, 0},  {19, 5, 6, 6},  {19, 4, 5, 4}, {22, 8, 8, 28}, {24, 8, 8, -2}, {24, 8, 11, 0}, {14, 5, 5, 2},
    {14, 9, 5, 0},
};

TEST(CityPlans, InsectCityHeightsOfShapes) {
    CityFixture f;
    for (const InsectCase& c : kInsectShapes) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " at " << c.u << ", " << c.w);
        int32_t bi, bj;
        ASSERT_TRUE(find_cell(
            [&](int32_t i, int32_t j) {
                return (fixH2(i, j) & 15) == 0 && fixH2(2 * j + 1, 2 * i + 1) % 25 == c.shape;
            },
            &bi, &bj));
        const int32_t x = 32 * bi + 16 + c.u, y = 32 * bj + 16 + c.w;
        const int32_t L = fixH2(2 * bj + 1, 2 * bi + 1);
        const int32_t n = ((L >> 4) & 31) + 4, p = ((x >> 1) ^ (y >> 1)) & 3;
        const int32_t N = c.N == -1 ? n + 4 : c.N == -2 ? p + 4 + n : c.N;
        int16_t code = 0;
        EXPECT_EQ(LABTXT_InsectCity(f.t, x, y, &code), N / 8.0);
        EXPECT_EQ(code, (L & 31) << 3);
    }
    // The gaps between plots (u or w below 2) are flat in every shape.
    for (int32_t bi = 0; bi < 16; ++bi) {
        int16_t code = 0;
        if ((fixH2(bi, 1) & 15) != 0) continue;
        EXPECT_EQ(LABTXT_InsectCity(f.t, 32 * bi + 16 + 1, 32 + 16 + 6, &code), 0.0);
        EXPECT_EQ(LABTXT_InsectCity(f.t, 32 * bi + 16 + 6, 32 + 16, &code), 0.0);
    }
}

TEST(CityPlans, StreetsNetworkMaskCodes) {
    CityFixture f;
    int16_t code = 55;
    // The code word is −2 before any test: a rim point.
    EXPECT_EQ(StreetsNetworkMask(f.t, 1, 9, 0, nullptr, &code), -1.0);
    EXPECT_EQ(code, -2);
    code = 55;
    EXPECT_EQ(StreetsNetworkMask(f.t, -33, 9, 7, &code, &code), -1.0);
    EXPECT_EQ(code, -2);
    struct Case {
        int32_t k, pa, pb, c;  // c: −1 h & 31; −2 (e & 3) + 8; −3 (e & 3) + 12; −4 e & 15; −5 centre
    };
    const Case cases[] = {
        {0, 9, 16, 3},  {0, 9, 15, -1}, {1, 9, 9, 5},   {2, 9, 9, -2},  {3, 9, 9, -3},   {4, 9, 9, -4},
        {5, 16, 9, -5}, {5, 17, 9, 6},  {5, 15, 9, 5},  {6, 17, 9, 0},  {6, 9, 9, -3},   {7, 20, 9, 0},
        {7, 9, 9, 16},  {8, 9, 16, -5}, {8, 9, 17, 20}, {8, 9, 3, 12},  {9, 9, 17, 2},   {9, 9, 15, 0},
        {10, 9, 20, 28}, {10, 9, 9, 15}, {11, 24, 9, -5}, {11, 17, 9, 30}, {11, 9, 9, -3}, {12, 9, 24, -5},
        {12, 9, 20, 28}, {12, 9, 9, -3}, {13, 9, 16, -5}, {13, 9, 9, 6},  {13, 20, 9, 4},  {14, 9, 9, 5},
        {15, 9, 9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.k << " at " << c.pa << ", " << c.pb);
        int32_t bi, bj;
        ASSERT_TRUE(find_cell([&](int32_t i, int32_t j) { return (fixH2(i, j) & 15) == c.k; }, &bi, &bj));
        const int32_t h = fixH2(bi, bj), e = h >> 4;
        const int32_t want = c.c == -1 ? h & 31 : c.c == -2 ? (e & 3) + 8 : c.c == -3 ? (e & 3) + 12
                           : c.c == -4 ? e & 15 : c.c == -5 ? -2 : c.c;
        code = 0;
        EXPECT_EQ(StreetsNetworkMask(f.t, 32 * bi + c.pa, 32 * bj + c.pb, 0, nullptr, &code), c.c == -5 ? -1.0 : 1.0);
        EXPECT_EQ(code, want);
    }
}

TEST(CityPlans, GroundMarksWithoutACodeWordGiveTheSameValues) {
    CityFixture f;
    int marked = 0;
    for (int32_t y = -200; y < 200; ++y)
        for (int32_t x = -200; x < 200; x += 3) {
            int16_t code = 0;
            const double withCode = LABTXT_TEK_groundmarks(f.t, x, y, &code);
            EXPECT_EQ(LABTXT_TEK_groundmarks(f.t, x, y, nullptr), withCode);
            marked += withCode != 0.5;
        }
    EXPECT_GT(marked, 0);
}

// Ground marks: pattern n = (h >> 2) & 31 with h & 3 = 2 (no lines), point
// (u, w) in the cell, value and code.
struct MarkCase {
    int32_t pattern, u, w;
    double value;
    int32_t code;
};
const MarkCase kGroundMarks[] = {
    {0, 4, 6, 1.0, 100},   {0, 4, 4, 0.5, -64},   {1, 6, 12, 1.0, 90},    {1, 4, 12, 0.5, -64},
    {2, 2, 14, 0.375, -16}, {2, 7, 5, 0.5, -64},  {3, 2, 4, 0.625, -92},  {3, 2, 7, 0.5, -64},
    {4, 3, 6, 0.375, -32}, {4, 3, 5, 0.5, -64},   {5, 2, 5, 0.75, 89},    {5, 2, 6, 0.5, -64},
    {6, 5, 14, 0.75, 89},  {7, 3, 13, 0.625, -128}, {7, 2, 13, 0.5, -64}, {8, 13, 4, 0.625, -128},
    {9, 12, 3, 0.25, 89},  {9, 12, 1, 0.5, -64},  {10, 2, 4, 0.25, 96},   {10, 1, 4, 0.5, -64},
    {11, 8, 8, 0.5, -64},  {31, 8, 8, 0.5, -64},
};

TEST(CityPlans, GroundMarksPatterns) {
    CityFixture f;
    for (const MarkCase& c : kGroundMarks) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " at " << c.u << ", " << c.w);
        int32_t ci, cj;  // the cell hash takes y first
        ASSERT_TRUE(find_cell(
            [&](int32_t i, int32_t j) { return (fixH2(i, j) & 3) == 2 && ((fixH2(i, j) >> 2) & 31) == c.pattern; },
            &cj, &ci));
        int16_t code = 0;
        EXPECT_EQ(LABTXT_TEK_groundmarks(f.t, 16 * ci + c.u, 16 * cj + c.w, &code), c.value);
        EXPECT_EQ(code, c.code);
    }
    // The lines every 64 units: x & 63 = 0 for h & 3 = 0, y & 63 = 0 for 1.
    for (int32_t kind = 0; kind < 2; ++kind) {
        int32_t ci, cj;
        ASSERT_TRUE(find_cell(
            [&](int32_t i, int32_t j) { return (fixH2(i, j) & 3) == kind && ((i | j) & 3) == 0; }, &cj, &ci));
        int16_t code = 0;
        const int32_t x = 16 * ci + (kind == 0 ? 0 : 5), y = 16 * cj + (kind == 1 ? 0 : 5);
        EXPECT_EQ(LABTXT_TEK_groundmarks(f.t, x, y, &code), 0.0);
        EXPECT_EQ(code, -4);
    }
}

TEST(CityPlans, RandomEdgesByCellKind) {
    CityFixture f;
    // Positions (x + 1) & 31 and (y + 1) & 31 of the four corners of the
    // test: on both edges, on p only, on q only, on neither.
    const int32_t probes[4][2] = {{1, 1}, {1, 9}, {9, 1}, {9, 9}};
    const bool drawn[4][4] = {
        {true, true, false, false},   // k = 0: p
        {true, false, true, false},   // k = 1: q
        {true, true, true, false},    // k = 2: p or q
        {true, false, false, false},  // k = 3: p and q
    };
    for (int32_t k = 0; k < 4; ++k) {
        int32_t ci, cj;
        ASSERT_TRUE(find_cell([&](int32_t i, int32_t j) { return (fixH2(i, j) & 3) == k; }, &cj, &ci));
        for (int n = 0; n < 4; ++n) {
            const int32_t x = 32 * ci + probes[n][0] - 1, y = 32 * cj + probes[n][1] - 1;
            EXPECT_EQ(LABTXT_TEK_randomEdges(f.t, x, y), drawn[k][n] ? 0.0 : 1.0) << "k " << k << " probe " << n;
        }
    }
}

// The plot grounds: plot code g, point (x, z), and the colour code.
struct GroundCase {
    int32_t g, x, z, c2, c3;
};
const GroundCase kGrounds[] = {
    {0, 5, 5, -100, -100},  {1, 8, 5, -80, 0},      {1, 9, 5, -130, 0},     {14, 9, 9, -130, -20},
    {3, 8, 9, -128, -128},  {3, 9, 9, -160, -160},  {3, 9, 1, -96, -96},    {4, 9, 9, -32, -100},
    {4, 9, 1, -100, -32},   {5, 9, 1, -130, -130},  {5, 16, 1, -200, -200}, {5, 8, 1, -130, -200},
    {6, 9, 1, -130, -130},  {6, 8, 1, -200, -200},  {7, 16, 1, -60, -200}, {9, 16, 1, -80, 0},
    {9, 9, 1, -110, 0},     {10, 9, 9, 16, 16},     {10, 9, 1, -160, -160}, {11, 9, 9, 72, 14},
    {11, 9, 1, -200, -200}, {11, 1, 1, 72, 14},     {12, 16, 1, -80, -100}, {12, 1, 1, -110, -35},
    {12, 1, 28, -110, 88},  {14, 1, 9, -130, -20},  {14, 1, 1, -130, -65},  {14, 28, 1, -130, 90},
    {15, 8, 1, -80, -80},   {15, 9, 1, -130, -130}, {8, 16, 1, -60, -80},    {13, 16, 1, -80, 0},
};

TEST(CityPlans, GroundsByPlotCode) {
    CityFixture f;
    for (const GroundCase& c : kGrounds) {
        SCOPED_TRACE(testing::Message() << "g " << c.g << " at " << c.x << ", " << c.z);
        int16_t code = int16_t(c.g + 16 * 5);
        EXPECT_EQ(LABTXT3D_groundC2(f.t, c.x, 3, c.z, &code), 0.0);
        EXPECT_EQ(code, c.c2);
        if (c.c3 == 0) continue;  // worked out below
        code = int16_t(c.g - 32);  // negative plot codes reach the same rules
        EXPECT_EQ(LABTXT3D_groundC3(f.t, c.x, -3, c.z, &code), 0.0);
        EXPECT_EQ(code, c.c3);
    }
}

TEST(CityPlans, GroundParksPlazasAndHandOns) {
    CityFixture f;
    // Parks: the level of the park table, through the codes −(32v + 70)
    // and −(72v + 64). Remainder 8..11 parks are flat.
    const double levels[12][4] = {
        // lower left, lower right, upper left, upper right
        {0.25, 0.5, 0.5, 0.5},   {0.5, 0.75, 0.5, 0.5},   {0.25, 0.25, 0.25, 0.5}, {0.75, 0.75, 0.5, 0.75},
        {0.5, 0.25, 0.5, 0.25},  {0.5, 0.25, 0.5, 0.25},  {0.75, 0.75, 0.5, 0.5},  {0.75, 0.75, 0.5, 0.5},
        {0.25, 0.25, 0.25, 0.25}, {0.5, 0.5, 0.5, 0.5},   {0.75, 0.75, 0.75, 0.75}, {1.0, 1.0, 1.0, 1.0},
    };
    for (int32_t q = 0; q < 12; ++q) {
        int32_t bx, bz;  // groundC2's 64-unit blocks, hash z first
        ASSERT_TRUE(find_cell([&](int32_t i, int32_t j) { return fixH2(i, j) % 12 == q; }, &bz, &bx));
        // (x >> 1) & 31 < 17 is left; quadrant points inside I.
        const int32_t px[4] = {3, 45, 3, 45}, pz[4] = {3, 3, 45, 45};
        for (int n = 0; n < 4; ++n) {
            int16_t code = 7;
            LABTXT3D_groundC2(f.t, 64 * bx + px[n], 0, 64 * bz + pz[n], &code);
            EXPECT_EQ(code, int32_t(-(32 * levels[q][n] + 70))) << "q " << q << " quadrant " << n;
        }
        ASSERT_TRUE(find_cell([&](int32_t i, int32_t j) { return fixH2(i, j) % 12 == q; }, &bz, &bx));
        const int32_t qx[4] = {3, 20, 3, 20}, qz[4] = {3, 3, 20, 20};  // x & 31 <= 16 is left
        for (int n = 0; n < 4; ++n) {
            int16_t code = 1;
            LABTXT3D_groundC3(f.t, 32 * bx + qx[n], 0, 32 * bz + qz[n], &code);
            EXPECT_EQ(code, int32_t(-(72 * levels[q][n] + 64))) << "q " << q << " quadrant " << n;
        }
    }
    // g = 9 of groundC3 is the ground marks at (x >> 1, z >> 1), density
    // included.
    for (int32_t z = -40; z < 40; z += 3)
        for (int32_t x = -40; x < 40; ++x) {
            int16_t code = 9, marks = 0;
            const double v = LABTXT3D_groundC3(f.t, x, 0, z, &code);
            EXPECT_EQ(v, LABTXT_TEK_groundmarks(f.t, x >> 1, z >> 1, &marks));
            EXPECT_EQ(code, marks);
            // g = 13: 89 on the drawn edges, −20 elsewhere.
            code = 13;
            LABTXT3D_groundC3(f.t, x, 0, z, &code);
            EXPECT_EQ(code, LABTXT_TEK_randomEdges(f.t, x, z) == 0.0 ? 89 : -20);
        }
    // g = 2, plazas: the hash of the 16-unit cell (z first), k = h & 7.
    struct Plaza {
        int32_t k, x, z, code;
    };
    const Plaza plazas[] = {
        {4, 9, 1, -116}, {5, 1, 1, -132}, {7, 1, 9, -132}, {6, 1, 1, 95},
    };
    for (const Plaza& p : plazas) {
        int32_t cx, cz;
        ASSERT_TRUE(find_cell([&](int32_t i, int32_t j) { return (fixH2(i, j) & 7) == p.k; }, &cz, &cx));
        int16_t code = 2;
        LABTXT3D_groundC3(f.t, 16 * cx + p.x, 0, 16 * cz + p.z, &code);
        EXPECT_EQ(code, p.code) << "k " << p.k;
    }
    // Elsewhere in a plaza cell: the drawn edges of the 4× scaled cells.
    for (int32_t x = -20; x < 20; ++x) {
        const int32_t k = fixH2(0 >> 4, x >> 4) & 7;
        int16_t code = 2;
        LABTXT3D_groundC3(f.t, x, 0, 0, &code);
        if (k < 4) {
            EXPECT_EQ(code, LABTXT_TEK_randomEdges(f.t, 4 * x, 0) == 0.0 ? -128 : -200);
        }
    }
}

}  // namespace
