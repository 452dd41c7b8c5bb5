// The technical solid textures over the fixture permutation: per kernel
// and rule, a point in a cell whose hash selects the rule, and the relief
// and code the rule gives.
#include <gtest/gtest.h>

#include <cstdint>

#include "city_fixture.h"
#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/street_marks.h"
#include "components/spatial_colour/lattice/tech_kernels.h"

namespace {

// Hash orders: y first (A, TA, TB, TC, City) or x first (CubeGrid, Mayan,
// signs), of the cells of 2^shift units holding the point.
enum class Order { YFirst, XFirst };

// One rule of one kernel. Since some expected values depend on the hash of the cell that the
// search finds, relief and code can hold markers that the test turns into a formula. The markers
// lie outside the real values used in the table, whose codes run from -220 to 9. A relief of -999
// means that only the code is checked.
struct TechCase {
    const char* name;
    LatticeProc3D kernel;
    Order order;
    int shift;
    int32_t mask, want;  // the cell hash h with (h & mask) = want, or h % 9 / % 6 when mask < 0
    int32_t a, b, w;     // the point's position in its cell along x, y, z
    double relief;       // −100: h/1024; −101: h/2048; −102: 0.25 + 6h/2048
    int32_t code;        // −1000: (h >> 4) & 3; −1001: h & 3; −1002: (h & 3) + 4; −1003: (h >> 4) & 3 as in City's q; −1004: −64 − (h & 127)
};

// The mask keeps just the hash bits the rule reads. For "A 0", 0x3b with 0x01 asks for bits 3 to 5
// clear and the low two bits equal to 1; "A 0 flat" asks for the low bits to be 0 as well, which
// turns the relief from h / 1024 into 0.25. For the Mayan temple, 0x34 under 0x77 means h & 7 = 4
// and (h >> 4) & 7 = 3. Mask 0 with want 0 accepts any cell, for rules that depend on position
// alone.
const TechCase kCases[] = {
    // A: joints, then relief and code by (h >> 3) & 7 (y & 8 clear: lower half)
    {"A joint", LABTXT3D_A, Order::YFirst, 3, 0, 0, 0, 3, 3, 0.0, -12},
    {"A 0", LABTXT3D_A, Order::YFirst, 3, 0x3b, 0x01, 3, 3, 3, -100, -110},
    {"A 0 flat", LABTXT3D_A, Order::YFirst, 3, 0x3b, 0x00, 3, 3, 3, 0.25, -110},
    {"A 1", LABTXT3D_A, Order::YFirst, 3, 0x38, 0x08, 3, 3, 3, -999, -175},
    {"A 2", LABTXT3D_A, Order::YFirst, 3, 0x38, 0x10, 3, 3, 3, -999, -200},
    {"A 3", LABTXT3D_A, Order::YFirst, 3, 0x38, 0x18, 3, 3, 3, -999, -120},
    {"A 4", LABTXT3D_A, Order::YFirst, 3, 0x38, 0x20, 3, 3, 3, -999, -150},
    {"A 6", LABTXT3D_A, Order::YFirst, 3, 0x38, 0x30, 3, 3, 3, -999, -1002},
    // CubeGrid: two edge bands, else the hash
    {"CubeGrid edges", LABTXT3D_CubeGrid, Order::XFirst, 3, 0, 0, 0, 7, 3, 1.0, 7},
    {"CubeGrid one edge", LABTXT3D_CubeGrid, Order::XFirst, 3, 0x200, 0, 0, 3, 3, -101, -1000},
    {"CubeGrid high", LABTXT3D_CubeGrid, Order::XFirst, 3, 0x210, 0x210, 3, 3, 3, -101, 5},
    {"CubeGrid high clear", LABTXT3D_CubeGrid, Order::XFirst, 3, 0x210, 0x200, 3, 3, 3, -101, 4},
    // TA: slabs by h mod 9
    {"TA 0", LABTXT3D_TA, Order::YFirst, 3, -9, 0, 2, 6, 6, 0.6, 0},
    {"TA 0 out", LABTXT3D_TA, Order::YFirst, 3, -9, 0, 3, 0, 0, 0.0, 4},
    {"TA 1", LABTXT3D_TA, Order::YFirst, 3, -9, 1, 6, 2, 6, 0.8, 1},
    {"TA 5", LABTXT3D_TA, Order::YFirst, 3, -9, 5, 6, 6, 0, 1.0, 1},
    {"TA 8", LABTXT3D_TA, Order::YFirst, 3, -9, 8, 6, 6, 1, 1.0, 3},
    {"TA 4", LABTXT3D_TA, Order::YFirst, 3, -9, 4, 6, 0, 6, 0.8, 2},
    // TB: frames, ribs by h & 3
    {"TB frame", LABTXT3D_TB, Order::YFirst, 4, 0, 0, 0, 5, 5, 1.0, 3},
    {"TB 1 rib", LABTXT3D_TB, Order::YFirst, 4, 3, 1, 4, 5, 5, 0.5, 1},
    {"TB 1 core", LABTXT3D_TB, Order::YFirst, 4, 3, 1, 5, 5, 5, 0.0, 4},
    {"TB 2 rib", LABTXT3D_TB, Order::YFirst, 4, 3, 2, 5, 8, 5, 0.75, 2},
    {"TB 2 quarter", LABTXT3D_TB, Order::YFirst, 4, 3, 2, 4, 5, 5, 0.0, 4},
    {"TB 0", LABTXT3D_TB, Order::YFirst, 4, 3, 0, 4, 5, 5, 0.0, 5},
    {"TB 3", LABTXT3D_TB, Order::YFirst, 4, 3, 3, 4, 5, 5, 0.0, 4},
    // TC: joints, ribs by h mod 9
    {"TC joint", LABTXT3D_TC, Order::YFirst, 3, 0, 0, 3, 0, 3, 0.0, 4},
    {"TC 0", LABTXT3D_TC, Order::YFirst, 3, -9, 0, 3, 2, 2, 0.75, 0},
    {"TC 0 even", LABTXT3D_TC, Order::YFirst, 3, -9, 0, 2, 3, 3, 0.0, 5},
    {"TC 3", LABTXT3D_TC, Order::YFirst, 3, -9, 3, 3, 5, 2, 1.0, 3},
    {"TC 4", LABTXT3D_TC, Order::YFirst, 3, -9, 4, 2, 3, 1, 1.0, 3},
    {"TC 6", LABTXT3D_TC, Order::YFirst, 3, -9, 6, 1, 5, 2, 1.0, 7},
    {"TC 6 low", LABTXT3D_TC, Order::YFirst, 3, -9, 6, 1, 1, 2, 0.0, 5},
    {"TC 8", LABTXT3D_TC, Order::YFirst, 3, -9, 8, 3, 2, 1, 1.0, 7},
    // City: streets, then kinds (a, b, w of 8-unit cells; x & 15 and z & 15 above 1)
    {"City street", LABTXT3D_City, Order::YFirst, 3, 0, 0, 1, 3, 3, -0.75, -50},
    {"City 0", LABTXT3D_City, Order::YFirst, 3, 15, 0, 3, 3, 3, 1.0, -150},
    {"City 1", LABTXT3D_City, Order::YFirst, 3, 15, 1, 3, 3, 3, -0.5, 5},
    {"City 4 window", LABTXT3D_City, Order::YFirst, 3, 15, 4, 3, 3, 3, 1.0, 1},
    {"City 4 wall", LABTXT3D_City, Order::YFirst, 3, 15, 4, 6, 3, 3, 0.25, -150},
    {"City 8", LABTXT3D_City, Order::YFirst, 3, 15, 8, 4, 3, 3, -0.5, -1003},
    {"City 8 low", LABTXT3D_City, Order::YFirst, 3, 15, 8, 3, 3, 3, 1.0, -1003},
    {"City 3", LABTXT3D_City, Order::YFirst, 3, 15, 3, 3, 3, 3, 1.0, -100},
    {"City 3 high", LABTXT3D_City, Order::YFirst, 3, 15, 3, 3, 4, 3, -0.5, -150},
    {"City 6", LABTXT3D_City, Order::YFirst, 3, 15, 6, 5, 3, 3, 0.5, -220},
    {"City 7", LABTXT3D_City, Order::YFirst, 3, 15, 7, 5, 5, 3, 0.5, 3},
    {"City 9", LABTXT3D_City, Order::YFirst, 3, 15, 9, 5, 4, 3, -0.5, -100},
    {"City 12", LABTXT3D_City, Order::YFirst, 3, 15, 12, 5, 4, 3, 0.5, -100},
    {"City 15 window", LABTXT3D_City, Order::YFirst, 3, 15, 15, 3, 3, 3, 2.0, -1001},
    {"City 15 wall", LABTXT3D_City, Order::YFirst, 3, 15, 15, 7, 3, 3, -0.5, -1004},
    // Mayan: frame 3 (all inner) with the temple steps of h & 7 = 4
    {"Mayan temple", LABTXT3D_Mayan, Order::XFirst, 4, 0x77, 0x34, 7, 7, 8, -102, 9},
    {"Mayan no frame", LABTXT3D_Mayan, Order::XFirst, 4, 0x77, 0x70, 7, 7, 8, 0.0, -60},
    {"Mayan frame edge", LABTXT3D_Mayan, Order::XFirst, 4, 0x77, 0x30, 0, 7, 8, 0.0, -60},
    {"Mayan frame a", LABTXT3D_Mayan, Order::XFirst, 4, 0x77, 0x40, 3, 0, 15, 0.25, -100},
};

// For each row, searches for a cell whose hash selects the rule, builds a point inside that cell,
// and compares relief and code with what the row gives for that hash.
TEST(TechKernels, RulesByCellHash) {
    CityFixture f;
    for (const TechCase& c : kCases) {
        // With a step of 2 the cell index along y is 2j, so y = 16j + 3 and y & 8 stays 0. The
        // same step must go into both the hash and the point, or they would speak of different
        // cells.
        SCOPED_TRACE(c.name);
        // The A rows take cells with even y index: y & 8 clear.
        const int32_t ystep = c.kernel == LABTXT3D_A ? 2 : 1;
        // The arguments go in the order the kernel hashes them, so the cell found here is the one
        // the kernel sees.
        const auto hash = [&](int32_t i, int32_t j, int32_t k) {
            return c.order == Order::YFirst ? fixH3(ystep * j, i, k) : fixH3(i, ystep * j, k);
        };
        // Only -9 is treated as a remainder by 9; every other mask is applied as bits.
        const auto pick = [&](int32_t h) {
            if (c.mask == -9) return h % 9 == c.want;
            return (h & c.mask) == c.want;
        };
        int32_t i, j, k;
        // Without a cell, i, j and k would be unset, so the test stops here.
        ASSERT_TRUE(find_cell3(hash, pick, &i, &j, &k));
        const int32_t h = hash(i, j, k);
        const int32_t size = 1 << c.shift;
        // No row expects 1234, so a kernel that leaves the code alone fails.
        int16_t code = 1234;
        // Cell corner plus offset: with shift 4 the size is 16, and an offset of 7 along x gives
        // 16i + 7.
        const double r = c.kernel(f.t, size * i + c.a, size * ystep * j + c.b, size * k + c.w, &code);
        // For "A 0" a cell with h = 69 passes the mask (69 & 0x3b = 1) and the expected relief is
        // 69 / 1024.
        const double relief = c.relief == -100 ? ((h & 3) != 0 ? h / 1024.0 : 0.25)
                              : c.relief == -101 ? h / 2048.0
                              : c.relief == -102 ? 0.25 + 6 * (h / 2048.0)
                                                 : c.relief;
        // For "CubeGrid one edge" a cell with h = 291 has bit 9 clear and expects (291 >> 4) & 3 =
        // 18 & 3 = 2. For "City 15 wall" h = 47 gives -64 - 47 = -111.
        const int32_t want = c.code == -1000 ? (h >> 4) & 3
                             : c.code == -1001 ? h & 3
                             : c.code == -1002 ? (h & 3) + 4
                             : c.code == -1003 ? (h >> 4) & 3
                             : c.code == -1004 ? -64 - (h & 127)
                                               : c.code;
        if (c.relief != -999) {
            EXPECT_DOUBLE_EQ(r, relief);
        }
        EXPECT_EQ(code, want);
    }
}

// Where at least two axes lie on a cell edge the bar must appear, so no search for a hash is
// needed. The x step of 3 shares no factor with the cell size 8 and still reaches every position
// in the cell.
TEST(TechKernels, CubeGridBarsWhateverTheHash) {
    CityFixture f;
    for (int32_t z = -20; z < 20; ++z)
        for (int32_t y = -20; y < 20; ++y)
            for (int32_t x = -20; x < 20; x += 3) {
                // An edge is the first or last unit of an 8-unit cell. The mask also works below
                // zero: -1 & 7 = 7 and -8 & 7 = 0.
                const auto edge = [](int32_t v) { return (v & 7) == 0 || (v & 7) == 7; };
                // With fewer than two edges the result depends on the hash, which the table rows
                // cover.
                if (int(edge(x)) + int(edge(y)) + int(edge(z)) < 2) continue;
                int16_t code = 0;
                EXPECT_EQ(LABTXT3D_CubeGrid(f.t, x, y, z, &code), 1.0);
                EXPECT_EQ(code, 7);
            }
}

TEST(TechKernels, SignsRowsAndPixels) {
    CityFixture f;
    // The gap rows of both sign kernels.
    int16_t code = 0;
    EXPECT_EQ(LABTXT3D_ASigns(f.t, 9, 5, 3, &code), 0.0);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(LABTXT3D_BSigns(f.t, 9, -11, 3, &code), 0.0);  // y & 15 = 5
    EXPECT_EQ(code, 4);
    // Pixels: H = H3(x >> 2, y >> 2, z >> 2), row hash s = P(P(y >> 4) + (y >> 12)).
    for (int32_t z = 0; z < 64; z += 5)
        for (int32_t y = 6; y < 16; ++y)
            for (int32_t x = 0; x < 64; x += 3) {
                // With y from 6 to 15 both y >> 4 and y >> 12 are 0, so s is the same for the
                // whole sweep, while H changes every 4 units.
                const int32_t H = fixH3(x >> 2, y >> 2, z >> 2), s = fixP(fixP(y >> 4) + (y >> 12));
                const int32_t pos[3] = {x & 3, y & 3, z & 3};
                int16_t c = 0;
                const double a = LABTXT3D_ASigns(f.t, x, y, z, &c);
                // H % 6 splits the pixels: 3 to 5 are flat, and 0 to 2 name the axis whose
                // position decides. Along that axis positions 0 and 1 stand out at 0.75 and 2 and
                // 3 fall back to 0.25.
                if (H % 6 >= 3) {
                    EXPECT_EQ(a, 0.125);
                    EXPECT_EQ(c, 4);
                } else if (pos[H % 6] > 1) {
                    EXPECT_EQ(a, 0.25);
                    EXPECT_EQ(c, 4);
                } else {
                    EXPECT_EQ(a, 0.75);
                    EXPECT_EQ(c, s & 7);
                }
                const double b = LABTXT3D_BSigns(f.t, x, y, z, &c);
                // The second kernel uses two hash bits instead: 0 looks along x, 1 along y, and 2
                // or 3 leave the pixel empty.
                if ((H & 3) >= 2) {
                    EXPECT_EQ(b, 0.0);
                } else if (((H & 3) == 0 ? x & 3 : y & 3) > 1) {
                    EXPECT_EQ(b, 0.25);
                } else {
                    EXPECT_EQ(b, 0.75);
                    // Bit 4 of z picks the colour group: z = 20 has it set and gives 0 to 3, z =
                    // 15 does not and gives 5 to 7.
                    EXPECT_EQ(c, (z & 16) ? s & 3 : s % 3 + 5);
                }
            }
}


// The patchwork cities as relations: per point, the street or ground kernel
// or the generator the Part names, at the named point and code.
TEST(TechKernels, PatchworkCity3PicksPerPlot) {
    CityFixture f;
    // Eight entries serve sixteen values of K & 15, because the index is halved: 12 and 13 both
    // give entry 6.
    const LatticeProc3D plots[8] = {LABTXT3D_BuildA, LABTXT3D_BuildB, LABTXT3D_BuildD, LABTXT3D_BuildE,
                                    LABTXT3D_BuildF, LABTXT3D_BuildI, LABTXT3D_BuildV1, LABTXT3D_BuildAalt};
    int built = 0, ground = 0;
    for (int32_t z = -600; z < 600; z += 37)
        for (int32_t x = -600; x < 600; x += 29)
            for (int32_t y : {-3, 0, 1, 9, 40}) {
                // The flags are looked up at an offset of 12 but the kernels are called at 11. The
                // two offsets must stay distinct, as they place the plot borders and the pattern
                // separately.
                const int32_t f3 = LABTXT_StreetsFlags(f.t, (x + 12) >> 4, (z + 12) >> 4);
                int16_t got = 555, want;
                const double v = LABTXT3D_Patchwork_City3(f.t, x, y, z, &got);
                double w;
                // Streets, and all points at height 0 or below, go to the ground kernel, which
                // receives the flags as its incoming code.
                if (f3 < 0 || y <= 0) {
                    want = int16_t(f3);
                    w = LABTXT3D_groundC3(f.t, x + 11, y, z + 11, &want);
                    ++ground;
                } else {
                    const int32_t K = fixH2((x + 12) >> 8, (z + 12) >> 8) + 4 + f3;
                    // The code is both input and output, so it must be set before the call. With
                    // f3 = 2 and K = 109 it starts as 2 + 1 + ((109 >> 5) & 7) = 6, and the
                    // generator is entry (109 & 15) >> 1 = 6.
                    want = int16_t(f3 + 1 + ((K >> 5) & 7));
                    w = plots[(K & 15) >> 1](f.t, x + 11, y, z + 11, &want);
                    ++built;
                }
                // Exact equality is right, as both sides run the same generator on the same input.
                // ASSERT ends the test at the first wrong point instead of reporting thousands.
                ASSERT_EQ(v, w) << x << ", " << y << ", " << z;
                ASSERT_EQ(got, want) << x << ", " << y << ", " << z;
            }
    // Each branch must have been taken, or the comparison would have covered only one of them.
    EXPECT_GT(built, 0);
    EXPECT_GT(ground, 0);
}

TEST(TechKernels, PatchworkCity2PicksPerPlot) {
    CityFixture f;
    // Indexed by all four low bits, so the order matters and some generators appear more than
    // once.
    const LatticeProc3D plots[16] = {
        LABTXT3D_BuildA,  LABTXT3D_BuildA4, LABTXT3D_ClassicGen, LABTXT3D_BuildD, LABTXT3D_BuildComposites,
        LABTXT3D_BuildB,  LABTXT3D_BuildWA, LABTXT3D_BuildV1,    LABTXT3D_BuildBGen, LABTXT3D_BuildF,
        LABTXT3D_BuildComposites, LABTXT3D_BuildI, LABTXT3D_BuildE, LABTXT3D_BuildV1, LABTXT3D_BuildAalt,
        LABTXT3D_BuildAalt,
    };
    int marks = 0, built = 0;
    for (int32_t z = -900; z < 900; z += 41)
        for (int32_t x = -900; x < 900; x += 31)
            for (int32_t y : {-5, 0, 7, 8, 30}) {
                int16_t plot = 0;
                StreetsNetworkMask(f.t, (x + 15) >> 4, (z + 15) >> 4, 0, nullptr, &plot);
                int16_t got = 555, want = plot;
                const double v = LABTXT3D_Patchwork_City2(f.t, x, y, z, &got);
                double w;
                // Ground reaches up to height 7 here; the sweep's heights 7 and 8 sit on the two
                // sides of that limit.
                if (plot < 0 || y <= 7) {
                    // Only a street point below height 0 escapes the ground kernel. A plot below 0
                    // and a street above 7 still use it.
                    if (y >= 0 || plot >= 0) {
                        w = LABTXT3D_groundC2(f.t, x + 11, y, z + 11, &want);
                    } else {
                        // The marks are drawn at half scale, from x + 7 and z + 7 shifted right by
                        // one. Only the code is kept; the relief is 0 whatever the kernel returns.
                        LABTXT_StreetsMarks(f.t, (x + 7) >> 1, (z + 7) >> 1, &want);
                        w = 0.0;
                        ++marks;
                    }
                } else {
                    const int32_t X = x + 11, Z = z + 11;
                    // The hash takes Z before X, while the generator takes X first. A hash of 30
                    // with plot 3 gives 33 & 15 = 1, which is entry 1.
                    w = plots[(fixH2(Z >> 9, X >> 9) + plot) & 15](f.t, X, y, Z, &want);
                    ++built;
                }
                ASSERT_EQ(v, w) << x << ", " << y << ", " << z;
                ASSERT_EQ(got, want) << x << ", " << y << ", " << z;
            }
    EXPECT_GT(marks, 0);
    EXPECT_GT(built, 0);
}

TEST(TechKernels, PatchworkCity1PicksPerPlot) {
    CityFixture f;
    int streets = 0, built = 0;
    for (int32_t z = -900; z < 900; z += 41)
        for (int32_t x = -2500; x < 2500; x += 97)
            for (int32_t y : {-5, 3, 9, 30}) {
                int16_t plot = 0;
                StreetsNetworkMask(f.t, (x + 15) >> 4, (z + 15) >> 4, 0, nullptr, &plot);
                int16_t got = 555, want = plot;
                const double v = LABTXT3D_Patchwork_City1(f.t, x, y, z, &got);
                double w;
                const int32_t X = x + 11, Z = z + 11;
                const int32_t K = fixH2(X >> 11, Z >> 9) + plot;
                // Bit 4 of K lies above the bits used by the switch, so it can choose between two
                // generators inside cases 0 and 6.
                const bool evenK4 = ((K >> 4) & 1) == 0;
                // A street gives the same relief and code at every height, unlike in the other two
                // cities.
                if (plot < 0) {
                    w = 0.0;
                    want = -90;
                    ++streets;
                } else {
                    ++built;
                    switch (K & 15) {
                        case 0: w = (evenK4 ? LABTXT3D_A : LABTXT3D_BuildV1)(f.t, X, y, Z, &want); break;
                        case 1: w = LABTXT3D_BuildA4(f.t, X, y, Z, &want); break;
                        // Same generator as case 5, with the relief turned upside down and the
                        // incoming code passed on whole.
                        case 2: w = 1.0 - LABTXT3D_BuildB(f.t, X, y, Z, &want); break;
                        case 3:
                            // Every 16 units of height, the lower 8 are empty and the upper 8 show
                            // the city: y = 3 gives 1 and is empty, y = 9 gives 4 and is built,
                            // and y = -5 gives 5 and is built.
                            if (((y >> 1) & 7) <= 3) {
                                w = 0.0;
                                want = -120;
                            } else {
                                w = LABTXT3D_City(f.t, X, y, Z, &want);
                            }
                            break;
                        case 4: w = LABTXT3D_TB(f.t, X, y, Z, &want); break;
                        case 5:
                            // The generator starts from the low two bits of the plot, so plot 6
                            // enters as 2.
                            want = int16_t(want & 3);
                            w = LABTXT3D_BuildB(f.t, X, y, Z, &want);
                            break;
                        case 6: w = (evenK4 ? LABTXT3D_BuildV1 : LABTXT3D_TC)(f.t, X, y, Z, &want); break;
                        case 7: w = LABTXT3D_BSigns(f.t, X, y, Z, &want); break;
                        case 8: case 9: w = LABTXT3D_BuildA(f.t, X, y, Z, &want); break;
                        default:
                            // Values 10 to 15 pass K itself, not the plot and not K & 15: K = 27
                            // lands here as 11 and enters as 27.
                            want = int16_t(K);
                            w = LABTXT3D_BuildOthers(f.t, X, y, Z, &want);
                            break;
                    }
                }
                ASSERT_EQ(v, w) << x << ", " << y << ", " << z;
                ASSERT_EQ(got, want) << x << ", " << y << ", " << z;
            }
    EXPECT_GT(streets, 0);
    EXPECT_GT(built, 0);
}

}  // namespace
