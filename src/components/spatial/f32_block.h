// What the f32 evaluation functions share beyond the spatial loops: the loop
// of two outputs whose overflowed results become the empty sample, and the
// block form of z (one value for the whole block).
#pragma once

#include "components/shared/empty_sample.h"
#include "components/spatial/spatial_block.h"
#include "engine/core/node.h"

// Two outputs under the spatial empty rule: f(x, y, z, o) fills o[0], o[1].
// A result that overflowed (±∞, NaN from ∞·0) is the empty sample.
template <typename F>
inline void f32_loop(gfunc* node, short lane, F&& f) {
    spatial_loop_n<2>(node, lane, [&](double x, double y, double z, double* o) {
        f(x, y, z, o);
        o[0] = finite_or_empty(o[0]);
        o[1] = finite_or_empty(o[1]);
    });
}

// True when input 3 holds one value for the whole block (packing flag 0):
// the z-factors are then worked out once from input 3[0].
inline bool f32_block_z(const gfunc* node) { return node->inputModes[2] == kInputUniform; }
inline double f32_first_z(const gfunc* node, short lane) { return node->lanes[lane].inputs[2][0]; }

// The point passed on unchanged.
inline void f32_pass(double x, double y, double* o) {
    o[0] = x;
    o[1] = y;
}

// An angle that must not carry a NaN or an infinity into a sine: 0 then.
inline double finite_angle(double t) { return is_non_finite_sample(t) ? 0.0 : t; }
