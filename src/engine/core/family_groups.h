// The family groups by which the colour shaders choose their sources: each a
// bitmask over the family type codes (bit t for type code t).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/core/family_shape.h"
#include "engine/core/node.h"
#include "engine/core/tree_traversal.h"

using FamilyGroup = uint32_t;

constexpr FamilyGroup family_bits(std::initializer_list<int16_t> types) {
    FamilyGroup mask = 0;
    for (int16_t t : types) mask |= FamilyGroup(1) << t;
    return mask;
}

// The families whose shape has n outputs (or at least n), n inputs.
constexpr FamilyGroup families_with_outputs(int n, bool orMore = false) {
    FamilyGroup mask = 0;
    for (const FamilyShape& s : kFamilyShapes)
        if (s.type && (s.outputs == n || (orMore && s.outputs > n))) mask |= FamilyGroup(1) << s.type;
    return mask;
}
constexpr FamilyGroup families_with_inputs(int n) {
    FamilyGroup mask = 0;
    for (const FamilyShape& s : kFamilyShapes)
        if (s.type && s.inputs == n) mask |= FamilyGroup(1) << s.type;
    return mask;
}

inline constexpr FamilyGroup kOneOutputGroup = families_with_outputs(1);
inline constexpr FamilyGroup kTwoOutputGroup = families_with_outputs(2);
// Three channels whose first two are x and y: the distance and height come from out[2].
inline constexpr FamilyGroup kXYFirstGroup = family_bits({kF23, kF33});
inline constexpr FamilyGroup kFourOutputGroup = families_with_outputs(4);
inline constexpr FamilyGroup kOneInputGroup = families_with_inputs(1);
inline constexpr FamilyGroup kTwoInputGroup = families_with_inputs(2);
inline constexpr FamilyGroup kThreeInputGroup = families_with_inputs(3);
// Masters whose outputs already are colour channels (three or more); code 14
// belongs to no family but reads as a five-output one.
inline constexpr FamilyGroup kColourMasterGroup = families_with_outputs(3, true) | family_bits({14});

constexpr bool in_group(FamilyGroup group, int16_t type) {
    return type >= 0 && type < 32 && ((group >> type) & 1u) != 0;
}

// The master is coloured by the direct RGB shader rather than by the world's
// colour function: a colour master, or one whose output is a packed link.
constexpr bool uses_direct_rgb(const gfunc* master) {
    return in_group(kColourMasterGroup, master->type) || master->outputKind == 2 || master->outputKind == 3;
}
