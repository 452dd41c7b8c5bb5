// Techno cells on hand-made tables: the fill value sets every cell's
// permutation value, so a case chooses where cells split.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/techno_cells.h"
#include "noise_fixture.h"

namespace {

TEST(TechnoCells, LevelsOfTheSubdivision) {
    HandCells split(600);  // every cell splits
    // (0.3, 0.4): level 1 has m = 0.3; level 4 (three splits) m = frac(2.4).
    EXPECT_DOUBLE_EQ(TechnoNoise(split.t, 0.3, 0.4, 4), 0.3);
    EXPECT_DOUBLE_EQ(TechnoNoise(split.t, 0.3, 0.4, 40), 0.3);
    EXPECT_EQ(TechnoNoise(split.t, 0.3, 0.4, 1), 0.4 * 8 - 3.0);
    EXPECT_EQ(TechnoNoise(split.t, 0.3, 0.4, 1), TechnoNoise(split.t, 0.3 * 8, 0.4 * 8, 4));
    // TechnoNoise1F stops at level 3: its value is divided by 3.
    const double q = 600 * 0.001953125 - 1.0;
    EXPECT_EQ(TechnoNoise1F(split.t, 0.3, 0.4, 1), (0.3 * 4 - 1.0) * q / 3.0);
    // A start level below 1 counts as 1.
    for (int32_t L : {0, -1, -2000000000, INT_MIN}) {
        EXPECT_EQ(TechnoNoise(split.t, 0.3, 0.4, L), TechnoNoise(split.t, 0.3, 0.4, 1));
        EXPECT_EQ(TechnoNoise1F(split.t, 0.3, 0.4, L), TechnoNoise1F(split.t, 0.3, 0.4, 1));
        EXPECT_EQ(TechnoNoise1F3D(split.t->perm, 0.3, 0.4, 0.1, L), TechnoNoise1F3D(split.t->perm, 0.3, 0.4, 0.1, 1));
        vec3 a{}, b{};
        TechnoNoise1FColor(split.t, 0.3, 0.4, &a, L);
        TechnoNoise1FColor(split.t, 0.3, 0.4, &b, 1);
        EXPECT_EQ(a.x, b.x);
    }
    // In 3D the deepest level from 1 is 3: m = min(frac(1.2), frac(1.6), frac(0.4)) = 0.2.
    EXPECT_DOUBLE_EQ(TechnoNoise1F3D(split.t->perm, 0.3, 0.4, 0.1, 1), 0.2 * (600 - 256) / 3.0);
}

TEST(TechnoCells, EmptyCellsAndRange) {
    HandCells hc;  // nothing splits
    // Cell (0, 1) has p = perm[201] and swapped q = perm[H(1, 0)] = perm[300].
    hc.perm(300) = 769;
    EXPECT_EQ(TechnoNoise(hc.t, 0.3, 1.4, 1), 0.0);
    hc.perm(300) = 768;
    EXPECT_DOUBLE_EQ(TechnoNoise(hc.t, 0.3, 1.4, 1), 0.3);
    NoiseTables nt;
    for (double y = -5.1; y < 5.0; y += 0.173) {
        for (double x = -5.3; x < 5.0; x += 0.191) {
            const double v = TechnoNoise(nt.t, x, y, 1);
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 0.5);
        }
    }
}

TEST(TechnoCells, OneFactorEdgesAndFlatCells) {
    HandCells hc;
    hc.perm(300) = 1000;
    EXPECT_EQ(TechnoNoise1F(hc.t, 0.0, 1.3, 1), 0.0);
    EXPECT_EQ(TechnoNoise1F(hc.t, 0.6, 1.0, 1), 0.0);
    EXPECT_GT(TechnoNoise1F(hc.t, 0.6, 1.3, 1), 0.0);
    hc.perm(300) = 512;
    for (double f = 0.05; f < 1.0; f += 0.1) EXPECT_EQ(TechnoNoise1F(hc.t, f, 1.0 + f * 0.7, 1), 0.0);
}

TEST(TechnoCells, ColourAddsPerLevel) {
    HandCells hc;
    hc.build();
    KVtables* t = hc.t;
    // Cell (0, 1): p = perm[201] (fill 512, n = 0), q = perm[300].
    hc.perm(300) = 100;  // q ≤ 168: nothing at this level
    vec3 rgb{};
    TechnoNoise1FColor(t, 0.3, 1.3, &rgb, 1);
    EXPECT_EQ(rgb.x, 0.0);
    EXPECT_EQ(rgb.z, 0.0);
    hc.perm(201) = 600;  // it splits: the next level (q 512) adds
    TechnoNoise1FColor(t, 0.3, 1.3, &rgb, 1);
    EXPECT_GT(rgb.x + rgb.y + rgb.z, 0.0);

    hc.perm(201) = 512;
    hc.perm(300) = 1000;
    const double w = 0.25 * (1000 * 0.001953125 - 0.33) / 4.0;
    struct Case {
        float a, b, c;
        double ra, rb, rc;
    } cases[] = {{200, -100, 50, 312, 156, 50}, {300, 100, 50, 300, 100, 50}, {-10, 127, -127, 502, 129, 127}};
    for (const Case& c : cases) {
        t->grad[0] = {c.a, c.b};
        t->grad[1] = {0.0f, c.c};
        vec3 out{1, 2, 3};
        TechnoNoise1FColor(t, 0.25, 1.25, &out, 4);  // one level, m = 0.25
        EXPECT_DOUBLE_EQ(out.x, 1 + w * c.ra);
        EXPECT_DOUBLE_EQ(out.y, 2 + w * c.rb);
        EXPECT_DOUBLE_EQ(out.z, 3 + w * c.rc);
    }
}

TEST(TechnoCells, ThreeDColourLeavesByteZero) {
    NoiseTables nt;
    for (double x = -3.3; x < 3.0; x += 0.37) {
        uint8_t pixel[4] = {77, 0, 0, 0};
        const double v = TechnoNoise1F3DColor(nt.t->perm, x, 0.7 * x + 0.1, 1.3 - x, pixel, 1);
        EXPECT_EQ(v, TechnoNoise1F3D(nt.t->perm, x, 0.7 * x + 0.1, 1.3 - x, 1));
        EXPECT_EQ(pixel[0], 77);
    }
}

}  // namespace
