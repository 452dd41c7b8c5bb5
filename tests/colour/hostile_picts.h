// Hostile PICT pictures: the crafted files kept under fixtures/hostile, and
// shapes where a reader that read the opcodes one way and a decoder that
// read them another would part. Each is read or refused cheaply: the tests
// measure what reading costs, in the reader and in a whole render.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pict_builder.h"
#include "test_paths.h"

struct HostilePict {
    std::string name;
    std::vector<uint8_t> bytes;
    const char* cause;  // a part of the refusal; empty: read
    // Measured in a whole render too: the files kept under fixtures/hostile
    // and the shapes that cost gigabytes or seconds before.
    bool wholeRender = false;
    // It draws its frame up to the most pictures may: its reading may cost
    // that much drawing beyond the tenth of a second any picture may cost.
    bool drawsFrames = false;
};

namespace hostile_pict_shapes {

inline std::vector<uint8_t> fixture(const char* name) {
    std::ifstream in(std::filesystem::path(KORVANE_TEST_FIXTURES) / "hostile" / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Raw rows (a BitsRect's, or a direct pixmap's of packing 1) 8 rows tall in
// an 8 x 8 frame, whose bytes read as packed rows are 8 short rows and then
// a DirectBitsRect a pixel wide and `hidden` rows tall.
inline std::vector<uint8_t> raw_rows_hiding_a_pixmap(bool direct, int hidden) {
    Pict p(8, 8);
    const int rowBytes = ((hidden * 4 + 200) / 8 + 1) & ~1;
    if (direct) {
        p.op(0x9A);
        p.w32(0xFF);
        p.w16(0x8000 | rowBytes);
        p.rect(0, 0, 8, rowBytes / 4);
        p.pixmap_fields(1, 16, 32, 3, 8);
    } else {
        p.op(0x90);
        p.w16(rowBytes);
        p.rect(0, 0, 8, 8);
    }
    p.rect(0, 0, 8, 8);
    p.rect(0, 0, 8, 8);
    p.w16(0);
    const size_t rows = p.b.size();
    for (int y = 0; y < 8; ++y) {  // packed, each counted by a word: one byte given as it is
        p.w16(2);
        p.w8(0);
        p.w8(0);
    }
    p.op(0x9A);
    p.w32(0xFF);
    p.w16(0x8000 | 4);
    p.rect(0, 0, hidden, 1);
    p.pixmap_fields(0, 16, 32, 3, 8);
    p.rect(0, 0, 8, 1);
    p.rect(0, 0, 8, 1);
    p.w16(0);
    p.b.resize(rows + size_t(rowBytes) * 8, 0);
    return p.end();
}

// A PackBitsRect 8 pixels wide and `height` rows tall in an 8 x 8 frame,
// each row three bytes.
inline std::vector<uint8_t> tall_packed(int height) {
    Pict p(8, 8);
    PixmapShape s;
    s.width = 8;
    s.height = height;
    s.colours = 2;
    p.pixmap(s, [](int, int y) { return uint32_t(y & 1); });
    return p.end();
}

// `count` 8-bit pixmaps of `side` x `side`, one colour each, over a frame
// of their size.
inline std::vector<uint8_t> pixmaps_over_one_frame(int count, int side) {
    Pict p(side, side);
    PixmapShape s;
    s.width = s.height = side;
    s.colours = 2;
    for (int k = 0; k < count; ++k) p.pixmap(s, [k](int, int) { return uint32_t(k & 1); });
    return p.end();
}

// `count` bitmaps 32,767 pixels wide and 16 rows tall over one frame 16
// rows tall, as wide as they are or `frameWidth`, each row 66 bytes: a count
// word, then 32 repeats of 128 bytes. A thousand of them is a megabyte that
// draws its frame a thousand times, and unpacks to 65 MB.
inline std::vector<uint8_t> wide_bitmaps_over_one_frame(int count, int frameWidth = 32767) {
    Pict p(16, frameWidth);
    const size_t first = p.b.size();
    p.op(0x98);
    p.w16(4096);
    for (int k = 0; k < 3; ++k) p.rect(0, 0, 16, 32767);  // bounds, source, destination
    p.w16(0);
    for (int y = 0; y < 16; ++y) {
        p.w16(64);
        for (int run = 0; run < 32; ++run) {
            p.w8(0x81);
            p.w8((run + y) & 1 ? 0xFF : 0x00);
        }
    }
    const std::vector<uint8_t> one(p.b.begin() + long(first), p.b.end());
    for (int k = 1; k < count; ++k) p.b.insert(p.b.end(), one.begin(), one.end());
    return p.end();
}

// A frame and nothing else.
inline std::vector<uint8_t> frame_only(int height, int width) { return Pict(height, width).end(); }

// One 1-bit pixmap of the bounds given, its rows left out.
inline std::vector<uint8_t> bitmap_bounds(int height, int width) {
    Pict p(8, 8);
    p.op(0x98);
    p.w16(((width + 7) / 8 + 1) & ~1);
    p.rect(0, 0, height, width);
    return p.end();
}

// 8-bit rows of 210 bytes whose counts read neither as bytes nor as words:
// 240 bytes of runs that give more than a row.
inline std::vector<uint8_t> counts_neither_way() {
    Pict p(4, 210);
    p.packed_indexed(4, 210, 210, 240);
    return p.end();
}

// A QuickTime image of a kilobyte.
inline std::vector<uint8_t> quicktime() {
    Pict p(8, 8);
    p.op(0x8200);
    p.w32(1024);
    for (int k = 0; k < 1024; ++k) p.w8(k);
    return p.end();
}

// A frame of 1 x 1, then `bytes` of no-ops (zeros, in a version 2 picture).
inline std::vector<uint8_t> noops_after_one_pixel(size_t bytes) {
    Pict p(1, 1);
    p.b.resize(p.b.size() + bytes, 0);
    return p.end();
}

// A frame of 1 x 1 and `count` pixmaps of one pixel beside it.
inline std::vector<uint8_t> pixmaps_beside_one_pixel(int count) {
    Pict p(1, 1);
    PixmapShape s;
    s.top = s.left = 100;
    s.colours = 2;
    const size_t first = p.b.size();
    p.pixmap(s, [](int, int) { return 1u; });
    const std::vector<uint8_t> one(p.b.begin() + long(first), p.b.end());
    for (int k = 1; k < count; ++k) p.b.insert(p.b.end(), one.begin(), one.end());
    return p.end();
}

// A frame of 1 x 1 drawn by a pixmap a pixel wide and `height` rows tall,
// its rows of 200 bytes given as they are.
inline std::vector<uint8_t> tall_raw_rows_over_one_pixel(int height) {
    Pict p(1, 1);
    PixmapShape s;
    s.op = 0x90;
    s.height = height;
    s.rowBytes = 200;
    s.colours = 2;
    p.pixmap(s, [](int, int y) { return uint32_t(y & 1); });
    return p.end();
}

}  // namespace hostile_pict_shapes

inline std::vector<HostilePict> hostile_picts() {
    using namespace hostile_pict_shapes;
    std::vector<HostilePict> all = {
        {"fuzz-690.pct", fixture("fuzz-690.pct"), "a pixmap of 5 x 11267 pixels needs more bytes", true},
        {"frame-5792.pct", fixture("frame-5792.pct"), "842 bytes hold fewer pixels than its frame of 5792 x 5792",
         true},
        {"tile-5792.pct", fixture("tile-5792.pct"), "rows of 160 bytes cannot hold its 5792 pixels", true},
        {"pict-timeout-716.pct", fixture("pict-timeout-716.pct"), "a pixmap of 12 x 2048 pixels needs more bytes",
         true},
        {"pict-slow-717.pct", fixture("pict-slow-717.pct"), "opcode 003F", true},
        {"bitmap-1x8000.pct", fixture("tall-narrow/bitmap-1x8000.pct"), "", true},
        {"direct32-1x8000.pct", fixture("tall-narrow/direct32-1x8000.pct"), "", true},
        {"direct32-1x16000.pct", fixture("tall-narrow/direct32-1x16000.pct"), "", true},
        {"bits-rows-two.pct", fixture("read-two-ways/bits-rows-two.pct"), "", true},
        {"bitsrect-hiding-16000-rows.pct", raw_rows_hiding_a_pixmap(false, 16000), "", true},
        {"packing-1-hiding-16000-rows.pct", raw_rows_hiding_a_pixmap(true, 16000), "", true},
        {"packed-8x32000.pct", tall_packed(32000), ""},
        {"pixmaps-40-over-100x100.pct", pixmaps_over_one_frame(40, 100), ""},
        {"pixmaps-4000-over-8x8.pct", pixmaps_over_one_frame(4000, 8), ""},
        {"bitmaps-1000-over-32767x16.pct", wide_bitmaps_over_one_frame(1000),
         "its pixmaps draw more than 2097088 pixels over its frame of 32767 x 16", true, true},
        {"bitmaps-15000-over-32767x16.pct", wide_bitmaps_over_one_frame(15000),
         "its pixmaps draw more than 2097088 pixels over its frame of 32767 x 16", true, true},
        {"bitmaps-15000-over-1x16.pct", wide_bitmaps_over_one_frame(15000, 1),
         "its packed rows unpack to more than 4194304 bytes for its frame of 1 x 16", true, true},
        {"frame-32767x16000.pct", frame_only(16000, 32767), "hold fewer pixels than its frame of 32767 x 16000"},
        {"bitmap-32767x32767.pct", bitmap_bounds(32767, 32767), "it holds a pixmap larger than pictures are read"},
        {"counts-neither-way.pct", counts_neither_way(), "does not unpack to its 210 bytes"},
        {"quicktime.pct", quicktime(), "it holds a QuickTime image (opcode 8200)"},
        {"noops-after-1x1.pct", noops_after_one_pixel(256 << 10),
         "its opcodes that draw nothing take more than 1048576 bytes for its frame of 1 x 1", true},
        {"pixmaps-beside-1x1.pct", pixmaps_beside_one_pixel(12000),
         "its opcodes that draw nothing take more than 1048576 bytes for its frame of 1 x 1", true},
        {"raw-rows-1x21500-over-1x1.pct", tall_raw_rows_over_one_pixel(21500),
         "its rows take more than 4194304 bytes for its frame of 1 x 1", true},
    };
    return all;
}
