// The evaluation of " City Light and Reflection #" over test kernels: the
// host mask read per non-empty sample, the plot code word of the block, the
// lattice shift and blend, Amount, and a slot with no kernel.
#include <gtest/gtest.h>

#include <vector>

#include "components/shared/work_values.h"
#include "components/render_fixture.h"
#include "components/spatial/f32_city_light.h"
#include "components/spatial_colour/lattice/building_lights.h"
#include "components/spatial_colour/lattice/city_lights.h"
#include "engine/core/handler_messages.h"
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

struct CityLight : SpatialNode {
    CityLight() : SpatialNode(kF32, 42) {}
    const CityLightWork& work() { return *work_as<CityLightWork>(node.get()); }
    LatticeProcAR kernel() { return reinterpret_cast<LatticeProcAR>(node->procSlot); }
};

TEST(F32CityLight, DefaultsAndKinds) {
    CityLight n;
    EXPECT_EQ(n.label(kMsgName), " City Light and Reflection #");
    EXPECT_EQ(n.node->params[0], 12.0);
    EXPECT_EQ(n.node->params[1], 1.0);
    EXPECT_EQ(n.node->params[2], 2.0);
    EXPECT_EQ(n.node->inputKind, 14);
    EXPECT_EQ(n.node->outputKind, 5);
    EXPECT_EQ(n.node->modeListKind, 1);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    EXPECT_EQ(n.label(kMsgParam1), "Striped Facades Sharp #");
    EXPECT_EQ(n.label(kMsgParam2), "Amount ");
    EXPECT_EQ(n.label(kMsgParam3), "Frequency ");
    EXPECT_EQ(n.kernel(), LABTXT3D_AR_BuildVlines);
    EXPECT_EQ(n.work().s, 6.0);
    EXPECT_EQ(n.work().f, 16.0);
    double a = 1, b = 0.5, c = 0.5;
    SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(n.node->params[0], 23.0);
    EXPECT_EQ(n.node->params[1], 1.0);
    EXPECT_EQ(n.node->params[2], 32.0);
}

TEST(F32CityLight, MessageEightFollowsTheModeTable) {
    CityLight n;
    const LatticeProcAR kernels[12] = {
        LABTXT3D_AR_BuildA, LABTXT3D_AR_BuildB, LABTXT3D_AR_BuildV1,     LABTXT3D_AR_BuildD,
        LABTXT3D_AR_BuildE, LABTXT3D_AR_BuildF, LABTXT3D_AR_BuildVlines, LABTXT3D_AR_BuildBW,
        LABTXT3D_AR_BuildI, LABTXT3D_AR_cityA,  LABTXT3D_AR_cityB,       LABTXT3D_AR_cityC,
    };
    for (int m = 0; m < 24; ++m) {
        n.set(m, 1.0, 1.5);
        EXPECT_EQ(n.kernel(), kernels[m / 2]) << m;
        EXPECT_EQ(n.work().s, m % 2 ? 1.5 : 6.0) << m;
        EXPECT_EQ(n.work().f, (m >= 18 ? 64.0 : 8.0) * 1.5) << m;
    }
    // Outside the table: the kernel stays, the plain scale and sharpness apply.
    n.set(21, 1.0, 1.5);
    n.set(24, 1.0, 1.5);
    EXPECT_EQ(n.kernel(), LABTXT3D_AR_cityB);
    EXPECT_EQ(n.work().f, 12.0);
    EXPECT_EQ(n.work().s, 6.0);
    // A node that never had a valid mode gets mode 0's kernel.
    for (double p1 : {-1.0, 24.0, std::nan(""), 1e300}) {
        n.node->procSlot = nullptr;
        n.set(p1, 1.0, 1.5);
        EXPECT_EQ(n.kernel(), LABTXT3D_AR_BuildA) << p1;
    }
    n.set(3, 1.0, std::nan(""));
    EXPECT_EQ(n.work().f, 16.0);
}

TEST(F32CityLight, LabelsOfAnyModeValue) {
    CityLight n;
    const struct {
        double p1;
        const char* label;
    } cases[] = {{0, "Towers Sharp #"}, {21, "Plaza City Smooth #"}, {23.7, "District City Smooth #"},
                 {24, "Mode "},         {-1, "Mode "},               {-2, "Mode "},
                 {std::nan(""), "Mode "}};
    for (const auto& c : cases) {
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.p1;
    }
}

// The program flag and the detail flag: without a mask array every kernel
// sees detail 0, and the default mode then lights nothing, in both programs.
TEST(F32CityLight, DefaultModeWithoutMaskIsDark) {
    CityLight n;
    for (uint8_t flag : {uint8_t(0), uint8_t(1)}) {
        n.world->programFlag = flag;
        n.world->lanes[0].fractal.extra = nullptr;
        for (double x = -1.0; x < 1.0; x += 0.173)
            for (double y : {-0.3, 0.2, 0.9}) {
                n.at(x, y, 0.37 * x);
                EXPECT_EQ(n.node->lanes[0].outputs[0][0], 0.0) << x << ", " << y;
                EXPECT_EQ(n.node->lanes[0].outputs[1][0], 0.0) << x << ", " << y;
            }
    }
}

// Trees in modes 0, 12, 20 and 23 render the same picture at one and eight
// bands, every lane with a mask lighting every sample.
TEST(F32Render, CityLightGivesOnePictureAtOneAndEightBands) {
    const int bands = KV_RenderBands();
    static const std::vector<double> lit(kBlock, 1.0);
    for (int mode : {0, 12, 20, 23}) {
        SCOPED_TRACE(mode);
        TestWorld w;
        evalfix::init_world(w.get());
        KV_srandom(4713);
        arb_init_Tables(w.get());
        prepare_octave_lanes(w.get(), 64);
        w->programFlag = 0;
        for (LaneRecord& lane : w->lanes) lane.fractal.extra = const_cast<double*>(lit.data());
        gfunc* light = bound_component(w.get(), kF32, 42, 0, {}, {6, 7, 6});
        light->params[0] = mode;
        light->params[2] = mode >= 18 ? 0.5 : 0.7;
        SendHandlerMessage(light, kMsgPrepare);
        expect_one_picture_at_one_and_eight_bands(w.get());
    }
    KV_SetRenderBands(bands);
}

}  // namespace
