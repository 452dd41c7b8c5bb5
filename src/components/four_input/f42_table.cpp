// Component table of family f42 (four inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/four_input/f42_components.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Recursion counts are whole numbers; ids 19, 21 and 22 lock them against mutation.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, .evalName = "f42_add", .eval = f42_add, .handlerName = "f42_add_handler",
        .handler = f42_family_handler, .name = " Complex add Z+C",
        .params = {{kScaleString.c_str(), 0.5, 2.0, 1.0}},
    },
    {
        .id = 1, .evalName = "f42_mul", .eval = f42_mul, .handlerName = "f42_mul_handler",
        .handler = f42_family_handler, .name = " Complex multiply Z*C",
    },
    {
        .id = 2, .evalName = "f42_div", .eval = f42_div, .handlerName = "f42_div_handler",
        .handler = f42_family_handler, .name = " Complex divide Z/C",
    },
    {
        .id = 3, .evalName = "f42_maximum", .eval = f42_maximum, .handlerName = "f42_maximum_handler",
        .handler = f42_family_handler, .name = " Blended Max ",
        .params = {{"Balance ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 4, .evalName = "f42_distdiv", .eval = f42_distdiv, .handlerName = "f42_distdiv_handler",
        .handler = f42_family_handler, .name = " Distance divide",
        .params = {{kAmountString.c_str(), -1.0, 1.0, 1.0}, {kPhaseString.c_str(), -8.0, 8.0, 0.125}},
    },
    {
        .id = 5, .evalName = "f42_lerp", .eval = f42_lerp, .handlerName = "f42_lerp_handler",
        .handler = f42_family_handler, .name = " Interpolate ",
        .params = {{"interpolate ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 6, .evalName = "f42_expfield", .eval = f42_expfield, .handlerName = "f42_expfield_handler",
        .handler = f42_family_handler, .name = " Exp field ",
        .params = {{" warp ", 0.05, 0.95, 0.5}, {kAmpString.c_str(), 1.0, 4.0, 1.0}},
    },
    {
        .id = 7, .evalName = "f42_ComplexMap4", .eval = f42_ComplexMap4, .handlerName = "f42_ComplexMap4_handler",
        .handler = f42_family_handler, .name = " ComplexMap 4D ",
        .params = {{"Real ", -2.0, 2.0, 0.5}, {"Imaginary ", -2.0, 2.0, 0.0}},
    },
    {
        .id = 8, .evalName = "f42_absmin", .eval = f42_absmin, .handlerName = "f42_absmin_handler",
        .handler = f42_family_handler, .name = " Abs & minimum ",
        .params = {{kAmpString.c_str(), 0.5, 2.0, 0.5}, {"Rotate B ", -kPi, kPi, 0.0}},
        .hook = f42_absmin_hook,
    },
    {
        .id = 9, .evalName = "f42_rmul", .eval = f42_rmul, .handlerName = "f42_rmul_handler",
        .handler = f42_family_handler, .name = " Real multiply ",
        .params = {{kAmpString.c_str(), 0.0, 1.0, 0.5}},
    },
    {
        .id = 10, .evalName = "f42_radiallerp", .eval = f42_radiallerp, .handlerName = "f42_radiallerp_handler",
        .handler = f42_family_handler, .name = " Radial Interpolate ",
        .params = {{kAmpString.c_str(), 0.125, 4.0, 0.5}},
    },
    {
        .id = 11, .evalName = "f42_facetmix", .eval = f42_facetmix, .handlerName = "f42_facetmix_handler",
        .handler = f42_family_handler, .name = " Facet Mix ",
        .params = {{kAmpString.c_str(), 0.125, 4.0, 2.0}, {kPhaseString.c_str(), -8.0, 8.0, 0.0}, {kFreqString.c_str(), 0.125, 2.0, 1.0}},
        .facts = kFactKeyframeFree2,
    },
    {
        .id = 12, .evalName = "f42_ycompare", .eval = f42_ycompare, .handlerName = "f42_ycompare_handler",
        .handler = f42_family_handler, .name = " Y compare ",
        .params = {{kOffsetString.c_str(), -kPi, kPi, 0.0}},
    },
    {
        .id = 13, .evalName = "f42_DistCompare", .eval = f42_DistCompare, .handlerName = "f42_DistCompare_handler",
        .handler = f42_family_handler, .name = " Distance compare ",
    },
    {
        .id = 14, .evalName = "f42_split", .eval = f42_split, .handlerName = "f42_split_handler",
        .handler = f42_family_handler, .name = " Split space ",
        .params = {{kOffsetString.c_str(), -8.0, 8.0, 0.0}, {" Split angle ", -kPi, kPi, 0.0}},
        .hook = f42_split_hook,
    },
    {
        .id = 15, .evalName = "f42_MinMax", .eval = f42_MinMax, .handlerName = "f42_MinMax_handler",
        .handler = f42_family_handler, .name = " Min <-> Max",
        .params = {{kAmpString.c_str(), 0.5, 1.5, 1.0}, {"Min to Max ", 0.0, 1.0, 0.0}},
    },
    {
        .id = 16, .evalName = "f42_addNormalised", .eval = f42_addNormalised, .handlerName = "f42_addNormalised_handler",
        .handler = f42_family_handler, .name = " Add normalized",
        .params = {{kScaleString.c_str(), -2.0, 2.0, 1.0}, {"Normalize ", 0.0, 1.0, 0.0}},
        .hook = f42_addNormalised_hook,
    },
    {
        .id = 17, .evalName = "f42_mandel2", .eval = f42_mandel2, .handlerName = "f42_mandel2_handler",
        .handler = f42_family_handler, .name = " Complex Z^2 + C ",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}, {"Outer Slope ", -2.0, 2.0, 1.0}},
        .facts = kFactKeyframeFree1,
    },
    {
        .id = 18, .evalName = "f42_mandel3", .eval = f42_mandel3, .handlerName = "f42_mandel3_handler",
        .handler = f42_family_handler, .name = " Complex Z^3 + C ",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}, {"Outer Slope ", -2.0, 2.0, 1.0}, {"Outer offset ", 0.0, 1.0, 0.0}},
        .hook = f42_mandel3_hook,
        .facts = kFactKeyframeFree1,
    },
    {
        .id = 19, .evalName = "f42_mandel4", .eval = f42_mandel4, .handlerName = "f42_mandel4_handler",
        .handler = f42_family_handler, .name = " Complex C(Z+ 1/Z) ",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}},
        .defaults = {.lockMask = 1},
        .facts = kFactKeyframeFree1,
    },
    {
        .id = 20, .evalName = "f42_Escher", .eval = f42_Escher, .handlerName = "f42_Escher_handler",
        .handler = f42_family_handler, .name = " Escher disks",
        .params = {{kOffsetXString.c_str(), 0.0, 1.0, 0.25}, {kOffsetYString.c_str(), 0.0, 1.0, 0.0}, {kRadiusString.c_str(), 0.5, 2.0, 1.0}},
        .hook = f42_Escher_hook,
    },
    {
        .id = 21, .evalName = "f42_cexp", .eval = f42_cexp, .handlerName = "f42_cexp_handler",
        .handler = f42_family_handler, .name = " Complex exp C e^Z ",
        .params = {{kRecurseString.c_str(), 0.0, 64.0, 0.0, true}},
        .defaults = {.lockMask = 1},
    },
    {
        .id = 22, .evalName = "f42_csin", .eval = f42_csin, .handlerName = "f42_csin_handler",
        .handler = f42_family_handler, .name = " Complex C sin Z",
        .params = {{kRecurseString.c_str(), 0.0, 128.0, 0.0, true}, {"Outer Slope ", -2.0, 2.0, 1.0}},
        .defaults = {.lockMask = 1},
    },
    {
        .id = 23, .evalName = "f42_xfzyfc", .eval = f42_xfzyfc, .handlerName = "f42_xfzyfc_handler",
        .handler = f42_family_handler, .name = " x from Z, y from C",
    },
    {
        .id = 24, .evalName = "f42_rdisplace", .eval = f42_rdisplace, .handlerName = "f42_rdisplace_handler",
        .handler = f42_family_handler, .name = " Mondrian displace",
        .params = {{"Displacement ", 0.0, 8.0, 1.0}, {kPhaseString.c_str(), -16.0, 16.0, 0.0}, {kFreqString.c_str(), 0.0, 4.0, 1.0}},
        .facts = kFactKeyframeFree2,
    },
    {
        .id = 25, .evalName = "f42_split_four", .eval = f42_split_four, .handlerName = "f42_split_four_handler",
        .handler = f42_family_handler, .name = " Split 4",
        .params = {{kOffsetXString.c_str(), 0.0, 16.0, kPi}, {kOffsetYString.c_str(), 0.0, 16.0, kPi}},
    },
    {
        .id = 26, .evalName = "f42_Cadd", .eval = f42_Cadd, .handlerName = "f42_Cadd_handler",
        .handler = f42_family_handler, .name = " Complex add N*Z+C",
        .params = {{"N real part ", -4.0, 4.0, 1.0}, {"N imaginary  part ", -4.0, 4.0, 0.0}},
    },
    {
        .id = 27, .evalName = "f42_splitAlternate", .eval = f42_splitAlternate, .handlerName = "f42_splitAlternate_handler",
        .handler = f42_family_handler, .name = " Alternate Split ",
    },
    {
        .id = 28, .evalName = "f42_moebius", .eval = f42_moebius, .handlerName = "f42_moebius_handler",
        .handler = f42_family_handler, .name = " Moebius(Z) + C ",
        .params = {{"Angle ", -2 * kPi, 2 * kPi, 0.0}, {kScaleString.c_str(), -4.0, 4.0, 1.0}, {"Imaginary ", -2 * kPi, 2 * kPi, 0.0}},
        .hook = f42_moebius_hook,
    },
    {
        .id = 29, .evalName = "f42_cpower", .eval = f42_cpower, .handlerName = "f42_cpower_handler",
        .handler = f42_family_handler, .name = " Complex power Z^n + C ",
        .params = {{"n power exponent ", -8.0, 8.0, 0.5}},
    },
    {
        .id = 30, .evalName = "f42_splitunitdisk", .eval = f42_splitunitdisk, .handlerName = "f42_splitunitdisk_handler",
        .handler = f42_family_handler, .name = " Split Disk ",
        .params = {{kRadiusString.c_str(), 0.25, 2 * kPi, 1.0}, {kOffsetXString.c_str(), -8.0, 8.0, 0.0}, {kOffsetYString.c_str(), -8.0, 8.0, 0.0}},
        .hook = f42_splitunitdisk_hook,
    },
    stub_row(31, "f42_CityTextures", "f42_CityTextures_handler", f42_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f42_recurtree", "f42_recurtree_handler", f42_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_4in2out[39] = {
    0, 16, 15, 26, 9, 3, 1, 5, 8, 2, 10, kSep, 29, kSep, 12, 17, 4, 14, 18, 6, 13, 19, 20, 30, 21, 24,
    27, 22, 11, 25, 7, 28, 23, kSep, kSep, kSep, 31, kSep, kSep,
};
const MenuTable kMenu_4in2out = {gMap_4in2out, static_cast<int16_t>(std::size(gMap_4in2out))};

constinit const FamilyTable kF42Family = {
    .shape = family_shape(kF42),
    .idCount = 32, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in2out,
};

void f42_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF42Family, node, message, a, b, c);
}
