// The development renderer: arguments, exit codes, and the default world's
// picture and height map checked by decoding the files it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "colour/hostile_picts.h"
#include "colour/pict_builder.h"
#include "colour/picture_fixture.h"
#include "colour/picture_shapes.h"
#include "colour/png_decoding.h"
#include "colour/picture_files.h"
#include "editor/dialogs/picture_save_rules.h"
#include "engine/default_world_fixture.h"
#include "engine/core/program_startup.h"
#include "engine/evaluation/render_job.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_name_table.h"
#include "platform/saves_among_look_alikes.h"
#include "platform/string_list.h"
#include "platform/temp_folder.h"
#include "render_tool.h"
#include "program_run_guard.h"
#include "test_paths.h"
#include "treefiles/document_file.h"

namespace {

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The default world as the tool starts it.
sfuncSystem* started_world(int seed = 7778) { return Korvane_StartUp(ProgramKind::kKorvane, seed, nullptr); }

int run(const std::vector<std::string>& args) {
    RenderToolOptions o;
    std::string error;
    if (!parse_render_tool_args(args, &o, &error)) return kExitUsage;
    install_render_tool_interrupt();
    return run_render_tool(o, started_world(o.seed));
}

// The colour the default world gives a value, derived from the palette
// shader: position (sin v + 1)·0.49 on black → blue → white.
void expected_colour(double v, double rgb[3]) {
    const double x = (std::sin(v) + 1.0) * 0.49 * 2.0;
    if (x < 1) {
        rgb[0] = rgb[1] = 0;
        rgb[2] = 255 * x;
    } else {
        rgb[0] = rgb[1] = 255 * (x - 1);
        rgb[2] = 255;
    }
}

}  // namespace

TEST(RenderTool, BadArgumentsAreRefusedWithAMessage) {
    TempFolder folder;
    const std::string png = folder.file("a.png");
    const std::vector<std::vector<std::string>> cases = {
        {"--size", "0x5"},       {"--size", "5x"},           {"--size", "axb"},          {"--size", "20000x17000"},
        {"--size", "70000x10"},  {"--size", "-5x5"},         {"--size"},                 {"--threads", "0"},
        {"--threads", "9"},      {"--threads", "two"},       {"--aa", "2"},              {"--aa", ""},
        {"--time", "-1"},        {"--time", "nan"},          {"--time", "inf"},          {"--time", "1s"},
        {"--seed", "1.5"},       {"--seed", "99999999999"},  {"--bogus"},                {"-x"},
        {"a.korv", "b.korv"},    {"-o", folder.file("a.gif")}, {"-o", folder.file("a")}, {"-o", "/no/such/folder/a.png"},
        {"-o", folder.path().string() + "/"}, {"--height-map", "-o", folder.file("a.jpg")},
        {"-o", folder.file(std::string(300, 'n') + ".png")},
        {"--timeout", "0"},      {"--timeout", "-1"},        {"--timeout", "nan"},       {"--timeout"},
        {"--size", "40000x100", "-o", png}, {"--size", "100x32768", "-o", folder.file("a.pdf")},
        {"--size", "32768x2", "-o", folder.file("a.jpg")}, {"--size", "33000x3", "-o", folder.file("a.tif")},
    };
    for (const auto& args : cases) {
        RenderToolOptions o;
        std::string error;
        EXPECT_FALSE(parse_render_tool_args(args, &o, &error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty());
    }
    RenderToolOptions o;
    std::string error;
    ASSERT_TRUE(parse_render_tool_args({"-o", png, "--size", "64x32", "--threads", "3", "--aa", "0", "--time", "1.5",
                                        "--seed", "-4"},
                                       &o, &error))
        << error;
    EXPECT_EQ(o.width, 64);
    EXPECT_EQ(o.height, 32);
    EXPECT_EQ(o.threads, 3);
    EXPECT_FALSE(o.antialias);
    EXPECT_TRUE(o.timeGiven);
    EXPECT_EQ(o.seconds, 1.5);
    EXPECT_EQ(o.seed, -4);
    EXPECT_FALSE(o.heightMap);
    ASSERT_TRUE(parse_render_tool_args({"-o", folder.file("h.RAW")}, &o, &error)) << error;
    EXPECT_TRUE(o.heightMap);
    // Height maps are written up to their buffer's 65,535 a side.
    ASSERT_TRUE(parse_render_tool_args({"--size", "40000x100", "-o", folder.file("h.raw")}, &o, &error)) << error;
    ASSERT_TRUE(parse_render_tool_args({"--size", "40000x100", "--height-map", "-o", png}, &o, &error)) << error;
    ASSERT_TRUE(parse_render_tool_args({"--timeout", "2.5", "-o", png}, &o, &error)) << error;
    EXPECT_EQ(o.timeout, 2.5);
    // A size the format cannot write is refused with the reason, before any render.
    RenderToolOptions fresh;
    EXPECT_FALSE(parse_render_tool_args({"--size", "40000x100", "-o", png}, &fresh, &error));
    EXPECT_NE(error.find("32767"), std::string::npos) << error;
}

TEST(RenderTool, DefaultsAreTheDefaultRenderSettings) {
    RenderToolOptions o;
    std::string error;
    ASSERT_TRUE(parse_render_tool_args({}, &o, &error)) << error;
    EXPECT_EQ(o.output, "korvane.png");
    EXPECT_TRUE(o.antialias);
    EXPECT_EQ(o.seed, 7778);
    EXPECT_EQ(o.threads, 0);
    EXPECT_FALSE(o.heightMap);
}

TEST(RenderTool, DefaultWorldPicture) {
    TempFolder folder;
    const std::string path = folder.file("korvane.png");
    ASSERT_EQ(run({"-o", path}), kExitOk);
    const pngtest::Decoded d = pngtest::decode_png(path);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 1280u);
    ASSERT_EQ(d.height, 720u);
    EXPECT_EQ(d.bitDepth, 8);
    ASSERT_EQ(d.colourType, PNG_COLOR_TYPE_RGB);
    auto at = [&](int x, int y, int c) { return int(d.rows[y][3 * x + c]); };
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const int r = at(x, y, 0), g = at(x, y, 1), b = at(x, y, 2);
            ASSERT_EQ(r, g) << x << "," << y;
            ASSERT_LE(g, b) << x << "," << y;
            ASSERT_FALSE(r == 255 && b == 255) << x << "," << y;  // never white
            if (x + 1 < 1280 && y + 1 < 720) {
                for (int c = 0; c < 3; ++c) ASSERT_NEAR(at(x, y, c), at(x + 1, y + 1, c), 1) << x << "," << y;
            }
        }
    // Pixels derived by hand: v = x + y over −π..π on the short side, the
    // antialiased pixel centred a quarter step in from its corner.
    const double step = 2 * M_PI / 720;
    const int points[][2] = {{640, 360}, {0, 0}, {1279, 0}, {0, 719}, {1000, 100}, {200, 500}};
    for (const auto& p : points) {
        const double v = (-640 + p[0] + 0.25) * step + (360 - p[1] - 0.25) * step;
        double rgb[3];
        expected_colour(v, rgb);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(p[0], p[1], c), rgb[c], 2.0) << p[0] << "," << p[1] << " channel " << c;
    }
}

TEST(RenderTool, ThreadCountsGiveIdenticalBytes) {
    TempFolder folder;
    std::vector<uint8_t> first;
    for (const char* threads : {"1", "3", "8"}) {
        const std::string path = folder.file(std::string("t") + threads + ".png");
        ASSERT_EQ(run({"--size", "640x360", "--threads", threads, "-o", path}), kExitOk);
        const std::vector<uint8_t> bytes = file_bytes(path);
        ASSERT_FALSE(bytes.empty());
        if (first.empty()) first = bytes;
        else EXPECT_EQ(bytes, first) << threads << " threads";
    }
}

TEST(RenderTool, HeightMapRawAndPngCarryTheSameSamples) {
    TempFolder folder;
    const std::string raw = folder.file("h.raw"), png = folder.file("h.png");
    ASSERT_EQ(run({"--size", "320x180", "-o", raw}), kExitOk);
    ASSERT_EQ(run({"--size", "320x180", "--height-map", "-o", png}), kExitOk);
    const std::vector<uint8_t> bytes = file_bytes(raw);
    ASSERT_EQ(bytes.size(), 320u * 180u * 2u);
    const pngtest::Decoded d = pngtest::decode_png(png);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.bitDepth, 16);
    ASSERT_EQ(d.colourType, PNG_COLOR_TYPE_GRAY);
    ASSERT_EQ(d.width, 320u);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t i = (size_t(y) * 320 + x) * 2;
            const int sample = bytes[i] << 8 | bytes[i + 1];
            ASSERT_EQ(sample, d.rows[y][2 * x] << 8 | d.rows[y][2 * x + 1]) << x << "," << y;
            ASSERT_NEAR(sample, defworld::expected_height(x, y, 320, 180), 1.0) << x << "," << y;
        }
}

TEST(RenderTool, InterruptWritesNothing) {
    TempFolder folder;
    const std::string path = folder.file("cut.png");
    const EventFetchProc before = gFetchEventsHook;
    gFetchEventsHook = [] { std::raise(SIGINT); };  // Ctrl+C while band 0 renders
    const int code = run({"--size", "256x256", "--threads", "1", "-o", path});
    gFetchEventsHook = before;
    std::signal(SIGINT, SIG_DFL);
    EXPECT_EQ(code, kExitInterrupted);
    EXPECT_FALSE(std::filesystem::exists(path));
}

namespace {

// Runs a shell command; returns its exit code and what it printed.
int run_command(const std::string& command, std::string* out) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) *out += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the built program (under a time limit, so a hang fails instead of
// blocking the suite); returns its exit code and what it printed on
// standard output (or, with readStderr, on standard error).
int run_program(const std::string& args, std::string* out, bool readStderr = false) {
    return run_command(guarded_run() + std::string(KORVANE_RENDER_BINARY) + " " + args +
                           (readStderr ? " 2>&1 >/dev/null" : " 2>/dev/null"),
                       out);
}

}  // namespace

TEST(RenderTool, ProgramExitCodesAndPrintedPath) {
    TempFolder folder;
    std::string out;
    EXPECT_EQ(run_program("--size 0x5", &out), kExitUsage);
    EXPECT_EQ(run_program("one.korv two.korv", &out), kExitUsage);
    EXPECT_EQ(run_program(folder.file("missing.korv"), &out), kExitFailure);
    {
        std::ofstream junk(folder.file("junk.korv"), std::ios::binary);
        junk << "not a document";
    }
    EXPECT_EQ(run_program(folder.file("junk.korv") + " -o " + folder.file("junk.png"), &out), kExitFailure);
    EXPECT_FALSE(std::filesystem::exists(folder.file("junk.png")));
    {
        // A saved document renders like the world it was saved from.
        defworld::DefaultWorld world;
        const std::vector<uint8_t> bytes = arb_write_bytes(world.get(), nullptr);
        std::ofstream doc(folder.file("saved.korv"), std::ios::binary);
        doc.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(run_program(folder.file("saved.korv") + " --size 48x32 -o " + folder.file("saved.png"), &out), kExitOk);
    EXPECT_EQ(out, std::filesystem::absolute(folder.file("saved.png")).string() + "\n");
    out.clear();
    EXPECT_EQ(run_program("-o " + folder.file("x.bmp"), &out), kExitUsage);
    EXPECT_TRUE(out.empty());
    const std::string path = folder.file("small.tif");
    EXPECT_EQ(run_program("--size 48x32 -o " + path, &out), kExitOk);
    EXPECT_EQ(out, std::filesystem::absolute(path).string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(path));
}

// korvane-render writes every format the editor's Save Picture writes, by
// every ending that save gives or keeps as typed: the formats of its
// settings, each under its own ending, and every ending of the picture
// save's dialog. Each file is read back as its format, at its size.
TEST(RenderTool, WritesEveryFormatSavePictureWrites) {
    const OSType pictureKind = fourcc("PICT");
    std::vector<std::pair<OSType, std::string>> saves;
    auto add = [&](OSType type, const std::string& ending) {
        if (std::find(saves.begin(), saves.end(), std::make_pair(type, ending)) == saves.end())
            saves.emplace_back(type, ending);
    };
    for (int16_t format = 0; format <= kLastPictureFormat; ++format) {
        const OSType type = picture_format_type(format);
        add(type, picture_type_ending(type));
    }
    for (const std::string& ending : save_endings(pictureKind))
        add(typed_save_type(pictureKind, "shot." + ending), ending);
    const std::pair<OSType, PictureFormat> formats[] = {
        {kTypePNG, PictureFormat::kPNG},   {kTypeJPEG, PictureFormat::kJPEG}, {kTypeTIFF, PictureFormat::kTIFF},
        {kTypePICT, PictureFormat::kPICT}, {kTypePDF, PictureFormat::kPDF},
    };
    TempFolder folder;
    for (const auto& [type, ending] : saves) {
        SCOPED_TRACE("." + ending);
        const std::string path = folder.file("shot." + ending);
        std::string err;
        EXPECT_EQ(run_program("--size 24x16 --threads 1 -o " + path, &err, true), kExitOk) << err;
        const std::vector<uint8_t> bytes = file_bytes(path);
        if (type == fourcc("RAW ")) {
            EXPECT_EQ(bytes.size(), 24u * 16u * 2u);  // 16-bit heights
            continue;
        }
        const auto format =
            std::find_if(std::begin(formats), std::end(formats), [&](const auto& f) { return f.first == type; });
        ASSERT_NE(format, std::end(formats));
        EXPECT_EQ(picture_format(bytes), format->second);
        bool grey = false;
        cairo_surface_t* back = decode_picture(bytes, &grey);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(back), 24);
        EXPECT_EQ(cairo_image_surface_get_height(back), 16);
        cairo_surface_destroy(back);
    }
    // PNG, JPEG, TIFF, PICT and PDF under each of their endings, and the raw heights.
    EXPECT_EQ(saves.size(), 9u);
}

// Any name the file system allows is read as the document and written as
// the picture; a document that cannot be read names the cause.
TEST(RenderTool, EveryKindOfNameIsReadAndWritten) {
    TempFolder folder;
    defworld::DefaultWorld world;
    const std::vector<uint8_t> bytes = arb_write_bytes(world.get(), nullptr);
    for (const TestFileName& row : every_kind_of_file_name("korv")) {
        SCOPED_TRACE(row.kind);
        const std::string doc = folder.file(row.name);
        {
            std::ofstream f(doc, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        const std::string picture = doc.substr(0, doc.size() - 4) + "png";
        EXPECT_EQ(run({doc, "--size", "8x8", "--threads", "1", "-o", picture}), kExitOk);
        EXPECT_TRUE(std::filesystem::exists(picture));
    }
    std::string err;
    EXPECT_EQ(run_program(folder.file("missing.korv"), &err, true), kExitFailure);
    EXPECT_NE(err.find("does not exist"), std::string::npos) << err;
}

namespace {

const std::string kHostile = std::string(KORVANE_TEST_FIXTURES) + "/hostile/";

void copy_into(const TempFolder& folder, const std::string& from, const std::string& name) {
    std::filesystem::copy_file(from, folder.file(name));
}

void put_be(std::vector<uint8_t>& b, size_t at, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i, v >>= 8) b[at + size_t(i)] = uint8_t(v & 0xFF);
}

void put_f64(std::vector<uint8_t>& b, size_t at, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    put_be(b, at, bits, 8);
}

std::string progress_text(bool terminal, const std::vector<int>& percents, bool finished) {
    FILE* f = std::tmpfile();
    RenderProgress progress(f, terminal);
    for (int p : percents) progress.report(p);
    progress.finish(finished);
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

}  // namespace

// Legal documents that ask for hours of work stop at the timeout: exit 124,
// the reason, nothing written. (A lane octave count of 32,767 no longer
// multiplies the work: it is read as 200.) The timeout counts from the
// program's start, so on a busy machine it may fall while the document is
// still being read: either phase is right, and the message names the one it
// fell in.
TEST(RenderTool, TheTimeoutStopsDocumentsWhoseWorkMultiplies) {
    TempFolder folder;
    for (const char* name : {"multiplying-holders.korv"}) {
        SCOPED_TRACE(name);
        std::string err;
        // Hours of work otherwise: the program ends by itself, saying where
        // its timeout fell. The run's outer guard only stops a hang (ended by
        // `timeout`, it says nothing of a timeout of its own).
        EXPECT_EQ(run_program(kHostile + name + " --size 256x256 --threads 2 --timeout 0.3 -o " + folder.file("slow.png"),
                              &err, true),
                  kExitTimedOut);
        const bool rendering = err.find("korvane-render: stopped: the picture took longer than 0.3 s") != std::string::npos;
        const bool reading =
            err.find("korvane-render: stopped: reading the document took longer than 0.3 s, nothing written") !=
            std::string::npos;
        EXPECT_TRUE(rendering || reading) << err;
        EXPECT_FALSE(std::filesystem::exists(folder.file("slow.png")));
    }
}

namespace {

struct MeasuredRun {
    int status = -1;
    long peakKb = 0;  // the program's own peak of resident memory
    std::chrono::duration<double> took{};
    double cpuSeconds = 0;  // processor time, user and system, of the program and its threads
    std::string err;  // what it printed on standard error
};

// Runs the built program (under a time limit) and measures it: the peak
// memory and the processor time wait4 reports for the child (the largest
// peak of it and its own children, the sum of their times), the wall time
// and what it printed on standard error.
MeasuredRun run_measured(const std::vector<std::string>& args, const TempFolder& folder) {
    const std::string errFile = folder.file("measured-stderr.txt");
    std::vector<std::string> words = {"timeout", std::to_string(kProgramRunGuardSeconds), KORVANE_RENDER_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    MeasuredRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.took = std::chrono::steady_clock::now() - start;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const std::vector<uint8_t> err = file_bytes(errFile);
    run.err.assign(err.begin(), err.end());
    return run;
}

// What an ordinary render costs here: mostly the program's start, whose
// page faults and threads make one run cost up to twice another's. The
// dearest processor time of three runs is the unit, the largest peak the
// memory's; each run is checked by `check`.
struct OrdinaryRenders {
    double seconds = 0;
    long peakKb = 0;
    std::string runs;  // each run's processor time
};
OrdinaryRenders ordinary_renders(const std::vector<std::string>& args, const TempFolder& folder,
                                 const std::function<void(const MeasuredRun&)>& check) {
    OrdinaryRenders o;
    for (int k = 0; k < 3; ++k) {
        const MeasuredRun run = run_measured(args, folder);
        check(run);
        o.runs += (k ? ", " : "") + std::to_string(run.cpuSeconds) + " s";
        o.seconds = std::max(o.seconds, run.cpuSeconds);
        o.peakKb = std::max(o.peakKb, run.peakKb);
    }
    return o;
}

// The processor time of a hostile run that counts against `bound`. A
// loaded machine now and then charges one run with twice its work or more:
// a run over the bound is made again, twice at the most, and the cheapest
// counts (a fault costs its seconds every time). Each run's times are
// added to *runs.
double cheapest_seconds(const MeasuredRun& first, const std::vector<std::string>& args, const TempFolder& folder,
                        double bound, std::string* runs) {
    double cheapest = first.cpuSeconds;
    const auto say = [runs](const MeasuredRun& run) {
        *runs += (runs->empty() ? "" : ", ") + std::to_string(run.cpuSeconds) + " s (wall " +
                 std::to_string(run.took.count()) + " s)";
    };
    say(first);
    for (int again = 0; again < 2 && cheapest >= bound; ++again) {
        const MeasuredRun next = run_measured(args, folder);
        say(next);
        cheapest = std::min(cheapest, next.cpuSeconds);
    }
    return cheapest;
}

}  // namespace

// Every crafted PICT file, and the shapes that hid a tall pixmap from the
// opcode walk, renders as the document's one input in about the memory and
// processor time of the same document with its picture missing; a refused
// one is named with its cause. Before the program read PICT itself, 9 to 65
// KB cost up to 2 GB and 25 s.
TEST(RenderTool, HostilePictsCostAboutWhatAnOrdinaryRenderCosts) {
    TempFolder folder;
    // A one-node document whose input is "bits-rows-two.pct".
    copy_into(folder, kHostile + "read-two-ways/bits-rows-two.korv", "doc.korv");
    const std::vector<std::string> args = {folder.file("doc.korv"), "--size", "64x36", "--threads", "2", "-o",
                                           folder.file("out.png")};
    // Made before the ordinary runs: a started program's peak counts this
    // process's memory until it runs its own (tens of megabytes of pictures).
    const std::vector<HostilePict> picts = hostile_picts();
    const OrdinaryRenders ordinary = ordinary_renders(args, folder, [](const MeasuredRun& run) {
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_NE(run.err.find("is missing"), std::string::npos) << run.err;
    });
    for (const HostilePict& c : picts) {
        if (!c.wholeRender) continue;
        SCOPED_TRACE(c.name);
        folder.write("bits-rows-two.pct", c.bytes);
        const MeasuredRun hostile = run_measured(args, folder);
        EXPECT_EQ(hostile.status, kExitOk) << hostile.err;
        if (*c.cause) {
            EXPECT_NE(hostile.err.find("\"bits-rows-two.pct\" cannot be read: "), std::string::npos) << hostile.err;
            EXPECT_NE(hostile.err.find(c.cause), std::string::npos) << hostile.err;
        } else {
            EXPECT_EQ(hostile.err.find("warning"), std::string::npos) << hostile.err;
        }
        EXPECT_LT(hostile.peakKb, ordinary.peakKb + 50 * 1024);
        // Seconds of reading or drawing before; the largest pictures here
        // cost a fraction of an ordinary render more.
        std::string runs;
        EXPECT_LT(cheapest_seconds(hostile, args, folder, 3 * ordinary.seconds, &runs), 3 * ordinary.seconds)
            << "processor time: the ordinary renders " << ordinary.runs << "; this one " << runs;
    }
}

// A file of 900 MB that begins as a picture, then holds zeros, set as a
// document's input: its decoder looks at what shows the format's form (a
// PNG's header chunk, a JPEG's next marker, a TIFF's first directory, a
// PDF's trailer, a PSD's version, a PICT's opcodes as they come) and reads
// no more than the pixels need (a PSD's packed row no further than a row
// can take, whatever its count says), so the render costs what the document costs
// without it, within half a second of processor time (beside the ordinary
// render's own variation) and 100 MB; a refused file is named with its
// cause. A whole picture followed by the zeros reads at the same cost. Each
// was read whole before its decoder looked at it: 11 to 30 s of processor
// time and 955 MB (1.9 GB for the PDF).
TEST(RenderTool, AHugeFileThatBeginsAsAPictureCostsWhatItsDecoderReads) {
    using namespace picture_shapes;
#ifdef __SANITIZE_ADDRESS__
    constexpr double kSlack = 3;  // the programs run several times slower
#else
    constexpr double kSlack = 1;
#endif
    constexpr double kMoreSeconds = 0.5 * kSlack;
    // The same render's processor time varies up to twofold on a loaded
    // machine (its page faults and its caches shared): the ordinary render
    // counts twice. A file read whole cost twenty times more.
    constexpr double kOrdinaryVaries = 2;
    constexpr long kMoreKb = 100 * 1024;
    constexpr uint64_t kSize = uint64_t(900) << 20;
    cairo_surface_t* image = test_image(24, 16, false);
    std::vector<uint8_t> png, pict, tiff;
    ASSERT_TRUE(encode_png(image, image_alpha_info(image), &png));
    ASSERT_TRUE(encode_pict(image, &pict));
    ASSERT_TRUE(encode_tiff(image, image_alpha_info(image), &tiff));
    const Bytes jpeg = jpeg_of(image, false), progressive = jpeg_of(image, true), restarts = jpeg_of(image, false, 1);
    cairo_surface_destroy(image);
    const struct {
        const char* what;
        Bytes head;
        const char* cause;  // empty: read
    } rows[] = {
        {"a PNG's signature", text("\x89PNG\r\n\x1a\n"),
         "its PNG data cannot be decoded ([00][00][00][00]: invalid chunk type)"},
        {"a JPEG's start", {0xFF, 0xD8, 0xFF},
         "its JPEG header breaks off: more than 1 MB follows without the picture's start"},
        {"a TIFF's header", text(std::string("II*\0", 4)), "its TIFF header leads to no picture directory"},
        {"a PDF's first line", text("%PDF-1.4"), "it has no PDF trailer: its last 1024 bytes hold no \"startxref\""},
        {"a PSD's signature", text("8BPS"), "its PSD version is 0, where only 1 is read"},
        // 14,000 rows of one pixel, each a run of 2 bytes whose count says
        // 65,535: 917 MB, read whole before.
        {"a PSD whose row counts say more than its rows take", psd_counted_rows(1, 14000, 65535), ""},
        {"a PICT's header with a frame of 1 x 1", pict_header(1, 1),
         "its opcodes that draw nothing take more than 1048576 bytes for its frame of 1 x 1"},
        {"a JPEG whose last scan the zeros follow", without_end_marker(jpeg), ""},
        {"a progressive JPEG whose last scan the zeros follow", without_end_marker(progressive), ""},
        {"a JPEG whose first restart marker the zeros follow", up_to_first_restart(restarts), ""},
        {"a whole PNG", png, ""},
        {"a whole TIFF", tiff, ""},
        {"a whole PICT", pict, ""},
    };
    TempFolder folder;
    copy_into(folder, kHostile + "linked-input/doc.korv", "doc.korv");
    const std::vector<std::string> args = {folder.file("doc.korv"), "--size", "64x36", "--threads", "2", "-o",
                                           folder.file("out.png")};
    const MeasuredRun ordinary = run_measured(args, folder);
    ASSERT_EQ(ordinary.status, kExitOk) << ordinary.err;
    ASSERT_NE(ordinary.err.find("\"link.png\" is missing"), std::string::npos) << ordinary.err;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(sparse_file(folder.file("link.png"), kSize, r.head));
        const MeasuredRun run = run_measured(args, folder);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        if (*r.cause)
            EXPECT_NE(run.err.find("warning: The picture \"link.png\" cannot be read: " + std::string(r.cause) + "."),
                      std::string::npos)
                << run.err;
        else
            EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
        EXPECT_LE(run.cpuSeconds, kOrdinaryVaries * ordinary.cpuSeconds + kMoreSeconds)
            << "the ordinary render took " << ordinary.cpuSeconds << " s";
        EXPECT_LE(run.peakKb, ordinary.peakKb + kMoreKb)
            << "the ordinary render's peak was " << ordinary.peakKb << " KB";
    }
}

// A progressive JPEG whose scans are repeated without bound, set as a
// document's input, is refused with the cause at about the processor time
// and memory of a render that reads the picture unrepeated: a grey 4096 x
// 4096 picture whose scan of a coded run of empty blocks is repeated 20,000
// times (1.1 MB) cost half a minute before, and its kin (scans without
// data, scans of four components at once) up to as much.
TEST(RenderTool, RepeatedJpegScansCostAboutWhatReadingThePictureCosts) {
    const std::vector<picture_shapes::RepeatedScans> rows = picture_shapes::repeated_scans(4096, 20000);
    ASSERT_FALSE(rows.empty());
    TempFolder folder;
    copy_into(folder, kHostile + "linked-input/doc.korv", "doc.korv");
    const std::vector<std::string> args = {folder.file("doc.korv"), "--size", "64x36", "--threads", "2", "-o",
                                           folder.file("out.png")};
    // The grey picture read whole.
    folder.write("link.png", rows[0].ordinary);
    const OrdinaryRenders ordinary = ordinary_renders(args, folder, [](const MeasuredRun& run) {
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    });
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        folder.write("link.png", r.bytes);
        const MeasuredRun hostile = run_measured(args, folder);
        EXPECT_EQ(hostile.status, kExitOk) << hostile.err;
        EXPECT_NE(hostile.err.find("warning: The picture \"link.png\" cannot be read: " + r.cause + "."),
                  std::string::npos)
            << hostile.err;
        EXPECT_LT(hostile.peakKb, ordinary.peakKb + 50 * 1024);
        std::string runs;
        EXPECT_LT(cheapest_seconds(hostile, args, folder, 3 * ordinary.seconds, &runs), 3 * ordinary.seconds)
            << "processor time: the ordinary renders " << ordinary.runs << "; this one " << runs;
    }
}

// The --timeout counts the reading of the document's pictures: a picture
// that takes longer to read than the timeout stops the program there with
// the timeout's exit code, nothing written.
TEST(RenderTool, TheTimeoutBoundsTheReadingOfPictures) {
    TempFolder folder;
    // A document whose one input is "direct32-1x8000.pct", given a picture
    // that takes 16 million pixels to draw: a bitmap over a frame of 4096 x
    // 4096, each row a few bytes of runs. That is a tenth of a second or
    // more wherever it runs, and a few seconds of processor time under the
    // sanitizers: read at a quarter of a core's speed, it stays well inside
    // the reader's own deadline (30 s by the clock).
    copy_into(folder, kHostile + "tall-narrow/direct32-1x8000.korv", "doc.korv");
    Pict slow(4096, 4096);
    PixmapShape bitmap;
    bitmap.described = false;
    bitmap.width = bitmap.height = 4096;
    slow.pixmap(bitmap, [](int x, int y) { return uint32_t((x / 512 + y / 512) & 1); });
    folder.write("direct32-1x8000.pct", slow.end());
    const std::string args = folder.file("doc.korv") + " --size 16x16 --threads 1 ";
    std::string err;
    ASSERT_EQ(run_program(args + "-o " + folder.file("read.png"), &err, true), kExitOk) << err;
    EXPECT_EQ(err.find("warning"), std::string::npos) << err;
    err.clear();
    // It ends by itself and says so (the run's own guard only stops a hang).
    EXPECT_EQ(run_program(args + "--timeout 0.02 -o " + folder.file("late.png"), &err, true), kExitTimedOut);
    EXPECT_NE(err.find("korvane-render: stopped: reading the document took longer than 0.02 s, nothing written"),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("late.png")));
}

// A numbered list whose first frame is a pipe renders (the list is not
// used) and says so, instead of waiting in open() for ever.
TEST(RenderTool, AListFrameThatIsAPipeIsSkippedWithAWarning) {
    TempFolder folder;
    copy_into(folder, kHostile + "fifo-list/doc.korv", "doc.korv");
    copy_into(folder, kHostile + "fifo-list/pic005.png", "pic005.png");
    ASSERT_EQ(mkfifo(folder.file("pic001.png").c_str(), 0600), 0);
    std::string err;
    EXPECT_EQ(run_program(folder.file("doc.korv") + " --size 32x32 -o " + folder.file("out.png"), &err, true), kExitOk);
    EXPECT_NE(err.find("warning: \"pic001.png\" is not an ordinary file"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("out.png")));
    // Nor does a pipe given as the document hold the program.
    err.clear();
    EXPECT_EQ(run_program(folder.file("pic001.png") + " -o " + folder.file("pipe.png"), &err, true), kExitFailure);
    EXPECT_NE(err.find("is not an ordinary file"), std::string::npos) << err;
}

// An input linked to a picture outside the document's folder is not read:
// the render is the one with the input missing, and the warning names it.
TEST(RenderTool, AnInputLinkedOutOfTheFolderIsRefused) {
    TempFolder folder, elsewhere;
    copy_into(folder, kHostile + "linked-input/doc.korv", "doc.korv");
    copy_into(elsewhere, kHostile + "fifo-list/pic005.png", "secret.png");
    std::string err;
    const std::string args = folder.file("doc.korv") + " --size 32x32 --threads 1 -o ";
    ASSERT_EQ(run_program(args + folder.file("missing.png"), &err, true), kExitOk) << err;
    std::filesystem::create_symlink(elsewhere.file("secret.png"), folder.file("link.png"));
    err.clear();
    ASSERT_EQ(run_program(args + folder.file("linked.png"), &err, true), kExitOk) << err;
    EXPECT_NE(err.find("warning: The input \"link.png\" links to a file outside the document's folder"),
              std::string::npos)
        << err;
    EXPECT_EQ(file_bytes(folder.file("linked.png")), file_bytes(folder.file("missing.png")));
    // Copied into the folder, the same picture is read without a word.
    std::filesystem::remove(folder.file("link.png"));
    copy_into(folder, elsewhere.file("secret.png"), "link.png");
    err.clear();
    ASSERT_EQ(run_program(args + folder.file("inside.png"), &err, true), kExitOk) << err;
    EXPECT_EQ(err.find("warning"), std::string::npos) << err;
}

// The picture never goes over the document read nor over a picture its
// render reads, whatever -o names: refused before the render, saying which
// file it would replace, and the file is left as it was; also where the
// input's path is longer than any fixed record would hold (1,100 bytes).
TEST(RenderTool, TheOutputIsNeverTheDocumentOrAFileItsRenderReads) {
    TempFolder top;
    // Folders under the temporary one, deep enough that the input's path
    // has 1,100 bytes.
    std::string deep = top.path().string();
    const std::string inputName = "/link.png";
    while (deep.size() + inputName.size() < 1100)
        deep += "/" + std::string(std::min<size_t>(200, 1100 - inputName.size() - deep.size() - 1), 'd');
    std::filesystem::create_directories(deep);
    ASSERT_EQ((deep + inputName).size(), 1100u);
    for (const std::string& place : {top.path().string(), deep}) {
        SCOPED_TRACE("the input's path has " + std::to_string((place + inputName).size()) + " bytes");
        const auto file = [&](const std::string& name) { return place + "/" + name; };
        std::filesystem::copy_file(kHostile + "linked-input/doc.korv", file("doc.png"));
        std::filesystem::copy_file(kHostile + "fifo-list/pic005.png", file("link.png"));
        std::filesystem::create_symlink(file("link.png"), file("alias.png"));
        const struct {
            const char* output;
            const char* said;
        } rows[] = {
            {"doc.png", "it would replace the document \"doc.png\"; nothing was rendered"},
            {"link.png", "it would replace the input \"link.png\" of the document; nothing was rendered"},
            {"alias.png", "it would replace the input \"link.png\" of the document; nothing was rendered"},
        };
        const std::vector<uint8_t> document = file_bytes(file("doc.png")), input = file_bytes(file("link.png"));
        for (const auto& r : rows) {
            SCOPED_TRACE(r.output);
            std::string err;
            EXPECT_EQ(run_program("'" + file("doc.png") + "' --size 16x16 -o '" + file(r.output) + "'", &err, true),
                      kExitFailure);
            EXPECT_NE(err.find(r.said), std::string::npos) << err;
            EXPECT_EQ(err.find("rendering"), std::string::npos) << err;
            EXPECT_TRUE(file_bytes(file("doc.png")) == document);
            EXPECT_TRUE(file_bytes(file("link.png")) == input);
        }
        std::string err;
        EXPECT_EQ(run_program("'" + file("doc.png") + "' --size 16x16 -o '" + file("out.png") + "'", &err, true),
                  kExitOk)
            << err;
    }
}

// An input that moved and is found nowhere: nothing asks, the render uses
// the default picture and says which input is missing; a copy of the
// default picture in the input's place gives the same picture.
TEST(RenderTool, AMissingInputWarnsAndRendersWithTheDefaultPicture) {
    TempFolder folder;
    copy_into(folder, kHostile + "linked-input/doc.korv", "doc.korv");
    std::string err;
    const std::string args = folder.file("doc.korv") + " --size 32x32 --threads 1 -o ";
    ASSERT_EQ(run_program(args + folder.file("missing.png"), &err, true), kExitOk) << err;
    EXPECT_NE(err.find("warning: The input \"link.png\" is missing: the default picture is used in its place."),
              std::string::npos)
        << err;
    copy_into(folder, std::string(resources_folder()) + "/DefaultPicture.png", "link.png");
    err.clear();
    ASSERT_EQ(run_program(args + folder.file("default.png"), &err, true), kExitOk) << err;
    EXPECT_EQ(err.find("warning"), std::string::npos) << err;
    EXPECT_EQ(file_bytes(folder.file("missing.png")), file_bytes(folder.file("default.png")));
}

// What the reader repaired is printed before the render (exit 0 stays);
// a render that cannot run says why.
TEST(RenderTool, RepairsArePrintedAndRefusalsSayWhy) {
    TempFolder folder;
    std::vector<uint8_t> doc = file_bytes(kHostile + "fifo-list/doc.korv");
    ASSERT_EQ(doc.size(), kDocumentRecordBytes);
    std::vector<uint8_t> flat = doc;
    for (int k = 0; k < 4; ++k) put_f64(flat, docoff::kView + 8 * size_t(k), 1e308);
    folder.write("flat.korv", flat);
    std::string err;
    EXPECT_EQ(run_program(folder.file("flat.korv") + " --size 16x16 -o " + folder.file("flat.png"), &err, true), kExitOk);
    EXPECT_NE(err.find("warning: The document's view had no usable size and was reset to the default view. (2 times)"),
              std::string::npos)
        << err;
    // Keyframe cameras far from the origin and narrower than a double can
    // tell apart: the animated view has no width, which cannot be repaired.
    std::vector<uint8_t> far = doc;
    for (int k = 0; k < 2; ++k) {
        put_f64(far, docoff::kKeys + 288 * size_t(k) + 4, 1e10);
        put_f64(far, docoff::kKeys + 288 * size_t(k) + 12, 1e10);
        put_f64(far, docoff::kKeys + 288 * size_t(k) + 20, 5e-324);
    }
    far[docoff::kFrameRate + 7] = 1;  // keyframe animation
    folder.write("far.korv", far);
    err.clear();
    EXPECT_EQ(run_program(folder.file("far.korv") + " --size 16x16 --time 1 -o " + folder.file("far.png"), &err, true),
              kExitFailure);
    EXPECT_NE(err.find("keyframe cameras were narrower"), std::string::npos) << err;
    EXPECT_NE(err.find("the view has no width or no height"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("far.png")));
}

// A save stopped by the file-size limit fails with the reason, leaves no
// temporary file and keeps the old file; the program is not killed.
TEST(RenderTool, TheFileSizeLimitFailsTheWriteCleanly) {
    TempFolder folder;
    folder.write("out.png", {1, 2, 3});
    std::string err;
    EXPECT_EQ(run_command("ulimit -f 2; " + std::string(KORVANE_RENDER_BINARY) + " --size 512x512 -o " +
                              folder.file("out.png") + " 2>&1 >/dev/null",
                          &err),
              kExitFailure);
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_EQ(folder.read("out.png"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// An export into a folder removes what a killed save left there and nothing
// else: files named like temporary files stay as they were.
TEST(RenderTool, AnExportRemovesOnlyWhatAKilledSaveLeft) {
    KilledSaveAmongLookAlikes killed("x.png");
    ASSERT_TRUE(killed.began());
    std::string out;
    EXPECT_EQ(run_program("--size 64x36 -o " + killed.folder.file("x.png"), &out), kExitOk);
    killed.expect_only_the_leftover_cleared("x.png");
}

// An export that cannot be made says why, leaves nothing of its own and
// touches nothing else in the folder.
TEST(RenderTool, AnExportThatCannotBeMadeSaysWhyAndTouchesNothing) {
    for (const SaveThatCannotBeMade& c : saves_that_cannot_be_made()) {
        SCOPED_TRACE(c.what);
        // A name too long is refused with the arguments, before anything is
        // rendered.
        const bool refusedAtOnce = c.why == SaveRefusal::kNameTooLong;
        const std::string before = c.why == SaveRefusal::kFolderNotWritable ? held_to_folder_modes()
                                   : c.why == SaveRefusal::kDiskFull        ? "ulimit -f 2; "
                                                                            : "";
        LookAlikesForARefusedSave place(c);
        ASSERT_TRUE(place.ready());
        std::string err;
        EXPECT_EQ(run_command(before + guarded_run() + std::string(KORVANE_RENDER_BINARY) + " --size 512x512 -o " +
                                  place.folder.file(c.name) + " 2>&1 >/dev/null",
                              &err),
                  refusedAtOnce ? kExitUsage : kExitFailure);
        place.expect_untouched(err, c.name, refusedAtOnce ? "the file name is too long" : c.reason);
    }
}

TEST(RenderTool, HelpAndVersionPrintAndExitZero) {
    std::string out;
    EXPECT_EQ(run_program("--help", &out), kExitOk);
    EXPECT_EQ(out, render_tool_help());
    EXPECT_EQ(out.rfind(render_tool_usage(), 0), 0u);
    out.clear();
    EXPECT_EQ(run_program("--version", &out), kExitOk);
    EXPECT_EQ(out, render_tool_version());
    EXPECT_EQ(out.rfind("korvane-render ", 0), 0u);
    // Nothing is rendered or written, whatever else the line says.
    TempFolder folder;
    out.clear();
    EXPECT_EQ(run_program("--size 16x16 -o " + folder.file("h.png") + " --help", &out), kExitOk);
    EXPECT_FALSE(std::filesystem::exists(folder.file("h.png")));
    RenderToolOptions o;
    std::string error;
    ASSERT_TRUE(parse_render_tool_args({"-o", "x.gif", "--version"}, &o, &error)) << error;
    EXPECT_TRUE(o.version);
}

TEST(RenderTool, ProgressRewritesOneLineOnATerminalAndPrintsPlainLinesOtherwise) {
    EXPECT_EQ(progress_text(true, {0, 0, 50}, true), "\rkorvane-render:   0%\rkorvane-render:  50%\rkorvane-render: 100%\n");
    EXPECT_EQ(progress_text(false, {0, 0, 50}, true), "korvane-render: 0%\nkorvane-render: 50%\nkorvane-render: 100%\n");
    EXPECT_EQ(progress_text(true, {0, 40}, false), "\rkorvane-render:   0%\rkorvane-render:  40%\n");
    EXPECT_EQ(progress_text(false, {0, 40}, false), "korvane-render: 0%\nkorvane-render: 40%\n");
    EXPECT_EQ(progress_text(true, {}, false), "");
    // The program's standard error is a pipe here: plain lines, no carriage return.
    TempFolder folder;
    std::string err;
    ASSERT_EQ(run_program("--size 64x200 --threads 1 -o " + folder.file("p.png"), &err, true), kExitOk);
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    EXPECT_NE(err.find("\nkorvane-render: 0%\n"), std::string::npos) << err;
    EXPECT_GE(err.size(), 6u);
    EXPECT_EQ(err.substr(err.size() - 6), " 100%\n") << err;
}

TEST(RenderTool, AFileOfAnotherKindIsNotAKorvaneDocument) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"text.korv", "not a document", "not a Korvane document"},
        {"empty.korv", "", "not a Korvane document"},
        {"one.korv", std::string(1, '\0'), "not a Korvane document"},
        {"zero.korv", std::string(64, '\0'), "not a Korvane document"},
        {"future.korv", std::string("\0\x18", 2) + std::string(64, '\0'), "not a Korvane document"},
        // A document of an old version is one: the reader says why it cannot read it.
        {"old.korv", std::string("\0\x0e", 2) + std::string(64, '\0'), "version"},
        {"short.korv", std::string("\0\x17", 2) + std::string(64, '\0'), "cut short"},
    };
    for (const auto& c : cases) {
        {
            std::ofstream f(folder.file(c.name), std::ios::binary);
            f << c.bytes;
        }
        std::string err;
        EXPECT_EQ(run_program(folder.file(c.name) + " -o " + folder.file("x.png"), &err, true), kExitFailure) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        if (std::string(c.message) != "version") {
            EXPECT_EQ(err.find("version"), std::string::npos) << c.name << ": " << err;
        }
        EXPECT_FALSE(std::filesystem::exists(folder.file("x.png")));
    }
    EXPECT_TRUE(looks_like_document(folder.file("missing.korv")));  // the reader reports it cannot open it
}
