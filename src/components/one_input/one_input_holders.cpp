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
#include <algorithm>
#include <cmath>

#include "components/shared/empty_sample.h"
#include "components/one_input/one_input_holders.h"
#include "engine/core/family_shape.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"

namespace {

constexpr double kLineMaxRecursion = 128.0;
constexpr double kHolderMaxIterations = 32.0;

// A pass count within 0..bound: NaN and negatives 0.
int last_pass(double p, double bound) { return static_cast<int>(p >= 0.0 ? std::min(p, bound) : 0.0); }

double clamped_count(double p, double bound) { return p >= 0.0 ? std::min(p, bound) : 0.0; }

// Message 7: wires the inner tree to the holder's input (feed 1: to its
// output 1 where the inner nodes read the input), lists its output channels
// and fills the evaluation list at the start of the work area.
void compile_holder(gfunc* node, KindCode familyOutputKind, int feed) {
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
    list->count = 0;
    // An earlier preparation may have changed the output kind by the inner row's shape.
    node->outputKind = familyOutputKind;
    if (!node->innerTree) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    prepareCTin1(world, node->innerTree, node, feed);
    prepareCTout(node->innerTree, node);
    prepare_evallist(node->innerTree, list);
}

// The inner tree when it can run for the lane, else null.
smalltree* runnable_inner(const gfunc* node, short lane) {
    smalltree* inner = node->innerTree;
    const sfuncEvalList* list = work_as<sfuncEvalList>(node);
    if (!inner || list->count <= 0 || !inner->channels[lane][0]) return nullptr;
    return inner;
}

void run_pass(gfunc* node, smalltree* inner, short lane, int pass) {
    inner->loopCounters[lane] = static_cast<int16_t>(pass);
    KV_run_evallist(inner, work_as<sfuncEvalList>(node), lane);
}

double present_or_empty(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

// f12, f13 and f14: M outputs, Scale times the inner channels after the last
// pass; without an inner tree output 1 is the input and the others 0.
template <int M>
void scaled_holder(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    smalltree* inner = runnable_inner(node, lane);
    if (!inner) {
        for (int k = 0; k < kBlock; ++k) {
            const bool empty = is_empty_sample(in[k]);
            slot.outputs[0][k] = present_or_empty(in[k]);
            for (int o = 1; o < M; ++o) slot.outputs[o][k] = empty ? gINFINITY : 0.0;
        }
        return;
    }
    const int n = last_pass(node->params[1], kHolderMaxIterations);
    for (int pass = 0; pass <= n; ++pass) run_pass(node, inner, lane, pass);
    const double scale = node->params[0];
    const double* c[M];
    for (int o = 0; o < M; ++o) {
        c[o] = inner->channels[lane][o];
        if (!c[o]) c[o] = c[0];
    }
    for (int k = 0; k < kBlock; ++k) {
        const bool empty = is_empty_sample(c[0][k]);
        for (int o = 0; o < M; ++o)
            slot.outputs[o][k] = empty || is_empty_sample(c[o][k]) ? gINFINITY : scale * c[o][k];
    }
}

void scaled_holder_hook(gfunc* node, short message, KindCode familyOutputKind) {
    if (message != kMsgCompile) return;
    node->params[1] = clamped_count(node->params[1], kHolderMaxIterations);
    compile_holder(node, familyOutputKind, 0);
}

}  // namespace

void f11_recurtree(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const double* in = slot.inputs[0];
    double* out = slot.outputs[0];
    smalltree* inner = runnable_inner(node, lane);
    if (!inner) {
        for (int k = 0; k < kBlock; ++k) out[k] = present_or_empty(in[k]);
        return;
    }
    // Fed from its own output, the first pass reads the input there.
    if (inner->holderFeedFlag == 1 && inner->redirectMarks[lane] == 0)
        for (int k = 0; k < kBlock; ++k) out[k] = in[k];
    const int n = last_pass(node->params[1], kLineMaxRecursion);
    const double blend = node->params[0];
    const double* c1 = inner->channels[lane][0];
    for (int pass = 0; pass <= n; ++pass) {
        run_pass(node, inner, lane, pass);
        for (int k = 0; k < kBlock; ++k) {
            const double x = in[k], c = c1[k];
            // A blend from an empty input is the inner result at Blend 1 only;
            // an empty inner result empties every blend that uses it.
            if (is_empty_sample(x)) out[k] = blend == 1.0 ? present_or_empty(c) : gINFINITY;
            else if (blend != 0.0 && is_empty_sample(c)) out[k] = gINFINITY;
            else out[k] = x + blend * (c - x);
        }
    }
}

void f11_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgDefaults:
            if (node->optionMode != 0) node->optionMode = 1;
            break;
        case kMsgCompile: compile_holder(node, family_shape(kF11)->outputKind, node->optionMode == 0 ? 1 : 0); break;
        case kMsgPrepare: node->params[1] = clamped_count(node->params[1], kLineMaxRecursion); break;
        default: break;
    }
}

void f12_recurtree(gfunc* node, short lane) { scaled_holder<2>(node, lane); }
void f13_recurtree(gfunc* node, short lane) { scaled_holder<3>(node, lane); }
void f14_recurtree(gfunc* node, short lane) { scaled_holder<4>(node, lane); }

void f12_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    scaled_holder_hook(node, message, family_shape(kF12)->outputKind);
}
void f13_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    scaled_holder_hook(node, message, family_shape(kF13)->outputKind);
}
void f14_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    scaled_holder_hook(node, message, family_shape(kF14)->outputKind);
}
