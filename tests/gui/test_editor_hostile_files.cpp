// Korvane on a virtual display with files a careless or hostile user leaves
// it: preferences asking for a window far larger than the screen, and
// documents whose sound file is a FIFO or claims a hundred minutes. Each time the editor opens a window
// that fits the screen, answers and quits on request.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "running_programs.h"
#include "test_paths.h"
#include "xtest_input.h"

namespace {

constexpr const char* kId = "org.korvane.Korvane";
const std::string kHostile = std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/hostile/";

struct EditorHostileFiles : ::testing::Test {
    TempFolder dir;
    std::string config = dir.file("config");

    void SetUp() override { use_xdg_homes(dir.path().string()); }
    void TearDown() override {
        if (program_running(kId)) {
            activate_action(kId, "quit", nullptr);
            pump_until([] { return !program_running(kId); });
        }
    }
    static std::vector<uint8_t> bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
};

int16_t i16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] << 8 | b[at + 1]); }

}  // namespace

TEST_F(EditorHostileFiles, PreferencesOfAHugeWindowGiveAWindowWithinTheScreenAndAreWrittenBackSo) {
    for (const char* prefs : {"prefs-window-8000.prefs", "prefs-window-huge.prefs"}) {
        SCOPED_TRACE(prefs);
        std::filesystem::create_directories(config + "/korvane");
        std::filesystem::copy_file(kHostile + prefs, config + "/korvane/Korvane.prefs",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string doc = write_default_document(dir.path().string(), "a.korv");
        ASSERT_FALSE(doc.empty());
        const GPid pid = start_program(KORVANE_EDITOR_BINARY, {doc});
        ASSERT_TRUE(pump_until([] { return window_titled("a.korv"); }));
        XWindowAttributes a{};
        ASSERT_TRUE(find_window_titled("a.korv", nullptr, &a));
        EXPECT_LE(a.width, 1920);
        EXPECT_LE(a.height, 1080);
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        EXPECT_EQ(wait_program_exit(pid), 0);
        // The rectangle written back at quit is no larger than the screen.
        const std::vector<uint8_t> p = bytes(config + "/korvane/Korvane.prefs");
        ASSERT_GE(p.size(), 16u);
        EXPECT_LE(i16(p, 12) - i16(p, 8), 1080);
        EXPECT_LE(i16(p, 14) - i16(p, 10), 1920);
    }
}

TEST_F(EditorHostileFiles, ADocumentWhoseSoundFileIsAFifoOpensAndTheEditorQuitsOnRequest) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(kHostile + "sound-fifo/doc.korv", docs / "doc.korv");
    // Its picture input is there, so the editor has no missing input to ask for.
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png", docs / "picture.png");
    ASSERT_EQ(::mkfifo((docs / "tune.wav").c_str(), 0600), 0);
    const GPid pid = start_program(KORVANE_EDITOR_BINARY, {(docs / "doc.korv").string()});
    // The sound file is skipped; the document opens.
    ASSERT_TRUE(pump_until([] { return window_titled("doc.korv"); }));
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_program_exit(pid), 0);
}

TEST_F(EditorHostileFiles, ADocumentWithA27KilobyteSoundFileOfAHundredMinutesCostsOnlyWhatItsAnimationPlays) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    for (const char* name : {"doc.korv", "s.flac"})
        std::filesystem::copy_file(kHostile + "sound-100-minutes/" + name, docs / name);
    const GPid pid = start_program(KORVANE_EDITOR_BINARY, {(docs / "doc.korv").string()});
    ASSERT_TRUE(pump_until([] { return window_titled("doc.korv"); }));
    // The whole file mixed held about 2 GB; the animation's few seconds are a
    // few megabytes beside the editor's own.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long peakKB = -1;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) peakKB = std::stol(line.substr(6));
    EXPECT_GT(peakKB, 0);
    EXPECT_LT(peakKB, 600L * 1024);
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_program_exit(pid), 0);
}
