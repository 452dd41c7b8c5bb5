// When a memory component starts its gathering again: whenever it is
// evaluated with its owning tree's loop counter of the lane at 0 (every
// block outside a loop, the first pass of a loop or of a compiled tree's
// passes). A node without an owning tree counts as outside any loop.
#pragma once

#include "engine/core/node.h"
#include "engine/core/tree.h"

inline bool memory_restarts(const gfunc* node, short lane) {
    return !node->tree || node->tree->loopCounters[lane] == 0;
}
