// What the compiled-tree holders of the families share: message 7 wires and
// lists the inner tree, and each block runs the list trunc(p2) + 1 times for
// the calling lane, with the inner tree's loop counter of that lane set to
// the pass number. A family gives its input count, its feed flag and its
// pass bound.
#pragma once

#include "engine/core/node.h"

struct HolderShape {
    int inputs;        // 1..4: which prepareCTin* wires the inner tree
    int feedFlag;      // prepareCTin*'s feed-from-outputs flag
    double passBound;  // p2 ("Iterations ") is kept within 0..passBound
};

inline constexpr double kHolderMaxIterations = 32.0;
inline constexpr HolderShape kPlanarHolder{2, 0, kHolderMaxIterations};
inline constexpr HolderShape kSpatialHolder{3, 0, kHolderMaxIterations};

// Message 7: clamps p2 into 0..bound (NaN becomes 0) and, when the node
// holds an inner tree, wires it to the holder's inputs, records its output
// arrays and fills the evaluation list in the work area.
void holder_compile(gfunc* node, const HolderShape& shape);

// The wiring half of message 7, for holders whose clamp differs: with
// feedFromOutputs 1 the inner tree reads the holder's own outputs in place
// of its inputs. The holder's output kind is first put back to its
// family's, since an earlier preparation may have changed it.
void holder_wire(gfunc* node, int inputs, int feedFromOutputs);

// The last pass a block runs: trunc(p2) clamped at use into 0..bound (NaN
// and negatives give 0, one pass), whatever p2 holds since message 7.
int holder_last_pass(const gfunc* node, double bound);

// True when the holder has an inner tree to run for the lane.
bool holder_ready(const gfunc* node, short lane);

// Runs pass r of the inner tree for the lane: the lane's loop counter of the
// inner tree is set to r, then the evaluation list runs.
void holder_pass(gfunc* node, short lane, int r);

// Runs passes 0..holder_last_pass for the lane. Returns false, running
// nothing, when the holder has no inner tree to run.
bool holder_run(gfunc* node, short lane, const HolderShape& shape);

// The inner tree's output array c (0-based) of the lane, or null.
const double* holder_output(const gfunc* node, short lane, int c);

// The two-output holders' block once the inner tree is ready: when the inner
// tree reads the holder's outputs and no outer loop redirects the lane, the
// holder's first `copied` inputs are copied into its outputs first; then
// passes 0..last each move (x', y') towards the inner tree's first two
// outputs by w, from the outputs (fed back) or from the inputs. An empty
// inner x gives an empty x' and the inner y unblended.
void holder_blend_passes(gfunc* node, short lane, int last, double w, int copied);

// The planar holders' calls.
inline void planar_holder_compile(gfunc* node) { holder_compile(node, kPlanarHolder); }
inline void planar_holder_wire(gfunc* node, int feedFromOutputs) { holder_wire(node, 2, feedFromOutputs); }
inline int planar_holder_last_pass(const gfunc* node, double bound) { return holder_last_pass(node, bound); }
inline bool planar_holder_ready(const gfunc* node, short lane) { return holder_ready(node, lane); }
inline void planar_holder_pass(gfunc* node, short lane, int r) { holder_pass(node, lane, r); }
inline bool planar_holder_run(gfunc* node, short lane) { return holder_run(node, lane, kPlanarHolder); }
inline const double* planar_holder_output(const gfunc* node, short lane, int c) { return holder_output(node, lane, c); }
