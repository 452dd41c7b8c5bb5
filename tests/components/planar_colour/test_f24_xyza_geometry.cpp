// The Escher disk, the Apollonian gasket and the pyramid city of family f24:
// the descriptions' edge cases, the pyramid kinds, the gasket's inversion
// helper and the empty rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "components/planar_colour/f24_components.h"
#include "engine/eval_fixture.h"
#include "noise/kv_tables.h"
#include "rgba_fixture.h"

namespace {

constexpr double E = gINFINITY;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kHalfTurn = 3.141592653589793;

// The block hash of block (bx, 0), as the pyramid city computes it.
uint32_t block_hash(const KVtables* t, int32_t bx) {
    return t->perm[(static_cast<uint32_t>(bx >> 9) + t->perm[bx & kPermMask]) & kPermMask];
}

}  // namespace

TEST(F24XyzaGeometry, OutputKinds) {
    EXPECT_EQ(RgbaNode(33).node->outputKind, 16);
    EXPECT_EQ(RgbaNode(34).node->outputKind, 16);
    EXPECT_EQ(RgbaNode(57).node->outputKind, 11);
}

TEST(F24XyzaGeometry, EscherDiskRaisesItsDiskNumberAndMarksTheOutside) {
    RgbaNode n(33);
    n.set(2.5, 0.532, 0);
    EXPECT_EQ(n.node->params[0], 3.0);
    EXPECT_EQ(work_as<F24EscherWork>(n.node.get())->n, 3);
    for (double x : {3.2, 5.0, 100.0, -1e200}) {
        const RgbaNode::Out o = n.at4(x, 0.5);
        EXPECT_EQ(o[0], 0.0);
        EXPECT_EQ(o[1], 0.0);
        EXPECT_EQ(o[2], 0.0);
        EXPECT_LE(o[3], 0.0);
        EXPECT_GE(o[3], -2.0);
    }
    // Inside: full coverage at the middle; typed counts stay in the table.
    EXPECT_DOUBLE_EQ(n.at4(0, 0)[3], 4.0);
    n.set(50, 0.532, 0);
    EXPECT_EQ(n.node->params[0], 50.0);
    EXPECT_EQ(work_as<F24EscherWork>(n.node.get())->n, 8);
    EXPECT_TRUE(std::isfinite(n.at4(0.5, 0.3)[0]));
}

TEST(F24XyzaGeometry, GasketEdgeCases) {
    RgbaNode n(34);
    const RgbaNode::Out o = n.at4(0, 0);
    EXPECT_EQ(o[0], 0.0);
    EXPECT_EQ(o[1], 0.0);
    EXPECT_EQ(o[2], 0.0);
    EXPECT_EQ(o[3], 3.0);
    // Above the band: empty x', y', z, and 0.75 × gINFINITY.
    for (double y : {kHalfTurn, 4.0, 100.0}) {
        const RgbaNode::Out a = n.at4(0.3, y);
        EXPECT_EQ(a[0], E);
        EXPECT_EQ(a[1], E);
        EXPECT_EQ(a[2], E);
        EXPECT_EQ(a[3], 0.75 * E);
    }
    // Y = −2: solid ground.
    const RgbaNode::Out g = n.at4(0.3, -2 * kHalfTurn);
    EXPECT_EQ(g[0], 0.0);
    EXPECT_EQ(g[1], 0.0);
    EXPECT_EQ(g[2], 8.0);
    EXPECT_DOUBLE_EQ(g[3], 0.375);
    // An empty x is empty, whatever y.
    EXPECT_TRUE(n.empty_at(E, 0.1));
    EXPECT_TRUE(n.empty_at(kNaN, 0.1));
    EXPECT_TRUE(n.empty_at(0.1, kInf));
    // X0 stays in −1..1 for any finite x.
    for (double x : {-1e300, -3e9, -2 * kHalfTurn, 1e15, 1e249}) {
        const RgbaNode::Out p = n.at4(x, 0.2);
        EXPECT_GE(p[0], -1.0);
        EXPECT_LE(p[0], 1.0);
    }
}

TEST(F24XyzaGeometry, AppolinversionWritesTheCoverageOfAPointInNoCircle) {
    struct Case {
        double x, y;
        short last;
        double want[4];  // NaN: not checked
    };
    const double d = kNaN;
    const Case cases[] = {
        {-1, 0, 16, {77, 77, 77, 0}},                // in no circle: 4·(1 − q), the rest untouched
        {0.95, 0.95, 16, {d, d, d, d}},              // near a centre: inverted into the band
        {0.5, -0.9, 0, {d, d, d, d}},                // one inversion at most
        {1, 1, 16, {77, 77, 77, -4}},                // a circle's centre has no image: in no circle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        vec4 rec = {77, 77, 77, 77};
        Appolinversion(c.x, c.y, &rec, 0, c.last);
        const double got[4] = {rec.x, rec.y, rec.z, rec.w};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FALSE(std::isnan(got[k]));
            if (!std::isnan(c.want[k])) {
                EXPECT_DOUBLE_EQ(got[k], c.want[k]) << k;
            }
        }
        EXPECT_NE(rec.w, 77.0);
    }
}

TEST(F24XyzaGeometry, PyramidKindTable) {
    // A permutation with P[k] = k + 512 below 512: block (k, 0) has hash k,
    // and a rehash adds 512.
    auto t = std::make_unique<KVtables>();
    for (int k = 0; k < kPermSize; ++k) t->perm[k] = static_cast<uint32_t>(k < 512 ? k + 512 : k - 512);
    t->perm[kPermSize] = t->perm[0];
    struct Case {
        int kind, lx, ly;
        double a, x, y;
        bool rehash;
    };
    const Case cases[] = {
        {0, 5, 6, 0.125, 0.3125, 0.1875, false},  // capped at 0.125
        {1, 5, 6, 0.0625, 0.3125, 0.1875, false},
        {2, 5, 6, 1.125, 1.25, 0.75, false},
        {5, 8, 6, 0, 1.75, 1.25, false},          // the middle column is street; no rehash right of it
        {5, 3, 6, 1, 0.25, 1.25, true},           // folded at 4, rehashed left
        {5, 3, 0, 0, 0.25, 1.75, false},          // a street cell: flat, not rehashed
        {6, 3, 6, 3, 1.0 / 6, 0.5, false},        // fy ← 2·fy − 8
        {9, 3, 6, 0, 1.5, 5.0 / 6, false},        // fx ← 2·fx − 8 (below 1: flat)
        {11, 10, 10, 1, 1.5, 1.5, false},
        {11, 3, 10, 0, 0.5, 1.5, false},
        {12, 3, 10, 1, 0.5, 1.5, false},
        {13, 0, 3, 0, 1.75, 0.25, true},          // rehashed, street cells included
        {13, 3, 9, 1, 0.25, 1.25, false},
        {14, 5, 6, 4.5, 0.3125, 0.1875, false},
        {15, 5, 6, 0, 0.3125, 0.1875, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " cell " << c.lx << ", " << c.ly);
        vec4 rec = {16.0 * c.kind + c.lx + 0.5, c.ly + 0.5, 0, 0};
        PyraStreetsNetwork(t.get(), 16 * c.kind + c.lx, c.ly, 16, &rec);
        EXPECT_DOUBLE_EQ(rec.w, c.a);
        EXPECT_DOUBLE_EQ(rec.x, c.x);
        EXPECT_DOUBLE_EQ(rec.y, c.y);
        EXPECT_DOUBLE_EQ(rec.z, (c.kind + (c.rehash ? 512 : 0)) / 128.0);
    }
}

TEST(F24XyzaGeometry, PyramidSparsenessLeavesBlocksFlatByKind) {
    for (double p2 : {0.0, 1.0}) {
        RgbaNode n(57);
        n.set(1, p2, 0.125);  // frequency 1: one cell a unit
        const int T = p2 == 0 ? 16 : 256;
        for (int32_t bx = 0; bx < 64; ++bx) {
            double most = 0;
            for (int lx = 1; lx < 16; ++lx)
                for (int ly = 1; ly < 16; ++ly) most = std::max(most, n.at4(16.0 * bx + lx + 0.5, ly + 0.5)[3]);
            const uint32_t kind = block_hash(&n.world->tables, bx) % T;
            EXPECT_EQ(most > 0, kind < 15) << "block " << bx << " kind " << kind;
        }
    }
    // A NaN Sparseness keeps 16 kinds; saturated cells give numbers.
    RgbaNode n(57);
    n.set(1, kNaN, 1);
    for (double v : {3e9, -3e9, 1e249, -1e249})
        for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(n.at4(v, -v)[c]));
    EXPECT_TRUE(n.empty_at(E, 0));
}
