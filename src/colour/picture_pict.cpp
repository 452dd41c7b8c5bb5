// PICT pictures: read by our own reader (colour/pict_reader.h), written
// through ImageMagick's MagickWand.
//
// ImageMagick is large and its readers have a long record of faults, so it
// is held to writing PICT alone: it is handed our pixels, never a file's
// bytes; every other coder and every delegate and path is refused by policy,
// and the pixel cache is held to the sizes the other readers accept, in
// memory only. A picture it writes is read back by our reader before it is
// kept.
//
// The library's own time limit is not set: it counts from the process's
// first picture and then ends the whole process, which would close the
// editor with its documents. Each write has its own deadline instead,
// through the wand's progress monitor, which cancels the one call; each read
// has the same deadline, which our reader checks row by row.
//
// ImageMagick 7 keeps the wand's header in MagickWand/, 6 in wand/.
#if KORVANE_MAGICKWAND_7
#include <MagickWand/MagickWand.h>
#else
#include <wand/MagickWand.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <mutex>
#include <vector>

#include "colour/pict_reader.h"
#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"

namespace {

// The header every PICT file starts with: 512 bytes left to the application,
// the 16-bit size, the frame (top, left, bottom, right), then the version
// opcode: 0x11 0x01 for version 1, 0x0011 0x02FF for version 2.
constexpr size_t kHeaderBytes = 512;
constexpr size_t kFrameAt = kHeaderBytes + 2;
constexpr size_t kVersionAt = kFrameAt + 8;

// Only the PICT coder may run (the program only writes through it), nothing
// may run a delegate, and no file may be named indirectly (@file) or read
// from a path.
constexpr const char* kPolicy = R"(<policymap>
  <policy domain="delegate" rights="none" pattern="*" />
  <policy domain="coder" rights="none" pattern="*" />
  <policy domain="coder" rights="read|write" pattern="PICT" />
  <policy domain="path" rights="none" pattern="@*" />
  <policy domain="module" rights="none" pattern="{PS,PDF,XPS,MSL,MVG,SVG,URL,TEXT,LABEL}" />
</policymap>)";

// Q16 keeps four 16-bit channels a pixel in its cache.
constexpr MagickSizeType kCacheBytesPerPixel = 8;

struct Limit {
    ResourceType type;
    MagickSizeType value;
};
// No pixel cache on disk, and no thread pool beside the program's own.
constexpr Limit kLimits[] = {
    {WidthResource, kMaxPictureSide},
    {HeightResource, kMaxPictureSide},
    {AreaResource, kMaxPicturePixels},
    {MemoryResource, kMaxPicturePixels * kCacheBytesPerPixel},
    {MapResource, kMaxPicturePixels * kCacheBytesPerPixel},
    {DiskResource, 0},
    {ThreadResource, 1},
};

// The system's policy file may raise limits or have been read with other
// values: ours must hold in every call, so they are checked before each one.
bool limits_hold() {
    for (const Limit& l : kLimits)
        if (GetMagickResourceLimit(l.type) > l.value) return false;
    return true;
}

// False when the policy or a limit could not be set: PICT is then refused.
bool start_library() {
    MagickWandGenesis();
    ExceptionInfo* exception = AcquireExceptionInfo();
    const bool policy = SetMagickSecurityPolicy(kPolicy, exception) == MagickTrue &&
                        exception->severity == UndefinedException;
    DestroyExceptionInfo(exception);
    bool limits = true;
    for (const Limit& l : kLimits) limits = SetMagickResourceLimit(l.type, l.value) == MagickTrue && limits;
    return policy && limits && limits_hold();
}

// Each read or write is cancelled once it runs longer than this, and a
// second more for each half million pixels: a large picture takes its time
// on a busy machine.
std::atomic<int64_t> gDeadlineMs{30000};
// The point no call runs past, as the steady clock's count; 0: none.
std::atomic<std::chrono::steady_clock::rep> gEnd{0};
constexpr uint64_t kPixelsASecond = 500'000;

// The end of a call that starts now and handles this many pixels.
std::chrono::steady_clock::time_point call_end(uint64_t pixels) {
    using std::chrono::steady_clock;
    steady_clock::time_point end = steady_clock::now() + std::chrono::milliseconds(gDeadlineMs.load()) +
                                   std::chrono::seconds(pixels / kPixelsASecond);
    if (const auto hardEnd = gEnd.load(); hardEnd != 0)
        end = std::min(end, steady_clock::time_point(steady_clock::duration(hardEnd)));
    return end;
}

// A cancelled step does not always fail the call: the deadline remembers
// that it cancelled, and the call's result is then not used.
struct Deadline {
    std::chrono::steady_clock::time_point end;
    bool passed = false;
};

extern "C" MagickBooleanType within_deadline(const char*, const MagickOffsetType, const MagickSizeType,
                                            void* clientData) {
    auto* deadline = static_cast<Deadline*>(clientData);
    if (std::chrono::steady_clock::now() < deadline->end) return MagickTrue;
    deadline->passed = true;
    return MagickFalse;
}

bool ensure_library() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = start_library(); });
    return ready && limits_hold();
}

// A wand exists only when the library runs under our policy and limits.
struct Wand {
    MagickWand* wand = nullptr;
    Deadline deadline;
    explicit Wand(uint64_t pixels) : wand(ensure_library() ? NewMagickWand() : nullptr), deadline{call_end(pixels)} {
        if (wand) MagickSetProgressMonitor(wand, within_deadline, &deadline);
    }
    ~Wand() {
        if (wand) DestroyMagickWand(wand);
    }
    Wand(const Wand&) = delete;
    Wand& operator=(const Wand&) = delete;
};

}  // namespace

bool pict_library_start() { return ensure_library(); }

void set_pict_deadline(std::chrono::milliseconds deadline) { gDeadlineMs = deadline.count(); }

void set_pict_end(std::chrono::steady_clock::time_point end) { gEnd = end.time_since_epoch().count(); }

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
    // It holds the picture in its pixel cache while it packs the rows into
    // the file's bytes: half its memory leaves room for them.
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

cairo_surface_t* decode_pict(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels,
                             std::string* refusal) {
    *greyOnly = false;  // read as colour whatever its pixels
    if (!is_pict(bytes)) {
        if (refusal) *refusal = "it is not a PICT picture";
        return nullptr;
    }
    // The reader draws the largest picture in a fraction of the deadline:
    // it needs no more time for more pixels.
    return read_pict(bytes, {maxPixels, call_end(0)}, refusal);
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
