// Component table of family f13 (one input, three outputs (a colour or x, y, z)).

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


// The colour components shared with f14 answer through one handler each.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f13_unpack),
        .handler = f13_family_handler, .name = " Unpack",
        .facts = kFactUnpacker,
    },
    {
        .id = 1, KV_EVAL_HANDLER(f13_Constant, f13_Constant_handler),
        .name = " Set Constant",
        // The slider ranges here are option mode 0's; the hook maps the other modes.
        .params = {{"X/Red Value ", -16.0, 16.0, 1.0}, {"Y/Green Value ", -16.0, 16.0, 1.0},
                   {"Z/Blue Value ", -16.0, 16.0, 1.0}},
        .defaults = {.optionKind = kOptionModes, .optionMode = 0},
        .hook = f13_Constant_hook,
    },
    {
        .id = 2, KV_EVAL_HANDLER(f13_randomcolor, f1n_randomcolor_handler),
        .name = " Random color",
        .params = {{"Color Variance ", -2.0, 2.0, 1.0}, {"Saturation ", 0.0, 1.0, 1.0}, {"Luminance ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 3, KV_EVAL_HANDLER(f13_shadecolor, f1n_shadecolor_handler),
        .name = " Shaded plain color",
        .params = {{"Red ", 0.0, 8.0, 0.0}, {"Green ", 0.0, 8.0, 2.0}, {"Blue ", 0.0, 8.0, 6.0}},
    },
    {
        .id = 4, KV_EVAL_HANDLER(f13_huecolor, f1n_huecolor_handler),
        .name = " Hue color",
        .params = {{"Hue Variance ", 0.0, 2.0, 1.0}, {"Saturation ", 0.0, 1.0, 1.0}, {"Luminance ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 5, KV_EVAL_HANDLER(f13_gammacolor, f1n_gammacolor_handler),
        .name = " RGB gamma",
        .params = {{"Gamma red ", 0.125, 8.0, 1.0}, {"Gamma green ", 0.125, 8.0, 1.0}, {"Gamma blue ", 0.125, 8.0, 1.0}},
    },
    {
        .id = 6, KV_EVAL_HANDLER(f13_KVgrad, f1n_KVgrad_handler),
        .name = " Main gradient",
        .params = {{"Gradient Scale X ", 0.0, 4.0, 1.0}, {"Gradient Offset ", -2.0, 2.0, 0.0}},
    },
    {
        .id = 7, KV_EVAL_HANDLER(f13_indexgrad, f1n_indexgrad_handler),
        .name = " Indexed gradient",
        .params = {{"Gradient Scale X ", 0.0, 4.0, 1.0}, {"Gradient Offset ", -2.0, 2.0, 0.0},
                   {"Gradient Index ", 0.0, 39.0, 0.0, true}},
    },
    {
        .id = 8, KV_EVAL(f13_colorSines),
        .handler = f13_family_handler, .name = " Color Sines ",
        .params = {{"Red freq ", -4 * kPi, 4 * kPi, 1.0}, {"Green freq ", -4 * kPi, 4 * kPi, 2.0},
                   {"Blue freq ", -4 * kPi, 4 * kPi, 4.0}},
    },
    {
        .id = 9, KV_EVAL(f13_neoncolor),
        .handler = f13_family_handler, .name = " RGB Neon line",
        .params = {{"Red ", 0.0, 8.0, 6.0}, {"Green ", 0.0, 8.0, 0.0}, {"Blue ", 0.0, 8.0, 2.0}},
    },
    {
        .id = 10, KV_EVAL(f13_halfplane),
        .handler = f13_family_handler, .name = " RGB half plane ",
        .params = {{kAmpString, -8.0, 8.0, 4.0}, {kOffsetString, -16.0, 16.0, 0.0}, {kColorCycle, 0.0, 1.0, 0.5}},
        .hook = f13_halfplane_hook,
    },
    {
        .id = 11, KV_EVAL(f13_plane),
        .handler = f13_family_handler, .name = " Set Vector (Ax,Bx,Cx)",
        .params = {{"A ", -4.0, 4.0, 1.0}, {"B ", -4.0, 4.0, 1.0}, {"C ", -4.0, 4.0, 1.0}},
    },
    {
        .id = 12, KV_EVAL(f13_derivative),
        .handler = f13_family_handler, .name = " 3D derivative dx,dy,dz",
        .params = {{kAmpString, -8.0, 8.0, 1.0}, {"Normalize % ", 0.0, 1.0, 1.0}},
        .hook = f13_derivative_hook,
    },
};

// The holder row stands apart from kRows: the family table reaches it through its own pointer, so
// neither rowCount nor idCount includes it, and its id is kHolderId instead of the next number
// after 12. Its name is empty and kHolderId does not appear in the menu map below. Scale starts at
// 1.0 and Iterations at 0.0, each at one end of its range.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f13_recurtree),
    .handler = f13_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f13_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// A short local name that keeps the map below readable. The unnamed namespace gives it internal
// linkage, so another family's table can define its own kSep without a clash at link time.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The position is the menu place and the value is the component id: the second entry, 6, shows "
// Main gradient". Each id from 0 to 12 stands here once, and five separators fill the 18 places.
// The trailing separators must be written out, because elements left without an initialiser would
// become 0, which is the id of " Unpack".
const uint8_t gMap_1in3out[18] = {
    1, 6, 2, 11, 7, 4, 12, 3, 8, kSep, 5, kSep, 10, 9, 0, kSep, kSep, kSep,
};
// The length comes from the array, so it counts separators too and gives 18, not the 13
// components.
const MenuTable kMenu_1in3out = {gMap_1in3out, static_cast<int16_t>(std::size(gMap_1in3out))};

// constinit makes the compiler reject any initialiser that would have to run at startup, so code
// in other translation units can use the table during its own initialisation. rowCount follows
// kRows, but idCount is written by hand: ids 0 to 12 give 13 for both, and a new component with id
// 13 needs a row and a higher idCount. Default id 2 is " Random color".
constinit const FamilyTable kF13Family = {
    .shape = family_shape(kF13),
    .idCount = 13, .defaultId = 2, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in3out,
};

// Binds the generic answering code to this family's table and passes the message and the three
// pointers on unchanged. Rows 0 and 8 to 12 and the holder name it as their handler; rows 1 to 7
// name handlers of their own. The rows take its address before this definition, so its declaration
// has to come from a header.
void f13_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF13Family, node, message, a, b, c);
}
