// The angle of a point in [0, 2π), with the program's short decimal constants.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/angle.h"

TEST(SinToAngle, QuadrantsAxesAndShortConstants) {
    struct Case {
        double c, s, angle;
    };
    const Case cases[] = {
        {1.0, 0.0, 0.0},
        {1.0, 1.0, std::atan(1.0)},
        {-1.0, 0.0, 3.141592653589793},                     // c < 0: + π
        {-1.0, -1.0, std::atan(1.0) + 3.141592653589793},
        {1.0, -1.0, -std::atan(1.0) + 6.2831853072},        // a < 0: + the short 2π
        {0.0, 1.0, 1.5707963268},
        {0.0, 0.0, 4.7123889804},                           // s = 0 counts as below
        {0.0, -3.0, 4.7123889804},
        {-0.0, 2.0, 1.5707963268},
    };
    for (const Case& k : cases) EXPECT_EQ(SinToAngle(k.c, k.s), k.angle) << k.c << ", " << k.s;
    // The decimals are not the full-precision multiples of π.
    EXPECT_NE(SinToAngle(0.0, 1.0), 3.141592653589793 / 2);
    EXPECT_NE(SinToAngle(1.0, -1.0), 2 * 3.141592653589793 - std::atan(1.0));
}
