// Component table of family f14 (one input, four outputs (a colour and alpha)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/one_input_holders.h"
#include "components/shared/option_scaling.h"
#include "engine/core/shared_labels.h"
#include "components/one_input/f1n_shared_handlers.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// The colour components shared with f13 answer through one handler each;
// Set Constant answers from the f13 row, Random Verticals from the f34 row.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f14_unpack),
        .handler = f14_family_handler, .name = " Unpack",
        .facts = kFactUnpacker,
    },
    {
        .id = 1, KV_EVAL_HANDLER(f14_Constant, f14_Constant_handler),
        .name = " Set Constant",
        .params = {{"X/Red Value ", -16.0, 16.0, 1.0}, {"Y/Green Value ", -16.0, 16.0, 1.0},
                   {"Z/Blue Value ", -16.0, 16.0, 1.0}},
        .defaults = {.optionKind = kOptionModes, .optionMode = 0},
    },
    {
        .id = 2, KV_EVAL_HANDLER(f14_randomcolor, f1n_randomcolor_handler),
        .name = " Random color",
        .params = {{"Color Variance ", -2.0, 2.0, 1.0}, {"Saturation ", 0.0, 1.0, 1.0}, {"Luminance ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 3, KV_EVAL(f14_halfplane),
        .handler = f14_family_handler, .name = " RGBa half plane ",
        .params = {{kAmpString, -8.0, 8.0, 4.0}, {kOffsetString, -16.0, 16.0, 2.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f13_halfplane_hook,
    },
    {
        .id = 4, KV_EVAL(f14_neoncolor),
        .handler = f14_family_handler, .name = " RGBa Neon line",
        .params = {{"Red ", 0.0, 8.0, 6.0}, {"Green ", 0.0, 8.0, 0.0}, {"Blue ", 0.0, 8.0, 2.0}},
    },
    {
        .id = 5, KV_EVAL(f14_colorsine),
        .handler = f14_family_handler, .name = " RGBa Sin x ",
        .params = {{kFreqString, -4.0, 4.0, 1.0}, {kAmpString, -8.0, 8.0, 1.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f14_colorsine_hook,
    },
    {
        .id = 6, KV_EVAL(f14_HarmonicSines),
        .handler = f14_family_handler, .name = " Shifted Harmonics",
        .params = {{kFreqString, 0.0, 4 * kPi, 1.0}, {kAmpString, -8.0, 8.0, 8.0},
                   {"Harmonic Offset ", 0.0, 32.0, 0.0, true}},
        .hook = f14_HarmonicSines_hook,
    },
    {
        .id = 7, KV_EVAL_HANDLER(f14_KVgrad, f1n_KVgrad_handler),
        .name = " Main gradient",
        .params = {{"Gradient Scale X ", 0.0, 4.0, 1.0}, {"Gradient Offset ", -2.0, 2.0, 0.0}},
    },
    {
        .id = 8, KV_EVAL_HANDLER(f14_shadecolor, f1n_shadecolor_handler),
        .name = " Shaded plain color",
        .params = {{"Red ", 0.0, 8.0, 0.0}, {"Green ", 0.0, 8.0, 2.0}, {"Blue ", 0.0, 8.0, 6.0}},
    },
    {
        .id = 9, KV_EVAL_HANDLER(f14_huecolor, f1n_huecolor_handler),
        .name = " Hue color",
        .params = {{"Hue Variance ", 0.0, 2.0, 1.0}, {"Saturation ", 0.0, 1.0, 1.0}, {"Luminance ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 10, KV_EVAL(f14_HSinesB),
        .handler = f14_family_handler, .name = " Scaled Harmonics",
        .params = {{kFreqString, 0.0, 4 * kPi, 1.0}, {"Harmonic Spacing ", 1.0, 6.0, 2.0},
                   {"Harmonic Offset ", -1.0, 24.0, 0.0, true}},
        .hook = f14_HSinesB_hook,
    },
    {
        .id = 11, KV_EVAL_HANDLER(f14_RndVLines, f14_RndVLines_handler),
        .name = " Random Verticals",
        .params = {{kAmountString, 0.0, 1.0, 0.5}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 8.0, 1.0}},
    },
    {
        .id = 12, KV_EVAL_HANDLER(f14_indexgrad, f1n_indexgrad_handler),
        .name = " Indexed gradient",
        .params = {{"Gradient Scale X ", 0.0, 4.0, 1.0}, {"Gradient Offset ", -2.0, 2.0, 0.0},
                   {"Gradient Index ", 0.0, 39.0, 0.0, true}},
    },
    {
        .id = 13, KV_EVAL_HANDLER(f14_gammacolor, f1n_gammacolor_handler),
        .name = " RGB gamma",
        .params = {{"Gamma red ", 0.125, 8.0, 1.0}, {"Gamma green ", 0.125, 8.0, 1.0}, {"Gamma blue ", 0.125, 8.0, 1.0}},
    },
};

// Same parameters, ranges and defaults as the holder of f13, but with the evaluation function,
// handler and hook of this family. It is kept out of kRows and linked through the family table's
// holder pointer, so the ids 0 to 13 and both counts leave it out. A change to the ranges here
// does not reach f13, which has its own copy.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f14_recurtree),
    .handler = f14_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f14_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Has the element type of the map, so separators and component ids can share one array. No
// component of this family may take the value of kMenuSeparator as its id, or the two could not be
// told apart in the map.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The ids are those of this family and differ from f13 for the same component: " Main gradient" is
// 7 here and 6 there, " Indexed gradient" 12 against 7, so entries cannot be copied between the
// two maps. Ids 0 to 13 each stand here once, and four separators make up the 18 places.
// Reordering the entries changes only the menu, since the ids stay with their rows.
const uint8_t gMap_1in4out[18] = {
    1, 7, 2, 4, 12, 9, 3, 8, 5, 11, 13, kSep, kSep, 10, 6, 0, kSep, kSep,
};
// Holds a pointer to the map, not a copy; the map has static storage duration, so the pointer
// stays valid for the whole run. The length of 18 includes the separators.
const MenuTable kMenu_1in4out = {gMap_1in4out, static_cast<int16_t>(std::size(gMap_1in4out))};

// The default id 0 is " Unpack", unlike f13, which starts with " Random color"; given a plain
// scalar input, f14_unpack puts that value on all four outputs. Ids 0 to 13 make idCount 14, equal
// to the rowCount taken from the array, so a row added with the next id needs idCount raised by
// hand. The table only points to the rows, holder and menu, all of which are constants of this
// file.
constinit const FamilyTable kF14Family = {
    .shape = family_shape(kF14),
    .idCount = 14, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in4out,
};

// Named as handler by rows 0, 3 to 6 and 10 and by the holder. The other rows go through shared
// handlers or wrappers: f14_RndVLines_handler, for example, first calls the f34 handler and then,
// on kMsgPrepare, adds its own work values. Row 3 uses this handler but takes its hook from f13,
// so a change to f13_halfplane_hook affects both families.
void f14_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF14Family, node, message, a, b, c);
}
