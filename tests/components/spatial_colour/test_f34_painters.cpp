// The f34 cellular colour and stroke painters: their work values, the
// detail fade of the cellular cells, the empty results, the planar
// gathering, and the faults mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "colour/colour_tables.h"
#include "components/spatial/spatial_fixture.h"
#include "f34_outputs.h"
#include "components/spatial_colour/f34_painters.h"
#include "engine/core/world_tables.h"
#include "noise/cellular3d.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUnit = 8.0 / 255.0;

vec3 lerp(double w, const vec3& p, const vec3& q) {
    return {p.x + w * (q.x - p.x), p.y + w * (q.y - p.y), p.z + w * (q.z - p.z)};
}

}  // namespace

TEST(F34Painters, WorkValuesOfMessageEight) {
    {
        SpatialNode n(kF34, 34);
        n.world->shadingColours[1] = {255, 51, 102, 204};
        n.set(3.0, 0.4, 6.0);
        const CellularWork& w = *work_as<CellularWork>(n.node.get());
        EXPECT_EQ(w.a, 6.0);
        EXPECT_DOUBLE_EQ(w.jitter, 1.44);
        EXPECT_EQ(w.f, 3.0);
        EXPECT_DOUBLE_EQ(w.invLn17, 1.0 / std::log(17.0));
        vec3 c[3];
        GetTripleColorCycle(c, 0.4, 1);
        EXPECT_DOUBLE_EQ(w.c[0].x, c[0].x * kUnit);
        EXPECT_DOUBLE_EQ(w.c[1].z, c[1].z * kUnit);
        // The cycle's third colour gives way to the world's second shading colour.
        EXPECT_DOUBLE_EQ(w.c[2].x, 51 * kUnit);
        EXPECT_DOUBLE_EQ(w.c[2].z, 204 * kUnit);
        const vec3 c3 = lerp(0.5, lerp(0.25, w.c[0], w.c[1]), w.c[2]);
        EXPECT_EQ(w.c[3].y, c3.y);
    }
    {
        SpatialNode n(kF34, 25);
        n.set(1.5, 0.3, 2.0);
        const StrokesWork& w = *work_as<StrokesWork>(n.node.get());
        EXPECT_DOUBLE_EQ(w.gain, (0.25 * 1.5 + 0.75) * kUnit);
        EXPECT_EQ(w.relief, 6.0);
        EXPECT_EQ(w.jitter, 150.0);
        ColourLoop loop;
        prepare_colour_loop(&loop, 0.3);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(w.loop.colours[i].green, loop.colours[i].green) << i;
    }
    {
        SpatialNode n(kF34, 23);
        n.set(1.5, 0.3, 4.0);
        const LineNetworkWork& w = *work_as<LineNetworkWork>(n.node.get());
        EXPECT_DOUBLE_EQ(w.gain, (0.5 * 1.5 + 0.5) * kUnit);
        EXPECT_EQ(w.relief, 6.0);
        EXPECT_EQ(w.f, 1.0);
        EXPECT_EQ(w.first.x, w.loop.colours[0].red);
        EXPECT_EQ(w.loop.colours[15].blue, w.loop.colours[0].blue);
    }
    {
        SpatialNode n(kF34, 20);
        n.set(0.5, 0.7, 2.0);
        const PaintStrokesWork& w = *work_as<PaintStrokesWork>(n.node.get());
        EXPECT_DOUBLE_EQ(w.gain, (0.25 * 0.5 + 0.75) * kUnit);
        EXPECT_EQ(w.relief, 2.0);
        EXPECT_EQ(w.jitter, 50.0);
        uint32_t words[4];
        GetParam1DColorTable(words, 0.7, 4);
        EXPECT_EQ(w.c[0].x, ((words[0] >> 16) & 255) * 0.5);
        EXPECT_EQ(w.c[1].y, (words[1] >> 8) & 255);
        EXPECT_EQ(w.c[2].z, words[2] & 255);
    }
}

// Cells of R/f pixels: drawn in full while f ≤ 0.33·R, blended towards C3
// and 0.12·A by t = (f − 0.33·R)/(0.5·f) up to 0.66·R, flat from there.
TEST(F34Painters, CellularCellsFadeOutBelowAFewPixels) {
    SpatialNode n(kF34, 34);
    n.set(2.0, 0.5, 4.0);  // f = 2
    const CellularWork& w = *work_as<CellularWork>(n.node.get());
    int drawn = 0;
    for (double x = -1.0; x < 1.0; x += 0.0913) {
        const double y = 0.3 - 0.6 * x, z = 0.41 * x + 0.2;
        n.world->lanes[0].pixelScale = 100.0;
        const Out full = outputs(n, x, y, z);
        n.world->lanes[0].pixelScale = 4.0;  // t = (2 − 1.32)/1
        const Out faded = outputs(n, x, y, z);
        const double t = (2.0 - 1.32) / 1.0;
        EXPECT_NEAR(faded.o[0], full.o[0] + t * (w.c[3].x - full.o[0]), 1e-12) << x;
        EXPECT_NEAR(faded.o[3], full.o[3] + t * (0.12 * w.a - full.o[3]), 1e-12) << x;
        for (double r : {2.0 / 0.66, 2.0}) {
            n.world->lanes[0].pixelScale = r;
            const Out flat = outputs(n, x, y, z);
            EXPECT_EQ(flat.o[1], w.c[3].y) << x;
            EXPECT_EQ(flat.o[3], 0.12 * w.a) << x;
        }
        drawn += full.o[3] != 0.12 * w.a;
    }
    EXPECT_GT(drawn, 0);
}

// No candidate below 0.6: F1 = F2 = 0.6 and no edge (relief 0, and the
// colour, C2 + L·(base − C2) with L = ln 1/ln 17, the shading colour C2);
// a tie of smallest distances makes no edge either: F2 skips it.
TEST(F34Painters, CellularEdgeSkipsTiesAndCapsAtSixTenths) {
    struct Case {
        double d2[3];
        double f1, f2;
        int nearest;
    } cases[] = {
        {{0.7, 0.9, 1.2}, 0.6, 0.6, -1},
        {{0.2, 0.2, 0.5}, 0.2, 0.5, 0},
        {{0.3, 0.1, 0.1}, 0.1, 0.3, 1},
        {{0.1, 0.1, 0.1}, 0.1, 0.6, 0},
    };
    for (const Case& c : cases) {
        CellCandidates list;
        list.count = 3;
        for (int i = 0; i < 3; ++i) list.c[i] = {c.d2[i], uint32_t(i)};
        const CellularEdge e = cellular_edge(list);
        EXPECT_EQ(e.f1, c.f1);
        EXPECT_EQ(e.f2, c.f2);
        EXPECT_EQ(e.nearest, c.nearest);
    }
}

// Without a candidate (a far sample, or a frequency that is no number —
// fault 3: the fraction test lets NaN leave by the empty path) the strokes
// give relief −0.5·p1 and black, the paint strokes C0 × the gain, the
// cellular cells C3 and 0.12·A, the line network zeros.
TEST(F34Painters, EmptyPathsWithoutCandidates) {
    for (short id : {25, 20, 34, 23}) {
        SpatialNode n(kF34, id);
        for (double p3 : {2.0, kNaN}) {
            n.set(1.5, 0.5, p3);
            for (double x : {3e10, -3e10, 0.3}) {
                if (p3 == 2.0 && x == 0.3) continue;
                const Out o = outputs(n, x, 0.2, 0.7);
                SCOPED_TRACE(testing::Message() << id << " p3 " << p3 << " x " << x);
                if (id == 25) {
                    EXPECT_EQ(o.o[3], -0.75);
                    EXPECT_EQ(o.o[0], 0.0);
                } else if (id == 20) {
                    const PaintStrokesWork& w = *work_as<PaintStrokesWork>(n.node.get());
                    EXPECT_EQ(o.o[3], -0.75);
                    EXPECT_EQ(o.o[1], w.gain * w.c[0].y);
                } else if (id == 34) {
                    const CellularWork& w = *work_as<CellularWork>(n.node.get());
                    EXPECT_EQ(o.o[3], 0.12 * w.a);
                    EXPECT_EQ(o.o[0], w.c[3].x);
                } else {
                    for (int k = 0; k < 4; ++k) EXPECT_EQ(o.o[k], 0.0);
                }
            }
        }
    }
}

// Empty x: `gINFINITY` on all four outputs, but the line network, which
// makes no empty test, gives zeros (as stated, kept).
TEST(F34Painters, EmptyXIsEmptyButTheLineNetworkGivesZeros) {
    for (short id : {34, 25, 20, 23})
        for (double x : {gINFINITY, kNaN}) {
            SpatialNode n(kF34, id);
            const Out o = outputs(n, x, 0.1, 0.2);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(o.o[k], id == 23 ? 0.0 : gINFINITY) << id << " " << x;
        }
}

// The line network skips lines whose permutation value is 512 or more.
TEST(F34Painters, LineNetworkSkipsTheUpperHalfOfThePermutation) {
    for (bool upper : {true, false}) {
        SpatialNode n(kF34, 23);
        for (uint32_t i = 0; i <= 1024; ++i) n.world->tables.perm[i] = (upper ? 512u : 0u) + ((i * 37u) & 511u);
        arb_compRndVecTable(n.world.get());
        n.set(1.0, 0.5, 4.0);
        double most = 0;
        for (double x = -2.0; x < 2.0; x += 0.0317) most = std::max(most, outputs(n, x, 0.7 * x, 1.3).o[3]);
        if (upper) EXPECT_EQ(most, 0.0);
        else EXPECT_GT(most, 0.0);
    }
}

// The planar gathering: four cells per layer in the order (i, j),
// (i, j + 1), (i + 1, j), (i + 1, j + 1), index P(i) + (i >> 9) + j.
// Fault 1: next to the largest cell the index wraps in 32 bits.
TEST(F34Painters, PlanarGatheringOrderAndIndices) {
    SpatialNode n(kF34, 25);
    const KVtables* t = &n.world->tables;
    const LayerOffset none[1] = {{0.0, 0.0}};
    for (double X : {0.5, -0.5, 2147483646.5, -2147483647.5})
        for (double Y : {0.5, -1000.5, 2147483646.5}) {
            StrokeCandidates list;
            gather_strokes(t, X, Y, none, 1, &list);
            const int64_t i = int64_t(std::floor(X)), j = int64_t(std::floor(Y));
            int k = 0;
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    const int64_t ia = i + a, wrapped = ia > INT32_MAX ? ia - 4294967296 : ia;
                    const uint32_t c = uint32_t(uint64_t(t->perm[uint64_t(wrapped) & 1023] + (wrapped >> 9) + j + b));
                    const double dx = (X - double(i)) - a + 0.25 * t->rndvec[c & 1023].x;
                    const double dy = (Y - double(j)) - b + 0.25 * t->rndvec[c & 1023].y;
                    if (!(dx * dx + dy * dy < 0.5625)) continue;
                    ASSERT_LT(k, list.count) << X << " " << Y;
                    EXPECT_EQ(list.c[k].c, c) << X << " " << Y;
                    EXPECT_EQ(list.c[k].dx, dx);
                    ++k;
                }
            EXPECT_EQ(k, list.count) << X << " " << Y;
        }
}

// In " z Strokes" the direction turns with z/4 while the colour repeats
// every 8 units of z: without jitter the colour is the loop's at z/8 times
// the strokes' weight, so z and z + 8 share its hue but not the strokes.
TEST(F34Painters, StrokeColourRepeatsEveryEightUnitsOfZ) {
    SpatialNode n(kF34, 25);
    n.set(0.0, 0.5, 2.0);
    int compared = 0, differ = 0;
    for (double x = -1.0; x < 1.0; x += 0.0377) {
        const Out a = outputs(n, x, 0.3, 1.0), b = outputs(n, x, 0.3, 9.0);
        if (!(a.o[1] > 1e-6 && b.o[1] > 1e-6)) continue;
        EXPECT_NEAR(a.o[0] / a.o[1], b.o[0] / b.o[1], 1e-9) << x;
        ++compared;
        differ += std::fabs(a.o[1] - b.o[1]) > 1e-6;
    }
    EXPECT_GT(compared, 0);
    EXPECT_GT(differ, 0);
}
