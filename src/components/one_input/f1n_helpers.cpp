/*
 * Supplies colour-cycle lookup, slider conversion and finite-difference derivatives to one-input
 * components. The cycle is prepared as words, then unpacked into the palette that is sampled by
 * loop counter. Derivative work is split in two: the hook stores the dependency list on the
 * compile message and the gains on the prepare message, and evaluation only reads them from the
 * node's work area. Both messages must therefore come before the first evaluation.
 */
#include "components/one_input/f1n_helpers.h"

#include <algorithm>
#include <cmath>

#include "colour/colour_tables.h"
#include "components/shared/option_scaling.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"

void prepare_colour_cycle(CycleWork* work, double p) {
    GetParam1DColorTable(work->words, p, 15);
    // Set before the unpacking, otherwise colours[15] would miss the repeat.
    work->words[15] = work->words[0];
    cycle_as_colours(work->words, work->colours);
}

void cycle_as_colours(const uint32_t words[16], normalcolor out[16]) {
    for (int i = 0; i < 16; ++i) {
        const uint32_t w = words[i];
        out[i] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    }
}

void cycle_colour_of_pass(const gfunc* node, short lane, const normalcolor colours[16], double rgb[3]) {
    const double c = node->tree ? node->tree->loopCounters[lane] / 16.0 : 0.0;
    // Only the fraction counts, so the cycle wraps: counter 17 gives 1.0625, then 0.0625, the same
    // colour as pass 1.
    fcolorgradient(colours, 16, c - std::trunc(c), &rgb[0], &rgb[1], &rgb[2]);
}

bool height_only_pass(const gfunc* node, short lane) {
    return node->world && node->world->lanes[lane].fractal.flag != 0;
}

void option_scaled_sliders(gfunc* node, short message, double* a, double* b, double* c, int count) {
    double* s[3] = {a, b, c};
    for (int k = 0; k < std::min(count, 3); ++k) {
        // A null slider is skipped without shifting the others: slider k stays paired with
        // params[k].
        if (!s[k]) continue;
        if (message == kMsgSetFromSliders)
            node->params[k] = option_from_slider(*s[k], node->optionMode);
        else if (message == kMsgReadSliders)
            *s[k] = option_to_slider(node->params[k], node->optionMode);
    }
}

void several_derivative_hook(gfunc* node, short message) {
    SeveralDerivativeWork* w = work_as<SeveralDerivativeWork>(node);
    if (message == kMsgCompile) build_dependency_list(node, &w->deps);
    if (message != kMsgPrepare) return;
    w->amplitudeQuarter = node->params[0] / 4.0;
    const double n = node->params[1];
    w->normalize = n > 0.0 ? std::min(n, 1.0) : 0.0;  // NaN gives 0
}

void several_derivative(gfunc* node, short lane, int count, double underRoot) {
    double f0[kBlock], d[3][kBlock];
    copy_input(node, lane, f0);
    LaneSlot& slot = node->lanes[lane];
    const SeveralDerivativeWork* w = work_as<SeveralDerivativeWork>(node);
    if (w->deps.list.count <= 0) {
        // No difference to take: the input, and a zero derivative.
        std::copy_n(f0, kBlock, slot.outputs[0]);
        for (int o = 1; o < count; ++o) std::fill_n(slot.outputs[o], kBlock, 0.0);
        return;
    }
    rerun_differences(node, lane, w->deps, count, f0, d);
    const double g0 = w->amplitudeQuarter, normalize = w->normalize;
    for (int k = 0; k < kBlock; ++k) {
        double v[3], s = underRoot;
        for (int o = 0; o < count; ++o) {
            v[o] = (d[o][k] - f0[k]) * 1e6;
            s += v[o] * v[o];
        }
        // At normalize 1 and underRoot 0 the output vector has length |params[0]|: with params[0]
        // = 2 and slopes 3 and 4, s = 25, g = 0.5 · 4/5 = 0.4 and the outputs are 1.2 and 1.6. At
        // normalize 0 the slopes are just multiplied by g0.
        double g = g0;
        if (normalize > 0.0) {
            // A flat region has no direction: 0·∞ would give NaN.
            if (s == 0.0) g = 0.0;
            else g = g0 * (1.0 + normalize * (4.0 / std::sqrt(s) - 1.0));
        }
        for (int o = 0; o < count; ++o) slot.outputs[o][k] = g * v[o];
    }
}
