// The f22 complex maps, inversions and chaos displacements: the edge cases
// of their description, Complex inverse against quad precision, the ring's
// centres and its disk count limit, the smooth-maximum driver step by step
// with a recording basis, and renders at every band split.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "components/band_split_render.h"
#include "components/planar/f22_components.h"
#include "engine/eval_fixture.h"
#include "engine/evaluation/render_job.h"
#include "engine/lifecycle_fixture.h"
#include "noise/chaos_displacements.h"
#include "noise/complex_steps.h"
#include "planar_fixture.h"

namespace {

constexpr double kPI = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Point = PlanarNode::Point;

// Disk Inverse Ring's work area as its handler lays it out.
struct RingWork {
    double R2, RR1, s;
    double centres[28];
};

}  // namespace

TEST(F22ComplexMaps, EdgeCasesOfTheDescription) {
    struct Case {
        const char* what;
        short id;
        double p1, p2, p3, x, y;
        Point want;
    };
    const Case cases[] = {
        {"Complex inverse: (2, 0) → (0.5, 0)", 15, 1, 0, 0, 2, 0, {0.5, 0}},
        {"Complex inverse: (0, 2) → (0, −0.5)", 15, 1, 0, 0, 0, 2, {0, -0.5}},
        {"Complex inverse: the offsets add", 15, 0.5, 3, -1, 0, 4, {3, -1.5}},
        {"Disk Mirror p2 0: distance 2·p1 → p1/2", 36, 2, 0, 0, 4, 0, {1, 0}},
        {"Disk Mirror p2 0: distance 2·p1 → p1/2", 36, 2, 0, 0, 0, -4, {0, -1}},
        {"Disk Mirror p2 1: distance p1/2 → 2·p1", 36, 2, 1, 0, 1, 0, {4, 0}},
        {"Disk Mirror p2 0 leaves the inside", 36, 2, 0, 0, 0.5, 1, {0.5, 1}},
        {"Complex Moebius p2 0 is the shift", 58, 1.3, 0, 0.75, 0.25, -3, {0.25 - 1, -3 + (0.75 - 1)}},
        {"Complex Moebius p2 0 is the shift", 58, -kPI, 0, -2, 7.5, 1e-9, {6.5, 1e-9 + (-3)}},
        {"Complex Moebius: a zero denominator gives 0", 58, 0, 0.5, 1, 3, 0, {0, 0}},
        {"Complex Map: 1/0 is 0, the origin stays", 10, 0.5, 0.75, -1, 0, 0, {0, 0}},
        {"Complex waves: the origin stays", 13, 0.5, 0, -1, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanarNode n(kF22, c.id);
        n.set(c.p1, c.p2, c.p3);
        const Point o = n.point_at(c.x, c.y);
        EXPECT_EQ(o.x, c.want.x);
        EXPECT_EQ(o.y, c.want.y);
    }
}

TEST(F22ComplexMaps, FormulasAtChosenPoints) {
    const Point points[] = {{2, 0}, {0.3, -1.7}, {-4.5, 2.25}, {1e-3, 5}};
    // Complex Map: z = (x + iy)/2, four times z ← c·(z + 1/z).
    PlanarNode map(kF22, 10);
    map.set(0.5, 0.75, -1);
    // Complex Map 2: the ferromagnet steps, x' = X, y' = −Y.
    PlanarNode map2(kF22, 19);
    map2.set(0.6, -0.4, -1);
    // Complex waves with offset p2, k = (p1 + 0.0125)/4.
    PlanarNode waves(kF22, 13);
    waves.set(1.5, 0.25, -1);
    const double k = (1.5 + 0.0125) * 0.25;
    for (Point p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        std::complex<double> z(0.5 * p.x, 0.5 * p.y), c(0.5, 0.75);
        for (int i = 0; i < 4; ++i) z = c * (z + 1.0 / z);
        Point o = map.point_at(p.x, p.y);
        EXPECT_NEAR(o.x, z.real(), 1e-12 * std::abs(z));
        EXPECT_NEAR(o.y, z.imag(), 1e-12 * std::abs(z));

        double X = p.x, Y = p.y;
        for (int half = 0; half < 2; ++half) {
            CFerroMagnetModel(&X, &Y, 0.6, -0.4);
            CFerroMagnetModel(&X, &Y, 0.6, -0.4);
            const double r = std::sqrt(X * X + Y * Y);
            if (r > 128) X /= (r - 127), Y /= (r - 127);
        }
        o = map2.point_at(p.x, p.y);
        EXPECT_EQ(o.x, X);
        EXPECT_EQ(o.y, -Y);

        const double Xw = p.x + 0.25, r2 = Xw * Xw + p.y * p.y;
        const double w = 0.25 * (std::sin(std::sqrt(r2) * k * 0.125) + 1) + 0.25;
        const double m = 1 + w * (1 / (k * r2) - 1);
        o = waves.point_at(p.x, p.y);
        EXPECT_NEAR(o.x, Xw * m, 1e-6 * std::fabs(Xw * m) + 1e-9);  // the table sine
        EXPECT_NEAR(o.y, -p.y * m, 1e-6 * std::fabs(p.y * m) + 1e-9);
    }
}

// Each output of Complex inverse is x·S/r² (and −y·S/r²) from the double r²,
// rounded once: the exact value in quad precision, then to a double. The
// points are chosen where the plain double formula rounds twice and misses.
TEST(F22ComplexMaps, ComplexInverseRoundsEachOutputOnce) {
    PlanarNode n(kF22, 15);
    n.set(0.7, 0, 0);
    const double S = 1.0 / 0.7;
    uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / 9007199254740992.0 * 8.0 - 4.0;
    };
    int plainMisses = 0, checked = 0;
    for (int i = 0; i < 4000 && plainMisses < 40; ++i) {
        const double x = next(), y = next();
        const double r2 = x * x + y * y;
        if (r2 == 0) continue;
        const double ex = double(__float128(x) * __float128(S) / __float128(r2));
        const double ey = double(-__float128(y) * __float128(S) / __float128(r2));
        const double q = S / r2;
        if (x * q == ex && -y * q == ey) continue;  // only the points where plain doubles differ
        ++plainMisses;
        const Point o = n.point_at(x, y);
        EXPECT_EQ(o.x, ex) << x << ", " << y;
        EXPECT_EQ(o.y, ey) << x << ", " << y;
        ++checked;
    }
    EXPECT_GE(checked, 40);
}

TEST(F22ComplexMaps, ComplexInverseEmptiesTheOriginAndFloorsItsScale) {
    PlanarNode n(kF22, 15);
    n.set(1, 2, 3);
    Point o = n.point_at(0, 0);
    EXPECT_EQ(o.x, gINFINITY);
    EXPECT_EQ(o.y, gINFINITY);
    o = n.point_at(0, -0.0);
    EXPECT_EQ(o.x, gINFINITY);
    // p1 = 0 takes the divisor 1e−5 (the parameter stays 0): finite, as p1 = 1e−5.
    PlanarNode zero(kF22, 15), tiny(kF22, 15);
    zero.set(0, 0, 0);
    tiny.set(1e-5, 0, 0);
    EXPECT_EQ(zero.node->params[0], 0.0);
    o = zero.point_at(3, -4);
    const Point t = tiny.point_at(3, -4);
    EXPECT_EQ(o.x, t.x);
    EXPECT_EQ(o.y, t.y);
    EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
}

TEST(F22ComplexMaps, DiskMirrorAtConcavityOneHalfReturnsEveryPoint) {
    const Point points[] = {{0.1, 0.2}, {-7.3, 3.3}, {100, -250}, {1e-9, 0}};
    for (double p3 : {0.0, 0.3, -5.7}) {
        PlanarNode n(kF22, 36);
        n.set(2.5, 0.5, p3);
        for (Point p : points) {
            const Point o = n.point_at(p.x, p.y);
            EXPECT_EQ(o.x, p.x);
            EXPECT_EQ(o.y, (p.y + p3) - p3);
            if (p3 == 0) {
                EXPECT_EQ(o.y, p.y);
            }
        }
    }
}

TEST(F22ComplexMaps, DiskMirrorWritesItsLimitedConcavityBack) {
    const struct {
        double p2, stored;
    } cases[] = {{1.5, 1}, {-0.25, 0}, {0.75, 0.75}, {kNaN, 0}};
    for (auto c : cases) {
        PlanarNode n(kF22, 36);
        n.set(1, c.p2, 0);
        EXPECT_EQ(n.node->params[1], c.stored) << c.p2;
    }
    // Inside-out at the disk's centre has no inversion: empty (left open, settled).
    PlanarNode n(kF22, 36);
    n.set(1, 1, 0.5);
    const Point o = n.point_at(0, -0.5);
    EXPECT_EQ(o.x, gINFINITY);
    EXPECT_EQ(o.y, gINFINITY);
}

// Message 9 of trees older than the offsets: Complex inverse up to version
// 12 clears p2 and p3, Disk Mirror up to 13 clears p3, in the node and in
// all 16 keyframe triples; a later version keeps them.
TEST(F22ComplexMaps, MessageNineClearsTheOffsetsOfOlderTrees) {
    struct Case {
        short id;
        int16_t version;
        bool p2Cleared, p3Cleared;
    };
    const Case cases[] = {{15, 12, true, true}, {15, 13, false, false}, {36, 13, false, true}, {36, 14, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " version " << c.version);
        PlanarNode n(kF22, c.id);
        n.node->params[0] = 1.5, n.node->params[1] = 0.25, n.node->params[2] = -0.75;
        for (auto& key : n.node->keyParams) key[0] = 2, key[1] = 0.5, key[2] = 0.125;
        n.world->version = c.version;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        EXPECT_EQ(n.node->params[0], 1.5);
        EXPECT_EQ(n.node->params[1], c.p2Cleared ? 0.0 : 0.25);
        EXPECT_EQ(n.node->params[2], c.p3Cleared ? 0.0 : -0.75);
        for (auto& key : n.node->keyParams) {
            EXPECT_EQ(key[0], 2);
            EXPECT_EQ(key[1], c.p2Cleared ? 0.0 : 0.5);
            EXPECT_EQ(key[2], c.p3Cleared ? 0.0 : 0.125);
        }
    }
}

TEST(F22ComplexMaps, DiskInverseRingOfTwoDisks) {
    PlanarNode n(kF22, 56);
    n.set(2, 1, 0);
    const RingWork* w = work_as<RingWork>(n.node.get());
    EXPECT_EQ(w->R2, 1);
    EXPECT_EQ(w->RR1, 2);
    EXPECT_EQ(w->s, 1);
    EXPECT_NEAR(w->centres[0], 0, 1e-15);
    EXPECT_EQ(w->centres[1], -1);
    EXPECT_NEAR(w->centres[2], 0, 1e-15);
    EXPECT_NEAR(w->centres[3], 1, 1e-15);
    // A point inside the upper disk is inverted in its unit circle.
    const Point o = n.point_at(0.5, 1);
    EXPECT_NEAR(o.x, 2, 1e-12);
    EXPECT_NEAR(o.y, 1, 1e-12);
}

// The disk count is trunc(p1) kept within 2..14 (NaN gives 2) on message 8
// and at use, so a typed 1e9 never writes or reads centres past the work area.
TEST(F22ComplexMaps, DiskInverseRingLimitsItsDiskCount) {
    auto ring = [](double p1) {
        auto n = std::make_unique<PlanarNode>(kF22, 56);
        n->set(p1, 1.5, 0.25);
        return n;
    };
    auto fourteen = ring(14), huge = ring(1e9), infinite = ring(HUGE_VAL);
    const double R = 1 / std::sin(kPI / 14);
    const RingWork* w = work_as<RingWork>(fourteen->node.get());
    EXPECT_NEAR(w->R2, R * R, 1e-12);
    for (int i = 0; i < 14; ++i)
        EXPECT_NEAR(std::hypot(w->centres[2 * i], w->centres[2 * i + 1]), R, 1e-12) << i;
    auto two = ring(2), nan = ring(kNaN), one = ring(1);
    const Point points[] = {{0.3, 0.1}, {-2.5, 4}, {0.01, -0.7}, {9, 9}};
    for (Point p : points) {
        const Point a = fourteen->point_at(p.x, p.y), b = huge->point_at(p.x, p.y), c = infinite->point_at(p.x, p.y);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.x, c.x);
        const Point d = two->point_at(p.x, p.y), e = nan->point_at(p.x, p.y), f = one->point_at(p.x, p.y);
        EXPECT_EQ(d.x, e.x);
        EXPECT_EQ(d.y, e.y);
        EXPECT_EQ(d.x, f.x);
    }
    // Parameters changed after message 8 stay within the prepared centres.
    fourteen->node->params[0] = 1e9;
    const Point a = fourteen->point_at(0.3, 0.1);
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
}

TEST(F22ComplexMaps, DiskInverseRingScaleZeroFollowsTheDivisorRule) {
    PlanarNode zero(kF22, 56), tiny(kF22, 56);
    zero.set(5, 0, 0.5);
    tiny.set(5, 1e-5, 0.5);
    EXPECT_EQ(zero.node->params[1], 0.0);
    for (Point p : {Point{0.3, 0.1}, Point{-20000, 45000}}) {
        const Point a = zero.point_at(p.x, p.y), b = tiny.point_at(p.x, p.y);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
    }
}

// ---------------------------------------------------------------------------
// The smooth-maximum driver with a basis that records its calls and returns
// (amp, −amp/2), so each octave's point, amplitude and combination shows.

namespace {

struct Call {
    double x, y, amp;
};
std::vector<Call> gCalls;

void recording_basis(const KVtables*, double x, double y, double* ox, double* oy, double amp) {
    gCalls.push_back({x, y, amp});
    *ox = amp;
    *oy = -0.5 * amp;
}

vec3 run_max(double f, double limit, double amp, double phase, double gain, double feedback, short octaves,
             double x = 0.7, double y = -0.3) {
    gCalls.clear();
    vec3 out{9, 9, 9};
    turbulence2DVectorMAX(nullptr, recording_basis, x, y, f, limit, amp, phase, gain, feedback, &out, octaves);
    return out;
}

}  // namespace

TEST(F22ChaosDriver, NoOctavesGiveZero) {
    for (short octaves : {short(0), short(-3)}) {
        const vec3 o = run_max(1, 100, 1, 0, 0.5, 0, octaves);
        EXPECT_EQ(o.x, 0);
        EXPECT_EQ(o.y, 0);
        EXPECT_TRUE(gCalls.empty());
    }
}

TEST(F22ChaosDriver, OctavesFollowTheirSignsTurnsAndFeedback) {
    const double x0 = 0.7, y0 = -0.3, f0 = 0.5, amp0 = 2, phase0 = 0.25, gain = 0.47, fb = 0.3;
    const vec3 o = run_max(f0, 1e9, amp0, phase0, gain, fb, 3, x0, y0);
    ASSERT_EQ(gCalls.size(), 3u);
    double x = x0, y = y0, f = f0, amp = amp0, phase = phase0, k = kPI;
    double sx = 0, sy = 0, px = 0, py = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gCalls[i].x, f * x + fb * px);
        EXPECT_EQ(gCalls[i].y, f * (y - phase) + fb * py);
        EXPECT_EQ(gCalls[i].amp, amp);
        sx = smooth_max(sx + 0.25 * amp, amp, k);
        sy = smooth_max(sy + 0.25 * (-0.5 * amp), -0.5 * amp, k);
        phase = 1.33 * phase + kPI;
        f = 2.0943951024 * f;
        px = sx, py = sy;
        k = k * gain;
        amp = -amp * gain;
        const double xo = x;
        x = 0.8660254 * x - 0.5 * (y - phase);
        y = 0.8660254 * (y - phase) + 0.5 * xo + phase;
    }
    EXPECT_LT(gCalls[1].amp, 0);  // the sign alternates
    EXPECT_GT(gCalls[2].amp, 0);
    EXPECT_EQ(o.x, sx);
    EXPECT_EQ(o.y, sy);
}

TEST(F22ChaosDriver, TheOctaveCrossingTheLimitIsFadedAndEndsTheSum) {
    // 1, then 2.094… > limit 1.5: the second octave faded.
    run_max(1, 1.5, 1, 0, 0.5, 0, 16);
    ASSERT_EQ(gCalls.size(), 2u);
    const double f = 2.0943951024, fade = 1 - (f - 1.5) / (0.5225351707258652 * f);
    EXPECT_DOUBLE_EQ(gCalls[1].amp, -0.5 * fade);
    // A first frequency above the limit: one faded octave.
    run_max(1.2, 1, 1, 0, 0.5, 0, 16);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_DOUBLE_EQ(gCalls[0].amp, 1 - 0.2 / (0.5225351707258652 * 1.2));
    EXPECT_GT(gCalls[0].amp, 0);
}

// A first frequency at or beyond limit × 2.0943951024 would fade by a
// negative factor, an inverted octave: nothing is added.
TEST(F22ChaosDriver, AFirstFrequencyBeyondTheFadeGivesZero) {
    for (double f : {2.0943951024, 3.0, 1e6, HUGE_VAL}) {
        const vec3 o = run_max(f, 1, 1, 0, 0.5, 0, 16);
        EXPECT_EQ(o.x, 0) << f;
        EXPECT_EQ(o.y, 0) << f;
        EXPECT_TRUE(gCalls.empty()) << f;
    }
    run_max(2.09, 1, 1, 0, 0.5, 0, 16);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_GT(gCalls[0].amp, 0);
}

TEST(F22ChaosDriver, RunsAtMostTwoHundredOctaves) {
    run_max(1e-6, HUGE_VAL, 1, 0, 1, 0, 32767);
    EXPECT_EQ(gCalls.size(), 200u);
}

TEST(F22ChaosDriver, SmoothMaximumAndTheKneesJoinContinuously) {
    for (double k : {kPI, 0.5, 1e-3}) {
        const double w = k / 4, a = 0.3;
        for (double d : {-w, w}) {
            const double below = smooth_max(a, a + std::nextafter(d, -HUGE_VAL), k);
            const double above = smooth_max(a, a + std::nextafter(d, HUGE_VAL), k);
            EXPECT_NEAR(below, above, 1e-12) << k << " at " << d;
        }
        EXPECT_EQ(smooth_max(a, a - 2 * w, k), a);
        EXPECT_EQ(smooth_max(a, a + 2 * w, k), a + 2 * w);
    }
    EXPECT_EQ(smooth_max(5, -1, 0), -1);
    EXPECT_EQ(smooth_max(5, -1, -1), -1);
    auto joins = [](double (*shape)(double), double at) {
        return std::fabs(shape(std::nextafter(at, -HUGE_VAL)) - shape(std::nextafter(at, HUGE_VAL))) < 1e-12;
    };
    for (double at : {-0.5, 0.5}) EXPECT_TRUE(joins(ceil_step, at)) << at;
    for (double at : {-1.8125, -1.6875, 1.6875, 1.8125}) EXPECT_TRUE(joins(soft_threshold, at)) << at;
    for (double at : {-5.0, -0.5, 0.5, 5.0}) EXPECT_TRUE(joins(ridge_profile, at)) << at;
    EXPECT_EQ(ceil_step(-3), -0.5);
    EXPECT_EQ(ceil_step(3), 0.5);
    EXPECT_EQ(soft_threshold(1), 0);
    EXPECT_EQ(soft_threshold(-3), 1.25);
    EXPECT_EQ(ridge_profile(0), 0.225625);
    EXPECT_EQ(ridge_profile(7), 0);
}

TEST(F22Chaos, ChaosDisplaceBWithNoOctavesReturnsThePoint) {
    PlanarNode n(kF22, 53);
    n.world->lanes[0].fractal.octaves = 0;
    n.set(3, 0.5, 2);
    for (Point p : {Point{0.3, -0.2}, Point{17.5, 4.25}}) {
        const Point o = n.point_at(p.x, p.y);
        EXPECT_EQ(o.x, p.x);
        EXPECT_EQ(o.y, p.y);
    }
    n.world->lanes[0].fractal.octaves = 16;
    const Point o = n.point_at(0.3, -0.2);
    EXPECT_NE(o.x, 0.3);
}

// Option mode 0 with p3 = 0 (the slider's low end) divides the amplitude by
// F: both chaos displacements raise F to 1e−5, so p3 = 0 acts as p3 = 4e−5.
TEST(F22Chaos, FrequencyZeroActsAsTheLowestFrequency) {
    for (short id : {short(52), short(53)}) {
        PlanarNode zero(kF22, id), lowest(kF22, id);
        zero.set(0.5, 0, 0);  // no feedback: it is p2·p3
        lowest.set(0.5, 0, 4e-5);
        for (Point p : {Point{0.3, -0.2}, Point{1e5, 2e5}}) {
            const Point a = zero.point_at(p.x, p.y), b = lowest.point_at(p.x, p.y);
            EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y)) << id;
            EXPECT_EQ(a.x, b.x) << id;
            EXPECT_EQ(a.y, b.y) << id;
        }
    }
}

// A father with component id 2 and p1 = 0 makes the limit infinite; with
// the lane asking 32,767 octaves the drivers still stop at 200.
TEST(F22Chaos, InfiniteLimitAndHugeOctaveCountsStayBounded) {
    for (short id : {short(52), short(53), short(51), short(48), short(49), short(17)}) {
        PlanarNode n(kF22, id);
        auto father = std::make_unique<gfunc>();
        setFunc(father.get(), kF22, 2, 0);
        father->params[0] = 0;
        n.node->fathers[0] = father.get();
        for (LaneRecord& lane : n.world->lanes) lane.fractal.octaves = 32767;
        n.set(n.node->params[0], n.node->params[1], n.node->params[2]);
        const Point o = n.point_at(0.3, -0.2);
        EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y)) << id;
        n.node->fathers[0] = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Renders of the chaos displacements, Time turbulence (with the time set)
// and Disk Inverse Ring give the same bytes at every band split.

TEST(F22ComplexRender, PicturesAreBitIdenticalForEverySplit) {
    const int bands = KV_RenderBands();
    struct Case {
        short id;
        double p1, p2, p3;
    };
    const Case cases[] = {{52, 0.5, 0.5, 1}, {53, 2, 0.5, 2}, {50, 1, 2, 2}, {56, 5, 1.5, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TestWorld w;
        KV_srandom(7778);
        arb_init_Tables(w.get());
        evalfix::init_world(w.get());
        w->anim.time = 0.37;
        for (LaneRecord& lane : w->lanes) {
            lane.fractal.octaves = 16;
            lane.fractal.tables = &w->tables;
            Korvane_DefaultFractGlobals(&lane.fractal);
        }
        gfunc* node = lifefix::bind(w.get(), kF22, c.id, 0);
        node->params[0] = c.p1, node->params[1] = c.p2, node->params[2] = c.p3;
        gfunc* sum = lifefix::bind(w.get(), kF21, 0, 1, node, node);
        sum->selectors[1] = 2;
        sum->params[0] = 4;
        sum->params[1] = 2.5;
        sum->params[2] = 4;

        KV_SetRenderBands(1);
        band_split::Picture reference(101, 37);
        ASSERT_EQ(band_split::render(w.get(), &reference.p), kRenderFinished);
        const uint32_t* px = static_cast<const uint32_t*>(reference.p.base);
        const std::set<uint32_t> colours(px, px + 101 * 37);
        EXPECT_GT(colours.size(), 20u);
        const std::vector<std::vector<uint16_t>> splits = {{}, {33, 67, 101}, {1, 2, 45, 46, 99, 101}};
        for (int n : {2, 8}) {
            for (const auto& s : splits) {
                KV_SetRenderBands(n);
                band_split::Picture pic(101, 37);
                EXPECT_EQ(band_split::render(w.get(), &pic.p, s), kRenderFinished);
                EXPECT_EQ(pic.bytes(), reference.bytes()) << "bands " << n << " / " << s.size();
            }
        }
    }
    KV_SetRenderBands(bands);
}
