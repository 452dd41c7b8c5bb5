// The loop body of a loop-starting component: the nodes of its tree that
// carry its loop bit, in tree order, as indices. A loop number outside
// 1..31 has no bit, and so no body; the node never lists itself.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/node.h"
#include "engine/core/tree.h"
#include "engine/evaluation/evaluation_preparation.h"

inline void fill_loop_body(const gfunc* node, sfuncEvalList& list) {
    list.count = 0;
    const smalltree* tree = node->tree;
    const uint32_t bit = loop_bit(node->loopIndex);
    if (!tree || !bit) return;
    const int count = std::clamp<int>(tree->count, 0, kMaxNodes);
    for (int i = 0; i < count; ++i) {
        const gfunc* g = &tree->nodes[i];
        if (g != node && (g->loopFlags & bit)) list.index[list.count++] = static_cast<int16_t>(i);
    }
}
