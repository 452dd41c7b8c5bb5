// The light-and-reflection grounds of the city districts: every ground kind
// at points on and off the 8-unit grid and the 8-unit bits of x and z.
#include <gtest/gtest.h>

#include <cstdint>

#include "city_fixture.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/city_plans.h"

namespace {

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

TEST(CityDistricts, GroundReflectionByKind) {
    CityFixture f;
    for (const GroundCase& c : kGrounds) {
        SCOPED_TRACE(testing::Message() << "g " << c.g << " at " << c.x << ", " << c.z);
        // Negative plot codes read as their low four bits: −16 + g.
        for (int16_t plot : {int16_t(c.g), int16_t(c.g - 16), int16_t(c.g + 32)}) {
            int16_t code[2] = {plot, 5};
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
            EXPECT_EQ(out.x, (z & 8) ? 1.0 : 0.0);
            EXPECT_EQ(out.y, 0.0);
            lit += out.x != 0.0;
            code[0] = 9;
            LABTXT3D_AR_groundC(f.t, x, 0, z, &out, code);
            const bool plain = LABTXT_TEK_groundmarks(f.t, x >> 1, z >> 1, nullptr) == 0.5;
            EXPECT_EQ(out.x, 0.0);
            EXPECT_EQ(out.y, plain ? fixH2(z, x) / 2048.0 : 0.0);
            marked += !plain;
        }
    EXPECT_GT(lit, 0);
    EXPECT_GT(marked, 0);
}

}  // namespace
