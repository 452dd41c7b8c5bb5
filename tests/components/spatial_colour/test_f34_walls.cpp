// " 3D Walls & Concrete #": the row and its messages, the mode table as
// message 8 applies it, the evaluation steps, and the faults mended: a node
// that never had a valid mode still has a kernel, labels of any p1, and
// non-finite inputs and parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "components/render_fixture.h"
#include "components/spatial/spatial_fixture.h"
#include "components/spatial_colour/f34_walls.h"
#include "components/spatial_colour/lattice/kernel_colours.h"
#include "components/spatial_colour/lattice/wall_kernels.h"
#include "engine/core/handler_messages.h"
#include "f34_outputs.h"
#include "lattice_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Walls : SpatialNode {
    Walls() : SpatialNode(kF34, 50) {}
    const WallsWork& work() { return *work_as<WallsWork>(node.get()); }
    LatticeProc3D kernel() { return reinterpret_cast<LatticeProc3D>(node->procSlot); }
    // The affine permutation in the world's tables, for points worked by hand.
    void affine() {
        AffinePerm fx;
        std::memcpy(world->tables.perm, fx.t->perm, sizeof world->tables.perm);
    }
};

int gKernelCalls = 0;
double counting_kernel(const KVtables*, int32_t, int32_t, int32_t, int16_t* code) {
    ++gKernelCalls;
    *code = -1;
    return 0.0;
}

bool same_table(const fvector3d* a, const fvector3d* b) { return std::memcmp(a, b, sizeof(fvector3d) * 16) == 0; }

}  // namespace

TEST(F34Walls, DefaultsAndKinds) {
    Walls n;
    EXPECT_EQ(n.label(kMsgName), " 3D Walls & Concrete #");
    EXPECT_EQ(n.node->params[0], 4.0);
    EXPECT_EQ(n.node->params[1], 0.045);
    EXPECT_EQ(n.node->params[2], 2.0);
    EXPECT_EQ(n.node->inputKind, 14);
    EXPECT_EQ(n.node->outputKind, 16);
    EXPECT_EQ(n.node->modeListKind, 1);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    EXPECT_EQ(n.label(kMsgParam2), "Color Cycle ");
    EXPECT_EQ(n.label(kMsgParam3), "Frequency ");
    EXPECT_EQ(n.kernel(), LABTXT3D_bricksA);
    EXPECT_EQ(n.work().s, 1.0);
    EXPECT_EQ(n.work().f, 16.0);
}

// Sixteen lattice units per input unit: on a lattice point the relief is
// four times the kernel's value there, so bricks of 8 units put joints at
// x = 0, 0.5 and 1 and two bricks between.
TEST(F34Walls, DefaultsGiveTwoBricksPerInputUnitAlongX) {
    Walls n;
    const KVtables* t = &n.world->tables;
    for (int k = 0; k <= 16; ++k) {
        int16_t code = 1;
        const double want = 4.0 * LABTXT3D_bricksA(t, k, 1, 1, &code);
        EXPECT_EQ(outputs(n, k / 16.0, 1 / 16.0, 1 / 16.0).o[3], want) << k;
        if (k % 8 == 0) EXPECT_EQ(want, 0.0) << k;
        else EXPECT_GE(want, 3.2) << k;
    }
}

TEST(F34Walls, SlidersMapTheModeAsAWholeNumber) {
    Walls n;
    double a = 1, b = 0.3, c = 1;
    SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(n.node->params[0], 15.0);
    EXPECT_EQ(n.node->params[1], 0.3);
    EXPECT_EQ(n.node->params[2], 32.0);
    a = 0.5;
    SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(n.node->params[0], 7.0);
    n.node->params[0] = 15.0;
    a = b = c = -1;
    SendHandlerMessage(n.node.get(), kMsgReadSliders, &a, &b, &c);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 0.3);
    EXPECT_EQ(c, 1.0);
}

// Labels from any p1: the mode's name from list 3401, "Mode " outside it.
TEST(F34Walls, LabelsOfAnyModeValue) {
    Walls n;
    const struct {
        double p1;
        const char* label;
    } cases[] = {{0, "Stone Ashlar "},       {4.9, "Bricks "},        {15, "Concrete Mix "},
                 {16, "Mode "},             {-1, "Mode "},           {kNaN, "Mode "},
                 {1e300, "Mode "},          {-1e300, "Mode "},       {65536 + 4, "Mode "}};
    for (const auto& c : cases) {
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.p1;
    }
}

TEST(F34Walls, MessageEightFollowsTheModeTable) {
    Walls n;
    const struct {
        int mode;
        LatticeProc3D kernel;
        double s, unitsPerP3;
    } cases[] = {
        {0, LABTXT3D_StonesA, 1.0, 8},       {5, LABTXT3D_bricksB, 1.0, 16},   {7, LABWALL_ConcreteB, 1.0, 8},
        {9, LABTXT3D_PlatesNWindow, 2.0, 8}, {12, LABTXT3D_CeramicsA, 1.5, 8}, {15, LABWALL_ConcreteMix, 1.0, 8},
    };
    for (const auto& c : cases) {
        n.set(c.mode, 0.3, 1.5);
        EXPECT_EQ(n.kernel(), c.kernel) << c.mode;
        EXPECT_EQ(n.work().s, c.s) << c.mode;
        EXPECT_EQ(n.work().f, c.unitsPerP3 * 1.5) << c.mode;
    }
    // Mode 1's table is the shade of hue p2 with its own spread, saturation, lightness and step.
    n.set(1, 0.3, 1.5);
    fvector3d want[16];
    Get16ColorsShade(want, 0.3, 0.06, 12, 130, 32);
    EXPECT_TRUE(same_table(n.work().table, want));
}

// Mode 0 keeps mode 1's table and writes greys only.
TEST(F34Walls, ModeZeroAfterModeOneKeepsTheTable) {
    Walls n;
    n.set(1, 0.6, 2);
    fvector3d before[16];
    std::memcpy(before, n.work().table, sizeof before);
    n.set(0, 0.1, 2);
    EXPECT_TRUE(same_table(n.work().table, before));
    for (double x = 0.01; x < 2; x += 0.173) {
        const Out o = outputs(n, x, 0.37 * x + 0.1, 1.3 - x);
        EXPECT_EQ(o.o[0], o.o[1]) << x;
        EXPECT_EQ(o.o[1], o.o[2]) << x;
    }
}

// A mode outside 0..15 after mode 9 keeps its kernel and table, with the
// plain sharpness and scale.
TEST(F34Walls, ModesOutsideTheTableKeepTheKernelAndTable) {
    for (double p1 : {16.0, -1.0, kNaN, 1e300}) {
        Walls n;
        n.set(9, 0.4, 2);
        fvector3d before[16];
        std::memcpy(before, n.work().table, sizeof before);
        n.set(p1, 0.9, 3);
        EXPECT_EQ(n.kernel(), LABTXT3D_PlatesNWindow) << p1;
        EXPECT_TRUE(same_table(n.work().table, before)) << p1;
        EXPECT_EQ(n.work().s, 1.0) << p1;
        EXPECT_EQ(n.work().f, 24.0) << p1;
    }
}

// Fault: a node whose mode was outside 0..15 on every message 8 had no
// kernel, and evaluation called it. Message 8 installs mode 0's kernel, and
// evaluation never calls a null one.
TEST(F34Walls, ANodeThatNeverHadAValidModeStillHasAKernel) {
    Walls n;
    n.node->procSlot = nullptr;
    n.set(40, 0.2, 2);
    EXPECT_EQ(n.kernel(), LABTXT3D_StonesA);
    const Out with = outputs(n, 0.3, 0.4, 0.5);
    n.node->procSlot = nullptr;
    const Out without = outputs(n, 0.3, 0.4, 0.5);
    EXPECT_EQ(std::memcmp(&with, &without, sizeof with), 0);
}

// Bad parameters: a non-finite p2 or p3 gives the defaults to the work
// values and leaves the stored parameter alone.
TEST(F34Walls, NonFiniteParametersGiveTheDefaultsToTheWorkValues) {
    Walls n;
    for (double bad : {kNaN, kInf, -kInf}) {
        n.set(4, bad, bad);
        EXPECT_EQ(n.work().f, 16.0);
        EXPECT_EQ(n.work().colourValue, 0.045);
        EXPECT_TRUE(std::isnan(n.node->params[1]) || std::isinf(n.node->params[1]));
        const Out o = outputs(n, 0.3, 0.2, 0.1);
        for (double v : o.o) EXPECT_TRUE(std::isfinite(v));
    }
    for (double huge : {1e300, -1e300}) {
        for (int mode = 0; mode < 16; ++mode) {
            n.set(mode, huge, huge);
            const Out o = outputs(n, 0.3, 0.2, 0.1);
            for (double v : o.o) EXPECT_TRUE(std::isfinite(v)) << mode << " " << huge;
        }
    }
}

// Empty samples: x at or above 1e250 (y and z finite), and (a fault
// mended) a NaN or an infinity on any input, give 1e250 on all four outputs.
TEST(F34Walls, EmptySamples) {
    Walls n;
    const double cases[][3] = {{1e250, 0.2, 0.3}, {2e250, 0.2, 0.3}, {kNaN, 0.1, 0.1}, {0.1, kNaN, 0.1},
                               {0.1, 0.1, kInf},  {-kInf, 0.1, 0.1}, {0.1, -kInf, 0.1}};
    for (const auto& c : cases) {
        const Out o = outputs(n, c[0], c[1], c[2]);
        for (double v : o.o) EXPECT_EQ(v, gINFINITY) << c[0] << " " << c[1] << " " << c[2];
    }
}

// The father's block-empty flag: the whole block empty, no kernel called.
TEST(F34Walls, EmptyBlockCallsNoKernel) {
    Walls n;
    gfunc father{};
    n.node->fathers[0] = &father;
    father.lanes[3].recursion = 1;
    n.node->procSlot = reinterpret_cast<AnyProc>(counting_kernel);
    gKernelCalls = 0;
    n.at(0.1, 0.2, 0.3, 0, 3);
    EXPECT_EQ(gKernelCalls, 0);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < kBlock; ++k) EXPECT_EQ(n.node->lanes[3].outputs[c][k], gINFINITY);
    father.lanes[3].recursion = 0;
    n.at(0.1, 0.2, 0.3, 0, 3);
    EXPECT_EQ(gKernelCalls, 8 * kBlock);
}

// The height-only pass: red, green and blue exactly 0, relief unchanged.
TEST(F34Walls, HeightOnlyPass) {
    Walls n;
    for (int mode : {1, 4, 9, 12}) {
        n.set(mode, 0.3, 2);
        const Out colour = outputs(n, 0.31, 0.77, 0.12);
        n.world->lanes[0].fractal.flag = 1;
        const Out height = outputs(n, 0.31, 0.77, 0.12);
        n.world->lanes[0].fractal.flag = 0;
        EXPECT_GT(colour.o[0] + colour.o[1] + colour.o[2], 0.0) << mode;
        EXPECT_EQ(height.o[0], 0.0);
        EXPECT_EQ(height.o[1], 0.0);
        EXPECT_EQ(height.o[2], 0.0);
        EXPECT_EQ(std::memcmp(&colour.o[3], &height.o[3], sizeof(double)), 0) << mode;
    }
}

// A window of the plates (cell (0, 2, 3) of the affine permutation) gives
// the relief −8 at its centre; a cross line gives 0.
TEST(F34Walls, PlatesWindowCentreIsMinusEight) {
    Walls n;
    n.affine();
    n.set(9, 0.2, 2);
    EXPECT_EQ(outputs(n, 20 / 16.0, 74 / 16.0, 116 / 16.0).o[3], -8.0);
    EXPECT_EQ(outputs(n, 22.5 / 16.0, 76.25 / 16.0, 118.75 / 16.0).o[3], -8.0);
    EXPECT_EQ(outputs(n, 16 / 16.0, 74 / 16.0, 116 / 16.0).o[3], 0.0);
}

// Concrete B's bays are flat whatever the grain: 0.5 on the smooth bays and
// 0.125 on the rough ones; on the component, four times that.
TEST(F34Walls, ConcreteBBaysAreFlat) {
    NoiseTables seeded;
    AffinePerm fx;
    for (const KVtables* t : {fx.t, seeded.t})
        for (int32_t x = -600; x < 600; x += 5)
            for (int32_t y = 1; y < 400; y += 7)
                for (int32_t z = -50; z < 50; z += 11) {
                    if ((y & 127) == 0 || (x & 127) == 0) continue;
                    int16_t code = 0;
                    ASSERT_EQ(LABWALL_ConcreteB(t, x, y, z, &code), (x & 255) > 127 ? 0.125 : 0.5);
                }
    Walls n;
    n.set(7, 0.2, 2);
    EXPECT_EQ(outputs(n, 30.3 / 16, 5.6 / 16, 3.3 / 16).o[3], 2.0);
    EXPECT_EQ(outputs(n, 150.3 / 16, 5.6 / 16, 3.3 / 16).o[3], 0.5);
}

// The seed: 1 under program flag 1; under flag 0 from the lane's host array,
// 1 when it is null, else 1 for a value of 0.1 or more and 0 below.
TEST(F34Walls, WindowSeedFromTheProgramFlagAndTheHostArray) {
    Walls n;
    n.affine();
    double host[kBlock];
    // Cell (0, 2, 1): a window where a > 16 and w ≤ 15, in both window kernels.
    const double x = 20 / 16.0, y = 74 / 16.0, z = 37 / 16.0;
    for (int mode : {10, 11}) {
        n.set(mode, 0.2, 2);
        const struct {
            uint8_t flag;
            const double* extra;
            double value;
            bool window;
        } cases[] = {{1, nullptr, 0, true}, {1, host, 0.0, true}, {0, nullptr, 0, true},
                     {0, host, 0.1, true},  {0, host, 0.09, false}, {0, host, 0.0, false}};
        for (const auto& c : cases) {
            n.world->programFlag = c.flag;
            std::fill(std::begin(host), std::end(host), c.value);
            n.world->lanes[0].fractal.extra = const_cast<double*>(c.extra);
            const double relief = outputs(n, x, y, z).o[3];
            EXPECT_EQ(relief == -8.0, c.window) << mode << " flag " << int(c.flag) << " value " << c.value;
        }
        n.world->programFlag = 1;
        n.world->lanes[0].fractal.extra = nullptr;
    }
}

// The host array holds one value per sample that is not empty, as for the
// city lights: an empty sample takes none, so the values after it pair with
// the samples that follow (sample k after e empty ones reads value k − e).
TEST(F34Walls, HostSeedsPairWithTheSamplesThatAreNotEmpty) {
    Walls n;
    n.affine();
    n.set(10, 0.2, 2);
    const double x = 20 / 16.0, y = 74 / 16.0, z = 37 / 16.0;  // a window cell, as above
    const struct {
        std::vector<int> empty;
    } cases[] = {{{}}, {{2}}, {{0, 5}}, {{1, 2, 3}}};
    for (const auto& c : cases) {
        // Lit where the value's index is odd, and a lit value last, which a
        // reader by absolute index would pair with the last sample.
        double host[kBlock];
        for (int i = 0; i < kBlock; ++i) host[i] = i % 2 ? 0.5 : 0.0;
        n.at(x, y, z);
        for (int k : c.empty) n.in[0][0][k] = gINFINITY;
        n.world->programFlag = 0;
        n.world->lanes[0].fractal.extra = host;
        n.node->eval(n.node.get(), 0);
        int e = 0;
        for (int k = 0; k < kBlock; ++k) {
            const double relief = n.node->lanes[0].outputs[3][k];
            if (std::find(c.empty.begin(), c.empty.end(), k) != c.empty.end()) {
                ++e;
                EXPECT_EQ(relief, gINFINITY) << "sample " << k;
                continue;
            }
            EXPECT_EQ(relief == -8.0, host[k - e] >= 0.1)
                << "sample " << k << " after " << e << " empty samples should read host value " << k - e;
        }
        n.world->programFlag = 1;
        n.world->lanes[0].fractal.extra = nullptr;
    }
}

// Trees in modes 4, 9, 11 and 15 render the same picture at one and eight bands.
TEST(F34Render, WallsGiveOnePictureAtOneAndEightBands) {
    const int bands = KV_RenderBands();
    for (int mode : {4, 9, 11, 15}) {
        SCOPED_TRACE(mode);
        TestWorld w;
        evalfix::init_world(w.get());
        KV_srandom(4711);
        arb_init_Tables(w.get());
        prepare_octave_lanes(w.get(), 64);
        // z = x: the picture plane z = 0 lies on the joints of most modes.
        gfunc* walls = bound_component(w.get(), kF34, 50, 0, {}, {6, 7, 6});
        walls->params[0] = mode;
        walls->params[2] = 0.7;
        SendHandlerMessage(walls, kMsgPrepare);
        expect_one_picture_at_one_and_eight_bands(w.get());
    }
    KV_SetRenderBands(bands);
}
