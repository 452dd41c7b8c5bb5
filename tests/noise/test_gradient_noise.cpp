/*
 * Pins the gradient noises down by relations that must hold exactly or nearly so: zeros and plain
 * gradient offsets at lattice points, one noise as a multiple or a component of another, and zeros
 * for far coordinates. Each test makes its own NoiseTables and passes the table pointer to the
 * functions under test. Where a case needs other table contents, it changes a heap copy, so the
 * fixture's tables stay as built and can serve as the reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "noise/gradient_noise.h"
#include "noise_fixture.h"

namespace {

// Tables whose unit gradients are all (0, 0, offset): the single- and
// double-fade unit noises are then the offset everywhere.
std::unique_ptr<KVtables> flat_angvec(const KVtables* from, double offset) {
    // The copy keeps the permutation, so lattice hashes are the same as with the source tables and
    // only the gradients differ.
    auto t = std::make_unique<KVtables>(*from);
    // The loop runs over the whole array, including the copy entry at 256 that a corner with hash
    // 255 reaches through h + 1.
    for (dvec3& a : t->angvec) a = {0.0, 0.0, offset};
    return t;
}

TEST(GradientNoise, PlainMembersGiveTheCornerOffsetAtLatticePoints) {
    NoiseTables n;
    const KVtables* t = n.t;
    struct Point { int32_t i, j, k; } points[] = {{0, 0, 0}, {3, 5, 7}, {-4, 9, -1}, {-700, 300, 2}};
    for (const Point& p : points) {
        const double x = p.i, y = p.j, z = p.k;
        EXPECT_EQ(fPerlinNoise1D(t, x), 0.0);
        EXPECT_EQ(fPerlinNoise2D(t, x, y), 0.0);
        EXPECT_EQ(fPerlinNoise3D(t, x, y, z), 0.0);
        // For −4.0 lattice_floor gives cell −5 with fraction 1, so the full weight falls on the
        // upper corner, which is −4 again. Hashing the point itself is therefore right for both
        // signs.
        EXPECT_EQ(fUnitPerlinNoise2D(t, x, y), t->angvec[lattice_h2(t, p.i, p.j, 9) & 255u].z);
    }
}

// Multiplying by 512, a power of two, only changes the exponent, so the two results can be
// compared bit for bit. That also tells 0.0 from −0.0, which a plain comparison would not.
TEST(GradientNoise, Perlin3DIsExactly512TimesTheUnitNoise) {
    NoiseTables n;
    for (double x = -3.3; x < 3.0; x += 0.37)
        for (double z = -1.1; z < 2.0; z += 0.29)
            EXPECT_EQ(bits_of(fPerlinNoise3D(n.t, x, 0.77 * x + 0.1, z)),
                      bits_of(512.0 * fUnitPerlinNoise3D(n.t, x, 0.77 * x + 0.1, z)));
}

TEST(GradientNoise, RidgesAndSparseBlobsFollowTheUnitNoise) {
    NoiseTables n;
    // With a constant noise n the ridge is 256·(1 − |n|)², so ±0.25 both give 144. At 1.5 the
    // bracket is negative and must be clamped to 0, since squaring it would give 64. The smooth
    // ridge differs here only at n = 0, where its rounded |n| is 1/128. The sparse noise squares
    // what exceeds the threshold 0: 0.25 gives 0.0625 and −0.25 gives 0.
    struct Case { double offset, ridged, sridged, sparse0; } cases[] = {
        {0.0, 256.0, 256.0 * (1.0 - 1.0 / 128) * (1.0 - 1.0 / 128), 0.0},
        {0.25, 256.0 * 0.75 * 0.75, 256.0 * 0.75 * 0.75, 0.0625},
        {-0.25, 256.0 * 0.75 * 0.75, 256.0 * 0.75 * 0.75, 0.0},
        {1.5, 0.0, 0.0, 2.25},
    };
    for (const Case& c : cases) {
        auto t = flat_angvec(n.t, c.offset);
        for (double x : {0.3, -5.75}) {
            EXPECT_DOUBLE_EQ(fRidgedPerlinNoise2D(t.get(), x, 2.2), c.ridged) << c.offset;
            EXPECT_DOUBLE_EQ(fSRidgednoise(t.get(), x, 2.2), c.sridged) << c.offset;
            EXPECT_DOUBLE_EQ(fsparcePerlinNoise2D(t.get(), x, 2.2, 0.0), c.sparse0) << c.offset;
        }
    }
    // With the real gradients the noise varies from point to point, so only the range of the ridge
    // can be checked.
    for (double x = -4.0; x < 4.0; x += 0.113) {
        const double r = fRidgedPerlinNoise2D(n.t, x, 1.7 * x);
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 256.0);
    }
}

TEST(GradientNoise, DunesWithoutLeanAreTwiceTheUnitNoiseWithoutOffsets) {
    NoiseTables n;
    const KVtables* t = n.t;
    for (double x = -2.6; x < 3.0; x += 0.41) {
        const double y = 0.6 * x + 0.33;
        const int32_t i = lattice_floor(x), j = lattice_floor(y);
        const double fx = x - i, fy = y - j;
        // The mask leaves at most 255, so h0 + 1 and h1 + 1 reach at most 256, the copy of entry
        // 0. They need no second mask.
        const uint32_t h0 = lattice_h2(t, i, j, 9) & 255u, h1 = lattice_h2(t, i + 1, j, 9) & 255u;
        // The gradient's z, the corner offset, is left out on purpose: the dunes must not contain
        // it.
        auto c = [&](uint32_t h, double dx, double dy) { return t->angvec[h].x * dx + t->angvec[h].y * dy; };
        const double plain = blend2(c(h0, fx, fy), c(h1, fx - 1, fy), c(h0 + 1, fx, fy - 1), c(h1 + 1, fx - 1, fy - 1),
                                    fade_s(fx), fade_s(fy));
        EXPECT_DOUBLE_EQ(fPerlinDunes(t, x, y, 0.0), 2.0 * plain) << x;
    }
}

TEST(GradientNoise, SawAndCracksProfiles) {
    NoiseTables n;
    EXPECT_EQ(fUnitPerlinSaw2D(n.t, 4.0, -3.0), 0.5);
    // Below the middle of the cell in every axis the cracks read corner (i, j, k) alone.
    auto other = std::make_unique<KVtables>(*n.t);
    const uint32_t own = lattice_h3(n.t, 2, 3, 4) & 1023u;
    // The loop includes copy entries 1024 and 1025. If own is 0 or 1 its copy is overwritten too,
    // which does no harm because the corner itself is read through the masked index.
    for (int e = 0; e < 1026; ++e)
        if (uint32_t(e) != own) other->rndvec[e] = {9.0, -9.0, 9.0};
    for (double f : {0.0, 0.2, 0.49}) {
        const double x = 2 + f, y = 3 + f / 2, z = 4 + f;
        EXPECT_EQ(fUnitPerlinCracks3D(n.t, x, y, z), fUnitPerlinCracks3D(other.get(), x, y, z));
    }
    // Here all three fractions are 0.9, past the middle, so other corners' entries are read and
    // the overwritten values must show. Without this check the equality above could hold for a
    // function that ignores the table.
    EXPECT_NE(fUnitPerlinCracks3D(n.t, 2.9, 3.9, 4.9), fUnitPerlinCracks3D(other.get(), 2.9, 3.9, 4.9));
}

TEST(GradientNoise, GuardedMembersGiveZerosFarAway) {
    NoiseTables n;
    const KVtables* t = n.t;
    for (double far : kFarCoordinates) {
        const double near = 0.375;
        EXPECT_EQ(fPerlinNoise1D(t, far), 0.0);
        EXPECT_EQ(fPerlinNoise2D(t, near, far), 0.0);
        EXPECT_EQ(fPerlinNoise2D_cubed(t, far, near), 0.0);
        EXPECT_EQ(fUnitPerlinNoise2D(t, far, near), 0.0);
        EXPECT_EQ(fUnitPerlinNoise3D(t, near, far, near), 0.0);
        EXPECT_EQ(fPerlinNoise3D(t, near, near, far), 0.0);
        EXPECT_EQ(fRidgedPerlinNoise2D(t, far, near), 0.0);
        EXPECT_EQ(fSRidgednoise(t, near, far), 0.0);
        EXPECT_EQ(fsparcePerlinNoise2D(t, far, near, 0.5), 0.0);
        EXPECT_EQ(fPerlinDunes(t, far, near, 0.3), 0.0);
        EXPECT_EQ(fUnitPerlinSaw2D(t, near, far), 0.0);
        EXPECT_EQ(fUnitPerlinCracks3D(t, near, near, far), 0.0);
        // The outputs start at 7 so that a guard which returned without writing them would be
        // noticed.
        double ox = 7, oy = 7, oz = 7;
        fPerlinNoise2D_DBL(t, far, near, &ox, &oy, 1.0);
        EXPECT_EQ(ox + oy, 0.0);
        ox = oy = oz = 7;
        fPerlinNoise2DVector3D(t, near, far, &ox, &oy, &oz);
        EXPECT_EQ(ox + oy + oz, 0.0);
        // The third output is optional, and the early return for far coordinates must respect a
        // null pointer as well.
        fPerlinNoise2DVector3D(t, near, far, &ox, &oy, nullptr);
        ox = oy = 7;
        fPerlinNoise2DVector2D(t, far, near, &ox, &oy, 1.0);
        EXPECT_EQ(ox + oy, 0.0);
        ox = oy = oz = 7;
        fPerlinNoise3DVector3D(t, near, far, near, &ox, &oy, &oz, 1.0);
        EXPECT_EQ(ox + oy + oz, 0.0);
        fPerlinNoise3DVector3D(t, near, far, near, &ox, &oy, nullptr, 1.0);
        (void)fPerlinLFO(t, far, far);  // unguarded: computes from the saturated cell
    }
}

TEST(GradientNoise, VectorMembersMatchTheirScalarNoises) {
    NoiseTables n;
    const KVtables* t = n.t;
    double ox, oy, oz;
    fPerlinNoise3DVector3D(t, 1.3, -2.2, 0.7, &ox, &oy, &oz, 2.0);
    EXPECT_EQ(ox, 2.0 * fUnitPerlinNoise3D(t, 1.3, -2.2, 0.7));
    double px = 0, py = 0;
    // Leaving out the third output must not change the other two.
    fPerlinNoise3DVector3D(t, 1.3, -2.2, 0.7, &px, &py, nullptr, 2.0);
    EXPECT_EQ(px, ox);
    EXPECT_EQ(py, oy);
    fPerlinNoise2DVector2D(t, 1.3, -2.2, &ox, &oy, 0.5);
    EXPECT_EQ(ox, 0.5 * fUnitPerlinNoise2D(t, 1.3, -2.2));
    fPerlinNoise2DVector3D(t, 1.3, -2.2, &ox, &oy, &oz);
    EXPECT_EQ(ox, fPerlinLFO(t, 1.3, -2.2));  // single fades, entries h
    // ox still holds the first component from the fPerlinNoise2DVector3D call above, so this ties
    // the two vector noises together.
    fPerlinNoise2D_DBL(t, 1.3, -2.2, &px, &py, 1.0);
    EXPECT_EQ(px, ox);
}

}  // namespace
