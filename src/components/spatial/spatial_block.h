// The block loops of the spatial families (three inputs x, y, z). An
// evaluation function reads samples k = 0..N−1 of its lane's inputs 1 to 3
// and writes its own lane's outputs only; N is the world's block length.
//
// Empty rule: only x is tested. A y or z of 1e250 goes into the formula as
// it is; a NaN or an infinity on y or z empties the sample all the same, so
// it never reaches a pixel. An empty sample gives `gINFINITY` on every
// output the loop writes, and the formula is not called.
#pragma once

#include "components/shared/block_length.h"
#include "components/shared/empty_sample.h"
#include "engine/core/node.h"

// True when the sample (x, y, z) is empty under the spatial rule.
inline bool spatial_sample_empty(double x, double y, double z) {
    return is_empty_sample(x) || is_non_finite_sample(y) || is_non_finite_sample(z);
}

// A result the formula could not hold (a squared distance that overflowed,
// ∞ − ∞) is the empty sample, never ±∞ or NaN in a pixel.
inline double finite_or_empty(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

// The walk over the block every spatial loop shares: g(k, x, y, z, o) fills
// all of o[0..M−1] for sample k, whatever its own empty rule.
template <int M, typename G>
inline void spatial_each_sample(gfunc* node, short lane, G&& g) {
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const double* zs = slot.inputs[2];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        double o[M];
        g(k, xs[k], ys[k], zs[k], o);
        for (int c = 0; c < M; ++c) slot.outputs[c][k] = o[c];
    }
}

// M outputs with the sample index: f(k, x, y, z, o) fills o[0..M−1].
template <int M, typename F>
inline void spatial_loop_n_at(gfunc* node, short lane, F&& f) {
    spatial_each_sample<M>(node, lane, [&](int k, double x, double y, double z, double* o) {
        if (spatial_sample_empty(x, y, z)) {
            for (int c = 0; c < M; ++c) o[c] = gINFINITY;
        } else {
            f(k, x, y, z, o);
        }
    });
}

// M outputs: f(x, y, z, o) fills o[0..M−1].
template <int M, typename F>
inline void spatial_loop_n(gfunc* node, short lane, F&& f) {
    spatial_loop_n_at<M>(node, lane, [&](int, double x, double y, double z, double* o) { f(x, y, z, o); });
}

// One output: f(x, y, z) returns the value.
template <typename F>
inline void spatial_loop(gfunc* node, short lane, F&& f) {
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const double* zs = slot.inputs[2];
    double* out = slot.outputs[0];
    const int n = block_length(node);
    for (int k = 0; k < n; ++k) {
        const double x = xs[k], y = ys[k], z = zs[k];
        out[k] = spatial_sample_empty(x, y, z) ? gINFINITY : f(x, y, z);
    }
}

// One output whose formula may overflow, or meet a NaN or infinite
// parameter: such a result is the empty sample.
template <typename F>
inline void spatial_loop_finite(gfunc* node, short lane, F&& f) {
    spatial_loop(node, lane, [&](double x, double y, double z) { return finite_or_empty(f(x, y, z)); });
}

// spatial_loop_finite with the sample index: f(k, x, y, z) returns the
// value, for formulas that take part of their work for the whole block first.
template <typename F>
inline void spatial_loop_finite_at(gfunc* node, short lane, F&& f) {
    spatial_loop_n_at<1>(node, lane,
                         [&](int k, double x, double y, double z, double* o) { o[0] = finite_or_empty(f(k, x, y, z)); });
}

// Copies that test nothing: input i into output i for i < M, 1e250 kept,
// a NaN or an infinity turned into `gINFINITY`.
template <int M>
inline void spatial_copy(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int c = 0; c < M; ++c) {
        const double* in = slot.inputs[c];
        for (int k = 0; k < n; ++k) slot.outputs[c][k] = is_non_finite_sample(in[k]) ? gINFINITY : in[k];
    }
}
