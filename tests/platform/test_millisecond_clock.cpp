// The tick delay waits at least its ticks and nothing for none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/millisecond_clock.h"

// A busy machine may take the processor away for a while between any two
// readings of the clock: the least of a few tries is what the delay itself
// waited, and the ceilings are checked against it.
TEST(MillisecondClock, DelayWaitsAtLeastItsTicks) {
    struct Case { long ticks; double atLeastMs; double belowMs; };
    const Case cases[] = {{0, 0.0, 10.0}, {-5, 0.0, 10.0}, {2, 2000.0 / 60.0, 1000.0}};
    for (const Case& c : cases) {
        double least = 1e300;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const auto start = std::chrono::steady_clock::now();
            doDelay(c.ticks);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            EXPECT_GE(ms, c.atLeastMs) << c.ticks;
            least = std::min(least, ms);
        }
        EXPECT_LT(least, c.belowMs) << c.ticks;
    }
}
