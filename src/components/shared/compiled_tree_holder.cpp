#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

#include "engine/core/family_shape.h"
#include "engine/core/world.h"

void holder_clamp_pass_count(gfunc* node, int maxPass) {
    double& p2 = node->params[1];
    p2 = std::clamp(p2 == p2 ? p2 : 0.0, 0.0, double(maxPass));
}

void holder_wire(gfunc* node, bool feedFromOutputs) {
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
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
    inner->loopCounters[lane] = static_cast<int16_t>(r);
    KV_run_evallist(inner, work_as<sfuncEvalList>(node), lane);
}
