#include "colour/picture_decoding.h"

#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The marker reader's count of the bytes it looked through for a marker,
// kept for applications by libjpeg's own declarations of its parts (this
// file is compiled alone, so that its first inclusion brings them).
#define JPEG_INTERNALS
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>

bool picture_size_allowed(uint64_t width, uint64_t height, uint64_t maxPixels) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    if (width > 16000 && height > 16000) return false;
    return width * height <= maxPixels;
}

std::string picture_size_cause(uint64_t width, uint64_t height) {
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than pictures are read";
}

namespace {

// A blank image of the size, or null when cairo cannot make it.
cairo_surface_t* new_image(bool alpha, int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    return s;
}

constexpr const char* kNoMemory = "there is not enough memory for it";

uint32_t* image_row(cairo_surface_t* s, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       ptrdiff_t(y) * cairo_image_surface_get_stride(s));
}

uint32_t premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    const auto pm = [a](uint32_t c) { return (c * a + 127u) / 255u; };
    return (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

bool starts_with(std::span<const uint8_t> bytes, const char* magic, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// A decoder's own message, as the cause: "its PNG data cannot be decoded
// (IHDR: CRC error)".
std::string codec_cause(const char* format, const char* message) {
    std::string text(message);
    while (!text.empty() && (text.back() == '\n' || text.back() == '.' || text.back() == ' ')) text.pop_back();
    return std::string("its ") + format + " data cannot be decoded" + (text.empty() ? "" : " (" + text + ")");
}

// A place in a source, read in order as a file is (libpng's stdio reading).
struct SourceCursor {
    const PictureSource* source;
    uint64_t at;
};

extern "C" ssize_t cursor_read(void* cookie, char* buf, size_t n) {
    auto* c = static_cast<SourceCursor*>(cookie);
    const size_t got = c->source->read(c->at, buf, n);
    c->at += got;
    return ssize_t(got);
}

extern "C" int cursor_seek(void* cookie, off64_t* offset, int whence) {
    auto* c = static_cast<SourceCursor*>(cookie);
    const int64_t base = whence == SEEK_CUR ? int64_t(c->at) : whence == SEEK_END ? int64_t(c->source->size()) : 0;
    if (*offset < -base) return -1;
    c->at = uint64_t(base + *offset);
    *offset = off64_t(c->at);
    return 0;
}

// PNG through libpng's simplified interface, which keeps its own error
// recovery inside libpng, reading the source in order: the signature, the
// header (IHDR) and the chunks up to the image's end, and nothing after.
cairo_surface_t* decode_png(const PictureSource& source, bool* greyOnly, uint64_t maxPixels, std::string* refusal) {
    SourceCursor cursor{&source, 0};
    FILE* file = fopencookie(&cursor, "r", cookie_io_functions_t{cursor_read, nullptr, cursor_seek, nullptr});
    if (!file) {
        *refusal = kNoMemory;
        return nullptr;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    const auto refuse = [&](std::string cause) -> cairo_surface_t* {
        *refusal = std::move(cause);
        png_image_free(&img);
        std::fclose(file);
        return nullptr;
    };
    if (!png_image_begin_read_from_stdio(&img, file)) return refuse(codec_cause("PNG", img.message));
    if (!picture_size_allowed(img.width, img.height, maxPixels))
        return refuse(picture_size_cause(img.width, img.height));
    const bool colour = (img.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_COLORMAP)) != 0;
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    *greyOnly = !colour && !alpha;
    cairo_surface_t* s = new_image(alpha, int(img.width), int(img.height));
    if (!s) return refuse(kNoMemory);
    // BGRA bytes are the 0xAARRGGBB words of a little-endian machine; the
    // straight alpha is premultiplied afterwards for cairo.
    img.format = PNG_FORMAT_BGRA;
    if (!png_image_finish_read(&img, nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                               nullptr)) {
        cairo_surface_destroy(s);
        return refuse(codec_cause("PNG", img.message));
    }
    png_image_free(&img);
    std::fclose(file);
    for (int y = 0; y < int(img.height); ++y) {
        uint32_t* row = image_row(s, y);
        for (int x = 0; x < int(img.width); ++x) {
            const uint32_t v = row[x];
            row[x] = alpha ? premultiply(v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255) : (v | 0xFF000000u);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// libjpeg reports errors by longjmp: the frame below holds only C objects
// and every resource is reachable from volatile locals for the cleanup. The
// cause is kept as text here, never in an object a longjmp would skip.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char cause[JMSG_LENGTH_MAX + 160];
};

extern "C" void jpeg_fail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    std::snprintf(err->cause, sizeof err->cause, "%s", codec_cause("JPEG", message).c_str());
    longjmp(err->jump, 1);
}
extern "C" void jpeg_quiet(j_common_ptr) {}

// Refuses the picture, with the cause, from inside libjpeg's reading.
[[noreturn]] void jpeg_refuse(j_decompress_ptr cinfo, const char* cause) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::snprintf(err->cause, sizeof err->cause, "%s", cause);
    longjmp(err->jump, 1);
}

// libjpeg is never left to read on without a step forward. Between one
// step (its header read, a scan begun, a row of blocks decoded) and the next
// it may take what a row of blocks can hold at the most, 512 bytes a block
// (64 coefficients of a 16-bit code and 16 bits of value, every byte
// stuffed), and 1 MB besides for the segments and markers around them;
// segments it steps over by their length are not read and not counted.
// Before the header is read, more than that means the file is no JPEG:
// refused. After it, bytes that libjpeg looks through for the next marker
// (anything between segments that is not one, as after a scan or in place
// of a restart marker) are read as libjpeg reads them, at the cost of their
// bytes, and not counted: a picture whose scans such bytes part is read
// whole. What else libjpeg would read on without a step (fill bytes, table
// upon table) is refused, its cause given, rather than shown in part.
constexpr uint64_t kMostBytesBetweenSteps = uint64_t(1) << 20;
constexpr uint64_t kMostBytesABlock = 512;
constexpr size_t kJpegChunkBytes = 64 * 1024;

// The source manager: the file in chunks, read as libjpeg asks; segments
// libjpeg skips are stepped over unread.
struct JpegSource {
    jpeg_source_mgr mgr;
    const PictureSource* source;
    uint64_t at;
    bool headerRead;
    // libjpeg's last step, and the bytes it has taken since.
    int scan;
    JDIMENSION row;
    bool header;
    uint64_t taken;
    // The last chunk given, less what libjpeg skipped of it, its last byte,
    // and the count of bytes libjpeg had looked through for a marker when
    // it was given.
    uint64_t given;
    JOCTET last;
    unsigned lookedThroughBefore;
    uint64_t mostTaken;
    JOCTET chunk[kJpegChunkBytes];
};

extern "C" void jpeg_source_start(j_decompress_ptr) {}
extern "C" void jpeg_source_end(j_decompress_ptr) {}

// An end marker in place of bytes that are not there.
boolean jpeg_end_of_data(JpegSource* s) {
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    s->mgr.next_input_byte = kEnd;
    s->mgr.bytes_in_buffer = 2;
    s->given = 0;
    return TRUE;
}

// The most bytes a row of blocks of the picture holds, with 1 MB besides.
uint64_t most_between_steps(j_decompress_ptr cinfo) {
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        blocks += uint64_t(comp.width_in_blocks + JDIMENSION(comp.h_samp_factor)) * uint64_t(comp.v_samp_factor);
    }
    return kMostBytesBetweenSteps + kMostBytesABlock * blocks;
}

// The bytes of the last chunk that libjpeg looked through for a marker and
// let go. Its marker reader counts them, and sets the count back to zero
// where it finds a marker: then only those after the marker are known.
uint64_t looked_through(j_decompress_ptr cinfo, const JpegSource* s) {
    const unsigned now = cinfo->marker->discarded_bytes;
    return now >= s->lookedThroughBefore ? now - s->lookedThroughBefore : now;
}

extern "C" boolean jpeg_source_fill(j_decompress_ptr cinfo) {
    auto* s = reinterpret_cast<JpegSource*>(cinfo->src);
    const uint64_t lookedThrough = s->headerRead ? std::min(looked_through(cinfo, s), s->given) : 0;
    if (cinfo->input_scan_number != s->scan || cinfo->input_iMCU_row != s->row || s->headerRead != s->header) {
        s->scan = cinfo->input_scan_number;
        s->row = cinfo->input_iMCU_row;
        s->header = s->headerRead;
        s->taken = 0;
    } else {
        s->taken += s->given - lookedThrough;
    }
    if (s->taken > s->mostTaken) {
        if (!s->headerRead)
            jpeg_refuse(cinfo, "its JPEG header breaks off: more than 1 MB follows without the picture's start");
        jpeg_refuse(cinfo, "its JPEG data goes on for more than 1 MB without adding to its picture");
    }
    // libjpeg let go of the whole chunk looking for a marker, and its last
    // byte was no 0xFF (after which the next byte would be a marker's): it
    // goes on letting go of every byte up to the next 0xFF, one at a time.
    // Those bytes are stepped over here, at the cost of finding the 0xFF
    // (holes of a sparse file, all zeros, at none).
    const bool lookingThrough = s->given > 0 && lookedThrough == s->given && s->last != 0xFF;
    if (lookingThrough) s->at = s->source->data_from(s->at);
    size_t got = s->source->read(s->at, s->chunk, sizeof s->chunk);
    size_t from = 0;
    while (lookingThrough && got > 0) {
        if (const void* ff = std::memchr(s->chunk, 0xFF, got)) {
            from = size_t(static_cast<const JOCTET*>(ff) - s->chunk);
            break;
        }
        s->at = s->source->data_from(s->at + got);
        got = s->source->read(s->at, s->chunk, sizeof s->chunk);
    }
    if (got == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        return jpeg_end_of_data(s);
    }
    s->at += got;
    s->given = got - from;
    s->last = s->chunk[got - 1];
    s->lookedThroughBefore = cinfo->marker->discarded_bytes;
    s->mgr.next_input_byte = s->chunk + from;
    s->mgr.bytes_in_buffer = got - from;
    return TRUE;
}

extern "C" void jpeg_source_skip(j_decompress_ptr cinfo, long count) {
    auto* s = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0) return;
    const size_t inChunk = std::min(size_t(count), s->mgr.bytes_in_buffer);
    s->mgr.next_input_byte += inChunk;
    s->mgr.bytes_in_buffer -= inChunk;
    s->given -= std::min<uint64_t>(s->given, inChunk);
    s->at += uint64_t(count) - inChunk;
}

// A scan goes over every block of the components it holds, whatever its
// data: a scan of a few bytes (one run of empty blocks, or no data at all)
// costs what the picture's blocks cost. A picture is read in one scan of
// each component, a progressive one in about five; a scan for each of a
// block's 64 coefficients, more than any writer makes, is 64 passes over
// the picture. Scans beyond that are refused as they begin, before they
// cost anything.
constexpr uint64_t kMostPassesOverThePicture = 64;

struct JpegProgress {
    jpeg_progress_mgr mgr;
    int scan;
    uint64_t blocksGone;  // the blocks the scans so far go over
    uint64_t mostBlocks;
    char cause[160];
};

// The blocks of the picture, each component's padded to whole units, as
// libjpeg keeps them.
uint64_t picture_blocks(j_decompress_ptr cinfo) {
    const auto padded = [](JDIMENSION n, int unit) {
        return (uint64_t(n) + uint64_t(unit) - 1) / uint64_t(unit) * uint64_t(unit);
    };
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        blocks += padded(comp.width_in_blocks, comp.h_samp_factor) * padded(comp.height_in_blocks, comp.v_samp_factor);
    }
    return blocks;
}

// Called by libjpeg as it reads, between rows of blocks and at least once
// a scan before the scan's first row. A read given up stops here, not only
// where the source is read next (a chunk may hold many scans); and once the
// header is read, each scan adds the blocks it goes over.
extern "C" void jpeg_read_watch(j_common_ptr common) {
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (reinterpret_cast<JpegSource*>(cinfo->src)->source->stopped()) jpeg_refuse(cinfo, "its reading was stopped");
    auto* p = reinterpret_cast<JpegProgress*>(cinfo->progress);
    if (p->mostBlocks == 0 || cinfo->input_scan_number == p->scan) return;
    p->scan = cinfo->input_scan_number;
    p->blocksGone += uint64_t(cinfo->MCUs_per_row) * uint64_t(cinfo->MCU_rows_in_scan) * uint64_t(cinfo->blocks_in_MCU);
    if (p->blocksGone > p->mostBlocks) jpeg_refuse(cinfo, p->cause);
}

// The pixels are read as soon as the last row is: libjpeg's finishing,
// which reads on to the end marker, is never called, so what follows the
// picture's data (an end marker, other data, or nothing that is JPEG) is
// not read.
cairo_surface_t* decode_jpeg(const PictureSource& source, bool* greyOnly, uint64_t maxPixels, std::string* refusal) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    auto* src = static_cast<JpegSource*>(std::calloc(1, sizeof(JpegSource)));
    if (!src) {
        *refusal = kNoMemory;
        return nullptr;
    }
    cairo_surface_t* volatile surface = nullptr;
    JSAMPLE* volatile scratch = nullptr;
    JpegProgress progress{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    err.mgr.output_message = jpeg_quiet;
    err.cause[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) cairo_surface_destroy(surface);
        std::free(scratch);
        std::free(src);
        *refusal = err.cause;
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    src->mgr.init_source = jpeg_source_start;
    src->mgr.fill_input_buffer = jpeg_source_fill;
    src->mgr.skip_input_data = jpeg_source_skip;
    src->mgr.resync_to_restart = jpeg_resync_to_restart;
    src->mgr.term_source = jpeg_source_end;
    src->source = &source;
    src->mostTaken = kMostBytesBetweenSteps;
    cinfo.src = &src->mgr;
    progress.mgr.progress_monitor = jpeg_read_watch;
    cinfo.progress = &progress.mgr;
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) jpeg_refuse(&cinfo, "it holds JPEG tables but no picture");
    src->headerRead = true;
    src->mostTaken = most_between_steps(&cinfo);
    if (!picture_size_allowed(cinfo.image_width, cinfo.image_height, maxPixels)) {
        *refusal = picture_size_cause(cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        std::free(src);
        return nullptr;
    }
    progress.mostBlocks = kMostPassesOverThePicture * picture_blocks(&cinfo);
    std::snprintf(progress.cause, sizeof progress.cause,
                  "its JPEG scans go over its %u x %u pixels more than %d times, more than any picture needs",
                  unsigned(cinfo.image_width), unsigned(cinfo.image_height), int(kMostPassesOverThePicture));
    const J_COLOR_SPACE in = cinfo.jpeg_color_space;
    const bool grey = in == JCS_GRAYSCALE;
    const bool cmyk = in == JCS_CMYK || in == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    surface = new_image(false, w, h);
    if (!surface) jpeg_refuse(&cinfo, kNoMemory);
    if (grey || cmyk) {
        scratch = static_cast<JSAMPLE*>(std::malloc(size_t(w) * 4));
        if (!scratch) jpeg_refuse(&cinfo, kNoMemory);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        uint32_t* row = image_row(surface, y);
        JSAMPROW target = scratch ? scratch : reinterpret_cast<JSAMPROW>(row);
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) jpeg_refuse(&cinfo, "its JPEG data ends before its rows");
        for (int x = 0; x < w; ++x) {
            if (grey) {
                const uint32_t g = scratch[x];
                row[x] = 0xFF000000u | (g << 16) | (g << 8) | g;
            } else if (cmyk) {
                // Adobe writes CMYK inverted: each stored byte is 255 − ink.
                const JSAMPLE* p = scratch + 4 * x;
                const auto ch = [&](int c) { return uint32_t(p[c]) * p[3] / 255u; };
                row[x] = 0xFF000000u | (ch(0) << 16) | (ch(1) << 8) | ch(2);
            } else {
                row[x] |= 0xFF000000u;
            }
        }
    }
    jpeg_destroy_decompress(&cinfo);
    std::free(scratch);
    std::free(src);
    cairo_surface_mark_dirty(surface);
    *greyOnly = grey;
    return surface;
}

// TIFF through libtiff's client procedures, which read the source where
// libtiff seeks: the header, the first directory and the strips or tiles
// the picture needs (libtiff itself reads no more of a strip than its
// pixels could take).
struct TiffSource {
    const PictureSource* source;
    uint64_t at;
    // libtiff's first error while reading this picture.
    std::string error;
};

// libtiff's error procedure is the process's: each thread keeps the TIFF it
// reads, and an error of another (a TIFF being written) is not kept.
thread_local TiffSource* tReadingTiff = nullptr;

extern "C" void tiff_error(thandle_t handle, const char*, const char* format, va_list args) {
    TiffSource* reading = tReadingTiff;
    if (!reading || handle != static_cast<thandle_t>(reading) || !reading->error.empty()) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    reading->error = text;
}

extern "C" tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffSource*>(h);
    if (n < 0) return 0;
    const size_t count = s->source->read(s->at, buf, size_t(n));
    s->at += count;
    return tmsize_t(count);
}
extern "C" tmsize_t tiff_no_write(thandle_t, void*, tmsize_t) { return 0; }
extern "C" toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TiffSource*>(h);
    const uint64_t size = s->source->size();
    uint64_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? size : 0;
    if (off > UINT64_MAX - base || base + off > size) return toff_t(-1);
    s->at = base + off;
    return s->at;
}
extern "C" int tiff_close(thandle_t) { return 0; }
extern "C" toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->source->size(); }
extern "C" int tiff_map(thandle_t, void**, toff_t*) { return 0; }
extern "C" void tiff_unmap(thandle_t, void*, toff_t) {}

cairo_surface_t* decode_tiff(const PictureSource& source, bool* greyOnly, uint64_t maxPixels, std::string* refusal) {
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetErrorHandlerExt(tiff_error);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
    TiffSource src{&source, 0, {}};
    tReadingTiff = &src;
    const auto cause = [&](const char* otherwise) {
        return src.error.empty() ? std::string(otherwise) : codec_cause("TIFF", src.error.c_str());
    };
    TIFF* tif = TIFFClientOpen("picture", "rm", &src, tiff_read, tiff_no_write, tiff_seek, tiff_close, tiff_size,
                               tiff_map, tiff_unmap);
    if (!tif) {
        tReadingTiff = nullptr;
        *refusal = cause("its TIFF header leads to no picture directory");
        return nullptr;
    }
    uint32_t w = 0, h = 0;
    uint16_t photometric = 0, samples = 1, extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    char message[1024] = {};
    cairo_surface_t* s = nullptr;
    if (!picture_size_allowed(w, h, maxPixels)) {
        *refusal = picture_size_cause(w, h);
    } else if (!TIFFRGBAImageOK(tif, message)) {
        *refusal = std::string("it is a TIFF of a kind that is not read (") + message + ")";
    } else {
        const bool alpha = extraCount > 0;
        *greyOnly = !alpha && samples == 1 && hasPhotometric &&
                    (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
        s = new_image(alpha, int(w), int(h));
        uint32_t* raster = s ? static_cast<uint32_t*>(_TIFFmalloc(tmsize_t(size_t(w) * h * 4))) : nullptr;
        if (raster && TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0)) {
            // libtiff gives premultiplied A, B, G, R words, red in the low byte.
            for (uint32_t y = 0; y < h; ++y) {
                uint32_t* row = image_row(s, int(y));
                const uint32_t* in = raster + size_t(y) * w;
                for (uint32_t x = 0; x < w; ++x) {
                    const uint32_t v = in[x];
                    const uint32_t a = alpha ? TIFFGetA(v) : 255u;
                    row[x] = (a << 24) | (TIFFGetR(v) << 16) | (TIFFGetG(v) << 8) | TIFFGetB(v);
                }
            }
            cairo_surface_mark_dirty(s);
        } else {
            *refusal = raster ? cause("its TIFF pixels could not be decoded") : std::string(kNoMemory);
            if (s) cairo_surface_destroy(s);
            s = nullptr;
        }
        if (raster) _TIFFfree(raster);
    }
    TIFFClose(tif);
    tReadingTiff = nullptr;
    return s;
}

}  // namespace

PictureFormat picture_format(std::span<const uint8_t> head) {
    if (starts_with(head, "\x89PNG\r\n\x1a\n", 8)) return PictureFormat::kPNG;
    if (starts_with(head, "\xFF\xD8\xFF", 3)) return PictureFormat::kJPEG;
    if (starts_with(head, "II*\0", 4) || starts_with(head, "MM\0*", 4) || starts_with(head, "II+\0", 4) ||
        starts_with(head, "MM\0+", 4))
        return PictureFormat::kTIFF;
    if (starts_with(head, "%PDF-", 5)) return PictureFormat::kPDF;
    if (starts_with(head, "8BPS", 4)) return PictureFormat::kPSD;
    if (is_pict(head)) return PictureFormat::kPICT;
    return PictureFormat::kNone;
}

cairo_surface_t* decode_picture(const PictureSource& source, bool* greyOnly, uint64_t maxPixels,
                                std::string* refusal) {
    std::string why;
    bool grey = false;
    cairo_surface_t* s = nullptr;
    uint8_t head[kPictureHeadBytes];
    const size_t headBytes = source.read(0, head, sizeof head);
    switch (picture_format({head, headBytes})) {
        case PictureFormat::kPNG: s = decode_png(source, &grey, maxPixels, &why); break;
        case PictureFormat::kJPEG: s = decode_jpeg(source, &grey, maxPixels, &why); break;
        case PictureFormat::kTIFF: s = decode_tiff(source, &grey, maxPixels, &why); break;
        case PictureFormat::kPDF: s = decode_pdf(source, &grey, maxPixels, &why); break;
        case PictureFormat::kPSD: s = decode_psd(source, &grey, maxPixels, &why); break;
        case PictureFormat::kPICT: s = decode_pict(source, &grey, maxPixels, &why); break;
        case PictureFormat::kNone: why = "it is not a PNG, JPEG, TIFF, PDF, PSD or PICT picture"; break;
    }
    if (!s && why.empty()) why = "it could not be decoded";
    if (greyOnly) *greyOnly = s && grey;
    if (refusal) *refusal = s ? std::string() : why;
    return s;
}

cairo_surface_t* decode_picture(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels,
                                std::string* refusal) {
    return decode_picture(PictureSource(bytes), greyOnly, maxPixels, refusal);
}
