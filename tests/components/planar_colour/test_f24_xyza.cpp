// The f24 family frame, its XYza space components and the f24 holder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "components/family_tables.h"
#include "components/planar/planar_names.h"
#include "components/planar_colour/f24_components.h"
#include "engine/eval_fixture.h"
#include "noise/jittered_cells.h"
#include "rgba_fixture.h"

namespace {



double hash(RgbaNode& n, int32_t i, int32_t j) {
    const KVtables* t = &n.world->tables;
    return double(t->perm[jitter_hash(t, i, j) & kPermMask]);
}

}  // namespace

TEST(F24Frame, KindsAndTheMondrianDefaultKeepingItsId) {
    RgbaNode n(100);
    EXPECT_EQ(n.node->id, 100);
    EXPECT_EQ(n.label(kMsgName), " Mondrian ");
    EXPECT_EQ(n.node->inputKind, 8);
    EXPECT_EQ(n.node->outputKind, 16);
    EXPECT_EQ(RgbaNode(200).node->eval, family_row(kF24Family, 4).eval);
    for (short id : {0, 1, 2, 3, 9, 32, 40, 41}) EXPECT_EQ(RgbaNode(id).node->outputKind, 11) << id;
}

TEST(F24Frame, OutputFiveIsNeverWritten) {
    for (short id : {0, 3, 32, 41, 4, 5, 6, 7, 8, 17, 18, 29, 52, 100, kHolderId}) {
        RgbaNode n(id);
        for (double& v : n.node->lanes[0].outputs[4]) v = 1234.5;
        n.at(0.3, 0.7);
        for (double v : n.node->lanes[0].outputs[4]) EXPECT_EQ(v, 1234.5) << id;
    }
}

TEST(F24Xyza, TilesAtTheCentreAndTheEdge) {
    RgbaNode n(0);
    auto c = n.at4(0, 0);
    EXPECT_EQ(c[0], 0.0);
    EXPECT_EQ(c[1], 0.0);
    EXPECT_EQ(c[3], 4.0);
    EXPECT_EQ(c[2], hash(n, 0, 0) / 128);
    auto e = n.at4(1, 0);
    EXPECT_EQ(e[3], 0.0);
    EXPECT_DOUBLE_EQ(e[0], -kPi);
    // A Scale Y below 0.125 is 0.125, bit for bit.
    RgbaNode a(0), b(0);
    a.set(1.3, 2.1, 0.05);
    b.set(1.3, 2.1, 0.125);
    for (double y : {0.1, 3.7, -9.2}) {
        auto oa = a.at4(0.37, y), ob = b.at4(0.37, y);
        EXPECT_EQ(std::memcmp(oa.v, ob.v, sizeof oa.v), 0) << y;
    }
}

TEST(F24Xyza, QuantizerSpotQuantizesAndItsZeroFrequencyIsEmpty) {
    RgbaNode n(3);
    n.set(1, 0.5, 2);
    auto o = n.at4(0.7, -0.2);
    EXPECT_EQ(o[0], 0.5);
    EXPECT_EQ(o[1], -0.5);
    n.set(1, 0.5, 0);
    EXPECT_TRUE(n.empty_at(0.7, -0.2));
    EXPECT_TRUE(n.empty_at(-3.0, 2.0));
}

TEST(F24Xyza, SpotMaskIsFourAtTheCentreForEveryShape) {
    for (double m : {0.0, 0.25, 0.5, 1.0}) EXPECT_DOUBLE_EQ(f24_spot_mask(0.0, m), 4.0) << m;
    EXPECT_DOUBLE_EQ(f24_spot_mask(0.25, 0.0), 0.0);   // the disc's rim
    EXPECT_DOUBLE_EQ(f24_spot_mask(0.25, 0.5), 0.0);   // the cone's foot
    EXPECT_DOUBLE_EQ(f24_spot_mask(0.0625, 0.5), 2.0);  // the cone halfway
}

TEST(F24Xyza, TiledSpotRoundAndSquare) {
    RgbaNode n(9);
    n.set(1, 0, 2);  // f = 1
    const double dx = 0.2, dy = -0.1;
    auto o = n.at4(3 + 0.5 + dx, 5 + 0.5 + dy);
    EXPECT_NEAR(o[3], 16.0 * (0.25 - dx * dx - dy * dy), 1e-12);
    EXPECT_NEAR(o[0], 2 * kPi * dx, 1e-12);
    n.set(1, 2, 2);
    EXPECT_EQ(n.at4(3.5, 5.5)[3], 4.0);        // the central square
    EXPECT_EQ(n.at4(3.55, 5.6)[3], 4.0);
    EXPECT_EQ(n.at4(3.02, 5.5)[3], 0.0);       // near the cell edge
    EXPECT_EQ(n.at4(3.5, 5.98)[3], 0.0);
}

TEST(F24Xyza, PolarTileAnglesParityAndWholeTileCount) {
    RgbaNode n(32);
    // X < 0, Y = 0: θ = 3π/2, so with 8 sectors u = 6 and the sector is 6.
    auto o = n.at4(-2.0, 0.0);
    EXPECT_EQ(int(o[2]) & 1, 0);
    EXPECT_DOUBLE_EQ(o[0], -kPi);  // fu = 0
    // Sector parity alternates round the origin, sector middles at radius 1.
    for (int s = 0; s < 8; ++s) {
        const double theta = (s + 0.5) * 2 * kPi / 8 - kPi / 2;  // θ' = θ + π/2 lies in sector s
        const double z = n.at4(std::cos(theta), std::sin(theta))[2];
        EXPECT_EQ(std::fmod(z, 2.0) != 0.0, (s & 1) == 1) << s << " " << z;
    }
    n.set(1, 8.7, 4);
    EXPECT_EQ(n.node->params[1], 8.0);
    n.set(1, std::nan(""), 4);
    EXPECT_EQ(n.node->params[1], 8.0);
    n.set(1, 1e300, 4);
    EXPECT_EQ(n.node->params[1], 2147483647.0);
    // The origin has no angle: empty.
    n.set(1, 8, 4);
    EXPECT_TRUE(n.empty_at(0.0, 0.0));
}

TEST(F24Xyza, TiledDisksLeaveTheGapsEmptyAndAnswerScaleY) {
    RgbaNode n(40);
    // Defaults: A = 0.5, B = A/√3. The first lattice's disks touch at X = 1, Y − j = 0.5.
    EXPECT_TRUE(n.empty_at(2.0, 0.5 * 2 * 1.7320508));
    auto c = n.at4(1.0, 0.5 * 2 * 1.7320508);  // a first-lattice disk centre
    EXPECT_EQ(c[3], 4.0);
    EXPECT_EQ(c[0], 0.0);
    EXPECT_EQ(n.label(kMsgParam3), "Scale Y ");
    double s1 = 0, s2 = 0, s3 = 0.25;
    SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &s1, &s2, &s3);
    EXPECT_EQ(n.node->params[2], 0.5);
    // A component without the parameter answers nothing for it.
    RgbaNode h(kHolderId);
    h.world->labelBuffer[0] = 0;
    SendHandlerMessage(h.node.get(), kMsgParam3);
    EXPECT_EQ(h.world->labelBuffer[0], 0);
}

TEST(F24Xyza, JitterDisksOnTheLatticeAndUncoveredPoints) {
    RgbaNode n(41);
    n.set(1, 0, 2);  // f = 1, no jitter
    auto o = n.at4(3.0, -2.0);
    EXPECT_EQ(o[3], 4.0);
    EXPECT_EQ(o[0], 0.0);
    EXPECT_EQ(o[1], 0.0);
    auto u = n.at4(3.5, -1.5);  // the cell centre: every disk is 0.707 away
    EXPECT_EQ(u[0], gINFINITY);
    EXPECT_EQ(u[1], gINFINITY);
    EXPECT_EQ(u[2], gINFINITY);
    EXPECT_EQ(u[3], 4 * gINFINITY);
    n.set(1, 0.5, 2);
    for (double x : {3e9, -3e9, 1e250 / 2})
        for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(n.at4(x, -x)[c])) << x;
}

TEST(F24Xyza, SparseSpotDensity) {
    // Cells of side 1 (f = 1); the points covered in each of ten cells.
    auto covered_in_cell = [](RgbaNode& n, int cell) {
        int covered = 0;
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b) covered += n.at4(2 * (cell + (a + 0.5) / 16), 2 * (b + 0.5) / 16)[3] > 0;
        return covered;
    };
    RgbaNode n(2);
    n.set(1, 1, 2);  // no spot
    for (int cell = 0; cell < 10; ++cell) EXPECT_EQ(covered_in_cell(n, cell), 0) << cell;
    n.set(1, 0, 2);  // one spot in every cell
    for (int cell = 0; cell < 10; ++cell) EXPECT_GT(covered_in_cell(n, cell), 0) << cell;
}

TEST(F24Xyza, AnEmptyXOrYEmptiesTheSample) {
    for (short id : {0, 1, 2, 3, 9, 32, 40, 41}) {
        RgbaNode n(id);
        EXPECT_TRUE(n.empty_at(gINFINITY, 0.3)) << id;
        EXPECT_TRUE(n.empty_at(0.3, gINFINITY)) << id;
        EXPECT_TRUE(n.empty_at(0.3, std::nan(""))) << id;
    }
}

// ---------------------------------------------------------------------------
// The holder, over inner trees built in memory.

namespace {

int gPasses = 0;
int16_t gCounters[40];


// Inner node: outputs (x, y, 1, 2), x = 99 giving an empty output 1.
void inner_rgba(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    gCounters[gPasses++ % 40] = n->tree->loopCounters[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k];
        s.outputs[0][k] = x == 99.0 ? gINFINITY : x + gPasses;
        s.outputs[1][k] = s.inputs[1][k];
        s.outputs[2][k] = 1.0;
        s.outputs[3][k] = 2.0;
    }
}

std::unique_ptr<smalltree> inner_tree(int outputs) {
    auto t = std::make_unique<smalltree>();
    gfunc* in = evalfix::add(t.get(), outputs == 4 ? kF24 : kF22, 1, 0, inner_rgba, outputs == 4 ? 16 : 8);
    in->selectors[0] = kSelectorFirstHolderInput;
    in->selectors[1] = kSelectorFirstHolderInput + 1;
    in->tree = t.get();
    return t;
}

}  // namespace

TEST(F24Holder, RunsItsListAndScalesAllFourChannels) {
    auto inner = inner_tree(4);
    RgbaNode h(kHolderId);
    EXPECT_EQ(h.label(kMsgName), " Compiled tree");
    h.node->innerTree = inner.get();
    h.node->params[0] = 0.5;
    h.node->params[1] = 2.0;
    SendHandlerMessage(h.node.get(), kMsgCompile);
    gPasses = 0;
    auto o = h.at4(3.0, 4.0);
    EXPECT_EQ(gPasses, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gCounters[i], i);
    EXPECT_EQ(o[0], 0.5 * (3.0 + 3));
    EXPECT_EQ(o[1], 2.0);
    EXPECT_EQ(o[2], 0.5);
    EXPECT_EQ(o[3], 1.0);
    EXPECT_EQ(block_empty_flag(h.node.get(), 0), 0);
    EXPECT_TRUE(h.empty_at(99.0, 4.0));  // an empty inner output 1 empties all four
}

TEST(F24Holder, ANegativeRecursionStillRunsOnePass) {
    auto inner = inner_tree(4);
    RgbaNode h(kHolderId);
    h.node->innerTree = inner.get();
    SendHandlerMessage(h.node.get(), kMsgCompile);
    for (double p2 : {-1.0, -7.5, -1e9}) {
        h.node->params[1] = p2;  // as keyframes or typing leave it after message 7
        gPasses = 0;
        EXPECT_EQ(h.at4(3.0, 4.0)[0], 3.0 + 1) << p2;
        EXPECT_EQ(gPasses, 1) << p2;
    }
}

TEST(F24Holder, AnEmptiedFatherBlockSkipsTheInnerTree) {
    auto inner = inner_tree(4);
    RgbaNode h(kHolderId);
    h.node->innerTree = inner.get();
    SendHandlerMessage(h.node.get(), kMsgCompile);
    gfunc father{};
    h.node->fathers[0] = &father;
    block_empty_flag(&father, 0) = 1;
    gPasses = 0;
    EXPECT_TRUE(h.empty_at(3.0, 4.0));
    EXPECT_EQ(gPasses, 0);
    EXPECT_EQ(block_empty_flag(h.node.get(), 0), 1);
    block_empty_flag(&father, 0) = 0;
    EXPECT_FALSE(h.empty_at(3.0, 4.0));
    EXPECT_EQ(block_empty_flag(h.node.get(), 0), 0);
    h.node->fathers[0] = nullptr;
}

TEST(F24Holder, WithoutInnerTreePassesXYXY) {
    RgbaNode h(kHolderId);
    auto o = h.at4(3.0, 7.0);
    EXPECT_EQ(o[0], 3.0);
    EXPECT_EQ(o[1], 7.0);
    EXPECT_EQ(o[2], 3.0);
    EXPECT_EQ(o[3], 7.0);
    EXPECT_EQ(h.at4(2e250, 7.0)[2], 2e250);  // no empty test
    EXPECT_TRUE(h.empty_at(std::nan(""), 7.0));
    double s1 = 0.5, s2 = 0.99, s3 = 0;
    SendHandlerMessage(h.node.get(), kMsgSetFromSliders, &s1, &s2, &s3);
    EXPECT_EQ(h.node->params[1], 31.0);
}

TEST(F24Holder, FewerInnerOutputsRepeatTheLast) {
    auto inner = inner_tree(2);
    RgbaNode h(kHolderId);
    h.node->innerTree = inner.get();
    SendHandlerMessage(h.node.get(), kMsgCompile);
    auto o = h.at4(3.0, 4.0);
    EXPECT_EQ(o[1], 4.0);
    EXPECT_EQ(o[2], 4.0);
    EXPECT_EQ(o[3], 4.0);
}

TEST(F24Frame, FarPointsAndHugeParametersGiveNoNaN) {
    // Cells beyond the 32-bit range and parameters of any size: no NaN, no
    // read outside a table (the sanitizer build checks the reads).
    for (short id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 29, 32, 40, 41, 52}) {
        RgbaNode n(id);
        for (double p : {1.0, 1e250, -1e250, 3e9, -3e9}) {
            n.set(p, p, p);
            for (double x : {3e9, -3e9, 1e249, -1e250, 0.37})
                for (double y : {-3e9, 1e249, 0.61}) {
                    auto o = n.at4(x, y);
                    for (int c = 0; c < 4; ++c) ASSERT_FALSE(std::isnan(o[c])) << id << " " << p << " " << x << " " << y;
                }
        }
    }
}
