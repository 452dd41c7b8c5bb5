// The editor's menu order tables: the family menu lists family type codes,
// each family's component menu lists component ids, in menu order. 255 marks
// a separator line.
#pragma once

#include <cstdint>

inline constexpr uint8_t kMenuSeparator = 255;

// One menu: its entries in order.
struct MenuTable {
    const uint8_t* entries;
    int16_t length;
};

extern const uint8_t gMap_Types[20];


// The family menu. Each family's component menu is defined beside its
// component table (components/family_tables.h).
extern const MenuTable kFamilyMenu;

// The entry chosen at menu position p (from 0): the family type code or
// component id stored there, or −1 when p lies outside the menu or on a
// separator.
int16_t menu_choice(const MenuTable& menu, int position);
