/*
 * Checks number helpers that give a defined result where plain C++ would overflow or divide by
 * zero. Each test is a set of inputs with exact expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/numeric.h"

TEST(Numeric, SaturatingTruncation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut toward zero, values out of range stop at the nearest limit, and NaN, which
    // has no nearest limit, becomes 0.
    struct Case { double in; int32_t out; } cases[] = {
        {0.0, 0}, {2.9, 2}, {-2.9, -2}, {3e9, INT32_MAX}, {-3e9, INT32_MIN}, {1e250, INT32_MAX},
        {-1e250, INT32_MIN}, {inf, INT32_MAX}, {-inf, INT32_MIN}, {nan, 0}, {2147483646.5, 2147483646},
    };
    for (const Case& c : cases) EXPECT_EQ(sat_trunc_i32(c.in), c.out) << c.in;
    EXPECT_EQ(sat_trunc_i16(1e9), 32767);
    EXPECT_EQ(sat_trunc_i16(-1e9), -32768);
    EXPECT_EQ(sat_trunc_i16(nan), 0);
}

TEST(Numeric, GuardedDivision) {
    EXPECT_EQ(guarded_div(7, 0), 0);
    EXPECT_EQ(guarded_mod(7, 0), 0);
    // The true quotient, 2147483648, is one more than int32_t can hold.
    EXPECT_EQ(guarded_div(INT32_MIN, -1), INT32_MAX);
    EXPECT_EQ(guarded_mod(INT32_MIN, -1), 0);
    EXPECT_EQ(guarded_div(-7, 2), -3);
    EXPECT_EQ(guarded_mod(-7, 2), -1);
}

TEST(Numeric, FlooredDivisorKeepsSignAndMagnitudeAtLeastOneHundredThousandth) {
    struct Case {
        double in, out;
    };
    // Negative zero counts as positive here, while -3e-6 keeps its sign and becomes -1e-5.
    const Case cases[] = {{0.0, 1e-5},  {-0.0, 1e-5}, {std::nan(""), 1e-5}, {3e-6, 1e-5}, {-3e-6, -1e-5},
                          {1e-5, 1e-5}, {-1e-5, -1e-5}, {0.25, 0.25}, {-7.0, -7.0}, {1e300, 1e300}};
    for (const Case& c : cases) EXPECT_EQ(floored_divisor(c.in), c.out) << c.in;
}
