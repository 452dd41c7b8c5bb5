/*
 * Decodes PNG bytes through MagickWand into one 32-bit ARGB value per pixel, row by row without
 * padding. Unlike the PICT reading, it accepts a picture that the library only warns about.
 */
#include "png_library_read.h"

#if KORVANE_MAGICKWAND_7
#include <MagickWand/MagickWand.h>
#else
#include <wand/MagickWand.h>
#endif

#include <mutex>

bool library_read_png(std::span<const uint8_t> bytes, int* width, int* height, std::vector<uint32_t>* pixels) {
    static std::once_flag once;
    std::call_once(once, [] { MagickWandGenesis(); });
    MagickWand* wand = NewMagickWand();
    bool read = MagickSetFormat(wand, "PNG") == MagickTrue &&
                MagickReadImageBlob(wand, bytes.data(), bytes.size()) == MagickTrue &&
                MagickGetNumberImages(wand) >= 1;
    if (read) {
        MagickSetFirstIterator(wand);
        const size_t w = MagickGetImageWidth(wand), h = MagickGetImageHeight(wand);
        std::vector<uint8_t> rgba(w * h * 4);
        // If the export fails, the loop below adds nothing: pixels ends empty, though the sides
        // are still set. A failed read leaves all three outputs untouched.
        read = MagickExportImagePixels(wand, 0, 0, w, h, "RGBA", CharPixel, rgba.data()) == MagickTrue;
        pixels->clear();
        for (size_t i = 0; read && i < w * h; ++i)
            pixels->push_back(uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 |
                              uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2]);
        *width = int(w);
        *height = int(h);
    }
    DestroyMagickWand(wand);
    return read;
}
