// A window test of a program run as its user runs it: settings and data in
// homes of the test's own, no command log and no probe, its windows framed
// by a window manager. The program a row started is ended by end() and
// after the test.
#pragma once

#include <gtest/gtest.h>

#include "platform/temp_folder.h"
#include "running_programs.h"
#include "window_manager.h"

struct UserRunFixture : ::testing::Test {
    TempFolder dir;
    GPid wm = 0, pid = 0;

    explicit UserRunFixture(const char* appId) : appId_(appId) {}

    void SetUp() override {
        use_xdg_homes(dir.file("home"));
        unset_program_env("KORVANE_COMMAND_LOG");
        unset_program_env("KORVANE_BROWSER_PROBE");
        wm = start_window_manager();
        ASSERT_TRUE(wm) << "no window manager (openbox) to frame the windows";
        ASSERT_TRUE(pump_until(window_manager_running));
    }
    void TearDown() override {
        end();
        stop_window_manager(wm);
    }
    void end() {
        if (pid) end_started_programs({pid});
        pid = 0;
        const char* id = appId_;
        pump_until([id] { return !program_running(id); });
    }

private:
    const char* appId_;
};
