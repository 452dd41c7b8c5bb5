#include "components/shared/compiled_tree_holder.h"

#include <algorithm>

#include "engine/core/family_shape.h"
#include "engine/core/world.h"

void holder_compile(gfunc* node, HolderPasses passes) {
    double& p2 = node->params[1];
    p2 = std::clamp(p2 == p2 ? p2 : 0.0, 0.0, double(passes.maxPass));
    sfuncEvalList* list = work_as<sfuncEvalList>(node);
    list->count = 0;
    if (!node->innerTree) return;
    sfuncSystem* world = node->world ? node->world : gKorvaneWorld;
    const int feed = passes.feedFromOutputs ? 1 : 0;
    switch (family_input_count(node->type)) {
    case 1: prepareCTin1(world, node->innerTree, node, feed); break;
    case 3: prepareCTin3(world, node->innerTree, node, feed); break;
    case 4: prepareCTin4(world, node->innerTree, node, feed); break;
    default: prepareCTin2(world, node->innerTree, node, feed); break;
    }
    prepareCTout(node->innerTree, node);
    prepare_evallist(node->innerTree, list);
}

void holder_seed_fed_outputs(gfunc* node, short lane) {
    const smalltree* inner = node->innerTree;
    if (!inner || inner->redirectMarks[lane]) return;
    LaneSlot& slot = node->lanes[lane];
    const int fed = holder_fed_inputs(node, family_input_count(node->type));
    for (int o = 0; o < fed; ++o) {
        if (!slot.inputs[o]) continue;
        std::copy_n(slot.inputs[o], kBlock, slot.outputs[o]);
    }
}
