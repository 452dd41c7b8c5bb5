// The city kernels of the city light component as relations: per point,
// the street network's plot code, then the twin, ground or darkness the
// district value names, at the named point and with the named code pair.
#include <gtest/gtest.h>

#include <cstdint>

#include "city_fixture.h"
#include "components/spatial_colour/lattice/building_lights.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/city_lights.h"
#include "components/spatial_colour/lattice/city_plans.h"

namespace {

// Rebuilds what a city kernel should give from the street functions, the district hash and the
// building twins, then compares light, reflection and both code words. The sweep derives the
// expected result for cityA, cityB and cityC at the same points; the second test turns to the
// district twins, whose code words must come back unchanged. Both rely on run, which keeps the
// code pair as the kernel left it.
struct Light {
    double light, reflection;
    int16_t code[2];
};

Light run(LatticeProcAR k, const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t plot, int16_t detail) {
    Light r{};
    r.code[0] = plot;
    r.code[1] = detail;
    vec3 out{-7.0, -7.0, 0.0};
    k(t, x, y, z, &out, r.code);
    r.light = out.x;
    r.reflection = out.y;
    return r;
}

// The checks do not stop the sweep, and a failure is reported at these lines, so the caller's
// trace is what names the point.
void expect_same(const Light& a, const Light& b) {
    EXPECT_EQ(a.light, b.light);
    EXPECT_EQ(a.reflection, b.reflection);
    EXPECT_EQ(a.code[0], b.code[0]);
    EXPECT_EQ(a.code[1], b.code[1]);
}

// Lets the table hold unlit plots as ordinary kernels. It leaves the code words alone, so the
// expected pair stays plot and detail.
const KVtables* dark(const KVtables* t, int32_t, int32_t, int32_t, vec3* out, int16_t*) {
    out->x = out->y = 0.0;
    return t;
}

TEST(CityLights, CityKernelsPickPerPlot) {
    CityFixture f;
    // Indexed by the low four bits of d. The empty entry 0 is settled later by bit 4: d = 16 gives
    // BuildV1, d = 32 gives BuildAalt.
    const LatticeProcAR cityA[16] = {
        nullptr, LABTXT3D_AR_BuildA4, LABTXT3D_AR_BuildB, dark, dark, LABTXT3D_AR_BuildB, LABTXT3D_AR_BuildV1, dark,
        dark, LABTXT3D_AR_BuildA, LABTXT3D_AR_BuildE, LABTXT3D_AR_BuildI, LABTXT3D_AR_BuildD, LABTXT3D_AR_BuildV1,
        dark, LABTXT3D_AR_BuildF,
    };
    const LatticeProcAR cityB[16] = {
        LABTXT3D_AR_BuildA,     LABTXT3D_AR_BuildA4, LABTXT3D_AR_ClassicGen, LABTXT3D_AR_BuildD,
        LABTXT3D_AR_Composites, LABTXT3D_AR_BuildB,  LABTXT3D_AR_BuildWA,    LABTXT3D_AR_BuildV1,
        LABTXT3D_AR_BuildBGen,  LABTXT3D_AR_BuildF,  LABTXT3D_AR_Composites, LABTXT3D_AR_BuildI,
        LABTXT3D_AR_BuildE,     LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildAalt,  LABTXT3D_AR_BuildAalt,
    };
    const LatticeProcAR cityC[8] = {LABTXT3D_AR_BuildA, LABTXT3D_AR_BuildB, LABTXT3D_AR_BuildD,
                                    LABTXT3D_AR_BuildE, LABTXT3D_AR_BuildF, LABTXT3D_AR_BuildI,
                                    LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildAalt};
    int plots = 0;
    for (int32_t z = -1500; z < 1500; z += 53)
        for (int32_t x = -2600; x < 2600; x += 89)
            for (int32_t y : {-2, 0, 7, 8, 40})
                for (int16_t detail : {int16_t(0), int16_t(1)}) {
                    SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << z << " detail " << detail);
                    int16_t plot = 0;
                    // The streets are read in 16-unit cells after a move by 15, the buildings at a
                    // move by 11, and cityC's flags after a move by 12. The offsets are not
                    // interchangeable: x = 1 is already in street cell 1 here, but in cell 0 for
                    // cityC.
                    StreetsNetworkMask(f.t, (x + 15) >> 4, (z + 15) >> 4, 0, nullptr, &plot);
                    const int32_t X = x + 11, Z = z + 11;
                    // cityA
                    Light want{};
                    if (plot < 0) {
                        want = {0.0, 0.0, {plot, detail}};
                    } else {
                        // The hash is constant over 2048 units of x and 512 of z, so within such
                        // an area the plot code alone changes the choice.
                        const int32_t d = plot + fixH2(X >> 11, Z >> 9);
                        LatticeProcAR k = cityA[d & 15];
                        if (!k) k = (d & 16) ? LABTXT3D_AR_BuildV1 : LABTXT3D_AR_BuildAalt;
                        // BuildB gets only the low two bits, so plot 14 arrives as 2, and the
                        // expected code word starts from that reduced value.
                        const int16_t handed = (d & 15) == 2 || (d & 15) == 5 ? int16_t(plot & 3) : plot;
                        want = run(k, f.t, X, y, Z, handed, detail);
                        ++plots;
                    }
                    // The 99 must not survive: the kernel has to replace it with the code it found
                    // itself.
                    expect_same(run(LABTXT3D_AR_cityA, f.t, x, y, z, 99, detail), want);
                    // cityB
                    if (plot < 0 || (y <= 7 && detail != 0)) {
                        want = {0.0, 0.0, {plot, detail}};
                    } else if (y <= 7) {
                        // Up to y = 7 the ground reflects only without detail; with detail that
                        // band is dark.
                        want = run(LABTXT3D_AR_ground, f.t, X, y, Z, plot, detail);
                    } else {
                        want = run(cityB[(plot + fixH2(Z >> 9, X >> 9)) & 15], f.t, X, y, Z, plot, detail);
                    }
                    expect_same(run(LABTXT3D_AR_cityB, f.t, x, y, z, 99, detail), want);
                    // cityC
                    const int32_t fl = LABTXT_StreetsFlags(f.t, (x + 12) >> 4, (z + 12) >> 4);
                    if (fl < 0 || y <= 0) {
                        // Street flags are negative and go to groundC as they are.
                        want = run(LABTXT3D_AR_groundC, f.t, X, y, Z, int16_t(fl), detail);
                    } else {
                        const int32_t e = fixH2((x + 12) >> 8, (z + 12) >> 8) + 4 + fl;
                        // For example, fl = 5 and a hash of 100 give e = 109: its low bits 13
                        // halve to entry 6, BuildV1, and e >> 5 = 3 makes the plot 5 + 1 + 3 = 9.
                        want = run(cityC[(e & 15) >> 1], f.t, X, y, Z, int16_t(fl + 1 + ((e >> 5) & 7)), detail);
                    }
                    expect_same(run(LABTXT3D_AR_cityC, f.t, x, y, z, 99, detail), want);
                }
    EXPECT_GT(plots, 0);
}

// The districts' twins leave both code words of the caller as they were.
TEST(CityLights, DistrictTwinsLeaveTheCallersCodeWords) {
    CityFixture f;
    for (LatticeProcAR k : {LABTextureAR_City1, LABTextureAR_City2, LABTextureAR_City3, LABTextureAR_CityClassic})
        for (int16_t plot : {int16_t(-2), int16_t(0), int16_t(24), int16_t(80), int16_t(255), int16_t(32767)})
            for (int32_t y : {-1, 0, 5}) {
                const Light r = run(k, f.t, 37, y, -21, plot, 1);
                EXPECT_EQ(r.code[0], plot);
                EXPECT_EQ(r.code[1], 1);
            }
    // City1 below ground with plot 0 still reaches a twin: BuildAalt (bit 7 clear).
    for (int16_t plot : {int16_t(0), int16_t(128)}) {
        // The point 5 moves by 11 to 16. Only light and reflection are compared, since the two
        // runs start from different plot words when plot is 128.
        const Light got = run(LABTextureAR_City1, f.t, 5, -3, 5, plot, 1);
        const Light want = run(plot ? LABTXT3D_AR_BuildV1 : LABTXT3D_AR_BuildAalt, f.t, 16, -3, 16, 0, 1);
        EXPECT_EQ(got.light, want.light) << plot;
        EXPECT_EQ(got.reflection, want.reflection) << plot;
    }
}

}  // namespace
