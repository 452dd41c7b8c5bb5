// Pixmaps of every form for the PICT reader's tests, and the pixels they
// hold: the reader's own checks and its comparison with the picture library
// build the same pictures.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/pict_reader.h"
#include "colour/picture_decoding.h"
#include "colour/picture_encoding.h"
#include "pict_builder.h"
#include "picture_fixture.h"

// A picture of one pixmap that fills a frame of its size.
inline std::vector<uint8_t> one(const PixmapShape& shape, const std::function<uint32_t(int, int)>& pixel,
                                bool v2 = true) {
    Pict p(shape.height, shape.width, v2);
    p.pixmap(shape, pixel);
    return p.end();
}

// Pixel values of the indexed pictures: every value of the depth appears.
inline uint32_t index_at(int x, int y, int depth) { return uint32_t(x * 5 + y * 3) % (1u << depth); }

// 32-bit pixels whose alpha byte differs from their colour.
inline uint32_t argb_at(int x, int y) {
    return uint32_t(0x11 * (x % 3)) << 24 | uint32_t((x * 40 + y) % 256) << 16 | uint32_t((y * 30) % 256) << 8 |
           uint32_t((x * y) % 256);
}

inline PixmapShape indexed(int depth, int w, int h, int rowBytes = 0, int countBytes = 0) {
    PixmapShape s;
    s.depth = depth;
    s.width = w;
    s.height = h;
    s.rowBytes = rowBytes;
    s.countBytes = countBytes;
    return s;
}

inline PixmapShape direct(int depth, int pack, int w, int h, int cmpCount = 3) {
    PixmapShape s;
    s.op = 0x9A;
    s.depth = depth;
    s.packType = pack;
    s.width = w;
    s.height = h;
    s.cmpCount = cmpCount;
    return s;
}

// The RGB of an image's pixel, alpha left out.
inline uint32_t pixel_at(cairo_surface_t* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             ptrdiff_t(y) * cairo_image_surface_get_stride(s))[x] &
           0xFFFFFFu;
}

// The pixels of `got` that differ from the image drawn over black.
inline int differing(cairo_surface_t* image, cairo_surface_t* got) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (!got || cairo_image_surface_get_width(got) != w || cairo_image_surface_get_height(got) != h) return w * h;
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differ += pixel_at(got, x, y) != pixel_at(image, x, y);
    return differ;
}

inline std::vector<uint8_t> bytes_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A PICT read by the program's reader at the largest size pictures are read.
inline cairo_surface_t* read_pict_bytes(const std::vector<uint8_t>& bytes, std::string* why) {
    return read_pict(bytes, {kMaxPicturePixels}, why);
}

// The program's own PICT of the test image.
inline std::vector<uint8_t> ours(int w, int h, bool alpha) {
    cairo_surface_t* image = test_image(w, h, alpha);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(encode_pict(image, &bytes)) << w << " x " << h;
    cairo_surface_destroy(image);
    return bytes;
}
