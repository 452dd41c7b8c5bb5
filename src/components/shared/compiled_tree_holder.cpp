#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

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
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
    list->count = 0;
    if (!node->innerTree) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    prepareCTin2(world, node->innerTree, node, 0);
    prepareCTout(node->innerTree, node);
    prepare_evallist(node->innerTree, list);
}

bool planar_holder_run(gfunc* node, short lane) {
    smalltree* inner = node->innerTree;
    const sfuncEvalList* list = work_as<sfuncEvalList>(node);
    if (!inner || list->count <= 0 || !inner->channels[lane][0]) return false;
    const int n = last_pass(node);
    for (int i = 0; i <= n; ++i) {
        inner->loopCounters[lane] = static_cast<int16_t>(i);
        KV_run_evallist(inner, list, lane);
    }
    return true;
}

const double* planar_holder_output(const gfunc* node, short lane, int c) {
    return node->innerTree ? node->innerTree->channels[lane][c] : nullptr;
}
