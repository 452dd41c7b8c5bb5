// " 3D Tree Structures #": the table turn, points worked by hand for each
// structure type at the levels where its steps differ (the level set through
// the tree's loop counter, M and N preset), the remembered values written,
// the empty and odd inputs, and its string lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "components/four_input/f43_tree_structures.h"
#include "components/one_input/one_input_tree_fixture.h"
#include "four_input_fixture.h"
#include "platform/string_list.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The node at one level with preset remembered values; every sample alike.
struct Structure {
    FourInputNode n{kF43, 30};
    Structure(int type, int m0, double P = 3, double A = 30, double B = 10) {
        n.node->componentFlag = static_cast<uint8_t>(type);
        n.node->optionMode = static_cast<uint8_t>(m0);
        n.set(P, A, B);
    }
    const TreeStructWork& k() { return *work_as<TreeStructWork>(n.node.get()); }
    double rnd(int i) { return n.world->tables.perm[i & 1023]; }
    // Evaluates at level L with M and N preset; outputs in o, M and N after.
    void run(int L, double M0, double N0, double x, double y, double z, double w) {
        n.world->loopCounters[0] = static_cast<int16_t>(L - 1);
        for (int k = 0; k < kBlock; ++k) {
            n.node->lanes[0].outputs[3][k] = M0;
            n.node->lanes[0].outputs[4][k] = N0;
        }
        n.at(x, y, z, w);
    }
    double o(int i) const { return n.out(i); }
    double M() const { return n.out(3); }
    double N() const { return n.out(4); }
};

void expect_point(const Structure& s, double x, double y, double z) {
    EXPECT_NEAR(s.o(0), x, 1e-12 * std::max(1.0, std::fabs(x)));
    EXPECT_NEAR(s.o(1), y, 1e-12 * std::max(1.0, std::fabs(y)));
    EXPECT_NEAR(s.o(2), z, 1e-12 * std::max(1.0, std::fabs(z)));
}

double flare(double rho, double a, double b) {
    const double u = (rho - 1) * a;
    return b * u < 1 ? u * (2 - u) * (b * u - 1) * (b * u - 1) : 0.0;
}

}  // namespace

TEST(TreeStructures, TheTableTurnIsCorrectlyRoundedAndTurnsBySteps) {
    for (int k = 0; k <= 12; ++k) {
        const long double a = 5.0L * k * 3.14159265358979323846264338327950288L / 180.0L;
        for (auto [table, exact] : {std::pair{kFiveDegreeSines[k], std::sin(a)}, std::pair{kFiveDegreeCosines[k], std::cos(a)}}) {
            const long double err = std::fabs(static_cast<long double>(table) - exact);
            EXPECT_LE(err, std::fabs(static_cast<long double>(std::nextafter(table, 2.0)) - exact)) << k;
            EXPECT_LE(err, std::fabs(static_cast<long double>(std::nextafter(table, -2.0)) - exact)) << k;
        }
    }
    struct Case {
        int i, n;
        double degrees;  // 0: unchanged
    } cases[] = {{24, 26, 60}, {25, 26, -60}, {2, 26, 5}, {3, 26, -5}, {50, 26, 60}, {0, 26, 0},
                 {1, 26, 0},   {-24, 26, 0},  {24, -1, 0}, {24, 0, 0},  {26, 40, 0},  {7, 8, -15}};
    for (const Case& c : cases) {
        double x = 1.5, z = -0.5;
        rotate_random(x, z, c.i, c.n);
        const double t = c.degrees * kPi / 180;
        EXPECT_NEAR(x, 1.5 * std::cos(t) + 0.5 * std::sin(t), 1e-15) << c.i << " mod " << c.n;
        EXPECT_NEAR(z, 1.5 * std::sin(t) - 0.5 * std::cos(t), 1e-15) << c.i << " mod " << c.n;
    }
}

TEST(TreeStructures, PreparedValuesFollowTheParametersWithinTheirRanges) {
    Structure s(1, 2, 4, 120, 50);
    const TreeStructWork& k = s.k();
    const double A = 120 * kPi / 180, B = A - 1.5707963268;
    EXPECT_EQ(k.P, 4);
    // Whole-number selectors; Angle A's range of 5..160 makes it class 3.
    EXPECT_EQ(s.n.node->rangeClass[0], 4);
    EXPECT_EQ(s.n.node->rangeClass[1], 3);
    EXPECT_EQ(s.n.node->optionKind, 1);
    EXPECT_EQ(s.n.node->modeListKind, 2);
    EXPECT_DOUBLE_EQ(k.cA2, std::cos(kPi - A));
    EXPECT_DOUBLE_EQ(k.E, 0.33 * B + kPi / 10);
    EXPECT_DOUBLE_EQ(k.G1, 1.1);
    EXPECT_DOUBLE_EQ(k.G0, ((1 - 0.9375 * 0.5) - 1.1) / 2);
    EXPECT_DOUBLE_EQ(k.K, 32 * 1.4);
    EXPECT_DOUBLE_EQ(k.Q, 1 / (32 * 1.4 + 24));
    // Odd parameters are read within their ranges; the stored ones stay.
    Structure odd(3, 0, kNaN, 1e9, -5);
    EXPECT_EQ(odd.k().P, 3);
    EXPECT_DOUBLE_EQ(odd.k().cA, std::cos(160 * kPi / 180));
    EXPECT_DOUBLE_EQ(odd.k().cC, 1.0);
    EXPECT_TRUE(std::isnan(odd.n.node->params[0]));
    EXPECT_EQ(odd.n.node->params[1], 1e9);
}

// Level 1, m0 = 0, w ≤ 0: the point in sector 0 (no turn), y lowered by 8,
// bent by −0.7·atan(d/60), reflected by Angle A, lowered by 3·8.
TEST(TreeStructures, TypeZeroBendsAndReflectsAtLevelOneAndCurlsDeeper) {
    Structure s(0, 0);
    const double A = 30 * kPi / 180;
    {
        s.run(1, 0, 0, -1, 2, 1, 0);
        double y = 2 - 8, z = 1;
        const double d = std::sqrt(1 + 1 + (y / 4) * (y / 4)), f = -0.7 * std::atan(d / 60);
        const double z1 = y * std::sin(f) + z * std::cos(f), y1 = y * std::cos(f) - z * std::sin(f);
        expect_point(s, -1, std::cos(A) * y1 + std::sin(A) * z1 - 24, std::sin(A) * y1 - std::cos(A) * z1);
    }
    {
        // Level 2, e = d/16 ≤ π: t = 0.7, o = 11.2.
        s.run(2, 0, 0, -1, 2, 1, 0);
        double y = -6, z = 1;
        const double e = std::sqrt(2 + 2.25) / 16, g = 0.7 * (std::cos(e) - 1) / 2;
        const double ys = 0.866025403784439 * y - 0.5 * (z - 11.2), zs = 0.5 * y + 0.866025403784439 * (z - 11.2) + 11.2;
        y += (ys - y) * g;
        z += (zs - z) * g;
        expect_point(s, -1, std::cos(A) * y + std::sin(A) * z - 24, std::sin(A) * y - std::cos(A) * z);
    }
}

// Type 1: level 1 bends by the damped fold angle and writes M = j, N = 1;
// level 2 with P = 2 and M = 1 folds into two halves, steps back by 16 and
// takes j = M, mixing N into the seed.
TEST(TreeStructures, TypeOneWritesItsBranchAtLevelOneAndReadsItDeeper) {
    {
        Structure s(1, 0);
        const TreeStructWork& k = s.k();
        s.run(1, 9, 9, -1, 3, 1, 0);
        const double A = 30 * kPi / 180, B = A - 1.5707963268, f0 = A - 1.5707963268;
        const double f = std::atan(1.0 / (32 + 24)) / (kPi / 2) * ((0.33 * B + kPi / 10) - f0) + f0;
        const double len = k.G1 * 32 * 0.55 * (1 + 0.00029296875 * (s.rnd(1) - 512));
        expect_point(s, -1, (std::cos(f) - 3 * std::sin(f)) - len, 3 * std::cos(f) + std::sin(f));
        EXPECT_EQ(s.M(), 0);
        EXPECT_EQ(s.N(), 1);
    }
    {
        Structure s(1, 0, 2);
        const TreeStructWork& k = s.k();
        s.run(2, 1, 5, -1, 3, 1, 0);
        const double c = k.cB, sn = -std::fabs(k.sB), Yv = 3 - 16;
        const double len = (k.G0 + k.G1) * 32 * 0.63 * (1 + 0.00029296875 * (s.rnd(2 + 128 + 5) - 512));
        expect_point(s, -1, (c - Yv * sn) - len, Yv * c + sn);
        EXPECT_EQ(s.M(), 1);
        EXPECT_EQ(s.N(), 2);
    }
    {
        // The fold at x = z = 0 has no angle: branch 0, no turn.
        Structure s(1, 0);
        s.run(1, 0, 0, 0, 3, 0, 0);
        EXPECT_EQ(s.N(), 1);
        EXPECT_EQ(s.o(0), 0.0);
    }
}

// Type 2 at level 1 bends by ψ = B + D − 2·D·knee(X·Q − 0.33) and remembers
// its branch count in M.
TEST(TreeStructures, TypeTwoBendsByTheKneeOfItsFold) {
    Structure s(2, 0);
    const TreeStructWork& k = s.k();
    s.run(1, 0, 0, -1, 3, 1, 0);
    double v = 1.0 / 40 - 0.33;
    const double u = (0.375 - v) / 1.5;
    v += 1.5 * u * u;
    const double psi = k.B + k.D - 2 * k.D * v, c = std::cos(psi), sn = std::sin(psi);
    const double len = k.G1 * 32 * (1 + 0.000546875 * (s.rnd(1) - 512));
    expect_point(s, -1, (c - 3 * sn) - len, 3 * c + sn);
    EXPECT_EQ(s.M(), 1);
}

// Types 4 and 5: a level-1 point below the first step makes no step; type 5
// deeper takes st and j0 from M. N and M as written by hand.
TEST(TreeStructures, TypesFourAndFiveCountTheirWhorls) {
    {
        Structure s(4, 0);
        const TreeStructWork& k = s.k();
        s.run(1, 7, 7, -1, 3, 1, 0);
        const double y = 3 + 2 * kPi * flare(std::sqrt(2.0), 0.05, 0.166667);
        const double len = k.G1 * 32 * (1 + 0.000390625 * (s.rnd(1) - 512));
        expect_point(s, -1, (k.cB - y * k.sB) - len, y * k.cB + k.sB);
        EXPECT_EQ(s.M(), 0);
        EXPECT_EQ(s.N(), 1);
    }
    {
        Structure s(5, 0);
        const TreeStructWork& k = s.k();
        s.run(2, 2, 4, -1, 3, 1, 0);
        const double sn = -std::fabs(k.sB), y = 3 + 8 * flare(std::sqrt(2.0), 0.05, 0.166667);
        // nf = max(3 − 1, 2) = 2: (−1, 1) lies in sector 0 of two.
        const double len = (2 * k.G0 + k.G1) * 32 * 1.1 * (1 + 0.000390625 * (s.rnd(3 + 128 + 4) - 512));
        expect_point(s, -1, (k.cB - y * sn) - len, y * k.cB + sn);
        EXPECT_EQ(s.M(), 2);
        EXPECT_EQ(s.N(), 3);
    }
}

// Type 6: output 1 carries Z2 and output 3 x at levels 1 and 2, whose lift
// is 0 below level 1; level 3 gives (x, y2 − 0.5·V, Z2) and marks M = −1
// under z < 0, which level 4 passes through.
TEST(TreeStructures, TypeSixSwapsItsAxesAtLevelsOneAndTwo) {
    Structure s(6, 0);
    const TreeStructWork& k = s.k();
    const double V = 0.7 * 32, sn = -std::fabs(k.sB);
    {
        s.run(2, 0, 0, 0.5, 3, 2, 0);
        const double y = 3 + 8 - 8 + 4 * flare(std::sqrt(4.25), 0.05, 0.166667);
        expect_point(s, y * k.cB + 2 * sn, 2 * k.cB - y * sn - V, 0.5);
        EXPECT_EQ(s.M(), 0);
    }
    {
        s.run(3, 0, 0, 0.5, 3, 2, 0);
        const double y = 3 - 8 + 4 * flare(std::sqrt(4.25), 0.05, 0.166667);
        expect_point(s, 0.5, 2 * k.cB - y * sn - 0.5 * V, y * k.cB + 2 * sn);
    }
    {
        s.run(3, 0, 0, 0.5, 3, -2, 0);
        expect_point(s, 0.5, -5, -2);
        EXPECT_EQ(s.M(), -1);
    }
    {
        s.run(4, -1, 0, 0.5, 3, -2, 0);
        expect_point(s, 0.5, 3, -2);
    }
    {
        // Level 1 under z ≤ 0 on the axis: Z = 0 ends the sample.
        s.run(1, 0, 0, 0.5, 3, 0, 0);
        expect_point(s, 0.5, 3 + 8 - 8, 0);
    }
}

// Types 7 and 8 at level 1 with m0 = 0 make no step: M = b.
TEST(TreeStructures, TypesSevenAndEightRememberTheirSide) {
    {
        Structure s(7, 0);
        const TreeStructWork& k = s.k();
        s.run(1, 0, 0, 0.5, 3, -2, 0);
        const double r = 9, Yb = 3 + 3 * kPi * flare(std::sqrt(4.25), 0.05, 0.166667);
        const double len = k.G1 * 32 * 1.1 * (1 + 0.00048828125 * (s.rnd(16) - 512));
        (void)r;
        expect_point(s, 0.5, (k.cB * 2 - Yb * k.sB) - len, k.cB * Yb + 2 * k.sB);
        EXPECT_EQ(s.M(), 16);
        EXPECT_EQ(s.N(), std::trunc(len));
    }
    {
        Structure s(8, 0);
        const TreeStructWork& k = s.k();
        s.run(1, 0, 0, 0.5, 3, 2, 0);
        const double r = 4 + (1 / 3.0) * 8;
        const double Yb = 3 + r - 5 * flare(std::sqrt(4.25), 0.05, 0.166667);
        const double Z2 = Yb * k.cB + 2 * k.sB, len = k.G1 * (32 - 2);
        expect_point(s, Z2 + 0.5 * r * 0.0275 - 0.2 * r, (k.cB * 2 - Yb * k.sB) - len, 0.5);
        EXPECT_EQ(s.M(), 0);
        EXPECT_EQ(s.N(), std::trunc(len));
    }
}

// Types 9 to 11: with m0 ≤ 1 only the first candidate and the straight
// continuation are tested; the nearer wins and M says which (1 or 0).
TEST(TreeStructures, TypesNineToElevenKeepTheNearestCandidate) {
    for (int m0 : {0, 1}) {
        Structure s(9, m0);
        const TreeStructWork& k = s.k();
        // On the frame's own branch (x·cA = Yc·sA) the first candidate is nearest.
        s.run(1, 0, 0, 1, std::sqrt(3.0), 0, 0);
        expect_point(s, k.cA - std::sqrt(3.0) * k.sA, std::sqrt(3.0) * k.cA + k.sA - 8, 0);
        EXPECT_EQ(s.M(), 1);
        // On the axis the straight continuation (d − 0.1 against d) wins.
        s.run(1, 0, 0, 0, 3, 0, 0);
        expect_point(s, 0, 3 + 2 * kPi * flare(0, 0.05, 0.1) - 16, 0);
        EXPECT_EQ(s.M(), 0);
    }
    {
        // Type 10 at level 3 folds and reflects; M stays.
        Structure s(10, 0);
        const TreeStructWork& k = s.k();
        s.run(3, 5, 5, -1, 3, 1, 0);
        expect_point(s, -1, (3 * k.cA + k.sA) - 12, 3 * k.sA - k.cA);
        EXPECT_EQ(s.M(), 5);
    }
    {
        // Type 11 at level 1: the mirrored fold puts (0, 1) in sector 2 of
        // three (a = 3π/2) and turns it by 4π/3. The working point after the
        // first candidate is as far out as that candidate, so with m0 ≤ 1
        // the straight continuation (d − 0.1 against d) always wins.
        Structure s(11, 0);
        const TreeStructWork& k = s.k();
        s.run(1, 0, 0, 0, 3, 1, 0);
        const double t = 4 * kPi / 3, x = -std::sin(t), z = std::cos(t);
        const double Yc = 3 + 2 * kPi * flare(1, 0.05, 0.1);
        const double bx = x * k.cA - Yc * k.sA, by = Yc * k.cA + x * k.sA - 8;
        const double Xr = z * k.cC - bx * k.sC, Zr = z * k.sC + bx * k.cC;
        expect_point(s, Xr, by - 16, Zr);
        EXPECT_EQ(s.M(), 0);
    }
}

TEST(TreeStructures, EmptyOddAndUnknownInputs) {
    for (int type = 0; type < 13; ++type) {
        SCOPED_TRACE(type);
        Structure s(type, 2);
        // An empty x or w: empty outputs, the remembered values untouched.
        for (auto [x, w] : {std::pair{gINFINITY, 0.0}, std::pair{0.5, gINFINITY}, std::pair{kNaN, 0.0}}) {
            s.run(2, 3, 4, x, 1, 1, w);
            expect_point(s, gINFINITY, gINFINITY, gINFINITY);
            EXPECT_EQ(s.M(), 3);
            EXPECT_EQ(s.N(), 4);
        }
        // Every level and odd remembered values give finite or empty outputs.
        for (int L : {1, 2, 3, 4, 5, 40, -3})
            for (double M : {0.0, -1.0, 7.0, 40000.0, -1e300}) {
                s.run(L, M, M, 0.3, -2, 0.7, 0.4);
                for (int o = 0; o < 5; ++o) EXPECT_FALSE(std::isnan(s.n.out(o))) << L << " " << M;
                EXPECT_EQ(s.M(), std::trunc(s.M()));
            }
    }
    // Odd parameters and the largest option mode stay bounded and finite.
    for (int type = 0; type < 12; ++type) {
        Structure odd(type, 255, kNaN, std::numeric_limits<double>::infinity(), -1e300);
        for (int L : {1, 2, 3, 4, 5})
            for (double w : {-1.0, 0.3, 3e9, -3e9}) {
                odd.run(L, 2, 40, 0.3, -2, 0.7, w);
                for (int o = 0; o < 5; ++o) EXPECT_FALSE(std::isnan(odd.n.out(o))) << type << " " << L << " " << w;
            }
    }
    Structure pass(12, 0);
    pass.run(1, 0, 0, 1, 2, 3, 4);
    expect_point(pass, 1, 2, 3);
    // An empty y is carried into the formulas.
    Structure zero(0, 0);
    zero.run(1, 0, 0, -1, 1e250, 1, 0);
    EXPECT_GT(std::fabs(zero.o(1)), 1e247);
    EXPECT_LT(std::fabs(zero.o(1)), gINFINITY);
}

TEST(TreeStructures, MessageEightForgetsTheBranchesOfEveryLane) {
    Structure s(1, 0);
    for (LaneSlot& slot : s.n.node->lanes)
        for (int o = 3; o < 5; ++o) slot.outputs[o][5] = 9;
    SendHandlerMessage(s.n.node.get(), kMsgPrepare);
    for (LaneSlot& slot : s.n.node->lanes)
        for (int o = 3; o < 5; ++o)
            for (double v : slot.outputs[o]) EXPECT_EQ(v, 0.0);
}

TEST(TreeStructures, StringListsNameTheTwelveTypesAndTheCounts) {
    unsigned char out[256];
    for (short i = 2; i <= 13; ++i) {
        EXPECT_EQ(GetIndString(out, 4302, i), 1) << i;
        EXPECT_GT(out[0], 1) << i;
    }
    EXPECT_EQ(GetIndString(out, 4302, 14), 0);
    for (short i = 2; i <= 10; ++i) EXPECT_EQ(GetIndString(out, 4343, i), 1) << i;
}

// In a Looper F(G) at Iterations 1 (levels 1 to 4 in one block) with a
// memory gathering the passes, the deeper passes of type 1 read the branch
// that level 1 wrote in that block, not what the arrays held before.
TEST(TreeStructures, DeeperPassesOfALoopReadWhatLevelOneWrote) {
    OneInputTree t;
    gfunc* F = t.add(kF43, 5, 0);
    gfunc* G = t.add(kF43, 5, 0);
    for (gfunc* g : {F, G})
        for (int i = 0; i < 4; ++i) g->selectors[i] = static_cast<int16_t>(kSelectorFirstMaster + (i & 1));
    G->params[0] = 0.5;
    gfunc* looper = t.add(kF43, 26, 1, F);
    for (int i = 1; i < 4; ++i) {
        looper->fathers[i] = i < 2 ? F : G;
        looper->selectors[i] = static_cast<int16_t>(i < 2 ? 2 : i - 1);
    }
    t.set(looper, 1, 1, -1);
    gfunc* tree = t.add(kF43, 30, 2, looper);
    for (int i = 1; i < 4; ++i) {
        tree->fathers[i] = looper;
        tree->selectors[i] = static_cast<int16_t>(i == 3 ? 1 : i + 1);
    }
    tree->componentFlag = 1;
    gfunc* memory = t.add(kF44, 11, 3, tree);
    for (int i = 1; i < 4; ++i) {
        memory->fathers[i] = tree;
        memory->selectors[i] = static_cast<int16_t>(i == 3 ? 1 : i + 1);
    }
    gfunc* master = t.add(kF43, 31, 4, memory);
    for (int i = 1; i < 4; ++i) {
        master->fathers[i] = memory;
        master->selectors[i] = static_cast<int16_t>(i == 3 ? 1 : i + 1);
    }
    t.prepare();
    ASSERT_NE(tree->loopFlags & (1u << looper->loopIndex), 0u);
    for (int k = 0; k < kBlock; ++k) tree->lanes[0].outputs[3][k] = tree->lanes[0].outputs[4][k] = 7;
    t.evaluate(-0.7, 0.2, 0.3);
    EXPECT_EQ(t.world->loopCounters[0], 4);
    for (int k = 0; k < kBlock; ++k) {
        EXPECT_EQ(tree->lanes[0].outputs[3][k], 0) << k;  // m0 = 0: level 1 writes j = 0
        // N = (M + 1)·(branch + 1) with M = 0, three branches: 8 or more had
        // a deeper pass read the 7 preset.
        EXPECT_GE(tree->lanes[0].outputs[4][k], 1) << k;
        EXPECT_LE(tree->lanes[0].outputs[4][k], 3) << k;
    }
}
