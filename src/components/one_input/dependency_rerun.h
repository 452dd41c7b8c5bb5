// Finite differences by re-evaluation, for the derivative components of the
// one-input families. On message 7 a derivative lists the nodes that feed it
// (its input-1 father and, before it, everything upstream, each once, never
// entering a loop starter). To take difference j it moves input j of the
// first listed node, L1, by a small step, re-runs the list for its lane,
// reads its own input again and puts L1's input back exactly.
#pragma once

#include "engine/core/node.h"

inline constexpr double kDifferenceStep = 1e-6;

// The nodes a derivative re-runs, and which of them are memory components
// (loop ends), whose outputs a re-run must not change.
struct DependencyList {
    sfuncEvalList list;
    int16_t memoryCount;
    int16_t memory[kMaxNodes];  // node indices, as in the list
};

// Message 7: lists the nodes that feed node's input 1 (none without a father).
void build_dependency_list(gfunc* node, DependencyList* deps);

// The first listed node, or null for an empty list.
gfunc* first_listed(gfunc* node, const DependencyList& deps);

// f0 := the node's input block of the lane, NaN and ±∞ given as `gINFINITY`.
void copy_input(gfunc* node, short lane, double f0[kBlock]);

// d[j − 1] := the node's input block after moving L1's input j (1..count, at
// most 3) by the step and re-running the list. A difference on an input L1
// does not have (or an empty list) gives f0, moving and running nothing.
// The loop ends on the list (memory components) get their outputs of the
// lane back after each re-run, so a loop's sums are not added to again.
void rerun_differences(gfunc* node, short lane, const DependencyList& deps, int count, const double f0[kBlock],
                       double d[][kBlock]);
