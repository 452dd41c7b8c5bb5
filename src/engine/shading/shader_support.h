// What the colour shaders share: their value arrays, the palette mappings,
// the family tests and the byte conversions. Internal to the shaders.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "colour/colour_word.h"
#include "engine/core/family_groups.h"
#include "engine/core/world.h"
#include "noise/kv_tables.h"
#include "platform/numeric.h"

namespace shader {

// An input that the preparation left unwired reads as zeros.
inline constexpr double kZeros[kBlock] = {};

// out[j] and in[j] of a node in one lane.
inline const double* out(const gfunc* node, short lane, int j) { return node->lanes[lane].outputs[j]; }
inline const double* in(const gfunc* node, short lane, int j) {
    const double* p = node->lanes[lane].inputs[j];
    return p ? p : kZeros;
}

inline bool two_output(const gfunc* node) { return in_group(kTwoOutputGroup, node->type); }

// The world's current palette, its count brought into the slots.
struct Palette {
    const normalcolor* colours;
    int count;
    normalcolor at(double t) const { return colorgradient(colours, count, t); }
};
inline Palette palette_of(const sfuncSystem* world) {
    return {world->tables.palette.colours, palette_count(world->tables.palette.count)};
}

// Value to palette position.
inline double linear_position(double v) { return v * 0.125; }
inline double offset_linear_position(double v) { return v * 0.125 + 0.1240234375; }
inline double log_position(double v) { return 0.2490234375 * std::log(2.0 * (std::fabs(v) + 0.367879)); }
inline double sine_position(const KVtables* tables, double v) { return (TableSin(tables, v) + 1.0) * 0.49; }

// 1 − cos r through the table sine: 0 to 2.
inline double wave(const KVtables* tables, double r) { return TableSin(tables, r - 1.5707963267948966) + 1.0; }

// Opaque; each channel the sum halved, rounded down.
inline normalcolor average(normalcolor a, normalcolor b) {
    return {255, uint8_t((a.red + b.red) >> 1), uint8_t((a.green + b.green) >> 1), uint8_t((a.blue + b.blue) >> 1)};
}

inline int32_t clamp_byte(int32_t v) { return std::clamp<int32_t>(v, 0, 255); }

// Red, green and blue of a colour as three ints, and back as an opaque pixel.
struct Channels {
    int32_t c[3];
};
inline Channels channels_of(normalcolor k) { return {{k.red, k.green, k.blue}}; }
inline uint32_t opaque_pixel_of(const Channels& x) {
    return opaque_pixel(uint32_t(clamp_byte(x.c[0])), uint32_t(clamp_byte(x.c[1])), uint32_t(clamp_byte(x.c[2])));
}

// The whole block in the background colour, opaque: what a shader writes
// when the fathers it reads are missing.
inline void fill_background(const sfuncSystem* world, uint32_t* pixels) {
    normalcolor bg = world->shadingColours[0];
    bg.alpha = 255;
    std::fill_n(pixels, kBlock, colour_word(bg));
}

}  // namespace shader
