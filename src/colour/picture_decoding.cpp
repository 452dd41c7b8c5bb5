#include "colour/picture_decoding.h"

#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// PNG through libpng's reading procedures, in order: the signature, the
// chunks before the image data, and the image data up to its last row;
// nothing after it is read.
//
// The samples are read as they are stored, as ImageMagick and browsers read
// them: 16 bits are rounded to 8 (v x 255 / 65,535), grey and a palette
// become RGB, a transparent colour or a palette's transparency becomes
// alpha. No colour conversion is made: a file's gamma, chromaticities, sRGB
// intent and ICC profile are not used, so a 16-bit file without them reads
// as sRGB, as every 8-bit one does (libpng's simplified reader took it as
// linear light and brightened it).
//
// So only the chunks the pixels need are looked at (IHDR, PLTE, tRNS,
// IDAT). Every other chunk, text (tEXt, zTXt, iTXt, which a file may repeat
// without end and compress a thousandfold), profiles (iCCP), suggested
// palettes (sPLT) and the rest, is stepped over: its bytes are read for
// their check sum, nothing is inflated or kept.
//
// What libpng reads is bounded by what the picture yields (the reading
// budget below): the chunks before the image data take at most
// kMostPngBytesBeforePixels, the image data at most what its rows can take
// stored without compression, with room for its chunks' own words. A file
// that passes the budget is refused with the cause, at the cost of the
// bytes read so far. Once its last row is decoded the picture is read:
// libpng would inflate whatever compressed data follows in the image data
// (a megabyte of it inflates to a gigabyte), which is not read.
//
// Metadata of a few MB is the most writers put before the pixels (an ICC
// profile, an XMP packet, a thumbnail): 64 MB is ten times that, and reads
// (a check sum over each byte) in a few tens of milliseconds.
constexpr uint64_t kMostPngBytesBeforePixels = uint64_t(64) << 20;

struct PngRead {
    const PictureSource* source;
    png_infop info;
    uint64_t at;
    uint64_t mostAt;  // where the budget ends
    bool pixels;      // the chunks before the image data are read
    // The rows libpng has decoded (each of Adam7's passes its own), and
    // their count in the picture.
    uint64_t rowsDecoded;
    uint64_t rows;
    bool whole;  // every row is decoded and in the image
    jmp_buf jump;
    char cause[512];
};

extern "C" void png_fail(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    if (!r->cause[0]) std::snprintf(r->cause, sizeof r->cause, "%s", codec_cause("PNG", message).c_str());
    longjmp(r->jump, 1);
}
extern "C" void png_quiet(png_structp, png_const_charp) {}

// Refuses the picture, with the cause, from inside libpng's reading.
[[noreturn]] void png_refuse(png_structp png, const char* cause) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->cause, sizeof r->cause, "%s", cause);
    longjmp(r->jump, 1);
}

extern "C" void png_source_read(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    // libpng reads on after the last row only to inflate what follows it.
    if (r->rows > 0 && r->rowsDecoded == r->rows) {
        r->whole = true;
        longjmp(r->jump, 1);
    }
    if (r->source->stopped()) png_refuse(png, "its reading was stopped");
    if (n > r->mostAt - std::min(r->at, r->mostAt)) {
        char cause[200];
        if (r->pixels)
            std::snprintf(cause, sizeof cause,
                          "its PNG image data goes on past what its %u x %u pixels can take",
                          unsigned(png_get_image_width(png, r->info)), unsigned(png_get_image_height(png, r->info)));
        else
            std::snprintf(cause, sizeof cause, "its PNG chunks before its pixels take more than %u MB",
                          unsigned(kMostPngBytesBeforePixels >> 20));
        png_refuse(png, cause);
    }
    const size_t got = r->source->read(r->at, out, n);
    r->at += got;
    // libpng's own words for a file that ends early.
    if (got < n) png_error(png, "Read Error");
}

// The most bytes the image data of the picture in `info` takes: its rows
// filtered (a byte a row besides its samples, each of Adam7's passes a row
// of its own), stored without compression (5 bytes a block of 65,535), in
// chunks of a kilobyte at the least (12 bytes each), with 64 KB besides.
uint64_t png_most_image_bytes(png_structp png, png_infop info) {
    const uint64_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const uint64_t bits = uint64_t(png_get_bit_depth(png, info)) * png_get_channels(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const uint64_t rows = (w * bits + 7) / 8 * h + h * (interlaced ? 7 * 2 : 1);
    return rows + rows / 65535 * 5 + rows / 1024 * 12 + (uint64_t(64) << 10);
}

// Counts the rows libpng has decoded, each before it is put in the image
// and before libpng reads on past the last.
extern "C" void png_row_decoded(png_structp png, png_row_infop, png_bytep) {
    ++static_cast<PngRead*>(png_get_user_transform_ptr(png))->rowsDecoded;
}

// The rows libpng decodes: the picture's, or those of each of Adam7's
// passes that holds pixels.
uint64_t png_rows_decoded(png_uint_32 w, png_uint_32 h, bool interlaced) {
    if (!interlaced) return h;
    uint64_t rows = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (PNG_PASS_COLS(w, pass) > 0) rows += PNG_PASS_ROWS(h, pass);
    return rows;
}

// The picture read: libpng's reading ended, its straight alpha
// premultiplied for cairo.
cairo_surface_t* png_read_ended(png_structp* png, png_infop* info, cairo_surface_t* image, png_bytep* rows) {
    png_destroy_read_struct(png, info, nullptr);
    std::free(rows);
    if (cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
        for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
            uint32_t* row = image_row(image, y);
            for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
                const uint32_t v = row[x];
                row[x] = premultiply(v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255);
            }
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}

// The frame below holds only C objects: libpng leaves it by longjmp.
cairo_surface_t* decode_png(const PictureSource& source, bool* greyOnly, uint64_t maxPixels, std::string* refusal) {
    PngRead r{};
    r.source = &source;
    r.mostAt = kMostPngBytesBeforePixels;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, png_fail, png_quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    r.info = info;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *refusal = kNoMemory;
        return nullptr;
    }
    cairo_surface_t* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(r.jump) && !r.whole) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (surface) cairo_surface_destroy(surface);
        std::free(rows);
        *refusal = r.cause;
        return nullptr;
    }
    if (r.whole) return png_read_ended(&png, &info, surface, rows);
    // The sides, from the header that begins every PNG, are checked before
    // libpng reads on to the image data.
    uint8_t head[24];
    if (source.read(0, head, sizeof head) == sizeof head && std::memcmp(head + 12, "IHDR", 4) == 0) {
        const auto be32 = [&](int at) {
            return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
        };
        if (!picture_size_allowed(be32(16), be32(20), maxPixels)) {
            png_destroy_read_struct(&png, &info, nullptr);
            *refusal = picture_size_cause(be32(16), be32(20));
            return nullptr;
        }
    }
    png_set_read_fn(png, &r, png_source_read);
    // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND, known or not, is
    // stepped over unread.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!picture_size_allowed(w, h, maxPixels)) {
        png_destroy_read_struct(&png, &info, nullptr);
        *refusal = picture_size_cause(w, h);
        return nullptr;
    }
    r.pixels = true;
    r.mostAt = r.at + png_most_image_bytes(png, info);
    const int type = png_get_color_type(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || transparent;
    *greyOnly = (type == PNG_COLOR_TYPE_GRAY) && !transparent;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparent) png_set_tRNS_to_alpha(png);
    png_set_scale_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    // B, G, R, A bytes: the 0xAARRGGBB words of a little-endian machine;
    // the straight alpha is premultiplied afterwards for cairo.
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_set_read_user_transform_fn(png, png_row_decoded);
    png_set_user_transform_info(png, &r, 0, 0);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_refuse(png, "its PNG pixels could not be decoded");
    surface = new_image(alpha, int(w), int(h));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!surface || !rows) png_refuse(png, kNoMemory);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(image_row(surface, int(y)));
    r.rows = png_rows_decoded(w, h, png_get_interlace_type(png, info) != PNG_INTERLACE_NONE);
    png_read_image(png, rows);
    return png_read_ended(&png, &info, surface, rows);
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
// refused.
//
// After it, the source tells the bytes apart by what they hold, as it
// gives them: a chunk that holds a marker or fill bytes (0xFF followed by
// anything but 0x00) counts; a chunk that holds none is coded data, which
// libjpeg's decoder bounds a block at a time, or bytes libjpeg looks through
// for the next marker (anything between segments that is not one, as after
// a scan or in place of a restart marker), which it reads at the cost of
// their bytes: such chunks do not count. Once more of them than a row of
// blocks can hold came without a step, libjpeg can only be looking through
// them, and the source steps over the rest up to the next 0xFF for it: a
// picture whose scans such bytes part is read whole. What else libjpeg would
// read on without a step (fill bytes, table upon table) is refused, its
// cause given, rather than shown in part.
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
    // libjpeg's last step, and the bytes it has taken since: in chunks that
    // hold a marker or fill bytes, and in chunks that hold neither.
    int scan;
    JDIMENSION row;
    bool header;
    uint64_t taken;
    uint64_t plainTaken;
    // The last chunk given, less what libjpeg skipped of it, and whether it
    // holds neither a marker nor fill bytes.
    uint64_t given;
    bool givenPlain;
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
    s->givenPlain = false;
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

// True when the bytes hold no marker and no fill byte: every 0xFF among
// them is a stuffed 0xFF 0x00, and the last is no 0xFF (whose next byte,
// in the chunk after, may make a marker).
bool plain_bytes(const JOCTET* bytes, size_t n) {
    const JOCTET* end = bytes + n;
    for (const JOCTET* p = bytes; p < end; p += 2) {
        p = static_cast<const JOCTET*>(std::memchr(p, 0xFF, size_t(end - p)));
        if (!p) return true;
        if (p + 1 == end || p[1] != 0) return false;
    }
    return true;
}

extern "C" boolean jpeg_source_fill(j_decompress_ptr cinfo) {
    auto* s = reinterpret_cast<JpegSource*>(cinfo->src);
    if (cinfo->input_scan_number != s->scan || cinfo->input_iMCU_row != s->row || s->headerRead != s->header) {
        s->scan = cinfo->input_scan_number;
        s->row = cinfo->input_iMCU_row;
        s->header = s->headerRead;
        s->taken = 0;
        s->plainTaken = 0;
    } else if (s->headerRead && s->givenPlain) {
        s->plainTaken += s->given;
    } else {
        s->taken += s->given;
    }
    if (s->taken > s->mostTaken) {
        if (!s->headerRead)
            jpeg_refuse(cinfo, "its JPEG header breaks off: more than 1 MB follows without the picture's start");
        jpeg_refuse(cinfo, "its JPEG data goes on for more than 1 MB without adding to its picture");
    }
    // libjpeg goes on letting go of every byte up to the next 0xFF, one at
    // a time. Those bytes are stepped over here, at the cost of finding the
    // 0xFF (holes of a sparse file, all zeros, at none).
    const bool lookingThrough = s->givenPlain && s->plainTaken > s->mostTaken;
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
    s->givenPlain = plain_bytes(s->chunk + from, got - from);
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
//
// libtiff reads the values of every tag of the first directory into
// memory as it opens a file, the tags it knows nothing of too: a 1 x 1 TIFF
// with one tag of 800 MB cost 16 s and 1.5 GB. So the bytes libtiff reads
// while it opens the file are bounded by the picture, in the procedure that
// reads them: 16 MB (a colour map of 16-bit samples is 384 KB; a profile,
// XMP or a thumbnail a few MB) and 16 bytes a pixel besides (four times the
// 32-bit pixels it is read into: a layered document's own data, which
// Photoshop keeps in a tag). libtiff fetches the picture's sides before the
// other tags' values, so the bound is known when they are read.
constexpr uint64_t kMostTiffTagBytes = uint64_t(16) << 20;
constexpr uint64_t kMostTiffTagBytesAPixel = 16;

struct TiffSource {
    const PictureSource* source;
    uint64_t at;
    // libtiff's first error while reading this picture.
    std::string error;
    // The file as libtiff opens it (its tag extender names it), the bytes
    // read while it did, and the cause once they passed their bound.
    TIFF* opening = nullptr;
    bool opened = false;
    uint64_t openBytes = 0;
    std::string overBound;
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

// The extender libtiff calls as it starts a directory: it names the TIFF
// this thread opens, whose sides the read procedure then asks libtiff for.
TIFFExtendProc gTiffNextExtender = nullptr;
extern "C" void tiff_name_opening(TIFF* tif) {
    TiffSource* reading = tReadingTiff;
    if (reading && TIFFClientdata(tif) == static_cast<thandle_t>(reading)) reading->opening = tif;
    if (gTiffNextExtender) gTiffNextExtender(tif);
}

// Whether n more bytes may be read while libtiff opens the file.
bool tiff_open_may_read(TiffSource* s, uint64_t n) {
    if (s->opened) return true;
    uint32_t w = 0, h = 0;
    if (s->opening) {
        TIFFGetField(s->opening, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(s->opening, TIFFTAG_IMAGELENGTH, &h);
    }
    const uint64_t pixels = uint64_t(std::min<uint32_t>(w, kMaxPictureSide)) * std::min<uint32_t>(h, kMaxPictureSide);
    const uint64_t bound = kMostTiffTagBytes + kMostTiffTagBytesAPixel * pixels;
    if (s->openBytes + n <= bound) {
        s->openBytes += n;
        return true;
    }
    if (s->overBound.empty()) {
        char cause[200];
        std::snprintf(cause, sizeof cause,
                      "its TIFF tags hold over %llu MB besides its pixels, more than its %u x %u pixels can need",
                      (unsigned long long)(bound >> 20), unsigned(w), unsigned(h));
        s->overBound = cause;
    }
    return false;
}

extern "C" tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffSource*>(h);
    if (n < 0 || !s->overBound.empty() || !tiff_open_may_read(s, uint64_t(n))) return 0;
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
        gTiffNextExtender = TIFFSetTagExtender(tiff_name_opening);
        return true;
    }();
    (void)silenced;
    TiffSource src{&source, 0, {}, nullptr, false, 0, {}};
    tReadingTiff = &src;
    const auto cause = [&](const char* otherwise) {
        return src.error.empty() ? std::string(otherwise) : codec_cause("TIFF", src.error.c_str());
    };
    TIFF* tif = TIFFClientOpen("picture", "rm", &src, tiff_read, tiff_no_write, tiff_seek, tiff_close, tiff_size,
                               tiff_map, tiff_unmap);
    src.opened = true;
    // A tag whose values passed the bound: libtiff may have left the tag
    // out and opened the rest, but the file is refused for it all the same.
    if (!tif || !src.overBound.empty()) {
        if (tif) TIFFClose(tif);
        tReadingTiff = nullptr;
        *refusal = !src.overBound.empty() ? src.overBound : cause("its TIFF header leads to no picture directory");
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
