#include "platform/millisecond_clock.h"

#include <chrono>

namespace {
const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();
}

double GetMillisecondTime() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
}
