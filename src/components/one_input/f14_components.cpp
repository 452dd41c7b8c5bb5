// Components of one input and four outputs: red, green, blue and a fourth
// channel (a signed coverage or a height). The unpacker, the constant, the
// half plane, neon line and sine coloured from colour cycles, two harmonic
// sine sets and the random vertical lines. The colour ramps shared with f13
// are in f1n_colour_ramps.cpp.
//
// The components that know the height-only passes compute only output 4
// there and write 0.0 on their colour outputs, so no son reads the lane's
// earlier data and a picture does not depend on its band split.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "components/family_tables.h"
#include "components/one_input/cell_hash.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/f1n_helpers.h"
#include "components/one_input/one_input_block.h"
#include "components/shared/empty_sample.h"
#include "components/shared/work_values.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "engine/core/handler_messages.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {


double passed(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

// Height-only passes: output 4 alone is computed, by the same formula as in
// a full pass (so its bits agree), the colours are 0.0. `once` marks the
// components that compute a uniform input once.
template <typename F>
void heights_only(gfunc* node, short lane, bool once, F&& height) {
    LaneSlot& slot = node->lanes[lane];
    for (int o = 0; o < 3; ++o) std::fill_n(slot.outputs[o], kBlock, 0.0);
    const double* in = slot.inputs[0];
    double* out = slot.outputs[3];
    if (once && node->inputModes[0] == kInputUniform) {
        const double y = is_empty_sample(in[0]) ? gINFINITY : height(in[0]);
        std::fill_n(out, kBlock, y);
        return;
    }
    for (int k = 0; k < kBlock; ++k) out[k] = is_empty_sample(in[k]) ? gINFINITY : height(in[k]);
}

}  // namespace

// " Unpack": four channels, three and 4.0, or a scalar on all four outputs.
void f14_unpack(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    const int16_t mode = node->inputModes[0];
    if (mode == kInputPacked4 || mode == kInputPacked3) {
        const bool four = mode == kInputPacked4;
        for (int k = 0; k < kBlock; ++k) {
            const bool empty = is_empty_sample(in[k]);
            for (int o = 0; o < 3; ++o) slot.outputs[o][k] = empty ? gINFINITY : passed(in[o * kBlock + k]);
            if (four)
                slot.outputs[3][k] = empty ? gINFINITY : passed(in[3 * kBlock + k]);
            else
                slot.outputs[3][k] = empty ? 0.0 : 4.0;
        }
        return;
    }
    for (int k = 0; k < kBlock; ++k) {
        const double x = passed(in[k]);
        for (int o = 0; o < 4; ++o) slot.outputs[o][k] = x;
    }
}

// " Set Constant": the parameters themselves, and the input as output 4.
void f14_Constant(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    for (int o = 0; o < 3; ++o) std::fill_n(slot.outputs[o], kBlock, node->params[o]);
    for (int k = 0; k < kBlock; ++k) slot.outputs[3][k] = passed(slot.inputs[0][k]);
}

void f14_Constant_handler(gfunc* node, short message, double* a, double* b, double* c) {
    f13_Constant_handler(node, message, a, b, c);
}

// " RGBa half plane ": the pass's colour with a soft edge 1/32 wide, and the
// signed distance a (at most 4, at least −2) as coverage.
void f14_halfplane(gfunc* node, short lane) {
    const CycleWork* w = work_as<CycleWork>(node);
    const double k = w->k[0], b = w->k[1];
    const auto coverage = [=](double x) {
        const double a = k * x + b;
        return a >= 0.0 ? std::min(a, 4.0) : std::max(a, -2.0);
    };
    if (height_only_pass(node, lane)) {
        heights_only(node, lane, false, coverage);
        return;
    }
    double rgb[3];
    cycle_colour_of_pass(node, lane, w->colours, rgb);
    for (double& v : rgb) v *= kColourUnit;
    block_loop_n<4>(node, lane, [=](double x, double (&y)[4]) {
        const double a = coverage(x);
        const double edge = a >= 0.0 ? std::min(32.0 * a, 1.0) : 0.0;
        for (int o = 0; o < 3; ++o) y[o] = rgb[o] * edge;
        y[3] = a;
    });
}

// " RGBa Neon line": the neon colour and 4e as coverage.
void f14_neoncolor(gfunc* node, short lane) {
    const auto coverage = [](double x) { return 4.0 * neon_glow(x).e; };
    if (height_only_pass(node, lane)) {
        heights_only(node, lane, true, coverage);
        return;
    }
    const double c[3] = {node->params[0], node->params[1], node->params[2]};
    uniform_or_block_n<4>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[4]) {
        const NeonGlow g = neon_glow(x);
        for (int o = 0; o < 3; ++o) y[o] = g.e * c[o] + g.core;
        y[3] = 4.0 * g.e;
    });
}

// " RGBa Sin x ": the pass's colour weighted by the sine, and the sine.
void f14_colorsine(gfunc* node, short lane) {
    const CycleWork* w = work_as<CycleWork>(node);
    const double k = w->k[0], amp = node->params[1];
    double rgb[3];
    cycle_colour_of_pass(node, lane, w->colours, rgb);
    uniform_or_block_n<4>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[4]) {
        const double s = std::sin(k * x) * amp;
        const double weight = s < 1.0 ? s * kColourUnit : kColourUnit;
        for (int o = 0; o < 3; ++o) y[o] = weight * rgb[o];
        y[3] = s;
    });
}

void f14_colorsine_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CycleWork* w = work_as<CycleWork>(node);
    w->k[0] = node->params[0] * kPi;
    prepare_colour_cycle(w, node->params[2]);
}

// " Shifted Harmonics": the base frequency and three harmonics from Offset + 2.
void f14_HarmonicSines(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double f1 = node->params[0], amp = node->params[1];
    const double f2 = w.k[0], f3 = w.k[1], f4 = w.k[2];
    if (height_only_pass(node, lane)) {
        heights_only(node, lane, true, [=](double x) { return amp * std::sin(f4 * x); });
        return;
    }
    uniform_or_block_n<4>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[4]) {
        y[0] = amp * std::sin(f1 * x);
        y[1] = amp * std::sin(f2 * x);
        y[2] = amp * std::sin(f3 * x);
        y[3] = amp * std::sin(f4 * x);
    });
}

void f14_HarmonicSines_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double offset = sat_trunc_i32(node->params[2]);
    node->params[2] = offset;  // the whole offset stays
    const double f = node->params[0];
    WorkValues& w = work_values(node);
    w.k[0] = f * (offset + 2.0);
    w.k[1] = f * (offset + 3.0);
    w.k[2] = f * (offset + 4.0);
}

// " Scaled Harmonics": four sines spaced by Spacing from the offset harmonic.
void f14_HSinesB(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    const double g1 = w.k[0], g2 = w.k[1], g3 = w.k[2], g4 = w.k[3];
    uniform_or_block_n<4>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[4]) {
        y[0] = 8.0 * std::sin(g1 * x);
        y[1] = 8.0 * std::sin(g2 * x);
        y[2] = 8.0 * std::sin(g3 * x);
        y[3] = 8.0 * std::sin(g4 * x);
    });
}

void f14_HSinesB_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double f = node->params[0], spacing = node->params[1];
    // In doubles: the truncated offset plus 1 cannot overflow.
    const double m = double(sat_trunc_i32(node->params[2])) + 1.0;
    WorkValues& w = work_values(node);
    w.k[0] = f;
    w.k[1] = f * (m + spacing);
    w.k[2] = f * (m + 2.0 * spacing);
    w.k[3] = f * (m + 3.0 * spacing);
}

// " Random Verticals": a share (A + 64)/1024 of the cells holds a line whose
// place and colour follow the cell's hash; lines between A and T fade out.
// No empty test: 1e250 lies in no line.
namespace {

// The f34 handler's colour cycle, then what this family prepares besides on
// message 8: the cycle as palette colours, A and T.
struct VerticalsWork {
    RandomVerticalsWork cycle;
    normalcolor colours[16];
    int64_t a, t;
};

}  // namespace

void f14_RndVLines(gfunc* node, short lane) {
    const VerticalsWork* w = work_as<VerticalsWork>(node);
    const int64_t a = w->a, t = w->t;
    const double frequency = node->params[2];
    const KVtables* tables = node_tables(node);
    // v (the line's weight) and c (its place in the colour cycle) of a sample.
    const auto line = [=](double x, double* c) {
        const double u = x * frequency;
        const int32_t i = cell_index(u);
        const int64_t h = tables->perm[(int64_t(i) + 517) & 1023];
        if (h >= t) return 0.0;
        *c = double(h) / double(t);
        const double fade = h >= a ? double(t - h) / 64.0 : 1.0;
        const double d = 4.0 * std::fabs(u + 0.5 * *c - 0.75 - double(i));
        const double s = d < 1.0 ? 1.0 - d * d * (3.0 - 2.0 * d) : 0.0;
        return s * fade;
    };
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    if (height_only_pass(node, lane)) {
        for (int o = 0; o < 3; ++o) std::fill_n(slot.outputs[o], kBlock, 0.0);
        for (int k = 0; k < kBlock; ++k) {
            double c = 0.0;
            slot.outputs[3][k] = is_non_finite_sample(in[k]) ? gINFINITY : 4.0 * line(in[k], &c);
        }
        return;
    }
    for (int k = 0; k < kBlock; ++k) {
        const double x = in[k];
        if (is_non_finite_sample(x)) {
            for (int o = 0; o < 4; ++o) slot.outputs[o][k] = gINFINITY;
            continue;
        }
        double c = 0.0;
        const double v = line(x, &c);
        double rgb[3] = {0.0, 0.0, 0.0};
        if (v > 0.0) {
            fcolorgradient(w->colours, 16, c - std::trunc(c), &rgb[0], &rgb[1], &rgb[2]);
            const double weight = std::min(2.0 * v, 1.0) * kColourUnit;
            for (double& ch : rgb) ch *= weight;
        }
        for (int o = 0; o < 3; ++o) slot.outputs[o][k] = rgb[o];
        slot.outputs[3][k] = 4.0 * v;
    }
}

void f14_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c) {
    f34_RndVLines_handler(node, message, a, b, c);
    if (message != kMsgPrepare) return;
    VerticalsWork* w = work_as<VerticalsWork>(node);
    cycle_as_colours(w->cycle.colours, w->colours);
    // A in 32 bits through the saturating helper, T = A + 64 in 64 bits.
    w->a = sat_trunc_i32(node->params[0] * 1024.0);
    w->t = w->a + 64;
}
