// Components of one input and three outputs: the unpacker of packed links,
// constants, three sines, a neon line, the half plane coloured from a colour
// cycle, a vector scaler and the 3D derivative. The colour ramps shared with
// f14 are in f1n_colour_ramps.cpp.
#include <algorithm>
#include <cmath>

#include "components/family_tables.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/f1n_helpers.h"
#include "components/one_input/one_input_block.h"
#include "components/shared/empty_sample.h"
#include "components/shared/option_scaling.h"
#include "components/shared/work_values.h"
#include "engine/core/handler_messages.h"
#include "platform/math_constants.h"

namespace {


// A channel as a component passes it on: NaN and ±∞ become the empty sample.
double passed(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

}  // namespace

// " Unpack": the channels of a packed link, or a scalar on all three outputs.
void f13_unpack(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    if (node->inputModes[0] >= kInputPacked3) {
        for (int k = 0; k < kBlock; ++k) {
            const bool empty = is_empty_sample(in[k]);
            for (int o = 0; o < 3; ++o) slot.outputs[o][k] = empty ? gINFINITY : passed(in[o * kBlock + k]);
        }
        return;
    }
    for (int k = 0; k < kBlock; ++k) {
        const double x = passed(in[k]);
        for (int o = 0; o < 3; ++o) slot.outputs[o][k] = x;
    }
}

// " Set Constant": the three option-scaled values; the input is not read.
void f13_Constant(gfunc* node, short lane) {
    const WorkValues& w = work_values(node);
    for (int o = 0; o < 3; ++o) std::fill_n(node->lanes[lane].outputs[o], kBlock, w.k[o]);
}

// f14's Set Constant answers through this handler too, from the f13 row.
void f13_Constant_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerFromRow(family_row(kF13Family, 1), node, message, a, b, c);
}

void f13_Constant_hook(gfunc* node, short message, double* a, double* b, double* c) {
    option_scaled_sliders(node, message, a, b, c, 3);
    if (message != kMsgPrepare) return;
    // Only modes 1 and 2 scale; any other mode is mode 0 from now on.
    if (node->optionMode != 1 && node->optionMode != 2) node->optionMode = 0;
    for (int o = 0; o < 3; ++o) work_values(node).k[o] = option_scaled_value(node->params[o], node->optionMode);
}

// " Color Sines ": three sines a quarter and a half period apart, 0..8.
void f13_colorSines(gfunc* node, short lane) {
    const double f1 = node->params[0], f2 = node->params[1], f3 = node->params[2];
    uniform_or_block_n<3>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[3]) {
        y[0] = 4.0 * (std::sin(f1 * x) + 1.0);
        y[1] = 4.0 * (std::sin(f2 * x + kPi / 2) + 1.0);
        y[2] = 4.0 * (std::sin(f3 * x + kPi) + 1.0);
    });
}

// " RGB Neon line": a coloured glow round x = 0 with a whitish core.
void f13_neoncolor(gfunc* node, short lane) {
    const double c[3] = {node->params[0], node->params[1], node->params[2]};
    uniform_or_block_n<3>(node, lane, UniformEmptyTest::kTested, [=](double x, double (&y)[3]) {
        const NeonGlow g = neon_glow(x);
        for (int o = 0; o < 3; ++o) y[o] = g.e * c[o] + g.core;
    });
}

// " RGB half plane ": the colour of the pass where Amplitude·(Offset − x) ≥ 0.
void f13_halfplane(gfunc* node, short lane) {
    const CycleWork* w = work_as<CycleWork>(node);
    double rgb[3];
    cycle_colour_of_pass(node, lane, w->colours, rgb);
    for (double& v : rgb) v *= kColourUnit;
    const double k = w->k[0], b = w->k[1];
    block_loop_n<3>(node, lane, [=](double x, double (&y)[3]) {
        const bool lit = k * x + b >= 0.0;
        for (int o = 0; o < 3; ++o) y[o] = lit ? rgb[o] : 0.0;
    });
}

void f13_halfplane_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CycleWork* w = work_as<CycleWork>(node);
    w->k[0] = -node->params[0];
    w->k[1] = node->params[0] * node->params[1];
    prepare_colour_cycle(w, node->params[2]);
}

// " Set Vector (Ax,Bx,Cx)"
void f13_plane(gfunc* node, short lane) {
    const double a = node->params[0], b = node->params[1], c = node->params[2];
    block_loop_n<3>(node, lane, [=](double x, double (&y)[3]) {
        y[0] = a * x;
        y[1] = b * x;
        y[2] = c * x;
    });
}

// " 3D derivative dx,dy,dz": the gradient along L1's three inputs, scaled and
// normalised by the share Normalize %; a flat region gives 0.
void f13_derivative(gfunc* node, short lane) { several_derivative(node, lane, 3, 0.0); }

void f13_derivative_hook(gfunc* node, short message, double*, double*, double*) {
    several_derivative_hook(node, message);
}
