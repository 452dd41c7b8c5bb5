// The f25 family's shared geometry: circle routines, the inversion in a
// circle, cell index, polar angle, log radius, the complex quotient, the
// divisor rule and FixSymMoebiusGeom.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "components/planar_colour/f25_frame.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;

}  // namespace

// The third argument is a phase counted in steps of the ring: with four circles a step is 90
// degrees, so -0.5 puts the first centre at -45. Neighbouring circles touch at distance 1.0, the
// fourth argument; the centres (1, -1) and (1, 1) with radius 1 meet at (1, 0).
TEST(F25Frame, CreateCircleRingOfFourStandsOnItsCorners) {
    vec3 c[4];
    double inner = 0, mid = 0, outer = 0;
    CreateCircleRing(4, c, -0.5, 1.0, &inner, &mid, &outer);
    const double degrees[] = {-45, 45, 135, 225};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(c[i].x, kSqrt2 * std::cos(degrees[i] * kPi / 180), 1e-15);
        EXPECT_NEAR(c[i].y, kSqrt2 * std::sin(degrees[i] * kPi / 180), 1e-15);
        EXPECT_NEAR(c[i].z, 1.0, 1e-15);
    }
    // The edges are the centre distance minus, without and plus the circle radius, here √2 and 1.
    EXPECT_NEAR(inner, kSqrt2 - 1, 1e-15);
    EXPECT_NEAR(mid, kSqrt2, 1e-15);
    EXPECT_NEAR(outer, kSqrt2 + 1, 1e-15);
}

TEST(F25Frame, CreateCircleRingSmallCounts) {
    struct Case {
        short n;
        double inner, mid, outer;
        int written;
    };
    // n ≤ 0 writes no circle; n = 1 and 2 take unit circles at distance 1
    // (step π), the points of contact at distance R = 2.
    for (Case k : {Case{-3, 0, 2, 4, 0}, Case{0, 0, 2, 4, 0}, Case{1, 0, 2, 4, 1}, Case{2, 0, 2, 4, 2}}) {
        SCOPED_TRACE(k.n);
        // The sevens mark slots that must stay untouched from index `written` on.
        vec3 c[3] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
        // No expected edge is negative, so -1 would reveal an edge left unset; the edges are
        // filled in even when n ≤ 0 writes no circle.
        double inner = -1, mid = -1, outer = -1;
        CreateCircleRing(k.n, c, 0.0, 2.0, &inner, &mid, &outer);
        EXPECT_DOUBLE_EQ(inner, k.inner);
        EXPECT_DOUBLE_EQ(mid, k.mid);
        EXPECT_DOUBLE_EQ(outer, k.outer);
        for (int i = 0; i < 3; ++i) {
            if (i < k.written) {
                // An absolute tolerance is needed because sin(kPi) is about 1.2e-16 in double, not
                // 0.
                EXPECT_NEAR(c[i].x, 2 * std::cos(i * kPi), 1e-15);
                EXPECT_NEAR(c[i].y, 2 * std::sin(i * kPi), 1e-15);
                EXPECT_EQ(c[i].z, 2.0);
            } else {
                EXPECT_EQ(c[i].x, 7.0);
            }
        }
    }
    // With three circles and contact distance 1 the centres lie at distance 2 and the radii are
    // √3, so neighbouring centres are 2·2·sin 60° = 2√3 apart.
    vec3 c[3];
    CreateCircleRing(3, c, 0.0, 1.0, nullptr, nullptr, nullptr);  // every edge pointer may be null
    // Neighbours touch: centre distance = two radii.
    EXPECT_NEAR(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y), 2 * c[0].z, 1e-14);
}

TEST(F25Frame, CircleIntersectCases) {
    struct Case {
        const char* what;
        vec3 c1, c2;
        bool withQ;
        double px, py, qx, qy;
    };
    // Half the common chord of two unit circles one apart: the base point is 0.5 along the line of
    // centres, and √(1 - 0.25) = √3/2.
    const double h = 0.8660254037844386;
    // The base point lies (d² + r1² - r2²) / (2d) from the first centre, so d = 4 with unit radii
    // gives 2. Order matters when there are two points: with the second centre to the right, p
    // gets the lower one and q the upper.
    const Case cases[] = {
        {"two meeting points", {0, 0, 1}, {1, 0, 1}, true, 0.5, -h, 0.5, h},
        {"q null: the base point", {0, 0, 1}, {1, 0, 1}, false, 0.5, 0, 0, 0},
        {"apart: both the base point", {0, 0, 1}, {4, 0, 1}, true, 2, 0, 2, 0},
        {"touching: the point of contact", {0, 0, 1}, {0, 2, 1}, true, 1 - 1, 1, 0, 1},
        {"concentric: the centre", {3, 1, 1}, {3, 1, 2}, true, 3, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vec3 p{9, 9, 9}, q{9, 9, 9};
        // The result is 1 even for circles that are apart or concentric, so it cannot tell a
        // caller whether they meet.
        EXPECT_EQ(CircleIntersect(&c.c1, &c.c2, &p, c.withQ ? &q : nullptr), 1);
        EXPECT_NEAR(p.x, c.px, 1e-15);
        EXPECT_NEAR(p.y, c.py, 1e-15);
        EXPECT_EQ(p.z, 9.0);  // only x and y written
        if (c.withQ) {
            EXPECT_NEAR(q.x, c.qx, 1e-15);
            EXPECT_NEAR(q.y, c.qy, 1e-15);
        } else {
            EXPECT_EQ(q.x, 9.0);
        }
    }
}

TEST(F25Frame, OrthoCircleCrossesThreeTouchingCirclesAtRightAngles) {
    vec3 ring[3];
    double inner = 0;
    CreateCircleRing(3, ring, -0.25, 1.0, &inner, nullptr, nullptr);
    // The circle about the origin with radius `inner` touches each ring circle from outside, which
    // makes the three inputs mutually tangent.
    const vec3 centre{0, 0, inner};
    vec3 o{};
    OrthoCircle(&ring[0], &ring[1], &centre, &o);
    // Orthogonal: d² = r1² + r2² for each of the three.
    for (const vec3& c : {ring[0], ring[1], centre}) {
        // Here z is a plain radius and has to be squared, unlike the z that FindVCircleFrom3P
        // returns.
        const double d2 = (o.x - c.x) * (o.x - c.x) + (o.y - c.y) * (o.y - c.y);
        EXPECT_NEAR(d2, o.z * o.z + c.z * c.z, 1e-12);
    }
    // Collinear base points (a ring of two around a point circle): no circle.
    vec3 two[2];
    CreateCircleRing(2, two, 0.0, 1.0, &inner, nullptr, nullptr);
    const vec3 point{0, 0, inner};
    // Starting from fives proves that the degenerate case writes zeros and does not merely leave
    // the output alone.
    o = {5, 5, 5};
    OrthoCircle(&two[0], &two[1], &point, &o);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    EXPECT_EQ(o.z, 0.0);
}

TEST(F25Frame, FindVCircleFrom3PIsTheCircleThroughThreePoints) {
    vec3 a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0}, out{};
    ASSERT_EQ(FindVCircleFrom3P(&a, &b, &c, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 1.0);
    EXPECT_DOUBLE_EQ(out.y, 1.0);
    EXPECT_DOUBLE_EQ(out.z, 2.0);  // squared radius
    // This point is on the x axis with a and b, so no circle exists; the later call repeats a
    // point instead. Both return 0 and leave the output as it was, where OrthoCircle would zero
    // it.
    vec3 d{4, 0, 0};
    out = {7, 7, 7};
    EXPECT_EQ(FindVCircleFrom3P(&a, &b, &d, &out), 0);
    EXPECT_EQ(FindVCircleFrom3P(&a, &a, &c, &out), 0);
    EXPECT_EQ(out.x, 7.0);
}

TEST(F25Frame, InversionInACircleSkipsTheCentreAndTheOutside) {
    struct Case {
        double x, y;
        bool inverted;
        double wx, wy;
    };
    // Circle at (1, 0), squared radius 1.
    for (Case c : {Case{1.5, 0, true, 3, 0}, Case{1, 0.5, true, 1, 2}, Case{1, 0, false, 1, 0}, Case{3, 0, false, 3, 0},
                   Case{2, 0, false, 2, 0}}) {
        double x = c.x, y = c.y;
        // The point is changed in place and the result says whether it moved. For (1.5, 0) the
        // offset 0.5 is scaled by 1 / 0.25 = 4 to 2, giving x = 3. A point exactly on the circle,
        // such as (2, 0), counts as outside.
        EXPECT_EQ(invert_inside(1, 0, 1, &x, &y), c.inverted) << c.x << ", " << c.y;
        EXPECT_DOUBLE_EQ(x, c.wx);
        EXPECT_DOUBLE_EQ(y, c.wy);
    }
}

TEST(F25Frame, CellIndexKeepsTheFractionWithinZeroToOne) {
    struct Case {
        double v, cell;
    };
    for (Case c : {Case{0.0, 0}, Case{2.5, 2}, Case{-0.5, -1}, Case{-2.0, -3}, Case{-1e-20, -1}, Case{3e9, 3e9},
                   Case{-3e9, -3e9 - 1}, Case{1e300, 1e300}, Case{-1e300, -1e300}}) {
        SCOPED_TRACE(c.v);
        // This is not floor for negative whole numbers: -2.0 belongs to cell -3. The 3e9 cases lie
        // beyond a 32-bit integer.
        EXPECT_EQ(f25_cell_index(c.v), c.cell);
        const double f = c.v - f25_cell_index(c.v);
        EXPECT_GE(f, 0.0);
        // The upper bound is inclusive because -2.0 - (-3) is exactly 1, and -1e-20 + 1 rounds to
        // 1.
        EXPECT_LE(f, 1.0);
    }
}

TEST(F25Frame, PolarAngleAndLogRadiusAreDefinedAtTheOrigin) {
    // Angles run counterclockwise from the negative y axis, so (0, -1) is 0 and (1, 0) is π/2. The
    // origin gives the same angle as the positive x axis.
    EXPECT_DOUBLE_EQ(f25_polar_angle(0, 0), kPi / 2);
    EXPECT_DOUBLE_EQ(f25_polar_angle(1, 0), kPi / 2);
    EXPECT_DOUBLE_EQ(f25_polar_angle(-1, 0), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(f25_polar_angle(0, -1), 0.0);
    EXPECT_DOUBLE_EQ(f25_polar_angle(-1, -1), 3 * kPi / 2 + kPi / 4);
    EXPECT_DOUBLE_EQ(f25_log_radius(3, 4), std::log(5.0));
    // The squared radius is floored at DBL_MIN, so the logarithm bottoms out near -354.2 instead
    // of reaching minus infinity.
    EXPECT_DOUBLE_EQ(f25_log_radius(0, 0), std::log(std::sqrt(DBL_MIN)));
    // Squaring 1e-200 underflows to 0, so this nonzero point needs the floor as well.
    EXPECT_TRUE(std::isfinite(f25_log_radius(1e-200, 0)));
}

TEST(F25Frame, ComplexQuotient) {
    struct Case {
        Complex n, d, q;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, {0, -1}},
        {{3, 4}, {1, 2}, {2.2, -0.4}},
        {{5, 5}, {0, 0}, {0, 0}},                    // reciprocal of a zero denominator: 0
        {{1e300, 1e300}, {1e300, 1e300}, {1, 0}},    // no overflow into NaN
        {{1e300, -1e300}, {-1e300, 1e300}, {-1, 0}},
        {{1, 1}, {1e300, -1e300}, {0, 1e-300}},
    };
    for (const Case& c : cases) {
        const Complex q = c_div(c.n, c.d);
        // The tolerance is relative, with a tiny absolute part for components whose expected value
        // is 0; a fixed 1e-15 would accept any result for the 1e-300 case.
        EXPECT_NEAR(q.re, c.q.re, 1e-15 * std::fabs(c.q.re) + 1e-310) << c.n.re << " / " << c.d.re;
        EXPECT_NEAR(q.im, c.q.im, 1e-15 * std::fabs(c.q.im) + 1e-310) << c.n.re << " / " << c.d.re;
    }
    // The inversion is z / |z|², which keeps the sign of the imaginary part: 0.5 / 0.5 = 1 for
    // both components, whereas 1 / z would give 1 - i.
    const Complex z = c_invert_unit({0.5, 0.5});
    EXPECT_DOUBLE_EQ(z.re, 1.0);
    EXPECT_DOUBLE_EQ(z.im, 1.0);
    EXPECT_EQ(c_invert_unit({0, 0}).re, 0.0);
    // The square of 1e-200 underflows to 0, yet the result must still be 1e200 and not the 0
    // reserved for the origin.
    const Complex tiny = c_invert_unit({1e-200, 0});
    EXPECT_DOUBLE_EQ(tiny.re, 1e200);
}

TEST(F25Frame, DivisorRuleKeepsTheSignAndFloorsTheMagnitude) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double p, r;
    };
    // Magnitudes are held to at least 1e-5, so -1e-9 yields -1e5. Zero of either sign and NaN take
    // the positive limit.
    for (Case c : {Case{2, 0.5}, Case{-4, -0.25}, Case{0, 1e5}, Case{-0.0, 1e5}, Case{nan, 1e5}, Case{-1e-9, -1e5}}) {
        EXPECT_DOUBLE_EQ(f25_reciprocal(c.p), c.r) << c.p;
    }
}

TEST(F25Frame, FixSymMoebiusGeomIsHalfTheLargestRealPartOfTheOrbitOfZero) {
    struct Case {
        const char* what;
        Complex m[4];
        double s;
    };
    // The entries a, b, c, d stand for z -> (az + b) / (cz + d). The second map takes 0 through 1,
    // 1.5, 1.75 towards 2, so s tends to 1; the first never rises above its starting point 0.
    const Case cases[] = {
        // z -> −1: no positive real part, s = 0.
        {"z -> -1", {{0, 0}, {-1, 0}, {0, 0}, {1, 0}}, 0.0},
        // z -> (z + 2)/2 climbs towards its fixed point 2.
        {"z -> z/2 + 1", {{1, 0}, {2, 0}, {0, 0}, {2, 0}}, 1.0},
        // z -> 3: the first step.
        {"z -> 3", {{0, 0}, {3, 0}, {0, 0}, {1, 0}}, 1.5},
    };
    for (const Case& c : cases) {
        Complex m[4] = {c.m[0], c.m[1], c.m[2], c.m[3]};
        vec3 out{7, 7, 7};
        FixSymMoebiusGeom(m, &out);
        // The tolerance is loose because an orbit that converges only approaches its limit.
        EXPECT_NEAR(out.x, c.s, 1e-6) << c.what;
        EXPECT_EQ(out.y, 0.0) << c.what;
        // Only x and y are written; z keeps the caller's value.
        EXPECT_EQ(out.z, 7.0) << c.what;
    }
}
