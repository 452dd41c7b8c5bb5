// The tick delay waits at least its ticks and nothing for none.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/millisecond_clock.h"

// Every delay lasts at least its ticks. That it lasts no more than a little
// past them is a state some delay reaches: a busy machine may take the
// processor away between any two readings of the clock, so delays are tried
// until one comes in under the bound (a delay that always waited too long
// never does); the minute of tries only guards against that, and then says
// what each try took.
TEST(MillisecondClock, DelayWaitsAtLeastItsTicks) {
    struct Case { long ticks; double atLeastMs; double belowMs; };
    const Case cases[] = {{0, 0.0, 10.0}, {-5, 0.0, 10.0}, {2, 2000.0 / 60.0, 1000.0}};
    using Clock = std::chrono::steady_clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks");
        const Clock::time_point guard = Clock::now() + std::chrono::minutes(1);
        std::string took;
        bool under = false;
        do {
            const auto start = Clock::now();
            doDelay(c.ticks);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            EXPECT_GE(ms, c.atLeastMs);
            under = ms < c.belowMs;
            if (took.size() < 400) took += " " + std::to_string(ms);
        } while (!under && Clock::now() < guard);
        EXPECT_TRUE(under) << "no delay came in under " << c.belowMs << " ms in a minute of tries; they took (ms):"
                           << took;
    }
}
