// " 3D Looper", which iterates the node on its input 1 on its own outputs
// and runs its loop body after each pass, and the compiled-tree holder of
// the spatial colour family.
#include <algorithm>

#include "components/shared/compiled_tree_holder.h"
#include "components/spatial_colour/f34_components.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/evaluation/compiled_trees.h"

namespace {

// Most passes beyond the first: the Iterations slider's top.
constexpr int kMaxIterations = 128;
constexpr HolderPasses kF34HolderPasses{32, false};

// The last pass a block runs: trunc(Iterations) within 0..128. NaN and
// negatives give 0, one pass: a looper that ran none would show what its
// outputs held from an earlier block, which depends on the band split.
int last_iteration(double p1) {
    if (!(p1 > 0.0)) return 0;
    return p1 >= double(kMaxIterations) ? kMaxIterations : static_cast<int>(p1);
}

// Inputs 1 to 3 into outputs 1 to 3 (NaN and ±∞ as `gINFINITY`), 0 on output 4.
void pass_through(gfunc* node, short lane) {
    spatial_copy<3>(node, lane);
    LaneSlot& slot = node->lanes[lane];
    std::fill(slot.outputs[3], slot.outputs[3] + block_length(node), 0.0);
}

}  // namespace

// F on the real inputs is what the engine evaluated before the looper;
// each later pass evaluates F on its own previous outputs. After the call
// the outputs hold F applied n + 1 times and output 4 (start + n)·p2.
void f34_iterator(gfunc* node, short lane) {
    smalltree* tree = node->tree;
    gfunc* f = node->fathers[0];
    if (!tree || !f || !f->eval) return pass_through(node, lane);
    int16_t& counter = tree->loopCounters[lane];
    if (node->loopFlags == 1) counter = 0;
    const int last = last_iteration(node->params[0]);
    const double multiplier = node->params[1];
    const sfuncEvalList& body = *work_as<sfuncEvalList>(node);
    LaneSlot& slot = node->lanes[lane];
    const LaneSlot& fs = f->lanes[lane];
    const int n = block_length(node);
    double* saved[3] = {nullptr, nullptr, nullptr};
    Set3inNewInputsTo(lane, f, &f->lanes[lane], saved);
    for (int k = 0; k <= last; ++k) {
        if (k > 0) f->eval(f, lane);
        const double count = double(counter) * multiplier;
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < n; ++j) slot.outputs[c][j] = holder_kept(fs.outputs[c][j]);
        std::fill(slot.outputs[3], slot.outputs[3] + n, holder_kept(count));
        KV_run_evallist(tree, &body, lane);
        ++counter;
    }
    RestoreInputs(tree, lane, f, saved);
}

// Message 7: the body list (the nodes carrying this looper's loop bit, in
// tree order; a loop number without a bit has none), and F's plain inputs
// made varying, since they will read F's own outputs.
void f34_iterator_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile) return;
    if (gfunc* f = node->fathers[0])
        for (int i = 0; i < 3; ++i)
            if (packing_flag(f, i) == kInputUniform) packing_flag(f, i) = kInputVarying;
    build_loop_body(node, work_as<sfuncEvalList>(node));
}

// " Compiled tree": the inner tree run Recursion + 1 times, its first four
// outputs times Blend; an empty inner output 1 empties all four.
void f34_recurtree(gfunc* node, short lane) {
    if (!holder_run(node, lane, kF34HolderPasses)) return pass_through(node, lane);
    LaneSlot& slot = node->lanes[lane];
    const int n = block_length(node);
    const double blend = node->params[0];
    const double* inner[4];
    for (int c = 0; c < 4; ++c) inner[c] = holder_output(node, lane, c);
    for (int k = 0; k < n; ++k) {
        const bool empty = !(inner[0][k] < gINFINITY);
        for (int c = 0; c < 4; ++c) {
            const double v = inner[c] ? inner[c][k] : 0.0;
            slot.outputs[c][k] = empty || is_empty_sample(v) ? gINFINITY : holder_kept(blend * v);
        }
    }
}

void f34_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, kF34HolderPasses);
}
