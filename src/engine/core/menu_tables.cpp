#include "engine/core/menu_tables.h"

#include <iterator>

namespace {
constexpr uint8_t S = kMenuSeparator;
}  // namespace

// Family menu: one-input families, planar, spatial, four-input.
const uint8_t gMap_Types[20] = {
    1, 16, 17, 18, S, 2, 3, 7, 10, 13, 4, 5, 8, 11, S, 15, 6, 9, 12, S,
};

const uint8_t gMap_1in1out[63] = {
    58, 1, 36, 55, 7, 41, 0, 38, 47, 20, 52, 5, 3, 9, 37, 6, 31, 44, 22, 4, 35, 43, 16, 25, 24, 33,
    S, 8, 56, 15, 34, S, 26, 2, 32, 51, 21, 45, S, 19, 57, 28, 13, 18, 27, 12, 17, S, 48, 10, 30,
    11, 23, 54, 14, 49, 29, 46, 42, 40, 39, 53, 50,
};

const uint8_t gMap_1in2out[12] = {
    0, 1, 2, 5, 9, 3, 6, 7, 4, S, S, 8,
};

const uint8_t gMap_1in3out[18] = {
    1, 6, 2, 11, 7, 4, 12, 3, 8, S, 5, S, 10, 9, 0, S, S, S,
};

const uint8_t gMap_1in4out[18] = {
    1, 7, 2, 4, 12, 9, 3, 8, 5, 11, 13, S, S, 10, 6, 0, S, S,
};

const uint8_t gMap_2in1out[66] = {
    61, 13, 11, 0, 6, 21, 44, 18, 25, 33, 29, 53, 41, 15, 26, 38, 20, 12, 2, 23, 43, 3, 24, 47, 45,
    63, 56, 62, 40, 39, 1, 36, 50, 7, 37, 49, 17, 48, 57, 22, 32, 54, 58, 51, 55, 10, 14, 59, 4,
    27, 52, 9, 28, S, 35, S, 46, 8, 31, 19, 16, 34, 42, 5, 30, 60,
};

const uint8_t gMap_2in2out[63] = {
    0, 54, 12, 37, 30, 25, 2, 21, 47, 3, 22, 48, 4, 32, 17, 5, 11, 50, 7, 36, 51, 55, 28, 49, 8,
    56, 52, 1, 15, 53, 9, 58, 31, 33, 10, S, 29, 19, 38, 18, 13, S, 41, 23, 43, 34, 24, 26, 35, 14,
    27, 20, 6, 40, S, 16, 39, 44, 42, 46, 57, 45, S,
};

const uint8_t gMap_2in3out[54] = {
    10, 2, 36, 9, 31, 8, 22, 4, 37, S, 5, 38, 12, 26, 27, 11, 43, 29, 32, 42, 30, 13, 45, 28, 14,
    3, 40, 33, 19, 41, 17, 20, 21, S, 18, S, 25, 39, 6, 23, S, 15, 24, 0, 16, S, 1, 35, 44, 34, 46,
    S, S, 7,
};

const uint8_t gMap_2in4out[66] = {
    0, 4, 31, 1, 6, 39, 40, 5, 10, 41, 7, 11, 32, 8, 25, 3, 36, 12, 2, 38, 26, 9, 49, 13, 34, 50,
    27, 33, 20, 30, 57, 19, 46, S, 37, 48, 21, 47, 53, 22, 52, S, 23, 54, 14, 24, S, 44, 51, 28,
    15, 43, 29, 55, 42, 17, 45, 59, 18, 16, S, S, 35, 58, 56, 60,
};

const uint8_t gMap_2in5out[33] = {
    20, 9, 1, 28, 0, 19, 8, 15, 23, 11, 16, S, 17, 13, 14, S, 26, 5, 3, S, 24, 25, 22, 4, 6, 27, 2,
    12, 29, S, 7, 10, 21,
};

const uint8_t gMap_3in1out[69] = {
    0, 24, 22, 20, 5, 39, 3, 4, 43, 21, 30, 23, 32, 26, 35, 2, 25, 38, 12, 53, 44, 13, S, S, S, 55,
    57, 8, S, 45, 41, 16, 46, 40, 17, 47, 42, 18, 29, S, 9, 28, 56, 15, 34, S, 10, 49, 6, 14, 54,
    7, S, 50, 11, 19, 31, 1, 36, 33, S, 37, 51, 27, 48, 52, S, S, S,
};

const uint8_t gMap_3in2out[51] = {
    0, 8, 15, 11, 12, 27, 22, 13, 16, 1, 14, 28, 35, 43, 23, 4, 38, 29, 26, 7, 30, S, 6, 31, 3, 9,
    34, 36, 10, 40, 5, 19, S, 37, S, 24, 17, 41, 21, 18, 39, 2, 20, 32, S, S, 33, 25, 42, S, S,
};

const uint8_t gMap_3in3out[66] = {
    0, 17, 3, 1, 19, 48, 2, 52, 4, 24, 21, 42, 23, 27, 43, S, 22, 31, 8, 20, 18, 14, S, 45, 13, 49,
    46, 12, 50, S, 40, 34, 55, 41, 38, 56, S, 54, 57, 25, 7, S, 26, 6, 9, S, S, 10, 35, 5, 15, 28,
    37, 16, 30, 44, 33, 51, 39, 36, 29, S, 47, 53, 32, 11,
};

const uint8_t gMap_3in4out[63] = {
    0, 24, 19, 1, 20, 36, 2, 25, 43, 3, 23, 12, 39, 44, 31, S, S, 33, 4, 34, 41, 7, 35, 30, 38, 40,
    45, 5, 37, S, 18, 27, 13, 26, 32, 14, 22, 28, 47, 6, S, 15, 21, 8, 29, 51, 10, 42, S, 11, 16,
    49, 9, 48, 50, S, 17, S, 53, 46, 52, 54, S,
};

const uint8_t gMap_4in1out[12] = {
    1, 2, 4, 5, 3, 6, S, 8, S, 0, 7, 9,
};

const uint8_t gMap_4in2out[39] = {
    0, 16, 15, 26, 9, 3, 1, 5, 8, 2, 10, S, 29, S, 12, 17, 4, 14, 18, 6, 13, 19, 20, 30, 21, 24,
    27, 22, 11, 25, 7, 28, 23, S, S, S, 31, S, S,
};

const uint8_t gMap_4in3out[39] = {
    0, 8, 23, 1, 9, 19, 2, 11, 20, 3, 12, 21, S, 13, 18, 5, 4, 15, 6, 10, 16, 7, 22, 17, 31, 14, S,
    32, S, 26, S, 24, 27, 29, 25, 28, 30, S, S,
};

const uint8_t gMap_4in4out[21] = {
    7, 3, 11, 9, 4, 12, 0, 5, 2, 15, 14, 8, 6, 10, 1, S, S, 13, 16, 17, S,
};

const MenuTable kFamilyMenu = {gMap_Types, static_cast<int16_t>(std::size(gMap_Types))};
const MenuTable kMenu_1in1out = {gMap_1in1out, static_cast<int16_t>(std::size(gMap_1in1out))};
const MenuTable kMenu_1in2out = {gMap_1in2out, static_cast<int16_t>(std::size(gMap_1in2out))};
const MenuTable kMenu_1in3out = {gMap_1in3out, static_cast<int16_t>(std::size(gMap_1in3out))};
const MenuTable kMenu_1in4out = {gMap_1in4out, static_cast<int16_t>(std::size(gMap_1in4out))};
const MenuTable kMenu_2in1out = {gMap_2in1out, static_cast<int16_t>(std::size(gMap_2in1out))};
const MenuTable kMenu_2in2out = {gMap_2in2out, static_cast<int16_t>(std::size(gMap_2in2out))};
const MenuTable kMenu_2in3out = {gMap_2in3out, static_cast<int16_t>(std::size(gMap_2in3out))};
const MenuTable kMenu_2in4out = {gMap_2in4out, static_cast<int16_t>(std::size(gMap_2in4out))};
const MenuTable kMenu_2in5out = {gMap_2in5out, static_cast<int16_t>(std::size(gMap_2in5out))};
const MenuTable kMenu_3in1out = {gMap_3in1out, static_cast<int16_t>(std::size(gMap_3in1out))};
const MenuTable kMenu_3in2out = {gMap_3in2out, static_cast<int16_t>(std::size(gMap_3in2out))};
const MenuTable kMenu_3in3out = {gMap_3in3out, static_cast<int16_t>(std::size(gMap_3in3out))};
const MenuTable kMenu_3in4out = {gMap_3in4out, static_cast<int16_t>(std::size(gMap_3in4out))};
const MenuTable kMenu_4in1out = {gMap_4in1out, static_cast<int16_t>(std::size(gMap_4in1out))};
const MenuTable kMenu_4in2out = {gMap_4in2out, static_cast<int16_t>(std::size(gMap_4in2out))};
const MenuTable kMenu_4in3out = {gMap_4in3out, static_cast<int16_t>(std::size(gMap_4in3out))};
const MenuTable kMenu_4in4out = {gMap_4in4out, static_cast<int16_t>(std::size(gMap_4in4out))};

int16_t menu_choice(const MenuTable& menu, int position) {
    if (position < 0 || position >= menu.length) return -1;
    const uint8_t entry = menu.entries[position];
    return entry == kMenuSeparator ? int16_t{-1} : int16_t{entry};
}
