// The f22 mirrors and tilings: formulas, the edge cases of their
// description, the tilings' cells on the identity permutation, and the
// faults mended (stale samples, vertex NaN, unbounded counts, saturated cells).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "components/planar/f22_components.h"
#include "noise/lattice.h"
#include "planar_fixture.h"

namespace {

constexpr double kPI = 3.141592653589793;

using Point = PlanarNode::Point;

double fold(double a) {
    const double m = std::fabs(a) - 2 * std::trunc(std::fabs(a) / 2);
    return m <= 1 ? m : 2 - m;
}

}  // namespace

TEST(F22Mirrors, EdgeCasesOfTheDescription) {
    struct Case {
        const char* what;
        short id;
        double p1, p2, p3, x, y;
        Point want;
    };
    const Case cases[] = {
        {"Mirrors 4 folds both axes", 21, 1, 0, 0, -2, -3, {2, 3}},
        {"Mirror at angle 0 is |x|", 54, 0, 0, 0, -2.5, 1.25, {2.5, 1.25}},
        {"Mirrors 6 on the x axis", 22, 1, 0, 0, 1, 0, {0.5, 0}},
        {"Distance Mirror sends 2·D to the origin", 28, 1, 1, -1, 8, 0, {0, 0}},
        {"Distance Mirror sends 2·D to the origin, off axis", 28, 1, 1, -1, 4.8, -6.4, {0, 0}},
        {"Distance Mirror keeps points inside D", 28, 1, 1, -1, 2, -3, {2, -3}},
        {"Branch N 1 is the smooth fold of x", 32, 1, 0, 0, 0.3, 2, {0.3 * 0.3 + 0.25, 2}},
        {"Branch N 1 is the smooth fold of x", 32, 1, 0.5, -1, -0.7, 1, {0.5 + 0.7, 0}},
        {"Tile & displace, negative whole cell: fraction 1", 29, 0, 4, kPI, -2, 0.25, {2, -1}},
        {"Disc Tiling at distance π or more", 34, 0.125, 0.5, -0.25, 3.1416, 0, {0.5, -0.25}},
        {"Disc Tiling at distance π or more", 34, 0.125, 0.5, -0.25, 3, -3, {0.5, -0.25}},
        {"Disc Tiling at the origin: the central disk", 34, 0.125, 0, 0, 0, 0, {0, 0.5}},
        {"Serpiensky at a lattice vertex (2, 0)", 35, 2, 0, 2, 2, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanarNode n(kF22, c.id);
        n.set(c.p1, c.p2, c.p3);
        const Point o = n.point_at(c.x, c.y);
        EXPECT_DOUBLE_EQ(o.x, c.want.x);
        EXPECT_DOUBLE_EQ(o.y, c.want.y);
    }
}

TEST(F22Mirrors, HexagonalMirrorsLimitsScaleAndWritesPhaseBack) {
    PlanarNode low(kF22, 8), quarter(kF22, 8);
    low.set(0.1, -0.5, -1);
    EXPECT_EQ(low.node->params[1], 0.0);  // a negative phase is stored back as 0
    EXPECT_EQ(low.node->params[0], 0.1);
    quarter.set(0.25, 0.0, -1);
    for (Point p : {Point{0.3, -0.2}, Point{-1.7, 2.9}, Point{5.5, 0.01}}) {
        const Point a = low.point_at(p.x, p.y), b = quarter.point_at(p.x, p.y);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
    // The fold at a chosen point, step by step.
    PlanarNode n(kF22, 8);
    n.set(2, 0.5, -1);
    const double x = 0.7, y = -1.9, S = 2;
    const double Y = y * (1 / S), sh = Y + 2771281.28;
    double b = sh - 3.4641016 * std::trunc(sh / 3.4641016), a = fold(x * (1 / S));
    for (int i = 0; i < 3; ++i) {
        const double a2 = fold(0.5 * a + 0.8660254 * b);
        b = 0.5 * b - 0.8660254 * a;
        a = a2;
    }
    const Point o = n.point_at(x, y);
    EXPECT_EQ(o.x, (0.5 * a + 0.8660254 * b + 0.5 * 0.33333333) * S);
    EXPECT_EQ(o.y, (0.5 * b - 0.8660254 * a + 0.5 * 0.57735026) * S);
}

TEST(F22Mirrors, FormulasAtChosenPoints) {
    const double x = 0.8, y = 1.3;
    // Mirrors 3: turned unless Y < −|X|·tan 30°.
    {
        PlanarNode n(kF22, 30);
        n.set(1.5, 0.25, -0.5);
        const double X = 1.5 * x, Y = 1.5 * y;
        const bool below = X * 0.5773502717125849 > Y && -X * 0.5773502717125849 > Y;
        ASSERT_FALSE(below);
        const Point o = n.point_at(x, y);
        EXPECT_EQ(o.x, std::fabs(0.5 * std::fabs(X) - 0.8660254 * Y) + 0.25);
        EXPECT_EQ(o.y, std::fabs(-0.8660254 * std::fabs(X) - 0.5 * Y) - 0.5);
        const Point below2 = n.point_at(0.1, -2);
        EXPECT_EQ(below2.x, std::fabs(1.5 * 0.1) + 0.25);
        EXPECT_EQ(below2.y, std::fabs(1.5 * -2) - 0.5);
    }
    // Hexagonal Sin: three table sines 60° apart.
    {
        PlanarNode n(kF22, 9);
        n.set(2, -1, -1);
        const KVtables* t = &n.world->tables;
        const double X = x * 0.5, Y = y * 0.5;
        const double X1 = 0.5 * X + 0.8660254 * Y, Y1 = 0.5 * Y - 0.8660254 * X;
        const double X2 = 0.5 * X1 + 0.8660254 * Y1, Y2 = 0.5 * Y1 - 0.8660254 * X1;
        const double X3 = 0.5 * X2 + 0.8660254 * Y2, Y3 = 0.5 * Y2 - 0.8660254 * X2;
        const Point o = n.point_at(x, y);
        EXPECT_EQ(o.x, 2 * (TableSin(t, X1) + TableSin(t, X2) + TableSin(t, X3)));
        EXPECT_EQ(o.y, 2 * (TableSin(t, Y1) + TableSin(t, Y2) + TableSin(t, Y3)));
    }
    // Orthogonal Mirror tiles, with Sy below 0.25 keeping the period 1/4.
    {
        PlanarNode n(kF22, 55);
        n.set(1.5, 0.05, -1);
        const double sx = 2 * 1.5, sy = 0.05 * sx;
        const Point o = n.point_at(x, y);
        EXPECT_EQ(o.x, (fold(x * (1 / sx) + 0.5) - 0.5) * sx);
        EXPECT_EQ(o.y, (fold(y * 4 + 0.5) - 0.5) * sy);
        n.set(0.01, 0, -1);  // Sx at least 0.25; p2 = 0 gives y' = 0
        const Point z = n.point_at(x, y);
        EXPECT_EQ(z.x, (fold(x * 4 + 0.5) - 0.5) * 0.25);
        EXPECT_EQ(z.y, 0.0);
    }
    // Hexagonal tiles: the coordinate around the centre of the hexagon.
    {
        PlanarNode n(kF22, 33);
        n.set(2, 0.5, 0.5);
        const double w0 = std::sin(kPI / 6), w1 = 1 / std::cos(kPI / 6);
        const double X = x / 0.5, Y = y / 0.5, b = w1 * Y, a = X - w0 * b;
        const double ia = std::floor(a), ib = std::floor(b);
        double fa = a - ia, fb = b - ib;
        const int i = ((int(ia) % 3) + 3) % 3, j = ((int(ib) % 3) + 3) % 3;
        const int colour = ((i - j) % 3 + 3) % 3;
        if (colour == 1 && 1 - fa <= fb) fa -= 1, fb -= 1;
        if (colour == 2) fb -= 1;
        if (colour == 0) fa -= 1;
        const Point o = n.point_at(x, y);
        EXPECT_DOUBLE_EQ(o.x, 2 * (w0 * fb + fa) + 0.5);
        EXPECT_DOUBLE_EQ(o.y, 2 * fb / w1);
    }
}

TEST(F22Mirrors, CircleTableIsTheLibrarysSinesAndCosines) {
    const double table[8][3] = {
        {1.0471975511965976, 0.8660254037844386, 0.5000000000000001},
        {0.5235987755982988, 0.49999999999999994, 0.8660254037844387},
        {0.2617993877991494, 0.25881904510252074, 0.9659258262890683},
        {0.1308996938995747, 0.13052619222005157, 0.9914448613738104},
        {0.06544984694978735, 0.06540312923014306, 0.9978589232386035},
        {0.032724923474893676, 0.03271908282177614, 0.9994645874763657},
        {0.016362461737446838, 0.01636173162648678, 0.9998661379095618},
        {0.008181230868723419, 0.008181139603937128, 0.9999665339174011},
    };
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(gCircletilevec[k].angle, table[k][0]) << k;
        EXPECT_EQ(gCircletilevec[k].sine, table[k][1]) << k;
        EXPECT_EQ(gCircletilevec[k].cosine, table[k][2]) << k;
    }
}

// Tile & displace on tables whose permutation is the identity and whose
// gradient k is (k, −k): the cell (ix, iy) reads entry ((ix >> 8) + (ix & 1023)
// + iy) & 1023, summed without overflow at the saturated cells.
TEST(F22Tilings, DisplaceTileHashesOnTheIdentityPermutation) {
    PlanarNode n(kF22, 29);
    KVtables& t = n.world->tables;
    for (int k = 0; k <= kPermSize; ++k) {
        t.perm[k] = uint32_t(k & kPermMask);
        t.grad[k] = {float(k & kPermMask), -float(k & kPermMask)};
    }
    n.set(64, 0, kPI);  // a = 1, f = 1, tiles of side 1 without scaling
    struct Case {
        double x, y;
        int32_t ix, iy;
    };
    const Case cases[] = {
        {0.5, 0.5, 0, 0},
        {300.25, 7.5, 300, 7},
        {70000.5, -2.5, 70000, -3},
        {-0.5, -1.0, -1, -2},                                   // a negative whole number: the cell below
        {3e9, 3e9, INT32_MAX, INT32_MAX},                       // saturated cells
        {-3e9, -3e9, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const uint32_t index = (uint32_t(c.ix >> 8) + uint32_t(c.ix & kPermMask) + uint32_t(c.iy)) & kPermMask;
        const Point o = n.point_at(c.x, c.y);
        EXPECT_EQ(o.x, double(index));
        EXPECT_EQ(o.y, -double(index));
    }
}

TEST(F22Tilings, HexagonalCellsAtTheLowestAndHighestCells) {
    for (short id : {short(33), short(35)}) {
        PlanarNode n(kF22, id);
        for (double v : {-1e12, 1e12, -3e9, 3e9}) {
            const Point o = n.point_at(v, v * 0.5);
            EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y)) << id << " at " << v;
        }
    }
}

// Fault: a point no turn brings into the wedge kept the lane's stale output
// (pictures then depended on the bands). Points a rounding error away from a
// wedge's edge land in none; they are empty now, and every sample is written.
TEST(F22Mirrors, BranchNWritesEverySample) {
    int empty = 0;
    for (double p1 : {3.0, 6.0, 2.5}) {
        PlanarNode n(kF22, 32);
        n.set(p1, 0, 0);
        for (double x : {-2.2655965784226038e-15, -2.3800215215214225e-15, -7.347880794884119e-19, 0.3}) {
            for (double y : {-3.7, -0.001, 0.8}) {
                for (auto& out : n.node->lanes[0].outputs)
                    for (double& v : out) v = -7.25e77;
                const Point o = n.point_at(x, y);
                ASSERT_NE(o.x, -7.25e77);
                ASSERT_NE(o.y, -7.25e77);
                if (o.x == gINFINITY) {
                    EXPECT_EQ(o.y, gINFINITY);
                    ++empty;
                }
            }
        }
    }
    EXPECT_GT(empty, 0);
}

// Fault: a typed or keyed branch count of 1e9 asked for 1e9 turns per
// sample; it runs as 18 (NaN as 1), for the angles and the turns alike.
TEST(F22Mirrors, BranchCountIsClampedAtUse) {
    struct Case {
        double p1, same;
    };
    for (Case c : {Case{1e9, 18}, Case{-5, 1}, Case{std::nan(""), 1}, Case{18.5, 18}}) {
        PlanarNode n(kF22, 32), ref(kF22, 32);
        n.set(c.p1, 0.25, -0.5);
        ref.set(c.same, 0.25, -0.5);
        for (Point p : {Point{0.3, 0.9}, Point{-1.2, 0.4}, Point{0.05, -2}}) {
            const Point a = n.point_at(p.x, p.y), b = ref.point_at(p.x, p.y);
            EXPECT_EQ(a.x, b.x) << c.p1;
            EXPECT_EQ(a.y, b.y) << c.p1;
        }
    }
}

// Serpiensky subdivides at most half the lane's octave count of levels
// (kept within 2..200): with 2, once.
TEST(F22Tilings, SerpienskySubdivisionDepthFollowsTheOctaveCount) {
    // Level 1 turns (a, b) into (|a − b|, a + b). (0.35, 0.25) lies in the
    // middle triangle at once; (0.175, 0.125) after one subdivision;
    // (0.0875, 0.0625) after two.
    const TrianglePoint middle = triangle2D(0.35, 0.25, 0, -1, 2);
    EXPECT_DOUBLE_EQ(middle.r0, 0.2 / 0.8);
    EXPECT_DOUBLE_EQ(middle.r1, 0.8);
    const TrianglePoint once = triangle2D(0.175, 0.125, 0, -1, 2);
    EXPECT_DOUBLE_EQ(once.r0, 0.2 / 0.8);
    EXPECT_DOUBLE_EQ(once.r1, 0.8);
    const TrianglePoint twice2 = triangle2D(0.0875, 0.0625, 0, -1, 2);
    EXPECT_EQ(twice2.r0, 0.0);
    EXPECT_EQ(twice2.r1, 0.0);
    const TrianglePoint twice16 = triangle2D(0.0875, 0.0625, 0, -1, 16);
    EXPECT_DOUBLE_EQ(twice16.r1, 0.8);
    // A count beyond 200 is 200; the vertex b = 0 gives (0, 0), no NaN.
    for (double a : {0.0, 0.1, 0.123456, 0.5}) {
        for (double b : {0.0, 1e-9, 0.3, 0.77}) {
            const TrianglePoint big = triangle2D(a, b, 1, -1, 32767), capped = triangle2D(a, b, 1, -1, 200);
            EXPECT_EQ(big.r0, capped.r0);
            EXPECT_EQ(big.r1, capped.r1);
            const TrianglePoint up = triangle2D(a, b, 0, 1, 16);
            EXPECT_FALSE(std::isnan(up.r0) || std::isnan(up.r1)) << a << ", " << b;
        }
    }
    // Through the node: the lane's octave count decides.
    PlanarNode n(kF22, 35);
    int differ = 0;
    for (double x = -2; x < 2; x += 0.0625) {
        n.world->lanes[1].fractal.octaves = 2;
        const Point shallow = n.point_at(x, 0.37, 1);
        n.world->lanes[1].fractal.octaves = 16;
        const Point deep = n.point_at(x, 0.37, 1);
        differ += shallow.x != deep.x || shallow.y != deep.y;
    }
    EXPECT_GT(differ, 0);
}

// Hexagonal Sin answers messages −1, 0, 4, 5 and 6 only.
TEST(F22Mirrors, HexagonalSinAnswersOnlyItsMessages) {
    PlanarNode n(kF22, 9);
    EXPECT_EQ(n.label(kMsgName), " Hexagonal Sin");
    EXPECT_EQ(n.label(kMsgParam1), "Scale ");
    n.node->params[0] = 0.0;  // left as typed: the divisor floor applies at use only
    const auto before = std::make_unique<gfunc>(*n.node);
    for (short m : {short(1), short(2), short(3), short(7), short(8), short(9), short(10)}) {
        n.world->labelBuffer[0] = 3;
        double a = -5, b = -6, c = -7;
        SendHandlerMessage(n.node.get(), m, &a, &b, &c);
        EXPECT_EQ(n.world->labelBuffer[0], 3) << m;
        EXPECT_EQ(a, -5) << m;
        EXPECT_EQ(std::memcmp(before.get(), n.node.get(), sizeof(gfunc)), 0) << m;
    }
}
