// " 3D Tech Noise #": the row and its messages, the mode table as message 8
// applies it (kernels, scales, sharpness, colour recipes), the shifted
// lattice and the zero seed of the evaluation, and the faults mended: an
// empty slot, labels of any p1, non-finite parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "components/render_fixture.h"
#include "components/spatial/spatial_fixture.h"
#include "components/spatial_colour/f34_tech_noise.h"
#include "components/spatial_colour/f34_walls.h"
#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/tech_kernels.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "f34_outputs.h"
#include "noise/cell_colour_cycles.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Test node for row 49 of kF34. Both accessors read the live node: work() returns a reference into
// its work area, so a later set() changes what an earlier reference shows, and a state to be
// compared must be copied first.
struct TechNoise : SpatialNode {
    TechNoise() : SpatialNode(kF34, 49) {}
    const WallsWork& work() { return *work_as<WallsWork>(node.get()); }
    LatticeProc3D kernel() { return reinterpret_cast<LatticeProc3D>(node->procSlot); }
};

// Compares bytes, not values within a tolerance. This needs fvector3d laid out as three packed
// floats, and expected entries built by the same calls with the same arguments, since one
// differing bit in the range fails it.
bool same_entries(const fvector3d* a, const float (*b)[3], int from, int count) {
    return std::memcmp(a + from, b + from, sizeof(fvector3d) * count) == 0;
}

}  // namespace

TEST(F34TechNoise, DefaultsAndKinds) {
    TechNoise n;
    EXPECT_EQ(n.label(kMsgName), " 3D Tech Noise #");
    EXPECT_EQ(n.node->params[0], 4.0);
    EXPECT_EQ(n.node->params[1], 0.25);
    EXPECT_EQ(n.node->params[2], 2.0);
    EXPECT_EQ(n.node->inputKind, 14);
    EXPECT_EQ(n.node->outputKind, 16);
    EXPECT_EQ(n.node->modeListKind, 1);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    EXPECT_EQ(n.label(kMsgParam2), "Color Cycle ");
    EXPECT_EQ(n.label(kMsgParam3), "Frequency ");
    // BuildA on 8 lattice units per input unit, sharp.
    EXPECT_EQ(n.kernel(), LABTXT3D_BuildA);
    // The default mode 4 is even, hence sharpness 6; its 4 units times the default frequency 2
    // give the scale 8.
    EXPECT_EQ(n.work().s, 6.0);
    EXPECT_EQ(n.work().f, 8.0);
    double a = 1, b = 0.3, c = 0.5;
    SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
    EXPECT_EQ(n.node->params[0], 29.0);
    EXPECT_EQ(n.node->params[2], 32.0);
    SendHandlerMessage(n.node.get(), kMsgReadSliders, &a, &b, &c);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(c, 0.5);
}

TEST(F34TechNoise, LabelsOfAnyModeValue) {
    TechNoise n;
    const struct {
        double p1;
        const char* label;
    } cases[] = {{6, "Office Blocks Sharp #"}, {7, "Office Blocks Smooth #"}, {29, "District City Smooth #"},
                 {30, "Mode "},                {-1, "Mode "},                 {kNaN, "Mode "},
                 {1e300, "Mode "}};
    // The value goes straight into params without message 8, so the label lookup itself has to
    // cope with it. 30 is the first value past the table; NaN and 1e300 have no int equivalent to
    // index with.
    for (const auto& c : cases) {
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.p1;
    }
}

TEST(F34TechNoise, MessageEightFollowsTheModeTable) {
    TechNoise n;
    // One kernel serves two neighbouring modes, so the index is m / 2 and the parity picks the
    // sharpness: mode 9 takes entry 4, LABTXT3D_BuildV1, with s = 1.5.
    const LatticeProc3D kernels[15] = {
        LABTXT3D_A,  LABTXT3D_CubeGrid, LABTXT3D_BuildA, LABTXT3D_BuildB,  LABTXT3D_BuildV1,
        LABTXT3D_TA, LABTXT3D_TB,       LABTXT3D_TC,     LABTXT3D_City,    LABTXT3D_Mayan,
        LABTXT3D_ASigns, LABTXT3D_BSigns, LABTXT3D_Patchwork_City1, LABTXT3D_Patchwork_City2,
        LABTXT3D_Patchwork_City3,
    };
    for (int m = 0; m < 30; ++m) {
        SCOPED_TRACE(m);
        n.set(m, 0.3, 1.5);
        EXPECT_EQ(n.kernel(), kernels[m / 2]);
        EXPECT_EQ(n.work().s, m % 2 ? 1.5 : 6.0);
        // Lattice units per input unit before the frequency is applied: mode 9 gives 4 × 1.5 = 6,
        // mode 10 gives 2 × 1.5 = 3 and mode 26 gives 64 × 1.5 = 96.
        const double units = (m >= 4 && m <= 9) ? 4.0 : m >= 24 ? 64.0 : 2.0;
        EXPECT_EQ(n.work().f, units * 1.5);
        EXPECT_EQ(n.work().colourValue, 0.3);
    }
    // Colour recipes: G16 of mode 0, G8 of mode 11, G8 and the three walks of mode 26.
    float want[16][3];
    n.set(0, 0.3, 1.5);
    Get16ColorCycle(want, 0.3, 0.065, 0.02, 0.01, 0.005);
    EXPECT_TRUE(same_entries(n.work().table, want, 0, 16));
    n.set(11, 0.3, 1.5);
    Get8ColorCycle(want, 0.3, 0.25, 200, 0.5);
    EXPECT_TRUE(same_entries(n.work().table, want, 0, 8));
    n.set(26, 0.3, 1.5);
    // The order matters: the eight-colour cycle fills entries 0 to 7, then the first walk
    // overwrites 4 to 7, and the other two fill 8 to 15. With p2 = 0.3 the first walk gets 80 − 12
    // = 68 and 15 + 4.5 = 19.5; the later two start from 0.6, twice p2.
    Get8ColorCycle(want, 0.3, 0.06, 192, 0.5);
    Get4ProcColorCycle(want + 4, 0.3, {60, float(80 - 40 * 0.3), float(15 + 15 * 0.3), 20, 40, 0});
    Get4ProcColorCycle(want + 8, 0.6, {148, float(64 + 176 * 0.3), 90, 10, 0, 0});
    Get4ProcColorCycle(want + 12, 0.6, {28, float(180 - 96 * 0.3), 30, 10, -20, 4});
    EXPECT_TRUE(same_entries(n.work().table, want, 0, 16));
    // Mode 24 is checked for its last walk only, entries 12 to 15, which starts from p2 itself
    // where mode 26 starts from twice p2.
    n.set(24, 0.3, 1.5);
    Get4ProcColorCycle(want + 12, 0.3, {0, float(200 - 125 * 0.3), 65, 10, -25, 5});
    EXPECT_TRUE(same_entries(n.work().table, want, 12, 4));
}

TEST(F34TechNoise, ModeThirtyAfterModeEightKeepsTheKernelAndUpperEntries) {
    TechNoise n;
    n.set(8, 0.3, 1.5);
    fvector3d before[16];
    // Copied because the next set() rewrites the same table in place.
    std::memcpy(before, n.work().table, sizeof before);
    n.set(30, 0.3, 1.5);
    EXPECT_EQ(n.kernel(), LABTXT3D_BuildV1);
    // The scale does not stay with the kernel: mode 8 had 4 × 1.5 = 6, while mode 30 uses 2 units,
    // 2 × 1.5 = 3.
    EXPECT_EQ(n.work().f, 3.0);
    EXPECT_EQ(n.work().s, 6.0);
    float want[16][3];
    Get8ColorCycle(want, 0.3, 0.25, 255, 0.5);
    EXPECT_TRUE(same_entries(n.work().table, want, 0, 8));
    EXPECT_EQ(std::memcmp(n.work().table + 8, before + 8, sizeof(fvector3d) * 8), 0);
}

TEST(F34TechNoise, ANodeThatNeverHadAValidModeGetsModeZerosKernel) {
    for (double p1 : {30.0, -1.0, kNaN, 1e300}) {
        TechNoise n;
        // Construction has already prepared the default mode and stored its kernel, which an
        // invalid mode would keep. Clearing the slot brings about the state of a node with no
        // kernel yet.
        n.node->procSlot = nullptr;
        n.set(p1, 0.25, 2);
        EXPECT_EQ(n.kernel(), LABTXT3D_A) << p1;
        EXPECT_TRUE(std::isfinite(outputs(n, 0.3, 0.2, 0.1).o[3])) << p1;
    }
}

TEST(F34TechNoise, NonFiniteParametersGiveTheirDefaults) {
    TechNoise n;
    // In mode 4 the infinite frequency is replaced by 2, so f = 4 × 2 = 8; the NaN colour value
    // becomes 0.25.
    n.set(4, kNaN, std::numeric_limits<double>::infinity());
    EXPECT_EQ(n.work().colourValue, 0.25);
    EXPECT_EQ(n.work().f, 8.0);
}

// The point (x, y, z) samples the lattice at (x·f − 0.4375, …) with seed 0:
// the outputs are the sampler's, colours × 8/255 and relief × 4.
TEST(F34TechNoise, EvaluationShiftsTheLatticeAndSeedsZero) {
    TechNoise n;
    const KVtables* t = &n.world->tables;
    for (int m : {1, 4, 16, 20, 26}) {
        n.set(m, 0.4, 1.25);
        for (const double* p : {(const double[]){0.0, 0.0, 0.0}, (const double[]){0.31, -0.72, 1.9}}) {
            // The record carries sharpness and colour value in and the sampled colours and relief
            // out, so each point starts with a fresh one.
            LatticeSample rec{0, 0, n.work().s, 0.0, 0.0, n.work().colourValue};
            const double f = n.work().f;
            // The results are compared exactly, so the coordinates must be formed as scale first,
            // shift second. In mode 4, f = 4 × 1.25 = 5 and x = 0.31 lands at 1.55 − 0.4375 =
            // 1.1125; the origin lands at −0.4375 on each axis.
            fmazeCityTexture(t, p[0] * f - 0.4375, p[1] * f - 0.4375, p[2] * f - 0.4375, n.kernel(), n.work().table,
                             &rec);
            const Out o = outputs(n, p[0], p[1], p[2]);
            EXPECT_EQ(o.o[0], rec.red * kF34ByteToColour) << m;
            EXPECT_EQ(o.o[2], rec.blue * kF34ByteToColour) << m;
            EXPECT_EQ(o.o[3], rec.value * 4.0) << m;
        }
    }
    const Out empty = outputs(n, gINFINITY, 0.0, 0.0);
    for (double v : empty.o) EXPECT_EQ(v, gINFINITY);
}

// Trees in modes 4, 16, 26 and 28 render the same picture at one and eight bands.
TEST(F34Render, TechNoiseGivesOnePictureAtOneAndEightBands) {
    // The band count outlives this test, so it is saved here and put back at the end for the tests
    // that follow.
    const int bands = KV_RenderBands();
    for (int mode : {4, 16, 26, 28}) {
        SCOPED_TRACE(mode);
        TestWorld w;
        evalfix::init_world(w.get());
        KV_srandom(4712);
        arb_init_Tables(w.get());
        prepare_octave_lanes(w.get(), 64);
        gfunc* tech = bound_component(w.get(), kF34, 49, 0, {}, {6, 7, 6});
        tech->params[0] = mode;
        // Modes from 24 up have 64 units instead of 4 or 2, so a smaller frequency keeps the
        // lattice density similar: 64 × 0.05 = 3.2 against 4 × 0.7 = 2.8 in mode 4.
        tech->params[2] = mode >= 24 ? 0.05 : 0.7;
        // The parameters were written directly, so message 8 must follow them and precede the
        // render; otherwise kernel, scale and colours would still belong to the earlier values.
        SendHandlerMessage(tech, kMsgPrepare);
        expect_one_picture_at_one_and_eight_bands(w.get());
    }
    KV_SetRenderBands(bands);
}
