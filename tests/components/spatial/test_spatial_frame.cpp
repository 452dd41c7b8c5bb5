// The spatial frame: block loops and their empty rule, the packer's copy,
// the field names, the lane-settings guard, the mode selector, the lattice
// hashes and small formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/planar/planar_names.h"
#include "components/shared/lane_settings_guard.h"
#include "components/shared/mode_selector.h"
#include "components/spatial/spatial_block.h"
#include "components/spatial/spatial_math.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "spatial_fixture.h"

namespace {

// NaN serves here as an input and not as an expected value: it equals nothing, itself included, so
// a NaN leaking into an output fails EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// x is empty from 1e250 upward and also when NaN or minus infinity. y and z have no such limit: y
// = 1e250 simply gives 1 + 1e250, and the sample is emptied when they are not finite.
TEST(SpatialFrame, OnlyXIsTestedAndNonFiniteYOrZEmpties) {
    SpatialNode n(kF31, 0);  // " Ax+By+Cz", defaults (1, 1, 1)
    struct Case {
        double x, y, z, out;
    } cases[] = {
        {1, 2, 3, 6},
        {1e250, 0, 0, gINFINITY},
        {2e250, 0, 0, gINFINITY},
        {kNaN, 0, 0, gINFINITY},
        {-kInf, 0, 0, gINFINITY},
        {1, 1e250, 0, 1 + 1e250},  // a y of 1e250 enters the formula
        {1, 0, 1e250, 1 + 1e250},
        {1, kNaN, 0, gINFINITY},
        {1, 0, kInf, gINFINITY},
        {1, -kInf, 0, gINFINITY},
    };
    for (const Case& c : cases) EXPECT_EQ(n.at(c.x, c.y, c.z), c.out) << c.x << ", " << c.y << ", " << c.z;
}

TEST(SpatialFrame, BlockLengthComesFromTheWorld) {
    SpatialNode n(kF31, 3);
    // No distance is −9, so a slot that still holds it was not written. With three samples per
    // call slots 0 to 2 get √(9 + 16) = 5 and slot 3 keeps the marker; a count of 4000 still fills
    // slot 7, the last of the block.
    for (double& v : n.node->lanes[0].outputs[0]) v = -9.0;
    n.world->samplesPerCall = 3;
    n.at(3, 4, 0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][2], 5.0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][3], -9.0);
    n.world->samplesPerCall = 4000;
    n.at(0, 3, 4);
    EXPECT_EQ(n.node->lanes[0].outputs[0][7], 5.0);
}

TEST(SpatialFrame, PackCopiesEmptySamplesIntoItsThreeChannels) {
    SpatialNode n(kF31, 27);
    EXPECT_EQ(n.node->outputKind, 2);
    EXPECT_EQ(n.node->inputKind, 14);
    n.at(1e250, -2.5, 3e300);
    const LaneSlot& s = n.node->lanes[0];
    EXPECT_EQ(s.outputs[0][0], 1e250);
    EXPECT_EQ(s.outputs[1][0], -2.5);
    EXPECT_EQ(s.outputs[2][0], 3e300);
    // The packer judges each channel by itself: NaN and infinity become gINFINITY while the 7
    // beside them passes.
    n.at(kNaN, kInf, 7);
    EXPECT_EQ(s.outputs[0][5], gINFINITY);
    EXPECT_EQ(s.outputs[1][5], gINFINITY);
    EXPECT_EQ(s.outputs[2][5], 7.0);
    // A son reads the three channels as one packed link, 8 doubles apart.
    EXPECT_EQ(&s.outputs[0][0] + 2 * kBlock, &s.outputs[2][0]);
}

TEST(SpatialFrame, ASonReadsThePackAsOnePackedLink) {
    SpatialNode pack(kF31, 27);
    auto son = std::make_unique<gfunc>();
    son->world = pack.world.get();
    setFunc(son.get(), kF31, 0, 0);
    son->fathers[0] = pack.node.get();
    son->selectors[0] = kSelectorFirstOutput;
    SetPackinsflag(son.get());
    EXPECT_EQ(son->inputModes[0], kInputPacked3);
    preparerfunc(son.get(), -1);
    // The pack runs on lane 6 after the preparation and the son is never evaluated, so the values
    // seen through its link must come from the pack's own output storage.
    pack.at(1e250, 2, 3, 0, 6);
    const double* link = son->lanes[6].inputs[0];
    EXPECT_EQ(link[0], 1e250);
    EXPECT_EQ(link[kBlock], 2.0);
    EXPECT_EQ(link[2 * kBlock], 3.0);
}

TEST(SpatialFrame, NodeWordsReachTheFieldsThemselves) {
    SpatialNode n(kF31, 0);
    gfunc* node = n.node.get();
    EXPECT_EQ(&evaluation_flag(node), &node->componentFlag);
    EXPECT_EQ(&evaluation_mark(node), &node->evalFlag);
    EXPECT_EQ(&popup_kind(node), &node->modeListKind);
    EXPECT_EQ(&parameter_kind(node, 0), &node->rangeClass[0]);
}

namespace {

// Changes every guarded setting and leaves by one of two paths.
double change_settings(fractalsinfos& lane, bool early) {
    // The guard has to exist before the first write, because it saves the settings it puts back
    // when it goes out of scope at either return.
    LaneSettingsGuard guard(lane);
    lane.shiftmul = 0;
    lane.rotsin = lane.rotcos = 0.25;
    lane.lacunarity = 3;
    lane.bandlimit = 0.9;
    lane.colors = &lane;
    lane.extra = &lane.shiftmul;
    if (early) return 1.0;
    lane.octaves = 5;  // the octave count is the lane's own: not put back
    return 2.0;
}

}  // namespace

TEST(SpatialFrame, LaneSettingsGuardPutsEverySettingBackOnEveryPath) {
    SpatialNode n(kF31, 0);
    for (bool early : {true, false}) {
        fractalsinfos& lane = n.world->lanes[1].fractal;
        // Both passes share this lane, so the count is set again: the late path leaves 5 behind.
        // The snapshot has to follow this write.
        lane.octaves = 16;
        const fractalsinfos before = lane;
        change_settings(lane, early);
        EXPECT_EQ(lane.shiftmul, before.shiftmul);
        EXPECT_EQ(lane.rotsin, before.rotsin);
        EXPECT_EQ(lane.rotcos, before.rotcos);
        EXPECT_EQ(lane.lacunarity, before.lacunarity);
        EXPECT_EQ(lane.bandlimit, before.bandlimit);
        EXPECT_EQ(lane.colors, before.colors);
        EXPECT_EQ(lane.extra, before.extra);
        EXPECT_EQ(lane.octaves, early ? 16 : 5);
    }
}

TEST(SpatialFrame, SelectorModeIsTheTruncatedUnsigned16BitNumber) {
    struct Case {
        double p1;
        // The number is cut toward zero and its low 16 bits are kept: −0.5 gives 0, −1 wraps to
        // 65535 and 70000 gives 70000 − 65536 = 4464. Huge values stop at the ends of a signed
        // integer, whose low bits are all ones at the top and all zeros at the bottom.
        uint16_t mode;
    } cases[] = {{0, 0}, {31.9, 31}, {-0.5, 0}, {-1, 65535}, {70000, 4464}, {1e300, 65535}, {-1e300, 0},
                 {kNaN, 0}, {kInf, 65535}};
    for (const Case& c : cases) EXPECT_EQ(selector_mode(c.p1), c.mode) << c.p1;
}

TEST(SpatialFrame, SelectorLabelIsTheModesEntryElseMode) {
    SpatialNode n(kF31, 0);
    const auto label = [&](short list, uint16_t mode, int count) {
        selector_label(n.node.get(), list, mode, count);
        // The buffer holds a length byte and then the text. Valid modes run from 0 to count − 1,
        // so mode 11 of 11 is one past the last name and reads "Mode ".
        const uint8_t* b = n.world->labelBuffer;
        return std::string(reinterpret_cast<const char*>(b + 1), b[0]);
    };
    EXPECT_EQ(label(3101, 0, 32), "Sphere ");
    EXPECT_EQ(label(3101, 31, 32), "Spiral column ");
    EXPECT_EQ(label(3102, 10, 11), "Cut boxes ");
    EXPECT_EQ(label(3102, 11, 11), "Mode ");
    EXPECT_EQ(label(3102, 65535, 11), "Mode ");
    EXPECT_EQ(label(9999, 0, 11), "Mode ");  // a list that is not shipped
}

TEST(SpatialFrame, LatticeHashesChainThePermutation) {
    SpatialNode n(kF31, 0);
    const KVtables* t = &n.world->tables;
    const auto P = [&](int64_t v) { return int64_t(t->perm[v & 1023]); };
    for (int32_t i : {0, 5, -1, -2, 600, -513, 70000, -70000})
        for (int32_t j : {0, 3, -7, 1023})
            for (int32_t k : {0, -1, 9}) {
                // The mask wraps an index into the 1024 entries, so −1 reads entry 1023. The
                // arithmetic shift adds back what the mask drops: 600 >> 9 is 1 and −513 >> 9 is
                // −2, which lets cells 1024 apart hash differently.
                const int64_t h2 = P(P(i) + (i >> 9) + j);
                EXPECT_EQ(lattice_H2(t, i, j), h2) << i << " " << j;
                EXPECT_EQ(lattice_H3(t, i, j, k), P(h2 + (j >> 9) + k)) << i << " " << j << " " << k;
            }
    EXPECT_EQ(lattice_P(t, -1), t->perm[1023]);
}

TEST(SpatialFrame, RoundedAbsoluteValueAndSmoothCapMeetTheirPieces) {
    struct Case {
        double v, w, out;
    } cases[] = {{0, 1, 0.25}, {0.5, 1, 0.5}, {-0.5, 1, 0.5}, {2, 1, 2}, {0, 0.25, 0.0625}, {-0.1, 0.5, 0.5 * (0.04 + 0.25)}};
    // Near zero the curve is w·((v/w)² + 1/4), which meets |v| at |v| = w/2: with w = 1 both give
    // 0.5 there, and v = 0 gives w/4.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(rounded_abs_w(c.v, c.w), c.out) << c.v << " " << c.w;
    EXPECT_EQ(rounded_abs_1(3), 3);
    // Continuous at both ends of the parabola: v at b − w, b at b + w.
    EXPECT_DOUBLE_EQ(smooth_cap(1.5, 2, 0.5), 1.5);
    EXPECT_DOUBLE_EQ(smooth_cap(2.5, 2, 0.5), 2.0);
    EXPECT_EQ(smooth_cap(9, 2, 0.5), 2.0);
    EXPECT_EQ(smooth_cap(-9, 2, 0.5), -9.0);
    EXPECT_EQ(smooth_clamped(-1), 0.0);
    EXPECT_EQ(smooth_clamped(0.5), 0.5);
    EXPECT_EQ(smooth_clamped(7), 1.0);
}

TEST(SpatialFrame, LoopsOfTwoAndThreeOutputsKeepTheEmptyRule) {
    SpatialNode n(kF31, 0);
    gfunc* node = n.node.get();
    const double xs[kBlock] = {1, 1e250, 2, 3, kNaN, 4, 5, 6};
    const double ys[kBlock] = {1, 0, 1e250, kInf, 0, 0, 0, 0};
    const double zs[kBlock] = {1, 0, 0, 0, 0, -kInf, 1e250, 7};
    for (int k = 0; k < kBlock; ++k) {
        n.in[0][0][k] = xs[k];
        n.in[1][0][k] = ys[k];
        n.in[2][0][k] = zs[k];
    }
    spatial_loop_n<3>(node, 4, [](double x, double y, double z, double* o) {
        o[0] = x;
        o[1] = y;
        o[2] = z;
    });
    const LaneSlot& s = node->lanes[4];
    const bool empty[kBlock] = {false, true, false, true, true, true, false, false};
    for (int k = 0; k < kBlock; ++k)
        for (int c = 0; c < 3; ++c) {
            // One bad input empties all three outputs of its sample: at sample 3 y is infinite, so
            // x = 2 is lost too.
            const double want = empty[k] ? gINFINITY : (c == 0 ? xs[k] : c == 1 ? ys[k] : zs[k]);
            EXPECT_EQ(s.outputs[c][k], want) << "sample " << k << " output " << c + 1;
        }
    // The lambda ignores y and its results at sample 3 would be finite, yet that sample must come
    // out empty: the loop has to test the inputs as well.
    spatial_loop_n<2>(node, 4, [](double x, double, double z, double* o) {
        o[0] = x + z;
        o[1] = -x;
    });
    EXPECT_EQ(s.outputs[0][7], 13.0);
    EXPECT_EQ(s.outputs[1][3], gINFINITY);
    EXPECT_EQ(s.outputs[2][7], 7.0);  // a third output the loop does not write stays
}
