// The planar rock, crater and volcano noises of family f21: the empty rule,
// work values, the frequency rule, each rock noise's driver settings, the
// lane state they leave, and the edge cases of their description.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "components/family_tables.h"
#include "components/planar/terrain_kernels.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/crystal_circle_maps.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/overlapping_regions.h"
#include "noise/rock_bases.h"
#include "noise/techno_cells.h"
#include "noise/noise_fixture.h"
#include "noise/value_noise.h"
#include "planar_fixture.h"

namespace {

const short kAllIds[] = {20, 24, 29, 42, 49, 50, 54, 55, 56, 57, 59, 60};
const short kRockIds[] = {49, 50, 54, 55, 56, 57, 59};  // the basis in the procedure slot
const short kFrequencyIds[] = {49, 50, 54, 55, 56, 57, 60};

int gBasisCalls = 0;
double counting_basis(fractalsinfos* fi, double x, double y, double param, double* weight, short octave) {
    ++gBasisCalls;
    return fpnoise_bubblerock2D(fi, x, y, param, weight, octave);
}

const double* work_of(PlanarNode& n) { return work_as<double>(n.node.get()); }

}  // namespace

TEST(F21Rocks, EitherEmptyInputGivesEmptyWithoutABasisCall) {
    for (short id : kAllIds) {
        PlanarNode n(kF21, id);
        for (double e : {gINFINITY, 3e250, std::nan(""), -HUGE_VAL, HUGE_VAL}) {
            EXPECT_EQ(n.at(e, 0.5), gINFINITY) << id;
            EXPECT_EQ(n.at(0.5, e), gINFINITY) << id;  // Star Field too
        }
        EXPECT_TRUE(std::isfinite(n.at(0.37, -0.61))) << id;
    }
    for (short id : kRockIds) {
        PlanarNode n(kF21, id);
        n.node->procSlot = reinterpret_cast<AnyProc>(counting_basis);
        gBasisCalls = 0;
        n.at(gINFINITY, 0.5);
        n.at(0.5, std::nan(""));
        EXPECT_EQ(gBasisCalls, 0) << id;
        n.at(0.5, 0.5);
        EXPECT_GT(gBasisCalls, 0) << id;  // the slot is the basis really used
    }
}

TEST(F21Rocks, WorkValuesOfMessageEight) {
    constexpr double kAny = -12345.0;
    struct Case {
        short id;
        uint8_t mode;
        double p1, p2, p3;
        double amp, freq, v;  // kAny: not one of the component's values
    };
    const Case cases[] = {
        {20, 0, 2.0, 0.5, 1.0, kAny, kAny, (0.5 + 2.125) / 400},          // Facet: K
        {29, 0, 2.0, 1.0, 8.0, 2 * kPi, 4.0, kAny},                       // Star Field: A = πp1, g = p3/2
        {49, 0, 4.0, 0.75, 2.0, 4.0 / 32, 0.5, 0.5 - 0.75},               // Sparse: q = 0.5 − p2, c = 0.25
        {49, 1, 4.0, 0.25, 2.0, 4.0 / 32, 0.01, 0.25},                    // mode 1: 1/(50·p3)
        {50, 0, 2.0, 0.5, 2.0, 2.0 / 64, 0.5, kAny},                      // Eroded
        {54, 0, 2.0, 0.0, 2.0, 2.0 / 64, 0.25, kAny},                     // Lunar, c = 0.125
        {55, 0, 2.0, 0.0, 2.0, 2.0 / 64, 0.25, kAny},                     // Bubble
        {56, 0, 8.0, 0.3, 2.0, 8.0 / 64, 0.25, 0.3},                      // Mountain Ranges: r = p2
        {56, 1, 4.0, 0.5, 1.0, 4.0 / 64, 0.02, 0.5},                      // its defaults: frequency 0.02
        {57, 0, 4.0, 0.0, 2.0, 4.0 / 128, 0.5, kAny},                     // Stone Clusters
        {59, 0, 5.0, 0.0, 2.0, 5.0 / 50, 0.25, kAny},                     // Stratified: F = p3/8, no mode
        {59, 1, 5.0, 0.0, 2.0, 5.0 / 50, 0.25, kAny},
        {60, 0, 3.0, 0.5, 2.0, 6.0, 0.5, kAny},                           // Volcanoes: A = 2p1
        {60, 0, 3.0, 0.5, 0.0, 6.0, 0.00001, kAny},                       // never below 0.00001
        {60, 0, 3.0, 0.5, -4.0, 6.0, 0.00001, kAny},
        {60, 0, 3.0, 0.5, std::nan(""), 6.0, 0.00001, kAny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " mode " << int(c.mode) << " p3 " << c.p3);
        PlanarNode n(kF21, c.id);
        n.node->optionMode = c.mode;
        n.set(c.p1, c.p2, c.p3);
        const double* w = work_of(n);
        if (c.amp != kAny) {
            EXPECT_DOUBLE_EQ(w[0], c.amp);
        }
        if (c.freq != kAny) {
            EXPECT_DOUBLE_EQ(w[1], c.freq);
        }
        if (c.v != kAny) {
            EXPECT_DOUBLE_EQ(w[2], c.v);
        }
    }
    // Mountain Ranges at its defaults: mode 1, frequency 0.02.
    PlanarNode m(kF21, 56);
    EXPECT_EQ(m.node->optionMode, 1);
    EXPECT_DOUBLE_EQ(work_of(m)[1], 0.02);
}

TEST(F21Rocks, FrequencyRuleKeepsTheFrequencyAndMessageSixKeepsModeOne) {
    for (short id : kFrequencyIds) {
        for (double p3 : {0.5, 3.0}) {
            PlanarNode n(kF21, id);
            n.node->optionMode = 0;
            n.set(1, 0.5, p3);
            const double before = n.at(0.3, 0.4);
            n.node->optionMode = 1;
            SendHandlerMessage(n.node.get(), kMsgOptionChanged);
            SendHandlerMessage(n.node.get(), kMsgPrepare);
            EXPECT_NEAR(n.at(0.3, 0.4), before, 1e-9 * std::max(1.0, std::fabs(before))) << id << " p3 " << p3;
            n.node->optionMode = 0;
            SendHandlerMessage(n.node.get(), kMsgOptionChanged);
            SendHandlerMessage(n.node.get(), kMsgPrepare);
            EXPECT_NEAR(n.node->params[2], p3, 1e-12 * p3) << id;
        }
        for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(5)}) {
            PlanarNode n(kF21, id);
            n.node->optionMode = mode;
            SendHandlerMessage(n.node.get(), kMsgDefaults);
            // Mountain Ranges starts in mode 1 whatever it held.
            EXPECT_EQ(n.node->optionMode, id == 56 || mode != 0 ? 1 : 0) << id << " from " << int(mode);
        }
    }
    // Stratified rocks has no option: its frequency is p3/8 in any mode.
    PlanarNode a(kF21, 59), b(kF21, 59);
    b.node->optionMode = 1;
    SendHandlerMessage(b.node.get(), kMsgPrepare);
    EXPECT_EQ(a.at(0.3, 0.4), b.at(0.3, 0.4));
}

// Each rock noise is the parametrised multifractal with gain 0.5 and its
// own basis, shift, parameter and detail limit.
TEST(F21Rocks, RockNoisesRunTheirDriverSettings) {
    using Param = std::function<double(const KVtables*, double, double)>;
    struct Case {
        short id;
        FpnoiseProc2D basis;
        double p1, p2, p3;
        double amp, freq, shift;
        Param param;
        double share;  // the limit's share of the corrected pixel scale
    };
    const Case cases[] = {
        {49, fpnoise_sparcefractale, 2, 0.6, 3, 2.0 / 32, 0.75, 0.0, [](const KVtables*, double, double) { return -0.1; }, 0.75},
        {50, fpnoise_erodedfract, 2, 0.3, 3, 2.0 / 64, 0.75, 0.0, [](const KVtables*, double, double) { return 0.3; }, 0.25},
        {54, fpnoise_lunarrock2D, 2, 1.5, 3, 2.0 / 64, 0.375, 1.5,
         [](const KVtables* t, double x, double y) { return 0.75 + 0.5 * fUnitPerlinNoise2D(t, x * 0.1875, y * 0.1875); }, 1.0},
        {55, fpnoise_bubblerock2D, 2, -2.0, 3, 2.0 / 64, 0.375, -2.0, [](const KVtables*, double, double) { return 0.0; }, 1.0},
        {56, fpnoise_fridgedtomfe, 8, 0.7, 3, 8.0 / 64, 0.375, 0.0, [](const KVtables*, double, double) { return 0.7; }, 1.0},
        {57, fpnoise_stonescluster, 4, 2.5, 3, 4.0 / 128, 0.75, 2.5, [](const KVtables*, double, double) { return 0.0; }, 0.5},
    };
    for (double pixelScale : {3.0, 40.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.id << " pixel scale " << pixelScale);
            PlanarNode n(kF21, c.id, pixelScale);
            n.node->optionMode = 0;
            n.set(c.p1, c.p2, c.p3);
            fractalsinfos* fi = &n.world->lanes[0].fractal;
            const KVtables* t = &n.world->tables;
            for (double x : {0.37, -4.2, 11.5}) {
                const double y = 0.61 - x / 3;
                const double want = Multifractal2Dparam_procptr(fi, c.basis, x, y, c.shift, c.param(t, x, y), c.freq,
                                                                c.share * pixelScale, c.amp, 0.5);
                EXPECT_EQ(n.at(x, y), want) << x;
            }
        }
    }
}

// Stratified rocks turns its octaves by its own settings for the block and
// leaves the lane at the record's defaults afterwards, empty blocks too.
TEST(F21Rocks, StratifiedRocksLeavesTheLaneAtTheDefaults) {
    PlanarNode n(kF21, 59, 25.0);
    n.set(2, 1.5, 4);  // F = 0.5
    fractalsinfos* fi = &n.world->lanes[0].fractal;
    const KVtables* t = &n.world->tables;
    const double x = 1.37, y = -0.4;
    fi->rotsin = 0.02;
    fi->rotcos = 0.98;
    fi->shiftmul = 1.25;
    const double want = Multifractal2Dparam_procptr(fi, fpnoise_sharpdrock, x, y, 1.5,
                                                    0.1 + frandom2D(t, 0.075 * x, 0.075 * y) / 1500, 0.5, 25.0, 0.04, 0.5);
    for (double at : {x, gINFINITY}) {
        fi->rotsin = 0.7;
        fi->rotcos = 0.1;
        fi->shiftmul = 9.0;
        const fractalsinfos other = n.world->lanes[1].fractal;
        const double v = n.at(at, y);
        if (at == x) {
            EXPECT_EQ(v, want);
        }
        EXPECT_EQ(fi->rotsin, 0.5);
        EXPECT_EQ(fi->rotcos, 0.8660254);
        EXPECT_EQ(fi->shiftmul, 1.33);
        EXPECT_EQ(n.world->lanes[1].fractal.rotsin, other.rotsin);
        EXPECT_EQ(n.world->lanes[1].fractal.shiftmul, other.shiftmul);
    }
}

// Eroded Fractal keeps its running value in the scratch of the lane it runs on.
TEST(F21Rocks, ErodedFractalScratchIsTheLanesOwn) {
    PlanarNode n(kF21, 50);
    for (LaneRecord& l : n.world->lanes) l.fractal.scratch[0] = -5.0;
    n.at(0.37, 0.61, 0, 3);
    EXPECT_NE(n.world->lanes[3].fractal.scratch[0], -5.0);
    for (int l = 0; l < kLanes; ++l)
        if (l != 3) {
            EXPECT_EQ(n.world->lanes[l].fractal.scratch[0], -5.0) << l;
        }
}

TEST(F21Rocks, TechnoStretchFollowsP1) {
    struct Case {
        double p1, fx, fy;
    };
    for (Case c : {Case{1, 0.5, 0.5}, Case{0, 1, 4}, Case{2, 4, 1}, Case{0.5, 0.75, 2.25}, Case{1.5, 2.25, 0.75}}) {
        PlanarNode n(kF21, 24);
        n.set(c.p1, 3.0, 2.5);
        const KVtables* t = &n.world->tables;
        for (double x : {0.3, -1.7, 6.2})
            EXPECT_EQ(n.at(x, 0.9), 2.5 * TechnoNoise(t, x * c.fx + 3.0, 0.9 * c.fy, 1)) << c.p1 << " at " << x;
    }
}

TEST(F21Rocks, FacetCellSizeIsP1WithItsMagnitudeFloored) {
    PlanarNode n(kF21, 20);
    const KVtables* t = &n.world->tables;
    const double K = (1.0 + 2.125) / 400;
    struct Case {
        double p1, size;
    };
    for (Case c : {Case{2.0, 2.0}, Case{-0.5, -0.5}, Case{0.0, 1e-5}, Case{std::nan(""), 1e-5}, Case{-1e-9, -1e-5}}) {
        n.set(c.p1, 1.0, 3.0);
        for (double x : {0.37, -2.0})
            EXPECT_EQ(n.at(x, 0.25), Jitter_Cristal(t, 3.0 + x / c.size - 0.011, 0.25 / c.size + 0.013, K, 0.0)) << c.p1;
        EXPECT_EQ(bits_of(n.node->params[0]), bits_of(c.p1)) << "the parameter stays";
    }
}

TEST(F21Rocks, StarFieldSumsFourLayersOfSpots) {
    PlanarNode n(kF21, 29);
    n.set(2, 1.5, 4);  // A = 2π, g = 2
    const KVtables* t = &n.world->tables;
    bool dark = false, lit = false;
    for (double x = -3; x < 3; x += 0.173) {
        const double y = 0.7 - x / 2;
        double s = 0;
        Spots2D(t, 2 * x + 1.5, 2 * y, &s);
        Spots2D(t, 1.5 * x + 1.5, 1.5 * y + 937.5, &s);
        Spots2D(t, 1.125 * x + 1.5 + 397, 1.125 * y + 537.5, &s);
        Spots2D(t, 0.84375 * x + 1.5, 0.84375 * y + 776.66, &s);
        const double v = n.at(x, y);
        EXPECT_EQ(v, 2 * kPi * s) << x;
        dark = dark || v == 0.0;
        lit = lit || v > 0.0;
    }
    EXPECT_TRUE(dark && lit);  // where no spot falls: 0
}

TEST(F21Rocks, CratersDigBelowFlatGroundAtPiTimesP1) {
    // The identity permutation: layer 1's cell (0, 0) holds no crater (its
    // value 0 is not above 0), and layers 2 and 3 of (0.5, 0.5) fall in it too.
    PlanarNode n(kF21, 42);
    for (uint32_t k = 0; k < 1024; ++k) n.world->tables.perm[k] = k;
    derive_kv_tables(&n.world->tables);
    n.set(1.5, 0.0, 1.0);
    EXPECT_EQ(n.at(0.5, 0.5), 1.5 * kPi);
    // Three layers, each turned and shrunk by (0.686, 0.1386) and moved by the phase.
    const KVtables* t = &n.world->tables;
    n.set(2.0, 0.75, 1.5);
    for (double x : {0.251, 3.3, -7.9, 20.2}) {
        const double y = 5.48 - x / 5;
        double s = 1;
        const double a = 1.5 * x + 0.75, b = 1.5 * y;
        RecurSpots2D(t, a, b, &s, 1);
        const double a2 = 0.686 * a + 0.1386 * b, b2 = 0.686 * b - 0.1386 * a;
        RecurSpots2D(t, a2, b2 + 0.75, &s, 1);
        RecurSpots2D(t, 0.686 * a2 + 0.1386 * b2 + 0.75, 0.686 * b2 - 0.1386 * a2, &s, 1);
        EXPECT_EQ(n.at(x, y), 2 * kPi * s) << x;
    }
}

// Ground outside every volcano is A·0.2·(dx² + dy²), the lift of the
// displacement alone; a volcano or caldera region rises above it.
TEST(F21Rocks, VolcanoesStandOnTheDisplacedGround) {
    PlanarNode n(kF21, 60);
    n.set(2.0, 0.5, 2.0);  // A = 4, F = 0.5
    fractalsinfos fi = n.world->lanes[0].fractal;
    fi.tables = &n.world->tables;
    int ground = 0, raised = 0;
    for (double x = -40; x < 40; x += 1.37) {
        const double y = 3 - x / 3;
        const double u = (x + 4.19) * 0.5, v = (y - kPi) * 0.5;
        double dx, dy;
        fractal2DVector_procptr(&fi, fPerlinNoise2DVector2D, u, v, 0.433, 5 + 3 * 0.5, 0.2 + 0.55 * 0.5, 0.0, 0.5, &dx, &dy);
        const double flat = 4 * (0.2 * (dx * dx + dy * dy));
        // What region covers the point, and with which code.
        static int32_t code;
        code = -1;
        vec3 record[8] = {};
        vec4 probe{};
        fregionJitterOverlap1(&fi, u + dx, v + dy, 2.0, [](fractalsinfos*, double, double, double, int32_t h, vec3*, vec4*) {
            code = h;
            return int32_t(0);
        }, record, &probe);
        const double out = n.at(x, y);
        if (code >= 80 && code <= 980) {
            EXPECT_EQ(out, flat) << x << " code " << code;
            ++ground;
        } else if (code >= 0 && out != flat) {
            ++raised;
        }
    }
    EXPECT_GT(ground, 10);
    EXPECT_GT(raised, 0);
}

// Volcanoes at p3 = 0 in mode 0 uses the frequency 0.00001: the plane is
// nearly one point, but not the origin's.
TEST(F21Rocks, VolcanoesWithoutFrequencyUseTheSmallestOne) {
    PlanarNode a(kF21, 60), b(kF21, 60);
    a.set(4, 0.5, 0.0);
    b.set(4, 0.5, 0.00004);  // 0.25 × 0.00004 = 0.00001
    for (double x : {0.0, 1000.0, -20000.0}) EXPECT_EQ(a.at(x, 7.0), b.at(x, 7.0)) << x;
}

// Bad input: an infinite corrected pixel scale, the largest stored octave
// count and a huge amplitude end quickly with finite values.
TEST(F21Rocks, InfinitePixelScaleAndHugeOctaveCountsEndQuickly) {
    for (short id : kAllIds) {
        PlanarNode n(kF21, id);
        gfunc father{};
        father.id = 2;  // p1 0: P' = +∞
        n.node->fathers[0] = &father;
        for (LaneRecord& l : n.world->lanes) l.fractal.octaves = 32767;
        n.set(1e300, n.node->params[1], n.node->params[2]);
        const double v = n.at(0.37, 0.61);
        EXPECT_FALSE(std::isnan(v)) << id;
        n.set(1.0, n.node->params[1], n.node->params[2]);
        EXPECT_TRUE(std::isfinite(n.at(0.37, 0.61))) << id;
    }
}
