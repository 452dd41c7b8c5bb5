#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

#include "engine/evaluation/compiled_trees.h"
#include "engine/core/tree.h"
#include "engine/core/world.h"
#include "platform/numeric.h"

namespace {

// The last pass asked for by p2: its whole part, within 0..bound whatever
// p2 holds (a value typed after message 7 included).
int last_pass(const gfunc* node, const HolderShape& shape) {
    return std::clamp<int>(sat_trunc_i32(node->params[1]), 0, static_cast<int>(shape.passBound));
}

void wire_inputs(sfuncSystem* world, smalltree* inner, gfunc* node, const HolderShape& shape) {
    switch (shape.inputs) {
        case 1: prepareCTin1(world, inner, node, shape.feedFlag); break;
        case 2: prepareCTin2(world, inner, node, shape.feedFlag); break;
        case 3: prepareCTin3(world, inner, node, shape.feedFlag); break;
        default: prepareCTin4(world, inner, node, shape.feedFlag); break;
    }
}

}  // namespace

void holder_compile(gfunc* node, const HolderShape& shape) {
    double& p2 = node->params[1];
    p2 = std::clamp(p2 == p2 ? p2 : 0.0, 0.0, shape.passBound);
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
    list->count = 0;
    if (!node->innerTree) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    wire_inputs(world, node->innerTree, node, shape);
    prepareCTout(node->innerTree, node);
    prepare_evallist(node->innerTree, list);
}

bool holder_run(gfunc* node, short lane, const HolderShape& shape) {
    smalltree* inner = node->innerTree;
    const sfuncEvalList* list = work_as<sfuncEvalList>(node);
    if (!inner || list->count <= 0 || !inner->channels[lane][0]) return false;
    const int n = last_pass(node, shape);
    for (int i = 0; i <= n; ++i) {
        inner->loopCounters[lane] = static_cast<int16_t>(i);
        KV_run_evallist(inner, list, lane);
    }
    return true;
}

const double* holder_output(const gfunc* node, short lane, int c) {
    return node->innerTree ? node->innerTree->channels[lane][c] : nullptr;
}
