// What every family's compiled-tree holder shares. Message 7 (or, where a
// family says so, message 8) clamps the pass count p2, and message 7 wires
// and lists the inner tree; each block runs the list for the calling lane
// once per pass, with the inner tree's loop counter of that lane set to the
// pass number. Families differ in their pass bound and in whether the inner
// tree reads the holder's own outputs (feedback), which come in as a
// HolderPasses value, and in what they do with the inner outputs after each
// pass or after the last.
#pragma once

#include "components/shared/empty_sample.h"
#include "engine/core/node.h"
#include "engine/core/tree.h"
#include "engine/evaluation/compiled_trees.h"

// A value that must not leave a holder as NaN or ±∞.
inline double holder_kept(double v) { return is_non_finite_sample(v) ? gINFINITY : v; }

// From start s towards the inner result t by w (1 takes t whole); an empty
// start reaches only a target taken whole.
inline double holder_blend(double s, double t, double w) {
    if (is_empty_sample(s)) return w == 1.0 ? holder_kept(t) : gINFINITY;
    return holder_kept(s + w * (t - s));
}

// scale × v, where an empty v stays empty (a scale of 0 must not turn it
// into a present 0).
inline double holder_scaled(double scale, double v) { return is_empty_sample(v) ? gINFINITY : holder_kept(scale * v); }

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

// Stores p2 clamped into 0..maxPass (NaN becomes 0).
void holder_clamp_pass_count(gfunc* node, int maxPass);

// The wiring half of message 7: when the node holds an inner tree, wires it
// to the holder's inputs (with feedFromOutputs, to its own outputs where the
// inner nodes read them), records its output arrays and fills the
// evaluation list in the work area. The output kind is first put back to
// the family's, since an earlier preparation may have changed it.
void holder_wire(gfunc* node, bool feedFromOutputs);

// Message 7 of a holder that clamps there: the clamp, then the wiring.
void holder_compile(gfunc* node, HolderPasses passes);

// True when the holder has an inner tree to run for the lane.
bool holder_ready(const gfunc* node, short lane);

// True when the inner tree reads the holder's outputs for this lane, so the
// outputs must start the block as the inputs they stand for: feedback was
// wired and no outer loop has redirected the inner inputs of the lane.
bool holder_seeds_outputs(const gfunc* node, short lane);

// Runs pass r of the inner tree for the lane.
void holder_pass(gfunc* node, short lane, int r);

// Runs the inner tree's passes for the lane, calling afterPass(r) after
// pass r (families with feedback move their outputs there). Returns false,
// running nothing, when the holder has no inner tree to run. The pass count
// is clamped here, every block: p2 may have changed by typing or keyframes
// since it was last clamped.
template <typename AfterPass>
bool holder_run(gfunc* node, short lane, HolderPasses passes, AfterPass afterPass) {
    if (!holder_ready(node, lane)) return false;
    const int last = holder_last_pass(node->params[1], passes.maxPass);
    for (int r = 0; r <= last; ++r) {
        holder_pass(node, lane, r);
        afterPass(r);
    }
    return true;
}

inline bool holder_run(gfunc* node, short lane, HolderPasses passes) {
    return holder_run(node, lane, passes, [](int) {});
}

// The two-output holders' block once the inner tree is ready: when the inner
// tree reads the holder's outputs and no outer loop redirects the lane, the
// holder's first `copied` inputs are copied into its outputs first; then
// each pass moves (x', y') towards the inner tree's first two outputs by w,
// from the outputs (fed back) or from the inputs. An empty inner x gives an
// empty x' and the inner y unblended.
void holder_blend_passes(gfunc* node, short lane, int maxPass, double w, int copied);

// The inner tree's output array c (0-based) of the lane, or null.
inline const double* holder_output(const gfunc* node, short lane, int c) {
    return node->innerTree ? node->innerTree->channels[lane][c] : nullptr;
}
