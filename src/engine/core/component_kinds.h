// Loop starters and loop ends (memory components), as their rows say, and a
// test of a node against a named component (component_ids.h).
#pragma once

#include <cstdint>

#include "engine/core/node.h"

// Components that run a loop over their body. Inside a compiled tree f11's
// "Iterations" only reads the loop counter and starts none.
bool is_loop_starter(const gfunc* node, bool insideCompiledTree = false);
bool is_loop_starter(int16_t type, int16_t id, bool insideCompiledTree = false);

// Memory components, at which the marking of a loop body stops.
bool is_loop_end(const gfunc* node);
bool is_loop_end(int16_t type, int16_t id);

inline bool is_component(const gfunc* node, int16_t type, int16_t id) { return node->type == type && node->id == id; }
