// Component table of family f42 (four inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/four_input/city_textures.h"
#include "components/four_input/f42_components.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// Recursion counts are whole numbers; ids 19, 21 and 22 lock them against mutation.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f42_add),
        .handler = f42_family_handler, .name = " Complex add Z+C",
        .params = {{kScaleString.c_str(), 0.5, 2.0, 1.0}},
    },
    {
        .id = 1, KV_EVAL(f42_mul),
        .handler = f42_family_handler, .name = " Complex multiply Z*C",
    },
    {
        .id = 2, KV_EVAL(f42_div),
        .handler = f42_family_handler, .name = " Complex divide Z/C",
    },
    {
        .id = 3, KV_EVAL(f42_maximum),
        .handler = f42_family_handler, .name = " Blended Max ",
        .params = {{"Balance ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 4, KV_EVAL(f42_distdiv),
        .handler = f42_family_handler, .name = " Distance divide",
        .params = {{kAmountString.c_str(), -1.0, 1.0, 1.0}, {kPhaseString.c_str(), -8.0, 8.0, 0.125}},
    },
    {
        .id = 5, KV_EVAL(f42_lerp),
        .handler = f42_family_handler, .name = " Interpolate ",
        .params = {{"interpolate ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 6, KV_EVAL(f42_expfield),
        .handler = f42_family_handler, .name = " Exp field ",
        .params = {{" warp ", 0.05, 0.95, 0.5}, {kAmpString.c_str(), 1.0, 4.0, 1.0}},
    },
    {
        .id = 7, KV_EVAL(f42_ComplexMap4),
        .handler = f42_family_handler, .name = " ComplexMap 4D ",
        .params = {{"Real ", -2.0, 2.0, 0.5}, {"Imaginary ", -2.0, 2.0, 0.0}},
    },
    {
        .id = 8, KV_EVAL(f42_absmin),
        .handler = f42_family_handler, .name = " Abs & minimum ",
        .params = {{kAmpString.c_str(), 0.5, 2.0, 0.5}, {"Rotate B ", -kPi, kPi, 0.0}},
        .hook = f42_absmin_hook,
    },
    {
        .id = 9, KV_EVAL(f42_rmul),
        .handler = f42_family_handler, .name = " Real multiply ",
        .params = {{kAmpString.c_str(), 0.0, 1.0, 0.5}},
    },
    {
        .id = 10, KV_EVAL(f42_radiallerp),
        .handler = f42_family_handler, .name = " Radial Interpolate ",
        .params = {{kAmpString.c_str(), 0.125, 4.0, 0.5}},
    },
    {
        .id = 11, KV_EVAL(f42_facetmix),
        .handler = f42_family_handler, .name = " Facet Mix ",
        .params = {{kAmpString.c_str(), 0.125, 4.0, 2.0}, {kPhaseString.c_str(), -8.0, 8.0, 0.0}, {kFreqString.c_str(), 0.125, 2.0, 1.0}},
        .facts = kFactKeyframeFree2,
    },
    {
        .id = 12, KV_EVAL(f42_ycompare),
        .handler = f42_family_handler, .name = " Y compare ",
        .params = {{kOffsetString.c_str(), -kPi, kPi, 0.0}},
    },
    {
        .id = 13, KV_EVAL(f42_DistCompare),
        .handler = f42_family_handler, .name = " Distance compare ",
    },
    {
        .id = 14, KV_EVAL(f42_split),
        .handler = f42_family_handler, .name = " Split space ",
        .params = {{kOffsetString.c_str(), -8.0, 8.0, 0.0}, {" Split angle ", -kPi, kPi, 0.0}},
        .hook = f42_split_hook,
    },
    {
        .id = 15, KV_EVAL(f42_MinMax),
        .handler = f42_family_handler, .name = " Min <-> Max",
        .params = {{kAmpString.c_str(), 0.5, 1.5, 1.0}, {"Min to Max ", 0.0, 1.0, 0.0}},
    },
    {
        .id = 16, KV_EVAL(f42_addNormalised),
        .handler = f42_family_handler, .name = " Add normalized",
        .params = {{kScaleString.c_str(), -2.0, 2.0, 1.0}, {"Normalize ", 0.0, 1.0, 0.0}},
        .hook = f42_addNormalised_hook,
    },
    {
        .id = 17, KV_EVAL(f42_mandel2),
        .handler = f42_family_handler, .name = " Complex Z^2 + C ",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}, {"Outer Slope ", -2.0, 2.0, 1.0}},
        .facts = kFactKeyframeFree1,
    },
    {
        .id = 18, KV_EVAL(f42_mandel3),
        .handler = f42_family_handler, .name = " Complex Z^3 + C ",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}, {"Outer Slope ", -2.0, 2.0, 1.0}, {"Outer offset ", 0.0, 1.0, 0.0}},
        .hook = f42_mandel3_hook,
        .facts = kFactKeyframeFree1,
    },
    {
        .id = 19, KV_EVAL(f42_mandel4),
        .handler = f42_family_handler, .name = " Complex C(Z+ 1/Z) ",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}},
        .defaults = {.lockMask = 1},
        .facts = kFactKeyframeFree1,
    },
    {
        .id = 20, KV_EVAL(f42_Escher),
        .handler = f42_family_handler, .name = " Escher disks",
        .params = {{kOffsetXString.c_str(), 0.0, 1.0, 0.25}, {kOffsetYString.c_str(), 0.0, 1.0, 0.0}, {kRadiusString.c_str(), 0.5, 2.0, 1.0}},
        .hook = f42_Escher_hook,
    },
    {
        .id = 21, KV_EVAL(f42_cexp),
        .handler = f42_family_handler, .name = " Complex exp C e^Z ",
        .params = {{kRecurseString.c_str(), 0.0, 64.0, 0.0, true}},
        .defaults = {.lockMask = 1},
    },
    {
        .id = 22, KV_EVAL(f42_csin),
        .handler = f42_family_handler, .name = " Complex C sin Z",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}, {"Outer Slope ", -2.0, 2.0, 1.0}},
        .defaults = {.lockMask = 1},
    },
    {
        .id = 23, KV_EVAL(f42_xfzyfc),
        .handler = f42_family_handler, .name = " x from Z, y from C",
    },
    {
        .id = 24, KV_EVAL(f42_rdisplace),
        .handler = f42_family_handler, .name = " Mondrian displace",
        .params = {{"Displacement ", 0.0, 8.0, 1.0}, {kPhaseString.c_str(), -16.0, 16.0, 0.0}, {kFreqString.c_str(), 0.0, 4.0, 1.0}},
        .facts = kFactKeyframeFree2,
    },
    {
        .id = 25, KV_EVAL(f42_split_four),
        .handler = f42_family_handler, .name = " Split 4",
        .params = {{kOffsetXString.c_str(), 0.0, 16.0, kPi}, {kOffsetYString.c_str(), 0.0, 16.0, kPi}},
    },
    {
        .id = 26, KV_EVAL(f42_Cadd),
        .handler = f42_family_handler, .name = " Complex add N*Z+C",
        .params = {{"N real part ", -4.0, 4.0, 1.0}, {"N imaginary  part ", -4.0, 4.0, 0.0}},
    },
    {
        .id = 27, KV_EVAL(f42_splitAlternate),
        .handler = f42_family_handler, .name = " Alternate Split ",
    },
    {
        .id = 28, KV_EVAL(f42_moebius),
        .handler = f42_family_handler, .name = " Moebius(Z) + C ",
        .params = {{"Angle ", -2 * kPi, 2 * kPi, 0.0}, {kScaleString.c_str(), -4.0, 4.0, 1.0}, {"Imaginary ", -2 * kPi, 2 * kPi, 0.0}},
        .hook = f42_moebius_hook,
    },
    {
        .id = 29, KV_EVAL(f42_cpower),
        .handler = f42_family_handler, .name = " Complex power Z^n + C ",
        .params = {{"n power exponent ", -8.0, 8.0, 0.5}},
    },
    {
        .id = 30, KV_EVAL(f42_splitunitdisk),
        .handler = f42_family_handler, .name = " Split Disk ",
        .params = {{kRadiusString.c_str(), 0.25, 2 * kPi, 1.0}, {kOffsetXString.c_str(), -8.0, 8.0, 0.0}, {kOffsetYString.c_str(), -8.0, 8.0, 0.0}},
        .hook = f42_splitunitdisk_hook,
    },
    {
        .id = 31, KV_EVAL(f42_CityTextures),
        .handler = f42_family_handler, .name = " City Light & Reflection #",
        // p1 = trunc(7a): the district (p1 div 2) and the edge style (p1 mod 2).
        .params = {{"", 0.0, 7.0, 2.0, true}, {kAmountString, 0.0, 2.0, 1.0}, {kFreqString, 0.0, 8.0, 2.0}},
        .defaults = {.inputKind = 12, .outputKind = 5, .optionKind = 5, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f42_CityTextures_hook,
    },
};

// The holder is kept out of kRows and reached through the family's .holder pointer, so neither
// idCount nor rowCount includes it and gMap_4in2out has no entry for it. Its parameter order
// differs from the iterating rows: the amplitude is params[0] and the recursion count is
// params[1], while ids 17, 18, 19, 21 and 22 keep the count in params[0]. The trailing true marks
// that count as a whole number, as it does in those rows. No lockMask is set here, unlike ids 19,
// 21 and 22.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f42_recurtree),
    .handler = f42_family_handler, .name = " Compiled tree",
    .params = {{"Amplitude ", 0.0, 1.0, 1.0}, {kRecurseString.c_str(), 0.0, 128.0, 0.0, true}},
    .hook = f42_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// The value shares the uint8_t slots of the menu with component ids, so it has to stay distinct
// from 0 to 31 or a separator would read as a component. The initialiser is not braced, so a
// constant above 255 would be cut to its low eight bits without a compile error.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The position in this array is the place in the menu and the value is the id, so the two must not
// be mixed up: slot 1 holds 16, which is Add normalized, not id 1. Each id from 0 to 31 appears
// once, which with seven separators makes the 39 slots. A new component needs its id here and a
// larger size. If the size grows without a matching entry, the spare slot is filled with 0, which
// is the id of Complex add and not a separator.
const uint8_t gMap_4in2out[39] = {
    0, 16, 15, 26, 9, 3, 1, 5, 8, 2, 10, kSep, 29, kSep, 12, 17, 4, 14, 18, 6, 13, 19, 20, 30, 21, 24,
    27, 22, 11, 25, 7, 28, 23, kSep, kSep, kSep, 31, kSep, kSep,
};
// The count covers slots and not components, so it is 39 with the separators included. It is taken
// from the array and follows any change in its size. The table stores only a pointer to
// gMap_4in2out, which has static storage and so stays valid for the whole run.
const MenuTable kMenu_4in2out = {gMap_4in2out, static_cast<int16_t>(std::size(gMap_4in2out))};

// constinit makes the compiler reject any initialiser that would have to run at startup, so code
// in other source files can use the table during its own static initialisation. The rows stand in
// id order without gaps, so kRows[i].id equals i from 0 to 31. rowCount follows the array, but
// idCount is a literal: a row added as id 32 needs idCount raised to 33 by hand, besides its menu
// slot.
constinit const FamilyTable kF42Family = {
    .shape = family_shape(kF42),
    .idCount = 32, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in2out,
};

// Every row and the holder name this one function as their handler, so a difference between
// components belongs in a row's fields or its hook, not in a branch here. The hooks take the same
// arguments. Some fill work data on kMsgPrepare that evaluation then reads, so a node has to be
// prepared before it is evaluated and again after a parameter changes. For Split Disk with
// params[0] = 2 the hook stores r2 = 4; a point whose shifted squared length is 5 then gives C,
// and one at exactly 4 gives Z.
void f42_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // The rows point to this function and the function hands over the table that owns the rows,
    // which is how a node's message gets back to its own family. The message and the three
    // pointers pass through unchanged, and nothing is returned, so any answer has to travel
    // through the node or those pointers.
    AnswerForFamily(kF42Family, node, message, a, b, c);
}
