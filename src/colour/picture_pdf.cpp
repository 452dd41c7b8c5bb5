// Page 1 of a PDF at its page size (one pixel per point) on a transparent
// background, drawn by a process of its own (colour/pdf_page_drawing.h)
// that this reader waits for only as long as its read is not stopped.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "colour/pdf_page_drawing.h"
#include "colour/picture_decoding.h"

extern char** environ;

namespace {

// A PDF is read from its end: its last bytes give where its cross-reference
// (the table of its objects) starts, after the word "startxref", and a
// reader finds every object from there. Readers look for it in the last
// 1024 bytes (a PDF's last line is its end-of-file marker). Without it
// poppler would rebuild the table by reading the whole file: a file whose
// tail holds none is refused at the cost of that tail.
constexpr size_t kPdfTailBytes = 1024;

// How often a stop of the read is looked for while the page is drawn.
constexpr int kLookMilliseconds = 20;

bool pdf_tail_names_its_table(const PictureSource& source) {
    const uint64_t size = source.size();
    const size_t n = size_t(std::min<uint64_t>(size, kPdfTailBytes));
    std::string tail(n, '\0');
    tail.resize(source.read(size - n, tail.data(), n));
    return tail.find("startxref") != std::string::npos;
}

// The drawing program, under the prefix of the program that runs: the
// installed programs' bin/../libexec/korvane, and the same folder in a build.
const std::string& drawing_program() {
    static const std::string path = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::string();
        return (exe.parent_path().parent_path() / "libexec" / "korvane" / kPdfPageProgram).lexically_normal().string();
    }();
    return path;
}

// A descriptor above the standard three and the drawing process's 3, closed
// on exec: each is handed over only as the process's own 1 or 3.
int apart(int fd) {
    if (fd < 0) return -1;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return moved;
}

// The PDF as a descriptor the drawing process reads: a copy of the file's,
// or the bytes in memory written to a file of memory.
int pdf_descriptor(const PictureSource& source) {
    if (source.file() >= 0) return ::fcntl(source.file(), F_DUPFD_CLOEXEC, 10);
    const int fd = apart(::memfd_create("pdf", MFD_CLOEXEC));
    if (fd < 0) return -1;
    const std::span<const uint8_t> bytes = source.memory();
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t w = ::pwrite(fd, bytes.data() + at, bytes.size() - at, off_t(at));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ::close(fd);
            return -1;
        }
        at += size_t(w);
    }
    return fd;
}

// Starts the drawing program on the PDF, its output on `out`: its pid, or
// −1 with errno.
pid_t start_drawing(int pdf, int out, uint64_t maxPixels) {
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, pdf, 3);
    // Nothing else of the program's (its display's and bus's connections,
    // another read's pipe) is the drawing process's to hold.
    posix_spawn_file_actions_addclosefrom_np(&files, 4);
    posix_spawnattr_init(&attributes);
    // Its processor-time limit and a reader gone end it whatever this
    // thread blocks or the program catches.
    sigset_t none, ending;
    sigemptyset(&none);
    sigemptyset(&ending);
    sigaddset(&ending, SIGXCPU);
    sigaddset(&ending, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ending);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::string pixels = std::to_string(maxPixels);
    char* const argv[] = {const_cast<char*>(drawing_program().c_str()), const_cast<char*>(pixels.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, drawing_program().c_str(), &files, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed) {
        errno = failed;
        return -1;
    }
    return pid;
}

// What the drawing process told, as it comes.
struct Told {
    std::string line;                 // the line being read
    std::string last;                 // the last whole line (the one that ends its telling)
    unsigned seconds = 0;             // the processor time it gave the page
    unsigned long sides[2] = {0, 0};  // of the page it gave it to
    cairo_surface_t* page = nullptr;
    int width = 0, height = 0;
    size_t pixelBytes = 0;            // of the page's, received
    bool ended = false;               // it said what it had to say, or broke its words

    // Takes n bytes of the drawing process's output.
    void take(const char* bytes, size_t n, uint64_t maxPixels) {
        while (n > 0 && !ended) {
            if (page) {
                const size_t row = size_t(width) * 4, whole = row * size_t(height);
                const size_t k = std::min(n, whole - pixelBytes);
                for (size_t i = 0; i < k;) {
                    const size_t y = (pixelBytes + i) / row, x = (pixelBytes + i) % row;
                    const size_t run = std::min(k - i, row - x);
                    std::memcpy(cairo_image_surface_get_data(page) + y * size_t(cairo_image_surface_get_stride(page)) + x,
                                bytes + i, run);
                    i += run;
                }
                pixelBytes += k;
                bytes += k;
                n -= k;
                ended = pixelBytes == whole;
                continue;
            }
            const char c = *bytes++;
            --n;
            if (c != '\n') {
                // A line is short; a longer one is no telling of the drawing program's.
                if (line.size() < 4096) line.push_back(c);
                continue;
            }
            last = line;
            line.clear();
            heard(maxPixels);
        }
    }

    void heard(uint64_t maxPixels) {
        unsigned long a = 0, b = 0;
        if (std::sscanf(last.c_str(), "seconds %lu %lu %lu", &a, &sides[0], &sides[1]) == 3) {
            seconds = unsigned(a);
        } else if (std::sscanf(last.c_str(), "page %lu %lu", &a, &b) == 2 && picture_size_allowed(a, b, maxPixels)) {
            width = int(a);
            height = int(b);
            page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            if (cairo_surface_status(page) == CAIRO_STATUS_SUCCESS) {
                cairo_surface_flush(page);
            } else {
                cairo_surface_destroy(page);
                page = nullptr;
                last = "no-memory";
                ended = true;
            }
        } else {
            ended = true;
        }
    }
};

const char* after(const std::string& line, const char* word) {
    const size_t n = std::strlen(word);
    return line.compare(0, n, word) == 0 ? line.c_str() + n : nullptr;
}

double seconds_of(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// The cause of a page not drawn, from what the process told, how it ended
// and what it used.
std::string cause(const Told& told, int status, const rusage& used) {
    const unsigned seconds = told.seconds ? told.seconds : pdf_page_seconds(1, 1);
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU ||
                                seconds_of(used.ru_utime) + seconds_of(used.ru_stime) >= double(seconds))) {
        // Before it had the page's size, the time went on reading the file.
        if (!told.seconds)
            return "its PDF takes more than " + std::to_string(seconds) +
                   " s of processor time to read, more than any picture is given";
        return "its PDF page takes more than " + std::to_string(seconds) + " s of processor time to draw at " +
               std::to_string(told.sides[0]) + " x " + std::to_string(told.sides[1]) +
               " pixels, more than any picture is given";
    }
    if (const char* text = after(told.last, "unreadable ")) {
        std::string message(text);
        while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
        return "its PDF data cannot be decoded" + (message.empty() ? std::string() : " (" + message + ")");
    }
    if (told.last == "no-page") return "its PDF has no page";
    if (told.last == "no-memory") return "there is not enough memory for it";
    if (const char* size = after(told.last, "size "))
        return std::string("its first page is ") + size + " points, not a size pictures are read at";
    if (WIFSIGNALED(status))
        return std::string("the PDF reader ended on its page (") + strsignal(WTERMSIG(status)) + ")";
    return "the PDF reader ended on its page without drawing it";
}

}  // namespace

cairo_surface_t* decode_pdf(const PictureSource& source, bool* greyOnly, uint64_t maxPixels, std::string* refusal) {
    if (!pdf_tail_names_its_table(source)) {
        *refusal = "it has no PDF trailer: its last " + std::to_string(kPdfTailBytes) + " bytes hold no \"startxref\"";
        return nullptr;
    }
    const int pdf = pdf_descriptor(source);
    int ends[2] = {-1, -1};
    if (pdf < 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
        if (pdf >= 0) ::close(pdf);
        *refusal = "it could not be opened again for the PDF reader";
        return nullptr;
    }
    const int from = apart(ends[0]), to = apart(ends[1]);
    const pid_t pid = from >= 0 && to >= 0 ? start_drawing(pdf, to, maxPixels) : -1;
    const int started = errno;
    ::close(pdf);
    if (to >= 0) ::close(to);
    if (pid < 0) {
        if (from >= 0) ::close(from);
        *refusal = "the PDF reader " + drawing_program() + " could not be started (" + std::strerror(started) + ")";
        return nullptr;
    }
    Told told;
    bool stopped = false;
    char bytes[65536];
    while (!told.ended) {
        if (source.stopped()) {
            // Stopped: the drawing process is killed, never waited out.
            ::kill(pid, SIGKILL);
            stopped = true;
            break;
        }
        pollfd ready{from, POLLIN, 0};
        const int n = ::poll(&ready, 1, kLookMilliseconds);
        if (n < 0 && errno != EINTR) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (n <= 0) continue;
        const ssize_t got = ::read(from, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        told.take(bytes, size_t(got), maxPixels);
    }
    ::close(from);
    // It has told all it had to, or ended, or was killed: it is gone or goes now.
    int status = 0;
    rusage used{};
    while (::wait4(pid, &status, 0, &used) < 0 && errno == EINTR) {
    }
    const bool drawn = told.page && told.ended;
    if (drawn) {
        cairo_surface_mark_dirty(told.page);
        *greyOnly = false;
        return told.page;
    }
    if (told.page) cairo_surface_destroy(told.page);
    *refusal = stopped ? "its reading was stopped" : cause(told, status, used);
    return nullptr;
}
