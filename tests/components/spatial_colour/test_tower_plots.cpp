// The high-rise and sparse city plans and their tower plot builders, over
// the fixture permutation; hashes are worked out from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "city_fixture.h"
#include "components/spatial_colour/lattice/tower_plots.h"

namespace {

// The lattice x whose plot position u = ((x + 1) >> 1) & 15 lies in 32-unit
// plot i.
int32_t sym_x(int32_t i, int32_t u) { return 32 * i + 2 * u - 1; }

// Two calls go through one code word before it is checked, so the 16 * k is their sum, 8 * k a
// call if both add alike. The builder adds to what the caller left there (here 3) and does not
// reset it. A null code pointer must be accepted and leave the height the same.
TEST(TowerPlots, RandomSymbuildAddsToTheCodeWordEachCall) {
    CityFixture f;
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t k = fixH2(i, 3) & 15;
        int16_t code = 3;
        const double first = LABTXT_TEK_randomsymbuild(f.t, sym_x(i, 8), sym_x(3, 8), &code);
        EXPECT_EQ(LABTXT_TEK_randomsymbuild(f.t, sym_x(i, 8), sym_x(3, 8), &code), first);
        EXPECT_EQ(code, 3 + 16 * k);
        EXPECT_EQ(LABTXT_TEK_randomsymbuild(f.t, sym_x(i, 8), sym_x(3, 8), nullptr), first);
    }
}

// randomsymbuild: kind, point (u, w) and the height worked from the hash a
// (or h for kinds 4 and 5) of the ring cell.
struct SymCase {
    // u and w are positions in 0..15 within the plot. The test folds them about 8 to find the ring
    // cell, so the expected height depends on the distance from the centre and not on the side.
    int32_t kind, u, w;
    double (*height)(int32_t a);  // a = H2(8i + du, 8j + dw) (kind 4: H2(8i + u, 8j + dw))
};
// The floor of 1.5 holds up to a = 768; above that the height grows with the hash.
double kind0_core(int32_t a) { return std::fmax(a / 512.0, 1.5); }
// The cap of 0.125 is reached at a = 512, so a smaller hash gives a lower outer part: a = 256
// gives 0.0625.
double kind0_outer(int32_t a) { return std::fmin(a / 512.0 * 0.125, 0.125); }
double kind4_centre(int32_t h) { return h / 1024.0 + 0.5; }
// The branches meet without a step: a = 512 gives v = 2.25, and 1.5 * 2.25 is the 3.375 of the
// lower branch. The result is therefore 1.5 times the larger of v and 2.25.
double kind9_core(int32_t a) {
    const double v = a * 1.5 / 1024.0 + 1.5;
    return v > 2.25 ? 1.5 * v : 3.375;
}
// M = 3 outside the ring: a/1024 − 1.5 is negative, and becomes 0.
double kind14_outer(int32_t) { return 0.0; }
// Both clamps are narrow: the value stays at 1.875 up to a = 938, and 2.0 is reached only at a =
// 1024.
double kind11_core(int32_t a) { return std::fmin(std::fmax(a * 1.5 / 1024.0 + 1.5 - 1.0, 1.875), 2.0); }
// The floor of 2.0 holds up to a = 1024, which makes the height 2.5 for such hashes.
double kind2_centre(int32_t a) { return std::fmax(a / 512.0, 2.0) + 0.5; }
double flat(int32_t) { return 0.0; }

const SymCase kSymCases[] = {
    {0, 8, 8, kind0_core},  {1, 2, 8, kind0_outer}, {4, 8, 8, kind4_centre}, {9, 8, 8, kind9_core},
    {14, 3, 8, kind14_outer}, {11, 10, 6, kind11_core}, {2, 8, 8, kind2_centre}, {6, 1, 8, flat},
};

TEST(TowerPlots, RandomSymbuildKinds) {
    CityFixture f;
    for (const SymCase& c : kSymCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.u << ", " << c.w);
        int32_t i, j;
        // The kind is the low four bits of the plot's hash, so a plot of each kind has to be
        // searched for. ASSERT stops the test if none turns up, before i and j are read unset.
        ASSERT_TRUE(find_cell([&](int32_t a, int32_t b) { return (fixH2(a, b) & 15) == c.kind; }, &i, &j));
        // Halving and then taking the distance from 4 mirrors the plot: u = 6 and u = 10 both give
        // du = 1.
        const int32_t du = std::abs((c.u >> 1) - 4), dw = std::abs((c.w >> 1) - 4);
        // Kind 4 hashes the raw u and folds only w, so its first hash coordinate can run past the
        // eight cells of its own plot: u = 8 gives 8 * i + 8.
        const int32_t a = c.kind == 4 ? fixH2(8 * i + c.u, 8 * j + dw) : fixH2(8 * i + du, 8 * j + dw);
        EXPECT_DOUBLE_EQ(LABTXT_TEK_randomsymbuild(f.t, sym_x(i, c.u), sym_x(j, c.w), nullptr), c.height(a));
    }
}

// symbuild32 on 64-unit plots: x = 64·bi + 2u − 1 puts u = ((x + 1) >> 1) & 31.
int32_t sq_x(int32_t b, int32_t u) { return 64 * b + 2 * u - 1; }

TEST(TowerPlots, Symbuild32Variants) {
    CityFixture f;
    // Bit 2 of the plot hash picks the height scaling and the low two bits pick the variant, so
    // the two loops cover the eight values of h & 7.
    for (int32_t h4 = 0; h4 < 2; ++h4) {
        const auto third = [&](int32_t H) {  // H' and the odd step up
            // Integer division drops the remainder before the odd step. H = 56 gives 112 / 3 = 37,
            // raised to 38, so 4.75; with h4 set it gives 28, already even, so 3.5.
            int32_t h1 = h4 ? H >> 1 : (2 * H) / 3;
            return (h1 & 1 ? h1 + 1 : h1) / 8.0;
        };
        for (int32_t variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " h & 4 " << h4);
            int32_t bi, bj;
            ASSERT_TRUE(find_cell(
                [&](int32_t a, int32_t b) { return (fixH2(a, b) & 7) == 4 * h4 + variant; }, &bi, &bj));
            const int32_t h = fixH2(bi, bj);
            int16_t code = 10;
            // Outside u in 7..26: nothing, but the code is still added to.
            EXPECT_EQ(LABTXT_TEK_symbuild32(f.t, sq_x(bi, 6), sq_x(bj, 16), &code), 0.0);
            EXPECT_EQ(code, 10 + (h & 31));
            // The centre (u = w = 16): da = db = 0, q = 32 + (g & 31) / 8.
            const int32_t s = 16 * (bi + bj);
            // A two-stage permutation hash of the plot sum s. The sum is widened to 64 bits before
            // the outer lookup.
            const int32_t g = fixP(int64_t(fixP(s)) + (s >> 8));
            const int32_t q = (256 + (g & 31)) >> 3;
            // Indexed by variant. The term g & 31 adds at most 3 to q, so variant 1 gets an H of
            // 72 to 75, while the others are fixed.
            const int32_t centre[4] = {56, q + 40, 64, 64};
            EXPECT_EQ(LABTXT_TEK_symbuild32(f.t, sq_x(bi, 16), sq_x(bj, 16), &code), third(centre[variant]));
            // u = 16, w = 10: a centre strip outside 11..22. da = 0, db = 3,
            // q = 20 + (g' & 31) / 8 with g' of s + 3.
            const int32_t s2 = s + 3;
            const int32_t q2 = (160 + (fixP(int64_t(fixP(s2)) + (s2 >> 8)) & 31)) >> 3;
            // Here q2 lies in 20..23, so variant 1 takes its low value 2, variants 2 and 3 take 8,
            // and variant 0 gets 10 or 11.
            const int32_t strip[4] = {8 + ((q2 - 16) >> 1), q2 > 24 ? 8 : 2, q2 > 14 ? 8 : 2, q2 > 14 ? 8 : 2};
            EXPECT_EQ(LABTXT_TEK_symbuild32(f.t, sq_x(bi, 16), sq_x(bj, 10), &code), third(strip[variant]));
        }
    }
}

struct SubcityCase {
    int32_t kind, sx, sy;
    int32_t N;  // −1: hx + 20; −2: 8 + hx; −3: value 0.5
};
// Several rows are neighbours across an edge: kind 13 has N = 17 at sx = 5 and 0 at sx = 4. Moving
// a wall by one unit breaks one of the pair.
const SubcityCase kSubcity[] = {
    {13, 5, 4, 17}, {13, 4, 4, 0},  {14, 26, 27, 18}, {15, 20, 28, 0}, {15, 10, 10, 19}, {0, 20, 10, 8},
    {0, 18, 15, -2}, {0, 10, 4, 0}, {9, 8, 8, 0},     {9, 9, 9, -1},   {9, 12, 12, -1},  {9, 12, 24, 0},
    {2, 6, 5, -3},  {2, 5, 5, 0},   {3, 5, 6, -3},    {3, 18, 6, 0},
};

TEST(TowerPlots, SubcityAKinds) {
    CityFixture f;
    for (const SubcityCase& c : kSubcity) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.sx << ", " << c.sy);
        int32_t pi, pj;  // the plot hash takes y first
        ASSERT_TRUE(find_cell([&](int32_t a, int32_t b) { return (fixH2(a, b) & 15) == c.kind; }, &pj, &pi));
        const int32_t h = fixH2(pj, pi), hx = h & 31;
        const int32_t N = c.N == -1 ? hx + 20 : c.N == -2 ? 8 + hx : c.N;
        int16_t code = 5;
        const double v = LABTXT_subcityA(f.t, 32 * pi + c.sx, 32 * pj + c.sy, &code);
        // N / 4 is an integer division, so heights fall on quarter steps: N = 17, 18 and 19 all
        // give 1.0.
        EXPECT_EQ(v, c.N == -3 ? 0.5 : double(N / 4) * 0.25);
        // The seed of 5 does not appear in the result: this builder overwrites the code word,
        // unlike the two symbuild functions, which add to it.
        EXPECT_EQ(code, 9 * h);
    }
}

// The lattice coordinate of half-resolution plan point X.
int32_t hx_of(int32_t X) { return full_of_half(X); }

TEST(TowerPlots, HighRiseBlocksHandTheirTowersOn) {
    CityFixture f;
    // These are the kinds whose blocks pass their points to a tower builder. The nine left over
    // are the smallKind set of the next test.
    for (int32_t K : {1, 3, 4, 7, 8, 10, 15}) {
        SCOPED_TRACE(testing::Message() << "kind " << K);
        int32_t bi, bj;
        ASSERT_TRUE(find_cell([&](int32_t a, int32_t b) { return (fixH2(a, b) & 15) == K; }, &bi, &bj));
        for (int32_t X = 32 * bi + 3; X < 32 * bi + 29; X += 5)
            for (int32_t Y = 32 * bj + 3; Y < 32 * bj + 29; Y += 3) {
                if (K == 7 && (X & 31) == 16) continue;  // its cross street's centre line
                if ((K == 8 || K == 10) && (Y & 31) == 16) continue;
                const int32_t x = hx_of(X), y = hx_of(Y);
                // The code starts at 99 to show that the city stores K itself before calling a
                // builder. want starts at K for the same reason: the symbuild functions add to it,
                // and subcityA replaces it.
                int16_t code = 99, want = int16_t(K);
                double expect;
                if (K == 1 || K == 3) {
                    // Kinds 1 and 3 use the half-resolution point X, Y, whereas the other kinds
                    // use the lattice point x, y. Taking 640 from Y moves kind 3 by 20 whole
                    // 32-unit plots, which keeps the position in the plot but reads other hashes.
                    const double h = LABTXT_TEK_randomsymbuild(f.t, X, K == 1 ? Y : Y - 640, &want);
                    // The height is doubled and cut down to quarter steps: h = 1.3 gives 10.4,
                    // then 10, then 2.5.
                    expect = double(int16_t(int32_t(8.0 * h))) * 0.25;
                } else if (K == 15) {
                    expect = LABTXT_TEK_symbuild32(f.t, x, y, &want);
                } else {
                    expect = LABTXT_subcityA(f.t, x - 1, y, &want);
                }
                EXPECT_EQ(LABTXT_HighRiseCity(f.t, x, y, &code), expect);
                EXPECT_EQ(code, want);
                if (K == 1) {
                    EXPECT_EQ(std::fmod(expect, 0.25), 0.0);
                }
            }
    }
}

TEST(TowerPlots, HighRiseSmallBuildingsAndStreets) {
    CityFixture f;
    int16_t code = 0;
    // This point and the next have the same depth and differ only in code, -2 against -1, so the
    // height alone cannot tell them apart.
    EXPECT_EQ(LABTXT_HighRiseCity(f.t, -1, 9, &code), -0.0625);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(LABTXT_HighRiseCity(f.t, hx_of(1), hx_of(9), &code), -0.0625);
    EXPECT_EQ(code, -1);
    // Roof caps of a sub-block whose kind lays no cross street: the lower
    // left (sx = sy = 8) and upper right (sx = sy = 20) quadrants.
    const double lowerLeft[12] = {0.0, 0.25, 0.0, 0.5, 0.25, 0.25, 0.5, 0.5, 0.0, 0.25, 0.5, 0.75};
    const double upperRight[12] = {0.25, 0.25, 0.25, 0.5, 0.0, 0.0, 0.25, 0.25, 0.0, 0.25, 0.5, 0.75};
    const auto smallKind = [](int32_t k) { return k == 0 || k == 2 || k == 5 || k == 6 || k == 9 || (k >= 11 && k <= 14); };
    for (int32_t q = 0; q < 12; ++q) {
        int32_t bi, bj;
        ASSERT_TRUE(find_cell(
            [&](int32_t a, int32_t b) {
                // The sub-block hash is taken at twice the block's indices, which names the
                // block's lower left sub-block. Its remainder by 12 picks the roof cap, and its
                // low four bits must lie outside 5..13 for no cross street to cut the sampled
                // points.
                const int32_t sigma = fixH2(2 * a, 2 * b);
                return smallKind(fixH2(a, b) & 15) && sigma % 12 == q && ((sigma & 15) < 5 || (sigma & 15) > 13);
            },
            &bi, &bj, -1, -1, 128));
        EXPECT_EQ(LABTXT_HighRiseCity(f.t, 64 * bi + 8, 64 * bj + 8, &code), lowerLeft[q]) << q;
        const int32_t K = fixH2(bi, bj) & 15;
        // The mask works out to 2 * bj + 3, so the code varies with the row as well as the kind: K
        // = 5 and bj = 1 give 47 & 5 = 5.
        EXPECT_EQ(code, (((K & 7) << 3) + 7) & (((32 * bj + 4) >> 4) + 3)) << q;
        EXPECT_EQ(LABTXT_HighRiseCity(f.t, 64 * bi + 20, 64 * bj + 20, &code), upperRight[q]) << q;
        // The sub-block's street (sx = 1, bx = 17 off every centre line) and
        // the block's kerb (bx = 2).
        EXPECT_EQ(LABTXT_HighRiseCity(f.t, 64 * bi + 33, 64 * bj + 8, &code), 0.0) << q;
        // The kerb lies half as deep as the street, -0.03125 against -0.0625.
        EXPECT_EQ(LABTXT_HighRiseCity(f.t, hx_of(32 * bi + 2), 64 * bj + 8, &code), -0.03125) << q;
    }
}

// LABTXT_SparceCity on the upper right plot of a block without cross streets
// (bx = 16 + u): shape L & 63, point, and the value.
struct SparseCase {
    int32_t shape, u, w;
    // Negative entries are markers, not heights; they stand for values that depend on the hash of
    // the plot found.
    double value;  // −1: (m − 1)/4; −2: n/4
};
const SparseCase kSparse[] = {
    {33, 8, 8, 1.25}, {33, 3, 8, 0.0}, {2, 8, 8, -2},   {6, 5, 5, 1.25},  {6, 8, 5, 0.0},   {24, 5, 5, 0.5},
    {24, 8, 5, 0.0},  {0, 8, 8, -1},   {0, 8, 13, 0.0}, {0, 5, 13, 0.25}, {50, 5, 8, 0.25}, {50, 5, 13, 0.0},
    {9, 1, 8, 0.0},   {9, 8, 1, 0.0},
};

TEST(TowerPlots, SparseCityShapes) {
    CityFixture f;
    const auto noCross = [](int32_t k) { return k < 5 || k > 13; };
    for (const SparseCase& c : kSparse) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " at " << c.u << ", " << c.w);
        int32_t pi, pj;
        ASSERT_TRUE(find_cell(
            [&](int32_t a, int32_t b) {
                // Plots are 16 half-resolution units and blocks 32, so halving a plot index gives
                // its block.
                const int32_t K = fixH2(a >> 1, b >> 1) & 15;
                return noCross(K) && ((K + fixH2(a, b)) & 63) == c.shape;
            },
            &pi, &pj, 1, 1, 256));
        const int32_t K = fixH2(pi >> 1, pj >> 1) & 15, L = K + fixH2(pi, pj);
        // L keeps its bits above the six that name the shape, so m and n still vary between plots
        // of one shape. For shape 2, n can be 4, 8, 12 or 16, a height of 1 to 4.
        const int32_t m = ((L >> 5) & 7) + 2, n = ((L >> 4) & 15) + 4;
        const double want = c.value == -1 ? (m - 1) / 4.0 : c.value == -2 ? n / 4.0 : c.value;
        int16_t code = 0;
        EXPECT_EQ(LABTXT_SparceCity(f.t, hx_of(16 * pi + c.u), hx_of(16 * pj + c.w), &code), want);
        EXPECT_EQ(code, K + ((L & 31) << 3));
    }
}

TEST(TowerPlots, SparseCityShape40DrawsTheTowerAtFullResolution) {
    CityFixture f;
    int differs = 0;
    // Odd indices in both directions pick the upper right plot of each block.
    for (int32_t pj = 1; pj < 128; pj += 2)
        for (int32_t pi = 1; pi < 128; pi += 2) {
            const int32_t K = fixH2(pi >> 1, pj >> 1) & 15;
            if ((K >= 5 && K <= 13) || ((K + fixH2(pi, pj)) & 63) != 40) continue;
            for (int32_t u = 3; u <= 13; ++u)
                for (int32_t w = 3; w <= 13; ++w) {
                    const int32_t X = 16 * pi + u, Y = 16 * pj + w, x = hx_of(X), y = hx_of(Y);
                    int16_t code = 0;
                    const double full = LABTXT_TEK_randomsymbuild(f.t, x, y, nullptr);
                    const double half = LABTXT_TEK_randomsymbuild(f.t, X, Y, nullptr);
                    // The cut to an integer comes before the division by 4: full = 1.5 gives 23,
                    // then 5.75.
                    EXPECT_EQ(LABTXT_SparceCity(f.t, x, y, &code), int32_t(14.0 * full + 2.0) / 4.0);
                    differs += int32_t(14.0 * full + 2.0) != int32_t(14.0 * half + 2.0);
                }
        }
    // Without a point where the two resolutions disagree, the comparison above would also pass for
    // a tower drawn from X, Y.
    EXPECT_GT(differs, 0);
}

TEST(TowerPlots, ExtremePointsWrap) {
    CityFixture f;
    // The plot position starts from x + 1, which leaves the int32 range at INT32_MAX. Only
    // finiteness is checked here, so no heights are pinned at these points.
    for (int32_t v : {INT32_MIN, INT32_MAX, INT32_MAX - 1, -1}) {
        int16_t code = 0;
        EXPECT_TRUE(std::isfinite(LABTXT_HighRiseCity(f.t, v, v, &code)));
        EXPECT_TRUE(std::isfinite(LABTXT_SparceCity(f.t, v, -v - 1, &code)));
        EXPECT_TRUE(std::isfinite(LABTXT_TEK_symbuild32(f.t, v, v, &code)));
        EXPECT_TRUE(std::isfinite(LABTXT_TEK_randomsymbuild(f.t, v, v, &code)));
        EXPECT_TRUE(std::isfinite(LABTXT_subcityA(f.t, v, v, &code)));
    }
}

}  // namespace
