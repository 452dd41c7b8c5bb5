#include "engine/core/component_kinds.h"

#include "engine/core/registry.h"

bool is_loop_starter(int16_t type, int16_t id, bool insideCompiledTree) {
    const uint32_t facts = component_facts(type, id);
    return (facts & kFactLoopStarter) || ((facts & kFactLoopStarterOutside) && !insideCompiledTree);
}

bool is_loop_starter(const gfunc* node, bool insideCompiledTree) {
    return is_loop_starter(node->type, node->id, insideCompiledTree);
}

bool is_loop_end(int16_t type, int16_t id) { return component_has(type, id, kFactLoopEnd); }

bool is_loop_end(const gfunc* node) { return is_loop_end(node->type, node->id); }
