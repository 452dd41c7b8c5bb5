/*
 * Checks two complex iteration steps and the circle through three points against values worked out
 * by hand. The steps overwrite re and im in place, so these are set again before each new case.
 * The circle function returns 1 and writes the centre to x and y and the squared radius to z, or
 * returns 0 and leaves the output untouched.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "noise/complex_steps.h"

namespace {

TEST(ComplexSteps, FerroMagnetModel) {
    struct Case { double a, b, cr, ci, re, im; } cases[] = {
        {1.0, 0.0, 0.0, 0.0, 0.0, 0.0},          // d = (0, 0)
        {1.0, 1e-170, 0.0, 0.0, 0.0, 0.0},       // d.re² + d.im² rounds to 0: the zero branch, not NaN
        {0.0, 0.0, 0.0, 0.0, 0.25, 0.0},          // ((−1)/(−2))²
        {2.0, 0.0, 1.0, 0.0, 4.0 / 9.0 * 4.0, 0.0},  // n = 4, d = 3: (4/3)²
    };
    // The step is ((z² + c - 1) / (2z + c - 2))². At z = 1, c = 0 the denominator vanishes and the
    // result is defined as 0.
    for (const Case& c : cases) {
        double re = c.a, im = c.b;
        CFerroMagnetModel(&re, &im, c.cr, c.ci);
        EXPECT_DOUBLE_EQ(re, c.re) << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(im, c.im) << c.a << " " << c.b;
    }
}

TEST(ComplexSteps, StrangeWeb) {
    // z = 0 would divide by zero in 1/z², so the step must return 0 whatever c is.
    double re = 0.0, im = 0.0;
    CStrangeWeb(&re, &im, 0.7, -0.3);
    EXPECT_EQ(re, 0.0);
    EXPECT_EQ(im, 0.0);
    // z = 1, c = 2: c·z·(z + 1/z²) = 4.
    re = 1.0;
    CStrangeWeb(&re, &im, 2.0, 0.0);
    EXPECT_EQ(re, 4.0);
    EXPECT_EQ(im, 0.0);
    // z = i: z² = −1, 1/z² = −1, z + 1/z² = −1 + i, z·(…) = −1 − i.
    re = 0.0, im = 1.0;
    CStrangeWeb(&re, &im, 1.0, 0.0);
    EXPECT_EQ(re, -1.0);
    EXPECT_EQ(im, -1.0);
}

TEST(ComplexSteps, CircleThroughThreePoints) {
    // The z fields of 9 must not affect the circle: its centre is (1, 1) and its squared radius 1²
    // + 1² = 2.
    vec3 a{0, 0, 9}, b{2, 0, 9}, c{0, 2, 9}, out{};
    ASSERT_EQ(FindCircleFrom3P(&a, &b, &c, &out), 1);
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.y, 1.0);
    EXPECT_EQ(out.z, 2.0);
    vec3 d{1, 3, 0};
    ASSERT_EQ(FindCircleFrom3P(&a, &c, &d, &out), 1);  // y1 ≠ y2 branch
    EXPECT_NEAR((out.x - 1) * (out.x - 1) + (out.y - 3) * (out.y - 3), out.z, 1e-12);
}

TEST(ComplexSteps, CircleRefusalsLeaveTheOutput) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    vec3 a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
    vec3 line[3] = {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}};
    vec3 bad[] = {{nan, 1, 0}, {1, nan, 0}, {inf, 1, 0}};
    // Checked once after all the refusals, so a write by any one of them shows, unless a later
    // call restored these exact values.
    vec3 out{7, 8, 9};
    EXPECT_EQ(FindCircleFrom3P(&line[0], &line[1], &line[2], &out), 0);
    EXPECT_EQ(FindCircleFrom3P(&a, &a, &c, &out), 0);
    EXPECT_EQ(FindCircleFrom3P(&a, &b, &b, &out), 0);
    EXPECT_EQ(FindCircleFrom3P(&c, &b, &c, &out), 0);
    for (vec3& p : bad) {
        EXPECT_EQ(FindCircleFrom3P(&p, &b, &c, &out), 0);
        EXPECT_EQ(FindCircleFrom3P(&a, &b, &p, &out), 0);
    }
    EXPECT_EQ(out.x, 7.0);
    EXPECT_EQ(out.y, 8.0);
    EXPECT_EQ(out.z, 9.0);
}

}  // namespace
