// PICT pictures: read by our own reader (colour/pict_reader.h) and written
// by the writer below, as version 2 pictures of one pixmap that QuickDraw
// draws: an 8-bit pixmap with its colour table when the picture has at most
// 256 colours, else a 32-bit direct one. Rows under 8 bytes are given as
// they are, as QuickDraw records them; longer rows are PackBits, each led by
// its byte count (a word past 250 bytes).
//
// ImageMagick, the reader Linux users have, reads rows by rules of its own:
// as they are, or with a count word past 200 bytes, by the bytes a row
// unpacks to (an indexed row's rowBytes, a 32-bit row's components), and a
// 32-bit row under 8 bytes as planes. Where the format leaves the writer a
// choice, the writer takes the form both rules read the same way: an
// indexed row padded past 250 bytes where it would be 201 to 250, and a
// 32-bit row of four planes (an opaque alpha plane first) where three would
// be read otherwise (1 or 2 pixels wide, and 63 to 66).
//
// Each read has a deadline, which our reader checks row by row.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "colour/packbits.h"
#include "colour/pict_reader.h"
#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "platform/byte_stream.h"

namespace {

// The header every PICT file starts with: 512 bytes left to the application,
// the 16-bit size, the frame (top, left, bottom, right), then the version
// opcode: 0x11 0x01 for version 1, 0x0011 0x02FF for version 2.
constexpr size_t kHeaderBytes = 512;
constexpr size_t kFrameAt = kHeaderBytes + 2;
constexpr size_t kVersionAt = kFrameAt + 8;

// The tallest PICT: its rectangles are signed 16-bit numbers.
constexpr int kMaxPictHeight = 32767;

// Each read is cancelled once it runs longer than this.
std::atomic<int64_t> gDeadlineMs{30000};
// The point no read runs past, as the steady clock's count; 0: none.
std::atomic<std::chrono::steady_clock::rep> gEnd{0};

std::chrono::steady_clock::time_point read_end() {
    using std::chrono::steady_clock;
    steady_clock::time_point end = steady_clock::now() + std::chrono::milliseconds(gDeadlineMs.load());
    if (const auto hardEnd = gEnd.load(); hardEnd != 0)
        end = std::min(end, steady_clock::time_point(steady_clock::duration(hardEnd)));
    return end;
}

// PICT keeps no alpha: a pixel with alpha is written as drawn over black,
// which is cairo's premultiplied colour.
uint32_t rgb_at(const uint8_t* data, int stride, int x, int y) {
    return reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride)[x] & 0xFFFFFFu;
}

// The picture's colours, in the order met, while there are at most 256: an
// open-addressed table four times that size, so a lookup stays short.
class ColourTable {
public:
    // False once a 257th colour is met.
    bool add(uint32_t rgb) {
        size_t at = slot(rgb);
        if (used_[at]) return true;
        if (colours_.size() == 256) return false;
        used_[at] = true;
        keys_[at] = rgb;
        index_[at] = uint8_t(colours_.size());
        colours_.push_back(rgb);
        return true;
    }
    uint8_t index(uint32_t rgb) const { return index_[slot(rgb)]; }
    const std::vector<uint32_t>& colours() const { return colours_; }

private:
    static constexpr size_t kSlots = 1024;
    // The colour's slot, or the free one where it would go.
    size_t slot(uint32_t rgb) const {
        size_t at = (rgb * 2654435761u) >> 22;
        while (used_[at] && keys_[at] != rgb) at = (at + 1) % kSlots;
        return at;
    }
    std::array<uint32_t, kSlots> keys_{};
    std::array<uint8_t, kSlots> index_{};
    std::array<bool, kSlots> used_{};
    std::vector<uint32_t> colours_;
};

// A rectangle from the origin.
void rect(ByteWriter& w, int width, int height) {
    w.i16(0);
    w.i16(0);
    w.i16(int16_t(height));
    w.i16(int16_t(width));
}

void words(ByteWriter& w, std::initializer_list<uint16_t> values) {
    for (uint16_t v : values) w.u16(v);
}

constexpr uint32_t k72Dpi = 72u << 16;

// The start of a version 2 picture of the frame: the free bytes, the size
// (set at the end), the frame, the version, the extended header at 72 dpi,
// the default highlight and the frame as the clip.
void picture_start(ByteWriter& w, int width, int height) {
    w.zeros(kHeaderBytes);
    w.u16(0);
    rect(w, width, height);
    words(w, {0x0011, 0x02FF, 0x0C00, 0xFFFE, 0});
    w.u32(k72Dpi);
    w.u32(k72Dpi);
    rect(w, width, height);
    w.u32(0);
    words(w, {0x001E, 0x0001, 10});
    rect(w, width, height);
}

// The end opcode on an even offset, and the size's low 16 bits.
std::vector<uint8_t> picture_end(ByteWriter& w) {
    if (w.offset() & 1) w.u8(0);
    w.u16(0x00FF);
    std::vector<uint8_t> bytes = w.take();
    const size_t size = bytes.size() - kHeaderBytes;
    bytes[kHeaderBytes] = uint8_t(size >> 8);
    bytes[kHeaderBytes + 1] = uint8_t(size);
    return bytes;
}

// A pixmap's description after its row word: bounds, version, packing,
// resolution and pixel form (plane bytes, table offset and reserved zero).
void pixmap_description(ByteWriter& w, int width, int height, uint16_t packType, uint16_t pixelType,
                        uint16_t pixelSize, uint16_t cmpCount) {
    rect(w, width, height);
    words(w, {0, packType});
    w.u32(0);
    w.u32(k72Dpi);
    w.u32(k72Dpi);
    words(w, {pixelType, pixelSize, cmpCount, 8});
    w.zeros(12);
}

// The source and destination (the whole picture) and the copy mode, srcCopy.
void placement(ByteWriter& w, int width, int height) {
    rect(w, width, height);
    rect(w, width, height);
    w.u16(0);
}

// The rows of a pixmap: as they are under 8 bytes, else packed, each led by
// its byte count. `row(y, out)` fills one row; a packed row is `planes`
// planes of `planeBytes` each, packed one by one, so that no run crosses
// from one component to the next.
template <typename Row>
void pixmap_rows(ByteWriter& w, int height, size_t rowBytes, size_t planes, size_t planeBytes, const Row& row) {
    std::vector<uint8_t> unpacked(std::max(rowBytes, planes * planeBytes)), packed;
    for (int y = 0; y < height; ++y) {
        row(y, unpacked.data());
        if (rowBytes < 8) {
            w.bytes(unpacked.data(), rowBytes);
            continue;
        }
        packed.clear();
        for (size_t p = 0; p < planes; ++p) pack_bits(unpacked.data() + p * planeBytes, planeBytes, &packed);
        if (rowBytes > 250) w.u16(uint16_t(packed.size()));
        else w.u8(uint8_t(packed.size()));
        w.bytes(packed.data(), packed.size());
    }
}

// How a reader takes a pixmap's rows: as they are, or packed, each led by a
// count byte or word.
enum class RowForm { AsTheyAre, CountByte, CountWord };

// QuickDraw's rule, by the pixmap's rowBytes.
RowForm quickdraw_rows(size_t rowBytes) {
    return rowBytes < 8 ? RowForm::AsTheyAre : rowBytes > 250 ? RowForm::CountWord : RowForm::CountByte;
}

// ImageMagick's, by the bytes a row unpacks to.
RowForm imagemagick_rows(size_t unpacked) {
    return unpacked < 8 ? RowForm::AsTheyAre : unpacked > 200 ? RowForm::CountWord : RowForm::CountByte;
}

// The rowBytes of an 8-bit pixmap: one byte a pixel, made even, and padded
// on (two bytes at a time) while the two rules would read its rows apart.
size_t indexed_row_bytes(int width) {
    size_t rowBytes = (size_t(width) + 1) & ~size_t(1);
    while (quickdraw_rows(rowBytes) != imagemagick_rows(rowBytes)) rowBytes += 2;
    return rowBytes;
}

// The component planes of a 32-bit pixmap: three, or four (an alpha plane
// first) where ImageMagick would read three otherwise than QuickDraw reads
// the row. Rows as they are it reads as planes, QuickDraw as 4 bytes a
// pixel: only one pixel of four planes reads the same, its pad byte the
// alpha.
size_t direct_planes(int width) {
    const RowForm quickdraw = quickdraw_rows(4 * size_t(width));
    return quickdraw != RowForm::AsTheyAre && quickdraw == imagemagick_rows(3 * size_t(width)) ? 3 : 4;
}

// An 8-bit pixmap of the table's colours: PackBitsRect, or BitsRect where
// its rows are under 8 bytes.
void indexed_pixmap(ByteWriter& w, const uint8_t* data, int stride, int width, int height, const ColourTable& table) {
    const size_t rowBytes = indexed_row_bytes(width);
    words(w, {uint16_t(rowBytes < 8 ? 0x0090 : 0x0098), uint16_t(0x8000 | rowBytes)});
    pixmap_description(w, width, height, 0, 0, 8, 1);
    const std::vector<uint32_t>& colours = table.colours();
    w.u32(0);
    words(w, {0, uint16_t(colours.size() - 1)});
    for (size_t k = 0; k < colours.size(); ++k)
        words(w, {uint16_t(k), uint16_t(((colours[k] >> 16) & 0xFF) * 0x101),
                  uint16_t(((colours[k] >> 8) & 0xFF) * 0x101), uint16_t((colours[k] & 0xFF) * 0x101)});
    placement(w, width, height);
    pixmap_rows(w, height, rowBytes, 1, rowBytes, [&](int y, uint8_t* row) {
        for (int x = 0; x < width; ++x) row[x] = table.index(rgb_at(data, stride, x, y));
        std::fill(row + width, row + rowBytes, uint8_t(0));
    });
}

// A 32-bit direct pixmap (DirectBitsRect): rows under 8 bytes as they are,
// a pad byte (opaque alpha with four planes) then red, green and blue a
// pixel (packing 1); longer rows packed as the row's planes, one after
// another: alphas (all opaque) where there are four, reds, greens, blues
// (packing 4).
void direct_pixmap(ByteWriter& w, const uint8_t* data, int stride, int width, int height) {
    const size_t rowBytes = size_t(width) * 4, planes = direct_planes(width);
    const bool asTheyAre = rowBytes < 8;
    w.u16(0x009A);
    w.u32(0x000000FF);  // the base address, unused
    w.u16(uint16_t(0x8000 | rowBytes));
    pixmap_description(w, width, height, asTheyAre ? 1 : 4, 16, 32, uint16_t(planes));
    placement(w, width, height);
    const size_t plane = size_t(width);
    const uint8_t pad = planes == 4 ? 0xFF : 0;
    pixmap_rows(w, height, rowBytes, planes, plane, [&](int y, uint8_t* row) {
        uint8_t* red = row + (planes - 3) * plane;
        if (planes == 4) std::fill(row, red, pad);
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = rgb_at(data, stride, x, y);
            const uint8_t r = uint8_t(rgb >> 16), g = uint8_t(rgb >> 8), b = uint8_t(rgb);
            if (asTheyAre) {
                uint8_t* p = row + 4 * x;
                p[0] = pad;
                p[1] = r;
                p[2] = g;
                p[3] = b;
            } else {
                red[x] = r;
                red[plane + x] = g;
                red[2 * plane + x] = b;
            }
        }
    });
}

}  // namespace

void set_pict_deadline(std::chrono::milliseconds deadline) { gDeadlineMs = deadline.count(); }

void set_pict_end(std::chrono::steady_clock::time_point end) { gEnd = end.time_since_epoch().count(); }

std::string pict_size_refusal(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > kMaxPictWidth)
        return "PICT pictures are written at most " + std::to_string(kMaxPictWidth) +
               " pixels wide (a row of the file holds fewer than 16,384 bytes); " + size + " is too wide";
    if (height > kMaxPictHeight)
        return "PICT pictures are written at most " + std::to_string(kMaxPictHeight) +
               " pixels high (the file's rectangles are 16-bit numbers); " + size + " is too high";
    return {};
}

bool is_pict(std::span<const uint8_t> bytes) {
    if (bytes.size() < kVersionAt + 4) return false;
    const uint8_t* v = bytes.data() + kVersionAt;
    const bool version1 = v[0] == 0x11 && v[1] == 0x01;
    const bool version2 = v[0] == 0x00 && v[1] == 0x11 && v[2] == 0x02 && v[3] == 0xFF;
    return version1 || version2;
}

cairo_surface_t* decode_pict(const PictureSource& source, bool* greyOnly, uint64_t maxPixels, std::string* refusal) {
    *greyOnly = false;  // read as colour whatever its pixels
    uint8_t head[kVersionAt + 4];
    if (!is_pict({head, source.read(0, head, sizeof head)})) {
        if (refusal) *refusal = "it is not a PICT picture";
        return nullptr;
    }
    return read_pict(source, {maxPixels, read_end()}, refusal);
}

cairo_surface_t* decode_pict(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels,
                             std::string* refusal) {
    return decode_pict(PictureSource(bytes), greyOnly, maxPixels, refusal);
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
    ColourTable table;
    bool indexed = true;
    for (int y = 0; y < h && indexed; ++y)
        for (int x = 0; x < w && indexed; ++x) indexed = table.add(rgb_at(data, stride, x, y));
    ByteWriter writer;
    picture_start(writer, w, h);
    if (indexed) indexed_pixmap(writer, data, stride, w, h, table);
    else direct_pixmap(writer, data, stride, w, h);
    std::vector<uint8_t> bytes = picture_end(writer);

    // What is written must read back as the picture; else nothing is.
    bool grey = false;
    cairo_surface_t* back = decode_pict(bytes, &grey, uint64_t(w) * uint64_t(h));
    bool same = back && cairo_image_surface_get_width(back) == w && cairo_image_surface_get_height(back) == h;
    if (same) {
        const uint8_t* backData = cairo_image_surface_get_data(back);
        const int backStride = cairo_image_surface_get_stride(back);
        for (int y = 0; same && y < h; ++y)
            for (int x = 0; same && x < w; ++x)
                same = rgb_at(backData, backStride, x, y) == rgb_at(data, stride, x, y);
    }
    if (back) cairo_surface_destroy(back);
    if (!same) return false;
    *out = std::move(bytes);
    return true;
}
