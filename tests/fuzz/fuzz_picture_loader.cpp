// Fuzzes the picture decoders (PNG, JPEG, TIFF, PDF, PSD, PICT, chosen by
// content) and the step into a pixel buffer: any byte string is either
// refused (null, with a cause) or gives an image within the size limits
// whose buffer has the image's size, and read from a file (each decoder
// reading it where it asks) it gives a picture of the same size, or the same
// cause. The pixel cap is lower than the loader's (32,767 × 16,000) so that
// a valid header claiming a huge picture stays inside the fuzzer's memory
// limit; the side checks are the loader's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "colour/picture_decoding.h"
#include "colour/pixel_buffer.h"
#include "picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool grey = false, fileGrey = false;
    std::string why, fileWhy;
    cairo_surface_t* image = decode_picture({data, size}, &grey, uint64_t(1) << 20, &why);
    const InputFile file(data, size);
    cairo_surface_t* fromFile = decode_picture(PictureSource(file.fd(), size), &fileGrey, uint64_t(1) << 20, &fileWhy);
    if ((image == nullptr) != (fromFile == nullptr) || why != fileWhy || grey != fileGrey) std::abort();
    if (fromFile) {
        if (cairo_image_surface_get_width(fromFile) != cairo_image_surface_get_width(image) ||
            cairo_image_surface_get_height(fromFile) != cairo_image_surface_get_height(image))
            std::abort();
        cairo_surface_destroy(fromFile);
    }
    if (!image) {
        if (why.empty()) std::abort();
        return 0;
    }
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (!picture_size_allowed(unsigned(w), unsigned(h), uint64_t(1) << 20)) std::abort();
    AccessPix p{};
    QZ_ImageToAccessPix(image, &p, grey);
    if (!p.base || p.width != w || p.height != h || p.depth != (grey ? 8 : 32)) std::abort();
    QZ_DisposeAccessPix(&p);
    cairo_surface_destroy(image);
    return 0;
}
