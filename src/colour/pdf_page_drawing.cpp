#include "colour/pdf_page_drawing.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <cairo.h>
#include <poppler.h>

#include "colour/picture_decoding.h"

namespace {

// Whatever its size, a page is given this much; a large one a second more
// for each whole 16 million pixels (a fill of 16 million pixels costs
// about a tenth of that).
constexpr unsigned kSecondsAlways = 30;
constexpr uint64_t kPixelsPerSecond = uint64_t(16) << 20;

bool write_all(int out, const void* bytes, size_t n) {
    const char* at = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t w = ::write(out, at, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        at += w;
        n -= size_t(w);
    }
    return true;
}

bool tell(int out, const std::string& line) { return write_all(out, (line + "\n").data(), line.size() + 1); }

// Past `seconds` of processor time the process gets SIGXCPU, which ends it;
// a second later the system kills it. The limit counts from the process's
// start.
void limit_processor_time(unsigned seconds) {
    const rlimit limit{rlim_t(seconds), rlim_t(seconds) + 1};
    ::setrlimit(RLIMIT_CPU, &limit);
}

// Keeps only the first line of poppler's words: they go on one line of the protocol.
std::string one_line(const char* text) {
    std::string line(text ? text : "");
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

}  // namespace

unsigned pdf_page_seconds(uint64_t width, uint64_t height) {
    return kSecondsAlways + unsigned(width * height / kPixelsPerSecond);
}

int draw_pdf_page(int in, int out, uint64_t maxPixels) {
    // Reading the file counts too: a table of objects poppler rebuilds is
    // bounded as the page is, by the least a page is given.
    {
        const rlimit open{rlim_t(kSecondsAlways), RLIM_INFINITY};
        ::setrlimit(RLIMIT_CPU, &open);
    }
    GError* error = nullptr;
    PopplerDocument* doc = poppler_document_new_from_fd(in, nullptr, &error);
    if (!doc) {
        const bool told = tell(out, "unreadable " + one_line(error ? error->message : ""));
        g_clear_error(&error);
        return told ? 0 : 1;
    }
    PopplerPage* page = poppler_document_get_n_pages(doc) >= 1 ? poppler_document_get_page(doc, 0) : nullptr;
    if (!page) return tell(out, "no-page") ? 0 : 1;
    double pw = 0, ph = 0;
    poppler_page_get_size(page, &pw, &ph);
    // Sides truncate to whole pixels; anything not a size in range is refused.
    if (!(pw >= 1 && ph >= 1 && pw <= kMaxPictureSide && ph <= kMaxPictureSide &&
          picture_size_allowed(uint64_t(pw), uint64_t(ph), maxPixels))) {
        char size[80];
        std::snprintf(size, sizeof size, "size %g x %g", pw, ph);
        return tell(out, size) ? 0 : 1;
    }
    const int w = int(pw), h = int(ph);
    const unsigned seconds = pdf_page_seconds(uint64_t(w), uint64_t(h));
    limit_processor_time(seconds);
    if (!tell(out, "seconds " + std::to_string(seconds) + " " + std::to_string(w) + " " + std::to_string(h))) return 1;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return tell(out, "no-memory") ? 0 : 1;
    cairo_t* cr = cairo_create(s);
    poppler_page_render(page, cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    bool told = tell(out, "page " + std::to_string(w) + " " + std::to_string(h));
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; told && y < h; ++y) told = write_all(out, data + size_t(y) * size_t(stride), size_t(w) * 4);
    cairo_surface_destroy(s);
    g_object_unref(page);
    g_object_unref(doc);
    return told ? 0 : 1;
}
