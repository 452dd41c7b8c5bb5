// The picture library's own reading of PNG (ImageMagick's MagickWand, which
// the tests alone link, and only where the configure found it), for the
// tests that hold the program's PNG reader to it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The pixels as the library reads them, 0xAARRGGBB with straight alpha, row
// by row, and the sides; false when it refuses the bytes.
bool library_read_png(std::span<const uint8_t> bytes, int* width, int* height, std::vector<uint32_t>* pixels);
