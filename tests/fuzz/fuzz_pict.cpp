// The PICT reader alone, under the limits the program reads pictures with:
// any byte string is refused (null, with a cause) or gives an opaque image
// the size of the frame its header states, within the size limits. A frame
// is allocated only when the bytes could draw it (512 pixels a byte at the
// most), which keeps every input inside the fuzzer's memory limit. Read
// from a file, where the reader loads the bytes as its opcodes come to
// them, the input gives the same picture, or the same cause.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "colour/picture_decoding.h"
#include "picture_file.h"

namespace {

bool same_pixels(cairo_surface_t* a, cairo_surface_t* b) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return false;
    for (int y = 0; y < h; ++y)
        if (std::memcmp(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a),
                        cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b), size_t(w) * 4) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool grey = true, fileGrey = true;
    std::string why, fileWhy;
    cairo_surface_t* image = decode_pict({data, size}, &grey, kMaxPicturePixels, &why);
    const InputFile file(data, size);
    cairo_surface_t* fromFile = decode_pict(PictureSource(file.fd(), size), &fileGrey, kMaxPicturePixels, &fileWhy);
    if ((image == nullptr) != (fromFile == nullptr) || why != fileWhy) std::abort();
    if (fromFile) {
        if (!same_pixels(image, fromFile)) std::abort();
        cairo_surface_destroy(fromFile);
    }
    if (grey) std::abort();
    if (!image) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (!is_pict({data, size}) || !why.empty()) std::abort();
    auto side = [&](size_t at) { return int(int16_t(uint16_t(data[at] << 8 | data[at + 1]))); };
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (w != side(520) - side(516) || h != side(518) - side(514)) std::abort();
    if (!picture_size_allowed(unsigned(w), unsigned(h), kMaxPicturePixels)) std::abort();
    if (uint64_t(w) * uint64_t(h) > uint64_t(512) * size) std::abort();
    if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24) std::abort();
    cairo_surface_destroy(image);
    return 0;
}
