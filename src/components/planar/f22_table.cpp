// Component table of family f22 (two inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/planar/f22_components.h"
#include "components/shared/frequency_option.h"
#include "components/shared/option_scaling.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {

// Rows 3 and 54 carry this kind. Both state their first range as -2π to 2π, in radians, and both
// name a hook (f22_rotateOffset_hook and f22_angle_option_hook) that maps it to degrees in option
// mode 1. A new row that takes this kind needs such a hook too, because the table itself holds one
// range per parameter and cannot express a second unit.
constexpr int32_t kAngleModes = 4;  // option kind: radians or degrees (list 2222)

// One row per component, with ids running from 0 to 58 without gaps or repeats. A parameter gives
// its label, lower bound, upper bound and a further value that lies within those bounds in each
// row; a trailing true marks a whole number. With position s from 0 to 1, row 32 computes
// trunc(17·s + 1): s = 0 gives 1, s = 0.25 gives 5, s = 0.99 still gives 17, and 18 is reached at
// s = 1. C++ accepts designators in declaration order alone, so a new row must keep the sequence
// id, handler, name, params, defaults, hook, facts; members left out take their default or zero
// value.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f22_skew),
        .handler = f22_family_handler, .name = " Skew",
        .params = {{"Skew Angle ", -kPi, kPi, kPi / 4},
                   {"Skew Amount ", -2.0, 2.0, -1.5},
                   {kScaleString, -2.0, 4.0, 1.0}},
        .hook = f22_skew_hook,
    },
    {
        .id = 1, KV_EVAL(f22_Sine),
        .handler = f22_family_handler, .name = " Sin x, sin y",
        .params = {{kAmpString, -8.0, 8.0, 4.0},
                   {kFreqString, 0.0, 16.0, 0.5}},
    },
    {
        .id = 2, KV_EVAL(f22_scaleOffset),
        .handler = f22_family_handler, .name = " Scale & Offset ",
        .params = {// Option mode 0's range here; the hook maps the other modes.
                   {kScaleString, -16.0, 16.0, 1.0},
                   {kOffsetXString, -32.0, 32.0, 0.0},
                   {kOffsetYString, -32.0, 32.0, 0.0}},
        .defaults = {.outputKind = 8, .optionKind = kOptionModes},
        .hook = f22_scaleOffset_hook,
        .facts = kFactKeyframeFree2 | kFactKeyframeFree3 | kFactShiftsViewXY,
    },
    {
        .id = 3, KV_EVAL(f22_rotateOffset),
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
        .id = 4, KV_EVAL(f22_xplusASine),
        .handler = f22_family_handler, .name = " x+Asin y, y+Asin x",
        .params = {{kAmpString, -4.0, 4.0, 0.5},
                   {kFreqString, -4.0, 4.0, kPi}},
    },
    {
        .id = 5, KV_EVAL(f22_waves),
        .handler = f22_family_handler, .name = " Waves",
        .params = {{kFreqString, -2.0, 2.0, 1.0},
                   {"Amplitude x ", -2.0, 2.0, 1.0},
                   {"Amplitude y ", -2.0, 2.0, 0.0}},
    },
    {
        .id = 6, KV_EVAL(f22_twirl),
        .handler = f22_family_handler, .name = " Twirl",
        .params = {{kScaleString, 0.0, 1.0, 0.25},
                   {"Angle ", -4.0, 4.0, 1.5}},
    },
    {
        .id = 7, KV_EVAL(f22_sinwarp),
        .handler = f22_family_handler, .name = " Sin warp",
        .params = {{kAmpString, -6.0, 6.0, 0.5},
                   {kFreqString, -2 * kPi, 2 * kPi, 2.0}},
    },
    {
        .id = 8, KV_EVAL(f22_hexagonalMirrors),
        .handler = f22_family_handler, .name = " Hexagonal Mirrors",
        .params = {{kScaleString, 0.0, 32.0, 4.0},
                   {kPhaseString, 0.0, 2.0, 1.0}},
        .hook = f22_hexagonalMirrors_hook,
    },
    {
        .id = 9, KV_EVAL(f22_hexasin),
        .handler = f22_family_handler, .name = " Hexagonal Sin",
        .params = {{kScaleString, 0.5, 8.0, 1.0}},
    },
    {
        .id = 10, KV_EVAL(f22_ComplexMap),
        .handler = f22_family_handler, .name = " Complex Map",
        .params = {{"Real ", -2.0, 2.0, 0.5}, {"Imaginary ", -2.0, 2.0, 0.75}},
    },
    {
        .id = 11, KV_EVAL(f22_radialstar),
        .handler = f22_family_handler, .name = " Radialstar",
        .params = {{" Outer phase ", 0.0, 4 * kPi, 8.0},
                   {" Narrowness ", 0.0, 1.0, 0.05},
                   {kAmpString, 0.125, kPi, 1.0}},
    },
    {
        .id = 12, KV_EVAL(f22_random),
        .handler = f22_family_handler, .name = " Random noise",
        .params = {{kAmpString, -2.0, 2.0, 0.5}, {kPhaseString, -8.0, 8.0, 0.0}, {kFreqString, 0.0625, 16.0, 2.0}},
        .hook = f22_random_hook,
    },
    {
        .id = 13, KV_EVAL(f22_complexModInvert),
        .handler = f22_family_handler, .name = " Complex waves",
        .params = {{kScaleString, 0.0, 4.0, 0.5}, {kOffsetString, -2.0, 2.0, 0.0}},
        .hook = f22_complexModInvert_hook,
    },
    {
        .id = 14, KV_EVAL(f22_orbiters),
        .handler = f22_family_handler, .name = " Orbiters",
        .params = {{"Rotation ", -2.0, 2.0, 0.0},
                   {kOffsetString, -2.0, 2.0, -0.5},
                   {"Level ", -2.0, 2.0, -0.5}},
        .hook = f22_orbiters_hook,
    },
    {
        .id = 15, KV_EVAL(f22_complexinversion),
        .handler = f22_family_handler, .name = " Complex inverse",
        .params = {{kScaleString, 0.03125, 2.0, 1.0},
                   {kOffsetXString, -32.0, 32.0, 0.0},
                   {kOffsetYString, -32.0, 32.0, 0.0}},
        .hook = f22_complexinversion_hook,
    },
    {
        .id = 16, KV_EVAL(f22_multitwirls),
        .handler = f22_family_handler, .name = " Multi twirls",
        .params = {{kFreqString, 0.0625, 4.0, 1.0},
                   {kPhaseString, -4.0, 4.0, 0.0},
                   {"Twirl ", 0.0, 8.0, 4.0}},
        .hook = f22_multitwirls_hook,
    },
    {
        .id = 17, KV_EVAL(f22_fract),
        .handler = f22_family_handler, .name = " 2D turbulence",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kPhaseString, -32.0, 32.0, 0.0}, {kFreqString, 0.001, 16.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_fract_hook,
    },
    {
        .id = 18, KV_EVAL(f22_pixelprism),
        .handler = f22_family_handler, .name = " Pixel prism",
        .params = {{"Displacement ", -2.0, 2.0, 0.0}, {kScaleString, -2.0, 2.0, 1.0}, {kFreqString, -2.0, 2.0, 1.0}},
    },
    {
        .id = 19, KV_EVAL(f22_ComplexMapB),
        .handler = f22_family_handler, .name = " Complex Map 2",
        .params = {{"Real ", -2.0, 2.0, 1.0}, {"Imaginary ", -2.0, 2.0, 1.0}},
    },
    {
        .id = 20, KV_EVAL(f22_ripples),
        .handler = f22_family_handler, .name = " Ripples",
        .params = {{kFreqString, -2 * kPi, 2 * kPi, 1.0},
                   {kAmpString, -2.0, 2.0, 1.0},
                   {kPhaseString, -16.0, 16.0, 0.0}},
    },
    {
        .id = 21, KV_EVAL(f22_mirrors),
        .handler = f22_family_handler, .name = " Mirrors 4",
        .params = {{kScaleString, -4.0, 4.0, 1.0},
                   {kOffsetXString, -8.0, 8.0, 0.0},
                   {kOffsetYString, -8.0, 8.0, 0.0}},
    },
    {
        .id = 22, KV_EVAL(f22_mirrors6),
        .handler = f22_family_handler, .name = " Mirrors 6",
        .params = {{kScaleString, -4.0, 4.0, 1.0},
                   {kOffsetXString, -8.0, 8.0, 0.0},
                   {kOffsetYString, -8.0, 8.0, 0.0}},
    },
    {
        .id = 23, KV_EVAL(f22_ringspace),
        .handler = f22_family_handler, .name = " Ring Space",
        .params = {{kOffsetXString, -4.0, 4.0, 1.0},
                   {kOffsetYString, -4.0, 4.0, 0.0},
                   {"Warp ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 24, KV_EVAL(f22_polarspace),
        .handler = f22_family_handler, .name = " Polar Space",
        .params = {{"Polar scale ", 0.5, 8.0, 1.0},
                   {"Distance scale ", 0.5, 2 * kPi, 1.0},
                   {"Phase x ", -kPi, kPi, -kPi}},
    },
    {
        .id = 25, KV_EVAL(f22_lowfredRND),
        .handler = f22_family_handler, .name = " Low Freq Random ",
        .params = {{kAmpString, 0.0, 8.0, 1.0}, {kFreqString, 0.0, 4.0, 1.0}, {kPhaseString, -8.0, 8.0, 0.0}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f22_lowfredRND_hook,
    },
    {
        .id = 26, KV_EVAL(f22_dirRnd),
        .handler = f22_family_handler, .name = " Directional Random ",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {"Direction ", -2.0, 2.0, 1.0}, {kPhaseString, -16.0, 16.0, 1.0}},
        .hook = f22_dirRnd_hook,
    },
    {
        .id = 27, KV_EVAL(f22_Bubbles),
        .handler = f22_family_handler, .name = " Bubble Space",
        .params = {{kAmpString, 0.125, 2.0, 1.0}, {"Bubble size ", 1.0, 6.0, 3.0}, {kFreqString, 0.0625, 1.0, 0.5}},
        .hook = f22_Bubbles_hook,
    },
    {
        .id = 28, KV_EVAL(f22_DistMirror),
        .handler = f22_family_handler, .name = " Distance Mirror",
        .params = {{kAmpString, 0.0, 2.0, 1.0},
                   {"Mirror distance ", 0.0, 24.0, 1.0}},
        .hook = f22_DistMirror_hook,
    },
    {
        .id = 29, KV_EVAL(f22_DisplaceTile),
        .handler = f22_family_handler, .name = " Tile & displace",
        .params = {{"Displacement ", -2.0, 2.0, 0.0},
                   {kScaleString, 0.0, 16.0, 4.0},
                   {kFreqString, 0.0, 4.0, 2.0}},
        .hook = f22_DisplaceTile_hook,
    },
    {
        .id = 30, KV_EVAL(f22_mirrors3),
        .handler = f22_family_handler, .name = " Mirrors 3",
        .params = {{kScaleString, -4.0, 4.0, 1.0},
                   {kOffsetXString, -8.0, 8.0, 0.0},
                   {kOffsetYString, -8.0, 8.0, 0.0}},
    },
    {
        .id = 31, KV_EVAL(f22_cristalnoise),
        .handler = f22_family_handler, .name = " Crystal displace ",
        .params = {{kAmpString, 0.0, 8.0, 4.0}, {kPhaseString, -16.0, 16.0, 0.0}, {kFreqString, 0.0, 8.0, 1.0}},
        .defaults = {.rareMutation = true},
        .hook = f22_cristalnoise_hook,
    },
    {
        .id = 32, KV_EVAL(f22_NBranch),
        .handler = f22_family_handler, .name = " Branch N",
        .params = {// A whole number: p1 = trunc(17·s + 1).
                   {" Branch number ", 1.0, 18.0, 5.0, true},
                   {kOffsetXString, -8.0, 8.0, 0.0},
                   {kOffsetYString, -8.0, 8.0, 0.0}},
        .hook = f22_NBranch_hook,
    },
    {
        .id = 33, KV_EVAL(f22_hexaTile),
        .handler = f22_family_handler, .name = " Hexagonal tiles",
        .params = {{kAmpString, 0.0, 8.0, 2.0},
                   {kOffsetString, -4.0, 4.0, 0.0},
                   {kFreqString, 0.0, 8.0, 2.0}},
        .hook = f22_hexaTile_hook,
    },
    {
        .id = 34, KV_EVAL(f22_DiskTile),
        .handler = f22_family_handler, .name = " Disc Tiling",
        .params = {{" Smooth Edges ", 0.0, 1.0, 0.125},
                   {kOffsetXString, -4.0, 4.0, 0.0},
                   {kOffsetYString, -4.0, 4.0, 0.0}},
    },
    {
        .id = 35, KV_EVAL(f22_Serpiensky),
        .handler = f22_family_handler, .name = " Serpiensky tiles",
        .params = {{kAmpString, 0.0, 8.0, 2.0},
                   {kOffsetString, -4.0, 4.0, 0.0},
                   {kFreqString, 0.0, 8.0, 2.0}},
        .hook = f22_hexaTile_hook,
    },
    {
        .id = 36, KV_EVAL(f22_unitinversion),
        .handler = f22_family_handler, .name = " Disk Mirror",
        .params = {{" Disk Size ", 0.25, 24.0, kPi},
                   {" Mirror concavity ", 0.0, 1.0, 0.0},
                   {kOffsetYString, -8.0, 8.0, 0.0}},
        .hook = f22_unitinversion_hook,
    },
    {
        .id = 37, KV_EVAL(f22_scale),
        .handler = f22_family_handler, .name = " Scale Ax, By",
        .params = {{"Scale x ", -8.0, 8.0, 1.0},
                   {"Scale y ", -8.0, 8.0, 1.0}},
    },
    {
        .id = 38, KV_EVAL(f22_fractSpace),
        .handler = f22_family_handler, .name = " Random Fractal Space",
        .params = {{kAmpString, 0.0, 32.0, 1.0}, {kPhaseString, -32.0, 32.0, 0.0}, {kFreqString, 0.0, 2.0, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_fractSpace_hook,
    },
    {
        .id = 39, KV_EVAL(f22_smoothfacetspace),
        .handler = f22_family_handler, .name = " Facet space mirrors",
        .params = {{kScaleString, 0.125, 2.0, 1.0}, {"Delta size ", 0.0, 6.0, 3.0}, {kFreqString, 0.0, 8.0, 0.5}},
        .hook = f22_smoothfacetspace_hook,
    },
    {
        .id = 40, KV_EVAL(f22_facetspace),
        .handler = f22_family_handler, .name = " Facet space",
        .params = {{kScaleString, 0.001, 2.0, 0.5}, {"Delta size ", 0.0, 6.0, 1.0}, {kFreqString, 0.0, 8.0, 2.0}},
        .hook = f22_facetspace_hook,
    },
    {
        .id = 41, KV_EVAL(f22_facetprism),
        .handler = f22_family_handler, .name = " Crystallize",
        .params = {{kAmpString, 0.0, 1.0, 1.0}, {kFreqString, 0.0, 16.0, 4.0}, {kPhaseString, -16.0, 16.0, 0.0}},
        .hook = f22_facetprism_hook,
    },
    {
        .id = 42, KV_EVAL(f22_techdisplace),
        .handler = f22_family_handler, .name = " Tech displace",
        .params = {{"Displacement ", 0.0, 4.0, 1.0}, {kPhaseString, -16.0, 16.0, 0.0}, {kFreqString, 0.0, 4.0, 1.0}},
    },
    {
        .id = 43, KV_EVAL(f22_spotdisplace),
        .handler = f22_family_handler, .name = " Spots displace",
        .params = {{"Displacement ", 0.0, 8.0, 1.0}, {kPhaseString, -16.0, 16.0, 0.0}, {kFreqString, 0.0, 4.0, 1.0}},
    },
    {
        .id = 44, KV_EVAL(f22_splitmove),
        .handler = f22_family_handler, .name = " Split & Move",
        .params = {{"Angle ", -kPi, kPi, 0.0},
                   {kOffsetXString, 0.0, 2 * kPi, 0.0},
                   {kOffsetYString, 0.0, 2 * kPi, 0.0}},
    },
    {
        .id = 45, KV_EVAL(f22_Techquantize),
        .handler = f22_family_handler, .name = " Tech quantize",
        .params = {{"Displacement ", 0.0, 1.0, 1.0}, {kPhaseString, -16.0, 16.0, 0.0}, {kFreqString, 0.0, 4.0, 1.0}},
    },
    {
        .id = 46, KV_EVAL(f22_facetspaceRotate),
        .handler = f22_family_handler, .name = " Facet space rotate",
        .params = {{"Delta angle ", 0.0, 2 * kPi, kPi}, {"Delta size ", 0.0, 6.0, 1.0}, {kFreqString, 0.0, 8.0, 2.0}},
        .hook = f22_facetspaceRotate_hook,
    },
    {
        .id = 47, KV_EVAL(f22_PerlinNoise),
        .handler = f22_family_handler, .name = " Perlin random",
        .params = {{kAmpString, 0.0, 4.0, 1.0}, {kPhaseString, -16.0, 16.0, 0.0}, {kFreqString, 0.0, 8.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f22_PerlinNoise_hook,
    },
    {
        .id = 48, KV_EVAL_HANDLER(f22_multiperlin, f22_multiperlin_handler), .name = " Multi Perlin random",
        .params = {{kAmpString, 0.0, 4.0, 1.0}, {"Octaves ", 1.0, 128.0, 2.0}, {kFreqString, 0.0, 16.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_multiperlin_hook,
    },
    {
        .id = 49, KV_EVAL(f22_ridgedfractal),
        .handler = f22_family_handler, .name = " Ridged Fractal displace",
        .params = {{kAmpString, 0.0, 2.0, 1.0}, {kPhaseString, -32.0, 32.0, 4.0}, {kFreqString, 0.0, 8.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_ridgedfractal_hook,
    },
    {
        .id = 50, KV_EVAL(f22_timeturbulences),
        .handler = f22_family_handler, .name = " Time turbulence",
        .params = {{kAmpString, 0.0, 8.0, 1.0}, {"feedback ", -8.0, 8.0, 2.0}, {kFreqString, 0.0, 8.0, 2.0}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_timeturbulences_hook,
    },
    {
        .id = 51, KV_EVAL(f22_multifract),
        .handler = f22_family_handler, .name = " MultiFractal displace",
        .params = {{kAmpString, 0.0, 2.0, 0.5}, {"Smoothness ", 0.0, 1.0, 0.5}, {kFreqString, 0.0, 8.0, 0.25}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_multifract_hook,
    },
    {
        .id = 52, KV_EVAL(f22_ChaosDisA),
        .handler = f22_family_handler, .name = " Chaos displace A",
        .params = {{kAmpString, 0.0, 1.0, 0.25}, {"Feedback ", -1.0, 1.0, 0.0}, {kFreqString, 0.0, 4.0, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_ChaosDisA_hook,
    },
    {
        .id = 53, KV_EVAL(f22_ChaosDisB),
        .handler = f22_family_handler, .name = " Chaos displace B",
        .params = {{kAmpString, 0.0, 4.0, 1.0}, {"Feedback ", -1.0, 1.0, 0.0}, {kFreqString, 0.0, 4.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f22_ChaosDisB_hook,
    },
    {
        .id = 54, KV_EVAL(f22_Mirror),
        .handler = f22_family_handler, .name = " Mirror",
        .params = {// Radians here; the hook maps degrees in option mode 1.
                   {kRotateAngle, -2 * kPi, 2 * kPi, 0.0},
                   {"Offset x ", -32.0, 32.0, 0.0},
                   {"Offset y ", -32.0, 32.0, 0.0}},
        .defaults = {.optionKind = kAngleModes},
        .hook = f22_angle_option_hook,
    },
    {
        .id = 55, KV_EVAL(f22_orthoMirrors),
        .handler = f22_family_handler, .name = " Orthogonal Mirror tiles",
        .params = {{kScaleString, 0.0, 32.0, 4.0},
                   {"Scale Y ", 0.0, 2.0, 1.0}},
        .hook = f22_orthoMirrors_hook,
    },
    {
        .id = 56, KV_EVAL(f22_diskInversering),
        .handler = f22_family_handler, .name = " Disk Inverse Ring",
        .params = {// A whole number: p1 = trunc(10·s + 2).
                   {" Disk number ", 2.0, 12.0, 3.0, true},
                   {kScaleString, -8.0, 8.0, 1.0},
                   {kOffsetYString, -1.0, 1.0, 0.0}},
        .hook = f22_diskInversering_hook,
    },
    {
        .id = 57, KV_EVAL(f22_infgate),
        .handler = f22_family_handler, .name = " infinity disk gate",
        .params = {{"Limit ", 0.25, 64.0, 4.0}},
        .hook = f22_infgate_hook,
    },
    {
        .id = 58, KV_EVAL(f22_Moebius),
        .handler = f22_family_handler, .name = " Complex Moebius",
        .params = {{"Angle ", -2 * kPi, 2 * kPi, -kPi}, {"Scale ", -4.0, 4.0, 1.8}, {"Imaginary ", -4.0, 4.0, 0.0}},
        .hook = f22_Moebius_hook,
    },
};

// The holder moves its outputs towards the inner tree's by "Blend "; it
// feeds its outputs back into the inner tree in option mode 0.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f22_recurtree),
    .handler = f22_family_handler, .name = " Compiled tree",
    .params = {{"Blend ", 0.0, 1.0, 1.0}, {kRecurseString, 0.0, 128.0, 0.0, true}},
    .defaults = {.optionKind = 6},
    .hook = f22_recurtree_hook,
    .facts = kFactKeyframeFree2 | kFactMutationKeepsP23,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Separators and component ids share the same byte array below, so this value has to differ from
// each id the menu lists, 0 to 58; otherwise a component would be taken for a line, or a line for
// a component.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Lists each id from 0 to 58 exactly once, in display order and not in id order, plus four
// separators: 59 + 4 = 63 entries. The separators cut the menu into groups of 35, 5, 12 and 7
// components, and the last one closes the list. The length is written by hand, so a new component
// needs both its id here and a larger size. Too many entries fail to compile, but a size larger
// than the list compiles quietly and fills the rest with 0, which would show component 0 again at
// the end.
const uint8_t gMap_2in2out[63] = {
    0, 54, 12, 37, 30, 25, 2, 21, 47, 3, 22, 48, 4, 32, 17, 5, 11, 50, 7, 36, 51, 55, 28, 49, 8,
    56, 52, 1, 15, 53, 9, 58, 31, 33, 10, kSep, 29, 19, 38, 18, 13, kSep, 41, 23, 43, 34, 24, 26, 35, 14,
    27, 20, 6, 40, kSep, 16, 39, 44, 42, 46, 57, 45, kSep,
};
// The count comes from the array and includes the separators, so it is 63 and not the 59 of the
// family's id count. Code that walks the menu must therefore test an entry against the separator
// value before using it as an id.
const MenuTable kMenu_2in2out = {gMap_2in2out, static_cast<int16_t>(std::size(gMap_2in2out))};

// Ties together the rows, the holder and the menu for the shared family code. The row count
// follows the array, but idCount is typed by hand: it is one more than the highest id, 58, and has
// to be raised together with a new row and a new menu entry. The holder is passed by its own
// pointer because it is not one of kRows, so neither count includes it. Default id 0 is the skew
// component. constinit makes the compiler reject any initializer that would need to run at
// startup, so the table is complete before dynamic initialization begins, whichever source file's
// statics are set up first.
constinit const FamilyTable kF22Family = {
    .shape = family_shape(kF22),
    .idCount = 59, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in2out,
};

// The rows name this function as their handler, and this function in turn hands over the table
// that contains those rows, so one body serves the whole family and the shared code can work from
// the node and the table. Row 48 is the exception: its macro names f22_multiperlin_handler
// instead. The holder uses this handler as well, so anything added here affects it along with the
// ordinary components. The message and the three pointers pass through untouched, and as nothing
// is returned, an answer can reach the caller only through the node or through what a, b and c
// point to.
void f22_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF22Family, node, message, a, b, c);
}
