// Facet spaces and sparse spots.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_cells_fixture.h"
#include "noise/facet_spaces.h"
#include "noise/jittered_cells.h"
#include "noise_fixture.h"

namespace {

template <typename F>
void over_grid(F f) {
    for (double y = -3.07; y < 3.0; y += 0.193)
        for (double x = -3.11; x < 3.0; x += 0.171) f(x, y);
}

TEST(FacetSpace, ZeroSpreadsGivePlainUnrotatedOffsets) {
    NoiseTables nt;
    over_grid([&](double x, double y) {
        double px, py, sx, sy, rx, ry;
        Jitter_FacetSpace(nt.t, x, y, &px, &py, 0.0);
        EXPECT_LT(px * px + py * py, 2.0);
        // A size spread scales both axes by one factor 1 + p/1024 in [1, 2).
        Jitter_FacetSpace(nt.t, x, y, &sx, &sy, 1.0);
        if (px != 0.0) {
            EXPECT_GE(sx / px, 1.0);
            EXPECT_LT(sx / px, 2.0);
            EXPECT_NEAR(sx * py, sy * px, 1e-12);
        }
        // deltaAngle 0 does not rotate.
        Jitter_FacetSpaceRotate(nt.t, x, y, &rx, &ry, 0.0, 0.0);
        EXPECT_NEAR(rx, px, 1e-6);
        EXPECT_NEAR(ry, py, 1e-6);
    });
}

// The four points around the origin sit on the far side of their cells'
// centres and carry high permutation values: no μ is below 1.0 there.
// Cell (i, j) takes p and its rotation angle from the same entry below 256.
struct CornerFacets : HandCells {
    CornerFacets() {
        perm(hash(0, 0)) = 945;    // 225°: point towards (+, +)
        perm(hash(-1, -1)) = 765;  // 45°: towards (−, −)
        perm(hash(-1, 0)) = 675;   // 315°: towards (−, +)
        perm(hash(0, -1)) = 855;   // 135°: towards (+, −)
        build();
    }
};

TEST(FacetSpaceMirror, LeavesTheCallersDoublesWhereNoFacetIsNear) {
    CornerFacets cf;
    double ox = 2.0, oy = -3.5;
    Jitter_FacetSpaceMirror(cf.t, 0.0, 0.0, &ox, &oy, 0.7);
    EXPECT_EQ(ox, 2.0);
    EXPECT_EQ(oy, -3.5);
}

TEST(FacetSpaceRotate, WithNoFacetUnderTheBoundTakesTheSmallestMeasure) {
    CornerFacets cf;
    double rx = NAN, ry = NAN, fx, fy;
    Jitter_FacetSpaceRotate(cf.t, 0.0, 0.0, &rx, &ry, 0.0, 0.0);
    Jitter_FacetSpace(cf.t, 0.0, 0.0, &fx, &fy, 0.0);
    // Cell (−1, 0) has the smallest p, so the smallest μ (about 1.08).
    const fvec2 q = cf.t->rot[HandCells::hash(-1, 0) & 255];
    EXPECT_EQ(fx, 0.0 + 1.0 - 0.5 + double(q.x));
    EXPECT_EQ(fy, 0.0 - 0.5 + double(q.y));
    EXPECT_NEAR(rx, fx, 1e-6);
    EXPECT_NEAR(ry, fy, 1e-6);
    // Its own p turns the offset: a = (675 − 512)/512 · deltaAngle.
    Jitter_FacetSpaceRotate(cf.t, 0.0, 0.0, &rx, &ry, 0.0, 1.0);
    const double a = (675.0 - 512.0) / 512.0;
    EXPECT_NEAR(rx, std::cos(a) * fx - std::sin(a) * fy, 1e-5);
    EXPECT_NEAR(ry, std::sin(a) * fx + std::cos(a) * fy, 1e-5);
}

TEST(FacetSpaceMirror, NoAxisBelowAQuarterOnceAFacetIsTakenInFull) {
    HandCells hc;  // p = 512 everywhere: the sample's own point wins in full
    hc.build();
    const fvec2 q = hc.t->rot[HandCells::hash(0, 0) & 255];
    double ox = -5.0, oy = -5.0;
    Jitter_FacetSpaceMirror(hc.t, 0.5 - double(q.x), 0.5 - double(q.y), &ox, &oy, 0.3);
    EXPECT_EQ(ox, 0.25);
    EXPECT_EQ(oy, 0.25);
    NoiseTables nt;
    over_grid([&](double x, double y) {
        double mx = 2.0, my = 2.0;  // as the smooth facet component presets them
        Jitter_FacetSpaceMirror(nt.t, x, y, &mx, &my, 0.8);
        EXPECT_GE(mx, 0.25);
        EXPECT_GE(my, 0.25);
    });
}

TEST(CTFacetSpace, WritesBothIndicesOnEveryCall) {
    NoiseTables nt;
    over_grid([&](double x, double y) {
        int32_t i = 12345, j = 12345;
        Jitter_CTFacetSpace(nt.t, x, y, &i, &j);
        EXPECT_LE(std::abs(i - jitter_cell(x)), 1);
        EXPECT_LE(std::abs(j - jitter_cell(y)), 1);
    });
    for (double far : kFarCoordinates) {
        int32_t i = 12345, j = 12345;
        Jitter_CTFacetSpace(nt.t, far, 0.5, &i, &j);
        EXPECT_NE(i, 12345);
        EXPECT_NE(j, 12345);
    }
}

// A document brings its own permutation: the size factor's second lookup
// masks the permutation value it uses as an index (a read past the end
// under the sanitizer otherwise).
TEST(FacetSpaceRotate, PermutationValuesOutOfRangeAreMaskedAsIndexes) {
    HandCells hc(4096 + 5);  // p = 4101 in every cell, perm[4101 & 1023] = 4101
    hc.build();
    for (double x = -0.9; x < 1.0; x += 0.23) {
        double rx, ry, fx, fy;
        Jitter_FacetSpaceRotate(hc.t, x, 0.4, &rx, &ry, 1.0, 0.0);
        Jitter_FacetSpace(hc.t, x, 0.4, &fx, &fy, 1.0);
        EXPECT_NEAR(rx, fx, 1e-5);
        EXPECT_NEAR(ry, fy, 1e-5);
    }
    HandCells big(0xFFFFFFFFu);
    big.build();
    for (double x = -0.9; x < 1.0; x += 0.23) {
        double rx, ry;
        Jitter_FacetSpaceRotate(big.t, x, -0.4, &rx, &ry, 0.5, 0.5);
        EXPECT_TRUE(std::isfinite(rx) && std::isfinite(ry));
    }
}

// The permutation value of the sample's own cell decides its spot.
uint32_t own_p(const KVtables* t, double x, double y) {
    return jitter_perm(t, jitter_hash(t, jitter_cell(x), jitter_cell(y)));
}

TEST(SparceSpot, DensityDecidesWhichCellsHaveASpot) {
    NoiseTables nt;
    over_grid([&](double x, double y) {
        const uint32_t p = own_p(nt.t, x, y);
        vec3 out{};
        EXPECT_EQ(Jitter_SparceSpotXYA(nt.t, x, y, 0, &out), 0.0);
        EXPECT_EQ(out.x, -0.5);
        EXPECT_EQ(out.y, -0.5);
        EXPECT_EQ(out.z, double((p >> 2) & 63) / 64.0);
        // At the spot's centre: a spot when p < density, none at p = density.
        const int32_t ix = jitter_cell(x), iy = jitter_cell(y);
        const fvec2 q = nt.t->rot[p & 255];
        const double cx = ix + 0.5 - double(q.x), cy = iy + 0.5 - double(q.y);
        EXPECT_NEAR(Jitter_SparceSpotXYA(nt.t, cx, cy, 1024, &out), 3.75, 1e-9);
        EXPECT_NEAR(Jitter_SparceSpotXYA(nt.t, cx, cy, int32_t(p) + 1, &out), 3.75, 1e-9);
        EXPECT_EQ(Jitter_SparceSpotXYA(nt.t, cx, cy, int32_t(p), &out), 0.0);
    });
}

TEST(SparceSpot, ContinuousFromTheCentreToTheRim) {
    NoiseTables nt;
    const double x0 = 2.3, y0 = -1.7;
    const uint32_t p = own_p(nt.t, x0, y0);
    const fvec2 q = nt.t->rot[p & 255];
    const double cx = jitter_cell(x0) + 0.5 - double(q.x), cy = jitter_cell(y0) + 0.5 - double(q.y);
    vec3 out{};
    double last = Jitter_SparceSpotXYA(nt.t, cx, cy, 1024, &out);
    // Along a ray past the rim (radius 0.25), through u = 0.5 near r = 0.242.
    for (double r = 0.0; r <= 0.26; r += 1e-5) {
        const double v = Jitter_SparceSpotXYA(nt.t, cx + r * 0.6, cy + r * 0.8, 1024, &out);
        EXPECT_LT(std::fabs(v - last), 2e-3) << r;
        last = v;
    }
    EXPECT_EQ(last, 0.0);
}

}  // namespace
