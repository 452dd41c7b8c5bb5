// The block loop of the four-input families. An evaluation function reads
// samples k = 0..N−1 of its lane's inputs x, y, z, w and writes its own
// lane's outputs only; N is the world's block length (block_length).
//
// Each family tests some inputs for the empty sample. One rule for all of
// them: a tested input is empty at or beyond its bound (1e250), and a NaN or
// an infinity in it reads as that bound; an untested input enters the
// formula as it is (1e250 included), save a NaN or an infinity, which empties
// the sample too. An empty sample gets the empty result (`gINFINITY` on every
// output unless the component states other values), and a NaN or an
// infinity coming out of a formula is written as `gINFINITY` on every output
// of the sample, so it never spreads down the tree.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "components/shared/empty_sample.h"
#include "components/shared/block_length.h"
#include "components/shared/packed_colour.h"
#include "components/planar/planar_names.h"
#include "engine/evaluation/block_evaluation.h"
#include "platform/vec.h"

// How one input is tested.
enum InputTest : uint8_t {
    kUntested = 0,  // only NaN and ±∞ empty the sample
    kUpper = 1,     // at or above `gINFINITY` (a value below −1e250 is ordinary)
    kBothBounds = 2,  // at or above `gINFINITY`, or at or below −`gINFINITY`
    kOwnTest = 3,     // the component tests it itself: it never empties the sample,
                      // and a NaN or ±∞ in it reads as `gINFINITY`
};

// The tests of x, y, z, w.
struct FourTest {
    InputTest in[4];
};
inline constexpr FourTest kNoTest{{kUntested, kUntested, kUntested, kUntested}};
inline constexpr FourTest kTestXW{{kUpper, kUntested, kUntested, kUpper}};          // f41, f43 colours
inline constexpr FourTest kTestComplex{{kBothBounds, kUntested, kUpper, kUntested}};  // f42
inline constexpr FourTest kTestX{{kUpper, kUntested, kUntested, kUntested}};
inline constexpr FourTest kTestW{{kUntested, kUntested, kUntested, kUpper}};
inline constexpr FourTest kTestXOwnW{{kUpper, kUntested, kUntested, kOwnTest}};

// True when v leaves the sample present under test t. Written with `&`, not
// `&&`, so a block of tests compiles without branches.
inline bool four_input_present(InputTest t, double v) {
    switch (t) {
        case kUpper: return (v < gINFINITY) & (v >= -DBL_MAX);
        case kBothBounds: return (v < gINFINITY) & (v > -gINFINITY);
        case kOwnTest: return true;
        default: return (v <= DBL_MAX) & (v >= -DBL_MAX);
    }
}

// The value the formula sees: an input the component tests itself reads a
// NaN or an infinity as `gINFINITY`.
inline double four_input_given(InputTest t, double v) {
    return (t == kOwnTest && is_non_finite_sample(v)) ? gINFINITY : v;
}

// True when v empties the sample under test t.
inline bool four_input_empty(InputTest t, double v) { return !four_input_present(t, v); }

// True when the sample (x, y, z, w) is present under the tests T.
template <FourTest T>
inline bool four_input_sample_present(double x, double y, double z, double w) {
    // Bitwise on purpose: all four tests run, without a branch per input.
    return (int(four_input_present(T.in[0], x)) & int(four_input_present(T.in[1], y)) &
            int(four_input_present(T.in[2], z)) & int(four_input_present(T.in[3], w))) != 0;
}

// M outputs (1..4) under the tests T. f(k, x, y, z, w, o) fills o[0..M−1]
// for a present sample; an empty one takes empty[0..M−1]. The loop has no
// branch per sample on the data: f sees 0 in place of an empty sample's
// inputs and its values there are dropped, so simple formulas vectorise.
// A NaN or an infinity among f's values empties the sample's outputs
// (v − v is 0 for every finite v, NaN otherwise: one test for all of them).
template <int M, FourTest T, typename F>
inline void four_input_loop_or(gfunc* node, short lane, const double* empty, F&& f) {
    static_assert(M >= 1 && M <= 4, "the four-input families have one to four outputs");
    LaneSlot& slot = node->lanes[lane];
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const double* zs = slot.inputs[2];
    const double* ws = slot.inputs[3];
    const int n = block_length(node);
    double e[M];
    for (int c = 0; c < M; ++c) e[c] = empty[c];
    double given[4][kBlock], kept[kBlock];
    for (int k = 0; k < kBlock; ++k) {
        const bool p = four_input_sample_present<T>(xs[k], ys[k], zs[k], ws[k]);
        kept[k] = p ? 1.0 : 0.0;
        given[0][k] = p ? four_input_given(T.in[0], xs[k]) : 0.0;
        given[1][k] = p ? four_input_given(T.in[1], ys[k]) : 0.0;
        given[2][k] = p ? four_input_given(T.in[2], zs[k]) : 0.0;
        given[3][k] = p ? four_input_given(T.in[3], ws[k]) : 0.0;
    }
    double res[M][kBlock];
    for (int k = 0; k < kBlock; ++k) {
        double o[M];
        f(k, given[0][k], given[1][k], given[2][k], given[3][k], o);
        for (int c = 0; c < M; ++c) res[c][k] = o[c];
    }
    // d[k] is 0 for a present sample whose values are all finite, NaN for
    // one with a value that is not, and 1 (or NaN) for an empty one.
    double d[kBlock];
    for (int k = 0; k < kBlock; ++k) d[k] = 1.0 - kept[k];
    for (int c = 0; c < M; ++c)
        for (int k = 0; k < kBlock; ++k) d[k] += res[c][k] - res[c][k];
    // Most blocks are whole: every sample present, every value finite. Their
    // values go out as they are; only the others are sorted sample by sample.
    double whole = 0.0;
    for (int k = 0; k < kBlock; ++k) whole += d[k];
    double put[M][kBlock];
    const double(*from)[kBlock] = res;
    if (whole != 0.0) {  // NaN included
        for (int k = 0; k < kBlock; ++k) {
            const bool p = kept[k] != 0.0;
            const bool finite = d[k] == 0.0;
            for (int c = 0; c < M; ++c) put[c][k] = p ? (finite ? res[c][k] : gINFINITY) : e[c];
        }
        from = put;
    }
    if (n == kBlock) {
        std::memcpy(slot.outputs, from, sizeof put);  // the M output arrays follow each other
        return;
    }
    for (int c = 0; c < M; ++c)
        for (int k = 0; k < n; ++k) slot.outputs[c][k] = from[c][k];
}

// The same with `gINFINITY` on every output of an empty sample.
template <int M, FourTest T, typename F>
inline void four_input_loop(gfunc* node, short lane, F&& f) {
    static constexpr double kEmpty[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
    four_input_loop_or<M, T>(node, lane, kEmpty, static_cast<F&&>(f));
}

// The world's background colour (shading colour 1, the colour empty samples
// are drawn in) in colour units: each byte × 8/255.
inline vec3 background_colour_units(const sfuncSystem* world) {
    const normalcolor bg = world->shadingColours[0];
    return {bg.red * kByteToColour, bg.green * kByteToColour, bg.blue * kByteToColour};
}
