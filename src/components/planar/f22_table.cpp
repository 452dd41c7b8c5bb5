// Component table of family f22 (two inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/planar/f22_components.h"
#include "components/shared/option_scaling.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int32_t kAngleModes = 4;  // option kind: radians or degrees (list 2222)

constexpr ComponentRow kRows[] = {
    {
        .id = 0, .evalName = "f22_skew", .eval = f22_skew, .handlerName = "f22_skew_handler",
        .handler = f22_family_handler, .name = " Skew",
        .params = {{"Skew Angle ", -kPi, kPi, kPi / 4},
                   {"Skew Amount ", -2.0, 2.0, -1.5},
                   {kScaleString.c_str(), -2.0, 4.0, 1.0}},
        .hook = f22_skew_hook,
    },
    {
        .id = 1, .evalName = "f22_Sine", .eval = f22_Sine, .handlerName = "f22_Sine_handler",
        .handler = f22_family_handler, .name = " Sin x, sin y",
        .params = {{kAmpString.c_str(), -8.0, 8.0, 4.0},
                   {kFreqString.c_str(), 0.0, 16.0, 0.5}},
    },
    {
        .id = 2, .evalName = "f22_scaleOffset", .eval = f22_scaleOffset, .handlerName = "f22_scaleOffset_handler",
        .handler = f22_family_handler, .name = " Scale & Offset ",
        .params = {// Option mode 0's range here; the hook maps the other modes.
                   {kScaleString.c_str(), -16.0, 16.0, 1.0},
                   {kOffsetXString.c_str(), -32.0, 32.0, 0.0},
                   {kOffsetYString.c_str(), -32.0, 32.0, 0.0}},
        .defaults = {.outputKind = 8, .optionKind = kOptionModes},
        .hook = f22_scaleOffset_hook,
        .facts = kFactKeyframeFree2 | kFactKeyframeFree3 | kFactShiftsViewXY,
    },
    {
        .id = 3, .evalName = "f22_rotateOffset", .eval = f22_rotateOffset, .handlerName = "f22_rotateOffset_handler",
        .handler = f22_family_handler, .name = " Rotate A",
        .params = {// Radians here; the hook maps degrees in option mode 1.
                   {"Angle ", -2 * kPi, 2 * kPi, 0.0},
                   {"Center x ", -32.0, 32.0, 0.0},
                   {"Center y ", -32.0, 32.0, 0.0}},
        .defaults = {.optionKind = kAngleModes},
        .hook = f22_rotateOffset_hook,
        .facts = kFactKeyframeUnlimited | kFactMutationKeepsP23,
    },
    {
        .id = 4, .evalName = "f22_xplusASine", .eval = f22_xplusASine, .handlerName = "f22_xplusASine_handler",
        .handler = f22_family_handler, .name = " x+Asin y, y+Asin x",
        .params = {{kAmpString.c_str(), -4.0, 4.0, 0.5},
                   {kFreqString.c_str(), -4.0, 4.0, kPi}},
    },
    {
        .id = 5, .evalName = "f22_waves", .eval = f22_waves, .handlerName = "f22_waves_handler",
        .handler = f22_family_handler, .name = " Waves",
        .params = {{kFreqString.c_str(), -2.0, 2.0, 1.0},
                   {"Amplitude x ", -2.0, 2.0, 1.0},
                   {"Amplitude y ", -2.0, 2.0, 0.0}},
    },
    {
        .id = 6, .evalName = "f22_twirl", .eval = f22_twirl, .handlerName = "f22_twirl_handler",
        .handler = f22_family_handler, .name = " Twirl",
        .params = {{kScaleString.c_str(), 0.0, 1.0, 0.25},
                   {"Angle ", -4.0, 4.0, 1.5}},
    },
    {
        .id = 7, .evalName = "f22_sinwarp", .eval = f22_sinwarp, .handlerName = "f22_sinwarp_handler",
        .handler = f22_family_handler, .name = " Sin warp",
        .params = {{kAmpString.c_str(), -6.0, 6.0, 0.5},
                   {kFreqString.c_str(), -2 * kPi, 2 * kPi, 2.0}},
    },
    {
        .id = 8, .evalName = "f22_hexagonalMirrors", .eval = f22_hexagonalMirrors, .handlerName = "f22_hexagonalMirrors_handler",
        .handler = f22_family_handler, .name = " Hexagonal Mirrors",
        .params = {{kScaleString.c_str(), 0.0, 32.0, 4.0},
                   {kPhaseString.c_str(), 0.0, 2.0, 1.0}},
        .hook = f22_hexagonalMirrors_hook,
    },
    {
        .id = 9, .evalName = "f22_hexasin", .eval = f22_hexasin, .handlerName = "f22_hexasin_handler",
        .handler = f22_family_handler, .name = " Hexagonal Sin",
        .params = {{kScaleString.c_str(), 0.5, 8.0, 1.0}},
    },
    stub_row(10, "f22_ComplexMap", "f22_ComplexMap_handler", f22_family_handler),
    {
        .id = 11, .evalName = "f22_radialstar", .eval = f22_radialstar, .handlerName = "f22_radialstar_handler",
        .handler = f22_family_handler, .name = " Radialstar",
        .params = {{" Outer phase ", 0.0, 4 * kPi, 8.0},
                   {" Narrowness ", 0.0, 1.0, 0.05},
                   {kAmpString.c_str(), 0.125, kPi, 1.0}},
    },
    stub_row(12, "f22_random", "f22_random_handler", f22_family_handler),
    stub_row(13, "f22_complexModInvert", "f22_complexModInvert_handler", f22_family_handler),
    {
        .id = 14, .evalName = "f22_orbiters", .eval = f22_orbiters, .handlerName = "f22_orbiters_handler",
        .handler = f22_family_handler, .name = " Orbiters",
        .params = {{"Rotation ", -2.0, 2.0, 0.0},
                   {kOffsetString.c_str(), -2.0, 2.0, -0.5},
                   {"Level ", -2.0, 2.0, -0.5}},
        .hook = f22_orbiters_hook,
    },
    stub_row(15, "f22_complexinversion", "f22_complexinversion_handler", f22_family_handler),
    {
        .id = 16, .evalName = "f22_multitwirls", .eval = f22_multitwirls, .handlerName = "f22_multitwirls_handler",
        .handler = f22_family_handler, .name = " Multi twirls",
        .params = {{kFreqString.c_str(), 0.0625, 4.0, 1.0},
                   {kPhaseString.c_str(), -4.0, 4.0, 0.0},
                   {"Twirl ", 0.0, 8.0, 4.0}},
        .hook = f22_multitwirls_hook,
    },
    stub_row(17, "f22_fract", "f22_fract_handler", f22_family_handler),
    stub_row(18, "f22_pixelprism", "f22_pixelprism_handler", f22_family_handler),
    stub_row(19, "f22_ComplexMapB", "f22_ComplexMapB_handler", f22_family_handler),
    {
        .id = 20, .evalName = "f22_ripples", .eval = f22_ripples, .handlerName = "f22_ripples_handler",
        .handler = f22_family_handler, .name = " Ripples",
        .params = {{kFreqString.c_str(), -2 * kPi, 2 * kPi, 1.0},
                   {kAmpString.c_str(), -2.0, 2.0, 1.0},
                   {kPhaseString.c_str(), -16.0, 16.0, 0.0}},
    },
    {
        .id = 21, .evalName = "f22_mirrors", .eval = f22_mirrors, .handlerName = "f22_mirrors_handler",
        .handler = f22_family_handler, .name = " Mirrors 4",
        .params = {{kScaleString.c_str(), -4.0, 4.0, 1.0},
                   {kOffsetXString.c_str(), -8.0, 8.0, 0.0},
                   {kOffsetYString.c_str(), -8.0, 8.0, 0.0}},
    },
    {
        .id = 22, .evalName = "f22_mirrors6", .eval = f22_mirrors6, .handlerName = "f22_mirrors6_handler",
        .handler = f22_family_handler, .name = " Mirrors 6",
        .params = {{kScaleString.c_str(), -4.0, 4.0, 1.0},
                   {kOffsetXString.c_str(), -8.0, 8.0, 0.0},
                   {kOffsetYString.c_str(), -8.0, 8.0, 0.0}},
    },
    {
        .id = 23, .evalName = "f22_ringspace", .eval = f22_ringspace, .handlerName = "f22_ringspace_handler",
        .handler = f22_family_handler, .name = " Ring Space",
        .params = {{kOffsetXString.c_str(), -4.0, 4.0, 1.0},
                   {kOffsetYString.c_str(), -4.0, 4.0, 0.0},
                   {"Warp ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 24, .evalName = "f22_polarspace", .eval = f22_polarspace, .handlerName = "f22_polarspace_handler",
        .handler = f22_family_handler, .name = " Polar Space",
        .params = {{"Polar scale ", 0.5, 8.0, 1.0},
                   {"Distance scale ", 0.5, 2 * kPi, 1.0},
                   {"Phase x ", -kPi, kPi, -kPi}},
    },
    stub_row(25, "f22_lowfredRND", "f22_lowfredRND_handler", f22_family_handler),
    stub_row(26, "f22_dirRnd", "f22_dirRnd_handler", f22_family_handler),
    stub_row(27, "f22_Bubbles", "f22_Bubbles_handler", f22_family_handler),
    {
        .id = 28, .evalName = "f22_DistMirror", .eval = f22_DistMirror, .handlerName = "f22_DistMirror_handler",
        .handler = f22_family_handler, .name = " Distance Mirror",
        .params = {{kAmpString.c_str(), 0.0, 2.0, 1.0},
                   {"Mirror distance ", 0.0, 24.0, 1.0}},
        .hook = f22_DistMirror_hook,
    },
    {
        .id = 29, .evalName = "f22_DisplaceTile", .eval = f22_DisplaceTile, .handlerName = "f22_DisplaceTile_handler",
        .handler = f22_family_handler, .name = " Tile & displace",
        .params = {{"Displacement ", -2.0, 2.0, 0.0},
                   {kScaleString.c_str(), 0.0, 16.0, 4.0},
                   {kFreqString.c_str(), 0.0, 4.0, 2.0}},
        .hook = f22_DisplaceTile_hook,
    },
    {
        .id = 30, .evalName = "f22_mirrors3", .eval = f22_mirrors3, .handlerName = "f22_mirrors3_handler",
        .handler = f22_family_handler, .name = " Mirrors 3",
        .params = {{kScaleString.c_str(), -4.0, 4.0, 1.0},
                   {kOffsetXString.c_str(), -8.0, 8.0, 0.0},
                   {kOffsetYString.c_str(), -8.0, 8.0, 0.0}},
    },
    stub_row(31, "f22_cristalnoise", "f22_cristalnoise_handler", f22_family_handler),
    {
        .id = 32, .evalName = "f22_NBranch", .eval = f22_NBranch, .handlerName = "f22_NBranch_handler",
        .handler = f22_family_handler, .name = " Branch N",
        .params = {// A whole number: p1 = trunc(17·s + 1).
                   {" Branch number ", 1.0, 18.0, 5.0, true},
                   {kOffsetXString.c_str(), -8.0, 8.0, 0.0},
                   {kOffsetYString.c_str(), -8.0, 8.0, 0.0}},
        .hook = f22_NBranch_hook,
    },
    {
        .id = 33, .evalName = "f22_hexaTile", .eval = f22_hexaTile, .handlerName = "f22_hexaTile_handler",
        .handler = f22_family_handler, .name = " Hexagonal tiles",
        .params = {{kAmpString.c_str(), 0.0, 8.0, 2.0},
                   {kOffsetString.c_str(), -4.0, 4.0, 0.0},
                   {kFreqString.c_str(), 0.0, 8.0, 2.0}},
        .hook = f22_hexaTile_hook,
    },
    {
        .id = 34, .evalName = "f22_DiskTile", .eval = f22_DiskTile, .handlerName = "f22_DiskTile_handler",
        .handler = f22_family_handler, .name = " Disc Tiling",
        .params = {{" Smooth Edges ", 0.0, 1.0, 0.125},
                   {kOffsetXString.c_str(), -4.0, 4.0, 0.0},
                   {kOffsetYString.c_str(), -4.0, 4.0, 0.0}},
    },
    {
        .id = 35, .evalName = "f22_Serpiensky", .eval = f22_Serpiensky, .handlerName = "f22_Serpiensky_handler",
        .handler = f22_family_handler, .name = " Serpiensky tiles",
        .params = {{kAmpString.c_str(), 0.0, 8.0, 2.0},
                   {kOffsetString.c_str(), -4.0, 4.0, 0.0},
                   {kFreqString.c_str(), 0.0, 8.0, 2.0}},
        .hook = f22_hexaTile_hook,
    },
    stub_row(36, "f22_unitinversion", "f22_unitinversion_handler", f22_family_handler),
    {
        .id = 37, .evalName = "f22_scale", .eval = f22_scale, .handlerName = "f22_scale_handler",
        .handler = f22_family_handler, .name = " Scale Ax, By",
        .params = {{"Scale x ", -8.0, 8.0, 1.0},
                   {"Scale y ", -8.0, 8.0, 1.0}},
    },
    stub_row(38, "f22_fractSpace", "f22_fractSpace_handler", f22_family_handler),
    stub_row(39, "f22_smoothfacetspace", "f22_smoothfacetspace_handler", f22_family_handler),
    stub_row(40, "f22_facetspace", "f22_facetspace_handler", f22_family_handler),
    stub_row(41, "f22_facetprism", "f22_facetprism_handler", f22_family_handler),
    stub_row(42, "f22_techdisplace", "f22_techdisplace_handler", f22_family_handler),
    stub_row(43, "f22_spotdisplace", "f22_spotdisplace_handler", f22_family_handler),
    {
        .id = 44, .evalName = "f22_splitmove", .eval = f22_splitmove, .handlerName = "f22_splitmove_handler",
        .handler = f22_family_handler, .name = " Split & Move",
        .params = {{"Angle ", -kPi, kPi, 0.0},
                   {kOffsetXString.c_str(), 0.0, 2 * kPi, 0.0},
                   {kOffsetYString.c_str(), 0.0, 2 * kPi, 0.0}},
    },
    stub_row(45, "f22_Techquantize", "f22_Techquantize_handler", f22_family_handler),
    stub_row(46, "f22_facetspaceRotate", "f22_facetspaceRotate_handler", f22_family_handler),
    stub_row(47, "f22_PerlinNoise", "f22_PerlinNoise_handler", f22_family_handler),
    stub_row(48, "f22_multiperlin", "f22_multiperlin_handler", f22_family_handler),
    stub_row(49, "f22_ridgedfractal", "f22_ridgedfractal_handler", f22_family_handler),
    stub_row(50, "f22_timeturbulences", "f22_timeturbulences_handler", f22_family_handler),
    stub_row(51, "f22_multifract", "f22_multifract_handler", f22_family_handler),
    stub_row(52, "f22_ChaosDisA", "f22_ChaosDisA_handler", f22_family_handler),
    stub_row(53, "f22_ChaosDisB", "f22_ChaosDisB_handler", f22_family_handler),
    {
        .id = 54, .evalName = "f22_Mirror", .eval = f22_Mirror, .handlerName = "f22_Mirror_handler",
        .handler = f22_family_handler, .name = " Mirror",
        .params = {// Radians here; the hook maps degrees in option mode 1.
                   {kRotateAngle.c_str(), -2 * kPi, 2 * kPi, 0.0},
                   {"Offset x ", -32.0, 32.0, 0.0},
                   {"Offset y ", -32.0, 32.0, 0.0}},
        .defaults = {.optionKind = kAngleModes},
        .hook = f22_angle_option_hook,
    },
    {
        .id = 55, .evalName = "f22_orthoMirrors", .eval = f22_orthoMirrors, .handlerName = "f22_orthoMirrors_handler",
        .handler = f22_family_handler, .name = " Orthogonal Mirror tiles",
        .params = {{kScaleString.c_str(), 0.0, 32.0, 4.0},
                   {"Scale Y ", 0.0, 2.0, 1.0}},
        .hook = f22_orthoMirrors_hook,
    },
    stub_row(56, "f22_diskInversering", "f22_diskInversering_handler", f22_family_handler),
    {
        .id = 57, .evalName = "f22_infgate", .eval = f22_infgate, .handlerName = "f22_infgate_handler",
        .handler = f22_family_handler, .name = " infinity disk gate",
        .params = {{"Limit ", 0.25, 64.0, 4.0}},
        .hook = f22_infgate_hook,
    },
    stub_row(58, "f22_Moebius", "f22_Moebius_handler", f22_family_handler),
};

// The holder moves its outputs towards the inner tree's by "Blend "; it
// feeds its outputs back into the inner tree in option mode 0.
constexpr ComponentRow kHolder = {
    .id = kHolderId, .evalName = "f22_recurtree", .eval = f22_recurtree, .handlerName = "f22_recurtree_handler",
    .handler = f22_family_handler, .name = " Compiled tree",
    .params = {{"Blend ", 0.0, 1.0, 1.0}, {kRecurseString.c_str(), 0.0, 128.0, 0.0, true}},
    .defaults = {.optionKind = 6},
    .hook = f22_recurtree_hook,
    .facts = kFactKeyframeFree2 | kFactMutationKeepsP23,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_2in2out[63] = {
    0, 54, 12, 37, 30, 25, 2, 21, 47, 3, 22, 48, 4, 32, 17, 5, 11, 50, 7, 36, 51, 55, 28, 49, 8,
    56, 52, 1, 15, 53, 9, 58, 31, 33, 10, kSep, 29, 19, 38, 18, 13, kSep, 41, 23, 43, 34, 24, 26, 35, 14,
    27, 20, 6, 40, kSep, 16, 39, 44, 42, 46, 57, 45, kSep,
};
const MenuTable kMenu_2in2out = {gMap_2in2out, static_cast<int16_t>(std::size(gMap_2in2out))};

constinit const FamilyTable kF22Family = {
    .shape = family_shape(kF22),
    .idCount = 59, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in2out,
};

void f22_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF22Family, node, message, a, b, c);
}
