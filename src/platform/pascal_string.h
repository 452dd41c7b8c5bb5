// Length-prefixed strings: a length byte followed by up to 255 characters.
// Component names, parameter labels and the label buffer of the world hold
// text this way.
#pragma once

#include <cstddef>
#include <cstdint>

// A length-prefixed string built from a literal at compile time. A 0 byte
// follows the characters, so the text can also be read as a C string.
template <std::size_t N>
struct PString {
    static_assert(N >= 1 && N <= 256, "a length-prefixed string holds at most 255 characters");
    char bytes[N + 1] = {};  // length, the N-1 characters, a terminating 0

    consteval PString(const char (&text)[N]) {
        bytes[0] = static_cast<char>(N - 1);
        for (std::size_t i = 0; i + 1 < N; ++i) bytes[i + 1] = text[i];
    }
    // The string in its length-prefixed form.
    const unsigned char* p() const { return reinterpret_cast<const unsigned char*>(bytes); }
    // The characters alone, as a C string.
    constexpr const char* c_str() const { return bytes + 1; }
    // Tables of C strings (parameter labels) take it as it is.
    constexpr operator const char*() const { return bytes + 1; }
    constexpr std::size_t length() const { return N - 1; }
};

// 1 when the two length-prefixed strings are equal byte for byte (two empty
// strings included); 0 when they differ or either is null.
int myequalstring(const unsigned char* a, const unsigned char* b);

// Stores a C string as a length-prefixed string in out (256 bytes), cut to
// 255 characters.
void pstring_from_c(unsigned char out[256], const char* text);

// Appends src to dst while the position written stays below max (so dst
// keeps fewer than max characters) and within 255 characters; a null string
// is ignored.
void ConcatPString(unsigned char* dst, const unsigned char* src, short max);
