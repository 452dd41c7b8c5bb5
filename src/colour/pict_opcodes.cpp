#include "colour/pict_opcodes.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kFrameAt = 512 + 2;
constexpr size_t kOpcodesAt = kFrameAt + 8;
// PICT rectangles are 16-bit; no side may pass cairo's limit either.
constexpr int64_t kMaxSide = 32767;

struct Rect {
    int64_t top = 0, left = 0, bottom = 0, right = 0;
    int64_t width() const { return right - left; }
    int64_t height() const { return bottom - top; }
};

uint64_t overlap(const Rect& a, const Rect& b) {
    const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? uint64_t(w) * uint64_t(h) : 0;
}

class Walker {
public:
    explicit Walker(std::span<const uint8_t> bytes) : b_(bytes) {}

    PictWalk run() {
        if (b_.size() < kOpcodesAt + 2) return refuse("the file ends inside the picture's header");
        at_ = kFrameAt;
        if (!rect(&frame_)) return result_;
        if (frame_.width() < 1 || frame_.height() < 1) return refuse("the picture's frame is empty");
        result_.frameWidth = frame_.width();
        result_.frameHeight = frame_.height();
        if (b_[at_] == 0x11 && b_[at_ + 1] == 0x01) {
            result_.version = 1;
            at_ += 2;
        } else if (b_[at_] == 0x00 && b_[at_ + 1] == 0x11 && left() >= 4 && b_[at_ + 2] == 0x02 &&
                   b_[at_ + 3] == 0xFF) {
            result_.version = 2;
            at_ += 4;
        } else {
            return refuse("it does not start as a version 1 or 2 picture");
        }
        while (true) {
            // Version 2 opcodes are words on even offsets.
            if (result_.version == 2 && (at_ & 1) && !skip(1)) return result_;
            uint16_t op = 0;
            if (result_.version == 1) {
                uint8_t o = 0;
                if (!byte(&o)) return result_;
                op = o;
            } else if (!word(&op)) {
                return result_;
            }
            if (op == 0x00FF) break;
            if (!opcode(op)) return result_;
        }
        // After the end only padding may follow: anything else is a picture
        // whose opcodes lost their way.
        for (size_t k = at_; k < b_.size(); ++k)
            if (b_[k] != 0) return refuse("bytes follow the end of the picture");
        if (result_.drawnPixels < uint64_t(frame_.width()) * uint64_t(frame_.height()))
            return refuse("its pixmaps hold fewer pixels than its frame of " + std::to_string(frame_.width()) +
                          " x " + std::to_string(frame_.height()));
        result_.ok = true;
        return result_;
    }

private:
    std::span<const uint8_t> b_;
    size_t at_ = 0;
    Rect frame_;
    PictWalk result_;

    size_t left() const { return b_.size() - at_; }

    PictWalk refuse(std::string why) {
        if (result_.refusal.empty()) result_.refusal = std::move(why);
        result_.ok = false;
        return result_;
    }
    bool fail(std::string why) {
        refuse(std::move(why));
        return false;
    }
    bool cut() { return fail("the file ends inside the picture"); }

    bool skip(uint64_t n) {
        if (n > left()) return cut();
        at_ += size_t(n);
        return true;
    }
    bool byte(uint8_t* v) {
        if (left() < 1) return cut();
        *v = b_[at_++];
        return true;
    }
    bool word(uint16_t* v) {
        if (left() < 2) return cut();
        *v = uint16_t(b_[at_] << 8 | b_[at_ + 1]);
        at_ += 2;
        return true;
    }
    bool rect(Rect* r) {
        if (left() < 8) return cut();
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

    bool opcode(uint16_t op) {
        // The drawing opcodes come in families of eight: five that draw, three
        // reserved.
        if (op >= 0x30 && op <= 0x8F && (op & 7) <= 4) {
            // The "same shape" half repeats the last shape: only arcs give
            // new angles.
            const bool same = (op & 8) != 0;
            const uint16_t family = op & 0xF0;
            if (same) return family == 0x60 ? skip(4) : true;
            switch (family) {
                case 0x30:
                case 0x40:
                case 0x50: return skip(8);
                case 0x60: return skip(12);
                case 0x70:
                case 0x80: return sized_by_word();
            }
        }
        switch (op) {
            case 0x0000:
            case 0x001C:
            case 0x001E: return true;
            case 0x0001: return sized_by_word();
            case 0x0002:
            case 0x0009:
            case 0x000A:
            case 0x0010: return skip(8);
            case 0x0003:
            case 0x0005:
            case 0x0008:
            case 0x000D:
            case 0x0015:
            case 0x0016:
            case 0x00A0: return skip(2);
            case 0x0004: return skip(1);
            case 0x0006:
            case 0x0007:
            case 0x000B:
            case 0x000C:
            case 0x000E:
            case 0x000F:
            case 0x0021: return skip(4);
            case 0x0011: return fail("the picture states its version twice");
            case 0x0012:
            case 0x0013:
            case 0x0014: return pixel_pattern();
            case 0x001A:
            case 0x001B:
            case 0x001D:
            case 0x001F:
            case 0x0022: return skip(6);
            case 0x0020: return skip(8);
            case 0x0023: return skip(2);
            case 0x0028: return skip(4) && text();
            case 0x0029:
            case 0x002A: return skip(1) && text();
            case 0x002B: return skip(2) && text();
            case 0x002C:
            case 0x002D:
            case 0x002E: return word_then_data();
            case 0x0090:
            case 0x0091:
            case 0x0098:
            case 0x0099: return bits(op, false);
            case 0x009A:
            case 0x009B: return bits(op, true);
            case 0x00A1: return skip(2) && word_then_data();
            case 0x0C00:
                if (result_.version == 2) return skip(24);
                break;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", op);
        return fail(std::string("it uses opcode ") + hex + ", which is not read");
    }

    // A colour pattern: its type, the 8-byte fallback pattern, then an RGB
    // colour or a small pixmap of its own.
    bool pixel_pattern() {
        uint16_t type = 0;
        if (!word(&type) || !skip(8)) return false;
        if (type == 2) return skip(6);
        if (type != 1) return fail("a colour pattern has an unknown type");
        uint16_t rowWord = 0;
        if (!word(&rowWord)) return false;
        Rect bounds;
        return pixmap(rowWord, false, &bounds) && rows(rowWord, false, bounds, 0x98);
    }

    // BitsRect, BitsRgn, PackBitsRect, PackBitsRgn (direct = false) and
    // DirectBitsRect, DirectBitsRgn (direct = true).
    bool bits(uint16_t op, bool direct) {
        if (direct && !skip(4)) return false;  // the unused base address
        uint16_t rowWord = 0;
        if (!word(&rowWord)) return false;
        Rect bounds, src, dst;
        return pixmap(rowWord, direct, &bounds) && rect(&src) && rect(&dst) && skip(2) &&
               ((op & 1) == 0 || sized_by_word()) && rows(rowWord, direct, bounds, op) &&
               drawn(bounds, src, dst, direct);
    }

    // Header of a bitmap or pixmap after its row word: bounds, and for a
    // pixmap its description and (unless direct) its colour table.
    int pixelSize_ = 1, packType_ = 0, cmpCount_ = 1;
    bool pixmap(uint16_t rowWord, bool direct, Rect* bounds) {
        if (!rect(bounds)) return false;
        const bool isPixmap = (rowWord & 0x8000) != 0;
        if (direct && !isPixmap) return fail("a direct pixmap lacks its pixmap description");
        if (bounds->width() < 1 || bounds->height() < 1) return fail("a pixmap has empty bounds");
        if (bounds->width() > kMaxSide || bounds->height() > kMaxSide) return fail("a pixmap is too large");
        pixelSize_ = 1;
        packType_ = 0;
        cmpCount_ = 1;
        if (isPixmap) {
            uint16_t pmVersion = 0, packType = 0, pixelType = 0, pixelSize = 0, cmpCount = 0, cmpSize = 0;
            if (!word(&pmVersion) || !word(&packType) || !skip(4 + 4 + 4) || !word(&pixelType) ||
                !word(&pixelSize) || !word(&cmpCount) || !word(&cmpSize) || !skip(4 + 4 + 4))
                return false;
            (void)pmVersion;
            (void)cmpSize;
            if (direct) {
                if (pixelSize != 16 && pixelSize != 32) return fail("a direct pixmap has an unknown pixel size");
                if (cmpCount != 3 && cmpCount != 4) return fail("a direct pixmap has an unknown component count");
                if (packType > 4) return fail("a pixmap has an unknown packing");
            } else {
                if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8)
                    return fail("an indexed pixmap has an unknown pixel size");
                packType = 0;
                cmpCount = 1;
            }
            (void)pixelType;
            pixelSize_ = pixelSize;
            packType_ = packType;
            cmpCount_ = cmpCount;
            if (!direct) {
                uint16_t ctSize = 0;
                if (!skip(4 + 2) || !word(&ctSize)) return false;
                if (ctSize > 255) return fail("a colour table has more than 256 colours");
                if (!skip(uint64_t(ctSize + 1) * 8)) return false;
            }
        }
        const uint64_t rowBytes = rowWord & 0x7FFF;
        const uint64_t needed = (uint64_t(bounds->width()) * uint64_t(pixelSize_) + 7) / 8;
        if (rowBytes < needed)
            return fail("a pixmap's rows of " + std::to_string(rowBytes) + " bytes cannot hold its " +
                        std::to_string(bounds->width()) + " pixels");
        return true;
    }

    // The rows of pixels: unpacked rows of rowBytes, or packed rows each led by
    // its byte count. A packed row cannot give more than the run-length code
    // allows its bytes: two bytes (flag and value) repeat one byte at most
    // 128 times, three bytes repeat a 16-bit pixel at most 128 times.
    bool rows(uint16_t rowWord, bool direct, const Rect& bounds, uint16_t op) {
        const uint64_t rowBytes = rowWord & 0x7FFF;
        const uint64_t height = uint64_t(bounds.height());
        const uint64_t width = uint64_t(bounds.width());
        int pack = packType_;
        if (direct && pack == 0) pack = pixelSize_ == 32 ? 4 : 3;
        const bool packed = (op == 0x98 || op == 0x99 || direct) && rowBytes >= 8 && pack != 1 && pack != 2;
        if (!packed) {
            const uint64_t row = direct && pack == 2 ? width * 3 : rowBytes;
            if (height > left() / row) return fail(too_few_bytes(width, height));
            return skip(row * height);
        }
        uint64_t unpacked = rowBytes;  // bytes a row gives
        uint64_t perByteNum = 64, perByteDen = 1;
        if (direct && pack == 4) unpacked = width * uint64_t(cmpCount_ == 4 ? 4 : 3);
        if (direct && pack == 3) {
            unpacked = width * 2;
            perByteNum = 256;
            perByteDen = 3;
        }
        // The count is a word for rows that unpack to more than 200 bytes, as
        // the decoder reads them (and as our own files are written).
        const uint64_t countBytes = unpacked > 200 ? 2 : 1;
        // Each row needs at least its count: refused before walking when even
        // the counts are more than the bytes left.
        const uint64_t leastRow = countBytes + (unpacked * perByteDen + perByteNum - 1) / perByteNum;
        if (height > left() / leastRow) return fail(too_few_bytes(width, height));
        for (uint64_t y = 0; y < height; ++y) {
            uint64_t n = 0;
            if (countBytes == 2) {
                uint16_t w = 0;
                if (!word(&w)) return false;
                n = w;
            } else {
                uint8_t c = 0;
                if (!byte(&c)) return false;
                n = c;
            }
            if (n * perByteNum < unpacked * perByteDen)
                return fail("a packed row of " + std::to_string(n) + " bytes cannot give its " +
                            std::to_string(unpacked) + " bytes");
            if (!skip(n)) return false;
        }
        return true;
    }

    std::string too_few_bytes(uint64_t width, uint64_t height) {
        return "a pixmap of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels needs more bytes than the " + std::to_string(left()) + " left in the file";
    }

    // What a pixmap adds to the frame: the pixels of its destination inside
    // the frame, no more than the pixels it holds.
    bool drawn(const Rect& bounds, const Rect& src, const Rect& dst, bool direct) {
        const uint64_t holds = std::min(uint64_t(bounds.width()) * uint64_t(bounds.height()), overlap(bounds, src));
        result_.drawnPixels += std::min(holds, overlap(dst, frame_));
        result_.largestPixmap = std::max(result_.largestPixmap, uint64_t(bounds.width()) * uint64_t(bounds.height()));
        ++result_.pixmaps;
        result_.unpacked.push_back({bounds.width(), bounds.height(), direct});
        return true;
    }
};

}  // namespace

PictWalk walk_pict(std::span<const uint8_t> bytes) { return Walker(bytes).run(); }
