// What every family's compiled-tree holder shares: message 7 clamps the pass
// count and wires and lists the inner tree; each block runs the list for the
// calling lane once per pass, with the inner tree's loop counter of that lane
// set to the pass number. Families differ only in their pass bound and in
// whether the inner tree reads the holder's own outputs (feedback), so both
// come in as a HolderPasses value.
#pragma once

#include <algorithm>

#include "engine/evaluation/compiled_trees.h"
#include "engine/core/node.h"
#include "engine/core/tree.h"

struct HolderPasses {
    int maxPass;           // p2 is clamped into 0..maxPass: at most maxPass + 1 passes
    bool feedFromOutputs;  // the inner tree reads the holder's outputs, moved by each pass
};

// The last pass a block runs for p2: its whole part within 0..maxPass. NaN
// and negatives give 0, which still runs one pass: a holder that ran none
// would leave its outputs at whatever the inner tree held from an earlier
// block, and the picture would depend on the band split.
inline int holder_last_pass(double p2, int maxPass) {
    if (!(p2 > 0.0)) return 0;
    return p2 >= double(maxPass) ? maxPass : static_cast<int>(p2);
}

// Message 7: clamps p2 into 0..maxPass (NaN becomes 0) and, when the node
// holds an inner tree, wires it to the holder's inputs (or, with feedback,
// to its outputs), records its output arrays and fills the evaluation list
// in the work area.
void holder_compile(gfunc* node, HolderPasses passes);

// With feedback, the holder's outputs the inner tree reads start the block
// as copies of the inputs they stand for (unless an outer loop has
// redirected the inner inputs for this lane).
void holder_seed_fed_outputs(gfunc* node, short lane);

// Runs the inner tree's passes for the lane, calling afterPass() after each
// pass (families with feedback move their outputs there). Returns false,
// running nothing, when the holder has no inner tree to run. The pass count
// is clamped here, every block: p2 may have changed by typing or keyframes
// since message 7.
template <typename AfterPass>
bool holder_run(gfunc* node, short lane, HolderPasses passes, AfterPass afterPass) {
    smalltree* inner = node->innerTree;
    const sfuncEvalList* list = work_as<sfuncEvalList>(node);
    if (!inner || list->count <= 0 || !inner->channels[lane][0]) return false;
    if (passes.feedFromOutputs) holder_seed_fed_outputs(node, lane);
    const int last = holder_last_pass(node->params[1], passes.maxPass);
    for (int i = 0; i <= last; ++i) {
        inner->loopCounters[lane] = static_cast<int16_t>(i);
        KV_run_evallist(inner, list, lane);
        afterPass();
    }
    return true;
}

inline bool holder_run(gfunc* node, short lane, HolderPasses passes) {
    return holder_run(node, lane, passes, [] {});
}

// The inner tree's output array c (0-based) of the lane, or null.
inline const double* holder_output(const gfunc* node, short lane, int c) {
    return node->innerTree ? node->innerTree->channels[lane][c] : nullptr;
}
