/*
 * Checks that a rate comes back unchanged from 1 to 60, takes the nearer limit outside them,
 * infinities included, and becomes 25 when NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/dialogs/frame_rate_range.h"

TEST(FrameRateRange, RatesComeIntoOneToSixty) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double stored, used;
    } rows[] = {{25, 25}, {29.97, 29.97}, {1, 1}, {60, 60}, {0, 1}, {-3, 1}, {0.5, 1},
                {61, 60}, {inf, 60}, {-inf, 1}, {std::nan(""), 25}};
    for (const Row& r : rows) EXPECT_EQ(usable_frame_rate(r.stored), r.used) << r.stored;
}
