// Small helpers for palette tests: building palettes from colour lists and
// comparing colours with readable failures.
#pragma once

#include <cstring>
#include <initializer_list>
#include <ostream>

#include "colour/palette.h"

inline bool operator==(const normalcolor& a, const normalcolor& b) {
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline std::ostream& operator<<(std::ostream& os, const normalcolor& c) {
    return os << "(" << int(c.alpha) << ", " << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

// An opaque colour.
constexpr normalcolor rgb(int r, int g, int b) {
    return {255, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// A palette whose slots past the given colours hold a recognisable filler,
// so tests see whether an operation touched them.
inline cpalette make_palette(std::initializer_list<normalcolor> colours, uint8_t filler = 0xA5) {
    cpalette p;
    std::memset(&p, filler, sizeof p);
    p.count = static_cast<int32_t>(colours.size());
    int i = 0;
    for (const normalcolor& c : colours) p.colours[i++] = c;
    return p;
}

inline bool same_palette(const cpalette& a, const cpalette& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
