// Trees of registry components built node by node for the lifecycle,
// placement, undo and mutation tests.
#pragma once

#include <cstdint>

#include "engine/core/registry.h"
#include "engine/core/tree.h"
#include "engine/core/family_shape.h"

namespace lifefix {

// Appends a node bound to (type, id) with its registry defaults; fathers
// given are linked to their output 1 (selector 1); level-0 nodes read X and Y.
inline gfunc* bind(smalltree* t, int16_t type, int16_t id, uint8_t level, gfunc* f1 = nullptr,
                   gfunc* f2 = nullptr, gfunc* f3 = nullptr, gfunc* f4 = nullptr) {
    gfunc* n = &t->nodes[t->count];
    setFunc(n, type, id, 0);
    n->uid = t->count;
    n->level = level;
    n->column = 0;
    n->tree = t;
    gfunc* fathers[4] = {f1, f2, f3, f4};
    for (int i = 0; i < family_input_count(type); ++i) {
        n->fathers[i] = fathers[i];
        n->selectors[i] = fathers[i] ? 1 : (level == 0 && i < 2 ? int16_t(6 + i) : 0);
    }
    if (level > t->outputLevel || t->count == 0) t->outputLevel = level;
    ++t->count;
    return n;
}

}  // namespace lifefix
