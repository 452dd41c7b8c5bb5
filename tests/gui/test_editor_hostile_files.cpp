// Korvane on a virtual display with files a careless or hostile user leaves
// it: preferences asking for a window far larger than the screen,
// documents whose sound file is a FIFO or claims a hundred minutes, and one
// whose picture takes seconds to read. Each time the editor opens a window
// that fits the screen, answers and quits on request.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/picture_files.h"
#include "colour/picture_shapes.h"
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

// A side × side progressive JPEG of one colour whose last scan (its Huffman
// table, its start and the runs of empty blocks it holds) is repeated: each
// repeat, a few dozen bytes, walks over every block of the picture.
std::vector<uint8_t> repeated_scan_jpeg(int side, int repeats) {
    cairo_surface_t* grey = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(grey);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::vector<uint8_t> file = picture_shapes::jpeg_of(grey, true);
    cairo_surface_destroy(grey);
    // The first marker from `from` on that is no restart and no stuffed byte.
    const auto marker = [&](size_t from) {
        for (size_t k = from; k + 1 < file.size(); ++k)
            if (file[k] == 0xFF && file[k + 1] != 0 && (file[k + 1] < 0xD0 || file[k + 1] > 0xD7)) return k;
        return file.size();
    };
    // The last scan begins with the first marker after the data of the one before.
    std::vector<size_t> scans;
    for (size_t k = marker(0); k < file.size(); k = marker(k + 2))
        if (file[k + 1] == 0xDA) scans.push_back(k);
    if (scans.size() < 2) return {};
    const size_t last = marker(scans[scans.size() - 2] + 2);
    const std::vector<uint8_t> scan(file.begin() + std::ptrdiff_t(last), file.end() - 2);
    std::vector<uint8_t> repeated(file.begin(), file.begin() + std::ptrdiff_t(last));
    for (int k = 0; k < repeats; ++k) repeated.insert(repeated.end(), scan.begin(), scan.end());
    repeated.insert(repeated.end(), {0xFF, 0xD9});
    return repeated;
}

// Whether the process holds the file open (it reads it).
bool holds_open(GPid pid, const std::filesystem::path& file) {
    std::error_code e;
    for (std::filesystem::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", e), end; !e && fd != end;
         fd.increment(e))
        if (std::filesystem::read_symlink(fd->path(), e) == file) return true;
    return false;
}

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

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

// The editor started on a document whose picture takes seconds to read
// answers a Quit while it reads, as it does while its view renders: asked
// once the read is under way, the Quit ends the program at a small part of
// what reading the whole picture costs.
TEST_F(EditorHostileFiles, ADocumentWhosePictureTakesSecondsToReadQuitsOnRequestWhileItReads) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(kHostile + "linked-input/doc.korv", docs / "doc.korv");
    const std::string picture = (docs / "link.png").string();
    {
        // A large picture whose last scan is repeated as often as a reader
        // takes (fewer passes than a scan for each coefficient): seconds to
        // read, and read whole.
        const std::vector<uint8_t> jpeg = repeated_scan_jpeg(8192, 60);
        ASSERT_FALSE(jpeg.empty());
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                       std::streamsize(jpeg.size()));
    }
    // The whole read, here, as the editor would read it.
    const double before = thread_seconds();
    bool grey = false;
    std::string why;
    cairo_surface_t* read = decode_picture_file(picture, &grey, &why);
    const double whole = thread_seconds() - before;
    // A reader that bounds a picture's scans refuses this one cheaply: the
    // test then needs another picture that takes seconds to read.
    ASSERT_NE(read, nullptr) << why;
    cairo_surface_destroy(read);
    const GPid pid = start_program(KORVANE_EDITOR_BINARY, {(docs / "doc.korv").string()});
    // The editor reads the picture while it holds it open.
    const std::filesystem::path held = std::filesystem::canonical(picture);
    ASSERT_TRUE(pump_until([&] { return holds_open(pid, held); }));
    const double asked = processor_seconds(pid);
    int status = -1;
    struct ::rusage used {};
    ASSERT_TRUE(retry_until([] { activate_action(kId, "quit", nullptr); },
                            [&] { return wait4(pid, &status, WNOHANG, &used) == pid; }, 1000));
    g_spawn_close_pid(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const double ended = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                         double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    EXPECT_LT(ended - asked, whole / 4) << "the whole read costs " << whole << " s; asked at " << asked
                                        << " s, the editor ended at " << ended << " s";
}
