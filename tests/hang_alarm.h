// The guard on a call a test makes inside its own process that could block
// for ever if the program regressed (an open that waits on a pipe, a save
// held by a tracer): a hang guard only. It shares the ceiling of a program
// run to its end: a right call here, traced system call by system call in
// the sanitizer build beside the whole-machine load, was met by a one-minute
// alarm. When it fires it says which test and which step it stopped, where
// an alarm's own end would kill the shard without a word.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "program_run_guard.h"

namespace hang_alarm_detail {

// Written by the handler, which may only make async-signal-safe calls.
inline char gMessage[512];
inline size_t gLength = 0;

inline void on_alarm(int) {
    if (::write(2, gMessage, gLength) < 0) {
        // Nothing more can be said from here.
    }
    ::_exit(124);
}

}  // namespace hang_alarm_detail

class HangAlarm {
public:
    // The seconds are for the guard's own test, which cannot wait the ceiling.
    explicit HangAlarm(const char* step, int seconds = kProgramRunGuardSeconds) {
        using namespace hang_alarm_detail;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const int n = std::snprintf(gMessage, sizeof gMessage, "\n[ HANG GUARD ] %s.%s: %s still running after %d s\n",
                                    test ? test->test_suite_name() : "?", test ? test->name() : "?", step,
                                    seconds);
        gLength = n < 0 ? 0 : std::min(size_t(n), sizeof gMessage - 1);
        struct sigaction action {};
        action.sa_handler = on_alarm;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &before_);
        ::alarm(unsigned(seconds));
    }
    ~HangAlarm() {
        ::alarm(0);
        ::sigaction(SIGALRM, &before_, nullptr);
    }
    HangAlarm(const HangAlarm&) = delete;
    HangAlarm& operator=(const HangAlarm&) = delete;

private:
    struct sigaction before_ {};
};
