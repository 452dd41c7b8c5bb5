// The basis procedures of the four-input noises and the box displacement,
// against their descriptions worked out independently here, with far
// coordinates (the sanitizer build checks the hash arithmetic).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "noise/four_input_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise_fixture.h"

namespace {

// fi.tables points into the tables owned by nt, so both sit in one object and live equally long.
struct Lane {
    NoiseTables nt;
    fractalsinfos fi{};
    Lane() {
        Korvane_DefaultFractGlobals(&fi);
        fi.octaves = 16;
        fi.tables = &nt.world->tables;
    }
};

// The gradient noise of the 4D Perlin octave, in 64-bit integers.
double gradient_by_description(const KVtables* t, double x, double y, double z) {
    // Every negative number moves down one cell, whole ones too: −0.25 gives cell −1 with fraction
    // 0.75, and −2 gives cell −3 with fraction 1. The 64-bit cells leave room for ix + 1 at x =
    // 2147483647.5.
    auto cell = [](double v) { return int64_t(std::trunc(v)) - (v < 0 ? 1 : 0); };
    const int64_t ix = cell(x), iy = cell(y), iz = cell(z);
    const double fx = x - ix, fy = y - iy, fz = z - iz;
    const uint32_t* P = t->perm;
    const int64_t hx[2] = {(ix >> 9) + P[ix & 1023], ((ix + 1) >> 9) + P[(ix + 1) & 1023]};
    auto s = [](double v) { return (3 - 2 * v) * v * v; };
    double corner[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int c = 0; c < 2; ++c) {
            // The mask keeps e within 0 to 1023, for negative cells too, but the upper y corner
            // reads entry e + 1. rndvec therefore needs an entry 1024.
            const int64_t e = (iy + P[(iz + c + hx[a]) & 1023]) & 1023;
            for (int b = 0; b < 2; ++b) {
                const dvec3 g = t->rndvec[e + b];
                corner[a][b][c] = g.x * (fx - a) + g.y * (fy - b) + g.z * (fz - c);
            }
        }
    double layer[2];
    for (int c = 0; c < 2; ++c) {
        const double e0 = corner[0][0][c] + (corner[1][0][c] - corner[0][0][c]) * s(fx);
        const double e1 = corner[0][1][c] + (corner[1][1][c] - corner[0][1][c]) * s(fx);
        layer[c] = e0 + (e1 - e0) * s(fy);
    }
    return layer[0] + (layer[1] - layer[0]) * s(fz);
}

}  // namespace

TEST(FourInputBases, PerlinOctaveStartsAddsAndLeavesY) {
    Lane l;
    const double pts[][3] = {{0.3, 0.7, 0.1},    {-2.0, 5.5, -0.25}, {123.4, -77.7, 9.9},
                             {2147483647.5, 0.5, 0.5}, {-2147483647.5, 3.2, -1.1}, {600.1, -1024.6, 2048.3}};
    for (const auto& p : pts) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1] << ", " << p[2]);
        const double n = gradient_by_description(l.nt.t, p[0], p[1], p[2]);
        // The starting values 5, 7 and 9 show what octave −1 writes: it clears both outputs and
        // leaves the scalar alone.
        vec2 out{5, 7};
        double scalar = 9;
        EXPECT_EQ(fp4dperlin(&l.fi, p[0], p[1], p[2], 123.0, &scalar, 0.5, -1, &out), 0);
        EXPECT_EQ(out.x, 0.0);
        EXPECT_EQ(out.y, 0.0);
        EXPECT_EQ(scalar, 9.0);
        // The start call has cleared y, so it is set again to show that the adding calls do not
        // touch it.
        out.y = 7;
        fp4dperlin(&l.fi, p[0], p[1], p[2], 123.0, &scalar, 0.5, 0, &out);
        EXPECT_NEAR(out.x, n, 1e-12);
        EXPECT_EQ(scalar, 0.0);
        fp4dperlin(&l.fi, p[0], p[1], p[2], -5.0, &scalar, 0.5, 1, &out);  // w does not matter
        // Octave 0 took n in full despite the amplitude 0.5, and octave 1 adds 0.5·n, which makes
        // 1.5·n.
        EXPECT_NEAR(out.x, 1.5 * n, 1e-12);
        EXPECT_EQ(out.y, 7.0);
    }
    // Whole-number corners give 0; coordinates beyond the lattice give 0.
    vec2 out{};
    double scalar = 0;
    fp4dperlin(&l.fi, 3, -4, 5, 0, &scalar, 1, 0, &out);
    EXPECT_EQ(out.x, 0.0);
    for (double far : kFarCoordinates) {
        fp4dperlin(&l.fi, far, 0.5, 0.5, 0, &scalar, 1, 0, &out);
        EXPECT_EQ(out.x, 0.0) << far;
        fp4dperlin(&l.fi, 0.5, far, -far, 0, &scalar, 1, 0, &out);
        EXPECT_EQ(out.x, 0.0) << far;
    }
}

TEST(FourInputBases, MultifractalBasesShapeWeightAndCarry) {
    Lane l;
    // Every branch of each basis must be met somewhere on the grid.
    int branch[8] = {};
    for (int i = 0; i < 40000; ++i) {
        const double x = (i % 200) * 0.173 + 0.01, y = (i / 200) * 0.137 - 3.3, z = 0.41 * (i % 7);
        const double u = fUnitPerlinNoise3D(l.nt.t, x, y, z);
        // Octave 0 sets the weight afresh. The other two use the carried w0, and −1 must behave
        // just like 1.
        for (short octave : {short(-1), short(0), short(1)}) {
            const double w0 = 0.7;
            // stdmf
            double n = u + 0.1;
            if (n >= 0.5 && 1 - n < 0.125) {
                const double t = 1 - n;
                branch[t < 0 ? 0 : 1]++;
                // The rounding meets the straight part without a step: t = 0.125 gives 1 − 0.5/4 =
                // 0.875, the value n already had, while t = 0 gives 0.9375. The lower end mirrors
                // this, from 0.125 down to 0.0625.
                n = t < 0 ? 0.9375 : 1 - (16 * t * t + 0.25) / 4;
            }
            if (n < 0.125) {
                branch[n < 0 ? 2 : 3]++;
                n = n < 0 ? 0.0625 : (16 * n * n + 0.25) / 4;
            }
            double w = w0, want_w = octave == 0 ? 3 * n + 0.25 : 0.0;
            if (octave != 0) {
                // n is scaled before the weight is updated. For n = 0.5 it becomes 0.5·0.702 =
                // 0.351, and the weight moves 0.666 of the way from 0.7 to 1.053, to about 0.935.
                n = n * (w0 + 0.002);
                want_w = w0 + (3 * n - w0) * 0.666;
            }
            // The comparison is exact, so the formulas here must keep their order of operations; a
            // rearrangement could change the last bit.
            ASSERT_EQ(stdmf(&l.fi, x, y, z, 0, &w, octave), 512 * n) << i;
            ASSERT_EQ(w, want_w);
            // stdmfB
            double b = u;
            // The call before has overwritten w, so each basis has to be given w0 again.
            w = w0;
            want_w = octave == 0 ? 3 * b + 0.25 : 0.0;
            if (octave != 0) {
                b = b * (w0 + 0.002);
                want_w = w0 + (3 * b - w0) * 0.666;
            }
            ASSERT_EQ(stdmfB(&l.fi, x, y, z, 0, &w, octave), 512 * b) << i;
            ASSERT_EQ(w, want_w);
            // stdmfRidged
            double r = std::fabs(1.5 * u);
            if (r < 0.015625) {
                branch[4]++;
                // This joins smoothly at 1/64: there 32·r = 0.5, and (0.25 + 0.25)/32 is 1/64
                // again.
                r = ((32 * r) * (32 * r) + 0.25) * 0.03125;
            }
            const double R = 1 - r;
            branch[R > 0 ? 5 : 6]++;
            double v = R > 0 ? R * R : 0;
            w = w0;
            want_w = v;
            if (octave != 0) {
                v = v * w0;
                // Here the weight moves 0.8 of the way to the already scaled v: v = 0.5 becomes
                // 0.35, and the weight goes from 0.7 to 0.42.
                want_w = w0 + (v - w0) * 0.8;
            }
            ASSERT_EQ(stdmfRidged(&l.fi, x, y, z, 0, &w, octave), 512 * v) << i;
            ASSERT_EQ(w, want_w);
        }
    }
    for (int b : {1, 2, 3, 4, 5, 6}) EXPECT_GT(branch[b], 0) << "branch " << b << " never met";
    // The ridged floor: n = 0 gives 1/128, so R² = (127/128)².
    double w = 0;
    // 127/128 and its square are exact in binary, so equality can be demanded.
    EXPECT_EQ(stdmfRidged(&l.fi, 2, 3, 4, 0, &w, 0), 512 * (127.0 / 128) * (127.0 / 128));
}

namespace {

// Tables whose permutation is the identity: the box hash is (i + j + (j >> 9)) & 15.
struct IdentityTables {
    TestWorld world;
    IdentityTables() {
        // The loop includes entry 1024, which wraps to 0 like the first entry.
        for (uint32_t k = 0; k <= 1024; ++k) world->tables.perm[k] = k & 1023;
    }
};
// The cell of the description: trunc(u) for u ≥ 0, trunc(u − 1) below (−50 lies in −51).
double cell_of(double u) { return u >= 0 ? std::trunc(u) : std::trunc(u - 1); }
// Row −1 also adds −1 through the shift, so column 3 gives (3 − 1 − 1) & 15 = 1.
int hash_of(double u, double v) {
    const int64_t i = int64_t(cell_of(u)), j = int64_t(cell_of(v));
    return int((i + j + (j >> 9)) & 15);
}

}  // namespace

TEST(FourInputBases, BoxDisplaceCaseByHash) {
    IdentityTables it;
    const KVtables* t = &it.world->tables;
    // Row j = 0, columns i = h: v's fraction 0.25, u's fraction 0.25 or 0.75.
    struct Case {
        int h;
        double uf, dx, dy;
    };
    const Case cases[] = {{0, 0.25, 2, 0},  {1, 0.25, 0, 2},  {2, 0.25, 0, -2}, {3, 0.25, -2, 0},
                          {4, 0.25, 0, 2},  {5, 0.25, 2, 0},  {5, 0.75, 0, 0},  {6, 0.25, 0, 0},
                          {7, 0.25, 0, 0},  {8, 0.25, 0, 0},  {9, 0.25, 0, 0}};
    for (const Case& c : cases) {
        double ox, oy;
        // In row 0 the hash of column h is h itself for h below 16, so u selects the case
        // directly. The results are the start point (10, 20) plus the push.
        boxdisplace(t, 2.0, c.h + c.uf, 0.25, 10, 20, 0, &ox, &oy);
        EXPECT_EQ(ox, 10 + c.dx) << c.h << " " << c.uf;
        EXPECT_EQ(oy, 20 + c.dy) << c.h << " " << c.uf;
    }
    // h = 4 pushes only in the lower half of its cell.
    double ox, oy;
    boxdisplace(t, 2.0, 4.5, 0.75, 10, 20, 0, &ox, &oy);
    EXPECT_EQ(oy, 20.0);
    // h = 10..15 split: the quarter cell at (2u + 333, 2v + 777) decides with a·0.75.
    for (int h = 10; h < 16; ++h) {
        const double u = h + 0.3, v = 0.2;
        // For h = 14, u = 14.3 leads to column 361 and row 777, whose hash is (361 + 777 + 1) & 15
        // = 3. That pushes x by −2·0.75, from 10 to 8.5.
        const int h1 = hash_of(2 * u + 333, 2 * v + 777);
        boxdisplace(t, 2.0, u, v, 10, 20, 0, &ox, &oy);
        if (h1 == 0) {
            EXPECT_EQ(ox, 11.5);
        } else if (h1 == 3) {
            EXPECT_EQ(ox, 8.5);
        }
        // At depth 3 a splitting cell ends the search with the point unmoved.
        boxdisplace(t, 2.0, u, v, 10, 20, 3, &ox, &oy);
        EXPECT_EQ(ox, 10.0);
        EXPECT_EQ(oy, 20.0);
    }
}

TEST(FourInputBases, BoxDisplaceLooksAtMostFourLevelsDeep) {
    IdentityTables it;
    const KVtables* t = &it.world->tables;
    int deepest = 0;
    for (int i = 0; i < 20000; ++i) {
        const double u0 = i * 0.0137 - 50, v0 = i * 0.0071 + 3;
        // The description's search, level by level.
        double u = u0, v = v0, a = 1.0;
        int d = 0, h = 0;
        double dx = 0, dy = 0;
        for (;;) {
            h = hash_of(u, v);
            if (h < 10) {
                const double fu = u - cell_of(u), fv = v - cell_of(v);
                if (h == 0 || (h == 5 && fu < 0.5)) dx = a;
                if (h == 3) dx = -a;
                if (h == 1 || (h == 4 && fv < 0.5)) dy = a;
                if (h == 2) dy = -a;
                break;
            }
            // Cells at depths 0, 1 and 2 may split. One that would split at depth 3 ends the
            // search with dx and dy still 0.
            if (d > 2) break;
            // The push shrinks as 1, 0.75, 0.5625, 0.421875. These are exact in binary, so the
            // results can be compared with ==.
            a *= 0.75;
            u = 2 * u + 333;
            v = 2 * v + 777;
            ++d;
        }
        deepest = std::max(deepest, d);
        double ox, oy;
        boxdisplace(t, 1.0, u0, v0, 0, 0, 0, &ox, &oy);
        ASSERT_EQ(ox, dx) << u0 << ", " << v0;
        ASSERT_EQ(oy, dy) << u0 << ", " << v0;
    }
    // This shows that the samples do reach the last level; otherwise the depth limit would go
    // untested.
    EXPECT_EQ(deepest, 3);
}

TEST(FourInputBases, BoxDisplaceAtFarCellsStaysInsideItsTables) {
    NoiseTables nt;
    for (double far : kFarCoordinates) {
        double ox, oy;
        boxdisplace(nt.t, 1.0, far, 0.5, 1, 2, 0, &ox, &oy);
        boxdisplace(nt.t, 1.0, -0.5, far, 1, 2, 0, &ox, &oy);
        boxdisplace(nt.t, 1.0, far, -far, 1, 2, -5, &ox, &oy);
        // Only ox of the last call is looked at. The calls before it matter for the table reads
        // they make, and for a NaN coordinate any result is accepted.
        EXPECT_TRUE(std::isfinite(ox) || std::isnan(far)) << far;
    }
}
