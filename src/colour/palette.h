// Colour palette records: the gradient through which shaders, components,
// the animation and the mutation turn a scalar into a colour.
#pragma once

#include <cstdint>

// A 4-byte colour: alpha, red, green, blue (alpha 255 is opaque).
struct normalcolor {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline constexpr normalcolor gBlack = {255, 0, 0, 0};
inline constexpr normalcolor gWhite = {255, 255, 255, 255};

inline constexpr int kPaletteSlots = 64;   // colour slots of one palette
inline constexpr int kPaletteMaxUsed = 63;  // most colours a palette may use
inline constexpr int kLibraryPalettes = 64; // palettes in a library

// A palette: `count` colours in use from slot 0. Slots at and above the
// count keep whatever they held and are copied with the record. A count of
// 0 or below is an empty palette.
struct cpalette {
    int32_t count;
    normalcolor colours[kPaletteSlots];
};

// The palette library: 64 palettes and two state words.
struct cpalettelib {
    cpalette palettes[kLibraryPalettes];
    uint32_t highestSlot;  // the random palette choice draws from 1 up to this slot
    uint32_t secondWord;
};

// The number of slots a count may touch: counts from memory are brought into
// 0..64 before any loop runs over them.
constexpr int palette_count(int32_t count) {
    return count < 0 ? 0 : count > kPaletteSlots ? kPaletteSlots : count;
}

// A count as it may be stored: never more than the 64 slots, and a count of
// 0 or below stays as it is (empty).
constexpr int32_t stored_count(int32_t count) { return count > kPaletteSlots ? kPaletteSlots : count; }
