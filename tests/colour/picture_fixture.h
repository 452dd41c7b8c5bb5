// Small pictures and file records for the picture-file tests.
#pragma once

#include <cairo.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_refs.h"
#include "platform/pascal_string.h"

// A w × h image whose pixel (x, y) is opaque (r, g, b) = (40x, 30y, 200),
// or, with alpha, the same colour at alpha 128 on odd columns.
inline cairo_surface_t* test_image(int w, int h, bool alpha) {
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < w; ++x) {
            const uint32_t a = alpha && (x & 1) ? 128 : 255;
            const uint32_t r = uint32_t(40 * x) % 256, g = uint32_t(30 * y) % 256, b = 200;
            row[x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// A w × h image of `colours` colours (at most 6,144), each apart from the
// others: pixel k, counted row by row, has colour k modulo `colours`; with
// alpha, pixels where x + y is odd have alpha 128 (premultiplied, as cairo
// keeps them).
inline cairo_surface_t* coloured_image(int w, int h, int colours, bool alpha) {
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < w; ++x) {
            const uint32_t c = uint32_t(y * w + x) % uint32_t(colours);
            const uint32_t a = alpha && ((x + y) & 1) ? 128 : 255;
            const uint32_t r = c & 0xFF, g = (c >> 8) * 9 + 40, b = (c * 37) & 0xFF;
            row[x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

inline frefinfos file_in(const std::string& folder, const std::string& name, OSType type) {
    frefinfos f{};
    f.type = type;
    pstring_from_c(f.name, name.c_str());
    f.parent.path = folder;
    return f;
}

// PNG bytes written with libpng's simplified interface from packed samples.
inline std::vector<uint8_t> png_bytes(int w, int h, png_uint_32 format, const void* pixels,
                                      const void* colormap = nullptr, int colormapEntries = 0) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = format;
    img.colormap_entries = png_uint_32(colormapEntries);
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(img, size, 0, pixels, 0, colormap);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, pixels, 0, colormap);
    out.resize(size);
    return out;
}
