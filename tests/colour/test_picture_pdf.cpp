// A PDF read as a picture costs what a page of its pixels costs, or is
// refused with its cause, whatever its forms multiply; a heavy page that is
// all in its file (a detailed map) is read; and a stopped read ends at once,
// its drawing process gone. The PDFs are made here, as text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "colour/picture_decoding.h"
#include "colour/picture_files.h"
#include "colour/picture_read_watch.h"
#include "colour/picture_shapes.h"
#include "hang_alarm.h"
#include "platform/temp_folder.h"

namespace {

using picture_shapes::Bytes;

// The processor time of this process and of the children it has waited
// for: a PDF's drawing process is waited for before its read returns.
double processor_seconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage r{};
        getrusage(who, &r);
        total += double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

struct Read {
    cairo_surface_t* image = nullptr;
    std::string why;
    double seconds = 0;
};

Read read_file(const std::string& path) {
    Read r;
    bool grey = false;
    const double before = processor_seconds();
    r.image = decode_picture_file(path, &grey, &r.why);
    r.seconds = processor_seconds() - before;
    return r;
}

std::string write(const TempFolder& dir, const std::string& name, const Bytes& bytes) {
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s));
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// The processes this process has started that still stand (or are not yet
// waited for): children of any of its threads.
std::vector<pid_t> children() {
    std::vector<pid_t> out;
    std::error_code e;
    for (std::filesystem::directory_iterator task("/proc/self/task", e), end; !e && task != end; task.increment(e)) {
        std::ifstream list(task->path() / "children");
        for (pid_t pid = 0; list >> pid;) out.push_back(pid);
    }
    return out;
}

}  // namespace

// Each hostile shape either costs at most five times what an ordinary page
// of its pixels costs, and a second, or is refused with its cause; the heavy
// page whose work is all in its file is read whole, whatever it costs.
TEST(PicturePdf, AHostilePdfCostsWhatItsPixelsCostOrIsRefusedAndAHeavyPageIsRead) {
    const HangAlarm guard("a hostile PDF's read");
    TempFolder dir;
    const Read ordinary = read_file(write(dir, "ordinary.pdf", picture_shapes::pdf_of_fills(1)));
    ASSERT_NE(ordinary.image, nullptr) << ordinary.why;
    EXPECT_EQ(pixel(ordinary.image, 50, 50), 0xFF0000FFu);
    cairo_surface_destroy(ordinary.image);
    const double most = 5 * ordinary.seconds + 1;
    struct Row {
        const char* name;
        Bytes pdf;
        bool heavyAndLegitimate;
    };
    const Row rows[] = {
        {"forms 24 deep, each drawing the next twice (2^24 fills)", picture_shapes::pdf_of_doubling_forms(24), false},
        {"a chain of 5,000 forms, each drawing the next", picture_shapes::pdf_of_chained_forms(5000), false},
        {"a page that fills itself a million times", picture_shapes::pdf_of_fills(1000000), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Read r = read_file(write(dir, "page.pdf", row.pdf));
        std::printf("%s (%zu bytes): %s in %.2f s of processor time (an ordinary page: %.2f s)\n", row.name,
                    row.pdf.size(), r.image ? "read" : ("refused, " + r.why).c_str(), r.seconds, ordinary.seconds);
        if (row.heavyAndLegitimate) {
            ASSERT_NE(r.image, nullptr) << r.why;
            EXPECT_EQ(pixel(r.image, 50, 50), 0xFF0000FFu) << "its last fill is blue";
        } else if (r.image) {
            EXPECT_LE(r.seconds, most);
        } else {
            EXPECT_FALSE(r.why.empty());
        }
        if (r.image) cairo_surface_destroy(r.image);
    }
}

// A read stopped by its stop word (a Quit, a new page, Escape) ends within
// a moment of the stop, leaving no drawing process: from a file, as the
// programs read it, and from bytes in memory, each stopped once its page's
// drawing process stands.
TEST(PicturePdf, AStoppedReadOfAHeavyPageEndsAtOnceLeavingNoDrawingProcess) {
    const HangAlarm guard("a stopped PDF read");
    TempFolder dir;
    const Bytes heavy = picture_shapes::pdf_of_fills(1000000);
    const std::string path = write(dir, "heavy.pdf", heavy);
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "from a file" : "from memory");
        std::atomic<bool> stop{false}, done{false};
        std::string why;
        cairo_surface_t* image = nullptr;
        std::thread reader([&] {
            const PictureReadStopScope stopped(&stop);
            bool grey = false;
            PictureSource bytes(heavy);
            bytes.stop_when(&stop);
            image = fromFile ? decode_picture_file(path, &grey, &why)
                             : decode_picture(bytes, &grey, kMaxPicturePixels, &why);
            done = true;
        });
        while (children().empty() && !done) std::this_thread::yield();
        EXPECT_FALSE(done) << "the read ended before it was seen under way: " << why;
        const auto asked = std::chrono::steady_clock::now();
        stop = true;
        reader.join();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        std::printf("%s: the read ended %.3f s after its stop\n", fromFile ? "from a file" : "from memory", took);
        EXPECT_EQ(image, nullptr);
        if (image) cairo_surface_destroy(image);
        EXPECT_EQ(why, "its reading was stopped");
        EXPECT_TRUE(children().empty()) << "a drawing process is left";
    }
}
