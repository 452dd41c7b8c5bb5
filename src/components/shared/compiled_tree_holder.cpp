#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

#include "engine/core/family_shape.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "platform/numeric.h"

namespace {

// The pass count asked for by p2: its whole part as a 16-bit number, kept
// within 0..32 passes beyond the first whatever p2 holds before message 7.
int last_pass(const gfunc* node) {
    return std::min<int>(sat_trunc_i16(node->params[1]), static_cast<int>(kHolderMaxIterations));
}

}  // namespace

void planar_holder_compile(gfunc* node) {
    double& p2 = node->params[1];
    p2 = std::clamp(p2 == p2 ? p2 : 0.0, 0.0, kHolderMaxIterations);
    planar_holder_wire(node, 0);
}

void planar_holder_wire(gfunc* node, int feedFromOutputs) {
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
    list->count = 0;
    if (!node->innerTree) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    if (const FamilyShape* family = family_shape(node->type)) node->outputKind = family->outputKind;
    prepareCTin2(world, node->innerTree, node, feedFromOutputs);
    prepareCTout(node->innerTree, node);
    prepare_evallist(node->innerTree, list);
}

int planar_holder_last_pass(const gfunc* node, double bound) {
    const double p2 = node->params[1];
    return p2 > 0.0 ? sat_trunc_i32(std::min(p2, bound)) : 0;
}

bool planar_holder_ready(const gfunc* node, short lane) {
    const smalltree* inner = node->innerTree;
    return inner && work_as<sfuncEvalList>(node)->count > 0 && inner->channels[lane][0];
}

void planar_holder_pass(gfunc* node, short lane, int r) {
    smalltree* inner = node->innerTree;
    inner->loopCounters[lane] = static_cast<int16_t>(r);
    KV_run_evallist(inner, work_as<sfuncEvalList>(node), lane);
}

bool planar_holder_run(gfunc* node, short lane) {
    if (!planar_holder_ready(node, lane)) return false;
    const int n = last_pass(node);
    for (int i = 0; i <= n; ++i) planar_holder_pass(node, lane, i);
    return true;
}

const double* planar_holder_output(const gfunc* node, short lane, int c) {
    return node->innerTree ? node->innerTree->channels[lane][c] : nullptr;
}
