// The PSD reader on small hand-built files: every supported layout decodes
// to the expected pixels, and every damaged or unsupported one is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colour/picture_decoding.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, highest first: be(b, 0x7530, 4) adds 00 00 75 30. With n = 0,
// which build passes for a depth below 8, it adds nothing.
void be(Bytes& b, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// One row of PackBits: literal runs only for short rows, one repeat when
// every byte is equal.
Bytes pack_row(const Bytes& row) {
    // The whole row becomes a single run, so it may hold at most 128 bytes, the longest run
    // PackBits has. A row of one byte goes out as a literal, since 1 − n would then give the
    // header 0, which already means a literal of one.
    Bytes out;
    bool same = row.size() > 1;
    for (uint8_t v : row) same = same && v == row[0];
    if (same) {
        // A repeat of n bytes has the header 1 − n as a signed byte: {20, 20} becomes FF 14.
        out.push_back(uint8_t(int8_t(1 - int(row.size()))));
        out.push_back(row[0]);
        return out;
    }
    // A literal of n bytes has the header n − 1: {10, 40} becomes 01 0A 28.
    out.push_back(uint8_t(row.size() - 1));
    out.insert(out.end(), row.begin(), row.end());
    return out;
}

// The fields go into the file unchecked, so a test can declare values the reader must refuse. A
// case names only what differs from a raw 8-bit RGB picture of 2 by 1, in declaration order, as
// designated initialisers require.
struct Psd {
    uint16_t channels = 3, depth = 8, mode = 3, version = 1;
    uint32_t width = 2, height = 1;
    uint16_t compression = 0;
    // No-op runs (-128) leading each packed row, as a loose writer may give
    // them: a row then takes more bytes than a row of its width packs into.
    size_t rowNoOps = 0;
    // One plane per channel, alpha after the colours. Each needs width × height samples, because
    // build indexes them without a bounds check.
    std::vector<std::vector<uint16_t>> planes;  // samples, row by row

    // The pokes in the refusal test rely on the offsets laid down here: height at 14, width at 18,
    // resources length at 30, compression at 42.
    Bytes build() const {
        Bytes b = {'8', 'B', 'P', 'S'};
        be(b, version, 2);
        be(b, 0, 6);
        be(b, channels, 2);
        be(b, height, 4);
        be(b, width, 4);
        be(b, depth, 2);
        be(b, mode, 2);
        be(b, 0, 4);
        be(b, 4, 4);  // a resources section of four bytes, skipped
        be(b, 0xDEADBEEF, 4);
        be(b, 0, 4);
        be(b, compression, 2);
        const int bytes = depth / 8;
        // Samples are split into bytes before packing, so PackBits runs over bytes: the 16-bit
        // sample 0xFFFF is a repeat of two.
        auto row_of = [&](const std::vector<uint16_t>& plane, uint32_t y) {
            Bytes row;
            for (uint32_t x = 0; x < width; ++x) be(row, plane[y * width + x], bytes);
            return row;
        };
        if (compression == 0) {
            for (const auto& p : planes)
                for (uint32_t y = 0; y < height; ++y) {
                    const Bytes row = row_of(p, y);
                    b.insert(b.end(), row.begin(), row.end());
                }
            return b;
        }
        // The rows are packed first because the file holds the byte counts of all rows, over all
        // planes, ahead of the first packed row.
        std::vector<Bytes> rows;
        for (const auto& p : planes)
            for (uint32_t y = 0; y < height; ++y) {
                // The no-ops are part of the row's byte count: five of them before the 3 bytes of
                // a packed {10, 40} give 8 for a width of 2.
                rows.emplace_back(rowNoOps, uint8_t(0x80));
                const Bytes packed = pack_row(row_of(p, y));
                rows.back().insert(rows.back().end(), packed.begin(), packed.end());
            }
        for (const Bytes& r : rows) be(b, r.size(), 2);
        for (const Bytes& r : rows) b.insert(b.end(), r.begin(), r.end());
        return b;
    }
};

struct Decoded {
    bool ok = false, grey = false, alpha = false;
    std::vector<uint32_t> px;  // premultiplied ARGB as cairo keeps it
};

// Copies the pixels out and releases the surface; on a refusal ok stays false and px empty.
Decoded decode(const Bytes& bytes) {
    Decoded d;
    cairo_surface_t* s = decode_picture(bytes, &d.grey);
    if (!s) return d;
    d.ok = true;
    d.alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    // Rows are found by the surface's own stride, and the top byte is copied too, so an opaque
    // picture must hold FF there to match the cases.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) d.px.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
    cairo_surface_destroy(s);
    return d;
}

}  // namespace

TEST(PictureFilesPsd, LayoutsDecodeToTheirPixels) {
    struct Case {
        const char* name;
        Psd psd;
        bool grey, alpha;
        std::vector<uint32_t> px;
    };
    // For a colour of 200 with alpha 128 the matte formula gives (200 − 127)·255/128, about 145,
    // and premultiplying brings it to 73, or 0x49. For 100 the difference is negative and is held
    // at 0. At 16 bits the high byte is taken without rounding: 0x3CFF reads as 0x3C.
    const Case cases[] = {
        {"RGB 8 raw", {.planes = {{10, 40}, {20, 50}, {30, 60}}}, false, false, {0xFF0A141E, 0xFF28323C}},
        {"RGB 8 RLE", {.compression = 1, .planes = {{10, 40}, {20, 20}, {30, 60}}}, false, false,
         {0xFF0A141E, 0xFF28143C}},
        {"RGB 16 raw: high bytes", {.depth = 16, .planes = {{0x0AFF, 0x2801}, {0x1400, 0x3200}, {0x1E00, 0x3CFF}}},
         false, false, {0xFF0A141E, 0xFF28323C}},
        {"RGB 16 RLE",
         {.depth = 16, .compression = 1, .planes = {{0x0AFF, 0x2801}, {0x1400, 0x3200}, {0x1E00, 0x3CFF}}}, false,
         false, {0xFF0A141E, 0xFF28323C}},
        {"RGB 8 RLE, rows led by no-ops", {.compression = 1, .rowNoOps = 5, .planes = {{10, 40}, {20, 20}, {30, 60}}},
         false, false, {0xFF0A141E, 0xFF28143C}},
        {"grey 8 raw", {.channels = 1, .mode = 1, .planes = {{0, 200}}}, true, false, {0xFF000000, 0xFFC8C8C8}},
        {"grey 16 RLE, two rows",
         {.channels = 1, .depth = 16, .mode = 1, .width = 1, .height = 2, .compression = 1, .planes = {{0x7F00, 0xFFFF}}},
         true, false, {0xFF7F7F7F, 0xFFFFFFFF}},
        // Alpha: opaque and clear pixels as stored; a partly clear one loses
        // its white matte, c = (c − (255 − a))·255/a, then is premultiplied.
        {"grey + alpha, matte removed", {.channels = 2, .mode = 1, .width = 3, .planes = {{90, 5, 255}, {255, 0, 128}}},
         false, true, {0xFF5A5A5A, 0x00000000, 0x80808080}},
        {"RGB + alpha RLE, below the matte clamps to 0",
         {.channels = 4, .compression = 1, .planes = {{200, 0}, {100, 0}, {255, 0}, {128, 255}}}, false, true,
         {0x80490080, 0xFF000000}},
        {"RGB + alpha + a fifth channel ignored",
         {.channels = 5, .planes = {{1, 2}, {3, 4}, {5, 6}, {255, 255}, {9, 9}}}, false, true, {0xFF010305, 0xFF020406}},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.psd.build());
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.grey, c.grey) << c.name;
        EXPECT_EQ(d.alpha, c.alpha) << c.name;
        // The sizes must agree before the loop, which indexes d.px by the expected count.
        ASSERT_EQ(d.px.size(), c.px.size()) << c.name;
        for (size_t i = 0; i < c.px.size(); ++i) EXPECT_EQ(d.px[i], c.px[i]) << c.name << " pixel " << i << std::hex;
    }
}

TEST(PictureFilesPsd, DamagedAndUnsupportedFilesAreRefused) {
    const Psd good{.planes = {{10, 40}, {20, 50}, {30, 60}}};
    const Psd rle{.compression = 1, .planes = {{10, 40}, {20, 50}, {30, 60}}};
    // Takes the Psd by value, so a change stays in the copy and good serves the next case.
    auto with = [](Psd p, auto change) {
        change(p);
        return p.build();
    };
    auto cut = [](Bytes b, size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    auto poke = [](Bytes b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    // The table of rle takes 6 bytes, two for each of its three rows. So counts + 1 is the low
    // byte of the first count, 3, counts + 6 is the header of the first packed row, and counts − 1
    // is the low byte of the compression field.
    const size_t counts = 26 + 4 + 8 + 4 + 2;  // the RLE byte counts start here
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"raw, one byte short", cut(good.build(), 1)},
        {"RLE, one byte short", cut(rle.build(), 1)},
        {"RLE row overruns its width", poke(rle.build(), counts + 6, 2)},      // literal of 3 for a row of 2
        {"RLE row count too small", poke(rle.build(), counts + 1, 1)},
        {"RLE counts table cut", cut(rle.build(), rle.build().size() - counts - 3)},
        {"version 2", with(good, [](Psd& p) { p.version = 2; })},
        {"CMYK", with(good, [](Psd& p) { p.mode = 4; })},
        {"1-bit", with(good, [](Psd& p) { p.depth = 1; })},
        {"32-bit", with(good, [](Psd& p) { p.depth = 32; })},
        {"RGB with two channels", with(good, [](Psd& p) { p.channels = 2; p.planes.pop_back(); })},
        {"width 0", with(good, [](Psd& p) { p.width = 0; p.planes = {{}, {}, {}}; })},
        {"width beyond 30000", poke(good.build(), 18, 0x80)},
        {"ZIP compression", poke(good.build(), counts - 1, 2)},
        {"resources length past the end", poke(good.build(), 30, 0x7F)},
        {"header only", cut(good.build(), good.build().size() - 20)},
    };
    for (const auto& [name, bytes] : cases) {
        // Called directly, not through decode_picture, so the refusal is the PSD reader's own.
        bool grey = true;
        EXPECT_EQ(decode_psd(bytes, &grey, kMaxPicturePixels), nullptr) << name;
    }
    // A huge declared picture in a small file is refused before any allocation.
    Bytes huge = good.build();
    // Bytes 14 to 17 are the height. With width 2 and three channels the file now declares 180,000
    // sample bytes and holds 6.
    huge[14] = 0, huge[15] = 0, huge[16] = 0x75, huge[17] = 0x30;  // 30000 rows
    bool grey = false;
    EXPECT_EQ(decode_psd(huge, &grey, kMaxPicturePixels), nullptr);
}
