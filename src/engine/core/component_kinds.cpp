#include "engine/core/component_kinds.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/tree_traversal.h"

namespace {
bool id_in(int16_t id, std::initializer_list<int16_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

bool is_loop_starter(int16_t type, int16_t id, bool insideCompiledTree) {
    switch (type) {
        case kF11: return id == 28 && !insideCompiledTree;  // "Iterations"
        case kF23: return id == 44;                          // "Looper"
        case kF34: return id == 52;                          // "3D Looper"
        case kF43: return id_in(id, {26, 27, 28});           // "Looper F(G)", "Looper G(F)", "Cross Looper"
        default: return false;
    }
}

bool is_loop_starter(const gfunc* node, bool insideCompiledTree) {
    return is_loop_starter(node->type, node->id, insideCompiledTree);
}

bool is_loop_end(int16_t type, int16_t id) {
    switch (type) {
        case kF11: return id_in(id, {29, 30, 40, 50, 54});
        case kF33: return id_in(id, {28, 29, 30, 35, 51, 53});
        case kF34: return id == 46;
        case kF43: return id_in(id, {8, 9, 10, 11, 12, 13, 22});
        case kF44: return id_in(id, {1, 2, 8, 11, 12, 13});
        default: return false;
    }
}

bool is_loop_end(const gfunc* node) { return is_loop_end(node->type, node->id); }
