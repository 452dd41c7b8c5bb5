// The hang guard of in-process calls: a step that blocks is stopped with a
// line naming the test and the step; a step that ends leaves no alarm behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hang_alarm.h"
#include "platform/temp_folder.h"

TEST(HangAlarm, AStepThatBlocksIsStoppedAndNamed) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    const std::string pipe = folder.file("pipe");
    EXPECT_EXIT(
        {
            HangAlarm guard("opening a pipe with no writer", 1);
            ::open(pipe.c_str(), O_RDONLY);  // waits for a writer that never comes
            std::_Exit(0);
        },
        testing::ExitedWithCode(124),
        "HANG GUARD \\] HangAlarm.AStepThatBlocksIsStoppedAndNamed: opening a pipe with no writer still running after 1 s");
}

TEST(HangAlarm, AStepThatEndsLeavesNoAlarmAndTheHandlerBefore) {
    struct sigaction before {}, after {};
    ASSERT_EQ(::sigaction(SIGALRM, nullptr, &before), 0);
    {
        HangAlarm guard("a step that ends");
    }
    EXPECT_EQ(::alarm(0), 0u);  // nothing was left pending
    ASSERT_EQ(::sigaction(SIGALRM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
