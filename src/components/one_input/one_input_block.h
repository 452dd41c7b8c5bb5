// The block loop of the one-input families. An evaluation function reads the
// eight samples of its lane's input 1 and writes its M outputs in the same
// lane; an empty sample (see empty_sample.h) gives `gINFINITY` on every
// output, and the formula never sees it.
//
// A component passes its formula as a lambda: f(x) returning the value for
// one output, or f(x, y) filling y[0..M-1] for several outputs. Work values
// are read before the loop, so the lambda captures plain doubles and the
// loop stays a fixed loop of eight.
#pragma once

#include "components/shared/empty_sample.h"
#include "engine/core/node.h"

// Whether a component's uniform path (input mode 0, computed once) keeps the
// empty test. Without it, 1e250 follows the formula; NaN and ±∞ are empty on
// every path all the same.
enum class UniformEmptyTest { kTested, kUntested };

namespace one_input_detail {

template <int M>
inline void fill_outputs(LaneSlot& slot, int k, const double (&y)[M]) {
    for (int o = 0; o < M; ++o) slot.outputs[o][k] = y[o];
}

template <int M>
inline void fill_empty(LaneSlot& slot, int k) {
    for (int o = 0; o < M; ++o) slot.outputs[o][k] = gINFINITY;
}

}  // namespace one_input_detail

// Per-sample loop with the empty test, M outputs. f(x, y) fills y[0..M-1].
// Straight passes as in block_loop below: empty samples are given to the
// formula as 0, the results go straight into the outputs, and the empty
// samples get `gINFINITY` back on every output afterwards.
template <int M, typename F>
inline void block_loop_n(gfunc* node, short lane, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    alignas(16) double given[kBlock];
    const unsigned empty = given_block(in, given);
#pragma GCC unroll 4
    for (int k = 0; k < kBlock; ++k) {
        double y[M];
        f(given[k], y);
        for (int o = 0; o < M; ++o) slot.outputs[o][k] = y[o];
    }
    if (!empty) return;
    for (int k = 0; k < kBlock; ++k)
        if (empty >> k & 1u)
            for (int o = 0; o < M; ++o) slot.outputs[o][k] = gINFINITY;
}

// Per-sample loop with the empty test, one output. f(x) gives the value.
// Straight passes instead of a branch per sample: the block is copied (so
// the compiler knows input and output do not overlap), the empty test runs
// over the eight samples at once and gives empty samples to the formula as
// 0 (harmless for any formula), the formula's loop holds the formula alone,
// and only a block with an empty sample gets `gINFINITY` put back.
template <typename F>
inline void block_loop(gfunc* node, short lane, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    double* out = slot.outputs[0];
    alignas(16) double given[kBlock];
    const unsigned empty = given_block(in, given);
    // Unrolled by 4, not 8: a loop of library calls runs with fewer
    // branches, and a simple formula still vectorises before the unrolling.
#pragma GCC unroll 4
    for (int k = 0; k < kBlock; ++k) out[k] = f(given[k]);
    if (!empty) return;
    for (int k = 0; k < kBlock; ++k)
        if (empty >> k & 1u) out[k] = gINFINITY;
}

// The uniform path, M outputs: a uniform input (mode 0) is computed once
// from sample 0 and written into all eight samples; any other mode runs the
// per-sample loop.
template <int M, typename F>
inline void uniform_or_block_n(gfunc* node, short lane, UniformEmptyTest test, F&& f) {
    if (node->inputModes[0] != kInputUniform) {
        block_loop_n<M>(node, lane, f);
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    const double x = slot.inputs[0][0];
    const bool empty = test == UniformEmptyTest::kTested ? is_empty_sample(x) : is_non_finite_sample(x);
    double y[M];
    if (empty) {
        for (double& v : y) v = gINFINITY;
    } else {
        f(x, y);
    }
    for (int k = 0; k < kBlock; ++k) one_input_detail::fill_outputs<M>(slot, k, y);
}

// The uniform path, one output.
template <typename F>
inline void uniform_or_block(gfunc* node, short lane, UniformEmptyTest test, F&& f) {
    if (node->inputModes[0] != kInputUniform) {
        block_loop(node, lane, f);
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    const double x = slot.inputs[0][0];
    const bool empty = test == UniformEmptyTest::kTested ? is_empty_sample(x) : is_non_finite_sample(x);
    const double y = empty ? gINFINITY : f(x);
    double* out = slot.outputs[0];
    for (int k = 0; k < kBlock; ++k) out[k] = y;
}
