// " Iterations", the loop-starting component of f11, and " infinity
// gate/mask", which masks samples by value and tells its sons when a whole
// block is masked.
#include <algorithm>
#include <cmath>

#include "components/shared/empty_sample.h"
#include "components/one_input/f11_components.h"
#include "components/shared/work_values.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree.h"

namespace {

constexpr double kMaxIterations = 64.0;

// The pass count of a parameter: within 0..bound, NaN and negatives 0.
int16_t passes_beyond_first(double p, double bound) {
    return static_cast<int16_t>(p >= 0.0 ? std::min(p, bound) : 0.0);
}

sfuncEvalList& loop_list(gfunc* node) { return *work_as<sfuncEvalList>(node); }

void fill(double* out, double v) { std::fill(out, out + kBlock, v); }

}  // namespace

// In a main tree: runs the nodes of its loop trunc(Iterations) + 1 times for
// the lane, its output i·Multiplier on pass i. Inside a compiled tree: the
// holder runs the passes, and the output follows the tree's loop counter.
void f11_rcounter(gfunc* node, short lane) {
    double* out = node->lanes[lane].outputs[0];
    const double multiplier = node->params[0];
    smalltree* tree = node->tree;
    if (!tree) {
        fill(out, 0.0);
        return;
    }
    int16_t& counter = tree->loopCounters[lane];
    if (!node->mainTree) {
        fill(out, (counter + 1) * multiplier - multiplier);
        return;
    }
    const int n = passes_beyond_first(node->params[1], kMaxIterations);
    if (node->loopFlags == 1) counter = 0;
    const sfuncEvalList& list = loop_list(node);
    double value = 0.0;
    for (int i = 0; i <= n; ++i) {
        fill(out, value);
        KV_run_evallist(tree, &list, lane);
        value += multiplier;
        ++counter;
    }
}

void f11_rcounter_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        double& p = node->params[1];
        p = p >= 0.0 ? std::min(p, kMaxIterations) : 0.0;
    }
    if (message != kMsgCompile) return;
    build_loop_body(node, &loop_list(node));
}

// " infinity gate/mask": x inside Minimum·|Minimum| .. Maximum² passes (or,
// inverted, only outside); the lane's recursion flag says whether anything
// passed.
void f11_infgate(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const WorkValues& w = work_values(node);
    const double hi = w.k[0], lo = w.k[1];
    const bool invert = node->params[2] > 0.0;
    bool any = false;
    for (int k = 0; k < kBlock; ++k) {
        const double x = slot.inputs[0][k];
        const bool inside = lo <= x && x <= hi;
        const bool pass = !is_empty_sample(x) && (invert ? (x < lo || x > hi) : inside);
        slot.outputs[0][k] = pass ? x : gINFINITY;
        any = any || pass;
    }
    slot.recursion = any ? 0 : 1;
}

void f11_infgate_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    WorkValues& w = work_values(node);
    w.k[0] = node->params[0] * node->params[0];
    w.k[1] = node->params[1] * std::fabs(node->params[1]);
}
