// The f33 distortions chosen by a mode: the kaleidoscope step and the wave
// bend on their own, then the two components' cases, their labels and
// slider maps, and the singular points, where the point passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/spatial/space_folds.h"
#include "spatial_fixture.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

using Xyz = Triple;

Xyz run(SpatialNode& n, const Xyz& p) { return run3(n, p.x, p.y, p.z); }

vec2 turned(const vec2& v, double a) { return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)}; }

}  // namespace

// The kaleidoscope folds the plane into n mirrored sectors: a point turned by
// a whole sector, or mirrored across the sector's axis, folds to the same
// place; a point inside the first half sector stays.
TEST(SpaceFolds, KaleidoscopeFoldsEverySectorOntoTheFirst) {
    struct Case {
        vec2 v;
        double n;
        bool rounded;
    } cases[] = {{{-0.2, 1}, 4, false}, {{0.7, -2.3}, 5, false}, {{3, 0.1}, 7, false},
                 {{-0.2, 1}, 4, true},  {{0.7, -2.3}, 5, true},  {{3, 0.1}, 2.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y << " n " << c.n << (c.rounded ? " rounded" : ""));
        const vec2 k = rotateN_spaceMirror(c.v, c.n, c.rounded);
        if (std::trunc(c.n) == c.n) {
            const vec2 r = rotateN_spaceMirror(turned(c.v, 2 * kPi / c.n), c.n, c.rounded);
            EXPECT_NEAR(r.x, k.x, 1e-9);
            EXPECT_NEAR(r.y, k.y, 1e-9);
            const vec2 m = rotateN_spaceMirror({-c.v.x, c.v.y}, c.n, c.rounded);
            EXPECT_NEAR(m.x, k.x, 1e-9);
            EXPECT_NEAR(m.y, k.y, 1e-9);
        }
        EXPECT_TRUE(std::isfinite(k.x) && std::isfinite(k.y));
    }
    // Sector 0 (the direction (0, 1)): a point inside its first half stays.
    double k = -1;
    const vec2 s = sector_reduce({-0.2, 1}, 4, &k);
    EXPECT_EQ(k, 0.0);
    EXPECT_EQ(s.x, -0.2);
    const vec2 sharp = rotateN_spaceMirror({-0.2, 1}, 4, false);
    EXPECT_NEAR(sharp.x, -0.2, 1e-12);
    EXPECT_NEAR(sharp.y, 1.0, 1e-12);
    // The rounded crease is smooth: both sides of it meet.
    const vec2 l = rotateN_spaceMirror({-1e-9, 1}, 4, true), r = rotateN_spaceMirror({1e-9, 1}, 4, true);
    EXPECT_NEAR(l.x, r.x, 1e-8);
    EXPECT_NEAR(l.y, r.y, 1e-8);
}

// No sector angle (n = 0) and the point on the axis: finite, and with n = 0
// the point passes.
TEST(SpaceFolds, ZeroSectorsAndTheAxisPointStayFinite) {
    for (bool rounded : {false, true}) {
        const vec2 p = rotateN_spaceMirror({1.5, -2}, 0, rounded);
        EXPECT_EQ(p.x, 1.5);
        EXPECT_EQ(p.y, -2.0);
        for (double n : {0.0, 3.0, -3.0, 1e-300, kNaN, kInf}) {
            const vec2 o = rotateN_spaceMirror({0, 0}, n, rounded);
            EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y)) << n;
            double k;
            const vec2 s = sector_reduce({0, 0}, n, &k);
            EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(k)) << n;
        }
    }
}

TEST(SpaceFolds, WaveBendCases) {
    struct Case {
        double p, q, a, e;
        double p2, q2;
        const char* what;
    } cases[] = {
        {2, 16, 1, 3 * kPi, 2, 16, "e ≥ 3π: unchanged"},
        {2, 16, 1, 50, 2, 16, "far beyond 3π: unchanged"},
        {2, 16, 1, 0, 2, 16, "e = 0: no weight"},
        {2, 16, 1, kPi, 2 + (2 - 0.866025403784439 * 2), 15, "a > 0, full weight"},
        {2, 0, -1, kPi, 2 + (2 - 0.866025403784439 * 2), -15, "a ≤ 0 turns the other way"},
        {0, 0, 1, 1.5 * kPi, -0.421875 * 6.75, -0.421875 * (13.5 - 0.866025403784439 * 13.5), "faded: a·r²(3 − 2r), r = 3/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double p = c.p, q = c.q;
        wave_bend(&p, &q, c.a, c.e);
        EXPECT_NEAR(p, c.p2, 1e-9);
        EXPECT_NEAR(q, c.q2, 1e-9);
    }
}

TEST(F33Distorts, CasesAsTheComponentsDescribeThem) {
    struct Case {
        short id;
        double p1, p2, p3;
        Xyz in, out;
        const char* what;
    } cases[] = {
        {57, 0, 1, 0.5, {0, 1.5, 0}, {0, 1.5, 0}, "radial waves at x = z = 0"},
        {57, 1, 1, 0.5, {0, 1.5, 0}, {0, 1.5, 0}, "wave bend at x = z = 0"},
        {57, 2, 1, 0.5, {-1.5, 0.7, 3}, {1.5, 0.7, 3}, "bend in x: |x| within 2"},
        {57, 2, 1, 0.5, {0, 0.7, 3}, {1.0 / 128, 0.7, 3}, "bend in x: the rounded crease"},
        {57, 15, 1, 0.5, {1, 3, 1}, {2, 0, 2}, "one fold"},
        {57, 15, 1, 0.5, {1, 1, 1}, {1, 1, 1}, "no fold below 2"},
        {57, 16, 1, 0.5, {3, -2, 5}, {3, -2, 5}, "mode 16 passes"},
        {57, 5, 0, 0.5, {3, -2, 5}, {3, -2, 5}, "twist of amount 0"},
        {57, 6, 0, 0.5, {3, -2, 5}, {3, -2, 5}, "taper of amount 0"},
        {57, 8, 1, 4, {-0.00025, 2, 0}, {-0.00025, 2, 0}, "petals on the axis pass"},
        {57, 11, 1, 4, {-0.00025, 2, 0}, {-0.00025, 2, 0}, "random petals on the axis pass"},
        {57, 12, 1, 4, {-0.00025, 0, 0}, {-0.00025, 0, 0}, "spherical petals at the centre pass"},
        {57, 14, 1, 4, {-0.00025, 0, 0}, {-0.00025, 0, 0}, "spikes at the centre pass"},
        {56, 16, 3, 0.5, {-3, -2, 5}, {2.5, 2, 5}, "mode 16: |x| − p3, |y|, |z|"},
        {56, 6, 3, 0, {-3, -2, 5}, {-3, -2, 5}, "twist of angle 0"},
        {56, 0, 0, 0.5, {-3, -2, 5}, {3, 1.5, 5}, "no sectors: the fold passes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "f33/" << c.id << ": " << c.what);
        SpatialNode n(kF33, c.id);
        n.set(c.p1, c.p2, c.p3);
        const Xyz o = run(n, c.in);
        EXPECT_NEAR(o.x, c.out.x, 1e-12);
        EXPECT_NEAR(o.y, c.out.y, 1e-12);
        EXPECT_NEAR(o.z, c.out.z, 1e-12);
    }
}

// Every mode, typed parameters included, at the singular points and beside
// them: finite or the empty sample.
TEST(F33Distorts, SingularPointsAndTypedParametersStayFiniteOrEmpty) {
    const Xyz points[] = {{0, 0, 0}, {-0.00025, 0, 0}, {-0.00025, 1, 1}, {0, 3, 0}, {1e-300, -1e-300, 0}, {2, 5, -3}};
    const double p2s[] = {0, 3, -2, 1e6, kNaN, kInf};
    for (short id : {56, 57}) {
        SpatialNode n(kF33, id);
        for (int m = 0; m <= 17; ++m) {
            for (double p2 : p2s) {
                for (double p3 : {0.0, 0.5, 17.0, -3.0, kNaN}) {
                    n.set(m, p2, p3);
                    for (const Xyz& p : points) {
                        const Xyz o = run(n, p);
                        for (double v : {o.x, o.y, o.z}) {
                            EXPECT_TRUE(std::isfinite(v)) << "f33/" << id << " mode " << m << " p2 " << p2 << " p3 " << p3;
                        }
                    }
                }
            }
        }
    }
}

// The mode's name from its list, "Mode " when none is drawn; the component
// flag follows the mode on messages 0 and 4 and picks p3's slider map.
TEST(F33Distorts, LabelsFlagsAndSliderMaps) {
    struct Label {
        short id;
        double p1;
        const char* p1Label;
        const char* p3Label;
    } labels[] = {
        {57, 0, "Radial waves ", "Scale / period % "}, {57, 15, "Folds ", "Scale / period % "},
        {57, 16, "Mode ", "Scale / period % "},       {57, kNaN, "Radial waves ", "Scale / period % "},
        {57, -1, "Mode ", "Scale / period % "},        {56, 0, "Kaleidoscope xy ", " Offset "},
        {56, 8, "Round kaleidoscope tilt B ", " Offset "}, {56, 9, "Kaleidoscope angle A ", " Angle "},
        {56, 15, "Jittered sectors ", " Angle "},      {56, 16, "Mode ", " Angle "},
        {56, 1e300, "Mode ", " Angle "},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(testing::Message() << "f33/" << l.id << " p1 " << l.p1);
        SpatialNode n(kF33, l.id);
        n.node->params[0] = l.p1;
        EXPECT_EQ(n.label(kMsgParam1), l.p1Label);
        EXPECT_EQ(n.label(kMsgParam3), l.p3Label);
    }

    SpatialNode n(kF33, 57);
    gfunc* node = n.node.get();
    node->params[0] = 265;  // message 0 keeps the low byte
    n.label(kMsgParam1);
    EXPECT_EQ(node->componentFlag, 9);
    struct Slider {
        double a, c;
        double p1, p3;
    } sliders[] = {{0.5, 0.53, 7, 0.53}, {8.0 / 14, 0.53, 8, 16}, {1, 1, 14, 32}, {0, 0.25, 0, 0.25}};
    for (const Slider& s : sliders) {
        double a = s.a, b = 0.75, c = s.c;
        SendHandlerMessage(node, kMsgSetFromSliders, &a, &b, &c);
        EXPECT_EQ(node->params[0], s.p1);
        EXPECT_EQ(node->componentFlag, s.p1);
        EXPECT_DOUBLE_EQ(node->params[1], 1.0);
        EXPECT_DOUBLE_EQ(node->params[2], s.p3);
        double r[3] = {-1, -1, -1};
        SendHandlerMessage(node, kMsgReadSliders, &r[0], &r[1], &r[2]);
        EXPECT_DOUBLE_EQ(r[0], s.p1 / 14);
        EXPECT_DOUBLE_EQ(r[1], 0.75);
        EXPECT_DOUBLE_EQ(r[2], s.p1 >= 8 ? s.p3 / 32 : s.p3);
    }
    node->componentFlag = 9;
    SendHandlerMessage(node, kMsgDefaults);
    EXPECT_EQ(node->componentFlag, 0);
    EXPECT_EQ(node->params[0], 0.0);
    EXPECT_EQ(node->params[1], 0.5);
    EXPECT_EQ(node->params[2], 0.5);
    EXPECT_EQ(node->modeListKind, 1);
    EXPECT_EQ(node->rangeClass[0], 4);

    // Message 6 makes p1 and p2 whole-number selectors (binding then
    // classifies p2's wide range on its own rule).
    SpatialNode m(kF33, 56);
    SendHandlerMessage(m.node.get(), kMsgDefaults);
    EXPECT_EQ(m.node->rangeClass[0], 4);
    EXPECT_EQ(m.node->rangeClass[1], 4);
    EXPECT_EQ(m.node->modeListKind, 1);
}
