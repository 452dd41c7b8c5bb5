// PICT pictures, read and written through ImageMagick's MagickWand.
//
// ImageMagick is large and its readers have a long record of faults, so it
// is held to PICT alone: the bytes are checked to be a PICT before the
// library sees them, they are handed over as a blob with the format forced
// (no file names, so no coder is chosen by name or content and no delegate
// program is run), every other coder and every delegate and path is refused
// by policy, and the pixel cache is held to the sizes the other readers
// accept, in memory only.
//
// The library's own time limit is not set: it counts from the process's
// first picture and then ends the whole process, which would close the
// editor with its documents. Each read and write has its own deadline
// instead, through the wand's progress monitor, which cancels the one call.
#include <wand/MagickWand.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <mutex>

#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"

namespace {

// The header every PICT file starts with: 512 bytes left to the application,
// the 16-bit size, the frame (top, left, bottom, right), then the version
// opcode: 0x11 0x01 for version 1, 0x0011 0x02FF for version 2.
constexpr size_t kHeaderBytes = 512;
constexpr size_t kFrameAt = kHeaderBytes + 2;
constexpr size_t kVersionAt = kFrameAt + 8;

int16_t be16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }

// Only the PICT coder may read or write, nothing may run a delegate, and no
// file may be named indirectly (@file) or read from a path.
constexpr const char* kPolicy = R"(<policymap>
  <policy domain="delegate" rights="none" pattern="*" />
  <policy domain="coder" rights="none" pattern="*" />
  <policy domain="coder" rights="read|write" pattern="PICT" />
  <policy domain="path" rights="none" pattern="@*" />
  <policy domain="module" rights="none" pattern="{PS,PDF,XPS,MSL,MVG,SVG,URL,TEXT,LABEL}" />
</policymap>)";

// Q16 keeps four 16-bit channels a pixel in its cache.
constexpr MagickSizeType kCacheBytesPerPixel = 8;

void start_library() {
    MagickWandGenesis();
    ExceptionInfo* exception = AcquireExceptionInfo();
    SetMagickSecurityPolicy(kPolicy, exception);
    DestroyExceptionInfo(exception);
    SetMagickResourceLimit(WidthResource, kMaxPictureSide);
    SetMagickResourceLimit(HeightResource, kMaxPictureSide);
    SetMagickResourceLimit(AreaResource, kMaxPicturePixels);
    SetMagickResourceLimit(MemoryResource, kMaxPicturePixels * kCacheBytesPerPixel);
    SetMagickResourceLimit(MapResource, kMaxPicturePixels * kCacheBytesPerPixel);
    // No pixel cache on disk, and no thread pool beside the program's own.
    SetMagickResourceLimit(DiskResource, 0);
    SetMagickResourceLimit(ThreadResource, 1);
}

// Each read or write is cancelled once it runs longer than this, and a
// second more for each half million pixels: a large picture takes its time
// on a busy machine.
constexpr auto kDeadline = std::chrono::seconds(30);
constexpr uint64_t kPixelsASecond = 500'000;

extern "C" MagickBooleanType within_deadline(const char*, const MagickOffsetType, const MagickSizeType,
                                            void* clientData) {
    const auto* end = static_cast<const std::chrono::steady_clock::time_point*>(clientData);
    return std::chrono::steady_clock::now() < *end ? MagickTrue : MagickFalse;
}

void ensure_library() {
    static std::once_flag once;
    std::call_once(once, start_library);
}

struct Wand {
    MagickWand* wand = nullptr;
    std::chrono::steady_clock::time_point end;
    explicit Wand(uint64_t pixels)
        : wand(NewMagickWand()),
          end(std::chrono::steady_clock::now() + kDeadline + std::chrono::seconds(pixels / kPixelsASecond)) {
        if (wand) MagickSetProgressMonitor(wand, within_deadline, &end);
    }
    ~Wand() {
        if (wand) DestroyMagickWand(wand);
    }
    Wand(const Wand&) = delete;
    Wand& operator=(const Wand&) = delete;
};

}  // namespace

void pict_library_start() { ensure_library(); }

std::string pict_size_refusal(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > kMaxPictWidth)
        return "PICT pictures are written at most " + std::to_string(kMaxPictWidth) +
               " pixels wide (a row of the file holds fewer than 16,384 bytes); " + size + " is too wide";
    // The library holds the whole picture in memory within its resource
    // limits (the system's ImageMagick policy may lower them); past them it
    // fails, or worse, once the picture is rendered.
    ensure_library();
    const uint64_t highest = std::min<uint64_t>(GetMagickResourceLimit(HeightResource), 32767);
    if (uint64_t(height) > highest)
        return "PICT pictures are written at most " + std::to_string(highest) + " pixels high here; " + size +
               " is too high";
    // Its reader keeps a second copy while it unpacks the rows, and every
    // picture written is read back.
    const uint64_t most = std::min<uint64_t>(GetMagickResourceLimit(MemoryResource) / (2 * kCacheBytesPerPixel),
                                             GetMagickResourceLimit(AreaResource));
    if (uint64_t(width) * uint64_t(height) > most)
        return "PICT pictures are written with at most " + std::to_string(most) +
               " pixels here (the memory the PICT library may use); " + size + " is too large";
    return {};
}

bool is_pict(std::span<const uint8_t> bytes) {
    if (bytes.size() < kVersionAt + 4) return false;
    const uint8_t* v = bytes.data() + kVersionAt;
    const bool version1 = v[0] == 0x11 && v[1] == 0x01;
    const bool version2 = v[0] == 0x00 && v[1] == 0x11 && v[2] == 0x02 && v[3] == 0xFF;
    return version1 || version2;
}

namespace {

// A whole picture ends with the end-of-picture opcode (0xFF, as a word
// 0x00FF in version 2), at most followed by zero padding. A file cut short
// would otherwise read as what came before the cut, or as a blank picture.
bool ends_as_a_picture(std::span<const uint8_t> bytes) {
    size_t n = bytes.size();
    while (n > kVersionAt && bytes[n - 1] == 0) --n;
    return n > kVersionAt + 2 && bytes[n - 1] == 0xFF;
}

}  // namespace

cairo_surface_t* decode_pict(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels) {
    if (!is_pict(bytes) || !ends_as_a_picture(bytes)) return nullptr;
    // The frame gives the picture's size: checked before the library decodes.
    const uint8_t* frame = bytes.data() + kFrameAt;
    const int64_t width = int64_t(be16(frame + 6)) - be16(frame + 2);
    const int64_t height = int64_t(be16(frame + 4)) - be16(frame);
    if (width < 1 || height < 1 || !picture_size_allowed(uint64_t(width), uint64_t(height), maxPixels))
        return nullptr;
    ensure_library();
    Wand w(uint64_t(width) * uint64_t(height));
    if (!w.wand || MagickSetFormat(w.wand, "PICT") == MagickFalse) return nullptr;
    // A damaged picture is refused whole, also when the library would give
    // what it read before the damage with a warning.
    if (MagickReadImageBlob(w.wand, bytes.data(), bytes.size()) == MagickFalse ||
        MagickGetExceptionType(w.wand) != UndefinedException)
        return nullptr;
    if (MagickGetNumberImages(w.wand) < 1) return nullptr;
    MagickSetFirstIterator(w.wand);
    const size_t iw = MagickGetImageWidth(w.wand), ih = MagickGetImageHeight(w.wand);
    if (!picture_size_allowed(iw, ih, maxPixels)) return nullptr;
    // QuickDraw draws a PICT opaque: the fourth byte of its 32-bit pixels is
    // not coverage, and the picture reads as RGB.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(iw), int(ih));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<uint8_t> row(iw * 3);
    for (size_t y = 0; y < ih; ++y) {
        if (MagickExportImagePixels(w.wand, 0, ssize_t(y), iw, 1, "RGB", CharPixel, row.data()) == MagickFalse) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        auto* out = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
        for (size_t x = 0; x < iw; ++x) {
            const uint32_t r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    // Read as colour whatever its pixels: the library does not say which
    // pictures were 1-bit bitmaps.
    *greyOnly = false;
    return s;
}

bool encode_pict(cairo_surface_t* image, std::vector<uint8_t>* out) {
    out->clear();
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (w < 1 || h < 1 || !pict_size_refusal(w, h).empty()) return false;
    cairo_surface_flush(image);
    const uint8_t* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // PICT keeps no alpha: pixels with alpha are taken as drawn over black,
    // which are cairo's premultiplied colours.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride);
        uint8_t* o = pixels.data() + size_t(y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x, o += 3) {
            o[0] = uint8_t(in[x] >> 16);
            o[1] = uint8_t(in[x] >> 8);
            o[2] = uint8_t(in[x]);
        }
    }
    std::vector<uint8_t> bytes;
    {
        ensure_library();
        Wand wd(uint64_t(w) * uint64_t(h));
        if (!wd.wand) return false;
        if (MagickConstituteImage(wd.wand, size_t(w), size_t(h), "RGB", CharPixel, pixels.data()) == MagickFalse ||
            MagickSetImageFormat(wd.wand, "PICT") == MagickFalse)
            return false;
        size_t length = 0;
        unsigned char* blob = MagickGetImageBlob(wd.wand, &length);
        if (!blob) return false;
        bytes.assign(blob, blob + length);
        MagickRelinquishMemory(blob);
    }  // the image's pixel cache goes before the one reading it back
    // The library's PICT writer is not trusted either: a file that does not
    // read back as the picture (it has mangled very narrow pictures) is not
    // written at all.
    bool grey = false;
    cairo_surface_t* back = decode_pict(bytes, &grey, uint64_t(w) * uint64_t(h));
    bool same = back && cairo_image_surface_get_width(back) == w && cairo_image_surface_get_height(back) == h;
    for (int y = 0; same && y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(back) +
                                                            ptrdiff_t(y) * cairo_image_surface_get_stride(back));
        const uint8_t* want = pixels.data() + size_t(y) * size_t(w) * 3;
        for (int x = 0; same && x < w; ++x, want += 3)
            same = (row[x] & 0xFFFFFFu) == (uint32_t(want[0]) << 16 | uint32_t(want[1]) << 8 | want[2]);
    }
    if (back) cairo_surface_destroy(back);
    if (!same) return false;
    *out = std::move(bytes);
    return true;
}
