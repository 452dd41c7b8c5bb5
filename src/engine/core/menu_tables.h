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

extern const uint8_t gMap_1in1out[63];
extern const uint8_t gMap_1in2out[12];
extern const uint8_t gMap_1in3out[18];
extern const uint8_t gMap_1in4out[18];
extern const uint8_t gMap_2in1out[66];
extern const uint8_t gMap_2in2out[63];
extern const uint8_t gMap_2in3out[54];
extern const uint8_t gMap_2in4out[66];
extern const uint8_t gMap_2in5out[33];
extern const uint8_t gMap_3in1out[69];
extern const uint8_t gMap_3in2out[51];
extern const uint8_t gMap_3in3out[66];
extern const uint8_t gMap_3in4out[63];
extern const uint8_t gMap_4in1out[12];
extern const uint8_t gMap_4in2out[39];
extern const uint8_t gMap_4in3out[39];
extern const uint8_t gMap_4in4out[21];

// The family menu, and the component menu of each family.
extern const MenuTable kFamilyMenu;
extern const MenuTable kMenu_1in1out, kMenu_1in2out, kMenu_1in3out, kMenu_1in4out, kMenu_2in1out,
    kMenu_2in2out, kMenu_2in3out, kMenu_2in4out, kMenu_2in5out, kMenu_3in1out, kMenu_3in2out,
    kMenu_3in3out, kMenu_3in4out, kMenu_4in1out, kMenu_4in2out, kMenu_4in3out, kMenu_4in4out;

// The entry chosen at menu position p (from 0): the family type code or
// component id stored there, or −1 when p lies outside the menu or on a
// separator.
int16_t menu_choice(const MenuTable& menu, int position);
