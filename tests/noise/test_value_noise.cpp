/*
 * Checks the value noise functions against the table entries they are built from. Expected values
 * are read straight from perm, rndvec, grad and rot through the lattice hashes, so a change of
 * hash, mask or table shows up as a mismatch. Whole coordinates come first, where no blending
 * should remain, then points between them, then coordinates outside the 32-bit range and a null
 * output. Each test that needs tables builds its own, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "noise/value_noise.h"
#include "noise_fixture.h"

namespace {

// The mask keeps the hash within 0..1023, the index range used here for perm, rndvec and grad. The
// last argument must match the function under test: 8 for the frandom2D family, 9 for
// ftrirandom2D.
uint32_t h2(const KVtables* t, int32_t i, int32_t j, int s) { return lattice_h2(t, i, j, s) & 1023u; }

TEST(ValueNoise, SmoothstepMembersGiveTheCornerValueAtLatticePoints) {
    NoiseTables n;
    const KVtables* t = n.t;
    EXPECT_EQ(frandom2D(t, 3.0, 5.0), double(t->perm[h2(t, 3, 5, 8)]));
    // Exact equality holds for the negative points too: −4 is reached as the far end of the cell
    // below, where the blend must give the corner without rounding.
    struct Point { int32_t i, j, k; } points[] = {{0, 0, 0}, {3, 5, 7}, {-4, 9, -1}, {700, -300, 2}};
    for (const Point& p : points) {
        const double x = p.i, y = p.j, z = p.k;
        EXPECT_EQ(frandom1D(t, x), double(t->perm[lattice_h1(t, p.i)])) << x;
        EXPECT_EQ(frandom1D_balanced(t, x), double(t->perm[lattice_h1(t, p.i)]) - 511.5);
        EXPECT_EQ(frandom2D(t, x, y), double(t->perm[h2(t, p.i, p.j, 8)]));
        EXPECT_EQ(frandom3D(t, x, y, z), double(t->perm[lattice_h3(t, p.i, p.j, p.k) & 1023u]));
        EXPECT_EQ(frandom2DUnit(t, x, y), t->rndvec[h2(t, p.i, p.j, 8)].x);
        const dvec3& r = t->rndvec[h2(t, p.i, p.j, 8)];
        EXPECT_EQ(frandom2DUnitgrain(t, x, y), std::fabs(r.x) * std::fabs(r.y));
        double ox, oy, oz;
        frandom2DVector3D(t, x, y, &ox, &oy, &oz, 2.0);
        const uint32_t h = h2(t, p.i, p.j, 8);
        EXPECT_EQ(ox, double(t->grad[h].x) * 2.0);
        EXPECT_EQ(oy, double(t->grad[h].y) * 2.0);
        // The z output borrows the x of a second entry 517 further on, wrapped by the mask: h =
        // 600 reads entry 93.
        EXPECT_EQ(oz, double(t->grad[(h + 517) & 1023].x) * 2.0);
    }
}

TEST(ValueNoise, NegativeWholeNumbersLieInTheCellBelow) {
    NoiseTables n;
    // The two arguments fall in different cells, −2.0 at the far end of cell −3 and the nudged one
    // at the start of cell −2, so this fails if the cells do not meet.
    EXPECT_NEAR(frandom1D(n.t, -2.0), frandom1D(n.t, -2.0 + 1e-12), 1e-8);
    EXPECT_NEAR(frandom2D(n.t, -2.0, -7.0), frandom2D(n.t, -2.0 + 1e-12, -7.0 + 1e-12), 1e-8);
}

TEST(ValueNoise, UnitlinearGivesTheDiagonalCorners) {
    NoiseTables n;
    const KVtables* t = n.t;
    // Fractions (0, 0): cell (3, 5); fractions (1, 1): −2 and −4 lie in cell (−3, −5).
    EXPECT_DOUBLE_EQ(frandom2D_Unitlinear(t, 3.0, 5.0), t->rndvec[h2(t, 3, 5, 8)].y);
    // The far corner (−2, −4) is not hashed itself: it is the entry after the hash of (−2, −5).
    EXPECT_DOUBLE_EQ(frandom2D_Unitlinear(t, -2.0, -4.0), t->rndvec[h2(t, -2, -5, 8) + 1].y);
}

TEST(ValueNoise, TrianglesAgreeOnTheirDiagonal) {
    NoiseTables n;
    const KVtables* t = n.t;
    for (double f : {0.0, 0.25, 0.5, 0.875}) {
        // With equal fractions only the two corners on the diagonal count, so f = 0.25 gives 0.75
        // of c00 and 0.25 of c11.
        const double c00 = t->perm[h2(t, 4, 6, 9)], c11 = t->perm[h2(t, 5, 6, 9) + 1];
        EXPECT_DOUBLE_EQ(ftrirandom2D(t, 4.0 + f, 6.0 + f), c00 * (1.0 - f) + c11 * f) << f;
        // Just off the diagonal on either side the value barely moves.
        EXPECT_NEAR(ftrirandom2D(t, 4.0 + f + 1e-9, 6.0 + f), ftrirandom2D(t, 4.0 + f, 6.0 + f + 1e-9), 1e-5);
    }
    // Linear in z between the two layers' triangles.
    const double a = ftrirandom3D(t, 1.3, 2.6, 7.0), b = ftrirandom3D(t, 1.3, 2.6, 8.0);
    EXPECT_DOUBLE_EQ(ftrirandom3D(t, 1.3, 2.6, 7.25), a + (b - a) * 0.25);
}

TEST(ValueNoise, PerlinLerpHitsItsGridLevels) {
    // The nine values form a 3 by 3 grid: u runs along a row and v runs from 1 at the first row to
    // 0 at the last. So (0.5, 1.0) gives 11 and (0.0, 0.0) gives 16.
    struct Case { double u, v, want; } cases[] = {{0.0, 1.0, 10}, {0.5, 0.5, 14}, {1.0, 0.0, 18}, {0.5, 1.0, 11},
                                                  {0.0, 0.0, 16}};
    for (const Case& c : cases) EXPECT_EQ(fPerlinLerp(c.u, c.v, 10, 11, 12, 13, 14, 15, 16, 17, 18), c.want) << c.u;
}

TEST(ValueNoise, LinearMembersInterpolateLinearly) {
    NoiseTables n;
    const KVtables* t = n.t;
    const double e0 = t->perm[lattice_h1(t, 9)], e1 = t->perm[lattice_h1(t, 10)];
    EXPECT_DOUBLE_EQ(frandom1D_linear(t, 9.25), e0 + (e1 - e0) * 0.25 - 511.5);
    double ox, oy;
    flinrandomVector(t, 4.0, 6.0, &ox, &oy, 3.0);
    // The rot table is indexed with 8 bits of the hash, not the 10 used by h2.
    const uint32_t h = lattice_h2(t, 4, 6, 8) & 255u;
    EXPECT_EQ(ox, double(t->rot[h].x) * 3.0);
    EXPECT_EQ(oy, double(t->rot[h].y) * 3.0);
}

TEST(ValueNoise, FarCoordinatesGiveZerosOrDefinedValues) {
    NoiseTables n;
    const KVtables* t = n.t;
    for (double far : kFarCoordinates) {
        for (double near : {0.5, -3.25}) {
            EXPECT_EQ(frandom1D(t, far), 0.0);
            EXPECT_EQ(frandom1D_balanced(t, far), 0.0);
            EXPECT_EQ(frandom2D(t, far, near), 0.0);
            EXPECT_EQ(frandom2D(t, near, far), 0.0);
            EXPECT_EQ(frandom3D(t, near, near, far), 0.0);
            EXPECT_EQ(frandom2DUnit(t, far, near), 0.0);
            EXPECT_EQ(frandom2DUnitgrain(t, near, far), 0.0);
            EXPECT_EQ(frandom2D_Unitlinear(t, far, near), 0.0);
            // The outputs start at 7 so that a function returning early without writing its zeros
            // is caught.
            double ox = 7, oy = 7, oz = 7;
            frandom2DVector2D(t, far, near, &ox, &oy, 1.0);
            EXPECT_EQ(ox, 0.0);
            EXPECT_EQ(oy, 0.0);
            ox = oy = oz = 7;
            frandom2DVector3D(t, near, far, &ox, &oy, &oz, 1.0);
            EXPECT_EQ(ox + oy + oz, 0.0);
            ox = oy = oz = 7;
            frandom3DVector3D(t, near, near, far, &ox, &oy, &oz, 1.0);
            EXPECT_EQ(ox + oy + oz, 0.0);
            frandom3DVector3D(t, near, near, far, &ox, &oy, nullptr, 1.0);  // never touches a null oz
            // Unguarded members compute from the saturated cell (NaN stays NaN).
            const double lin = frandom1D_linear(t, far);
            EXPECT_TRUE(std::isnan(far) ? std::isnan(lin) : std::isfinite(lin)) << far;
            (void)ftrirandom2D(t, far, far);
            (void)ftrirandom3D(t, far, near, far);
            flinrandomVector(t, far, far, &ox, &oy, 1.0);
        }
    }
    // The largest cell's neighbour wraps instead of overflowing.
    EXPECT_TRUE(std::isfinite(ftrirandom2D(t, 2147483647.5, 2147483647.5)));
    EXPECT_TRUE(std::isfinite(frandom1D(t, 2147483647.5)));
}

TEST(ValueNoise, Vector3DWritesOnlyTheOutputsItIsGiven) {
    NoiseTables n;
    double ox = 7, oy = 7;
    frandom3DVector3D(n.t, 1.5, 2.5, 3.5, &ox, &oy, nullptr, 1.0);
    EXPECT_NE(ox, 7.0);
    double ox2, oy2, oz2;
    frandom3DVector3D(n.t, 1.5, 2.5, 3.5, &ox2, &oy2, &oz2, 1.0);
    // Leaving out oz must not alter the other two outputs.
    EXPECT_EQ(ox, ox2);
    EXPECT_EQ(oy, oy2);
}

}  // namespace
