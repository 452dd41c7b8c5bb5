// Operations that derive one palette from another: the numbered transforms
// of the gradient editor and the palette mutation, the random mutation, the
// blend between two palettes for animation keys, and resampling.
//
// Every operation brings the counts it reads into 0..64 before it loops (a
// count of 0 or below is an empty palette) and never stores a count above 64.
#pragma once

#include "colour/palette.h"

// Transform numbers of transform_cpalette.
enum PaletteTransform : short {
    kPaletteNone = 0,
    kPaletteHue = 1,         // hue byte + amount, modulo 256
    kPaletteContrast = 2,    // (c − 128)·amount/128 + 128
    kPaletteSaturation = 3,  // saturation byte + (2·amount − 255)
    kPaletteBrightness = 4,  // c + amount − 128
    kPaletteSmooth = 5,      // double 1-2-1 smoothing, mixed in by amount/256
    kPaletteShift = 6,       // cyclic shift of the colours in use
    kPaletteRamp = 7,        // straight ramp from the first to the last colour
    kPaletteRotate = 8,      // rotate all 64 slots by (amount mod n) + 1
    kPaletteReverse = 9,
    kPaletteInvert = 10,
    kPaletteNudge = 11,      // each channel 18 % toward a random byte
    kPaletteRed = 12,        // red + amount − 128
    kPaletteGreen = 13,
    kPaletteBlue = 14,
    kPaletteNone15 = 15,
    kPaletteBlend = 16,      // from src toward dst's own colours by amount/255
    kPaletteRepeat = 17,     // append the colours again, up to 63
};

// Sets dst's count to src's, then applies op from src into dst. src and dst
// are different records, except for the ramp and the rotation, which may run
// in place. Transforms that name only red, green and blue keep dst's alpha.
void transform_cpalette(const cpalette* src, cpalette* dst, short op, int amount);

// Mutates p at random; rate (normally 0..1) is both the probability and the
// strength. An empty palette first gets 2 to 8 random opaque colours. At rate
// 0 or below the palette is only normalised.
void rndmize_cpalette(cpalette* p, double rate);

// out becomes the palette between a (t = 0) and b (t = 1), with the larger
// count; the shorter palette is resampled to it first. Opaque.
void lerp_cpalette(const cpalette* a, const cpalette* b, cpalette* out, double t);

// dst becomes n colours sampled evenly along src (n = 1: src's first colour).
void resample_cpalette(const cpalette* src, cpalette* dst, int n);
