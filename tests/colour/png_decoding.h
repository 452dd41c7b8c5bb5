// Decoding PNG files for tests that check what was written: the samples
// with the file's own bit depth and colour type, through libpng.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pngtest {

struct Decoded {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<std::vector<uint8_t>> rows;
};

// libpng's error jumps land in these two functions, which hold no C++ objects.
inline bool png_header(png_structp png, png_infop info, FILE* f, png_uint_32* w, png_uint_32* h, int* depth, int* type,
                size_t* rowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_read_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    *depth = png_get_bit_depth(png, info);
    *type = png_get_color_type(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    return true;
}

inline bool png_rows(png_structp png, uint8_t** rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Decodes a PNG with libpng's full interface, keeping its depth and colour type.
inline Decoded decode_png(const std::string& path) {
    Decoded d;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    size_t rowBytes = 0;
    if (png_header(png, info, f, &d.width, &d.height, &d.bitDepth, &d.colourType, &rowBytes)) {
        d.rows.assign(d.height, std::vector<uint8_t>(rowBytes));
        std::vector<uint8_t*> pointers;
        for (auto& row : d.rows) pointers.push_back(row.data());
        d.ok = png_rows(png, pointers.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return d;
}

}  // namespace pngtest
