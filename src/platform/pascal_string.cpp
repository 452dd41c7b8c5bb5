#include "platform/pascal_string.h"

#include <cstring>

int myequalstring(const unsigned char* a, const unsigned char* b) {
    if (!a || !b) return 0;
    return std::memcmp(a, b, std::size_t{a[0]} + 1) == 0 ? 1 : 0;
}

void pstring_from_c(unsigned char out[256], const char* text) {
    std::size_t n = text ? std::strlen(text) : 0;
    if (n > 255) n = 255;
    out[0] = static_cast<unsigned char>(n);
    if (n) std::memcpy(out + 1, text, n);
}
