// The PICT reader alone: any byte string is refused (null) or gives an image
// within the size limits. Only bytes whose opcodes walk whole, with every
// pixmap's rows held by the bytes, reach the library; the pixel cap keeps a
// frame claiming a huge picture inside the fuzzer's memory limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "colour/picture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool grey = false;
    cairo_surface_t* image = decode_pict({data, size}, &grey, uint64_t(1) << 20);
    if (!image) return 0;
    if (!is_pict({data, size})) std::abort();
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (!picture_size_allowed(unsigned(w), unsigned(h), uint64_t(1) << 20)) std::abort();
    cairo_surface_destroy(image);
    return 0;
}
