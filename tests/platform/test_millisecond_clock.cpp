// The tick delay waits at least its ticks and nothing for none.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/millisecond_clock.h"

TEST(MillisecondClock, DelayWaitsAtLeastItsTicks) {
    struct Case { long ticks; double atLeastMs; double belowMs; };
    const Case cases[] = {{0, 0.0, 10.0}, {-5, 0.0, 10.0}, {2, 2000.0 / 60.0, 1000.0}};
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        doDelay(c.ticks);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(ms, c.atLeastMs) << c.ticks;
        EXPECT_LT(ms, c.belowMs) << c.ticks;
    }
}
