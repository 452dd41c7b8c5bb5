// Korvane itself on a virtual display and a session bus of its own: a plain
// start shows the splash and then "Untitled 0"; quitting writes the
// preferences; a start with a document opens it without a splash, and a
// second start hands its document to the running one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/program_startup.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "treefiles/document_file.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";

struct EditorProgram : ::testing::Test {
    TempFolder dir;
    std::string config = dir.file("config");

    void SetUp() override {
        g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
        g_setenv("XDG_DATA_HOME", dir.file("data").c_str(), TRUE);
    }
    void TearDown() override {
        if (program_running(kId)) {
            activate_action(kId, "quit", nullptr);
            pump_until([] { return !program_running(kId); }, 5000);
        }
    }
    static GPid start(const std::vector<std::string>& args) { return start_program(KORVANE_EDITOR_BINARY, args); }
    static int wait_exit(GPid pid) { return wait_program_exit(pid); }
    std::vector<uint8_t> prefs() const {
        std::ifstream in(config + "/korvane/Korvane.prefs", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    // A document of the default world.
    std::string document(const std::string& name) const {
        sfuncSystem* world = Korvane_StartUp(ProgramKind::kBrowser, 1, nullptr);
        frefinfos f{};
        HFS_2_PSTRING(name, f.name);
        f.parent = FSRef{dir.path().string()};
        f.type = kDocumentType;
        EXPECT_EQ(arb_WRITE(world, &f, nullptr), 1);
        return dir.file(name);
    }
};

TEST_F(EditorProgram, APlainStartShowsTheSplashThenUntitledAndQuitKeepsThePreferences) {
    const GPid pid = start({});
    ASSERT_TRUE(pump_until([] { return window_titled("Korvane"); }, 10000));
    const gint64 shown = g_get_monotonic_time();
    EXPECT_FALSE(window_titled("Untitled 0"));  // the window comes after the splash
    ASSERT_TRUE(pump_until([] { return window_titled("Untitled 0"); }, 10000));
    const double seconds = double(g_get_monotonic_time() - shown) / 1e6;
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 6.0);
    EXPECT_FALSE(window_titled("Korvane"));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(pid), 0);
    const std::vector<uint8_t> p = prefs();
    ASSERT_EQ(p.size(), 8860u);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 2, 0x5C}));
    const int seed = p[470] << 8 | p[471];
    EXPECT_LT(seed, 7777);
}

TEST_F(EditorProgram, EscapeOrAClickOnThePictureClosesTheSplashAtOnce) {
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "Escape");
        const GPid pid = start({});
        int x = 0, y = 0;
        ASSERT_TRUE(pump_until([&] { return window_titled("Korvane", &x, &y); }, 10000));
        settle(300);
        const gint64 asked = g_get_monotonic_time();
        if (click) xtest_click(x, y);
        else xtest_key(XK_Escape);
        ASSERT_TRUE(pump_until([] { return window_titled("Untitled 0"); }, 10000));
        EXPECT_LT(double(g_get_monotonic_time() - asked) / 1e6, 2.5);
        EXPECT_FALSE(window_titled("Korvane"));
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_exit(pid), 0);
    }
}

TEST_F(EditorProgram, StartedWithADocumentItOpensItAndASecondStartHandsItsOneOver) {
    const std::string a = document("a.korv"), b = document("b.korv");
    const GPid first = start({a});
    ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }, 10000));
    EXPECT_FALSE(window_titled("Korvane"));  // no splash
    const GPid second = start({b});
    EXPECT_EQ(wait_exit(second), 0);
    EXPECT_TRUE(pump_until([] { return window_titled("b.korv"); }, 10000));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_exit(first), 0);
}

}  // namespace
