// Korvane on a virtual display with files a careless or hostile user leaves
// it: preferences asking for a window far larger than the screen,
// documents whose sound file is a FIFO or claims a hundred minutes, and ones
// whose picture takes seconds to read (a JPEG, a PDF whose forms multiply, a
// PDF as heavy as a detailed map). Each time the editor opens a window that
// fits the screen, answers, stops a read on Escape and quits on request.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "colour/pdf_page_drawing.h"
#include "colour/picture_files.h"
#include "colour/picture_shapes.h"
#include "file_holders.h"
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

// The processor time a process's /proc/PID/stat gives in its fields first
// to last (14 and 15 its own, 16 and 17 that of the children it waited
// for); −1 when the process is gone.
double stat_seconds(pid_t pid, int first, int last) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    const size_t end = all.rfind(')');
    if (end == std::string::npos) return -1;
    // Fields after the command's closing parenthesis begin with the third.
    std::istringstream rest(all.substr(end + 2));
    std::string field;
    long long ticks = 0;
    for (int k = 3; k <= last && rest >> field; ++k)
        if (k >= first) ticks += std::stoll(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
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

// The editor given a document whose picture input is a PDF of 4.7 KB whose
// page draws a form that draws the next twice, 24 deep (2^24 fills), answers
// a Quit asked while it reads the PDF and ends at once with status 0,
// leaving no process reading it.
TEST_F(EditorHostileFiles, ADocumentWhosePictureIsAPdfOfFormsWithinFormsQuitsOnRequestWhileItIsRead) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(kHostile + "linked-input/doc.korv", docs / "doc.korv");
    const picture_shapes::Bytes pdf = picture_shapes::pdf_of_doubling_forms(24);
    std::ofstream((docs / "link.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), std::streamsize(pdf.size()));
    const std::filesystem::path held = std::filesystem::canonical(docs / "link.png");
    const GPid pid = start_program(KORVANE_EDITOR_BINARY, {(docs / "doc.korv").string()});
    ASSERT_TRUE(pump_until([&] { return holds_open(pid, held); })) << programs_seen();
    const auto asked = std::chrono::steady_clock::now();
    start_action(kId, "quit");
    int status = -1;
    struct ::rusage used {};
    ASSERT_TRUE(pump_until([&] { return wait4(pid, &status, WNOHANG, &used) == pid; }))
        << "the editor runs on at " << stat_seconds(pid, 14, 17) << " s of processor time; " << programs_seen();
    g_spawn_close_pid(pid);
    const double took = seconds_since(asked);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(holders_of(held).empty()) << "a process still reads the PDF after the editor ended";
    std::printf("the editor ended %.2f s after its Quit, %.2f s of processor time in all\n", took,
                double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                    double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6);
}

// Escape pressed while the editor reads a PDF as heavy as a detailed map (a
// page that fills itself a million times, legitimate, seconds to draw)
// stops the read: it ends at a small part of the page's whole cost, and the
// editor goes on to show the document.
TEST_F(EditorHostileFiles, EscapeStopsTheReadOfAHeavyPdfAndTheDocumentOpens) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(kHostile + "linked-input/doc.korv", docs / "doc.korv");
    const std::string picture = (docs / "link.png").string();
    {
        const picture_shapes::Bytes pdf = picture_shapes::pdf_of_fills(1000000);
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(pdf.data()), std::streamsize(pdf.size()));
    }
    // The whole read, here, as the editor would read it: this process's time
    // and that of the children it waits for.
    const auto spent = [] {
        double total = 0;
        for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            struct ::rusage r {};
            getrusage(who, &r);
            total += double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                     double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        }
        return total;
    };
    const double before = spent();
    bool grey = false;
    std::string why;
    cairo_surface_t* read = decode_picture_file(picture, &grey, &why);
    const double whole = spent() - before;
    ASSERT_NE(read, nullptr) << "a heavy but legitimate page is read: " << why;
    cairo_surface_destroy(read);
    const std::filesystem::path held = std::filesystem::canonical(picture);
    const GPid pid = start_program(KORVANE_EDITOR_BINARY, {(docs / "doc.korv").string()});
    ASSERT_TRUE(pump_until([&] { return holds_open(pid, held); })) << programs_seen();
    // The editor's time and its waited-for children's, from the read's start.
    const double begun = stat_seconds(pid, 14, 17);
    // Escape reaches the program in the window under the pointer (a screen
    // without a window manager gives the keyboard to it).
    XWindowAttributes shown{};
    ASSERT_TRUE(pump_until([&] {
        return any_toplevel([&](Window, const XWindowAttributes& a) {
            shown = a;
            return true;
        });
    })) << "the editor shows no window while it reads";
    xtest_move(shown.x + shown.width / 2, shown.y + shown.height / 2);
    settle();
    const auto pressed = std::chrono::steady_clock::now();
    const double atEscape = stat_seconds(pid, 14, 17);
    xtest_key(XK_Escape);
    ASSERT_TRUE(pump_until([&] { return !holds_open(pid, held); }))
        << "the editor still reads the PDF, at " << stat_seconds(pid, 14, 17) << " s of processor time; "
        << programs_seen();
    const double took = seconds_since(pressed);
    const double cost = stat_seconds(pid, 14, 17) - begun;
    std::printf("the read ended %.2f s after Escape, having cost %.2f s of processor time (%.2f s when Escape was "
                "pressed) of the %.2f s the whole page costs\n",
                took, cost, atEscape - begun, whole);
    EXPECT_LT(cost, whole / 2) << "the page was read whole: Escape did not stop it";
    ASSERT_TRUE(pump_until([] { return window_titled("doc.korv"); })) << programs_seen();
    EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    EXPECT_EQ(wait_program_exit(pid), 0);
}

// A window's close asked while the editor reads the picture of another
// document it was handed (that PDF whose forms multiply) is answered as a
// Quit is: the read stops at once, leaving no process reading the PDF, and
// the window closes.
TEST_F(EditorHostileFiles, AWindowsCloseWhileAHandedOverDocumentsPdfIsReadStopsTheReadAndClosesIt) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(kHostile + "linked-input/doc.korv", docs / "doc.korv");
    const picture_shapes::Bytes pdf = picture_shapes::pdf_of_doubling_forms(24);
    std::ofstream((docs / "link.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), std::streamsize(pdf.size()));
    const std::filesystem::path held = std::filesystem::canonical(docs / "link.png");
    const std::string first = write_default_document(dir.path().string(), "a.korv");
    ASSERT_FALSE(first.empty());
    const GPid pid = start_program(KORVANE_EDITOR_BINARY, {first});
    Window window = 0;
    ASSERT_TRUE(pump_until([&] { return find_window_titled("a.korv", &window); })) << programs_seen();
    // Handed over as a second start or a file manager hands a file.
    {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        gchar* uri = g_filename_to_uri((docs / "doc.korv").c_str(), nullptr, nullptr);
        const gchar* uris[] = {uri, nullptr};
        g_dbus_connection_call(bus, kId, "/org/korvane/Korvane", "org.freedesktop.Application", "Open",
                               g_variant_new("(^as@a{sv})", uris, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                               nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_free(uri);
        g_object_unref(bus);
    }
    ASSERT_TRUE(pump_until([&] { return holds_open(pid, held); })) << programs_seen();
    const double begun = stat_seconds(pid, 14, 17);
    const auto asked = std::chrono::steady_clock::now();
    ask_window_to_close(window);
    ASSERT_TRUE(pump_until([&] { return !holds_open(pid, held); }))
        << "the editor still reads the PDF, at " << stat_seconds(pid, 14, 17) << " s of processor time; "
        << programs_seen();
    const double took = seconds_since(asked);
    const double cost = stat_seconds(pid, 14, 17) - begun;
    // A small part of what its page is given, past which the page is refused.
    EXPECT_LT(cost, pdf_page_seconds(100, 100) / 4.0) << "the read ran on after the close";
    EXPECT_TRUE(holders_of(held).empty()) << "a process still reads the PDF";
    ASSERT_TRUE(pump_until([&] { return !viewable(window); })) << "the window stands; " << programs_seen();
    std::printf("the read ended %.2f s after the window's close, having cost %.2f s of processor time\n", took,
                cost);
    // Ended by the close, or still running with the document handed over: either way a Quit ends it.
    if (program_running(kId)) {
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
    }
    EXPECT_EQ(wait_program_exit(pid), 0);
}
