// Bubbles, spots, Mondrian cubes, patchwork and dither.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise_fixture.h"

namespace {

TEST(Patterns, ColorBubbleNeverRaisesTheDistanceAndColoursEverySample) {
    NoiseTables nt;
    for (double y = -3.1; y < 3.0; y += 0.093) {
        for (double x = -3.3; x < 3.0; x += 0.107) {
            for (double start : {1.0, 0.05}) {
                double d2 = start;
                // The start colour is negative, so the checks below also fail where ColorBubble
                // leaves rgb unwritten, as it might from the start 0.05 with no nearer point.
                vec3 rgb{-1, -1, -1};
                ColorBubble(nt.t, x, y, &d2, &rgb);
                EXPECT_LE(d2, start);
                EXPECT_GE(rgb.x, 0.0);
                EXPECT_GE(rgb.z, 0.0);
            }
        }
    }
}

TEST(Patterns, ColorBubbleWithNoNearerPointTakesTheNearestColour) {
    NoiseTables nt;
    for (double x = -2.3; x < 2.0; x += 0.31) {
        // From 1e9 some point is nearer, from 1e-12 none is at these samples. Both runs must end
        // in the same colour, and the second must keep its distance.
        double far = 1e9, none = 1e-12;
        vec3 nearest{}, fallback{-1, -1, -1};
        ColorBubble(nt.t, x, 0.77 * x, &far, &nearest);
        ColorBubble(nt.t, x, 0.77 * x, &none, &fallback);
        EXPECT_EQ(none, 1e-12);
        EXPECT_EQ(fallback.x, nearest.x);
        EXPECT_EQ(fallback.y, nearest.y);
        EXPECT_EQ(fallback.z, nearest.z);
    }
}

TEST(Patterns, ColorBubble3DMarginReplacesOrBlends) {
    NoiseTables nt;
    KVtables* t = &nt.world->tables;
    for (fvec2& r : t->rot) r = {0.0f, 0.0f};  // corner points on the lattice
    for (fvec2& g : t->grad) g = {100.0f, -200.0f};
    // Corner 000 at distance √0.03 ≈ 0.173; every other corner is beyond 0.9.
    const double d = std::sqrt(0.1 * 0.1 * 3);
    // The corner leads by 0.5 − 0.173 = 0.327, more than 0.25, so it replaces distance and colour
    // outright. The channels are absolute values: the −200 gives 200.
    double D = 0.5;
    vec3 rgb{0, 0, 0};
    ColorBubble3D(t, 0.1, 0.1, 0.1, &D, &rgb);
    EXPECT_DOUBLE_EQ(D, d);
    EXPECT_EQ(rgb.x, 100.0);
    EXPECT_EQ(rgb.y, 200.0);
    EXPECT_EQ(rgb.z, 100.0);
    D = 0.3;
    rgb = {0, 0, 0};
    ColorBubble3D(t, 0.1, 0.1, 0.1, &D, &rgb);
    // Here the lead is only 0.127, so s ≈ 0.507 and w = s²(3 − 2s) ≈ 0.511: D falls from 0.3 to
    // about 0.235 and red reaches about 51. s reaches 1 at a lead of 0.25, where blending passes
    // into replacing.
    const double s = 4.0 * (0.3 - d), w = (3.0 - s - s) * s * s;
    EXPECT_DOUBLE_EQ(D, 0.3 + (d - 0.3) * w);
    EXPECT_DOUBLE_EQ(rgb.x, 100.0 * w);
    // A start of 0 changes nothing.
    D = 0.0;
    rgb = {1, 2, 3};
    ColorBubble3D(t, 0.1, 0.1, 0.1, &D, &rgb);
    EXPECT_EQ(D, 0.0);
    EXPECT_EQ(rgb.y, 2.0);
    // On ordinary tables, with scattered corner points, the distance must not rise above its start
    // either.
    NoiseTables other;
    for (double x = -3.3; x < 3.0; x += 0.17) {
        double dist = 0.75;
        vec3 c{};
        ColorBubble3D(other.t, x, 0.3 * x, 1.1 - x, &dist, &c);
        EXPECT_LE(dist, 0.75);
    }
}

TEST(Patterns, ColorBubble3DReadsTheRotationCopyEntry) {
    HandCells hc;
    // These entries must be set before build, which derives the tables from them.
    hc.perm(200) = 255;  // corner (0, 0, 0): n = (0 + perm[H(0, 0)]) & 255 = 255
    hc.perm(255) = 77;   // rot[255]'s angle
    hc.build();
    const KVtables* t = hc.t;
    // Entry 256 repeats entry 0, so index n + 1 can be read for n = 255 without wrapping.
    ASSERT_EQ(t->rot[256].x, t->rot[0].x);
    // The x and y offsets come from entry n = 255, the z offset from entry n + 1 = 256, which
    // equals rot[0].
    const double ex = 0.05 + t->rot[255].x, ey = 0.05 + t->rot[255].y, ez = 0.05 + t->rot[0].x;
    double D = 2.0;
    vec3 rgb{};
    ColorBubble3D(t, 0.05, 0.05, 0.05, &D, &rgb);
    EXPECT_EQ(D, std::sqrt(ex * ex + ey * ey + ez * ez));
    EXPECT_EQ(rgb.z, std::fabs(double(t->grad[256].x)));
}

TEST(Patterns, Spots2DHasNoSpotFromPermutationValue563) {
    HandCells hc;
    hc.build();
    for (uint32_t p : {563u, 700u, 1023u}) {
        // Written after build on purpose of the case: Spots2D reads this entry at the call, while
        // rot keeps what build derived.
        hc.perm(200) = p;  // cell (0, 0)
        for (double y = 0.01; y < 1.0; y += 0.03) {
            for (double x = 0.01; x < 1.0; x += 0.03) {
                double acc = 2.5;
                Spots2D(hc.t, x, y, &acc);
                EXPECT_EQ(acc, 2.5);
            }
        }
    }
    hc.perm(200) = 0;  // radius 0.25 round 0.5 − rot[0]
    double acc = 0.0;
    Spots2D(hc.t, 0.5 - hc.t->rot[0].x, 0.5 - hc.t->rot[0].y, &acc);
    // At its centre a spot adds 1.
    EXPECT_NEAR(acc, 1.0, 1e-12);
}

// The colouring variant must add exactly what Spots3D adds, and the colour must move at the
// samples where that amount is not 0 and nowhere else.
TEST(Patterns, Spots3DcolorChangesRgbOnlyWhereItAdds) {
    NoiseTables nt;
    int added = 0;
    for (double z = -2.0; z < 2.0; z += 0.13) {
        for (double x = -2.0; x < 2.0; x += 0.021) {
            const double y = 0.61 * x + 0.3;
            double a = 0, b = 0;
            vec3 rgb{5, 6, 7};
            Spots3D(nt.t, x, y, z, &a);
            Spots3Dcolor(nt.t, x, y, z, &rgb, &b);
            EXPECT_EQ(a, b);
            const bool changed = rgb.x != 5 || rgb.y != 6 || rgb.z != 7;
            EXPECT_EQ(changed, b != 0.0);
            added += b != 0.0;
        }
    }
    // Without a single hit the comparisons above would hold trivially.
    EXPECT_GT(added, 0);
}

TEST(Patterns, MondrianColoursBordersAndResult) {
    HandCells hc;
    hc.perm(200) = 5;  // cell (0, 0, 0): p = perm[G(0, 0, 0)] = perm[perm[200]]
    struct Case {
        uint32_t p;
        uint8_t r, g, b;
    } cases[] = {{0, 255, 0, 0},     {169, 255, 0, 0},   {170, 0, 0, 255},       {339, 0, 0, 255},
                 {340, 255, 255, 0}, {512, 255, 255, 0}, {513, 255, 255, 255}, {1023, 255, 255, 255}};
    // The cases sit on both sides of each band edge: red up to 169, blue from 170, yellow from
    // 340, white from 513.
    for (const Case& c : cases) {
        // perm[200] = 5 leads the hash to this entry, so c.p is both the cell's value and the
        // expected return value.
        hc.perm(5) = c.p;
        uint8_t px[4] = {1, 2, 3, 4};
        EXPECT_EQ(Mondrian3DColor(hc.t, 0.5, 0.5, 0.5, px, 0.0), int32_t(c.p));
        EXPECT_EQ(px[0], 255);
        EXPECT_EQ(px[1], c.r);
        EXPECT_EQ(px[2], c.g);
        EXPECT_EQ(px[3], c.b);
    }
    NoiseTables nt;
    for (double x = -2.0; x < 2.0; x += 0.0371) {
        const double y = 1.3 * x - 0.2, z = 0.4 - x;
        uint8_t none[4], all[4];
        const int32_t p = Mondrian3DColor(nt.t, x, y, z, none, 0.0);
        // A border width of 0 paints no border and 2.001 covers the cell in black; the returned
        // value is the same for both. None of the four band colours is black, so black can only
        // mean border.
        EXPECT_EQ(Mondrian3DColor(nt.t, x, y, z, all, 2.001), p);
        EXPECT_FALSE(none[1] == 0 && none[2] == 0 && none[3] == 0);
        EXPECT_TRUE(all[0] == 255 && all[1] == 0 && all[2] == 0 && all[3] == 0);
    }
}

TEST(Patterns, PatchworkHardMaskAndLayerCount) {
    NoiseTables nt;
    for (double y = -2.1; y < 2.0; y += 0.097) {
        for (double x = -2.3; x < 2.0; x += 0.083) {
            // Starts as the one-layer result and then trails n by one, so each count is compared
            // with the next smaller one.
            vec3 prev{};
            R_patchwork(nt.t, x, y, 1.7, 0.1, 0.0, 0.3, 1, &prev);
            for (int32_t n = 2; n <= 6; ++n) {
                vec3 out{};
                R_patchwork(nt.t, x, y, 1.7, 0.1, 0.0, 0.3, n, &out);
                // Each layer can only cut the running intersection.
                EXPECT_GE(out.y, 0.0);
                EXPECT_LE(out.y, 1.0);
                EXPECT_LE(out.y, prev.y);
                prev = out;
            }
            vec3 soft{};
            R_patchwork(nt.t, x, y, 1.7, 0.1, 0.4, 0.3, 5, &soft);
            EXPECT_TRUE(std::isfinite(soft.x) && std::isfinite(soft.y) && std::isfinite(soft.z));
        }
    }
    // Layer counts below 1 behave as 1, down to INT_MIN.
    vec3 one{}, zero{}, low{};
    R_patchwork(nt.t, 0.3, 0.7, 1.7, 0.1, 0.2, 0.3, 1, &one);
    R_patchwork(nt.t, 0.3, 0.7, 1.7, 0.1, 0.2, 0.3, 0, &zero);
    R_patchwork(nt.t, 0.3, 0.7, 1.7, 0.1, 0.2, 0.3, INT_MIN, &low);
    EXPECT_EQ(zero.x, one.x);
    EXPECT_EQ(zero.z, one.z);
    EXPECT_EQ(low.y, one.y);
}

TEST(Patterns, DitherAddsAmountOnAverage) {
    NoiseTables nt;
    double mean = 0;
    int count = 0;
    for (double y = -3.0; y < 3.0; y += 0.11) {
        for (double x = -3.0; x < 3.0; x += 0.13) {
            const vec2 p{x, y};
            vec3 rgb{10, 20, 30};
            // An amount of 0 must leave the colour exactly as it was, not just on average.
            RGBdither(nt.t, &rgb, &p, 0.0);
            EXPECT_EQ(rgb.x, 10.0);
            EXPECT_EQ(rgb.y, 20.0);
            EXPECT_EQ(rgb.z, 30.0);
            rgb = {0, 0, 0};
            RGBdither(nt.t, &rgb, &p, 100.0);
            EXPECT_GE(rgb.x, 0.0);
            EXPECT_LE(rgb.x, 200.0);
            mean += rgb.y;
            ++count;
        }
    }
    // Single values spread over 0 to 200, so the mean of some 2600 samples should lie near the
    // amount, 100; the tolerance of 15 absorbs the scatter.
    EXPECT_NEAR(mean / count, 100.0, 15.0);
}

}  // namespace
