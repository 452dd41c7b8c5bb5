// Component table of family f32 (three inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/shared/frequency_option.h"
#include "components/spatial/f32_city_light.h"
#include "components/spatial/f32_components.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// Binds each numeric id of the family to its evaluation function, its parameter ranges and, where
// it has one, a hook for per-component work. Rows stand in id order, so kRows[14] is id 14, while
// the order shown to the user lives apart in the menu map. The rows, the recursion holder and the
// menu meet in one constant family table. Every row names the same handler, which passes each
// message on together with that table, so components differ by their data and hooks rather than by
// handler code. Nothing here changes at run time; per-node state stays in the node.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f32_zscaleoffset),
        .handler = f32_family_handler, .name = " z Scale & Offset",
        .params = {{"Displace x ", -32, 32, 0}, {"Displace y ", -32, 32, 0}, {"z Scale ", 0.0625, 4, 1}},
        .hook = f32_zscaleoffset_hook,
    },
    {
        .id = 1, KV_EVAL(f32_zmul),
        .handler = f32_family_handler, .name = " z Weighted Multiply",
        .params = {{"z Scale x ", -4, 4, 0}, {"z Scale y ", -4, 4, 0}, {kAmpString, -2, 2, 0.25}},
        .hook = f32_zmul_hook,
    },
    {
        .id = 2, KV_EVAL(f32_minmax),
        .handler = f32_family_handler, .name = " Max(x y z), Min(x y z)",
        .defaults = {.inputKind = 14},
    },
    {
        .id = 3, KV_EVAL(f32_sinzx),
        .handler = f32_family_handler, .name = " z Sin distort",
        .params = {{kFreqString, -1, 1, 1}, {kPhaseString, -1, 1, 1}, {kAmpString, 0, 0.5, 0.125}},
        .facts = kFactKeyframeFree2,
    },
    {
        .id = 4, KV_EVAL(f32_zrotate),
        .handler = f32_family_handler, .name = " z Rotate",
        .params = {{kRotateAngle, -kPi, kPi, kPi / 2}, {kOffsetXString, -8, 8, 0}, {kOffsetYString, -8, 8, 0}},
        .hook = f32_zrotate_hook,
        .facts = kFactKeyframeFree2,
    },
    {
        .id = 5, KV_EVAL(f32_zwaves),
        .handler = f32_family_handler, .name = " z Waves",
        .params = {{kAmpString, -2, 2, 0.5}, {kPhaseString, -8, 8, 0.75}},
    },
    {
        .id = 6, KV_EVAL(f32_multibubbles),
        .handler = f32_family_handler, .name = " Multi bubbles",
        .params = {{kAmpString, -2, 2, 1}, {kPhaseString, -8, 8, 1}, {"Z Scale ", -2, 2, 1}},
        .hook = f32_multibubbles_hook,
    },
    {
        .id = 7, .evalName = "f32_complexinversion", .eval = f32_complexinversion,
        .handlerName = "f32_complexinvert_handler", .handler = f32_family_handler, .name = " Complex inversion",
        .params = {{kScaleString, -2, 2, 1}, {kAmpString, -2, 2, 1}},
        .hook = f32_complexinvert_hook,
    },
    {
        .id = 8, KV_EVAL(f32_perspective),
        .handler = f32_family_handler, .name = " Perspective Sym",
        .params = {{kAmpString, -2, 2, 1}},
        .hook = f32_perspective_hook,
    },
    {
        .id = 9, KV_EVAL(f32_multiinvert),
        .handler = f32_family_handler, .name = " Multi inverse",
        .params = {{kAmpString, 0, 1, 1}, {kFreqString, 0.0625, 1, 1}, {kPhaseString, -8, 8, 1}},
    },
    {
        .id = 10, KV_EVAL(f32_strangeweb),
        .handler = f32_family_handler, .name = " Strange web",
        .params = {{"Real ", -2, 2, 1}, {"Imaginary ", -2, 2, 1}, {"z Distort", -2, 2, 1}},
        .hook = f32_strangeweb_hook,
    },
    {
        .id = 11, KV_EVAL(f32_xzdisplace),
        .handler = f32_family_handler, .name = " z Displace",
        .params = {{"Displace x ", -4, 4, 1}, {"Displace y ", -4, 4, 1}, {kAmpString, -2, 2, 1}},
    },
    {
        .id = 12, KV_EVAL(f32_truepers),
        .handler = f32_family_handler, .name = " Perspective Clipped",
        .params = {{kAmpString, -2, 2, -0.25}},
    },
    {
        .id = 13, KV_EVAL(f32_planeProj),
        .handler = f32_family_handler, .name = " Parallel projection",
        .params = {{"Angle xy ", -kPi, kPi, 0}, {"Angle uz ", -kPi, kPi, 0}},
        .defaults = {.inputKind = 14},
        .hook = f32_planeProj_hook,
    },
    {
        .id = 14, KV_EVAL(f32_sphereProj),
        .handler = f32_family_handler, .name = " Spherical projection",
        .params = {{kScaleString, 0, 8, 1}, {"Scale Y ", 0.25, 1, 0.5}},
        .defaults = {.inputKind = 14, .modeListKind = 2, .componentFlag = 0},
        .hook = f32_sphereProj_hook,
    },
    {
        .id = 15, KV_EVAL(f32_random),
        .handler = f32_family_handler, .name = " Random 3D noise",
        .params = {{kAmpString, -2, 2, 1}, {kFreqString, -2, 4, 1}, {kPhaseString, -32, 32, 0}},
        .hook = f32_random_hook,
    },
    {
        .id = 16, KV_EVAL(f32_fract),
        .handler = f32_family_handler, .name = " Turbulence 3D ",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0.001, 16, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_fract_hook,
    },
    {
        .id = 17, KV_EVAL(f32_rwaves),
        .handler = f32_family_handler, .name = " z Random waves",
        .params = {{kFreqString, -2, 2, 1}, {kAmpString, 0, 1, 0.25}, {kPhaseString, -16, 16, 0}},
        .hook = f32_rwaves_hook,
    },
    {
        .id = 18, KV_EVAL(f32_ripples),
        .handler = f32_family_handler, .name = " z Ripples",
        .params = {{kFreqString, 0, 4, 1}, {kAmpString, 0, 1, 0.25}, {kPhaseString, -16, 16, 0}},
    },
    {
        .id = 19, KV_EVAL(f32_zfacetspace),
        .handler = f32_family_handler, .name = " z Facet space",
        .params = {{kAmpString, 0.125, 2, 1}, {"Delta size ", 0, 6, 3}, {kFreqString, 0, 8, 0.5}},
        .hook = f32_zfacetspace_hook,
    },
    {
        .id = 20, KV_EVAL(f32_zwipe),
        .handler = f32_family_handler, .name = " z wipe",
        .params = {{" Threshold ", -6, 6, 1}, {" Distortion ", -1, 1, 0.5}, {kFreqString, 0.0625, 4, 1}},
        .hook = f32_zwipe_hook,
    },
    {
        .id = 21, KV_EVAL(f32_max),
        .handler = f32_family_handler, .name = " Max(x z), Max(y z)",
        .params = {{"Phase x ", -16, 16, 0}, {"Phase y ", -16, 16, 0}, {"Phase z ", -16, 16, 0}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 22, KV_EVAL(f32_zmultiply),
        .handler = f32_family_handler, .name = " z Multiply x*z, y*z",
    },
    {
        .id = 23, KV_EVAL(f32_fractSpace),
        .handler = f32_family_handler, .name = " Random Fractal Space",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 4, 0.5}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_fractSpace_hook,
    },
    {
        .id = 24, KV_EVAL(f32_minimum),
        .handler = f32_family_handler, .name = " Min(x z), Min(y z)",
        .defaults = {.inputKind = 14},
    },
    {
        .id = 25, KV_EVAL(f32_distgate),
        .handler = f32_family_handler, .name = " Gated Distance",
        .params = {{"Threshold ", -2, 32, 8}, {"Amplitude x ", 0.25, 4, 1}, {"Amplitude y ", 0.25, 4, 1}},
    },
    {
        .id = 26, KV_EVAL(f32_zrotate_scale),
        .handler = f32_family_handler, .name = " z Rotate & Scale",
        .params = {{kRotateAngle, -kPi, kPi, 0}, {"Scale amount ", -1, 1, 0}, {kPhaseString, -32, 32, 0}},
        .hook = f32_zrotate_scale_hook,
    },
    {
        .id = 27, KV_EVAL(f32_multiperlin),
        .handler = f32_family_handler, .name = " Multi Perlin random",
        .params = {{kAmpString, 0, 4, 1}, {"Octaves ", 1, 128, 4}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_multiperlin_hook,
    },
    {
        .id = 28, KV_EVAL(f32_multifractal),
        .handler = f32_family_handler, .name = " MultiFractal displace",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .optionMode = 0, .rareMutation = true},
        .hook = f32_multifractal_hook,
    },
    {
        .id = 29, KV_EVAL(f32_silexfractdis),
        .handler = f32_family_handler, .name = " Silex Fractal displace",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_displace_hook,
    },
    {
        .id = 30, KV_EVAL(f32_CliffChaos),
        .handler = f32_family_handler, .name = " Cliff Chaos displace",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .optionMode = 0, .rareMutation = true},
        .hook = f32_CliffChaos_hook,
    },
    {
        .id = 31, KV_EVAL(f32_ridgedfractal),
        .handler = f32_family_handler, .name = " Ridged Fractal displace",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0.25}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .optionMode = 0, .rareMutation = true},
        .hook = f32_ridgedfractal_hook,
    },
    {
        .id = 32, KV_EVAL(f32_fractBubbles),
        .handler = f32_family_handler, .name = " 3D fractal Bubbles",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .optionMode = 0, .rareMutation = true},
        .hook = f32_fractBubbles_hook,
    },
    {
        .id = 33, KV_EVAL(f32_oceanfoam),
        .handler = f32_family_handler, .name = " Ocean & Foam",
        .params = {{" Wave amp ", 0, 8, 2}, {" Wavelet amp ", 0, 2, 0.5}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .outputKind = 1},
        .hook = f32_oceanfoam_hook,
    },
    {
        .id = 34, KV_EVAL(f32_futur6),
        .handler = f32_family_handler, .name = " Balanced Ridged displace",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_displace_hook,
    },
    {
        .id = 35, KV_EVAL(f32_zdiv),
        .handler = f32_family_handler, .name = " z Divide x/z, y/z",
    },
    {
        .id = 36, KV_EVAL(f32_sinwarp),
        .handler = f32_family_handler, .name = " z Sin warp (amp) ",
        .params = {{"Amplitude x warp ", -6, 6, 0}, {"Amplitude y warp ", -6, 6, 1}, {kFreqString, -4 * kPi, 4 * kPi, 1}},
        .hook = f32_sinwarp_hook,
    },
    {
        .id = 37, KV_EVAL(f32_ztwirl),
        .handler = f32_family_handler, .name = " z Twirl",
        .params = {{kAmountString, 0, 1, 0.5}, {kOffsetXString, -16, 16, 0}, {kOffsetYString, -16, 16, 0}},
        .hook = f32_ztwirl_hook,
    },
    {
        .id = 38, KV_EVAL(f32_disksphereTile),
        .handler = f32_family_handler, .name = " Spherical disk Tile",
        .params = {{kAmpString, 0, 4, 1}, {"Angle xz ", -2 * kPi, 2 * kPi, 0}, {"Angle yz ", -2 * kPi, 2 * kPi, 0}},
        .defaults = {.inputKind = 14},
        .hook = f32_disksphereTile_hook,
    },
    {
        .id = 39, KV_EVAL(f32_zmultifractal),
        .handler = f32_family_handler, .name = " z MultiFractal displace",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_displace_hook,
    },
    {
        .id = 40, KV_EVAL(f32_futur7),
        .handler = f32_family_handler, .name = " Rocky Fractal displace",
        .params = {{kAmpString, 0, 2, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_displace_hook,
    },
    {
        .id = 41, KV_EVAL(f32_zmultiperlin),
        .handler = f32_family_handler, .name = " z Multi Perlin random",
        .params = {{kAmpString, 0, 2, 2}, {"Octaves ", 1, 128, 1}, {kFreqString, 0, 16, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f32_zmultiperlin_hook,
    },
    {
        .id = 42, KV_EVAL(f32_CityNoises),
        .handler = f32_family_handler, .name = " City Light and Reflection #",
        // p1 = trunc(23a), a whole mode named by the hook from its string list.
        .params = {{"", 0.0, 23.0, 12.0, true}, {kAmountString, 0.0, 2.0, 1.0}, {kFreqString, 0.0, 64.0, 2.0}},
        .defaults = {.inputKind = 14, .outputKind = 5, .optionKind = 5, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f32_CityNoises_hook,
    },
    {
        .id = 43, KV_EVAL(f32_RevolutionSpace),
        .handler = f32_family_handler, .name = " Revolution Space xz ",
        .params = {{kRadiusString, 0, 64, 4}},
        .defaults = {.inputKind = 14},
    },
};

// The holder's name is empty; Recursion is a whole number 0..32 (trunc(32b)).
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f32_recurtree),
    .handler = f32_family_handler, .name = "",
    .params = {{"Blend ", 0.0, 1.0, 1.0}, {kRecurseString, 0.0, 32.0, 0.0, true}},
    .hook = f32_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Separators and component ids share one byte array, so this value has to stay outside the ids in
// use, 0 to 43 at present; if it equalled one of them, that component and a separator line could
// not be told apart. The type matches the map's elements, which lets the constant stand inside the
// braces without a narrowing conversion. The initialisation itself converts without an error: a
// kMenuSeparator that did not fit in a byte would be reduced modulo 256. The reopened unnamed
// namespace is the same one that holds kRows, so the name stays private to this source file.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Each id from 0 to 43 occurs exactly once, and seven separators bring the total to 51 entries.
// The position gives the menu line and the value gives the id: entry 1 holds 8, so " Perspective
// Sym" comes second although its row is the ninth. A new component needs its id here as well as a
// row, and the bound has to grow with it. With too many initialisers the array does not compile,
// but with too few the tail is filled with zeros, which would read as further entries for id 0.
// Two separators in a row, as at the end, are intended data and count as two entries.
const uint8_t gMap_3in2out[51] = {
    0, 8, 15, 11, 12, 27, 22, 13, 16, 1, 14, 28, 35, 43, 23, 4, 38, 29, 26, 7, 30, kSep, 6, 31, 3, 9,
    34, 36, 10, 40, 5, 19, kSep, 37, kSep, 24, 17, 41, 21, 18, 39, 2, 20, 32, kSep, kSep, 33, 25, 42, kSep, kSep,
};
// Joins the map to its length so that a reader of the menu knows where to stop. The length comes
// from the declared bound of the array, 51, and therefore counts menu lines with the separators
// included; it is not the number of components, which is 44. Taking it with std::size keeps the
// two in step when the bound is edited. The cast narrows an unsigned size to 16 bits, which holds
// for lengths up to 32767. The map has static storage, so referring to it from here stays valid
// for the whole run.
const MenuTable kMenu_3in2out = {gMap_3in2out, static_cast<int16_t>(std::size(gMap_3in2out))};

// constinit makes the build fail unless the whole table can be computed at compile time, so code
// that runs during static initialisation in another source file can already read it. rowCount
// follows kRows by itself, but idCount is a literal: adding id 44 means a new row at the end, an
// idCount of 45 and a new menu entry. The holder is reached through its own pointer and is counted
// in neither number, since its id is kHolderId and it has no line in the menu. defaultId 0 selects
// " z Scale & Offset", and an unknown id is declared not to turn into that default.
constinit const FamilyTable kF32Family = {
    .shape = family_shape(kF32),
    .idCount = 44, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in2out,
};

// The rows and the holder store this function's address, while its body refers to the table built
// from those rows. The circle closes because the function is declared before kRows is initialised
// and defined after the table. One function serves all 44 components and the holder, so the node
// is the argument that has to tell which of them is meant. The parameter list must keep the type
// of the handler field. Row 7 also gives a handlerName, "f32_complexinvert_handler", that differs
// from this function's name, so searching by that text does not lead here.
void f32_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // Adds the family table and forwards the other arguments unchanged, so behaviour common to the
    // family belongs behind this call and behaviour of one component belongs in the hook of its
    // row. For id 14, for example, the row names f32_sphereProj_hook, which on kMsgPrepare stores
    // the products that the evaluation loop reads later: with a scale of 1 and a y scale of 0.5,
    // w1 becomes 2·1·0.5 = 1 and w2 becomes 0.5. Such work values depend on the parameters, so
    // they have to be prepared again after a parameter changes and before the node is evaluated.
    AnswerForFamily(kF32Family, node, message, a, b, c);
}
