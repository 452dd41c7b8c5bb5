// A colour as a 32-bit word 0xAARRGGBB (pixels and colour tables) and as a
// `normalcolor` record: conversions by shifts, the same on any machine.
#pragma once

#include <cstdint>

#include "colour/palette.h"

constexpr uint32_t colour_word(normalcolor c) {
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | uint32_t(c.blue);
}

constexpr normalcolor colour_of_word(uint32_t w) {
    return {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
}

// An opaque pixel of three channels already in 0..255.
constexpr uint32_t opaque_pixel(uint32_t red, uint32_t green, uint32_t blue) {
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// A straight-alpha pixel with its colour channels scaled by alpha, as cairo
// draws them (rounded to the nearest level).
constexpr uint32_t premultiplied_pixel(uint32_t v) {
    const uint32_t a = v >> 24;
    auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | pm(v >> 16 & 255u) << 16 | pm(v >> 8 & 255u) << 8 | pm(v & 255u);
}
