// Reading an input as a colour: a packed link carries the three channels of
// a colour-producing father (channel c lies c × 8 doubles after the
// sample), a plain value stands for the grey (v, v, v). A colour is empty
// when its first channel is.
#pragma once

#include "components/shared/empty_sample.h"
#include "components/planar/planar_names.h"
#include "engine/core/node.h"
#include "platform/vec.h"

// The colour an input gives at sample k: the link's three channels
// (v[k], v[k + 8], v[k + 16]) when the input carries a packed link (packing
// flag 2 or more), else the grey (v[k], v[k], v[k]).
inline vec3 packed_colour(gfunc* node, short lane, int input, int k) {
    const double* v = node->lanes[lane].inputs[input];
    if (packing_flag(node, input) >= 2) return {v[k], v[k + kBlock], v[k + 2 * kBlock]};
    return {v[k], v[k], v[k]};
}

// packed_colour with a non-finite channel read as the empty colour
// (`gINFINITY` on all three), so a NaN never decides a comparison.
inline vec3 present_or_empty_colour(gfunc* node, short lane, int input, int k) {
    const vec3 c = packed_colour(node, lane, input, k);
    if ((int(is_non_finite_sample(c.x)) | int(is_non_finite_sample(c.y)) | int(is_non_finite_sample(c.z))) != 0)
        return {gINFINITY, gINFINITY, gINFINITY};
    return c;
}

// True when a colour is empty: its first channel decides.
inline bool colour_empty(const vec3& c) { return c.x >= gINFINITY; }
