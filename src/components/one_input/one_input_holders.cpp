// The compiled-tree holders of the one-input families (id 127). Each owns an
// inner tree, wired to its input on message 7, and runs the tree's
// evaluation list once per pass for the calling lane, the inner tree's loop
// counter of that lane set to the pass number. The pass count is clamped at
// use every block, so a typed or keyframed count that only met message 8
// costs at most the bound's passes; NaN and negatives run one pass.
//
// " Line" (f11) blends its input with the inner tree's first output after
// every pass; in option mode 0 the inner tree reads the holder's own output,
// so the passes chain. The f12, f13 and f14 holders scale the inner tree's
// channels after the last pass.
#include "components/one_input/one_input_holders.h"
#include "components/shared/compiled_tree_holder.h"
#include "components/shared/empty_sample.h"
#include "engine/core/handler_messages.h"

namespace {

// " Line": up to 129 passes, clamped on message 8; the f12, f13 and f14
// holders: up to 33, clamped on message 7, each pass from the input.
constexpr int kLineMaxPass = 128;
constexpr HolderPasses kScaledHolderPasses{32, false};

double present_or_empty(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

// f12, f13 and f14: M outputs, Scale times the inner channels after the last
// pass; without an inner tree output 1 is the input and the others 0.
template <int M>
void scaled_holder(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    if (!holder_run(node, lane, kScaledHolderPasses)) {
        for (int k = 0; k < kBlock; ++k) {
            const bool empty = is_empty_sample(in[k]);
            slot.outputs[0][k] = present_or_empty(in[k]);
            for (int o = 1; o < M; ++o) slot.outputs[o][k] = empty ? gINFINITY : 0.0;
        }
        return;
    }
    const double scale = node->params[0];
    const double* c[M];
    for (int o = 0; o < M; ++o) {
        c[o] = holder_output(node, lane, o);
        if (!c[o]) c[o] = c[0];
    }
    for (int k = 0; k < kBlock; ++k) {
        const bool empty = is_empty_sample(c[0][k]);
        for (int o = 0; o < M; ++o)
            slot.outputs[o][k] = empty || is_empty_sample(c[o][k]) ? gINFINITY : scale * c[o][k];
    }
}

void scaled_holder_hook(gfunc* node, short message) {
    if (message == kMsgCompile) holder_compile(node, kScaledHolderPasses);
}

}  // namespace

void f11_recurtree(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    double* out = slot.outputs[0];
    if (!holder_ready(node, lane)) {
        for (int k = 0; k < kBlock; ++k) out[k] = present_or_empty(in[k]);
        return;
    }
    // Fed from its own output, the first pass reads the input there.
    if (holder_seeds_outputs(node, lane))
        for (int k = 0; k < kBlock; ++k) out[k] = in[k];
    const double blend = node->params[0];
    const double* c1 = holder_output(node, lane, 0);
    const bool feedback = node->innerTree->holderFeedFlag == 1;
    holder_run(node, lane, HolderPasses{kLineMaxPass, feedback}, [&](int) {
        for (int k = 0; k < kBlock; ++k) {
            const double x = in[k], c = c1[k];
            // A blend from an empty input is the inner result at Blend 1 only;
            // an empty inner result empties every blend that uses it.
            if (is_empty_sample(x)) out[k] = blend == 1.0 ? present_or_empty(c) : gINFINITY;
            else if (blend != 0.0 && is_empty_sample(c)) out[k] = gINFINITY;
            else out[k] = x + blend * (c - x);
        }
    });
}

void f11_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgDefaults:
            if (node->optionMode != 0) node->optionMode = 1;
            break;
        case kMsgCompile: holder_wire(node, node->optionMode == 0); break;
        case kMsgPrepare: holder_clamp_pass_count(node, kLineMaxPass); break;
        default: break;
    }
}

void f12_recurtree(gfunc* node, short lane) { scaled_holder<2>(node, lane); }
void f13_recurtree(gfunc* node, short lane) { scaled_holder<3>(node, lane); }
void f14_recurtree(gfunc* node, short lane) { scaled_holder<4>(node, lane); }

void f12_recurtree_hook(gfunc* node, short message, double*, double*, double*) { scaled_holder_hook(node, message); }
void f13_recurtree_hook(gfunc* node, short message, double*, double*, double*) { scaled_holder_hook(node, message); }
void f14_recurtree_hook(gfunc* node, short message, double*, double*, double*) { scaled_holder_hook(node, message); }
