// Four-character codes: commands, file types, creators and pixel formats are
// 32-bit values spelled as four characters ('ARGB').
#pragma once

#include <cstdint>

using OSType = uint32_t;

constexpr OSType fourcc(const char (&s)[5]) {
    return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) |
           (OSType(uint8_t(s[2])) << 8) | OSType(uint8_t(s[3]));
}
