/*
 * Compares, builds and appends length-prefixed strings, with the length byte bounding each read of
 * a source and each result held to 255 characters.
 */
#include "platform/pascal_string.h"

#include <algorithm>

#include <cstring>

int myequalstring(const unsigned char* a, const unsigned char* b) {
    if (!a || !b || a[0] != b[0]) return 0;  // lengths first: never read past the shorter string
    return std::memcmp(a + 1, b + 1, a[0]) == 0 ? 1 : 0;
}

void pstring_from_c(unsigned char out[256], const char* text) {
    std::size_t n = text ? std::strlen(text) : 0;
    if (n > 255) n = 255;
    out[0] = static_cast<unsigned char>(n);
    if (n) std::memcpy(out + 1, text, n);
}

void ConcatPString(unsigned char* dst, const unsigned char* src, short max) {
    if (!dst || !src) return;
    const int limit = std::min<int>(max, 256);
    int length = dst[0];
    // With max 32 the last position written is 31, since position 0 is the length byte.
    for (int k = 1; k <= src[0] && length + 1 < limit; ++k) dst[++length] = src[k];
    dst[0] = static_cast<unsigned char>(length);
}
