// " Looper", the feedback component of f23: the node on its input 1 (F) is
// applied again and again to its own outputs, and after every application
// the loop body (the nodes between the Looper and the memory components)
// runs, so memories accumulate over the iterations. Outputs: F's first two
// outputs and the pass count times Count Multiplier.
//
// F's first two inputs read F's own output arrays while the Looper runs; the
// redirection is undone before every return, so F reads its fathers again
// in the next block.
#include "components/planar/planar_block.h"
#include "components/planar_colour/f23_components.h"
#include "components/shared/compiled_tree_holder.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"
#include "engine/evaluation/compiled_trees.h"

namespace {

// Most passes beyond the first: the Iterations slider's top.
constexpr int kMaxIterations = 128;

// The body, and per lane whether the Looper is running: a Looper that is F
// of another Looper in its own body would otherwise run itself without end.
struct LooperWork {
    sfuncEvalList body;
    uint8_t running[kLanes];
};

// Without F or an owning tree: (x, y, 0), a NaN or an infinity empty.
void pass_through(gfunc* node, short lane) {
    planar_loop_n<3>(node, lane, PlanarTest::kNone, [](double x, double y, double* o) {
        o[0] = x;
        o[1] = y;
        o[2] = 0.0;
    });
}

}  // namespace

// F on the real inputs is what the engine evaluated before the Looper; each
// later pass evaluates F on its own previous outputs. The last pass is
// trunc(Iterations) within 0..128 (NaN and negatives 0: one pass, so the
// outputs are always this block's).
void f23_iterator(gfunc* node, short lane) {
    smalltree* tree = node->tree;
    gfunc* F = node->fathers[0];
    if (!tree || !F || !F->eval) return pass_through(node, lane);
    LooperWork* work = work_as<LooperWork>(node);
    uint8_t& running = work->running[lane];
    if (running) return;  // re-entered through its own body: nothing more to apply
    running = 1;
    int16_t& counter = tree->loopCounters[lane];
    if (node->loopFlags == 1) counter = 0;  // an enclosing loop goes on counting
    const int last = holder_last_pass(node->params[0], kMaxIterations);
    const double multiplier = node->params[1];
    LaneSlot& slot = node->lanes[lane];
    const LaneSlot& fs = F->lanes[lane];
    const int n = planar_block_length(node);
    double* saved[2];
    Set2inNewInputsTo(lane, F, F->lanes[lane].outputs[0], F->lanes[lane].outputs[1], saved);
    for (int i = 0; i <= last; ++i) {
        if (i > 0) F->eval(F, lane);
        const double count = holder_kept(double(counter) * multiplier);
        for (int k = 0; k < n; ++k) {
            slot.outputs[0][k] = holder_kept(fs.outputs[0][k]);
            slot.outputs[1][k] = holder_kept(fs.outputs[1][k]);
            slot.outputs[2][k] = count;
        }
        KV_run_evallist(tree, &work->body, lane);
        counter = static_cast<int16_t>(counter + 1);
    }
    Restore2inInputs(lane, F, saved);
    running = 0;
}

// Message 7: the body (the nodes of the owning tree carrying this Looper's
// loop bit, in node order; none for a loop number without a bit), and F's
// redirected inputs made to read every sample of the arrays fed back.
void f23_iterator_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile) return;
    LooperWork* work = work_as<LooperWork>(node);
    build_loop_body(node, &work->body);
    if (gfunc* F = node->fathers[0]) make_redirected_inputs_varying(F);
}
