/*
 * Carries pictures between cairo surfaces and PICT bytes through MagickWand, in both directions.
 * Each direction makes its own wand, chains the library calls so that the first failure skips the
 * rest, and destroys the wand on its single way out. Pixels cross as tightly packed 8-bit RGB
 * samples, which are converted row by row because cairo's rows are 32-bit pixels set a stride
 * apart.
 */
#include "pict_library_read.h"

#if KORVANE_MAGICKWAND_7
#include <MagickWand/MagickWand.h>
#else
#include <wand/MagickWand.h>
#endif

#include <mutex>
#include <vector>

namespace {

void start_library() {
    static std::once_flag once;
    std::call_once(once, [] { MagickWandGenesis(); });
}

#if KORVANE_MAGICKWAND_7
constexpr DitherMethod kNoDither = NoDitherMethod;
#else
constexpr MagickBooleanType kNoDither = MagickFalse;
#endif

}  // namespace

cairo_surface_t* library_read_pict(std::span<const uint8_t> bytes) {
    start_library();
    MagickWand* wand = NewMagickWand();
    cairo_surface_t* s = nullptr;
    // A read can succeed and still leave a warning, so the exception type must be clear as well
    // before the picture counts.
    if (MagickSetFormat(wand, "PICT") == MagickTrue &&
        MagickReadImageBlob(wand, bytes.data(), bytes.size()) == MagickTrue &&
        MagickGetExceptionType(wand) == UndefinedException && MagickGetNumberImages(wand) >= 1) {
        MagickSetFirstIterator(wand);
        const size_t w = MagickGetImageWidth(wand), h = MagickGetImageHeight(wand);
        s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(w), int(h));
        cairo_surface_flush(s);
        std::vector<uint8_t> row(w * 3);
        for (size_t y = 0; y < h && s; ++y) {
            if (MagickExportImagePixels(wand, 0, ssize_t(y), w, 1, "RGB", CharPixel, row.data()) == MagickFalse) {
                cairo_surface_destroy(s);
                s = nullptr;
                break;
            }
            auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                    ptrdiff_t(y) * cairo_image_surface_get_stride(s));
            // Samples 12, 34, 56 (hex) become 0xFF123456; RGB24 ignores the top byte.
            for (size_t x = 0; x < w; ++x)
                out[x] = 0xFF000000u | uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
        }
        if (s) cairo_surface_mark_dirty(s);
    }
    DestroyMagickWand(wand);
    return s;
}

// A failure at any library step leaves the result empty.
std::vector<uint8_t> library_write_indexed_pict(cairo_surface_t* image, size_t colours) {
    std::vector<uint8_t> bytes;
    start_library();
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    std::vector<uint8_t> rgb;
    cairo_surface_flush(image);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                            ptrdiff_t(y) * cairo_image_surface_get_stride(image));
        for (int x = 0; x < w; ++x) {
            rgb.push_back(uint8_t(row[x] >> 16));
            rgb.push_back(uint8_t(row[x] >> 8));
            rgb.push_back(uint8_t(row[x]));
        }
    }
    MagickWand* wand = NewMagickWand();
    // With dithering off, no colour error spreads to neighbouring pixels; tree depth 0 leaves that
    // choice to the library.
    if (MagickConstituteImage(wand, size_t(w), size_t(h), "RGB", CharPixel, rgb.data()) == MagickTrue &&
        MagickQuantizeImage(wand, colours, RGBColorspace, 0, kNoDither, MagickFalse) == MagickTrue &&
        MagickSetImageType(wand, PaletteType) == MagickTrue && MagickSetImageFormat(wand, "PICT") == MagickTrue) {
        size_t length = 0;
        if (unsigned char* blob = MagickGetImageBlob(wand, &length)) {
            // The library owns the blob's memory, so the bytes are copied out before its own call
            // releases it.
            bytes.assign(blob, blob + length);
            MagickRelinquishMemory(blob);
        }
    }
    DestroyMagickWand(wand);
    return bytes;
}
