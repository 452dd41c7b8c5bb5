/*
 * Prepares a compiled tree held by a component and runs it once per pass over a block. Wiring
 * fills the evaluation list in the node's work area, the list's count then tells holder_ready
 * whether there is anything to run, and holder_pass has the list run for one lane. The blending
 * block reads the inner tree's channels after each pass and moves the node's outputs towards them.
 */
#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

#include "components/shared/block_length.h"
#include "components/shared/empty_sample.h"
#include "engine/core/family_shape.h"
#include "engine/core/world.h"

void holder_clamp_pass_count(gfunc* node, int maxPass) {
    double& p2 = node->params[1];
    // std::clamp would let a NaN through, so it is replaced first. The fraction stays: a p2 of 2.7
    // is stored as 2.7, and holder_last_pass cuts it to 2, giving three passes.
    p2 = std::clamp(p2 == p2 ? p2 : 0.0, 0.0, double(maxPass));
}

void holder_wire(gfunc* node, bool feedFromOutputs) {
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
    // Emptied before the early return, so a node without an inner tree never keeps a stale list.
    list->count = 0;
    if (const FamilyShape* family = family_shape(node->type)) node->outputKind = family->outputKind;
    if (!node->innerTree) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    const int feed = feedFromOutputs ? 1 : 0;
    switch (family_input_count(node->type)) {
    case 1: prepareCTin1(world, node->innerTree, node, feed); break;
    case 3: prepareCTin3(world, node->innerTree, node, feed); break;
    case 4: prepareCTin4(world, node->innerTree, node, feed); break;
    default: prepareCTin2(world, node->innerTree, node, feed); break;
    }
    prepareCTout(node->innerTree, node);
    prepare_evallist(node->innerTree, list);
}

void holder_compile(gfunc* node, HolderPasses passes) {
    holder_clamp_pass_count(node, passes.maxPass);
    holder_wire(node, passes.feedFromOutputs);
}

bool holder_ready(const gfunc* node, short lane) {
    const smalltree* inner = node->innerTree;
    return inner && work_as<sfuncEvalList>(node)->count > 0 && inner->channels[lane][0];
}

bool holder_seeds_outputs(const gfunc* node, short lane) {
    const smalltree* inner = node->innerTree;
    return inner && inner->holderFeedFlag == 1 && inner->redirectMarks[lane] == 0;
}

void holder_pass(gfunc* node, short lane, int r) {
    smalltree* inner = node->innerTree;
    // Set before the run, because memory_restarts reads this counter: pass 0 starts the gathering
    // again, later passes continue it.
    inner->loopCounters[lane] = static_cast<int16_t>(r);
    KV_run_evallist(inner, work_as<sfuncEvalList>(node), lane);
}

void holder_blend_passes(gfunc* node, short lane, int maxPass, double w, int copied) {
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    double* ox = slot.outputs[0];
    double* oy = slot.outputs[1];
    const smalltree* inner = node->innerTree;
    const bool feedback = inner->holderFeedFlag == 1;
    if (holder_seeds_outputs(node, lane)) {
        for (int c = 0; c < copied; ++c)
            for (int k = 0; k < n; ++k) slot.outputs[c][k] = holder_kept(slot.inputs[c][k]);
    }
    const double* t1 = inner->channels[lane][0];
    // An inner tree with a single output drives both x' and y'.
    const double* t2 = inner->channels[lane][1] ? inner->channels[lane][1] : t1;
    holder_run(node, lane, HolderPasses{maxPass, feedback}, [&](int) {
        for (int k = 0; k < n; ++k) {
            if (is_empty_sample(t1[k])) {
                ox[k] = gINFINITY;
                oy[k] = holder_kept(t2[k]);
            } else if (feedback) {
                // Fed back, passes accumulate: from 0 towards 1 with w = 0.25, two passes give
                // 0.25, then 0.4375. Without feedback each pass starts from the input again, so
                // only the last one shows.
                ox[k] = holder_blend(ox[k], t1[k], w);
                oy[k] = holder_blend(oy[k], t2[k], w);
            } else {
                ox[k] = holder_blend(xs[k], t1[k], w);
                oy[k] = holder_blend(ys[k], t2[k], w);
            }
        }
    });
}
