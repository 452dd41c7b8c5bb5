// stb_image builds in this one file, for PSD only, with its own limits.
#include "colour/picture_decoding.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PSD
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 65535
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

cairo_surface_t* decode_psd(std::span<const uint8_t> bytes, bool* greyOnly, uint64_t maxPixels) {
    if (bytes.size() > size_t(INT_MAX)) return nullptr;
    int w = 0, h = 0, comp = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    // The header first: sides are checked before any pixel is decoded.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return nullptr;
    if (w < 1 || h < 1 || !picture_size_allowed(unsigned(w), unsigned(h), maxPixels)) return nullptr;
    int rw = 0, rh = 0, rc = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, len, &rw, &rh, &rc, 4);
    if (!rgba) return nullptr;
    if (rw != w || rh != h) {
        stbi_image_free(rgba);
        return nullptr;
    }
    const bool alpha = comp == 2 || comp == 4;
    *greyOnly = comp == 1;
    cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        stbi_image_free(rgba);
        return nullptr;
    }
    cairo_surface_flush(s);
    uint8_t* out = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(out + ptrdiff_t(y) * stride);
        const stbi_uc* in = rgba + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            const uint32_t a = alpha ? in[4 * x + 3] : 255u;
            const auto pm = [a](uint32_t c) { return (c * a + 127u) / 255u; };
            row[x] = (a << 24) | (pm(in[4 * x]) << 16) | (pm(in[4 * x + 1]) << 8) | pm(in[4 * x + 2]);
        }
    }
    cairo_surface_mark_dirty(s);
    stbi_image_free(rgba);
    return s;
}
