// What the f33 evaluation functions share beyond the spatial loops: the loop
// of three outputs whose overflowed results become the empty sample, and the
// loop of the ray components, which test no input.
#pragma once

#include "components/shared/block_length.h"
#include "components/shared/empty_sample.h"
#include "components/spatial/spatial_block.h"
#include "engine/core/node.h"

// True when one of the three values is NaN or ±∞: v − v is 0 for every
// finite v and NaN otherwise, so one comparison tests all three.
inline bool any_non_finite(const double* o) { return !((o[0] - o[0]) + (o[1] - o[1]) + (o[2] - o[2]) == 0.0); }

// Three outputs under the spatial empty rule: f(x, y, z, o) fills o[0..2].
// A result that overflowed (±∞, NaN from ∞ − ∞) empties all three.
template <typename F>
inline void f33_loop(gfunc* node, short lane, F&& f) {
    spatial_loop_n<3>(node, lane, [&](double x, double y, double z, double* o) {
        f(x, y, z, o);
        if (any_non_finite(o)) o[0] = o[1] = o[2] = gINFINITY;
    });
}

// The rays: no input is tested, 1e250 enters the formula. hit(x, y, z, o)
// fills o[0..2] and returns false where the ray meets nothing; a miss, a
// result that is not finite, or a NaN or ±∞ input gives `gINFINITY` on all
// three outputs.
template <typename F>
inline void f33_ray_loop(gfunc* node, short lane, F&& hit) {
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const double* zs = slot.inputs[2];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        const double in[3] = {xs[k], ys[k], zs[k]};
        double o[3];
        if (any_non_finite(in) || !hit(in[0], in[1], in[2], o) || any_non_finite(o)) o[0] = o[1] = o[2] = gINFINITY;
        for (int c = 0; c < 3; ++c) slot.outputs[c][k] = o[c];
    }
}

// f33_loop with the sample index: f(k, x, y, z, o), for the formulas that
// also read the lane's master inputs at the sample.
template <typename F>
inline void f33_loop_at(gfunc* node, short lane, F&& f) {
    spatial_loop_n_at<3>(node, lane, [&](int k, double x, double y, double z, double* o) {
        f(k, x, y, z, o);
        if (any_non_finite(o)) o[0] = o[1] = o[2] = gINFINITY;
    });
}
