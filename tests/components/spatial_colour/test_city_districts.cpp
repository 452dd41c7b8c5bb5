// The light-and-reflection grounds of the city districts: every ground kind
// at points on and off the 8-unit grid and the 8-unit bits of x and z.
#include <gtest/gtest.h>

#include <cstdint>

#include "city_fixture.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/street_marks.h"
#include "components/spatial_colour/lattice/tech_kernels.h"

namespace {

// Checks the grounds and the density districts of the city. The reflecting grounds are held
// against a table and against formulas; a density district is held against a direct call of the
// generator or ground it should select, so what is tested is the choice, the point and the code
// word, not the shape of a building. The code word is input and output at once, which is why got
// and want are set afresh from L before the calls they serve.
struct GroundCase {
    int32_t g, x, z;
    double ground, groundC;  // reflection of LABTXT3D_AR_ground and of LABTXT3D_AR_groundC
};
// (x, z): (8, 1) on the grid; (9, 9) both bits 3 set; (9, 1) bit 3 of x
// only; (1, 1) neither; (3, 12) inside 2..6 with the bits differing.
const GroundCase kGrounds[] = {
    {0, 9, 9, 0.0, 0.0},  {1, 9, 1, 0.0, 0.0},  {2, 9, 1, 0.0, 0.0},  {3, 8, 1, 0.0, 0.0},  {3, 9, 9, 0.0, 0.0},
    {3, 9, 1, 2.0, 2.0},  {4, 9, 9, 3.0, 1.0},  {4, 9, 1, 1.0, 3.0},  {4, 1, 1, 1.0, 1.0},  {5, 8, 1, 0.5, 0.5},
    {5, 9, 9, 0.0, 0.0},  {5, 9, 1, 1.0, 1.0},  {6, 3, 12, 1.0, 1.0}, {6, 3, 4, 0.0, 0.0},  {6, 1, 12, 0.0, 0.0},
    {7, 9, 1, 0.0, 0.0},  {8, 9, 1, 0.0, 0.0},  {10, 9, 9, 1.0, 1.0}, {10, 9, 1, 0.0, 0.0}, {11, 9, 9, 1.0, 1.0},
    {11, 9, 1, 0.0, 0.0}, {11, 1, 1, 1.0, 1.0}, {12, 9, 1, 0.0, 0.0}, {13, 9, 1, 0.0, 0.0}, {14, 9, 1, 0.0, 0.0},
    {15, 9, 1, 0.0, 0.0},
};

// Kind 9 has no row in the table, since its reflection under groundC depends on a hash and the
// ground marks; the next test covers it.
TEST(CityDistricts, GroundReflectionByKind) {
    CityFixture f;
    for (const GroundCase& c : kGrounds) {
        SCOPED_TRACE(testing::Message() << "g " << c.g << " at " << c.x << ", " << c.z);
        // Negative plot codes read as their low four bits: −16 + g.
        for (int16_t plot : {int16_t(c.g), int16_t(c.g - 16), int16_t(c.g + 32)}) {
            int16_t code[2] = {plot, 5};
            // The sevens differ from the expected results, so the first kernel must write x and y
            // itself, and z still being 7 shows that it is left alone.
            vec3 out{7.0, 7.0, 7.0};
            EXPECT_EQ(LABTXT3D_AR_ground(f.t, c.x, 4, c.z, &out, code), f.t);
            EXPECT_EQ(out.x, 0.0);
            EXPECT_EQ(out.y, c.ground);
            EXPECT_EQ(out.z, 7.0);
            EXPECT_EQ(LABTXT3D_AR_groundC(f.t, c.x, 4, c.z, &out, code), f.t);
            EXPECT_EQ(out.x, 0.0);
            EXPECT_EQ(out.y, c.groundC);
            EXPECT_EQ(code[0], plot);
            EXPECT_EQ(code[1], 5);
        }
    }
}

TEST(CityDistricts, GroundCLitStripAndMarkedReflection) {
    CityFixture f;
    int lit = 0, marked = 0;
    for (int32_t z = -40; z < 40; ++z)
        for (int32_t x = -40; x < 40; x += 3) {
            int16_t code[2] = {14, 0};
            vec3 out{};
            LABTXT3D_AR_groundC(f.t, x, 0, z, &out, code);
            // Bit 3 of z alone decides the light of kind 14: z = 8 to 15 is lit, 0 to 7 is dark,
            // and z = −40 is lit because −40 is −48 + 8.
            EXPECT_EQ(out.x, (z & 8) ? 1.0 : 0.0);
            EXPECT_EQ(out.y, 0.0);
            lit += out.x != 0.0;
            code[0] = 9;
            LABTXT3D_AR_groundC(f.t, x, 0, z, &out, code);
            // The marks are read at half resolution and without a code word; a value of 0.5 means
            // bare ground. Only bare ground reflects, by a hash that takes z before x.
            const bool plain = LABTXT_TEK_groundmarks(f.t, x >> 1, z >> 1, nullptr) == 0.5;
            EXPECT_EQ(out.x, 0.0);
            EXPECT_EQ(out.y, plain ? fixH2(z, x) / 2048.0 : 0.0);
            marked += !plain;
        }
    // These counts keep the loop from passing without having met a lit strip and a marked point.
    EXPECT_GT(lit, 0);
    EXPECT_GT(marked, 0);
}


// Each density district above ground is the generator its selector names,
// at the point moved by 11 (BuildE at half resolution where so marked),
// with the variant L & 7 (City1's BuildOthers: L >> 3) in the code word.
struct Pick {
    LatticeProc3D generator;
    // A row that names only its generator runs at full resolution.
    bool half = false;
};
struct District {
    const char* name;
    LatticeProc3D kernel;
    // Turns the district value L into an index into picks, so the order of the rows carries
    // meaning and repeated generators must stay in place.
    int32_t (*selector)(int32_t L);
    Pick picks[16];
    // Number of rows in use. A selector result at or above it means BuildOthers, which happens for
    // City1 alone: its selector reaches 15 with 10 rows, while the other tables cover their
    // selector's whole range.
    int count;
};

int32_t sel15(int32_t L) { return (L >> 3) & 15; }
// The added 4 rotates the table: L = 96 gives 12 + 4 = 16, which wraps to row 0, and L = 0 starts
// at row 4.
int32_t sel15plus4(int32_t L) { return ((L >> 3) + 4) & 15; }
int32_t sel7(int32_t L) { return (L >> 3) & 7; }

const District kDistricts[] = {
    {"City1", LABTexture_City1, sel15,
     {{LABTXT3D_BuildA}, {LABTXT3D_BuildA4}, {LABTXT3D_BuildB}, {LABTXT3D_BuildE}, {LABTXT3D_TB}, {LABTXT3D_BuildB},
      {LABTXT3D_BuildV1}, {LABTXT3D_BSigns}, {LABTXT3D_BuildF}, {LABTXT3D_BuildA}},
     10},
    {"City2", LABTexture_City2, sel15,
     {{LABTXT3D_BuildComposites}, {LABTXT3D_BuildA}, {LABTXT3D_BuildBGen}, {LABTXT3D_BuildB}, {LABTXT3D_BuildD},
      {LABTXT3D_BuildD}, {LABTXT3D_ClassicGen}, {LABTXT3D_BuildE}, {LABTXT3D_BuildComposites}, {LABTXT3D_BuildF},
      {LABTXT3D_BuildI}, {LABTXT3D_BuildI}, {LABTXT3D_BuildV1}, {LABTXT3D_BuildV1}, {LABTXT3D_BuildAalt},
      {LABTXT3D_BuildAalt}},
     16},
    {"City3", LABTexture_City3, sel15plus4,
     {{LABTXT3D_BuildA}, {LABTXT3D_BuildA4}, {LABTXT3D_BuildB}, {LABTXT3D_BuildB}, {LABTXT3D_BuildD},
      {LABTXT3D_BuildD}, {LABTXT3D_BuildBGen}, {LABTXT3D_BuildE, true}, {LABTXT3D_BuildF}, {LABTXT3D_BuildF},
      {LABTXT3D_BuildI}, {LABTXT3D_BuildI}, {LABTXT3D_BuildV1}, {LABTXT3D_BuildV1}, {LABTXT3D_BuildAalt},
      {LABTXT3D_BuildAalt}},
     16},
    {"CityClassic", LABTexture_CityClassic, sel7,
     {{LABTXT3D_BuildComposites}, {LABTXT3D_BuildBGen}, {LABTXT3D_BuildBGen}, {LABTXT3D_ClassicGen},
      {LABTXT3D_ClassicGen}, {LABTXT3D_ClassicGen}, {LABTXT3D_BuildV1}, {LABTXT3D_BuildE, true}},
     8},
};

// The heights are above 0, as the generator test requires; the ground test takes only x and z.
// Negative coordinates exercise the shifts and masks below zero.
const int32_t kPoints[][3] = {{5, 10, 5}, {37, 3, -21}, {-100, 50, 77}, {1000, 17, -3000}, {-1, 1, -1}};

TEST(CityDistricts, DensityDistrictsAboveGroundAreTheirGenerators) {
    CityFixture f;
    for (const District& d : kDistricts) {
        // The range holds 32 values of L >> 3 with 8 variants each, so a selector of four bits
        // goes round twice and one of three bits four times.
        for (int32_t L = 0; L < 256; ++L) {
            const int32_t s = d.selector(L);
            SCOPED_TRACE(testing::Message() << d.name << " L " << L << " s " << s);
            for (const auto& p : kPoints) {
                int16_t got = int16_t(L), want;
                const double v = d.kernel(f.t, p[0], p[1], p[2], &got);
                double w;
                if (s >= d.count) {  // City1's BuildOthers with code L >> 3
                    // BuildOthers gets the whole of L >> 3 and not the variant: L = 80 selects 10
                    // and hands on 10, L = 208 also selects 10 but hands on 26.
                    want = int16_t(L >> 3);
                    w = LABTXT3D_BuildOthers(f.t, p[0] + 11, p[1], p[2] + 11, &want);
                } else if (d.picks[s].half) {
                    want = int16_t(L & 7);
                    // The move by 11 comes before the halving, and the shift rounds down: x = −100
                    // becomes −89 and then −45. Height is halved without a move.
                    w = d.picks[s].generator(f.t, (p[0] + 11) >> 1, p[1] >> 1, (p[2] + 11) >> 1, &want);
                } else {
                    want = int16_t(L & 7);
                    w = d.picks[s].generator(f.t, p[0] + 11, p[1], p[2] + 11, &want);
                }
                EXPECT_EQ(v, w);
                EXPECT_EQ(got, want);
            }
        }
    }
}

TEST(CityDistricts, DensityGroundsAndStreets) {
    CityFixture f;
    for (const auto& p : kPoints) {
        const int32_t x = p[0], z = p[2];
        for (int32_t L : {-1, -2, -17, 0, 9, 200}) {
            for (int32_t y : {-1, 0}) {
                SCOPED_TRACE(testing::Message() << "L " << L << " y " << y << " at " << x << ", " << z);
                int16_t got = int16_t(L), want = int16_t(L);
                // City3: the ground of groundC3 at the moved point, code word as given.
                EXPECT_EQ(LABTexture_City3(f.t, x, y, z, &got), LABTXT3D_groundC3(f.t, x + 11, y, z + 11, &want));
                EXPECT_EQ(got, want);
                // City1: below ground on a street, −80; else groundC2.
                got = want = int16_t(L);
                const double c1 = LABTexture_City1(f.t, x, y, z, &got);
                if (L < 0 && y < 0) {
                    EXPECT_EQ(c1, 0.0);
                    EXPECT_EQ(got, -80);
                } else {
                    EXPECT_EQ(c1, LABTXT3D_groundC2(f.t, x + 11, y, z + 11, &want));
                    EXPECT_EQ(got, want);
                }
                // City2 and CityClassic: street marks at the unmoved point, greys as −80.
                for (LatticeProc3D k : {LABTexture_City2, LABTexture_CityClassic}) {
                    // Both words are reset because the calls before may have rewritten them.
                    got = want = int16_t(L);
                    const double v = k(f.t, x, y, z, &got);
                    if (L < 0 && y < 0) {
                        // Only the code the marks leave in want matters; their density is dropped,
                        // as the district must return 0.
                        LABTXT_StreetsMarks(f.t, x >> 1, z >> 1, &want);
                        // A code of −64 is expected as −80, while a code of 100 would stay 100.
                        if (want < 0) want = -80;
                        EXPECT_EQ(v, 0.0);
                    } else {
                        EXPECT_EQ(v, LABTXT3D_groundC2(f.t, x + 11, y, z + 11, &want));
                    }
                    EXPECT_EQ(got, want);
                }
            }
        }
    }
}

}  // namespace
