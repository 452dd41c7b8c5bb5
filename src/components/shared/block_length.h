// The block length every component family loops over, and the world that
// serves a node. Shared by the block helpers of all component groups.
#pragma once

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/world.h"

// The world that serves the node (its own, else the program's).
inline sfuncSystem* component_world(gfunc* node) { return node->world ? node->world : gKorvaneWorld; }
inline const sfuncSystem* component_world(const gfunc* node) { return node->world ? node->world : gKorvaneWorld; }

// Samples per call: the world's block length, at most kBlock; 0 when below 1.
inline int block_length(const gfunc* node) {
    const sfuncSystem* world = component_world(node);
    const int n = world ? world->samplesPerCall : kBlock;
    return std::clamp(n, 0, kBlock);
}
