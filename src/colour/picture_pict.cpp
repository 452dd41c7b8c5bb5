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
// What a read may cost is bounded before the library runs: the opcodes are
// walked first and a picture whose pixmaps its bytes cannot hold, that
// leaves part of its frame undrawn, or whose pixmaps would cost the library
// more to unpack than its frame is worth, never reaches the library.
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

#include "colour/pict_opcodes.h"
#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"

namespace {

// The header every PICT file starts with: 512 bytes left to the application,
// the 16-bit size, the frame (top, left, bottom, right), then the version
// opcode: 0x11 0x01 for version 1, 0x0011 0x02FF for version 2.
constexpr size_t kHeaderBytes = 512;
constexpr size_t kFrameAt = kHeaderBytes + 2;
constexpr size_t kVersionAt = kFrameAt + 8;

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

// What the library spends to unpack a pixmap, as measured: it sizes its
// buffer as if every row held at least 32 KB (0x8000 is added to the width),
// four bytes a pixel for direct pixels, clears the buffer whole before it
// unpacks a row, and keeps the pixmap's pixels in a cache of their own. A
// pixmap 1 pixel wide thus costs 32 or 128 KB a row however few bytes its
// rows hold, and all of its rows whatever part of it is drawn.
uint64_t unpacking_bytes(const PictPixmap& p) {
    const uint64_t width = uint64_t(p.width);
    const uint64_t rowBuffer = (width | 0x8000) * (p.direct ? 4 : 1);
    return uint64_t(p.height) * (rowBuffer + width * kCacheBytesPerPixel);
}

// What a picture may make the library spend unpacking its pixmaps, the
// buffers of all pixmaps together (each is cleared whole, so the sum is also
// the time): up to four times what one direct pixmap the size of its frame
// costs, so that pictures made of strips or tiles read, but no more than
// 4 KB for each pixel of its frame (the library's own cache keeps 8 bytes a
// pixel), and never less than a floor that any small picture fits (a 100 x
// 100 picture costs 13 MB). A pixmap far taller than what it draws, or a
// frame a few pixels wide and thousands of rows tall, is refused.
constexpr uint64_t kUnpackingFloor = uint64_t(32) << 20;
constexpr uint64_t kUnpackingFrames = 4;
constexpr uint64_t kUnpackingPerPixel = 4096;

uint64_t unpacking_budget(int64_t frameWidth, int64_t frameHeight) {
    const uint64_t frame = unpacking_bytes({frameWidth, frameHeight, true});
    const uint64_t pixels = uint64_t(frameWidth) * uint64_t(frameHeight);
    return std::max(kUnpackingFloor, std::min(kUnpackingFrames * frame, kUnpackingPerPixel * pixels));
}

std::string megabytes(uint64_t bytes) {
    return std::to_string(std::max<uint64_t>((bytes + (1 << 19)) >> 20, 1)) + " MB";
}

// Why the pixmaps would cost the library more than the frame allows, or
// empty. Decided before the library runs, for reading and for writing.
std::string unpacking_refusal(int64_t frameWidth, int64_t frameHeight, const std::vector<PictPixmap>& pixmaps) {
    const uint64_t budget = unpacking_budget(frameWidth, frameHeight);
    uint64_t total = 0;
    const PictPixmap* dearest = nullptr;
    for (const PictPixmap& p : pixmaps) {
        const uint64_t cost = unpacking_bytes(p);
        total += cost;
        if (!dearest || cost > unpacking_bytes(*dearest)) dearest = &p;
    }
    if (total <= budget) return {};
    const std::string allowed = ", more than the " + megabytes(budget) + " a picture of " +
                                std::to_string(frameWidth) + " x " + std::to_string(frameHeight) + " pixels may";
    const uint64_t dearestCost = unpacking_bytes(*dearest);
    if (dearestCost > budget)
        return "its pixmap of " + std::to_string(dearest->width) + " x " + std::to_string(dearest->height) +
               " pixels would cost the PICT reader " + megabytes(dearestCost) + " to unpack (" +
               std::to_string((dearestCost / uint64_t(dearest->height)) >> 10) + " KB a row)" + allowed;
    return "its " + std::to_string(pixmaps.size()) + " pixmaps would cost the PICT reader " + megabytes(total) +
           " to unpack" + allowed;
}

// Each read or write is cancelled once it runs longer than this, and a
// second more for each half million pixels: a large picture takes its time
// on a busy machine.
std::atomic<int64_t> gDeadlineMs{30000};
// The point no call runs past, as the steady clock's count; 0: none.
std::atomic<std::chrono::steady_clock::rep> gEnd{0};
constexpr uint64_t kPixelsASecond = 500'000;

// A cancelled step does not always fail the call (the PICT reader keeps
// what it drew so far): the deadline remembers that it cancelled, and the
// call's result is then not used.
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
    explicit Wand(uint64_t pixels)
        : wand(ensure_library() ? NewMagickWand() : nullptr),
          deadline{std::chrono::steady_clock::now() + std::chrono::milliseconds(gDeadlineMs.load()) +
                   std::chrono::seconds(pixels / kPixelsASecond)} {
        using std::chrono::steady_clock;
        if (const auto end = gEnd.load(); end != 0)
            deadline.end = std::min(deadline.end, steady_clock::time_point(steady_clock::duration(end)));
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
    // Its reader keeps a second copy while it unpacks the rows, and every
    // picture written is read back.
    const uint64_t most = std::min<uint64_t>(GetMagickResourceLimit(MemoryResource) / (2 * kCacheBytesPerPixel),
                                             GetMagickResourceLimit(AreaResource));
    if (uint64_t(width) * uint64_t(height) > most)
        return "PICT pictures are written with at most " + std::to_string(most) +
               " pixels here (the memory the PICT library may use); " + size + " is too large";
    // It is written as one direct pixmap, which must read back.
    if (std::string dear = unpacking_refusal(width, height, {{width, height, true}}); !dear.empty())
        return "a PICT picture of " + size + " could not be read back: " + dear;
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
    auto refuse = [&](std::string why) -> cairo_surface_t* {
        if (refusal) *refusal = std::move(why);
        return nullptr;
    };
    if (refusal) refusal->clear();
    if (!is_pict(bytes)) return refuse("it is not a PICT picture");
    // The opcodes are walked before the library sees a byte: what it may
    // allocate is then bounded by what the bytes hold.
    const PictWalk walk = walk_pict(bytes);
    if (!walk.ok) return refuse(walk.refusal);
    if (!picture_size_allowed(uint64_t(walk.frameWidth), uint64_t(walk.frameHeight), maxPixels))
        return refuse("its frame of " + std::to_string(walk.frameWidth) + " x " + std::to_string(walk.frameHeight) +
                      " pixels is larger than pictures are read");
    if (walk.largestPixmap > maxPixels) return refuse("it holds a pixmap larger than pictures are read");
    if (std::string dear = unpacking_refusal(walk.frameWidth, walk.frameHeight, walk.unpacked); !dear.empty())
        return refuse(std::move(dear));
    Wand w(std::max<uint64_t>(walk.largestPixmap, uint64_t(walk.frameWidth) * uint64_t(walk.frameHeight)));
    if (!w.wand || MagickSetFormat(w.wand, "PICT") == MagickFalse)
        return refuse("the PICT reader could not be started under its limits");
    if (std::chrono::steady_clock::now() >= w.deadline.end) return refuse("reading it took too long");
    // A damaged picture is refused whole, also when the library would give
    // what it read before the damage with a warning.
    const bool read = MagickReadImageBlob(w.wand, bytes.data(), bytes.size()) == MagickTrue;
    if (w.deadline.passed) return refuse("reading it took too long");
    if (!read || MagickGetExceptionType(w.wand) != UndefinedException) return refuse("it is damaged");
    if (MagickGetNumberImages(w.wand) < 1) return refuse("it holds no picture");
    MagickSetFirstIterator(w.wand);
    const size_t iw = MagickGetImageWidth(w.wand), ih = MagickGetImageHeight(w.wand);
    // The picture is its frame: one that reads as fewer pixels is not whole.
    if (uint64_t(iw) * ih < uint64_t(walk.frameWidth) * uint64_t(walk.frameHeight))
        return refuse("it reads as fewer pixels than its frame");
    if (!picture_size_allowed(iw, ih, maxPixels)) return refuse("it reads larger than pictures are read");
    // QuickDraw draws a PICT opaque: the fourth byte of its 32-bit pixels is
    // not coverage, and the picture reads as RGB.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(iw), int(ih));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return refuse("there is not enough memory for it");
    }
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<uint8_t> row(iw * 3);
    for (size_t y = 0; y < ih; ++y) {
        if (MagickExportImagePixels(w.wand, 0, ssize_t(y), iw, 1, "RGB", CharPixel, row.data()) == MagickFalse) {
            cairo_surface_destroy(s);
            return refuse("it is damaged");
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
