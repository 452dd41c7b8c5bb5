// The compiled-tree holders of the four-input families. Each runs its inner
// tree p2 + 1 times per block (the inner loop counter of the lane set to the
// pass number) and forms its outputs from the inner outputs: f41 and f43
// scale the last pass's, f42 and f44 blend after every pass. f42 always
// feeds its own outputs back into the inner tree, f44 does in option mode 0.
#include <algorithm>

#include "components/four_input/f41_components.h"
#include "components/four_input/f42_components.h"
#include "components/four_input/f43_components.h"
#include "components/four_input/f44_components.h"
#include "components/four_input/four_input_block.h"
#include "components/shared/compiled_tree_holder.h"
#include "engine/core/handler_messages.h"

namespace {

constexpr HolderPasses kF41Passes{32, false};
constexpr HolderPasses kF42Passes{128, true};
constexpr HolderPasses kF43Passes{32, false};
constexpr int kF44MaxPass = 32;

// True when the node feeding input 1 or input 4 left its whole block of the
// lane empty (an infinity gate). An unconnected input is not empty.
bool fed_by_empty_block(const gfunc* node, short lane) {
    for (int i : {0, 3}) {
        const gfunc* father = node->fathers[i];
        if (father && father->lanes[lane].recursion != 0) return true;
    }
    return false;
}

// Outputs 0..count−1 of the lane := inputs 0..count−1, NaN and ±∞ as empty.
void pass_inputs(gfunc* node, short lane, int count) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    for (int c = 0; c < count; ++c)
        for (int k = 0; k < n; ++k) slot.outputs[c][k] = holder_kept(slot.inputs[c][k]);
}

void fill_outputs(gfunc* node, short lane, int count, double v) {
    LaneSlot& slot = node->lanes[lane];
    for (int c = 0; c < count; ++c) std::fill(slot.outputs[c], slot.outputs[c] + kBlock, v);
}

// The inner output arrays 0..count−1 of the lane; a missing one repeats the
// one before (the output table repeats its last entry already, this guards
// a table left short). The first is there whenever the holder ran.
template <int M>
void inner_outputs(const gfunc* node, short lane, const double* (&t)[M]) {
    t[0] = holder_output(node, lane, 0);
    for (int c = 1; c < M; ++c) {
        const double* v = holder_output(node, lane, c);
        t[c] = v ? v : t[c - 1];
    }
}

// Message 6 of the holders with a recursion switch: a non-zero mode is 1.
void mode_zero_or_one(gfunc* node, short message) {
    if (message == kMsgDefaults) node->optionMode = node->optionMode != 0 ? 1 : 0;
}

}  // namespace

// f41: p1 × inner output 1 after the passes; 0 without an inner tree.
void f41_recurtree(gfunc* node, short lane) {
    if (!holder_run(node, lane, kF41Passes)) {
        fill_outputs(node, lane, 1, 0.0);
        return;
    }
    const int n = block_length(node);
    const double p1 = node->params[0];
    const double* v = holder_output(node, lane, 0);
    double* o = node->lanes[lane].outputs[0];
    for (int k = 0; k < n; ++k) o[k] = holder_scaled(p1, v[k]);
}

void f41_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, kF41Passes);
}

// f42: each pass moves the outputs towards inner outputs 1 and 2 by p1,
// from the previous pass's outputs, which the inner tree reads.
void f42_recurtree(gfunc* node, short lane) {
    if (!holder_ready(node, lane)) {
        pass_inputs(node, lane, 2);
        return;
    }
    if (fed_by_empty_block(node, lane)) {
        fill_outputs(node, lane, 2, gINFINITY);
        for (int c = 0; c < 2; ++c)
            if (double* t = node->innerTree->channels[lane][c]) std::fill(t, t + kBlock, gINFINITY);
        node->lanes[lane].recursion = 1;
        return;
    }
    node->lanes[lane].recursion = 0;
    holder_blend_passes(node, lane, kF42Passes.maxPass, node->params[0], 2);
}

// Message 7 puts the family's output kind back before wiring, so a kind an
// earlier preparation set never decides which outputs the inner tree reads.
void f42_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, kF42Passes);
}

// f43: p1 × inner outputs 1 to 3 where inner output 1 is present, else
// three empties; without an inner tree (x, y, 0).
void f43_recurtree(gfunc* node, short lane) {
    if (!holder_run(node, lane, kF43Passes)) {
        pass_inputs(node, lane, 2);
        std::fill(node->lanes[lane].outputs[2], node->lanes[lane].outputs[2] + kBlock, 0.0);
        return;
    }
    const int n = block_length(node);
    const double p1 = node->params[0];
    const double* t[3];
    inner_outputs(node, lane, t);
    LaneSlot& slot = node->lanes[lane];
    for (int k = 0; k < n; ++k) {
        const bool empty = is_empty_sample(t[0][k]);
        for (int c = 0; c < 3; ++c) slot.outputs[c][k] = empty ? gINFINITY : holder_scaled(p1, t[c][k]);
    }
}

void f43_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, kF43Passes);
}

// f44: after every pass each output is its input moved towards the inner
// output by p1; an empty inner output 1 empties all four.
void f44_recurtree(gfunc* node, short lane) {
    if (!holder_ready(node, lane)) {
        pass_inputs(node, lane, 4);
        return;
    }
    LaneSlot& slot = node->lanes[lane];
    if (fed_by_empty_block(node, lane)) {
        fill_outputs(node, lane, 4, gINFINITY);
        slot.recursion = 1;
        return;
    }
    slot.recursion = 0;
    if (holder_seeds_outputs(node, lane)) pass_inputs(node, lane, 4);
    const int n = block_length(node);
    const double w = node->params[0];
    const double* t[4];
    inner_outputs(node, lane, t);
    // Selects, not branches, so the blend of a block vectorises.
    const bool whole = w == 1.0;
    holder_run(node, lane, HolderPasses{kF44MaxPass, node->innerTree->holderFeedFlag == 1}, [&](int) {
        for (int c = 0; c < 4; ++c) {
            const double* in = slot.inputs[c];
            const double* tc = t[c];
            double* out = slot.outputs[c];
            for (int k = 0; k < n; ++k) {
                const double a = in[k], target = tc[k];
                const double moved = a + w * (target - a);
                const double v = is_empty_sample(a) ? (whole ? target : gINFINITY) : moved;
                const bool keep = (v - v == 0.0) & !is_empty_sample(t[0][k]);
                out[k] = keep ? v : gINFINITY;
            }
        }
    });
}

// The option mode is the recursion switch: 0 feeds the holder's outputs
// back into the inner tree.
void f44_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    mode_zero_or_one(node, message);
    if (message == kMsgCompile) holder_compile(node, HolderPasses{kF44MaxPass, node->optionMode == 0});
}
