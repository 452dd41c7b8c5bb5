// " SV Themes Filters #" (f44 id 17): its handler and preparation, the
// dispatch through the procedure slot, the edge cases of each theme, and
// pictures that are the same for every band split.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "components/four_input/theme_filter.h"
#include "components/render_fixture.h"
#include "engine/world_fixture.h"
#include "four_input_fixture.h"
#include "noise/gradient_noise.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const ThemeWork& work_of(const FourInputNode& n) { return *work_as<ThemeWork>(n.node.get()); }

// Evaluates the theme node with colour (r, g, b) and altitude w at master
// (X, Y); the four outputs.
struct Out {
    double r, g, b, w;
};
Out theme_at(FourInputNode& n, double X, double Y, double r, double g, double b, double w) {
    n.set_master(X, Y);
    n.at(r, g, b, w);
    return {n.out(0), n.out(1), n.out(2), n.out(3)};
}

}  // namespace

TEST(ThemeFilter, HandlerLabelsDefaultsAndSliders) {
    FourInputNode n(kF44, 17);
    EXPECT_EQ(n.label(kMsgName), " SV Themes Filters #");
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->params[0], 0);
    EXPECT_EQ(n.node->params[1], 0.5);
    EXPECT_EQ(n.node->params[2], 1);
    EXPECT_EQ(n.node->inputKind, 16);
    EXPECT_EQ(n.node->outputKind, 16);
    EXPECT_EQ(n.node->modeListKind, 1);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    EXPECT_EQ(n.label(kMsgParam2), "Level ");
    EXPECT_EQ(n.label(kMsgParam3), "Frequency ");
    struct Case {
        double p1;
        const char* label;
    };
    for (const Case& c : {Case{0, "Rocks"}, Case{9.7, "Erosion"}, Case{3, "Rock Density A"}, Case{10, "Mode "},
                          Case{-1, "Mode "}, Case{65536, "Mode "}, Case{kNaN, "Mode "}, Case{-1e300, "Mode "}}) {
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.p1;
    }
    for (double s1 : {1.0, 0.99}) {
        double a = s1, b = 0.5, c = 0.5;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
        EXPECT_EQ(n.node->params[0], s1 == 1.0 ? 9 : 8);
        EXPECT_EQ(n.node->params[2], 4);
    }
}

TEST(ThemeFilter, PreparationSetsBothSlotsAndTheThemeValues) {
    struct Case {
        double p1, p2, p3;
        EvalProc theme;
        double A, B, C;
    };
    const Case cases[] = {
        {0, 0.5, 1, ThemeFilterRocks, 4, -1, 0.02},  // the defaults
        {1, 0.2, 2, ThemeFilterWhiteRocksBeach, 2, 64 - 13, 0.04},
        {2, 0.2, 2, ThemeFilterRedBeachRocks, 0.9, 64 - 13, 0.04},
        {3, 0.2, 2, ThemeFilterDensityA, 0.5, 64 - 13, 0.06},
        {4, 0.2, 2, ThemeFilterDensityB, 0.5, 64 - 13, 0.02},
        {5, 0.25, 2, ThemeFilterDensityC, 1, -16, 0.02},
        {6, 0.25, 2, ThemeFilterVeggy, 0.5, -16, 0.12},
        {7, 0.25, 2, ThemeFilterPineForest, 0.65, -16, 0.16},
        {8, 0.25, 2, ThemeFilterWideBeach, 0.25, -16, 0.008},
        {9, 0.5, 2, ThemeFilterErosion, 0.625, 64, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p1);
        FourInputNode n(kF44, 17);
        n.set(c.p1, c.p2, c.p3);
        EXPECT_EQ(n.node->eval, c.theme);
        EXPECT_EQ(reinterpret_cast<EvalProc>(n.node->procSlot), c.theme);
        EXPECT_DOUBLE_EQ(work_of(n).A, c.A);
        EXPECT_DOUBLE_EQ(work_of(n).B, c.B);
        EXPECT_DOUBLE_EQ(work_of(n).C, c.C);
    }
    // Frequency below 1/16 is raised and stored; a non-finite one becomes 1.
    FourInputNode n(kF44, 17);
    n.set(3, 0.5, 0.01);
    EXPECT_EQ(n.node->params[2], 0.0625);
    EXPECT_DOUBLE_EQ(work_of(n).A, 16);
    n.set(3, 0.5, kNaN);
    EXPECT_EQ(n.node->params[2], 1);
    n.set(3, 0.5, -kInf);
    EXPECT_EQ(n.node->params[2], 1);
    // Other modes draw Rocks and change only C (0.0375·p3).
    n.set(3, 0.5, 2);
    const ThemeWork before = work_of(n);
    for (double p1 : {10.0, -1.0, kNaN, 1e300}) {
        n.set(p1, 0.9, 2);
        EXPECT_EQ(n.node->eval, ThemeFilterRocks);
        EXPECT_EQ(work_of(n).A, before.A);
        EXPECT_EQ(work_of(n).B, before.B);
        EXPECT_DOUBLE_EQ(work_of(n).C, 0.075);
    }
    // A non-finite Level prepares the default 0.5, the parameter unchanged.
    n.set(0, kNaN, 1);
    EXPECT_EQ(work_of(n).B, -1);
    EXPECT_TRUE(std::isnan(n.node->params[1]));
}

TEST(ThemeFilter, RegisteredFunctionOnlyDispatches) {
    FourInputNode n(kF44, 17);
    const EvalProc registered = f44_ThemeFilter;
    // Never prepared (a null procedure slot): the inputs pass unchanged.
    n.node->procSlot = nullptr;
    n.node->eval = registered;
    const Out same = theme_at(n, 0.3, 0.4, 1, 2, 3, 0.5);
    EXPECT_EQ(same.r, 1);
    EXPECT_EQ(same.g, 2);
    EXPECT_EQ(same.b, 3);
    EXPECT_EQ(same.w, 0.5);
    EXPECT_EQ(n.node->eval, registered);
    // Prepared: the theme runs, and the registered function writes no node field.
    n.set(9, 0.5, 1);
    const Out direct = theme_at(n, 0.3, 0.4, 1, 2, 3, 30);
    n.node->eval = registered;
    const Out dispatched = theme_at(n, 0.3, 0.4, 1, 2, 3, 30);
    EXPECT_EQ(n.node->eval, registered);
    EXPECT_EQ(direct.w, dispatched.w);
    EXPECT_EQ(direct.r, dispatched.r);
    EXPECT_NE(direct.w, 30);
}

// Eight threads, each in its own lane, through the registered function with
// a null slot and with a prepared one: the same as one thread, and nothing
// to report under ThreadSanitizer.
TEST(FourInputRender, ThemeFilterOnEightLanesOnEightThreads) {
    for (bool prepared : {false, true}) {
        FourInputNode n(kF44, 17);
        n.set(6, 0.25, 1);
        if (!prepared) n.node->procSlot = nullptr;
        n.node->eval = f44_ThemeFilter;
        for (int l = 0; l < kLanes; ++l) n.set_master(0.1 * l, 0.2, static_cast<short>(l));
        for (int i = 0; i < 4; ++i)
            for (auto& c : n.in[i]) std::fill(std::begin(c), std::end(c), 0.5 + i);
        std::vector<std::thread> threads;
        for (int l = 0; l < kLanes; ++l)
            threads.emplace_back([&, l] { n.node->eval(n.node.get(), static_cast<short>(l)); });
        for (std::thread& t : threads) t.join();
        std::vector<double> parallel;
        for (int l = 0; l < kLanes; ++l) parallel.push_back(n.node->lanes[l].outputs[3][0]);
        for (int l = 0; l < kLanes; ++l) {
            n.node->eval(n.node.get(), static_cast<short>(l));
            EXPECT_EQ(n.node->lanes[l].outputs[3][0], parallel[l]) << l;
        }
    }
}

TEST(ThemeFilter, RocksEdgeCases) {
    FourInputNode n(kF44, 17);
    n.set(0, 0.5, 1);
    // Defaults, w = 0: t = |n|·0.001171875 − 1, so rocks only where ease(h) beats it.
    int rocks = 0, bare = 0;
    for (int i = 0; i < 200; ++i) {
        const Out o = theme_at(n, 0.013 * i, 0.007 * i, 1, 2, 3, 0);
        if (o.w == 0 && o.r == 1) {
            ++bare;
        } else {
            ++rocks;
            EXPECT_EQ(o.r, o.g);
            EXPECT_GT(o.w, 0);
        }
    }
    EXPECT_GT(rocks + bare, 0);
    EXPECT_EQ(n.world->lanes[0].fractal.scratch[0], 0.9);
    // A high level clamps t at 0.125: grey at most 4.5, raise at most A·1.125.
    n.set(0, 10, 1);
    for (int i = 0; i < 200; ++i) {
        const Out o = theme_at(n, 0.013 * i, 0.007 * i, 1, 2, 3, 0);
        EXPECT_LE(o.r, 4.5);
        EXPECT_LE(o.w, 4 * 1.125);
        EXPECT_GT(o.w, 0);
    }
    // Rocks grey the colour in a relief pass too.
    n.world->lanes[0].fractal.flag = 1;
    const Out relief = theme_at(n, 0.3, 0.2, 1, 2, 3, 0);
    EXPECT_EQ(relief.r, relief.g);
    EXPECT_NE(relief.r, 1);
}

TEST(ThemeFilter, ErosionBoundsAndTheEmptyRange) {
    FourInputNode n(kF44, 17);
    n.set(9, 0.5, 1);  // L = 64 + 100
    for (double w : {0.0, -3.0, 164.0, 200.0, 1e250}) {
        const Out o = theme_at(n, 0.3, 0.2, 1, 2, 3, w);
        EXPECT_EQ(o.w, w);
        EXPECT_EQ(o.r, 1);
        EXPECT_EQ(o.b, 3);
    }
    // In the middle half the band weight is 1: the altitude is (u + d)·L with d ≤ 0.
    for (double w : {41.0, 82.0, 123.0}) {
        const Out o = theme_at(n, 0.3, 0.2, 1, 2, 3, w);
        EXPECT_LE(o.w, w);
        EXPECT_GE(o.w, w - 0.09 * 164 - 1e-9);
    }
    // Level −0.78125 gives L = 0: every sample unchanged.
    n.set(9, -0.78125, 1);
    for (double w : {0.5, 10.0, -10.0}) EXPECT_EQ(theme_at(n, 0.3, 0.2, 1, 2, 3, w).w, w);
    n.set(9, -2, 1);
    EXPECT_EQ(theme_at(n, 0.3, 0.2, 1, 2, 3, -50).w, -50);
}

TEST(ThemeFilter, DensityCCompressesTheAltitudeContinuously) {
    EXPECT_EQ(theme_compressed_altitude(32), 32);
    EXPECT_EQ(theme_compressed_altitude(64), 48);
    EXPECT_EQ(theme_compressed_altitude(128), 64);
    EXPECT_NEAR(theme_compressed_altitude(32 - 1e-12), 32, 1e-9);
    EXPECT_NEAR(theme_compressed_altitude(64 - 1e-12), 48, 1e-9);
    EXPECT_EQ(theme_compressed_altitude(-5), -5);
}

// Heights only: Erosion and the densities change the altitude as before and
// keep the colour; the first scratch double is 0.9 after density A.
TEST(ThemeFilter, ReliefPassKeepsTheColourOfErosionAndDensities) {
    for (double mode : {3.0, 4.0, 5.0, 9.0}) {
        SCOPED_TRACE(mode);
        FourInputNode n(kF44, 17);
        n.set(mode, mode == 9 ? 0.1 : 0.5, 1);
        int coloured = 0;
        for (int i = 0; i < 60; ++i) {
            const double X = 0.71 * i - 20, Y = 0.37 * i, w = mode == 9 ? 1.5 * i + 1 : 0.9 * i - 25;
            n.world->lanes[0].fractal.flag = 0;
            const Out full = theme_at(n, X, Y, 1, 2, 3, w);
            coloured += full.r != 1;
            n.world->lanes[0].fractal.flag = 1;
            const Out heights = theme_at(n, X, Y, 1, 2, 3, w);
            EXPECT_EQ(heights.w, full.w);
            EXPECT_EQ(heights.r, 1);
            EXPECT_EQ(heights.g, 2);
            EXPECT_EQ(heights.b, 3);
        }
        EXPECT_GT(coloured, 0);
        if (mode == 3) {
            EXPECT_EQ(n.world->lanes[0].fractal.scratch[0], 0.9);
        }
    }
}

// The lane's rotation is its own again after every theme, whatever it was.
TEST(ThemeFilter, ThemesPutTheLaneRotationBack) {
    for (int mode = 0; mode < kThemeModes; ++mode) {
        FourInputNode n(kF44, 17);
        n.set(mode, 0.5, 1);
        fractalsinfos& fi = n.world->lanes[0].fractal;
        fi.rotsin = 0.25;
        fi.rotcos = 0.75;
        theme_at(n, 0.3, 0.2, 1, 2, 3, 0.2);
        EXPECT_EQ(fi.rotsin, 0.25) << mode;
        EXPECT_EQ(fi.rotcos, 0.75) << mode;
    }
}

TEST(ThemeFilter, NonFiniteInputsAndOverflowsEmptyEveryOutput) {
    for (int mode = 0; mode < kThemeModes; ++mode) {
        SCOPED_TRACE(mode);
        FourInputNode n(kF44, 17);
        n.set(mode, 0.5, 1);
        for (int i = 0; i < 4; ++i)
            for (double bad : {kNaN, kInf, -kInf}) {
                double v[4] = {1, 2, 3, 0.5};
                v[i] = bad;
                n.set_master(0.3, 0.2);
                n.at(v[0], v[1], v[2], v[3]);
                for (int o = 0; o < 4; ++o) EXPECT_EQ(n.out(o), gINFINITY);
            }
        // The empty sample flows as a value: no NaN leaves.
        theme_at(n, 0.3, 0.2, 1, 2, 3, 1e250);
        for (int o = 0; o < 4; ++o) EXPECT_FALSE(std::isnan(n.out(o)));
    }
    // Red beach rocks' wet-sand square overflows for w = −1e200.
    FourInputNode n(kF44, 17);
    n.set(2, 0.5, 1);
    theme_at(n, 0.3, 0.2, 1, 2, 3, -1e200);
    for (int o = 0; o < 4; ++o) EXPECT_EQ(n.out(o), gINFINITY);
}

TEST(ThemeFilter, WhiteRocksBeachSandsOnlyUpToHalf) {
    FourInputNode n(kF44, 17);
    n.set(1, -1, 1);  // B = 129: the rock stage ends early (T < −2)
    int sanded = 0;
    for (int i = 0; i < 100; ++i) {
        const double X = 0.37 * i, Y = 0.23 * i;
        const Out above = theme_at(n, X, Y, 1, 2, 3, 0.5000001);
        EXPECT_EQ(above.w, 0.5000001);
        EXPECT_EQ(above.r, 1);
        const Out below = theme_at(n, X, Y, 1, 2, 3, 0.0);
        sanded += below.w != 0.0 || below.r != 1;
    }
    EXPECT_GT(sanded, 0);
}

// Wide beach ripples: none at 0.25 pixel per unit or less, fading in
// linearly up to 1, full from there. Points where the dunes stand and the
// stones do not.
TEST(ThemeFilter, WideBeachRipplesFadeInWithResolution) {
    FourInputNode n(kF44, 17);
    n.set(8, 0.5, 1);  // B = 0, A = 0.5
    int checked = 0;
    for (int i = 0; i < 400 && checked < 20; ++i) {
        const double X = 37.1 * i, Y = -23.3 * i, w = 2.0;
        double n1, n2;
        fPerlinNoise2D_DBL(&n.world->tables, 0.0032 * X, 0.0032 * Y, &n1, &n2, 0.00390625);
        n1 = std::min(n1 - 0.05 * w, 0.7);
        n2 = n2 - 0.1 * w + 0.25;
        if (!(n2 > 0.05) || n1 > 0) continue;
        auto alt = [&](double R) {
            n.set_pixel_scale(R);
            return theme_at(n, X, Y, 1, 2, 3, w).w;
        };
        const double none = alt(0.25), full = alt(1.0);
        EXPECT_EQ(alt(0.1), none);
        EXPECT_EQ(alt(3.0), full);
        EXPECT_NEAR(alt(0.625) - none, 0.5 * (full - none), 1e-12);
        checked += full != none;
    }
    EXPECT_GT(checked, 5);
}

// Grass blades: none at 9.6 pixels per unit or less, full from 64, linear
// between. Points with grass and no foliage.
TEST(ThemeFilter, GrassBladesFadeInWithResolution) {
    FourInputNode n(kF44, 17);
    n.set(6, 0.5, 1);  // A = 1, B = 0
    int checked = 0;
    for (int i = 0; i < 400 && checked < 20; ++i) {
        const double X = 0.731 * i, Y = 0.417 * i, w = 60.0;
        double n1, n2;
        fPerlinNoise2D_DBL(&n.world->tables, 0.015625 * X, 0.016666666666666666 * Y, &n1, &n2, 0.001953125);
        const double m = n1 + 0.333 - 0.02 * (w - 40);
        if (m > 0) continue;
        auto alt = [&](double R) {
            n.set_pixel_scale(R);
            return theme_at(n, X, Y, 1, 2, 3, w).w;
        };
        const double none = alt(9.6), full = alt(64);
        EXPECT_EQ(alt(5), none);
        EXPECT_EQ(alt(100), full);
        EXPECT_NEAR(alt(36.8) - none, 0.5 * (full - none), 1e-12);
        checked += full != none;
    }
    EXPECT_GT(checked, 5);
}

// The wet sand meets the unchanged altitude smoothly: at w = 1 for red beach
// rocks, at e = 1 for wide beach. A fine grid of w across the edge shows no
// jump, nor anywhere a soft rise starts or ends along it.
TEST(ThemeFilter, AltitudeIsContinuousAcrossTheWetSandEdge) {
    for (double mode : {2.0, 8.0}) {
        SCOPED_TRACE(mode);
        FourInputNode n(kF44, 17);
        n.set(mode, mode == 2 ? 64 / 65.0 : 0.5, 1);  // B = 0
        for (int i = 0; i < 8; ++i) {
            const double X = 1.37 * i, Y = 0.91 * i;
            double last = theme_at(n, X, Y, 1, 2, 3, 0.98).w;
            for (double w = 0.98; w <= 1.02; w += 1e-5) {
                const double a = theme_at(n, X, Y, 1, 2, 3, w).w;
                EXPECT_LT(std::fabs(a - last), 1e-3) << "X " << X << " w " << w;
                last = a;
            }
        }
    }
}

TEST(FourInputRender, ThemesGiveOnePictureForEveryBandSplit) {
    const int bands = KV_RenderBands();
    // Each theme's level puts B near 0, where the master position's altitudes lie.
    const double level[kThemeModes] = {1.5, 64 / 65.0, 64 / 65.0, 64 / 65.0, 64 / 65.0, 0.5, 0.5, 0.5, 0.5, 0.0};
    for (int mode = 0; mode < kThemeModes; ++mode) {
        SCOPED_TRACE(mode);
        TestWorld w;
        evalfix::init_world(w.get());
        prepare_component_world(w.get(), 40.0);
        gfunc* theme = bound_component(w.get(), kF44, 17, 0, {}, {6, 7, 6, 7});
        theme->params[0] = mode;
        theme->params[1] = level[mode];
        theme->params[2] = 4;
        expect_one_picture_at_one_and_eight_bands(w.get());
    }
    KV_SetRenderBands(bands);
}
