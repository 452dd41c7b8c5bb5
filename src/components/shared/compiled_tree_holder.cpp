#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

#include "components/shared/block_length.h"
#include "components/shared/empty_sample.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/evaluation/compiled_trees.h"
#include "platform/numeric.h"

namespace {

// A value that must not leave a holder as NaN or ±∞.
double holder_kept(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

// From start s towards the inner result t by w (1 takes t whole); an empty
// start reaches only a target taken whole.
double holder_blend(double s, double t, double w) {
    if (is_empty_sample(s)) return w == 1.0 ? holder_kept(t) : gINFINITY;
    return holder_kept(s + w * (t - s));
}

}  // namespace

void holder_compile(gfunc* node, const HolderShape& shape) {
    double& p2 = node->params[1];
    p2 = std::clamp(p2 == p2 ? p2 : 0.0, 0.0, shape.passBound);
    holder_wire(node, shape.inputs, shape.feedFlag);
}

void holder_wire(gfunc* node, int inputs, int feedFromOutputs) {
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
    list->count = 0;
    if (!node->innerTree) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    if (const FamilyShape* family = family_shape(node->type)) node->outputKind = family->outputKind;
    smalltree* inner = node->innerTree;
    switch (inputs) {
        case 1: prepareCTin1(world, inner, node, feedFromOutputs); break;
        case 2: prepareCTin2(world, inner, node, feedFromOutputs); break;
        case 3: prepareCTin3(world, inner, node, feedFromOutputs); break;
        default: prepareCTin4(world, inner, node, feedFromOutputs); break;
    }
    prepareCTout(inner, node);
    prepare_evallist(inner, list);
}

int holder_last_pass(const gfunc* node, double bound) {
    const double p2 = node->params[1];
    return p2 > 0.0 ? sat_trunc_i32(std::min(p2, bound)) : 0;
}

bool holder_ready(const gfunc* node, short lane) {
    const smalltree* inner = node->innerTree;
    return inner && work_as<sfuncEvalList>(node)->count > 0 && inner->channels[lane][0];
}

void holder_pass(gfunc* node, short lane, int r) {
    smalltree* inner = node->innerTree;
    inner->loopCounters[lane] = static_cast<int16_t>(r);
    KV_run_evallist(inner, work_as<sfuncEvalList>(node), lane);
}

bool holder_run(gfunc* node, short lane, const HolderShape& shape) {
    if (!holder_ready(node, lane)) return false;
    const int n = holder_last_pass(node, shape.passBound);
    for (int i = 0; i <= n; ++i) holder_pass(node, lane, i);
    return true;
}

void holder_blend_passes(gfunc* node, short lane, int last, double w, int copied) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    double* ox = slot.outputs[0];
    double* oy = slot.outputs[1];
    const smalltree* inner = node->innerTree;
    const bool feedback = inner->holderFeedFlag == 1;
    // A lane whose inputs an outer loop has redirected keeps what it holds.
    if (feedback && inner->redirectMarks[lane] == 0) {
        for (int c = 0; c < copied; ++c)
            for (int k = 0; k < n; ++k) slot.outputs[c][k] = holder_kept(slot.inputs[c][k]);
    }
    const double* t1 = inner->channels[lane][0];
    const double* t2 = inner->channels[lane][1] ? inner->channels[lane][1] : t1;
    for (int r = 0; r <= last; ++r) {
        holder_pass(node, lane, r);
        for (int k = 0; k < n; ++k) {
            if (is_empty_sample(t1[k])) {
                ox[k] = gINFINITY;
                oy[k] = holder_kept(t2[k]);
            } else if (feedback) {
                ox[k] = holder_blend(ox[k], t1[k], w);
                oy[k] = holder_blend(oy[k], t2[k], w);
            } else {
                ox[k] = holder_blend(xs[k], t1[k], w);
                oy[k] = holder_blend(ys[k], t2[k], w);
            }
        }
    }
}

const double* holder_output(const gfunc* node, short lane, int c) {
    return node->innerTree ? node->innerTree->channels[lane][c] : nullptr;
}
