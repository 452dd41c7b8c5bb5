#include <gtest/gtest.h>

#include <cmath>

#include "colour/bezier_curves.h"

TEST(Bezier, TangentAndScalarSegment) {
    struct Case { double d0, d1, scale, out; } cases[] = {
        {1, 1, 1, 1}, {1, 3, 1, 4.0 / 3}, {-1, 3, 1, 1}, {0, 0, 5, 0}, {2, 2, 0.5, 1}, {-3, -1, 1, -4.0 / 3}, {2, -2, 1, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Bezier_TGT(c.d0, c.d1, c.scale), c.out, 1e-12) << c.d0 << " " << c.d1;

    EXPECT_EQ(Bezier_lerp(0, 1, 3, 4, 0), 1);
    EXPECT_EQ(Bezier_lerp(0, 1, 3, 4, 1), 3);
    // Absent neighbours (equal to their end) give the straight line.
    EXPECT_NEAR(Bezier_lerp(1, 1, 3, 3, 0.25), 1.5, 1e-12);
    // Present neighbours on a line of slope 1 keep it straight too.
    EXPECT_NEAR(Bezier_lerp(0, 1, 2, 3, 0.3), 1.3, 1e-12);
}

TEST(Bezier, AbsentNeighbourIsTheSamePointerNotAnEqualValue) {
    const double p1[3] = {0, 0, 0}, p2[3] = {6, 0, 0};
    const double copy1[3] = {0, 0, 0}, copy2[3] = {6, 0, 0};
    double c1[3], c2[3];
    // The same object: absent, arms of a third of the segment.
    Bezier3D_controlpoint(p1, p1, p2, p2, c1, c2);
    EXPECT_NEAR(c1[0], 2, 1e-12);
    EXPECT_NEAR(c2[0], 4, 1e-12);
    // Equal copies: present, with zero length, so the arms shrink to nothing.
    Bezier3D_controlpoint(copy1, p1, p2, copy2, c1, c2);
    EXPECT_EQ(c1[0], 0);
    EXPECT_EQ(c2[0], 6);

    // Present neighbours further away: arm (d + e)·0.16666666667, not a sixth.
    const double p0[3] = {-6, 0, 0}, p3[3] = {12, 0, 0};
    Bezier3D_controlpoint(p0, p1, p2, p3, c1, c2);
    EXPECT_EQ(c1[0], 12 * 0.16666666667);
    EXPECT_EQ(c2[0], 6 - 12 * 0.16666666667);
    // A long arm is limited to half the shorter of the segment and the neighbour.
    const double far0[3] = {-100, 0, 0};
    Bezier3D_controlpoint(far0, p1, p2, p3, c1, c2);
    EXPECT_NEAR(c1[0], 3, 1e-12);
}

TEST(Bezier, SegmentPointsAndDerivative) {
    const double p0[3] = {-1, 0, 0}, p1[3] = {0, 0, 0}, p2[3] = {1, 2, 0}, p3[3] = {2, 2, 1};
    double out[3], der[3];
    Bezier3D_lerp(p0, p1, p2, p3, out, der, 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    Bezier3D_lerp(p0, p1, p2, p3, out, nullptr, 1);
    EXPECT_NEAR(out[0], 1, 1e-12);
    EXPECT_NEAR(out[1], 2, 1e-12);
    // The derivative matches a central difference.
    const double t = 0.4, h = 1e-6;
    double a[3], b[3];
    Bezier3D_lerp(p0, p1, p2, p3, out, der, t);
    Bezier3D_lerp(p0, p1, p2, p3, a, nullptr, t - h);
    Bezier3D_lerp(p0, p1, p2, p3, b, nullptr, t + h);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(der[k], (b[k] - a[k]) / (2 * h), 1e-6) << k;
}
