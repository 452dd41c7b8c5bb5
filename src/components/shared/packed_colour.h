// Reading an input as a colour: a packed link carries the three channels of
// a colour-producing father (channel c lies c × 8 doubles after the
// sample), a plain value stands for the grey (v, v, v). A colour is empty
// when its first channel is.
#pragma once

#include "components/shared/block_length.h"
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

// A scalar input where a whole colour may be missing: its value, or
// `gINFINITY` when it is not finite (a NaN or an infinity counts as empty).
inline double scalar_or_empty(gfunc* node, short lane, int input, int k) {
    const double v = node->lanes[lane].inputs[input][k];
    return is_non_finite_sample(v) ? gINFINITY : v;
}

// Per-sample loop of the components that decide emptiness colour by colour.
// f(k, present) returns the three outputs of sample k and sets present to
// false for the empty result. An empty colour coming out (first channel at
// or above `gINFINITY`) is written as the empty result, and so is a NaN or
// an infinity among the outputs.
template <typename F>
inline void packed_colour_loop(gfunc* node, short lane, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        bool present = true;
        const vec3 r = f(k, present);
        const bool finite = (r.x - r.x) + (r.y - r.y) + (r.z - r.z) == 0.0;
        const bool put = present && finite && r.x < gINFINITY;
        slot.outputs[0][k] = put ? r.x : gINFINITY;
        slot.outputs[1][k] = put ? r.y : gINFINITY;
        slot.outputs[2][k] = put ? r.z : gINFINITY;
    }
}

// " Packed Depth sort" of the three- and four-input families: when inputs 1
// and 2 carry packed links, the link of least depth (third channel), input 1
// on a tie, and each further connected packed input nearer still; p1 added
// to a depth below `gINFINITY`. Otherwise the least of the plain inputs
// (those after the second only when connected) as (m, m, p1 + m).
void packed_depth_sort(gfunc* node, short lane, int inputs);
// The same with the depth offset given instead of p1 (0 for a sort that
// has no parameter: the plain case is then (m, m, m)).
void packed_depth_sort(gfunc* node, short lane, int inputs, double depthOffset);
