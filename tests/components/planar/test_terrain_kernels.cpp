// The crater, volcano and erosion procedures of the planar rock noises,
// called directly on tables built from the identity permutation, where the
// cell hashes of small non-negative cells are worked by hand:
// h(i, j) = perm[(i >> 9) + perm[i] + j] = i + j and the crater value
// c(i, j) = perm[(j >> 9) + i + perm[j]] = i + j (cells below 512); rot[k] = 0.25·(cos k°,
// sin k°); the random vector k is (k/512 − 1, …, ((k + 512) mod 1024)/512 − 1).
// The unit gradients lose their offsets, so the unit noise is 0 on the lattice.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

#include "components/planar/terrain_kernels.h"
#include "noise/gradient_noise.h"
#include "noise/identity_tables.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"

namespace {

struct TerrainTables : IdentityTables {
    fractalsinfos fi{};
    TerrainTables() {
        derive_kv_tables(tables.get());
        // Unit gradients without their offsets: the unit noise is 0 at
        // every lattice point.
        for (dvec3& g : tables->angvec) g.z = 0.0;
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = 16;
        fi.tables = tables.get();
    }
    // The point of cell (i, j) at level 1 whose crater centre it is.
    vec2 centre(int i, int j, int c) const {
        return {i + 0.5 - t->rot[c & 255].x, j + 0.5 - t->rot[c & 255].y};
    }
    double spots(double x, double y, int level) const {
        double acc = 0.0;
        RecurSpots2D(t, x, y, &acc, level);
        return acc;
    }
};

double smoothstep(double t) { return t * t * (3 - 2 * t); }

}  // namespace

TEST(TerrainKernels, CraterDepthAtItsCentreFollowsTheLevelReached) {
    TerrainTables f;
    struct Case {
        const char* what;
        int i, j;      // the cell at the final level, holding its crater's centre
        int scale;     // the final level's coordinates per input unit
        int level;     // the level RecurSpots2D is entered at
        double depth;  // what the accumulator gains
    };
    const Case cases[] = {
        {"h = 5 ≤ 200: no split, a level-1 crater", 0, 5, 1, 1, -1.0},
        {"c = 0 is not above 0: no crater", 0, 0, 1, 1, 0.0},
        {"h = 215: split twice from level 1 (three tries), crater at level 3", 420, 440, 4, 1, -1.0 / 3},
        {"from level 2 (two tries): split once to level 3", 200, 310, 2, 2, -1.0 / 3},
        {"from level 3 (one try): no split, c = 501 is above 500", 250, 251, 1, 3, -1.0 / 3},
        {"from level 3: c = 500 is not above 500", 250, 250, 1, 3, 0.0},
        {"from level 4: one try, c = 800 above 750", 400, 400, 1, 4, -1.0 / 4},
        {"from level 4: c = 700 not above 750", 350, 350, 1, 4, 0.0},
        {"a level below 1 counts as 1", 0, 5, 1, 0, -1.0},
        {"the lowest level", 0, 5, 1, INT32_MIN, -1.0},
    };
    for (const Case& c : cases) {
        const vec2 p = f.centre(c.i, c.j, (c.i + c.j) & 1023);
        EXPECT_NEAR(f.spots(p.x / c.scale, p.y / c.scale, c.level), c.depth, 1e-12) << c.what;
    }
}

TEST(TerrainKernels, CraterBowlAndRimAlongTheRadius) {
    TerrainTables f;
    const int c = 5;  // cell (0, 5); its radius factor perm[5]/256 + 4
    const double k = 5 / 256.0 + 4;
    const vec2 o = f.centre(0, 5, c);
    for (double d : {0.1, 0.3, 0.41, 0.6, 0.75, 0.8, 0.92, 0.99, 1.001, 1.2}) {
        double e = 1.1 * d < 1 ? std::pow(smoothstep(1.1 * d), 3) : 1.0;
        if (d > 0.4) e += 0.3 * std::exp(-100 * (d - 0.75) * (d - 0.75));
        const double expected = d < 1 ? e - 1 : 0.0;
        EXPECT_NEAR(f.spots(o.x + d / k, o.y, 1), expected, 1e-12) << "d " << d;
    }
    // The rim rises above the ground; beyond a quarter cell nothing is added.
    EXPECT_GT(f.spots(o.x + 0.95 / k, o.y, 1), 0.0);
    EXPECT_EQ(f.spots(o.x, o.y + 0.26, 1), 0.0);
}

// Negative cells hash through the arithmetic shift; far and NaN coordinates
// add nothing. (A whole coordinate such as −2.0 lies a quarter cell or more
// from every crater centre, in the cell of the floor or the one below.)
TEST(TerrainKernels, CraterCellsAreTheFloorAndFarPointsAddNothing) {
    TerrainTables f;
    // Cell (−2, 7): h = perm[(−1 + perm[1022] + 7) & 1023] = 4, c = perm[(0 − 2 + 7)] = 5.
    const vec2 p = f.centre(-2, 7, 5);
    EXPECT_NEAR(f.spots(p.x, p.y, 1), -1.0, 1e-12);
    for (double v : {3e9, -3e9, 1e300, -1e300, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        EXPECT_EQ(f.spots(v, 0.5, 1), 0.0) << v;
        EXPECT_EQ(f.spots(0.5, v, 1), 0.0) << v;
    }
    // Cells near ±2^31 hash without overflow (the sanitizer build checks).
    for (double v : {2147483647.5, -2147483648.5, 2147483646.0}) f.spots(v, v, 1);
}

TEST(TerrainKernels, VolcanoConeWithSixToTwelveLobes) {
    TerrainTables f;
    vec3 record[8] = {};
    region_size_slot(record) = 0.5;
    const double rho = 0.5;
    for (int code : {0, 1, 2, 3, 4, 78, 79}) {
        const int lobes = (code & 3) * 2 + 6;
        const double a = 0.02 + 0.01 * (code >> 2);
        for (double theta : {0.0, 0.5 * kPi / lobes, kPi / lobes, 2 * kPi / lobes, -0.3}) {
            vec4 out{1, 2, 3, 0.25};
            const double u = rho * std::cos(theta), v = rho * std::sin(theta);
            ASSERT_EQ(frgnVolcano(&f.fi, u, v, 0.0, code, record, &out), 1) << code;
            // At ρ = 0.5 the cone stays below the crater: the profile is e².
            const double e = (1 - rho) + a * (std::cos(lobes * theta) - 1) * rho * rho;
            EXPECT_NEAR(out.w, 0.25 + e * e * 0.5, 1e-12) << "code " << code << " θ " << theta;
            EXPECT_EQ(out.x, 1.0);
            EXPECT_EQ(out.z, 3.0);
        }
    }
}

TEST(TerrainKernels, VolcanoCraterTopAndCalderaCentreAreFinite) {
    TerrainTables f;
    vec3 record[8] = {};
    region_size_slot(record) = 1.0;
    struct Case {
        int code;
        double u, v, profile;
    };
    // At the centre θ is 0 (not atan(0/0)). Volcano 40: k = |z| = 40/512,
    // q = 0.6k + 0.2 ≤ e = 1 by more than 0.15: the crater floor q.
    // Caldera 990: Y = ((990 + 333) mod 1024)/512 − 1, hY = |Y|/2, e = 1 − hY,
    // k = |hY·z| with z = 478/512 − 1; t − e ≤ −0.25: the profile ρ² − k = −k.
    const double hY = std::fabs(299 / 512.0 - 1) / 2, kc = std::fabs(hY * (478 / 512.0 - 1));
    const Case cases[] = {
        {40, 0.0, 0.0, 0.6 * 40 / 512 + 0.2},
        {40, -0.0, 0.0, 0.6 * 40 / 512 + 0.2},
        {990, 0.0, 0.0, -kc},
    };
    for (const Case& c : cases) {
        vec4 out{0, 0, 0, 0};
        ASSERT_EQ(frgnVolcano(&f.fi, c.u, c.v, 0.0, c.code, record, &out), 1);
        EXPECT_NEAR(out.w, c.profile, 1e-12) << c.code;
    }
    // On the axis u = 0 the lobes are at ±π/2.
    vec4 out{0, 0, 0, 0};
    EXPECT_EQ(frgnVolcano(&f.fi, 0.0, 0.5, 0.0, 0, record, &out), 1);
    EXPECT_TRUE(std::isfinite(out.w));
}

TEST(TerrainKernels, VolcanoRegionsOnlyBelow80AndAbove980) {
    TerrainTables f;
    vec3 record[8] = {};
    region_size_slot(record) = 1.0;
    for (int code : {80, 81, 500, 979, 980}) {
        vec4 out{0, 0, 0, 0.75};
        EXPECT_EQ(frgnVolcano(&f.fi, 0.1, 0.1, 0.0, code, record, &out), 0) << code;
        EXPECT_EQ(out.w, 0.75) << code;
    }
    // Outside the unit disk nothing, for volcano and caldera alike.
    for (int code : {0, 79, 981, 1023}) {
        vec4 out{0, 0, 0, 0.75};
        EXPECT_EQ(frgnVolcano(&f.fi, 0.8, 0.6, 0.0, code, record, &out), 0) << code;
        EXPECT_EQ(out.w, 0.75) << code;
    }
}

// Octave 0 lays the base; later octaves carve, never raise.
TEST(TerrainKernels, ErosionBaseAndCarving) {
    TerrainTables f;
    // At a lattice point the unit noise is 0: n = 0, so the base, the
    // scratch value and the weight are 0.
    double w = 7.0;
    f.fi.scratch[0] = 3.0;
    EXPECT_EQ(fpnoise_erodedfract(&f.fi, 2.0, 3.0, 0.5, &w, 0), 0.0);
    EXPECT_EQ(w, 0.0);
    EXPECT_EQ(f.fi.scratch[0], 0.0);
    // Off the lattice: n from the unit noise.
    const double x = 0.37, y = 0.61;
    double n = std::fabs(1.7066666666666668 * fUnitPerlinNoise2D(f.t, x, y));
    n = n < 0.5 ? n * n : n - 0.25;
    EXPECT_DOUBLE_EQ(fpnoise_erodedfract(&f.fi, x, y, 0.5, &w, 0), 512 * n);
    EXPECT_DOUBLE_EQ(w, n);
    EXPECT_DOUBLE_EQ(f.fi.scratch[0], n * (2 - n));

    // Octave k ≥ 1 at a lattice point: m = q = 0, so c = −1, b = 0.
    struct Case {
        double w, param, g;
        short k;
        double weight, result;
    };
    const Case cases[] = {
        // w ≤ q + 0.2: t = (0.2 − w)/0.8 < 0.5, the weight w + 0.8t².
        {0.0, 0.3, 0.5, 1, 0.05, -512 * (0.5 * 0.3 + 0.5)},
        {0.1, 0.3, 0.5, 2, 0.1 + 0.8 * 0.125 * 0.125, -512 * (0.5 * 0.3 + 0.5) * (1 - smoothstep(0.1))},
        // w > q + 0.2 keeps w; param weighs nothing where g = 1.
        {0.5, 0.9, 1.0, 3, 0.5, -512 * (1 - smoothstep(0.5))},
        {0.5, 0.0, 1.0, 3, 0.5, -512 * (1 - smoothstep(0.5))},
        // A carried weight above 1: nothing, the weight still stored.
        {1.5, 0.3, 0.5, 1, 1.5, 0.0},
    };
    for (const Case& c : cases) {
        double weight = c.w;
        f.fi.scratch[0] = c.g;
        EXPECT_NEAR(fpnoise_erodedfract(&f.fi, 4.0, -2.0, c.param, &weight, c.k), c.result, 1e-9) << c.w;
        EXPECT_DOUBLE_EQ(weight, c.weight) << c.w;
        // b = 0: the scratch value is cleared, except where the octave gave nothing.
        EXPECT_EQ(f.fi.scratch[0], c.w > 1 ? c.g : 0.0) << c.w;
    }
    // A weight far below q + 0.2 (t ≥ 0.5) becomes q.
    const double m = std::fabs(1.4222222222222223 * fUnitPerlinNoise2D(f.t, x, y));
    ASSERT_GT(m, 0.0);
    double weight = -1.0;
    fpnoise_erodedfract(&f.fi, x, y, 0.2, &weight, 1);
    EXPECT_DOUBLE_EQ(weight, m * (1.5 - 0.5 * 0.2));
    // Every later octave is 0 or below, whatever the weight and octave.
    for (short k = 1; k < 20; ++k)
        for (double wt : {0.0, 0.3, 0.9, 1.2})
            for (double px : {0.13, 0.5, 1.77}) {
                double cw = wt;
                f.fi.scratch[0] = 0.4;
                EXPECT_LE(fpnoise_erodedfract(&f.fi, px, px * 0.7, 0.5, &cw, k), 0.0);
            }
}
