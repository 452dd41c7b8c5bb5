// The light-and-reflection twins of the building generators on points
// worked by hand over the affine permutation, the cases their description
// singles out, and the relations it states.
#include <gtest/gtest.h>

#include <cstdint>

#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/building_lights.h"
#include "lattice_fixture.h"

namespace {

// Compares, without tolerance, the two numbers a light kernel writes, x of its output as L and y
// as R. A table of worked points comes first; the sweeps after it hold kernels against a formula,
// a density generator and one another, over more than one set of tables. Plain comparisons go
// through the call helper, while the composite sweep also calls its kernel directly because it has
// to see the code words afterwards.
struct LR {
    double L, R;
};

// Both outputs start at −1, so a component the kernel leaves unwritten fails a comparison with 0
// instead of passing for darkness. The code pair is local, and whatever the kernel does to it is
// dropped here.
LR call(LatticeProcAR k, const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t plot, int16_t detail) {
    int16_t code[2] = {plot, detail};
    vec3 out{-1.0, -1.0, 0.0};
    k(t, x, y, z, &out, code);
    return {out.x, out.y};
}

}  // namespace

TEST(BuildingLights, HandWorkedPoints) {
    AffinePerm fx;
    // An expected value has to be the very double the kernel yields; 843 / 256.0 and 686 / 1024.0
    // are exact because the divisors are powers of two. In the joint row x + 15 = 32, whose low
    // five bits are 0, one unit before the glossy point at x = 18.
    const struct {
        const char* what;
        LatticeProcAR kernel;
        int16_t plot, detail;
        int32_t x, y, z;
        double L, R;
    } cases[] = {
        {"A slab, plot 1", LABTXT3D_AR_BuildA, 1, 1, 5, 0, 5, 0.0, 1.0},
        {"A plot 0 has no slab: grid", LABTXT3D_AR_BuildA, 0, 1, 5, 0, 5, 0.0, 0.0},
        {"A window outside the light band", LABTXT3D_AR_BuildA, 0, 1, 5, 2, 5, 0.0, 4.0},
        {"A4 frame, variant 1", LABTXT3D_AR_BuildA4, 1, 1, 5, 8, 5, 0.0, 2.0},
        {"B pier", LABTXT3D_AR_BuildB, 0, 1, 1, 5, 5, 0.0, 1.0},
        {"D pier, odd plot", LABTXT3D_AR_BuildD, 1, 1, 1, 10, 5, 0.15, 3.5},
        {"E pane, plot 7", LABTXT3D_AR_BuildE, 7, 1, 5, 5, 5, 0.0, 1.0},
        {"F open floor, variant 2", LABTXT3D_AR_BuildF, 2, 1, 5, 2, 5, 0.0, 3.0},
        {"I lamp line without detail", LABTXT3D_AR_BuildI, 1, 0, 0, 5, 5, 4.0, 0.0},
        {"I window column without detail", LABTXT3D_AR_BuildI, 1, 0, 5, 5, 5, 0.0, 2.0},
        // Inner bay, Y = 49 in the upper half; h = H3(6, 0, 0) = 843 ≥ 801.
        {"V1 lit room", LABTXT3D_AR_BuildV1, 0, 1, 5, 33, 5, 843 / 256.0, 2.0},
        {"V1 bay grid", LABTXT3D_AR_BuildV1, 1, 1, 5, 0, 5, 0.5, 0.0},
        {"WA lower window row", LABTXT3D_AR_BuildWA, 0, 1, 5, 5, 5, 0.0, 1.0},
        {"Vlines glossy strip", LABTXT3D_AR_BuildVlines, 0, 1, 5, 10, 13, 0.0, 3.5},
        {"BW glossy window", LABTXT3D_AR_BuildBW, 0, 1, 5, 5, 13, 0.0, 3.5},
        {"Classic body", LABTXT3D_AR_ClassicGen, 0, 1, 5, 5, 5, 0.0, 0.0},
        // Composite 2: bit 5 of x + 15 is 1, ((z + 15) >> 5) & 3 is 1: R = H3(66, 18, 17)/1024 = 686/1024.
        {"Composites 2 glossy block", LABTXT3D_AR_Composites, 2, 1, 18, 66, 17, 0.0, 686 / 1024.0},
        {"Composites 2 joint", LABTXT3D_AR_Composites, 2, 1, 17, 66, 17, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const LR r = call(c.kernel, fx.t, c.x, c.y, c.z, c.plot, c.detail);
        EXPECT_EQ(r.L, c.L) << c.what;
        EXPECT_EQ(r.R, c.R) << c.what;
    }
}

// Without detail, plot 0: A is dark everywhere, Aalt reflects off the
// 16-unit lines. E in a pane with plot 7 reflects 1.0 whatever the hash.
TEST(BuildingLights, SinglesOutOfTheDescription) {
    AffinePerm fx;
    NoiseTables seeded;
    for (const KVtables* t : {fx.t, seeded.t})
        for (int32_t x = -70; x < 70; x += 3)
            for (int32_t y = -40; y < 100; y += 3)
                for (int32_t z = -70; z < 70; z += 5) {
                    const LR a = call(LABTXT3D_AR_BuildA, t, x, y, z, 0, 0);
                    ASSERT_EQ(a.L, 0.0);
                    ASSERT_EQ(a.R, 0.0);
                    const LR alt = call(LABTXT3D_AR_BuildAalt, t, x, y, z, 0, 0);
                    ASSERT_EQ(alt.L, 0.0);
                    // The masks give the place in the 16-unit period for negative coordinates too:
                    // x = −70 lies 10 past the line at −80. Steps of 3 and 5 share no factor with
                    // 16, so the sweep meets both lines and spaces.
                    ASSERT_EQ(alt.R, (x & 15) && (z & 15) ? 2.0 : 0.0);
                    // Up to y = 31 height does not matter; above that y & 7 must be 2 to 6 as
                    // well. With x and z inside, y = 31 counts, 32 and 33 do not, 34 does.
                    const bool pane = (x & 7) >= 2 && (x & 7) <= 6 && (z & 7) >= 2 && (z & 7) <= 6 &&
                                      (y <= 31 || ((y & 7) >= 2 && (y & 7) <= 6));
                    if (pane) {
                        const LR e = call(LABTXT3D_AR_BuildE, t, x, y, z, 7, 1);
                        ASSERT_EQ(e.L, 0.0);
                        ASSERT_EQ(e.R, 1.0);
                    }
                }
}

// With detail, BGen's twin reflects 2.8 exactly on the rooms: where the
// density generator's value is below 0.2.
TEST(BuildingLights, ClassicRoomsAreWhereTheDensityIsLow) {
    AffinePerm fx;
    NoiseTables s1(4242), s2(91);
    for (const KVtables* t : {fx.t, s1.t, s2.t})
        for (int32_t x = -1100; x < 1100; x += 23)
            for (int32_t y = -40; y < 200; y += 3)
                for (int32_t z = -90; z < 90; z += 17)
                    for (int16_t s = 0; s < 8; ++s) {
                        int16_t code = s;
                        const double d = LABTXT3D_BuildBGen(t, x, y, z, &code);
                        // Comparing the two truth values tests both directions: R is 2.8 where d
                        // is below 0.2 and must differ from it elsewhere, a d of exactly 0.2
                        // included.
                        ASSERT_EQ(call(LABTXT3D_AR_BuildBGen, t, x, y, z, s, 1).R == 2.8, d < 0.2)
                            << x << "," << y << "," << z << " s " << s;
                    }
}

// Each branch of the composite twin is the twin, plot and point it names,
// with the detail flag passed on.
TEST(BuildingLights, CompositesHandOnToTheTwinTheyName) {
    AffinePerm fx;
    NoiseTables seeded;
    const auto bit = [](int32_t v, int n) { return (v >> n) & 1; };
    // Place in a 64-unit period shifted by 48, accepted from 8 to 54: v = 0 gives 48 and passes, v
    // = 7 gives 55 and fails, v = 24 wraps to 8 and passes.
    const auto mid = [](int32_t v) { return ((v + 48) & 63) >= 8 && ((v + 48) & 63) <= 54; };
    for (const KVtables* t : {fx.t, seeded.t})
        for (int32_t x = -200; x < 200; x += 5)
            for (int32_t y = 0; y < 400; y += 7)
                for (int32_t z = -200; z < 200; z += 11) {
                    const bool band0 = (y & 127) >= 2 && (y & 127) <= 126 && (y & 128);
                    // Either bit 6 or bit 7 of y is enough here, so the band opens at y = 66,
                    // whereas band0 needs bit 7 itself and opens at y = 130.
                    const bool band6 = (y & 63) >= 2 && (y & 63) <= 62 && (y & 192);
                    // A row makes a claim only at points where applies holds. The two rows for
                    // plot 4 are complements, so one of them is tested at every point of the
                    // sweep; tx moves x alone, and y and z go to the twin unchanged.
                    const struct {
                        int16_t plot;
                        bool applies;
                        LatticeProcAR twin;
                        int32_t tx;
                        int16_t tplot;
                    } branches[] = {
                        {0, band0, LABTXT3D_AR_BuildWA, x, 3},
                        {1, bit(x + 32, 5) != bit(z + 24, 6), LABTXT3D_AR_BuildV1, x, 0},
                        {7, ((x + 32) & 96) && ((z + 32) & 96), LABTXT3D_AR_BuildV1, x, 3},
                        {4, ((x + 48) & 64) && ((z + 48) & 64), LABTXT3D_AR_BuildB, x, 5},
                        {4, !(((x + 48) & 64) && ((z + 48) & 64)), LABTXT3D_AR_BuildB, x - 8, 7},
                        {5, mid(x) && mid(z) && bit(x + 48, 6) == bit(z + 48, 6), LABTXT3D_AR_BuildA, x - 8, 6},
                        {6, band6 && mid(x) && mid(z) && bit(x + 48, 6) == bit(z + 48, 6), LABTXT3D_AR_BuildB, x, 6},
                        {6, band6 && mid(x) && mid(z) && bit(x + 48, 6) != bit(z + 48, 6), LABTXT3D_AR_BuildA, x, 1},
                    };
                    for (const auto& b : branches) {
                        if (!b.applies) continue;
                        for (int16_t detail : {int16_t(0), int16_t(1)}) {
                            int16_t code[2] = {b.plot, detail};
                            vec3 a{-1, -1, 0};
                            LABTXT3D_AR_Composites(t, x, y, z, &a, code);
                            // With detail the kernel has to leave the twin's plot in word 0.
                            // Without it the caller's plot stays and both outputs are 0, whatever
                            // want holds.
                            ASSERT_EQ(code[0], detail ? b.tplot : b.plot);
                            ASSERT_EQ(code[1], detail);
                            const LR want = call(b.twin, t, b.tx, y, z, b.tplot, detail);
                            ASSERT_EQ(a.x, detail ? want.L : 0.0) << int(b.plot) << " at " << x << "," << y << "," << z;
                            ASSERT_EQ(a.y, detail ? want.R : 0.0);
                        }
                    }
                }
}
