// Timers on the main event loop: a procedure called on the main thread
// first after a delay, then at every interval, until it is removed. The
// platform layer supplies them; without it nothing is installed.
#pragma once

using EventLoopTimerProc = void (*)(void* timer, void* data);

struct EventLoopTimers {
    // The timer, or null when none could be installed. Seconds.
    void* (*install)(double firstDelay, double interval, EventLoopTimerProc proc, void* data) = nullptr;
    // Removes it; allowed from inside its own procedure.
    void (*remove)(void* timer) = nullptr;
};
inline EventLoopTimers gEventLoopTimers;

inline void* InstallEventLoopTimer(double firstDelay, double interval, EventLoopTimerProc proc, void* data) {
    return gEventLoopTimers.install ? gEventLoopTimers.install(firstDelay, interval, proc, data) : nullptr;
}
inline void RemoveEventLoopTimer(void* timer) {
    if (timer && gEventLoopTimers.remove) gEventLoopTimers.remove(timer);
}
