// The family groups by which the colour shaders choose their sources: each a
// bitmask over the family type codes (bit t for type code t).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/core/node.h"
#include "engine/core/tree_traversal.h"

using FamilyGroup = uint32_t;

constexpr FamilyGroup family_bits(std::initializer_list<int16_t> types) {
    FamilyGroup mask = 0;
    for (int16_t t : types) mask |= FamilyGroup(1) << t;
    return mask;
}

inline constexpr FamilyGroup kOneOutputGroup = family_bits({kF11, kF21, kF31, kF41});
inline constexpr FamilyGroup kTwoOutputGroup = family_bits({kF12, kF22, kF32, kF42});
// Three channels whose first two are x and y: the distance and height come from out[2].
inline constexpr FamilyGroup kXYFirstGroup = family_bits({kF23, kF33});
inline constexpr FamilyGroup kFourOutputGroup = family_bits({kF24, kF34, kF44, kF14});
inline constexpr FamilyGroup kOneInputGroup = family_bits({kF11, kF12, kF13, kF14});
inline constexpr FamilyGroup kTwoInputGroup = family_bits({kF21, kF22, kF23, kF24, kF25});
inline constexpr FamilyGroup kThreeInputGroup = family_bits({kF31, kF32, kF33, kF34});
// Masters whose outputs already are colour channels; code 14 belongs to no
// family but reads as a five-output one.
inline constexpr FamilyGroup kColourMasterGroup =
    family_bits({kF23, kF33, kF43, kF13, kF24, kF34, kF44, kF14, kF25, 14});

constexpr bool in_group(FamilyGroup group, int16_t type) {
    return type >= 0 && type < 32 && ((group >> type) & 1u) != 0;
}

// The master is coloured by the direct RGB shader rather than by the world's
// colour function: a colour master, or one whose output is a packed link.
constexpr bool uses_direct_rgb(const gfunc* master) {
    return in_group(kColourMasterGroup, master->type) || master->outputKind == 2 || master->outputKind == 3;
}
