// Korvane Browser on a folder holding a document whose picture input is a
// PDF of 4.7 KB whose page draws a form that draws the next twice, 24 deep
// (2^24 fills): the browser reads it off its main thread, answers a Quit or
// its window's close asked while the page is drawn, and ends at once with
// status 0, leaving no process reading it. Observed through the bus, the
// screen, /proc and the exit status.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colour/picture_shapes.h"
#include "file_holders.h"
#include "platform/temp_folder.h"
#include "running_programs.h"
#include "test_paths.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.KorvaneBrowser";

struct BrowserHostileFiles : ::testing::Test {
    TempFolder dir;

    void SetUp() override { use_xdg_homes(dir.path().string()); }
    void TearDown() override {
        if (program_running(kId)) {
            activate_action(kId, "quit", nullptr);
            pump_until([] { return !program_running(kId); });
        }
    }
};

}  // namespace

TEST_F(BrowserHostileFiles, AFolderWhoseDocumentsPictureIsAPdfOfFormsWithinFormsEndsOnRequestWhileItIsRead) {
    const std::filesystem::path folder = dir.path() / "docs";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/hostile/linked-input/doc.korv",
                               folder / "doc.korv");
    const picture_shapes::Bytes pdf = picture_shapes::pdf_of_doubling_forms(24);
    std::ofstream((folder / "link.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), std::streamsize(pdf.size()));
    const std::filesystem::path held = std::filesystem::canonical(folder / "link.png");
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "a Quit over the bus" : "its window's close");
        const GPid pid = start_program(KORVANE_BROWSER_BINARY, {folder.string()});
        ASSERT_TRUE(pump_until([&] { return holds_open(pid, held); })) << programs_seen();
        Window window = 0;
        if (!quit) {
            ASSERT_TRUE(pump_until([&] { return find_window_titled("Korvane Browser", &window); }));
        }
        const auto asked = std::chrono::steady_clock::now();
        if (quit)
            start_action(kId, "quit");
        else
            ask_window_to_close(window);
        int status = -1;
        struct ::rusage used {};
        ASSERT_TRUE(pump_until([&] { return wait4(pid, &status, WNOHANG, &used) == pid; }))
            << programs_seen();
        g_spawn_close_pid(pid);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(holders_of(held).empty()) << "a process still reads the PDF after the browser ended";
        std::printf("the browser ended %.2f s after %s, %.2f s of processor time in all\n", took,
                    quit ? "its Quit" : "its window's close",
                    double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                        double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6);
    }
}
