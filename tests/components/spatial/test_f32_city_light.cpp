// The evaluation of " City Light and Reflection #" over test kernels: the
// host mask read per non-empty sample, the plot code word of the block, the
// lattice shift and blend, Amount, and a slot with no kernel.
#include <gtest/gtest.h>

#include <vector>

#include "components/shared/work_values.h"
#include "components/spatial/f32_city_light.h"
#include "components/spatial_colour/lattice/lattice_kernel.h"
#include "spatial_fixture.h"

namespace {

// Light = the detail flag, reflection = the plot code seen on entry; then
// writes 77 into the plot code, as the city kernels rewrite it.
const KVtables* flag_kernel(const KVtables* t, int32_t, int32_t, int32_t, vec3* out, int16_t code[2]) {
    out->x = code[1];
    out->y = code[0];
    out->z = 99.0;
    code[0] = 77;
    return t;
}

// A linear field of the corner: light x + 10y + 100z, reflection −x.
const KVtables* linear_kernel(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t*) {
    out->x = x + 10.0 * y + 100.0 * z;
    out->y = -x;
    return t;
}

struct CityLightNode : SpatialNode {
    CityLightNode(LatticeProcAR kernel, double s, double f, double amount) : SpatialNode(kF32, 42) {
        node->eval = f32_CityNoises;
        node->procSlot = reinterpret_cast<AnyProc>(kernel);
        *work_as<CityLightWork>(node.get()) = {s, f};
        node->params[1] = amount;
    }
    void fill(double x, double y, double z) {
        for (int k = 0; k < kBlock; ++k) {
            in[0][0][k] = x;
            in[1][0][k] = y;
            in[2][0][k] = z;
        }
    }
    const double* out(int o) { return node->lanes[0].outputs[o]; }
};

// x = 0.4375 lands on lattice point 0 with f = 1.
constexpr double kOnPoint = 0.4375;

TEST(F32CityLight, MaskIsReadOncePerNonEmptySample) {
    CityLightNode n(flag_kernel, 6.0, 1.0, 1.0);
    const int count = n.world->samplesPerCall;
    ASSERT_GE(count, 8);
    std::vector<double> mask(count, 0.0);
    for (int i = 0; i < count; ++i) mask[i] = i % 3 == 0 ? 1.0 : 0.0;
    mask[count - 1] = 1.0;  // never read: one sample is empty
    n.world->programFlag = 0;
    n.world->lanes[0].fractal.extra = mask.data();
    n.fill(kOnPoint, kOnPoint, kOnPoint);
    n.in[0][0][2] = gINFINITY;
    n.node->eval(n.node.get(), 0);
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        if (k == 2) {
            EXPECT_EQ(n.out(0)[k], gINFINITY);
            EXPECT_EQ(n.out(1)[k], gINFINITY);
            continue;
        }
        const int read = k < 2 ? k : k - 1;
        EXPECT_EQ(n.out(0)[k], mask[read] != 0.0 ? 1.0 : 0.0);
    }
    EXPECT_EQ(n.out(0)[count - 1], mask[count - 2]);
    // Program flag 1: no mask, whatever the pointer.
    n.world->programFlag = 1;
    n.node->eval(n.node.get(), 0);
    for (int k = 0; k < count; ++k)
        if (k != 2) {
            EXPECT_EQ(n.out(0)[k], 0.0) << k;
        }
    n.world->lanes[0].fractal.extra = nullptr;
}

TEST(F32CityLight, PlotCodeStartsAtZeroOncePerBlock) {
    CityLightNode n(flag_kernel, 6.0, 1.0, 2.0);
    n.world->lanes[0].fractal.extra = nullptr;
    n.fill(kOnPoint, kOnPoint, kOnPoint);
    for (int pass = 0; pass < 2; ++pass) {
        n.node->eval(n.node.get(), 0);
        // The first corner of sample 0 sees 0; every later call sees 77.
        EXPECT_EQ(n.out(1)[0], 0.0);
        EXPECT_EQ(n.out(1)[1], 2.0 * 77.0);
    }
}

TEST(F32CityLight, ShiftBlendAndAmount) {
    struct Case {
        double x, y, z, s, light, reflection;
    };
    const Case cases[] = {
        // On lattice points: the corner alone.
        {kOnPoint, kOnPoint, kOnPoint, 1.0, 0.0, 0.0},
        {1.4375, 2.4375, -0.5625, 6.0, 1.0 + 20.0 - 100.0, -1.0},
        // px = −1.0: cell −2 with fraction 1, the value of corner −1.
        {-0.5625, kOnPoint, kOnPoint, 1.0, -1.0, 1.0},
        // Half-way with s = 1: the linear field at the point.
        {0.9375, kOnPoint, kOnPoint, 1.0, 0.5, -0.5},
        {0.9375, 0.9375, 0.9375, 1.0, 55.5, -0.5},
        // Half-way with s = 6: the upper corner.
        {0.9375, 0.9375, kOnPoint, 6.0, 11.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z << " s " << c.s);
        CityLightNode n(linear_kernel, c.s, 1.0, 0.5);
        n.fill(c.x, c.y, c.z);
        n.node->eval(n.node.get(), 0);
        EXPECT_DOUBLE_EQ(n.out(0)[0], 0.5 * c.light);
        EXPECT_DOUBLE_EQ(n.out(1)[0], 0.5 * c.reflection);
    }
}

TEST(F32CityLight, EmptyKernelSlotGivesZero) {
    CityLightNode n(nullptr, 6.0, 16.0, 1.0);
    n.fill(0.3, 0.2, 0.1);
    n.node->eval(n.node.get(), 0);
    EXPECT_EQ(n.out(0)[0], 0.0);
    EXPECT_EQ(n.out(1)[0], 0.0);
}

}  // namespace
