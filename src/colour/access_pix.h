// The pixel-buffer record: render targets, picture and movie inputs, the
// view's buffer and interface images all use it.
#pragma once

#include <cstdint>

// A four-character code, stored as its big-endian 32-bit value ('ARGB').
using OSType = uint32_t;

constexpr OSType fourcc(const char (&s)[5]) {
    return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) |
           (OSType(uint8_t(s[2])) << 8) | OSType(uint8_t(s[3]));
}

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
