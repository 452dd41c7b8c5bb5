// The f41 components: arithmetic and its empty tests, the Bezier curve, the
// packer, the random mix driven by the pixel position, and the two noises
// steered by w with their frequency options and band limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/family_tables.h"
#include "four_input_fixture.h"
#include "noise/accumulating_drivers.h"
#include "noise/four_input_bases.h"
#include "noise/gradient_noise.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(F41Components, ArithmeticValuesAndWhichInputsEmptyThem) {
    struct Case {
        short id;
        double p1, p2, p3;
        double x, y, z, w;
        double want;
    };
    const Case cases[] = {
        {1, 2, -1, 0.5, 1, 2, 4, 3, 2 - 2 + 2 + 3},
        {1, 1, 1, 1, -1e250, 1, 1, 1, -1e250 + 3},  // only the upper bound is tested
        {1, 1, 1, 1, 1e250, 1, 1, 1, gINFINITY},
        {1, 1, 1, 1, 1, 1, 1, 1e250, gINFINITY},
        {1, 0, 0, 0, 1, 1e250, 1e250, 1, 1},        // y and z untested: 0·1e250
        {5, 2, 0.5, -1, 1, 2, 3, 4, 2 * 24 + 0.5},
        {5, 1, 0, -1, 1e250, 1, 1, 1, gINFINITY},
        {5, 1, 0, -1, 1, 1, 1, 1e250, gINFINITY},
        {5, 1, 0, -1, 1, 1e-250, 1e250, 1, 1},      // z untested enters the product
        {8, 2, 1, -1, 1, 2, 3, 4, 2 * (2 - 12) + 1},
        {8, 1, 0, -1, 1, 1, 1, 1e250, gINFINITY},
        {8, 1, 0, -1, 1e250, 1, 1, 1, gINFINITY},
        {2, 1.5, 0, 0, 3, -2, 5, 1, -3},
        {2, 1, 0, 0, 1e250, 4, 5, 6, 4},            // Min of an empty and finite values: the finite
        {3, 1, 0, 0, 1e250, 4, 5, 6, gINFINITY},    // Max with an empty input at p1 = 1: empty
        {3, 0.5, 0, 0, 3, -2, 5, 1, 2.5},
        {7, 2, 1, 0, 3, 9, 5, 0, 6},                // w = 0: p1·x
        {7, 2, 1, 0, 3, 9, 5, 1, 10},               // w = 1: p1·z
        {7, 1, 0, 0, 2, 100, 6, 0.5, 4},            // p2 = 0: x, x, z, z, half way (x + z)/2 whatever y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << c.x << ", " << c.y << ", " << c.z << ", "
                                        << c.w);
        FourInputNode n(kF41, c.id);
        n.set(c.p1, c.p2, c.p3);
        EXPECT_DOUBLE_EQ(n.at(c.x, c.y, c.z, c.w), c.want);
    }
}

TEST(F41Components, PackWritesFourChannelsCopyingTheEmptyValueAndEmptyingNaN) {
    FourInputNode n(kF41, 0);
    n.at(1, 1e250, -3, 4);
    EXPECT_EQ(n.out(0), 1);
    EXPECT_EQ(n.out(1), 1e250);
    EXPECT_EQ(n.out(2), -3);
    EXPECT_EQ(n.out(3), 4);
    EXPECT_EQ(&n.node->lanes[0].outputs[0][0] + 3 * kBlock, &n.node->lanes[0].outputs[3][0]);
    n.at(1, 2, kNaN, 4);
    for (int o = 0; o < 4; ++o) EXPECT_EQ(n.out(o), gINFINITY) << o;
}

// The random mix by its description, from the pixel position alone.
double random_mix(const KVtables* t, double p1, double p2, double p3, double X, double Y, double x, double y,
                  double z, double w) {
    const double T = 2 - p1, A = (T + 3) / 400, F = p3 / 128;
    auto s = [](double v) { return (3 - 2 * v) * v * v; };
    const double u = F * X + p2, v = F * Y + p2;
    const double g1 = fPerlinNoise2D(t, u, v) * A, d = g1 - T;
    double r = x;
    if (d > 0) r = d < 1 ? x + (y - x) * s(d) : y;
    else if (-g1 - T > 0) r = -g1 - T < 1 ? x + (z - x) * s(-g1 - T) : z;
    const double q = fPerlinNoise2D(t, v + 577.3, u + 577.3) * A - T;
    if (q > 0) r = q < 1 ? r + (w - r) * s(q) : w;
    return r;
}

TEST(F41Components, RandomMixSwitchesByTheMasterInputsAlone) {
    FourInputNode n(kF41, 4);
    int kept[4] = {};  // how often each input came out unblended
    for (double amount : {0.0, 1.0, 2.0}) {
        n.set(amount, 1.5, 16);
        for (int i = 0; i < 400; ++i) {
            const double X = (i % 20) * 3.7 - 30, Y = (i / 20) * 2.9 - 20;
            n.set_master(X, Y);
            const double got = n.at(10, 20, 30, 40);
            ASSERT_EQ(got, random_mix(&n.world->tables, amount, 1.5, 16, X, Y, 10, 20, 30, 40)) << X << ", " << Y;
            for (int k = 0; k < 4; ++k) kept[k] += got == 10.0 * (k + 1);
        }
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(kept[k], 0) << "input " << k + 1 << " never chosen";
    // Amount 0 (T = 2) switches only where the scaled noise passes 2.
    n.set(0, 0, 16);
    int mixed = 0;
    for (int i = 0; i < 400; ++i) {
        n.set_master(i * 0.77, i * 0.31);
        const double g = fPerlinNoise2D(&n.world->tables, i * 0.77 / 8, i * 0.31 / 8) * 0.0125;
        const double got = n.at(1, 2, 3, 1);
        if (std::fabs(g) <= 2) {
            EXPECT_EQ(got, 1.0);
        }
        mixed += got != 1.0;
    }
    EXPECT_GT(mixed, 0);
}

TEST(F41Components, PerlinIsOneOctaveAtOrBelowTheLaneLimitAndFadesAbove) {
    FourInputNode n(kF41, 6, 400.0);
    n.set(0.75, 0.5, 3);
    const double A = 3.0;
    auto octave0 = [&](double x, double y, double z, double w) {
        vec2 out{0, 0};
        double s = 1;
        fp4dperlin(&n.world->lanes[0].fractal, (x + w + 0.5) * 3, y * 3, z * 3, 0, &s, 1, 0, &out);
        return out.x * A;
    };
    for (double x : {0.1, -2.3, 7.7})
        EXPECT_NEAR(n.at(x, 0.4, -1.3, 0.2), octave0(x, 0.4, -1.3, 0.2), 1e-12) << x;
    // Above the limit: the one octave faded by 1 − (F − L)/(F·divisor), then 0.
    const double div = n.world->lanes[0].fractal.bandlimit;
    for (double limit : {2.5, 2.0, 1.5}) {
        n.set_pixel_scale(limit);
        const double fade = std::max(0.0, 1 - (3 - limit) / (3 * div));
        EXPECT_NEAR(n.at(0.1, 0.4, -1.3, 0.2), fade * octave0(0.1, 0.4, -1.3, 0.2), 1e-12) << limit;
    }
    n.set_pixel_scale(1.0);
    EXPECT_EQ(n.at(0.1, 0.4, -1.3, 0.2), 0.0);
}

TEST(F41Components, FrequencyOptionOfTheTwoNoises) {
    struct Case {
        short id;
        double c;  // frequency factor of mode 0
    };
    for (Case k : {Case{6, 1.0}, Case{9, 0.25}}) {
        SCOPED_TRACE(k.id);
        FourInputNode n(kF41, k.id);
        // Mode 1 with a size of 0 is frequency 1000; switching to mode 0 keeps it.
        n.node->optionMode = 1;
        n.set(1, 0, 0);
        n.node->optionMode = 0;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_DOUBLE_EQ(n.node->params[2], 1000 / k.c);
        // Mode 0 p3 = 2 back to mode 1: the size 1/(50·F).
        n.set(1, 0, 2);
        n.node->optionMode = 1;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_DOUBLE_EQ(n.node->params[2], 1 / (50 * 2 * k.c));
    }
}

TEST(F41Components, WFractalPicksItsDriverByTheComponentFlagAndGainByW) {
    FourInputNode n(kF41, 9, 300.0);
    n.set(2, 0.25, 8);
    const double A = 2.0 / 128, F = 2.0;
    fractalsinfos* fi = &n.world->lanes[0].fractal;
    const FpnoiseProc3D bases[] = {stdmf, stdmfB, stdmfRidged};
    for (double w : {0.0, 3.0, -40.0}) {
        const double H = (0.8 * std::atan(w) + M_PI / 2) / M_PI;
        if (w == 0.0) {
            EXPECT_DOUBLE_EQ(H, 0.5);
        }
        n.node->componentFlag = 0;
        const double got0 = n.at(0.3, -0.7, 1.1, w);
        EXPECT_EQ(got0, fractal3D_procptr(fi, fPerlinNoise3D, 0.3, -0.7, 1.1, F, 300.0, A, 0.25, H));
        for (int flag = 1; flag <= 3; ++flag) {
            n.node->componentFlag = uint8_t(flag);
            const double got = n.at(0.3, -0.7, 1.1, w);
            EXPECT_EQ(got, Multifractal3Dparam_procptr(fi, bases[flag - 1], 0.3, -0.7, 1.1, 0.25, 0, F, 300.0, A, H))
                << flag;
        }
    }
    n.node->componentFlag = 4;
    EXPECT_EQ(n.at(0.3, -0.7, 1.1, 2), 0.3);
    n.node->componentFlag = 200;
    EXPECT_EQ(n.at(-5, -0.7, 1.1, 2), -5);
}

TEST(F41Components, WFractalLimitFollowsAScalingFatherAndNeverFallsBelowF) {
    FourInputNode n(kF41, 9, 300.0);
    n.set(2, 0, 8);  // F = 2
    fractalsinfos* fi = &n.world->lanes[0].fractal;
    auto driver = [&](double limit) {
        return fractal3D_procptr(fi, fPerlinNoise3D, 0.3, -0.7, 1.1, 2.0, limit, 2.0 / 128, 0, 0.5);
    };
    n.node->componentFlag = 0;
    EXPECT_EQ(n.at(0.3, -0.7, 1.1, 0), driver(300.0));  // unconnected input 1
    gfunc father{};
    father.id = 2;
    father.params[0] = -4;
    n.node->fathers[0] = &father;
    EXPECT_EQ(n.at(0.3, -0.7, 1.1, 0), driver(75.0));
    father.params[0] = 1000;
    EXPECT_EQ(n.at(0.3, -0.7, 1.1, 0), driver(2.0));  // 0.3 raised to F
    father.id = 3;
    EXPECT_EQ(n.at(0.3, -0.7, 1.1, 0), driver(300.0));
    n.node->fathers[0] = nullptr;
}
