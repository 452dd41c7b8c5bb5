#include "render_tool.h"
#include "tool_documents.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "colour/picture_decoding.h"
#include "colour/picture_files.h"
#include "colour/pixel_buffer.h"
#include "platform/app_infos.h"
#include "engine/core/program_startup.h"
#include "engine/evaluation/render_entry.h"
#include "engine/evaluation/render_settings.h"
#include "engine/core/world.h"
#include "media/movie_input.h"
#include "media/render_reads.h"
#include "platform/derived_names.h"
#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/regular_file.h"
#include "platform/save_target.h"
#include "platform/message_boxes.h"
#include "platform/picture_save_formats.h"
#include "platform/program_command_line.h"
#include "platform/program_version.h"
#include "treefiles/document_file.h"
#include "treefiles/tree_file_form.h"

namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t gInterrupted = 0;

void on_interrupt(int) {
    gInterrupted = 1;
    gAppInfos.abortWord.store(1, std::memory_order_relaxed);
}

// How long a render may overrun its timeout before the program ends.
constexpr std::chrono::seconds kTimeoutGrace{1};

// Ends the program with the timeout's message and exit code once the
// render is still running kTimeoutGrace after its deadline. The render
// itself stops at its deadline only between blocks of samples, and a legal
// document can make one block cost minutes (holders nested in holders
// multiply their passes): without this the timeout would not hold for such
// a document. The reading of the document and the render are watched, and
// the program ends holding the lock that the watched step's end takes, so a
// picture whose render returned in time is never cut off while being written.
class RenderWatchdog {
public:
    RenderWatchdog(std::chrono::steady_clock::time_point deadline, std::string message)
        : thread_([this, deadline, message = std::move(message)] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (returned_changed_.wait_until(lock, deadline + kTimeoutGrace, [this] { return returned_; })) return;
              std::fprintf(stderr, "korvane-render: %s, nothing written\n", message.c_str());
              std::fflush(stderr);
              std::_Exit(kExitTimedOut);
          }) {}
    RenderWatchdog(const RenderWatchdog&) = delete;
    RenderWatchdog& operator=(const RenderWatchdog&) = delete;
    ~RenderWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            returned_ = true;
        }
        returned_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable returned_changed_;
    bool returned_ = false;
    std::thread thread_;  // last: it starts once the members it uses exist
};

// The picture save format -o names by its ending (every format the editor's
// Save Picture writes); null when none. A raw file is always a height map.
const PictureSaveFormat* format_of(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    return ext.size() < 2 ? nullptr : picture_save_format_of_ending(ext.substr(1));
}

template <typename T>
bool whole_number(const std::string& text, T* out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && p == end && !text.empty();
}

bool parse_size(const std::string& text, int* w, int* h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return whole_number(text.substr(0, x), w) && whole_number(text.substr(x + 1), h) && *w >= 1 && *h >= 1 &&
           *w <= int(kMaxSide) && *h <= int(kMaxSide) && !(unsigned(*w) > kMaxBothSides && unsigned(*h) > kMaxBothSides);
}

bool parse_seconds(const std::string& text, double* out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && p == end && !text.empty() && std::isfinite(*out) && *out >= 0;
}

// Checks the output path: a known ending, an existing folder, a name that is
// not a folder and fits a file record.
bool check_output(const RenderToolOptions& o, std::string* error) {
    const PictureSaveFormat* e = format_of(o.output);
    if (!e) {
        *error = "cannot write '" + visible_name(o.output) + "': the ending must be " + picture_save_endings_text();
        return false;
    }
    if (o.heightMap && !e->heights && e->type != kTypePNG) {
        *error = "a height map is written as .raw or .png, not '" + visible_name(o.output) + "'";
        return false;
    }
    std::error_code ec;
    const fs::path path = fs::absolute(o.output, ec);
    const fs::path folder = path.parent_path();
    if (ec || !fs::is_directory(folder, ec)) {
        *error = "cannot write '" + visible_name(o.output) + "': the folder '" + visible_name(folder.string()) + "' does not exist";
        return false;
    }
    // Refused now, before a render, by the rule every save keeps.
    if (const SaveTarget target = save_target(path.string()); !target.allowed) {
        *error = "cannot write '" + visible_name(o.output) + "': " + target.refusal + "; it was left as it is";
        return false;
    }
    // A name is written whole or not at all, never cut to what fits.
    if (const std::string why = file_name_refusal(path.filename().string()); !why.empty()) {
        *error = "cannot write '" + visible_name(o.output) + "': the file name is too long: " + why;
        return false;
    }
    // Refused now rather than after a render of minutes that cannot be written.
    if (o.width > 0 && o.height > 0) {
        const std::string tooLarge = picture_size_refusal(e->type, o.heightMap, o.width, o.height);
        if (!tooLarge.empty()) {
            *error = "cannot write '" + visible_name(o.output) + "': " + tooLarge;
            return false;
        }
    }
    return true;
}

// Where the --timeout ends, counted from the run's start.
std::chrono::steady_clock::time_point timeout_end(const RenderToolOptions& o,
                                                  std::chrono::steady_clock::time_point started) {
    using namespace std::chrono;
    // Beyond a year is no deadline anyone waits for; the cap keeps the sum in range.
    return started + duration_cast<steady_clock::duration>(duration<double>(std::min(o.timeout, 3.2e7)));
}

std::string reading_deadline_message(const RenderToolOptions& o) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", o.timeout);
    return std::string("stopped: reading the document took longer than ") + seconds + " s";
}

// Reads the document with its pictures within the --timeout: a picture
// still being read at its end is cancelled, and the program ends then with
// the timeout's exit code whatever was read.
int read_document_in_time(const RenderToolOptions& o, sfuncSystem* world,
                          std::chrono::steady_clock::time_point started) {
    if (o.timeout <= 0) return read_tool_document(world, o.document, "korvane-render") ? kExitOk : kExitFailure;
    const auto end = timeout_end(o, started);
    set_pict_end(end);
    bool read = false;
    {
        RenderWatchdog watchdog(end, reading_deadline_message(o));
        read = read_tool_document(world, o.document, "korvane-render");
    }
    if (std::chrono::steady_clock::now() >= end) {
        std::fprintf(stderr, "korvane-render: %s, nothing written\n", reading_deadline_message(o).c_str());
        return kExitTimedOut;
    }
    return read ? kExitOk : kExitFailure;
}

// The progress of the running render; the render's abort check is its only caller.
RenderProgress* gProgress = nullptr;

// The render reports its progress as the rows' worth of pieces done, every 64 rows, on every render path.
int report_progress(renderjob* job, int row) {
    const int rows = std::max<int>(job->rowEnd, 1);
    if (gProgress) gProgress->report(row * 100 / rows);
    return 0;
}

}  // namespace

const char* render_tool_usage() {
    return "usage: korvane-render [DOCUMENT] [--size WxH] [--threads N] [--aa 0|1] [--time T] [--seed N] "
           "[--height-map] [--timeout SECONDS] [-o FILE] [--help] [--version]";
}

std::string render_tool_help() {
    return std::string(render_tool_usage()) +
           "\n"
           "Renders a document (or, without one, the default world) to a picture or height-map file\n"
           "and prints the file's absolute path.\n"
           "\n"
           "  DOCUMENT        a Korvane document to render\n"
           "  --size WxH      picture size in pixels (default: the default render settings' size)\n"
           "  --threads N     render bands, 1 to 8 (default: every processor, at most 8)\n"
           "  --aa 0|1        antialias off or on (default 1)\n"
           "  --time T        animation time in seconds to render at\n"
           "  --seed N        random seed of the start-up (default 7778)\n"
           "  --height-map    write the height map instead of the picture (.raw or .png)\n"
           "  --timeout S     stop once reading and rendering take longer than S seconds (exit 124, nothing written)\n"
           "  -o FILE         output file: " + picture_save_endings_text() + " (default korvane.png)\n"
           "  --help          print this help and exit\n"
           "  --version       print the version and exit\n"
           "\n"
           "Exit status: 0 rendered and written, 1 failed (nothing written, the reason\n"
           "printed), 2 bad arguments, 124 the --timeout passed, 130 interrupted.\n";
}

std::string render_tool_version() {
    return "korvane-render " KORVANE_VERSION " (documents of versions " + std::to_string(kFirstReadableVersion) +
           " to " + std::to_string(kLastDocumentVersion) + ")\nLicence: " + korvane_licence() + "\n";
}

void RenderProgress::report(int percent) {
    if (percent == last_) return;
    last_ = percent;
    if (terminal_) std::fprintf(out_, "\rkorvane-render: %3d%%", percent);
    else std::fprintf(out_, "korvane-render: %d%%\n", percent);
    std::fflush(out_);
}

void RenderProgress::finish(bool finished) {
    if (finished) report(100);
    if (terminal_ && last_ >= 0) std::fprintf(out_, "\n");
    std::fflush(out_);
}

bool parse_render_tool_args(const std::vector<std::string>& args, RenderToolOptions* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version stop the parse: nothing else is checked or run.
        if (a == "--help" || a == "-h") {
            o->help = true;
            return true;
        }
        if (a == "--version") {
            o->version = true;
            return true;
        }
        const bool takesValue = a == "--size" || a == "--threads" || a == "--aa" || a == "--time" || a == "--seed" || a == "--timeout" || a == "-o";
        if (takesValue && i + 1 >= args.size()) {
            *error = "option " + visible_name(a) + " needs a value";
            return false;
        }
        const std::string value = takesValue ? args[++i] : std::string();
        if (a == "--size") {
            if (!parse_size(value, &o->width, &o->height)) {
                *error = "bad size '" + visible_name(value) + "': give WIDTHxHEIGHT, each 1 to 65535, not both above 16000";
                return false;
            }
        } else if (a == "--threads") {
            if (!whole_number(value, &o->threads) || o->threads < 1 || o->threads > 8) {
                *error = "bad thread count '" + visible_name(value) + "': give 1 to 8";
                return false;
            }
        } else if (a == "--aa") {
            if (value != "0" && value != "1") {
                *error = "bad antialias '" + visible_name(value) + "': give 0 or 1";
                return false;
            }
            o->antialias = value == "1";
        } else if (a == "--time") {
            if (!parse_seconds(value, &o->seconds)) {
                *error = "bad time '" + visible_name(value) + "': give seconds, 0 or more";
                return false;
            }
            o->timeGiven = true;
        } else if (a == "--timeout") {
            if (!parse_seconds(value, &o->timeout) || !(o->timeout > 0)) {
                *error = "bad timeout '" + visible_name(value) + "': give seconds, more than 0";
                return false;
            }
        } else if (a == "--seed") {
            if (!whole_number(value, &o->seed)) {
                *error = "bad seed '" + visible_name(value) + "': give a whole number";
                return false;
            }
        } else if (a == "-o") {
            o->output = value;
        } else if (a == "--height-map") {
            o->heightMap = true;
        } else if (!a.empty() && a[0] == '-') {
            *error = unknown_option_reason(a);
            return false;
        } else if (!o->document.empty()) {
            *error = "more than one document given ('" + visible_name(o->document) + "' and '" + visible_name(a) + "')";
            return false;
        } else {
            o->document = a;
        }
    }
    if (const PictureSaveFormat* e = format_of(o->output); e && e->heights) o->heightMap = true;
    return check_output(*o, error);
}

void install_render_tool_interrupt() {
    gInterrupted = 0;
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int run_render_tool(const RenderToolOptions& o, sfuncSystem* world, std::chrono::steady_clock::time_point started) {
    uint8_t settings[kRenderSettingsBytes] = {};
    Korvane_DefaultPrefs(settings);
    const Rect size = render_settings_rect(settings);
    const int w = o.width > 0 ? o.width : size.right - size.left;
    const int h = o.height > 0 ? o.height : size.bottom - size.top;
    KV_SetRenderBands(o.threads > 0 ? o.threads : int(std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u)));
    if (o.timeGiven) prepare_frame_at(world, world->anim.mode, o.seconds);

    renderjob jobs[kRenderJobs] = {};
    AccessPix picture{};
    const Rect destination{0, 0, int16_t(std::min(h, 32767)), int16_t(std::min(w, 32767))};
    const int ready = o.heightMap ? Korvane_SetUpHMRender(nullptr, jobs, world, destination, w, h, &picture)
                                  : Korvane_SetUpQuartzRender(nullptr, jobs, world, destination, w, h, &picture);
    if (!ready) return kExitFailure;
    jobs[0].abortCheck = report_progress;
    if (o.timeout > 0) {
        // What ran before the render (reading the document) counts.
        KV_SetRenderDeadline(&jobs[0], o.timeout);
        jobs[0].deadline = std::min(jobs[0].deadline, timeout_end(o, started));
    }

    std::fprintf(stderr, "korvane-render: rendering %d x %d%s on %d threads%s\n", w, h, o.heightMap ? " heights" : "",
                 KV_RenderBands(), o.antialias ? " with antialias" : "");
    KV_clear_error();
    RenderProgress progress(stderr, isatty(fileno(stderr)) == 1);
    gProgress = &progress;
    std::optional<RenderWatchdog> watchdog;
    if (o.timeout > 0) watchdog.emplace(jobs[0].deadline, render_deadline_message(&jobs[0]));
    const int result = gInterrupted ? kRenderRefused : KV_MultiProcRender(jobs, o.antialias ? 1 : 0);
    watchdog.reset();
    gProgress = nullptr;
    progress.finish(result == kRenderFinished && !gInterrupted);
    if (gInterrupted) {
        QZ_DisposeAccessPix(&picture);
        std::fprintf(stderr, "korvane-render: interrupted, nothing written\n");
        return kExitInterrupted;
    }
    if (result == kRenderDeadlinePassed) {
        QZ_DisposeAccessPix(&picture);
        std::fprintf(stderr, "korvane-render: %s, nothing written\n", render_deadline_message(&jobs[0]).c_str());
        return kExitTimedOut;
    }
    if (result != kRenderFinished) {
        QZ_DisposeAccessPix(&picture);
        const std::string& why = KV_last_error();
        tool_say("korvane-render", (why.empty() ? "The render did not run." : why) + " Nothing was written.");
        return kExitFailure;
    }

    const fs::path path = fs::absolute(o.output);
    frefinfos file{};
    HFS_2_PSTRING(path.filename().string(), file.name);
    file.parent = FSRef{path.parent_path().string()};
    const PictureSaveFormat* e = format_of(o.output);
    file.type = e ? e->type : 0;
    KV_clear_error();
    const int written = Korvane_WritePicture(&file, &picture, world);
    QZ_DisposeAccessPix(&picture);
    if (!written) {
        const std::string& why = KV_last_error();
        tool_say("korvane-render", "could not write " + visible_name(path.string()) + (why.empty() ? "" : ": " + why));
        return kExitFailure;
    }
    print_written_path(path.string());
    return kExitOk;
}

int render_tool_main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
    RenderToolOptions options;
    std::string error;
    if (!parse_render_tool_args(args, &options, &error)) {
        return answer_usage_error(ProgramCommandLine{"korvane-render", render_tool_usage(), ""}, error, stderr);
    }
    if (options.help || options.version) {
        std::fputs(options.help ? render_tool_help().c_str() : render_tool_version().c_str(), stdout);
        return kExitOk;
    }
    if (!options.document.empty() && !looks_like_document(options.document)) {
        tool_say("korvane-render", "cannot read '" + visible_name(options.document) + "': not a Korvane document");
        return kExitFailure;
    }
    install_render_tool_interrupt();
    const auto started = std::chrono::steady_clock::now();
    sfuncSystem* world = start_tool_world(options.seed);
    if (!options.document.empty())
        if (const int read = read_document_in_time(options, world, started); read != kExitOk) return read;
    // The picture never goes over the document or a file its render reads.
    RunNames names;
    if (!options.document.empty()) run_reads_document(&names, options.document, world);
    if (const std::string why = names.take(options.output); !why.empty()) {
        tool_say("korvane-render", "cannot write '" + visible_name(options.output) + "': " + why + "; nothing was rendered");
        return kExitFailure;
    }
    return run_render_tool(options, world, started);
}
