// What the compiled-tree holders of the families share: message 7 wires and
// lists the inner tree, and each block runs the list trunc(p2) + 1 times for
// the calling lane, with the inner tree's loop counter of that lane set to
// the pass number. A family gives its input count, its feed flag and its
// pass bound.
#pragma once

#include "engine/core/node.h"

struct HolderShape {
    int inputs;         // 1..4: which prepareCTin* wires the inner tree
    int feedFlag;       // prepareCTin*'s feed-from-outputs flag
    double passBound;   // p2 ("Iterations ") is kept within 0..passBound
};

inline constexpr double kHolderMaxIterations = 32.0;
inline constexpr HolderShape kPlanarHolder{2, 0, kHolderMaxIterations};
inline constexpr HolderShape kSpatialHolder{3, 0, kHolderMaxIterations};

// Message 7: clamps p2 into 0..bound (NaN becomes 0) and, when the node
// holds an inner tree, wires it to the holder's inputs, records its output
// arrays and fills the evaluation list in the work area.
void holder_compile(gfunc* node, const HolderShape& shape);

// Runs the inner tree's passes for the lane: trunc(p2), clamped at use into
// 0..bound (NaN and negatives run one pass), plus one. Returns false,
// running nothing, when the holder has no inner tree to run.
bool holder_run(gfunc* node, short lane, const HolderShape& shape);

// The inner tree's output array c (0-based) of the lane, or null.
const double* holder_output(const gfunc* node, short lane, int c);

// The planar holders' calls.
inline void planar_holder_compile(gfunc* node) { holder_compile(node, kPlanarHolder); }
inline bool planar_holder_run(gfunc* node, short lane) { return holder_run(node, lane, kPlanarHolder); }
inline const double* planar_holder_output(const gfunc* node, short lane, int c) { return holder_output(node, lane, c); }
