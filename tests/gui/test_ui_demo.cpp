// The demo program as a user sees it: its window appears with the layout and
// the status line, a click on "Button" opens the frame dialog, a click on its
// OK picture closes it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "xtest_input.h"

namespace {

bool wait_for_pixel(int x, int y, uint32_t rgb, bool equal, int milliseconds = 8000) {
    return pump_until([&] { return (screen_pixel(x, y) == rgb) == equal; }, milliseconds);
}

}  // namespace

TEST(UiDemo, TheFrameDialogOpensAndClosesOnOk) {
    const char* argv[] = {KORVANE_UI_DEMO_BINARY, KORVANE_SOURCE_DIR "/tools/demo/demo.layout.txt",
                          KORVANE_SOURCE_DIR "/resources", nullptr};
    GPid pid = 0;
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                              &pid, nullptr));
    // The window stands at (60, 60): the layout's background, the status band at its bottom.
    constexpr uint32_t kBackground = 0xC8C8C8;
    EXPECT_TRUE(wait_for_pixel(65, 65, kBackground, true));
    settle(300);
    EXPECT_EQ(screen_pixel(60 + 2, 60 + 329), 0x28283Cu);
    EXPECT_EQ(screen_pixel(60 + 1, 60 + 329), kBackground);
    // "Button" at (278..402, 10..54): the dialog, 420 × 340, opens centred.
    const uint32_t before = screen_pixel(755, 375);
    xtest_click(60 + 340, 60 + 32);
    EXPECT_TRUE(wait_for_pixel(755, 375, kBackground, true));
    // Its OK picture lies 8 pixels below the items' bounds, at their right edge.
    xtest_click(750 + 394, 370 + 314);
    EXPECT_TRUE(wait_for_pixel(755, 375, before, true));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    g_spawn_close_pid(pid);
}

TEST(UiDemo, WithoutADisplayItSaysSoAndExitsWithOne) {
    const char* argv[] = {KORVANE_UI_DEMO_BINARY, "layout", "resources", nullptr};
    const char* envp[] = {"PATH=/usr/bin:/bin", nullptr};
    gchar* err = nullptr;
    int status = 0;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), const_cast<char**>(envp), G_SPAWN_STDOUT_TO_DEV_NULL,
                             nullptr, nullptr, nullptr, &err, &status, nullptr));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(std::string(err).find("X display"), std::string::npos) << err;
    g_free(err);
}
