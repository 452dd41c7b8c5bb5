// The pixel-buffer record: render targets, picture and movie inputs, the
// view's buffer and interface images all use it.
#pragma once

#include <cstdint>

#include "platform/four_char_code.h"

struct AccessPix {
    void* base;         // first byte of the top row; null when there are no pixels
    int32_t rowBytes;   // bytes from one row to the next
    uint16_t width;
    uint16_t height;
    int16_t depth;      // bits per pixel: 32, 16 or 8
    uint8_t flip;       // non-zero: rows stored bottom-up
    uint8_t alpha;      // 0 none; otherwise the alpha-information code
    OSType format;      // 'ARGB' at depth 32, 'GR16' at depth 16, 0 for grey
    void* context;      // the bound drawing context, or null
};
