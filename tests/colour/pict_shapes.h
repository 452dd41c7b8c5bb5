// Pixmaps of every form for the PICT reader's tests, and the pixels they
// hold: the reader's own checks and its comparison with the picture library
// build the same pictures.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pict_builder.h"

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
