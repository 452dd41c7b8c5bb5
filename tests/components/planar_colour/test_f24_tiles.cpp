// The f24 tilings, the LED array and the time-driven patchwork.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "colour/colour_tables.h"
#include "noise/cell_procedures.h"
#include "noise/maze_lattices.h"
#include "rgba_fixture.h"

namespace {

// Equals 8/255, so a channel byte of 255 becomes 8.0 and a byte of 0 stays 0.
constexpr double kUnit = 0.03137254901960784;

// Colour entry e of the tilings' table for colour cycle p, in colour units.
void entry(double p, int e, double* rgb) {
    uint32_t table[3];
    GetParam1DColorTable(table, p, 3);
    // Each entry packs its channels from bit 16 downwards: c = 0, 1 and 2 shift by 16, 8 and 0
    // before the low byte is kept.
    for (int c = 0; c < 3; ++c) rgb[c] = double((table[e] >> (16 - 8 * c)) & 255) * kUnit;
}
// Compares the three colour outputs exactly, with no tolerance, and leaves the fourth output, the
// coverage, to the caller.
bool has_entry(const RgbaNode::Out& o, double p, int e) {
    double rgb[3];
    entry(p, e, rgb);
    return o[0] == rgb[0] && o[1] == rgb[1] && o[2] == rgb[2];
}

}  // namespace

TEST(F24Tiles, ColorTilesCentresJointsAndNeighbours) {
    RgbaNode n(29);
    auto centre = n.at4(0.5, 0.5);
    EXPECT_EQ(centre[3], 4.0);
    EXPECT_TRUE(has_entry(centre, 0.5, 0));
    EXPECT_EQ(n.at4(0.0, 0.5)[3], 0.0);
    EXPECT_TRUE(has_entry(n.at4(1.5, 0.5), 0.5, 1));
    EXPECT_TRUE(has_entry(n.at4(1.5, 1.5), 0.5, 2));
    // A negative cell has its own expectation: the entries 0, 1 and 2 above fit (i + j) mod 3 for
    // unit cells, but at cell (-1, -1) a floored remainder of -2 would give 1, not 2.
    EXPECT_TRUE(has_entry(n.at4(-0.5, -0.5), 0.5, 2));
}

TEST(F24Tiles, TriangleTilesJointAtTheOrigin) {
    RgbaNode n(17);
    EXPECT_EQ(n.at4(0.0, 0.0)[3], 0.0);
    EXPECT_GT(n.at4(0.31, 0.17)[3], 0.0);
}

TEST(F24Tiles, HexagonalTilesNegativeIndicesAndSliders) {
    RgbaNode n(18);
    // Cells far below zero: coverage within 0..4 and one of the three entries.
    for (double x : {-3.3, -17.8, -250.1})
        for (double y : {-1.7, -40.2}) {
            auto o = n.at4(x, y);
            EXPECT_GE(o[3], 0.0);
            EXPECT_LE(o[3], 4.0);
            EXPECT_TRUE(has_entry(o, 0.5, 0) || has_entry(o, 0.5, 1) || has_entry(o, 0.5, 2)) << x << " " << y;
        }
    double lo[3], hi[3];
    arb_findparamrange(n.node.get(), lo, hi);
    // The third parameter's upper bound differs within the family: 4 for id 18, 8 for ids 17 and
    // 29.
    EXPECT_EQ(hi[2], 4.0);
    for (short id : {17, 29}) {
        RgbaNode m(id);
        arb_findparamrange(m.node.get(), lo, hi);
        EXPECT_EQ(hi[2], 8.0);
    }
}

TEST(F24Tiles, EmptyXGivesFourEmpties) {
    for (short id : {17, 18, 29, 8, 52}) EXPECT_TRUE(RgbaNode(id).empty_at(gINFINITY, 0.4)) << id;
}

TEST(F24Led, StylesMatchTheColourerCalls) {
    RgbaNode n(8);
    const KVtables* t = &n.world->tables;
    // Zeroes the colour before each call, so no result can carry over from the previous one.
    auto direct = [&](ColorCellProc proc, double X, double Y, vec4* c) {
        *c = {0, 0, 0, 0};
        return fmazeColorTriangle(t, X, Y, proc, c, -3);
    };
    // Passed to the node as its third parameter and multiplied into the coordinates of the direct
    // calls, so both sample the same place: x = 0.13 is looked up at 0.26.
    const double f = 2;
    for (double x : {0.13, 1.71, -2.42, 5.05})
        for (double y : {0.27, -3.61, 4.4}) {
            vec4 c0, c1, c2;
            const double a0 = direct(LABTXT_lightmaze, f * x, f * y, &c0);
            const double a1 = direct(LABTXT_lmaze1, f * x, f * y, &c1);
            const double a2 = direct(LABTXT_lmaze2, f * x, f * y, &c2);
            struct Case { double p2, v; vec4 c; };
            // The second parameter runs through the three patterns at 0, 0.5 and 1. At 0.25,
            // halfway between the first two, value and colour are both the plain mean.
            const Case cases[] = {
                {0.0, a0, c0},
                {0.5, a1, c1},
                {0.25, (a0 + a1) / 2, {(c0.x + c1.x) / 2, (c0.y + c1.y) / 2, (c0.z + c1.z) / 2, 0}},
                {1.0, a2, c2},
            };
            for (const Case& k : cases) {
                n.set(1, k.p2, f);
                auto o = n.at4(x, y);
                // The node scales the pattern's value by 4 and its colour by 8; the tolerance
                // leaves room for rounding in the blend.
                EXPECT_NEAR(o[3], 4 * k.v, 1e-12) << k.p2;
                EXPECT_NEAR(o[0], 8 * k.c.x, 1e-12) << k.p2;
                EXPECT_NEAR(o[1], 8 * k.c.y, 1e-12) << k.p2;
                EXPECT_NEAR(o[2], 8 * k.c.z, 1e-12) << k.p2;
            }
        }
}

TEST(F24Led, ALoneLitPointGlowsOnlyWithinOne) {
    // Writes a colour at every lattice point but lights only (0, 0), so colour leaking from unlit
    // points would show in the checks below.
    auto lone = [](const KVtables*, int32_t i, int32_t j, vec4* colour) {
        colour->x = 0.5, colour->y = 0.25, colour->z = 0.0;
        return i == 0 && j == 0 ? 1.0 : 0.0;
    };
    KVtables t{};
    vec4 c = {0, 0, 0, 0};
    EXPECT_EQ(fmazeColorTriangle(&t, 0.0, 0.0, lone, &c, -3), 1.0);
    // At the lit point itself each channel comes out 0.25 above the colour given: 0.5, 0.25 and 0
    // become 0.75, 0.5 and 0.25.
    EXPECT_EQ(c.x, 0.75);
    EXPECT_EQ(c.y, 0.5);
    EXPECT_EQ(c.z, 0.25);
    // The squared distances from the origin are 1, 1, 1.28 and 1.0525, so the rim itself already
    // counts as dark.
    for (auto [x, y] : {std::pair{1.0, 0.0}, {0.0, -1.0}, {0.8, 0.8}, {-0.75, 0.7}}) {
        c = {0, 0, 0, 0};
        EXPECT_EQ(fmazeColorTriangle(&t, x, y, lone, &c, -3), 0.0) << x << " " << y;
        EXPECT_EQ(c.x, 0.0);
    }
}

TEST(F24Led, EveryLitPointOfTheThirdPatternHasAColour) {
    // Lit points are never black, however high their block's hash.
    RgbaNode n(8);
    const KVtables* t = &n.world->tables;
    // Counted so that the test cannot pass merely because no point in the grid was lit.
    int lit = 0;
    for (int32_t i = -64; i < 64; ++i)
        for (int32_t j = -64; j < 64; ++j) {
            vec4 c = {0.3, 0.3, 0.3, 0};  // a stale colour
            if (LABTXT_lmaze2(t, i, j, &c) > 0) {
                ++lit;
                ASSERT_GT(c.x + c.y + c.z, 0.0) << i << " " << j;
                // Still finding 0.3 here would mean the pattern lit the point without writing its
                // colour.
                ASSERT_NE(c.x, 0.3);
            } else {
                ASSERT_EQ(c.x + c.y + c.z, 0.0);
            }
            c = {0.3, 0.3, 0.3, 0};
            if (LABTXT_lmaze1(t, i, j, &c) == 0) {
                ASSERT_EQ(c.x + c.y + c.z, 0.0);
            }
        }
    EXPECT_GT(lit, 0);
}

TEST(F24Patchwork, ReadsWOncePerBlockAndStaysFinite) {
    RgbaNode n(52);
    auto set_w = [&](double w) {
        for (double& v : n.world->lanes[0].masterInputs[3]) v = w;
    };
    set_w(3.0);
    auto a = n.at4(0.7, -1.3);
    n.world->lanes[0].masterInputs[3][5] = 99.0;  // later samples of W are not read
    auto b = n.at4(0.7, -1.3);
    EXPECT_EQ(std::memcmp(a.v, b.v, sizeof a.v), 0);
    // These outputs come from the second run, in which sample 5 of W was 99, so that sample too
    // must match the rest.
    for (int k = 1; k < kBlock; ++k)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(n.node->lanes[0].outputs[c][k], a[c]);
    set_w(std::nan(""));
    auto z = n.at4(0.7, -1.3);
    set_w(0.0);
    auto zero = n.at4(0.7, -1.3);
    // Comparing bytes also tells 0.0 from -0.0, and would still work if an output were NaN, which
    // never equals itself.
    EXPECT_EQ(std::memcmp(z.v, zero.v, sizeof z.v), 0);  // a W that is no number reads as 0
    n.set(0.25, 0.25, 0.0);
    for (double x : {0.0, 5.0, -1e6})
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(n.at4(x, 2.0)[c])) << x;
}
