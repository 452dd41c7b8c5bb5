// What the colour-texture basis procedures read of their lane and write
// into their accumulator: whether colours are wanted, the colour record,
// and a whole accumulator at once.
#pragma once

#include "noise/fractals_info.h"
#include "platform/vec.h"

// Colour work is done only while the height-only flag is down.
inline bool texture_colour_pass(const fractalsinfos* fi) { return fi->flag == 0; }

// The colour record: RGB triples of doubles the component aimed the lane at.
inline const double* texture_colour_record(const fractalsinfos* fi) { return static_cast<const double*>(fi->colors); }

inline void texture_set(vec4* a, double a0, double a1, double a2, double a3) { *a = vec4{a0, a1, a2, a3}; }

// Moves channels 0..2 of the accumulator towards rgb by t.
inline void texture_towards(vec4* a, const double* rgb, double t) {
    a->x = a->x + t * (rgb[0] - a->x);
    a->y = a->y + t * (rgb[1] - a->y);
    a->z = a->z + t * (rgb[2] - a->z);
}
