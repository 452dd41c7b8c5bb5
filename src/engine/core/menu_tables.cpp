/*
 * Holds the family menu's order and turns a menu position into the entry stored there.
 */
#include "engine/core/menu_tables.h"

#include <iterator>

namespace {
constexpr uint8_t S = kMenuSeparator;
}  // namespace

// Family menu: one-input families, planar, spatial, four-input.
const uint8_t gMap_Types[20] = {
    1, 16, 17, 18, S, 2, 3, 7, 10, 13, 4, 5, 8, 11, S, 15, 6, 9, 12, S,
};

const MenuTable kFamilyMenu = {gMap_Types, static_cast<int16_t>(std::size(gMap_Types))};

int16_t menu_choice(const MenuTable& menu, int position) {
    if (position < 0 || position >= menu.length) return -1;
    const uint8_t entry = menu.entries[position];
    // Position 1 gives 16; position 4, a separator, gives −1, which no unsigned entry can equal.
    return entry == kMenuSeparator ? int16_t{-1} : int16_t{entry};
}
