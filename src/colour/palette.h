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

inline constexpr int kPaletteSlots = 64;   // colour slots of one palette
inline constexpr int kPaletteMaxUsed = 63;  // most colours a palette may use
inline constexpr int kLibraryPalettes = 64; // palettes in a library

// A palette: `count` colours in use from slot 0. Slots at and above the
// count keep whatever they held and are copied with the record.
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
