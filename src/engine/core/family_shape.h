// Input and output counts of each component family, by family type code.
#pragma once

#include <cstdint>

#include "engine/core/tree_traversal.h"

// Inputs of a family's components: 1, 2, 3 or 4 (2 for an unknown code).
constexpr int family_input_count(int16_t type) {
    switch (type) {
        case kF11: case kF12: case kF13: case kF14: return 1;
        case kF31: case kF32: case kF33: case kF34: return 3;
        case kF41: case kF42: case kF43: case kF44: return 4;
        default: return 2;
    }
}

// Outputs of a family's components: 1 to 5 (1 for an unknown code).
constexpr int family_output_count(int16_t type) {
    switch (type) {
        case kF12: case kF22: case kF32: case kF42: return 2;
        case kF13: case kF23: case kF33: case kF43: return 3;
        case kF14: case kF24: case kF34: case kF44: return 4;
        case kF25: return 5;
        default: return 1;
    }
}

constexpr bool is_known_family(int16_t type) { return type >= 1 && type <= 18 && type != 14; }

// The node gives colour: three, four or five outputs, or a packed output.
inline bool node_gives_colour(const gfunc* node) {
    return family_output_count(node->type) >= 3 || node->outputKind == 2 || node->outputKind == 3;
}
