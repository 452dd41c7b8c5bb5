// The shape of each component family, stated once: its type code, name,
// input and output counts and the kinds binding gives a node. The family
// tables, the registry, the evaluation and the family groups all read it.
#pragma once

#include <cstdint>

#include "engine/core/node.h"
#include "engine/core/tree_traversal.h"

struct FamilyShape {
    int16_t type;        // family type code; 0 where a code names no family
    const char* name;    // "f21"
    int8_t inputs, outputs;
    KindCode inputKind, outputKind;
};

// Indexed by type code (1..18; 14 names no family).
inline constexpr FamilyShape kFamilyShapes[19] = {
    {},
    {kF11, "f11", 1, 1, 1, 1},
    {kF21, "f21", 2, 1, 8, 1},
    {kF22, "f22", 2, 2, 8, 8},
    {kF31, "f31", 3, 1, 10, 1},
    {kF32, "f32", 3, 2, 10, 8},
    {kF42, "f42", 4, 2, 12, 8},
    {kF23, "f23", 2, 3, 8, 14},
    {kF33, "f33", 3, 3, 14, 14},
    {kF43, "f43", 4, 3, 16, 14},
    {kF24, "f24", 2, 4, 8, 16},
    {kF34, "f34", 3, 4, 10, 16},
    {kF44, "f44", 4, 4, 18, 16},
    {kF25, "f25", 2, 5, 8, 13},
    {},
    {kF41, "f41", 4, 1, 16, 1},
    {kF12, "f12", 1, 2, 1, 8},
    {kF13, "f13", 1, 3, 1, 14},
    {kF14, "f14", 1, 4, 1, 16},
};

// The shape of a family, or null for a code that names none.
constexpr const FamilyShape* family_shape(int16_t type) {
    return type >= 1 && type <= 18 && kFamilyShapes[type].type == type ? &kFamilyShapes[type] : nullptr;
}

constexpr bool is_known_family(int16_t type) { return family_shape(type) != nullptr; }

// Inputs of a family's components: 1, 2, 3 or 4 (2 for an unknown code).
constexpr int family_input_count(int16_t type) {
    const FamilyShape* s = family_shape(type);
    return s ? s->inputs : 2;
}

// Outputs of a family's components: 1 to 5 (1 for an unknown code).
constexpr int family_output_count(int16_t type) {
    const FamilyShape* s = family_shape(type);
    return s ? s->outputs : 1;
}

// The node gives colour: three, four or five outputs, or a packed output.
inline bool node_gives_colour(const gfunc* node) {
    return family_output_count(node->type) >= 3 || node->outputKind == 2 || node->outputKind == 3;
}
