#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

#include "engine/core/family_shape.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "engine/evaluation/compiled_trees.h"
#include "platform/numeric.h"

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

const double* holder_output(const gfunc* node, short lane, int c) {
    return node->innerTree ? node->innerTree->channels[lane][c] : nullptr;
}
