// The block loop of the planar families. An evaluation function reads
// samples k = 0..N−1 of its lane's inputs 1 and 2 and writes its own lane's
// outputs only; N is the world's block length (nothing is written when it
// is below 1, and never more than the lane arrays hold).
#pragma once

#include "components/shared/block_length.h"
#include "components/shared/empty_sample.h"
#include "engine/core/node.h"
#include "engine/core/world.h"

// The planar names of the shared block length and node world.
inline int planar_block_length(const gfunc* node) { return block_length(node); }
inline sfuncSystem* planar_world(gfunc* node) { return component_world(node); }

// Standard empty rule, one output: when x or y is empty the sample is
// `gINFINITY` and f(x, y) is not called.
template <typename F>
inline void planar_loop(gfunc* node, short lane, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    double* out = slot.outputs[0];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = xs[k], y = ys[k];
        out[k] = (is_empty_sample(x) || is_empty_sample(y)) ? gINFINITY : f(x, y);
    }
}

// The standard empty rule, and a result with no value (NaN: 0/0, ∞ − ∞)
// is empty too, as sons already read it.
template <typename F>
inline void planar_loop_checked(gfunc* node, short lane, F&& f) {
    planar_loop(node, lane, [&](double x, double y) {
        const double v = f(x, y);
        return v == v ? v : gINFINITY;
    });
}

// Every sample of the lane's block empty: a variant that computes nothing
// still leaves no stale data behind.
inline void planar_fill_empty(gfunc* node, short lane) {
    double* out = node->lanes[lane].outputs[0];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) out[k] = gINFINITY;
}

// The standard empty rule over a block computed eight samples at once:
// block(xs, ys, v) fills v[0..7] from the lane's whole input arrays (samples
// past the block length, and empty ones, are computed and dropped); an
// empty sample gives `gINFINITY`.
template <typename F>
inline void planar_loop_of8(gfunc* node, short lane, F&& block) {
    static_assert(kBlock == 8);
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    alignas(64) double v[kBlock];
    block(xs, ys, v);
    double* out = slot.outputs[0];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) out[k] = (is_empty_sample(xs[k]) || is_empty_sample(ys[k])) ? gINFINITY : v[k];
}

// M outputs, the empty test on the inputs selected (x, y, both or none):
// f(x, y, o) fills o[0..M−1]; an empty sample gives `gINFINITY` on all M
// outputs, or stated[0..M−1] for a component that states what it gives.
// An input not tested goes into the formula as it is (1e250 included),
// save a NaN or an infinity, which empties the sample too.
enum class PlanarTest { kX, kY, kBoth, kNone };
template <int M, typename F>
inline void planar_loop_n(gfunc* node, short lane, PlanarTest test, const double* stated, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const int n = planar_block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = xs[k], y = ys[k];
        const bool testX = test == PlanarTest::kX || test == PlanarTest::kBoth;
        const bool testY = test == PlanarTest::kY || test == PlanarTest::kBoth;
        const bool empty = (testX ? is_empty_sample(x) : is_non_finite_sample(x)) ||
                           (testY ? is_empty_sample(y) : is_non_finite_sample(y));
        double o[M];
        if (empty) {
            for (int c = 0; c < M; ++c) o[c] = stated ? stated[c] : gINFINITY;
        } else {
            f(x, y, o);
        }
        for (int c = 0; c < M; ++c) slot.outputs[c][k] = o[c];
    }
}
template <int M, typename F>
inline void planar_loop_n(gfunc* node, short lane, PlanarTest test, F&& f) {
    planar_loop_n<M>(node, lane, test, nullptr, static_cast<F&&>(f));
}
