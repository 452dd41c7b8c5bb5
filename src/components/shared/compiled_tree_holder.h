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

// Runs the inner tree's passes for the lane. Returns false, running nothing,
// when the holder has no inner tree to run.
bool planar_holder_run(gfunc* node, short lane);

// The inner tree's output array c (0-based) of the lane, or null.
const double* planar_holder_output(const gfunc* node, short lane, int c);
