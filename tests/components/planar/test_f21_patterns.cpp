// The planar patterns of family f21: the edge cases of their description,
// the work values their handlers prepare, message 9's conversions, the
// once-per-block sine, the detail fade of the bubbles and the guarded
// divisions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "components/family_tables.h"
#include "noise/jittered_cells.h"
#include "noise/kv_tables.h"
#include "platform/angle.h"
#include "planar_fixture.h"

namespace {

// Sines are read from the node's own world tables, so an expected value carries the same table
// rounding as the node's output and can be compared bit for bit.
double table_sin(PlanarNode& n, double v) { return TableSin(&n.world->tables, v); }

}  // namespace

// Rows come in pairs where the option mode matters: mode 0 cuts a negative value to 0, mode 1 lets
// it through, as with Grid's −2 and Line's −12.
TEST(F21Patterns, EdgeCasesOfTheDescription) {
    struct Case {
        const char* what;
        short id;
        double p1, p2, p3;
        uint8_t mode;
        double x, y, expected;
    };
    // −0.875/4.125 is about −0.2121, so the two Distance rows expect about 1.697 at the centre and
    // 1.485 one unit away. The centre lies at (−p1·π, −p2·π), here (−π, π/2).
    const double a3 = (-3 + 2.125) / 4.125;  // Distance's a for p3 = −3
    // Two signed rows worked out: Lozenge at (3, 2) gives 4 − 3 − 2 = −1, and Line at x = 5 gives
    // −12, which is 4·5 = 20 below its axis value of 2·4·1 = 8.
    const Case cases[] = {
        {"Grid at the origin, clipped", 4, 4, 4, 4, 0, 0, 0, 0.0},
        {"Grid at the origin, signed: −p3/2", 4, 4, 4, 4, 1, 0, 0, -2.0},
        {"Distance a < 0 at the offset centre: |a|·8", 3, 1, -0.5, -3, 0, -kPi, 0.5 * kPi, -a3 * 8},
        {"Distance a < 0 one unit away: |a|·7", 3, 1, -0.5, -3, 0, -kPi + 1, 0.5 * kPi, -a3 * 7},
        {"Radial along +x", 7, 1, -1, -1, 0, 2, 0, 0.0},
        {"Radial along −x", 7, 1, -1, -1, 0, -2, 0, kPi},
        {"Radial along +y: the short decimal", 7, 1, -1, -1, 0, 0, 3, 1.5707963268},
        {"Radial along −y", 7, 1, -1, -1, 0, 0, -3, 2 * kPi - 4.7123889804},
        {"Circles at a cell centre: p3·R", 13, kPi / 2, 1, 2, 0, 0.5 * kPi / 2, 0.5 * kPi / 2, 2 * kPi / 2},
        {"Circles farther than R from every centre", 13, kPi / 2, 0.2, 2, 0, 0, 0, 0.0},
        {"Gaussian Dot at the centre", 41, 4, kPi, -1, 0, 0, 0, 4.0},
        {"Gaussian Dot at distance p2", 41, 4, kPi, -1, 0, kPi, 0, 0.0},
        {"Gaussian Dot beyond p2", 41, 4, kPi, -1, 0, 3, 3, 0.0},
        {"Lozenge clipped outside", 38, 4, 1, 1, 0, 3, 2, 0.0},
        {"Lozenge signed outside", 38, 4, 1, 1, 1, 3, 2, -1.0},
        {"Lozenge at the centre", 38, 4, 2, 0.5, 0, 0, 0, 4.0},
        {"Line clipped outside its width", 33, 0, 1, 2, 0, 5, 0, 0.0},
        {"Line signed outside its width", 33, 0, 1, 2, 1, 5, 0, -12.0},
        {"Line on its axis: p3·4·p2", 33, 0, 0.5, 2, 0, 0, 7, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanarNode n(kF21, c.id);
        // The mode is in place before set(), so the row's values are prepared under the mode they
        // are evaluated with.
        n.node->optionMode = c.mode;
        n.set(c.p1, c.p2, c.p3);
        // The tolerance is tight enough to tell the short decimals from true multiples of π:
        // 1.5707963268 is about 5e-12 away from π/2, and 4.7123889804 about 1.5e-11 away from
        // 3π/2.
        EXPECT_NEAR(n.at(c.x, c.y), c.expected, 1e-12);
    }
}

TEST(F21Patterns, FormulasAtAPointWithTheirOwnDecimals) {
    // Each row's expected value is worked out from the description's formula.
    struct Case {
        const char* what;
        short id;
        double p1, p2, p3;
        double x, y;
        // The node is passed in because some formulas need the sine or permutation table of that
        // very node's world.
        std::function<double(PlanarNode&, double, double)> f;
    };
    const Case cases[] = {
        {"Sin x * Sin y: the library sine", 5, 1, 0.5, -0.25, 0.3, 1.7,
         [](PlanarNode&, double x, double y) { return std::sin(x + 0.5) * std::sin(y - 0.25) * (3 * 0.25 + 1); }},
        {"x + A Sin y: the table sine", 6, 0.25, kPi, -1, 0.3, 1.7,
         [](PlanarNode& n, double x, double y) { return x + 0.25 * table_sin(n, kPi * y); }},
        {"Hexa sines: h = 0.8660254", 8, 1.5, -1, -1, 0.7, -1.3,
         [](PlanarNode& n, double x, double y) {
             // The same turn by 60 degrees is applied three times: (x, y) becomes (b, a), then m
             // is the first coordinate after the second turn and d after the third. The three
             // sines are taken along those directions.
             const double h = 0.8660254, a = 0.5 * y - h * x, b = 0.5 * x + h * y, m = 0.5 * b + h * a;
             const double d = 0.5 * m + h * (0.5 * a - h * b);
             return 1.5 * (table_sin(n, m) + table_sin(n, b) + table_sin(n, d));
         }},
        {"Hexa grid: 0.8660254 and 0.866025", 9, 1, 3, 0.25, 0.35, 0.8,
         [](PlanarNode&, double x, double y) {
             // A triangle wave of period 2: c is reduced to 0..2, then folded back to 0..1. For
             // example 1.4 gives 0.6, −0.3 goes through 1.7 to 0.3, and 0 goes through 2 to 0.
             auto t = [](double c) {
                 double r = c > 0 ? c - 2 * std::trunc(c * 0.5) : 2 - (std::fabs(c) - 2 * std::trunc(std::fabs(c) * 0.5));
                 return r <= 1 ? r : 2 - r;
             };
             // With u = 0.6 and v = 0.8 the three waves give about 0.993, 0.393 and 0.6, so the
             // first wins and the result is about 2.978. Only the second wave uses the shorter
             // 0.866025.
             const double u = x + 0.25, v = y;
             return 3 * std::max({t(0.5 * u + 0.8660254 * v), t(-0.5 * u + 0.866025 * v), t(u)});
         }},
        {"Dynamo: e = 0.707", 14, 0.3, 0.1, -0.2, 0.6, -0.45,
         [](PlanarNode&, double x, double y) {
             // Two rounds of the same step: take absolute values, mix them with the cosine and
             // sine of p1·π plus the shifts 2π·p2 and 2π·p3, and turn by the rounded diagonal e.
             // The second round feeds on P and Q from the first, and only a final minimum above 1
             // is replaced by its square root.
             const double e = 0.707, c = std::cos(0.3 * kPi), s = std::sin(0.3 * kPi);
             const double a = 2 * kPi * 0.1, b = 2 * kPi * -0.2;
             const double X = std::fabs(x), Y = std::fabs(y), Xt = 2 * X + a, Yt = 2 * Y + b;
             const double u = X * (c * Xt - s * Yt), w = -e * Y * (c * Yt + s * Xt);
             const double P = std::fabs(-e * u + w), Q = std::fabs(e * u + w);
             const double Pt = 2 * P + a, Qt = 2 * Q + b;
             const double u2 = P * (c * Pt - s * Qt), w2 = -e * Q * (c * Qt + s * Pt);
             const double m = std::min(std::fabs(e * u2 + w2), std::fabs(-e * u2 + w2));
             return m > 1 ? std::sqrt(m) : m;
         }},
        {"Random Squares: a permutation hash of the truncated cell", 23, 2, 3, 0.5, -1.7, 2.4,
         [](PlanarNode& n, double, double) {
             const uint32_t* perm = n.world->tables.perm;
             const int i = -3, j = 7;  // trunc(−3.4), trunc(7.2)
             // For i = −3 the mask gives 1021 and the shift gives −1, which wraps as unsigned, so
             // the outer index is perm[1021] − 1 + 7 modulo 1024. The entry is then scaled by p3
             // and 1/256.
             return perm[(perm[i & 1023] + uint32_t(i >> 9) + uint32_t(j)) & 1023] * 0.5 * 0.00390625;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanarNode n(kF21, c.id);
        n.set(c.p1, c.p2, c.p3);
        EXPECT_EQ(n.at(c.x, c.y), c.f(n, c.x, c.y));
    }
}

TEST(F21Patterns, RipplesClippedNeverNegativeSignedIs) {
    PlanarNode n(kF21, 15);
    // Both minima start at 0 and are indexed by the mode, so the first stays at 0 unless a clipped
    // sample falls below it.
    double lowest[2] = {0, 0};
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        n.node->optionMode = mode;
        n.set(1, 1, kPi);
        for (double x = -7; x < 7; x += 0.173)
            for (double y = -7; y < 7; y += 0.211) lowest[mode] = std::min(lowest[mode], n.at(x, y));
    }
    EXPECT_GE(lowest[0], 0.0);
    EXPECT_LT(lowest[1], -0.5);
}

TEST(F21Patterns, SinXPlusSinYKeepsItsFrequencyPositiveAndAboveTheFloor) {
    PlanarNode n(kF21, 16);
    n.set(-2, 0, 0);
    // The handler writes the absolute value back into the parameter itself, so −2 is read as 2
    // after set().
    EXPECT_EQ(n.node->params[0], 2.0);
    EXPECT_DOUBLE_EQ(n.at(0.3, 0.2), (table_sin(n, 0.6) + table_sin(n, 0.4)) * 0.5);
    // Zero and NaN both end at the floor 0.0125, and the amplitude is its inverse, 80. The other
    // two parameters are phases in units of π, so x = 20 takes the sine of 0.25 + π/2.
    for (double p1 : {0.0, std::nan("")}) {
        n.set(p1, 0.5, 0.25);
        const double x = 20, y = -30;
        EXPECT_EQ(n.at(x, y), (table_sin(n, x * 0.0125 + 0.5 * kPi) + table_sin(n, y * 0.0125 + 0.25 * kPi)) * 80) << p1;
    }
}

TEST(F21Patterns, RandomSquaresMergeTheCellsAroundZero) {
    PlanarNode n(kF21, 23);
    n.set(2, 1, 1);
    const double v = n.at(0, 0.3);
    for (double x : {-0.49, -0.2, 0.1, 0.49}) EXPECT_EQ(n.at(x, 0.3), v) << x;
    // Saturated cells far out: defined, finite values.
    for (double x : {1e300, -1e300, 3e9}) EXPECT_TRUE(std::isfinite(n.at(x, -x))) << x;
}

TEST(F21Patterns, HexagonsNeverUseACellBelowOneSixteenth) {
    PlanarNode n(kF21, 35);
    for (double x : {0.013, -0.41, 0.77})
        for (double y : {0.021, -0.3}) {
            // The inner loop leaves another p3 behind, so the reference size 1/16 has to be set
            // again for each point before it is sampled.
            n.set(2, 0.5, 0.0625);
            const double ref = n.at(x, y);
            for (double p3 : {0.0, 0.03, -4.0, std::nan("")}) {
                n.set(2, 0.5, p3);
                EXPECT_EQ(n.at(x, y), ref) << p3;
            }
        }
}

// One-sided difference quotients at the centre and at the rim p2 = 2. A straight ramp from 4 down
// to 0 would give slopes of size 2, far outside the tolerance, while a smooth flat end leaves only
// a term of the order of h.
TEST(F21Patterns, GaussianDotIsFlatAtBothEnds) {
    PlanarNode n(kF21, 41);
    n.set(4, 2, -1);
    constexpr double h = 1e-6;
    EXPECT_NEAR((n.at(h, 0) - n.at(0, 0)) / h, 0.0, 1e-4);
    EXPECT_NEAR((n.at(2 - h, 0) - n.at(2, 0)) / h, 0.0, 1e-4);
}

TEST(F21Patterns, XPlusASineOverAUniformInputTakesItsSineOnceWithTheSameBits) {
    PlanarNode n(kF21, 6);
    n.set(0.75, 2.5, -1);
    for (int k = 0; k < kBlock; ++k) {
        n.xs[0][k] = 0.1 * k - 0.3;
        n.ys[0][k] = 1.37;
    }
    // Each result is copied out before the next eval, which overwrites the same lane's output
    // array.
    double varying[kBlock], uniform[kBlock];
    n.node->inputModes[1] = kInputVarying;
    n.node->eval(n.node.get(), 0);
    std::copy_n(n.node->lanes[0].outputs[0], kBlock, varying);
    n.node->inputModes[1] = kInputUniform;
    n.node->eval(n.node.get(), 0);
    std::copy_n(n.node->lanes[0].outputs[0], kBlock, uniform);
    for (int k = 0; k < kBlock; ++k) EXPECT_EQ(uniform[k], varying[k]) << k;
    // The empty test still reads every sample of both inputs.
    n.xs[0][3] = gINFINITY;
    // The y input is still declared uniform here, so an implementation that looked only at its
    // first sample would leave sample 5 finite. Sample 4 must keep its earlier bits.
    n.ys[0][5] = gINFINITY;
    n.node->eval(n.node.get(), 0);
    EXPECT_EQ(n.node->lanes[0].outputs[0][3], gINFINITY);
    EXPECT_EQ(n.node->lanes[0].outputs[0][5], gINFINITY);
    EXPECT_EQ(n.node->lanes[0].outputs[0][4], uniform[4]);
}

TEST(F21Patterns, BubblesFadeBelowFourPixelsByTheCorrectedPixelScale) {
    // a = p1/p2 = 2, F = p3 + 0.01 = 2.01.
    const double x = 0.37, y = -0.81;
    {
        // set() is not called in this test, so the a and F above rest on the parameters the
        // fixture starts with.
        PlanarNode n(kF21, 19, 1e6);
        EXPECT_EQ(n.at(x, y), 2 * std::min(Jitter_Circle(&n.world->tables, x * 2.01, y * 2.01), 1.0));
    }
    PlanarNode n(kF21, 19, 0.01);  // q = 0.0025: fully faded to 0.25
    EXPECT_EQ(n.at(x, y), 2 * 0.25);
    // A father " Multiply (x+A)*(y+B)" of p1 1e−6 raises the scale to 1e4: no fade.
    gfunc father{};
    father.id = 2;
    // The sign does not matter: the scale 0.01 is divided by |−1e-6|, giving 1e4.
    father.params[0] = -1e-6;
    n.node->fathers[0] = &father;
    EXPECT_EQ(n.at(x, y), 2 * std::min(Jitter_Circle(&n.world->tables, x * 2.01, y * 2.01), 1.0));
    // Halfway: ρ = 4 gives q = 1, w = 1.01/(0.75·2.01).
    father.params[0] = 0.0025;
    // w is about 0.67, so the output is roughly one third circle value and two thirds of the faded
    // level 0.25.
    const double J = Jitter_Circle(&n.world->tables, x * 2.01, y * 2.01), w = 1.01 / (0.75 * 2.01);
    EXPECT_DOUBLE_EQ(n.at(x, y), 2 * (J + (0.25 - J) * w));
}

// Version 15 is the last one converted. Keys hold other values than the live parameters, which
// shows that each is converted from its own value.
TEST(F21Patterns, MessageNineConvertsTreesOfVersionFifteenAndLeavesNewerOnes) {
    for (int16_t version : {int16_t(15), int16_t(16)}) {
        const bool old = version == 15;
        {
            PlanarNode n(kF21, 15);
            n.node->tree->version = version;
            for (auto& key : n.node->keyParams) key[0] = 1, key[1] = 3, key[2] = 4;
            SendHandlerMessage(n.node.get(), kMsgConvert);
            EXPECT_EQ(n.node->params[0], old ? 3.0 : 1.0);
            EXPECT_EQ(n.node->params[1], 1.0);
            EXPECT_EQ(n.node->params[2], old ? kPi + 5.141592653589793 : kPi);
            for (auto& key : n.node->keyParams) {
                EXPECT_EQ(key[0], old ? 3.0 : 1.0);
                EXPECT_EQ(key[1], 3.0);
                EXPECT_EQ(key[2], old ? 4 + 5.141592653589793 : 4.0);
            }
        }
        {
            PlanarNode n(kF21, 33);
            n.node->tree->version = version;
            n.node->params[0] = 0.5;
            for (auto& key : n.node->keyParams) key[0] = -0.25;
            SendHandlerMessage(n.node.get(), kMsgConvert);
            // Line's first parameter is multiplied by π, so 0.5 becomes about 1.571 and the key
            // −0.25 about −0.785.
            EXPECT_EQ(n.node->params[0], old ? 0.5 * kPi : 0.5);
            for (auto& key : n.node->keyParams) EXPECT_EQ(key[0], old ? -0.25 * kPi : -0.25);
        }
    }
}

TEST(F21Patterns, ZeroDivisorsAreFlooredAndTheParameterStays) {
    struct Case {
        short id;
        double p1, p2, p3;
        int k;  // the zero parameter (0-based)
    };
    const Case cases[] = {{13, 0, 1, 2, 0}, {19, 2, 0, 2, 1}, {38, 4, 0, 1, 1}, {38, 4, 1, 0, 2}, {15, 1, 1, 0, 2},
                          {41, 4, 0, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlanarNode n(kF21, c.id);
        for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
            n.node->optionMode = mode;
            n.set(c.p1, c.p2, c.p3);
            // The floor applies only to the value used for dividing; the stored parameter must
            // still read 0 after preparation, in either mode.
            EXPECT_EQ(n.node->params[c.k], 0.0);
            // The origin is among the points because a zero coordinate over a zero divisor would
            // give NaN, and the others would give infinity.
            for (double x : {0.0, 0.3, -2.5, 1e3})
                for (double y : {0.0, -0.7}) EXPECT_TRUE(std::isfinite(n.at(x, y))) << x << ", " << y;
        }
    }
}
