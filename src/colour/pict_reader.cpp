#include "colour/pict_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "colour/packbits.h"
#include "colour/picture_decoding.h"
#include "platform/byte_stream.h"

namespace {

constexpr size_t kHeaderBytes = 512;
constexpr size_t kFrameAt = kHeaderBytes + 2;
constexpr size_t kOpcodesAt = kFrameAt + 8;
// PICT rectangles are 16-bit; no side may pass cairo's limit either.
constexpr int64_t kMaxSide = 32767;
// No packed row gives more than 64 bytes for each of its bytes (a repeat:
// two bytes for 128), nor a byte more than 8 pixels: a frame of more than
// 512 pixels for each byte of the picture cannot be drawn whole.
constexpr uint64_t kMostPixelsAByte = 512;
// What the pixmaps draw is bounded by the frame, not by the file's length:
// they may cover it a few times (a backdrop, then what lies on it; bands that
// overlap), a frame under 512 x 512 counted as that, so that small pictures
// of many small pixmaps read. So is what their rows take, packed rows
// unpacked, drawn or not: as many frames of 32-bit pixels.
constexpr uint64_t kFramesDrawn = 4;
constexpr uint64_t kLeastFrameDrawn = 512 * 512;
constexpr uint64_t kBytesAPixel = 4;
// Rows that end where these many opcodes the reader reads follow (or fewer,
// up to a pixmap or the end) account for their bytes: bytes that are not
// opcodes rarely read as so many.
constexpr int kOpcodesFollowing = 8;
// Opcodes that draw nothing the reader keeps (a no-op, a pen, a clip, a
// comment, a pattern, a pixmap outside the frame) may take no more bytes
// than one frame of 32-bit pixels (1 MB for a frame under 512 x 512): a
// picture is its pixmaps, and what it says besides is a small part of it.
// Each counts as 16 bytes at the least, what stepping over an opcode costs
// next to reading its data. Without the bound a frame of one pixel over a
// file of no-ops (zeros, in a version 2 picture) would be read to its end.
constexpr uint64_t kLeastOpcodeBytes = 16;
// After the end opcode only padding may follow: the reader looks at this
// many bytes of it (an opcode's longest data), enough to tell a picture
// whose opcodes lost their way, whose own bytes go on at once, and never
// reads a long tail of zeros to its end.
constexpr size_t kPaddingLooked = 64 * 1024;
// A file's bytes are read this many at a time as the opcodes come to them.
constexpr size_t kLoadedAtOnce = 256 * 1024;

struct Rect {
    int64_t top = 0, left = 0, bottom = 0, right = 0;
    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
};

Rect intersection(const Rect& a, const Rect& b) {
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
}

uint64_t area(const Rect& r) {
    return r.width() > 0 && r.height() > 0 ? uint64_t(r.width()) * uint64_t(r.height()) : 0;
}

std::string sides(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// How one row of a pixmap holds its pixels. QuickDraw draws a picture
// opaque: the pad (or alpha) byte of 32-bit pixels is not coverage.
enum class Pixels {
    Indexed,         // 1, 2, 4 or 8 bits a pixel, looked up in the colour table
    Direct16,        // x1 r5 g5 b5
    Direct32,        // x r g b
    Direct32Rgb,     // r g b, the pad byte dropped
    Direct32Planes,  // the row's reds, then greens, then blues (after the alphas of four planes)
};

struct PixmapForm {
    Pixels pixels = Pixels::Indexed;
    int depth = 1;           // bits a pixel
    int planes = 3;          // the component planes of a planar row
    uint64_t width = 0;      // pixels a row
    uint64_t rowBytes = 0;   // the pixmap's own row length
    uint64_t rowLength = 0;  // the bytes each row of the file gives
    bool packed = false;     // rows as PackBits, each led by its byte count
    size_t unit = 1;         // the PackBits unit: a byte, or a 16-bit pixel
};

// A bitmap's or pixmap's description, and the forms its rows may take.
struct Pixmap {
    Rect bounds;
    bool direct = false;
    int depth = 1;
    int packType = 0;  // a direct pixmap's, its default made explicit
    int cmpCount = 3;
    uint64_t rowBytes = 0;
    // Its rows of 8 bytes or more are packed (the packing opcodes, direct
    // packings 3 and 4); shorter ones QuickDraw gives as they are.
    bool packs = false;

    PixmapForm form(bool packed) const {
        PixmapForm f;
        f.depth = depth;
        f.width = uint64_t(bounds.width());
        f.rowBytes = rowBytes;
        f.rowLength = rowBytes;
        f.packed = packed;
        if (!direct) {
            f.pixels = Pixels::Indexed;
        } else if (depth == 16) {
            f.pixels = Pixels::Direct16;
            if (packed) {
                f.rowLength = 2 * f.width;
                f.unit = 2;
            }
        } else if (packed) {
            f.pixels = Pixels::Direct32Planes;
            f.planes = cmpCount;
            f.rowLength = uint64_t(cmpCount) * f.width;
        } else if (packType == 2 && rowBytes >= 8) {
            f.pixels = Pixels::Direct32Rgb;
            f.rowLength = 3 * f.width;
        } else {
            f.pixels = Pixels::Direct32;
        }
        return f;
    }
};

// A colour table: the colours of the pixel values it names.
struct Palette {
    std::array<uint32_t, 256> rgb{};
    std::array<bool, 256> named{};
};

// A 16-bit colour component to 8 bits, rounded (as the picture library
// gives colour tables, so pictures read as they always did).
uint32_t eight_bits(uint16_t v) { return (uint32_t(v) + 128) / 257; }

// A 5-bit component to 8 bits, its high bits repeated below: white stays white.
uint32_t five_to_eight(uint32_t v) { return (v << 3) | (v >> 2); }

// Pixel i of a row of indexed pixels of `depth` bits.
unsigned pixel_value(const uint8_t* row, uint64_t i, int depth) {
    const uint64_t bit = i * uint64_t(depth);
    return (row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
}

// How an opcode's data is laid out: bytes the reader steps over (then, for
// some, a text or data led by its length), data led by its own size, or a
// pattern or pixmap it reads.
enum class OpData { Bytes, BytesThenText, BytesThenData, SizedByWord, Pattern, Bits, Version, NotRead };
struct OpcodeData {
    OpData data = OpData::NotRead;
    uint8_t bytes = 0;
};

OpcodeData opcode_data(uint16_t op, int version) {
    // The drawing opcodes come in families of eight: five that draw, three
    // reserved.
    if (op >= 0x30 && op <= 0x8F && (op & 7) <= 4) {
        // The "same shape" half repeats the last shape: only arcs give new
        // angles.
        const bool same = (op & 8) != 0;
        const uint16_t family = op & 0xF0;
        if (same) return {OpData::Bytes, uint8_t(family == 0x60 ? 4 : 0)};
        if (family == 0x60) return {OpData::Bytes, 12};
        if (family >= 0x70) return {OpData::SizedByWord};
        return {OpData::Bytes, 8};
    }
    switch (op) {
        case 0x0000:
        case 0x001C:
        case 0x001E: return {OpData::Bytes, 0};
        case 0x0001: return {OpData::SizedByWord};
        case 0x0002:
        case 0x0009:
        case 0x000A:
        case 0x0010:
        case 0x0020: return {OpData::Bytes, 8};
        case 0x0003:
        case 0x0005:
        case 0x0008:
        case 0x000D:
        case 0x0015:
        case 0x0016:
        case 0x0023:
        case 0x00A0: return {OpData::Bytes, 2};
        case 0x0004: return {OpData::Bytes, 1};
        case 0x0006:
        case 0x0007:
        case 0x000B:
        case 0x000C:
        case 0x000E:
        case 0x000F:
        case 0x0021: return {OpData::Bytes, 4};
        case 0x0011: return {OpData::Version};
        case 0x0012:
        case 0x0013:
        case 0x0014: return {OpData::Pattern};
        case 0x001A:
        case 0x001B:
        case 0x001D:
        case 0x001F:
        case 0x0022: return {OpData::Bytes, 6};
        case 0x0028: return {OpData::BytesThenText, 4};
        case 0x0029:
        case 0x002A: return {OpData::BytesThenText, 1};
        case 0x002B: return {OpData::BytesThenText, 2};
        case 0x002C:
        case 0x002D:
        case 0x002E: return {OpData::BytesThenData, 0};
        case 0x0090:
        case 0x0091:
        case 0x0098:
        case 0x0099:
        case 0x009A:
        case 0x009B: return {OpData::Bits};
        case 0x00A1: return {OpData::BytesThenData, 2};
        case 0x0C00:
            if (version == 2) return {OpData::Bytes, 24};
            break;
    }
    return {};
}

// The picture's bytes as the reader comes to them: bytes in memory as they
// are; a file's read as far as the opcodes have gone, and kept from the
// opcode (or the row of a pixmap) being read on, so that a file costs what
// its opcodes read, in time and in memory, whatever its length.
class PictBytes {
public:
    explicit PictBytes(const PictureSource& source) : source_(source), size_(size_t(source.size())) {
        if (source.file() < 0) {
            data_ = source.memory().data();
            loaded_ = size_;
        }
    }
    size_t size() const { return size_; }
    // Byte i, and the bytes from it on, once loaded.
    uint8_t operator[](size_t i) const { return data_[i - base_]; }
    const uint8_t* at(size_t i) const { return data_ + (i - base_); }
    // Makes the bytes up to `end` readable; false when the file ends
    // before (a file that shrank while read ends where its reading did).
    bool load(size_t end) {
        if (end <= loaded_) return true;
        if (end > size_) return false;
        if (kept_ > base_) {
            file_.erase(file_.begin(), file_.begin() + ptrdiff_t(kept_ - base_));
            base_ = kept_;
        }
        const size_t want = std::min(size_, std::max(end, loaded_ + kLoadedAtOnce));
        file_.resize(want - base_);
        const size_t got = source_.read(loaded_, file_.data() + (loaded_ - base_), want - loaded_);
        if (got < want - loaded_) size_ = loaded_ + got;
        loaded_ += got;
        file_.resize(loaded_ - base_);
        data_ = file_.data();
        return end <= loaded_;
    }
    // The reading never comes back before `start`: a file's bytes before it
    // go at the next load.
    void keep_from(size_t start) {
        if (source_.file() >= 0) kept_ = std::min(start, loaded_);
    }
    // Where a picture that ends in its end opcode, then only zeros, ends:
    // after the last byte that is not zero, found among the last `looked`
    // bytes of the file, wherever the reading stands; 0 when they do not
    // end so.
    size_t end_before_padding(size_t looked) const {
        const size_t n = std::min(size_, looked);
        std::vector<uint8_t> tail(n);
        if (source_.read(size_ - n, tail.data(), n) != n) return 0;
        size_t k = n;
        while (k > 0 && tail[k - 1] == 0) --k;
        return k >= 2 && tail[k - 2] == 0x00 && tail[k - 1] == 0xFF ? size_ - n + k : 0;
    }

private:
    const PictureSource& source_;
    size_t size_;
    size_t base_ = 0, kept_ = 0, loaded_ = 0;  // file_ holds the bytes [base_, loaded_)
    std::vector<uint8_t> file_;
    const uint8_t* data_ = nullptr;
};

class Reader {
public:
    Reader(const PictureSource& source, const PictLimits& limits) : b_(source), limits_(limits) {}
    ~Reader() {
        if (image_) cairo_surface_destroy(image_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    cairo_surface_t* run(std::string* refusal) {
        const bool read = read_picture();
        if (refusal) *refusal = read ? std::string() : refusal_;
        if (!read) return nullptr;
        cairo_surface_mark_dirty(image_);
        return std::exchange(image_, nullptr);
    }

private:
    PictBytes b_;
    const PictLimits limits_;
    size_t at_ = 0;
    int version_ = 0;
    Rect frame_;
    cairo_surface_t* image_ = nullptr;
    uint8_t* data_ = nullptr;
    int stride_ = 0;
    // The frame's pixels the pixmaps draw, counted once for each pixmap.
    uint64_t drawn_ = 0;
    // The bytes the rows read so far take, packed rows unpacked.
    uint64_t unpacked_ = 0;
    // The bytes of the opcodes that draw nothing the reader keeps.
    uint64_t idle_ = 0;
    // The size word and the header's record after the version, for
    // packing_writers(), which weighs them when a pixmap's narrow rows read
    // both ways (and then once).
    unsigned sizeWord_ = 0;
    std::array<uint8_t, 28> record_{};
    bool recordRead_ = false;
    std::optional<bool> packingWriters_;
    std::vector<uint8_t> row_;  // one unpacked row
    std::string refusal_;

    bool read_picture() {
        if (!on_time()) return false;
        if (b_.size() < kOpcodesAt + 2 || !b_.load(kOpcodesAt + 2))
            return fail("the file ends inside the picture's header");
        at_ = kFrameAt;
        if (!rect(&frame_)) return false;
        if (frame_.width() < 1 || frame_.height() < 1) return fail("the picture's frame is empty");
        const std::string frameSides = sides(frame_.width(), frame_.height());
        if (!picture_size_allowed(uint64_t(frame_.width()), uint64_t(frame_.height()), limits_.maxPixels))
            return fail("its frame of " + frameSides + " pixels is larger than pictures are read");
        if (b_[at_] == 0x11 && b_[at_ + 1] == 0x01) {
            version_ = 1;
            at_ += 2;
        } else if (b_[at_] == 0x00 && b_[at_ + 1] == 0x11 && left() >= 4 && b_.load(at_ + 4) &&
                   b_[at_ + 2] == 0x02 && b_[at_ + 3] == 0xFF) {
            version_ = 2;
            at_ += 4;
        } else {
            return fail("it does not start as a version 1 or 2 picture");
        }
        sizeWord_ = unsigned(b_[kHeaderBytes] << 8 | b_[kHeaderBytes + 1]);
        recordRead_ = left() >= record_.size() && b_.load(at_ + record_.size());
        if (recordRead_) std::copy(b_.at(at_), b_.at(at_) + record_.size(), record_.begin());
        // The frame is allocated whole: only when the bytes could draw it.
        if (area(frame_) / kMostPixelsAByte > b_.size())
            return fail("its " + std::to_string(b_.size()) + " bytes hold fewer pixels than its frame of " +
                        frameSides);
        image_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(frame_.width()), int(frame_.height()));
        if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS) return fail("there is not enough memory for it");
        cairo_surface_flush(image_);
        data_ = cairo_image_surface_get_data(image_);
        stride_ = cairo_image_surface_get_stride(image_);
        while (true) {
            const size_t start = at_;
            const uint64_t drawn = drawn_;
            b_.keep_from(start);
            uint16_t op = 0;
            if (!next_opcode(&op)) return false;
            if (op == 0x00FF) break;
            if (!opcode(op)) return false;
            if (drawn_ > drawn) continue;  // a pixmap, bounded by what it draws
            idle_ += std::max<uint64_t>(at_ - start, kLeastOpcodeBytes);
            const uint64_t mostIdle = kBytesAPixel * std::max(area(frame_), kLeastFrameDrawn);
            if (idle_ > mostIdle)
                return fail("its opcodes that draw nothing take more than " + std::to_string(mostIdle) +
                            " bytes for its frame of " + frameSides);
        }
        // After the end only padding may follow: anything else is a picture
        // whose opcodes lost their way.
        if (!only_padding_follows()) return fail("bytes follow the end of the picture");
        if (drawn_ < area(frame_)) return fail("its pixmaps hold fewer pixels than its frame of " + frameSides);
        return true;
    }

    // Whether the picture is a writer's that packs every row, rows under 8
    // bytes too, where the format gives them as they are. QuickDraw marks
    // every version 2 picture it records three ways: its size word is its
    // length after the 512 free bytes (the low 16 bits) up to its end
    // opcode, its header opcode's record is OpenPicture's (version -1) or
    // OpenCPicture's with its resolution, and DefHilite follows the header.
    // ImageMagick, which packs every row, marks its pictures its own two
    // ways: a size word of 512 whatever the length, and an OpenCPicture
    // record with no resolution. The marks are weighed, not required: a
    // picture is the packing writer's when it bears a mark of that writer's
    // and no fewer of them than of QuickDraw's, so that a picture that lost
    // one mark (padded by a file transfer or a disk image, its size word
    // off by one, DefHilite or the resolution left out) keeps its reading,
    // and one that bears no mark of a packing writer follows the format.
    // The record is the 28 bytes after the version opcode; the end is looked
    // for past the padding the reader allows (kPaddingLooked).
    bool packing_writers() const {
        if (version_ == 1 || !recordRead_) return false;
        auto u16 = [&](size_t k) { return unsigned(record_[k] << 8 | record_[k + 1]); };
        auto u32 = [&](size_t k) { return u16(k) << 16 | u16(k + 2); };
        const size_t end = b_.end_before_padding(kPaddingLooked + 2);
        const bool sized = end > kHeaderBytes && sizeWord_ == ((end - kHeaderBytes) & 0xFFFF);
        const bool openPicture = u16(0) == 0x0C00 && u32(2) == 0xFFFFFFFF;
        const bool openCPicture = u16(0) == 0x0C00 && u16(2) == 0xFFFE;
        const bool resolution = u32(6) != 0 && u32(10) != 0, noResolution = u32(6) == 0 && u32(10) == 0;
        const int quickDraw = int(sized) + int(openPicture || (openCPicture && resolution)) + int(u16(26) == 0x001E);
        const int packing = int(!sized && sizeWord_ == 512) + int(openCPicture && noResolution);
        return packing > 0 && packing >= quickDraw;
    }

    size_t left() const { return b_.size() > at_ ? b_.size() - at_ : 0; }
    uint64_t most_drawn() const { return kFramesDrawn * std::max(area(frame_), kLeastFrameDrawn); }

    bool fail(std::string why) {
        if (refusal_.empty()) refusal_ = std::move(why);
        return false;
    }
    bool cut() { return fail("the file ends inside the picture"); }
    // Whether nothing but zeros follows where the reading stands, as far as
    // the reader looks (kPaddingLooked).
    bool only_padding_follows() {
        const size_t end = at_ + std::min(left(), kPaddingLooked);
        if (!b_.load(end)) return false;
        return std::all_of(b_.at(at_), b_.at(end), [](uint8_t v) { return v == 0; });
    }
    bool on_time() { return std::chrono::steady_clock::now() < limits_.end || fail("reading it took too long"); }

    bool skip(uint64_t n) {
        if (n > left()) return cut();
        at_ += size_t(n);
        return true;
    }
    bool byte(uint8_t* v) {
        if (left() < 1 || !b_.load(at_ + 1)) return cut();
        *v = b_[at_++];
        return true;
    }
    bool word(uint16_t* v) {
        if (left() < 2 || !b_.load(at_ + 2)) return cut();
        *v = uint16_t(b_[at_] << 8 | b_[at_ + 1]);
        at_ += 2;
        return true;
    }
    bool rect(Rect* r) {
        if (left() < 8 || !b_.load(at_ + 8)) return cut();
        auto s16 = [&](size_t k) { return int64_t(int16_t(uint16_t(b_[at_ + k] << 8 | b_[at_ + k + 1]))); };
        *r = {s16(0), s16(2), s16(4), s16(6)};
        at_ += 8;
        return true;
    }
    // Data that starts with its own size, counted in the size (regions, polygons).
    bool sized_by_word() {
        uint16_t n = 0;
        if (!word(&n)) return false;
        if (n < 10) return fail("a region or polygon is shorter than its own header");
        return skip(n - 2);
    }
    // A length word, then that many bytes.
    bool word_then_data() {
        uint16_t n = 0;
        return word(&n) && skip(n);
    }
    // A count byte, then that many characters.
    bool text() {
        uint8_t n = 0;
        return byte(&n) && skip(n);
    }

    // Version 1 opcodes are bytes, version 2 opcodes words on even offsets.
    bool next_opcode(uint16_t* op) {
        if (version_ == 2) return ((at_ & 1) == 0 || skip(1)) && word(op);
        uint8_t o = 0;
        if (!byte(&o)) return false;
        *op = o;
        return true;
    }

    bool opcode(uint16_t op) {
        const OpcodeData d = opcode_data(op, version_);
        switch (d.data) {
            case OpData::Pattern: return pixel_pattern();
            case OpData::Bits: return bits(op);
            case OpData::Version: return fail("the picture states its version twice");
            case OpData::NotRead: break;
            default: return step_over(d);
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", op);
        // A compressed image would be a second decoder's to read.
        if (op == 0x8200 || op == 0x8201)
            return fail(std::string("it holds a QuickTime image (opcode ") + hex + "), which is not read");
        return fail(std::string("it uses opcode ") + hex + ", which is not read");
    }

    // The data of an opcode that draws nothing the reader keeps.
    bool step_over(const OpcodeData& d) {
        switch (d.data) {
            case OpData::Bytes: return skip(d.bytes);
            case OpData::BytesThenText: return skip(d.bytes) && text();
            case OpData::BytesThenData: return skip(d.bytes) && word_then_data();
            case OpData::SizedByWord: return sized_by_word();
            default: return false;
        }
    }

    // Whether opcodes the reader reads follow where the reading stands, up
    // to a pixmap, a pattern, the end (with nothing but padding after it),
    // or a few opcodes: a few steps, whatever the picture holds.
    bool opcodes_follow() {
        for (int k = 0; k < kOpcodesFollowing; ++k) {
            uint16_t op = 0;
            if (!next_opcode(&op)) return false;
            if (op == 0x00FF) return only_padding_follows();
            const OpcodeData d = opcode_data(op, version_);
            if (d.data == OpData::Pattern || d.data == OpData::Bits) return true;
            if (!step_over(d)) return false;
        }
        return true;
    }

    // A colour pattern: its type, the 8-byte fallback pattern, then an RGB
    // colour or a small pixmap of its own, read but not drawn.
    bool pixel_pattern() {
        uint16_t type = 0;
        if (!word(&type) || !skip(8)) return false;
        if (type == 2) return skip(6);
        if (type != 1) return fail("a colour pattern has an unknown type");
        uint16_t rowWord = 0;
        Pixmap pixmap;
        Palette palette;
        return word(&rowWord) && description(rowWord, false, true, &pixmap, &palette) &&
               rows(pixmap, palette, Rect{}, 0, 0);
    }

    // BitsRect, BitsRgn, PackBitsRect, PackBitsRgn, DirectBitsRect and
    // DirectBitsRgn: a pixmap, its source and destination, the transfer mode
    // and (the Rgn half) a mask region, then its rows. The source's pixels
    // land on the destination at the same size, inside the frame.
    bool bits(uint16_t op) {
        const bool direct = op == 0x9A || op == 0x9B;
        if (direct && !skip(4)) return false;  // the unused base address
        uint16_t rowWord = 0;
        if (!word(&rowWord)) return false;
        Pixmap pixmap;
        Palette palette;
        Rect src, dst;
        if (!description(rowWord, direct, op >= 0x98, &pixmap, &palette) || !rect(&src) || !rect(&dst) ||
            !skip(2) || ((op & 1) != 0 && !sized_by_word()))
            return false;
        const Rect& bounds = pixmap.bounds;
        const int64_t dx = dst.left - src.left, dy = dst.top - src.top;
        const Rect from = intersection(src, bounds);
        const Rect to = intersection(
            intersection(Rect{from.top + dy, from.left + dx, from.bottom + dy, from.right + dx}, dst), frame_);
        drawn_ += area(to);
        if (drawn_ > most_drawn())
            return fail("its pixmaps draw more than " + std::to_string(most_drawn()) + " pixels over its frame of " +
                        sides(frame_.width(), frame_.height()));
        return rows(pixmap, palette, to, dx + bounds.left, dy + bounds.top);
    }

    // A bitmap's or pixmap's description after its row word: bounds, and for
    // a pixmap its pixel form and (unless direct) its colour table.
    bool description(uint16_t rowWord, bool direct, bool packedOp, Pixmap* p, Palette* palette) {
        Rect& bounds = p->bounds;
        if (!rect(&bounds)) return false;
        const bool isPixmap = (rowWord & 0x8000) != 0;
        if (direct && !isPixmap) return fail("a direct pixmap lacks its pixmap description");
        if (bounds.width() < 1 || bounds.height() < 1) return fail("a pixmap has empty bounds");
        if (bounds.width() > kMaxSide || bounds.height() > kMaxSide) return fail("a pixmap is too large");
        if (area(bounds) > limits_.maxPixels) return fail("it holds a pixmap larger than pictures are read");
        p->direct = direct;
        p->rowBytes = rowWord & 0x7FFF;
        uint16_t packType = 0, pixelSize = 1, cmpCount = 1;
        if (isPixmap) {
            uint16_t pmVersion = 0, pixelType = 0, cmpSize = 0;
            if (!word(&pmVersion) || !word(&packType) || !skip(4 + 4 + 4) || !word(&pixelType) || !word(&pixelSize) ||
                !word(&cmpCount) || !word(&cmpSize) || !skip(4 + 4 + 4))
                return false;
            if (direct) {
                if (pixelSize != 16 && pixelSize != 32) return fail("a direct pixmap has an unknown pixel size");
                if (cmpCount != 3 && cmpCount != 4) return fail("a direct pixmap has an unknown component count");
                // The default packing is the pixel size's own.
                if (packType == 0) packType = pixelSize == 16 ? 3 : 4;
                if (packType > 4 || (pixelSize == 16 && (packType == 2 || packType == 4)) ||
                    (pixelSize == 32 && packType == 3))
                    return fail("a " + std::to_string(pixelSize) + "-bit pixmap has an unknown packing (" +
                                std::to_string(packType) + ")");
            } else {
                if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8)
                    return fail("an indexed pixmap has an unknown pixel size");
                if (!colour_table(pixelSize, palette)) return false;
            }
        } else {
            // A bitmap: its 0 bits white, its 1 bits black.
            palette->rgb[0] = 0xFFFFFF;
            palette->named[0] = palette->named[1] = true;
        }
        p->depth = pixelSize;
        p->packType = packType;
        p->cmpCount = cmpCount;
        p->packs = direct ? packType >= 3 : packedOp;
        const uint64_t width = uint64_t(bounds.width()), needed = (width * pixelSize + 7) / 8;
        if (p->rowBytes < needed)
            return fail("a pixmap's rows of " + std::to_string(p->rowBytes) + " bytes cannot hold its " +
                        std::to_string(width) + " pixels");
        return true;
    }

    // The colours a pixmap's values stand for: each entry names its value,
    // or (a device's table) is the value of its place.
    bool colour_table(int pixelSize, Palette* palette) {
        uint16_t flags = 0, ctSize = 0;
        if (!skip(4) || !word(&flags) || !word(&ctSize)) return false;
        if (ctSize > 255) return fail("a colour table has more than 256 colours");
        if (uint64_t(ctSize + 1) * 8 > left()) return cut();
        for (unsigned i = 0; i <= ctSize; ++i) {
            uint16_t value = 0, r = 0, g = 0, b = 0;
            word(&value);
            word(&r);
            word(&g);
            word(&b);
            const unsigned index = (flags & 0x8000) != 0 ? i : value;
            if (index >> pixelSize) continue;  // a value no pixel of this size holds
            palette->rgb[index] = eight_bits(r) << 16 | eight_bits(g) << 8 | eight_bits(b);
            palette->named[index] = true;
        }
        return true;
    }

    // The rows of a pixmap, each read and, where `to` holds it, drawn: pixel
    // (x, y) of the pixmap lands on (x + shiftX, y + shiftY) of the picture.
    //
    // Rows under 8 bytes of a pixmap whose longer rows are packed QuickDraw
    // gives as they are, and writers that pack every row (ImageMagick) give
    // packed. Which a pixmap holds is decided once for the pixmap, from all
    // its rows and what the picture carries beyond them:
    //   - a reading accounts for the rows when every row reads in it (a
    //     packed row's count and runs give exactly the row), every pixel is
    //     one its colour table names, and opcodes follow the last row;
    //   - where one reading alone accounts, it is taken;
    //   - where both do, the rows are taken packed when the picture's marks
    //     weigh for a writer that packs every row (packing_writers), as
    //     they are, as the format gives them, when they do not;
    //   - where neither does, the rows are read as they are, and refused
    //     naming the cause.
    // Both readings account more often than chance would have it: an
    // incompressible packed row's count and padding often add up to a row
    // as it is (one black 32-bit pixel packed is 02 FE 00 and a pad byte,
    // a red pixel as it is), and QuickDraw's rows that begin with their own
    // length less one and runs that end the row (16-bit 03FF 7C00, 8-bit
    // 03 80 FD xx, 1-bit 02 FE 00) unpack exactly too. Rows so short cost a
    // few times their bytes to read either way, and the opcodes looked at
    // after them a few steps.
    bool rows(const Pixmap& p, const Palette& palette, const Rect& to, int64_t shiftX, int64_t shiftY) {
        PixmapForm f = p.form(p.packs && p.rowBytes >= 8);
        if (p.packs && p.rowBytes < 8) {
            const PixmapForm packed = p.form(true);
            if (!packingWriters_) packingWriters_ = packing_writers();
            if (*packingWriters_ ? accounts(p.bounds, packed, palette)
                                 : !accounts(p.bounds, f, palette) && accounts(p.bounds, packed, palette))
                f = packed;
        }
        return read_rows(p.bounds, f, palette, &to, shiftX, shiftY);
    }

    // Whether rows read in form f give only pixels their colour table names
    // and end where opcodes follow. Nothing is drawn, and the reading stays
    // where it was.
    bool accounts(const Rect& bounds, const PixmapForm& f, const Palette& palette) {
        const size_t start = at_;
        const bool read = read_rows(bounds, f, palette, nullptr, 0, 0) && opcodes_follow();
        at_ = start;
        refusal_.clear();
        return read;
    }

    // The rows in form f: with `to`, each drawn where `to` holds it; without,
    // each looked up in the colour table. Before the first row, the bytes
    // left must hold every row: a packed row gives at most 64 bytes for each
    // of its bytes (256 for three bytes of 16-bit pixels).
    bool read_rows(const Rect& bounds, const PixmapForm& f, const Palette& palette, const Rect* to, int64_t shiftX,
                   int64_t shiftY) {
        const uint64_t height = uint64_t(bounds.height());
        // A packed row's count is a word when its rows are longer than 250
        // bytes; the picture library (and so this program's older files)
        // made it a word when they unpack to more than 200. Where the two
        // differ, the first row tells which the picture uses.
        const bool wordByRowBytes = f.rowBytes > 250, wordByLength = f.rowLength > 200;
        uint64_t leastRow = f.rowLength;
        if (f.packed) {
            const uint64_t runs = f.unit == 2 ? (f.rowLength * 3 + 255) / 256 : (f.rowLength + 63) / 64;
            leastRow = (wordByRowBytes && wordByLength ? 2 : 1) + runs;
            row_.resize(size_t(f.rowLength));
        }
        if (height > left() / leastRow)
            return fail("a pixmap of " + sides(bounds.width(), height) + " pixels needs more bytes than the " +
                        std::to_string(left()) + " left in the file");
        if (to) {
            unpacked_ += height * f.rowLength;
            if (unpacked_ > kBytesAPixel * most_drawn())
                return fail(std::string(f.packed ? "its packed rows unpack to" : "its rows take") + " more than " +
                            std::to_string(kBytesAPixel * most_drawn()) + " bytes for its frame of " +
                            sides(frame_.width(), frame_.height()));
        }
        const bool drawing = to && area(*to) > 0;
        bool wordCount = wordByRowBytes;
        for (uint64_t y = 0; y < height; ++y) {
            if (!on_time()) return false;
            // Rows read to be drawn are read once: a file's bytes before the
            // row go, so that what a pixmap holds is never kept whole.
            if (to) b_.keep_from(at_);
            const int64_t py = int64_t(y) + shiftY;
            const bool drawRow = drawing && py >= to->top && py < to->bottom;
            if (!f.packed && !b_.load(at_ + size_t(f.rowLength))) return cut();
            const uint8_t* row = f.packed ? row_.data() : b_.at(at_);
            if (!f.packed) {
                at_ += size_t(f.rowLength);
            } else {
                const size_t start = at_;
                RowRead read = packed_row(wordCount, f);
                if (read.result != RowResult::Read && y == 0 && wordByRowBytes != wordByLength) {
                    at_ = start;
                    wordCount = wordByLength;
                    read = packed_row(wordCount, f);
                }
                if (read.result == RowResult::Cut) return cut();
                if (read.result == RowResult::Damaged)
                    return fail("a packed row of " + std::to_string(read.count) + " bytes does not unpack to its " +
                                std::to_string(f.rowLength) + " bytes");
                row = row_.data();
            }
            if (!to && !in_table(row, f, palette)) return fail("a pixel's colour is not in its colour table");
            if (drawRow && !draw(row, f, palette, py, to->left, to->right, shiftX)) return false;
        }
        return true;
    }

    // One packed row: its count, then runs that give exactly the row's
    // bytes from exactly the count's bytes.
    enum class RowResult { Read, Cut, Damaged };
    struct RowRead {
        RowResult result = RowResult::Cut;
        uint64_t count = 0;
    };
    RowRead packed_row(bool wordCount, const PixmapForm& f) {
        RowRead read;
        if (left() < (wordCount ? 2u : 1u) || !b_.load(at_ + (wordCount ? 2u : 1u))) return read;
        read.count = wordCount ? uint64_t(b_[at_] << 8 | b_[at_ + 1]) : b_[at_];
        at_ += wordCount ? 2 : 1;
        if (read.count > left() || !b_.load(at_ + size_t(read.count))) return read;
        ByteReader in(b_.at(at_), size_t(read.count));
        read.result = unpack_bits(in, row_.data(), row_.size(), f.unit) && in.remaining() == 0 ? RowResult::Read
                                                                                               : RowResult::Damaged;
        at_ += size_t(read.count);
        return read;
    }

    // Whether the colour table names every pixel of a whole row.
    static bool in_table(const uint8_t* row, const PixmapForm& f, const Palette& palette) {
        if (f.pixels != Pixels::Indexed) return true;
        for (uint64_t i = 0; i < f.width; ++i)
            if (!palette.named[pixel_value(row, i, f.depth)]) return false;
        return true;
    }

    // The pixels of picture columns [from, to) of picture row py.
    bool draw(const uint8_t* row, const PixmapForm& f, const Palette& palette, int64_t py, int64_t from, int64_t to,
              int64_t shiftX) {
        auto* out = reinterpret_cast<uint32_t*>(data_ + (py - frame_.top) * stride_);
        const uint64_t w = f.width;
        for (int64_t x = from; x < to; ++x) {
            const uint64_t i = uint64_t(x - shiftX);
            uint32_t rgb = 0;
            switch (f.pixels) {
                case Pixels::Indexed: {
                    const unsigned value = pixel_value(row, i, f.depth);
                    if (!palette.named[value]) return fail("a pixel's colour is not in its colour table");
                    rgb = palette.rgb[value];
                    break;
                }
                case Pixels::Direct16: {
                    const uint32_t v = uint32_t(row[2 * i] << 8 | row[2 * i + 1]);
                    rgb =
                        five_to_eight((v >> 10) & 31) << 16 | five_to_eight((v >> 5) & 31) << 8 | five_to_eight(v & 31);
                    break;
                }
                case Pixels::Direct32:
                    rgb = uint32_t(row[4 * i + 1]) << 16 | uint32_t(row[4 * i + 2]) << 8 | row[4 * i + 3];
                    break;
                case Pixels::Direct32Rgb:
                    rgb = uint32_t(row[3 * i]) << 16 | uint32_t(row[3 * i + 1]) << 8 | row[3 * i + 2];
                    break;
                case Pixels::Direct32Planes: {
                    const uint8_t* red = row + (f.planes == 4 ? w : 0);
                    rgb = uint32_t(red[i]) << 16 | uint32_t(red[w + i]) << 8 | red[2 * w + i];
                    break;
                }
            }
            out[x - frame_.left] = 0xFF000000u | rgb;
        }
        return true;
    }
};

}  // namespace

cairo_surface_t* read_pict(const PictureSource& source, const PictLimits& limits, std::string* refusal) {
    return Reader(source, limits).run(refusal);
}

cairo_surface_t* read_pict(std::span<const uint8_t> bytes, const PictLimits& limits, std::string* refusal) {
    return read_pict(PictureSource(bytes), limits, refusal);
}
