// The PSD reader alone: any byte string is refused (null, with a cause) or
// gives an image within the size limits. The pixel cap keeps a header
// claiming a huge picture inside the fuzzer's memory limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "colour/picture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool grey = false;
    std::string why;
    cairo_surface_t* image = decode_psd(PictureSource({data, size}), &grey, uint64_t(1) << 20, &why);
    if (!image) {
        if (why.empty()) std::abort();
        return 0;
    }
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (!picture_size_allowed(unsigned(w), unsigned(h), uint64_t(1) << 20)) std::abort();
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (grey && format != CAIRO_FORMAT_RGB24) std::abort();
    cairo_surface_destroy(image);
    return 0;
}
