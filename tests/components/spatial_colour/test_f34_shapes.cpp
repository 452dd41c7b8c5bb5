// The f34 shapes and lines: the edge cases of their descriptions, the
// block-empty test of the family, the height-only pass, and the faults
// mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "components/family_tables.h"
#include "components/spatial/spatial_fixture.h"
#include "f34_outputs.h"
#include "components/spatial_colour/f34_components.h"
#include "components/spatial_colour/spatial_colour_block.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_stub(short id) { return (family_row(kF34Family, id).flags & kRowStubEval) != 0; }

}  // namespace

TEST(F34Shapes, PolygonOfFourSidesIsTheSquare) {
    SpatialNode n(kF34, 0);
    n.set(4, 1, 0.5);
    EXPECT_NEAR(outputs(n, 0, 0, 0).o[3], 4.0, 1e-12);
    EXPECT_NEAR(outputs(n, 1, 0, 0).o[3], 0.0, 1e-12);
    EXPECT_NEAR(outputs(n, 0.3, -1, 0).o[3], 0.0, 1e-12);
    const Out out = outputs(n, 0, 1.5, 0);
    EXPECT_EQ(out.o[0], 0.0);
    EXPECT_EQ(out.o[1], 0.0);
    EXPECT_EQ(out.o[2], 0.0);
    EXPECT_EQ(out.o[3], -2.0);
}

// Fault 1: a file's 32,767 sides cost as many rotations per sample; the
// count is capped at the slider's top, 22. N ≤ 0 (NaN too) skips the edges.
TEST(F34Shapes, PolygonSidesAreCappedAndNoSidesCoverEverything) {
    SpatialNode capped(kF34, 0), top(kF34, 0);
    capped.set(32767, 2, 0.5);
    top.set(22, 2, 0.5);
    for (double x : {0.0, 1.3, -2.1})
        for (int c = 0; c < 4; ++c) EXPECT_EQ(outputs(capped, x, 0.7, 3).o[c], outputs(top, x, 0.7, 3).o[c]);
    for (double sides : {0.0, -5.0, kNaN}) {
        capped.set(sides, 2, 0.5);
        EXPECT_EQ(outputs(capped, 100, -40, 0).o[3], 2.0 * (4.0 / 2.0)) << sides;
    }
}

TEST(F34Shapes, CircleCentreIsItsAmplitudeAboveAQuarterRadius) {
    SpatialNode n(kF34, 1);
    for (double r : {0.25, 2.0, 20.0}) {
        n.set(4, r, 0.5);
        EXPECT_NEAR(outputs(n, 0, 0, 0).o[3], 4.0, 1e-12) << r;
    }
    n.set(4, 0.1, 0.5);
    EXPECT_NEAR(outputs(n, 0, 0, 0).o[3], 4.0 * 0.01 / 0.0625, 1e-12);
}

// An empty x (and a NaN or an infinity on any input) gives each shape's
// stated empty sample; the random polygons' is `gINFINITY`.
TEST(F34Shapes, EmptySamplesAreStatedPerComponent) {
    struct Case {
        short id;
        double o[4];
    } cases[] = {
        {0, {0, 0, 0, -2}}, {1, {0, 0, 0, -2}}, {2, {0, 0, 0, -2}}, {3, {0, 0, 0, 0}}, {39, {0, 0, 0, 0}},
        {38, {gINFINITY, gINFINITY, gINFINITY, gINFINITY}},
    };
    for (const Case& c : cases) {
        SpatialNode n(kF34, c.id);
        for (const double* in : {(const double[3]){gINFINITY, 0, 0}, (const double[3]){kNaN, 0, 0},
                                 (const double[3]){0, 0, kNaN}}) {
            const Out out = outputs(n, in[0], in[1], in[2]);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(out.o[k], c.o[k]) << "id " << c.id << " output " << k + 1;
        }
    }
}

// Input 3 computed once for the block: every covered sample takes the
// colour of the block's first z.
TEST(F34Shapes, ConstantInputThreeGivesTheFirstZsColour) {
    for (short id : {0, 1, 2, 3, 39}) {
        SpatialNode n(kF34, id), ref(kF34, id);
        n.at(0, 0, 0);
        for (int k = 0; k < kBlock; ++k) n.in[2][0][k] = k == 0 ? 3.0 : 3.0 + 2.5 * k;
        n.node->inputModes[2] = kInputUniform;
        n.node->eval(n.node.get(), 0);
        const Out r = outputs(ref, 0, 0, 3.0);
        for (int k = 0; k < kBlock; ++k)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(n.node->lanes[0].outputs[c][k], r.o[c]) << "id " << id;
        EXPECT_GT(r.o[0] + r.o[1] + r.o[2], 0.0) << "id " << id;
    }
}

// With p1 = 0 the lines whose hash is below 64 still show, faded by (64 − h)/64.
TEST(F34Shapes, RandomVerticalsWithoutAmountKeepTheLowestLines) {
    SpatialNode n(kF34, 4);
    n.set(0, 0.5, 1);
    const uint32_t* perm = n.world->tables.perm;
    int found = 0;
    for (int i = -600; i < 600 && found < 3; ++i) {
        const uint32_t h = perm[(uint32_t(i) + 517u) & 1023u];
        const double rho = double(h) / 64.0;
        const double centre = i + 0.75 - rho / 2.0;
        const double cover = outputs(n, h < 64 ? centre : i + 0.5, 0, 0).o[3];
        if (h < 64) {
            EXPECT_NEAR(cover, 4.0 * (64.0 - h) / 64.0, 1e-12) << i;
            ++found;
        } else {
            EXPECT_EQ(cover, 0.0) << i;
        }
    }
    EXPECT_EQ(found, 3);
}

// Fault 5: cell and hash arithmetic wraps in 32 bits (UBSan-clean far out).
TEST(F34Shapes, FarPointsStayDefined) {
    for (short id : {4, 38}) {
        SpatialNode n(kF34, id);
        n.set(1, 0.5, 16);
        for (double x : {3e9, -3e9, 1e250 * 0.999, -1e250})
            for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(outputs(n, x, -x, 0.5).o[c])) << id << " " << x;
    }
}

TEST(F34Shapes, RandomPolygonsFirstLatticeWinsTies) {
    SpatialNode n(kF34, 38);
    const uint32_t* perm = n.world->tables.perm;
    PolyAccumulator first, second;
    // Two cells whose capped height is reached at the centre: both cover
    // the point at the same height; only the first stores its colour.
    ASSERT_EQ(f2dregionZPolyB(perm, 0, 0, 0.5, 0, 0, first), 1);
    const int kept = first.colour;
    for (int32_t i = 2; i < 200; i += 2) {
        second = first;
        f2dregionZPolyB(perm, 0, 0, 0.5, i, 0, second);
        if (second.cover == first.cover) {
            EXPECT_EQ(second.colour, kept) << i;
        }
    }
}

// The block-empty ids give `gINFINITY` on all four outputs of every sample
// when the first father's lane flag is raised, computing nothing. The
// stubs among them: their rows come with their own components.
TEST(F34Shapes, BlockEmptyIdsSkipTheBlock) {
    const short ids[] = {5,  6,  7,  12, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 30,
                         31, 32, 33, 34, 35, 36, 37, 38, 40, 41, 43, 45, 49, 50};
    ASSERT_EQ(std::size(ids), 29u);
    gfunc father{};
    int built = 0;
    for (short id : ids) {
        if (is_stub(id)) continue;
        ++built;
        SpatialNode n(kF34, id);
        n.node->fathers[0] = &father;
        for (short lane : {0, 5}) {
            father.lanes[lane].recursion = 1;
            n.at(0.3, 0.2, 1.0, 0, lane);
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < kBlock; ++k) EXPECT_EQ(n.node->lanes[lane].outputs[c][k], gINFINITY) << id;
            father.lanes[lane].recursion = 0;
            n.at(0.3, 0.2, 1.0, 0, lane);
            EXPECT_LT(n.node->lanes[lane].outputs[3][0], gINFINITY) << id;
        }
    }
    EXPECT_GE(built, 1);
}

// In the height-only pass every built f34 row's fourth output is the colour
// pass's, bit for bit, and no colour output is left empty by a skipped colour.
TEST(F34Shapes, HeightOnlyPassKeepsTheFourthOutput) {
    for (short id = 0; id < kF34Family.idCount; ++id) {
        if (is_stub(id) || id == 52) continue;
        SpatialNode n(kF34, id);
        for (const double* p : {(const double[3]){0.1, 0.2, 1.5}, (const double[3]){0.6, -0.3, 7.0}}) {
            n.world->lanes[0].fractal.flag = 0;
            const Out colour = outputs(n, p[0], p[1], p[2]);
            n.world->lanes[0].fractal.flag = 1;
            const Out height = outputs(n, p[0], p[1], p[2]);
            n.world->lanes[0].fractal.flag = 0;
            EXPECT_EQ(std::memcmp(&colour.o[3], &height.o[3], sizeof(double)), 0) << "id " << id;
        }
    }
}

// Every built f34 row under every packing flag on its three inputs, the
// first father's block-empty flag raised and not, and the height-only pass:
// never a NaN, never ±∞, and the lane's settings (its colour record
// included) as they were.
TEST(F34Shapes, SweepOfPackingFlagsEmptyBlocksAndHeightOnlyPasses) {
    const double values[] = {0.0, 0.7, -3e9, 1e250, kNaN, std::numeric_limits<double>::infinity()};
    gfunc father{};
    for (short id = 0; id < kF34Family.idCount; ++id) {
        if (is_stub(id)) continue;
        SpatialNode n(kF34, id);
        n.node->fathers[0] = &father;
        for (int16_t flag = 0; flag <= 3; ++flag) {
            for (int i = 0; i < 3; ++i) n.node->inputModes[i] = flag;
            for (int empty : {0, 1})
                for (int16_t relief : {0, 1})
                    for (double v : values) {
                        father.lanes[2].recursion = static_cast<uint16_t>(empty);
                        n.world->lanes[2].fractal.flag = relief;
                        const fractalsinfos before = n.world->lanes[2].fractal;
                        for (int i = 0; i < 3; ++i)
                            for (int c = 0; c < kMaxOutputs; ++c)
                                for (int k = 0; k < kBlock; ++k) n.in[i][c][k] = (k + c + i) % 2 ? v : 0.3 * (k - i);
                        n.node->eval(n.node.get(), 2);
                        for (int c = 0; c < 4; ++c)
                            for (int k = 0; k < kBlock; ++k) {
                                const double o = n.node->lanes[2].outputs[c][k];
                                ASSERT_TRUE(o == gINFINITY || std::isfinite(o))
                                    << "id " << id << " flag " << flag << " empty " << empty << " relief " << relief
                                    << " value " << v << " output " << c + 1 << ": " << o;
                            }
                        ASSERT_EQ(n.world->lanes[2].fractal.colors, before.colors) << id;
                        ASSERT_EQ(n.world->lanes[2].fractal.flag, before.flag) << id;
                    }
        }
        n.world->lanes[2].fractal.flag = 0;
    }
}
