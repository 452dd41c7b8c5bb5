// What the compiled-tree holders of the planar families share: message 7
// wires and lists the inner tree, and each block runs the list trunc(p2) + 1
// times for the calling lane, with the inner tree's loop counter of that lane
// set to the pass number.
#pragma once

#include "engine/core/node.h"

inline constexpr double kHolderMaxIterations = 32.0;

// Message 7: clamps p2 ("Iterations ") into 0..32 (NaN becomes 0) and, when
// the node holds an inner tree, wires it to the holder's two inputs, records
// its output arrays and fills the evaluation list in the work area.
void planar_holder_compile(gfunc* node);

// The wiring half of message 7, for holders whose clamp differs: with
// feedFromOutputs 1 the inner tree reads the holder's own outputs 1 and 2 in
// place of its inputs. The holder's output kind is first put back to its
// family's, since an earlier preparation may have changed it.
void planar_holder_wire(gfunc* node, int feedFromOutputs);

// The last pass a block runs: trunc(p2) clamped at use into 0..bound (NaN
// and negatives give 0, one pass), whatever p2 holds since message 7.
int planar_holder_last_pass(const gfunc* node, double bound);

// True when the holder has an inner tree to run for the lane.
bool planar_holder_ready(const gfunc* node, short lane);

// Runs pass r of the inner tree for the lane: the lane's loop counter of the
// inner tree is set to r, then the evaluation list runs.
void planar_holder_pass(gfunc* node, short lane, int r);

// Runs the inner tree's passes for the lane. Returns false, running nothing,
// when the holder has no inner tree to run.
bool planar_holder_run(gfunc* node, short lane);

// The inner tree's output array c (0-based) of the lane, or null.
const double* planar_holder_output(const gfunc* node, short lane, int c);
