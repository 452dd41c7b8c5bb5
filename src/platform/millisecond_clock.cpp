#include "platform/millisecond_clock.h"

#include <chrono>
#include <thread>

namespace {
const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();
}

double GetMillisecondTime() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
}

void doDelay(long ticks) {
    if (ticks <= 0) return;
    using Tick = std::chrono::duration<long long, std::ratio<1, 60>>;
    // sleep_until on the steady clock never returns early, so the wait lasts
    // the full ticks.
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + Tick(ticks));
}
