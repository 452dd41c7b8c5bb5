// Component table of family f33 (three inputs, three outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/four_input/f44_colorshift.h"
#include "components/shared/frequency_option.h"
#include "components/spatial/f33_components.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// The colour shift of f33 and f44 answers through one handler.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f33_scale),
        .handler = f33_family_handler, .name = " 3D Scale",
        .params = {{"Scale x ", -8, 8, 1}, {"Scale y ", -8, 8, 1}, {"Scale z ", -8, 8, 1}},
        .defaults = {.optionKind = 1},
        .hook = f33_scale_hook,
    },
    {
        .id = 1, KV_EVAL(f33_offset),
        .handler = f33_family_handler, .name = " 3D Offset",
        .params = {{kOffsetXString, -64, 64, 0}, {kOffsetYString, -64, 64, 0}, {kOffsetZString, -64, 64, 0}},
        .facts = kFactKeyframeUnlimited | kFactKeyframeFree3 | kFactShiftsViewXYZ,
    },
    {
        .id = 2, KV_EVAL(f33_rotate),
        .handler = f33_family_handler, .name = " 3D Rotate",
        .params = {{"Angle xy ", -2 * kPi, 2 * kPi, 0}, {"Angle xz ", -2 * kPi, 2 * kPi, 0}, {"Angle yz ", -2 * kPi, 2 * kPi, 0}},
        .defaults = {.optionKind = 4},
        .hook = f33_rotate_hook,
        .facts = kFactKeyframeUnlimited,
    },
    {
        .id = 3, KV_EVAL(f33_random),
        .handler = f33_family_handler, .name = " 3D Random vector",
        .params = {{kAmpString, -4, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f33_random_hook,
    },
    {
        .id = 4, KV_EVAL(f33_fract),
        .handler = f33_family_handler, .name = " 3D Fractal displace",
        .params = {{kAmpString, 0, 8, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f33_fract_hook,
    },
    {
        .id = 5, KV_EVAL(f33_gamma),
        .handler = f33_family_handler, .name = " RGB gamma",
        .params = {{"Gamma red/x ", 0.125, 8, 1}, {"Gamma green/y ", 0.125, 8, 1}, {"Gamma blue/z ", 0.125, 8, 1}},
    },
    {
        .id = 6, KV_EVAL(f33_HLStransform),
        .handler = f33_family_handler, .name = " RGB to HLS",
        .params = {{kAmpString, 0.5, 2, 1}},
        .hook = f33_HLStransform_hook,
    },
    {
        .id = 7, KV_EVAL(f33_RGBtransform),
        .handler = f33_family_handler, .name = " HLS to RGB",
        .params = {{"Contrast Hue ", 0, 2, 1}, {"Contrast Luminance ", 0, 2, 1}, {"Contrast Saturation ", 0, 2, 1}},
        .hook = f33_RGBtransform_hook,
    },
    {
        .id = 8, KV_EVAL(f33_sphere),
        .handler = f33_family_handler, .name = " 3D sphere A",
        .params = {{" Angle xz ", -4 * kPi, 4 * kPi, 0}, {" Amplitude y ", 0, 2, 1}, {" Displace z ", 0, 1, 0}},
        .hook = f33_sphere_hook,
    },
    {
        .id = 9, KV_EVAL(f33_packedlerp),
        .handler = f33_family_handler, .name = " Packed RGB Crossfade",
        .params = {{"Interpolate AB ", 0, 1, 0.5}, {"Interpolate C ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 10, KV_EVAL(f33_packedalpha),
        .handler = f33_family_handler, .name = " Packed RGB Alpha ",
        .params = {{"A Threshold ", -1, 1, 0}, {"B Feather ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f33_packedalpha_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 11, KV_EVAL(f33_zcompare),
        .handler = f33_family_handler, .name = " Packed Depth sort",
        .params = {{" z offset ", -16, 16, 0}},
    },
    {
        .id = 12, KV_EVAL(f33_PersTube),
        .handler = f33_family_handler, .name = " 3D tube",
        .params = {{kOffsetXString, -16, 16, 0}, {kOffsetYString, -16, 16, 0}, {kRadiusString, 1, 12.566370614359172, 2 * kPi}},
    },
    {
        .id = 13, KV_EVAL(f33_PersPlane),
        .handler = f33_family_handler, .name = " 3D plane ",
        .params = {{"Banking X ", -kPi / 2, kPi / 2, 0}, {"Plane Offset ", -16, 16, -2}, {"Z slope ", -kPi, kPi, 0}},
        .hook = f33_PersPlane_hook,
        .facts = kFactKeyframeFree2,
    },
    {
        .id = 14, KV_EVAL(f33_PersSphere),
        .handler = f33_family_handler, .name = " 3D sphere B",
        .params = {{kOffsetXString, -16, 16, 0}, {kOffsetYString, -16, 16, 0}, {kOffsetZString, -16, 16, 0}},
        .facts = kFactKeyframeFree3,
    },
    {
        .id = 15, KV_EVAL(f33_packedadd),
        .handler = f33_family_handler, .name = " Packed RGB Add",
        .params = {{"Level in1 ", 0, 2, 1}, {"Level in2 ", 0, 2, 1}, {"Level in3 ", 0, 2, 1}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 16, KV_EVAL(f33_packedmax),
        .handler = f33_family_handler, .name = " Packed RGB Max",
        .params = {{"Level in1 ", 0, 2, 1}, {"Level in2 ", 0, 2, 1}, {"Level in3 ", 0, 2, 1}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 17, KV_EVAL(f33_sines),
        .handler = f33_family_handler, .name = " 3D Sines",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kFreqString, 0.0625, 16, 2}},
    },
    {
        .id = 18, KV_EVAL(f33_colorfractal),
        .handler = f33_family_handler, .name = " 3D Color Fractal noise",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 2}},
    },
    {
        .id = 19, KV_EVAL(f33_solidcolor2),
        .handler = f33_family_handler, .name = " 3D Color techno noise",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 1}},
    },
    {
        .id = 20, KV_EVAL(f33_spots3d),
        .handler = f33_family_handler, .name = " 3D Color spots",
        .params = {{"Chroma ", 0, 1, 4}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 2}},
    },
    {
        .id = 21, KV_EVAL(f33_solidcolor4),
        .handler = f33_family_handler, .name = " 3D Color strata stone",
        .params = {{"Chroma ", 0, 1, 0.5}, {"Distortion ", -2, 2, 0.25}, {kFreqString, 0, 8, 2}},
        .defaults = {.rareMutation = true},
        .hook = f33_solidcolor4_hook,
    },
    {
        .id = 22, KV_EVAL(f33_Bubbles),
        .handler = f33_family_handler, .name = " 3D Color Bubbles",
        .params = {{kAmpString, 0, 1, 0.5}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 2}},
    },
    {
        .id = 23, KV_EVAL(f33_derivative),
        .handler = f33_family_handler, .name = " 3D Normal",
        .params = {{"Magnitude ", 0, 4, 1}, {"Distribution ", 0, 2, 0.25}},
        .hook = f33_derivative_hook,
        .facts = kFactFieldOrDerivative,
    },
    {
        .id = 24, KV_EVAL(f33_normalize),
        .handler = f33_family_handler, .name = " Normalise",
        .params = {{"Magnitude ", 0.5, 8, 1}},
    },
    {
        .id = 25, KV_EVAL(f33_2dfield),
        .handler = f33_family_handler, .name = " 3D elevation slices",
        .params = {{" Scale ", 0.25, 8, 1}, {" Slope ", 0, 4, 0.5}, {"Offset z ", -32, 32, 0}},
        .hook = f33_2dfield_hook,
        .facts = kFactOffsetsFromInput1 | kFactFieldOrDerivative,
    },
    {
        .id = 26, KV_EVAL(f33_3dfield),
        .handler = f33_family_handler, .name = " 3D density slices",
        .params = {{kScaleString, 0.25, 4, 1}, {"Surface level ", 0.125, 4, 1}, {"Offset z ", -16, 16, 0}},
        .hook = f33_3dfield_hook,
        .facts = kFactOffsetsFromInput1 | kFactFieldOrDerivative,
    },
    {
        .id = 27, KV_EVAL(f33_solidcolor5),
        .handler = f33_family_handler, .name = " 3D Color Marble",
        .params = {{"Hue Rotation ", 0, 1, 0.5}, {"Saturation ", 0, 1, 0.5}, {kFreqString, 0.0625, 8, 2}},
        .hook = f33_solidcolor5_hook,
    },
    {
        .id = 28, KV_EVAL(f33_memmax),
        .handler = f33_family_handler, .name = " Memory Max",
        .hook = f33_memmax_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 29, KV_EVAL(f33_memzmin),
        .handler = f33_family_handler, .name = " Memory Depth sort",
        .hook = f33_memzmin_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 30, KV_EVAL_HANDLER(f33_memadd, f33_memadd_handler),
        .name = " Memory Add",
        .params = {{"Start Value ", -4.0, 2.0, 0.0}, {"Sum Gain ", 0.0, 2.0, 1.0}},
        .facts = kFactLoopEnd,
    },
    {
        .id = 31, KV_EVAL(f33_colorperlin),
        .handler = f33_family_handler, .name = " 3D Color Perlin noise",
        .params = {{"Hue Rotation ", -1, 1, 0}, {"Saturation ", 0, 1, 1}, {kFreqString, 0, 8, 2}},
        .hook = f33_colorperlin_hook,
    },
    {
        .id = 32, KV_EVAL(f33_levelset),
        .handler = f33_family_handler, .name = " Conditional z set",
        .params = {{" Threshold ", 0, 32, 1}, {" Minimum ", 0, 1, 0}},
        .hook = f33_levelset_hook,
    },
    {
        .id = 33, KV_EVAL(f33_packedaddmul),
        .handler = f33_family_handler, .name = " Packed Add & Mul",
        .params = {{"Level A ", 0, 1, 0.5}, {"Level B ", 0, 1, 0.5}, {"Multiply C ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 34, KV_EVAL(f33_colorize),
        .handler = f33_family_handler, .name = " Colorize",
        .params = {{kAmountString, 0, 1, 0.5}, {"Red balance ", -1, 1, 0}, {"Blue balance ", -1, 1, 0}},
        .hook = f33_colorize_hook,
    },
    {
        .id = 35, KV_EVAL(f33_memmin),
        .handler = f33_family_handler, .name = " Memory Min",
        .hook = f33_memmin_hook,
        .facts = kFactLoopEnd,
    },
    {
        .id = 36, KV_EVAL(f33_packedmuladd),
        .handler = f33_family_handler, .name = " Packed Mul & Add",
        .params = {{"Level A ", 0, 1, 0.5}, {"Multiply B ", 0, 1, 0.5}, {"Level C ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 37, KV_EVAL(f33_gaussian),
        .handler = f33_family_handler, .name = " RGB Gaussian",
        .params = {{kOffsetXString, -16, 16, 1}, {kOffsetYString, -16, 16, 1}, {kOffsetZString, -16, 16, 1}},
    },
    {
        .id = 38, KV_EVAL(f33_RGBContrast),
        .handler = f33_family_handler, .name = " RGB Contrast",
        .params = {{"Contrast amount ", -1, 1, 0.5}, {"Offset ", -4, 4, 0}},
        .hook = f33_RGBContrast_hook,
    },
    {
        .id = 39, KV_EVAL(f33_quantize),
        .handler = f33_family_handler, .name = " RGB Quantize",
        .params = {{kFreqString, 0.125, 4, 1}, {kPhaseString, -4, 4, 0}, {kAmpString, 0, 1, 1}},
    },
    {
        .id = 40, KV_EVAL(f33_paramface),
        .handler = f33_family_handler, .name = " 3D parametric face",
        .params = {{"Angle xy ", -2 * kPi, 2 * kPi, 0}, {"Angle zx ", -2 * kPi, 2 * kPi, 0}, {"Offset z ", -32, 32, 0}},
        .defaults = {.inputKind = 1},
        .hook = f33_paramplane_hook,
    },
    {
        .id = 41, KV_EVAL(f33_paramplane),
        .handler = f33_family_handler, .name = " 3D parametric plane",
        .params = {{"Angle xy ", -2 * kPi, 2 * kPi, 0}, {"Angle zx ", -2 * kPi, 2 * kPi, 0}, {"Offset z ", -32, 32, 0}},
        .hook = f33_paramplane_hook,
    },
    {
        .id = 42, KV_EVAL(f33_turbulence),
        .handler = f33_family_handler, .name = " 3D turbulence",
        .params = {{kAmpString, 0, 8, 1}, {"feedback ", -12, 12, 2}, {kFreqString, 0, 16, 2}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f33_turbulence_hook,
    },
    {
        .id = 43, KV_EVAL(f33_PerlinVecNoise),
        .handler = f33_family_handler, .name = " 3D Perlin Vector Noise",
        .params = {{kAmpString, 0, 8, 2}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f33_PerlinVecNoise_hook,
    },
    {
        .id = 44, KV_EVAL(f33_RGBdither),
        .handler = f33_family_handler, .name = " RGB dither",
        .params = {{kAmpString, 0, 4, 1}},
    },
    {
        .id = 45, KV_EVAL(f33_multifractal),
        .handler = f33_family_handler, .name = " 3D Color MultiFractal",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f33_multifractal_hook,
    },
    {
        .id = 46, KV_EVAL(f33_caustics),
        .handler = f33_family_handler, .name = " 3D Caustics",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f33_caustics_hook,
    },
    {
        // Its handler is the spatial colour family's four-channel mix's too.
        .id = 47, KV_EVAL_HANDLER(f33_packedRndMix, f33_packedRndMix_handler), .name = " Packed random Mix",
        .params = {{kAmountString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .hook = f33_packedRndMix_hook,
    },
    {
        .id = 48, KV_EVAL(f33_multiperlin),
        .handler = f33_family_handler, .name = " 3D Multi Perlin displace",
        .params = {{kAmpString, -8, 8, 2}, {"Octaves ", 1, 128, 2}, {kFreqString, 0, 16, 1}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f33_multiperlin_hook,
    },
    {
        .id = 49, KV_EVAL(f33_MAXtogradient),
        .handler = f33_family_handler, .name = " Max to gradient",
        .params = {{"Amplitude X ", 0, 2, 0}, {"Amplitude Y ", 0, 2, 0.5}, {"Amplitude Z ", 0, 2, 1}},
        .hook = f33_MAXtogradient_hook,
    },
    {
        .id = 50, KV_EVAL(f33_saturation),
        .handler = f33_family_handler, .name = " Saturation & Lum",
        .params = {{"Saturation ", 0, 1, 1}, {"Brightness ", 0, 2, 1}},
    },
    {
        .id = 51, KV_EVAL(f33_memdif),
        .handler = f33_family_handler, .name = " Memory Diff",
        .facts = kFactLoopEnd,
    },
    {
        .id = 52, KV_EVAL(f33_mondriancolor),
        .handler = f33_family_handler, .name = " 3D Color Mondrian ",
        .params = {{" Line Width ", 0, 1, 0.25}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 1}},
    },
    {
        .id = 53, KV_EVAL(f33_memPackedalpha),
        .handler = f33_family_handler, .name = " Memory Packed Alpha",
        .params = {{"A Threshold ", -1, 1, 0}, {"B Feather ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f33_packedalpha_hook,
        .facts = kFactLoopEnd,
    },
    colour_shift_row(54, "f33_colorshift", f33_colorshift),
    {
        .id = 55, KV_EVAL(f33_tile),
        .handler = f33_family_handler, .name = " 3D Tile",
        .params = {{"Tile X period ", 0, 128, 4}, {"Tile Y period ", 0, 128, 0}, {"Tile Z period ", 0, 128, 0}},
        .defaults = {.optionKind = 1, .optionMode = 1, .modeListKind = 2, .componentFlag = 0},
        .hook = f33_tile_hook,
    },
    {
        .id = 56, KV_EVAL(f33_MirrorsN),
        .handler = f33_family_handler, .name = " 3D Mirrors & Rotates #",
        // p1 = trunc(15a), p2 = trunc(30b + 2); the hook names the mode and
        // labels p3 by it.
        .params = {{"", 0, 15, 0, true}, {" N rotate ", 2, 32, 3, true}, {" Offset ", 0, 90, 0}},
        .defaults = {.inputKind = 14, .modeListKind = 1, .rangeClass = {4, 4, 0}},
        .hook = f33_MirrorsN_hook,
    },
    {
        .id = 57, KV_EVAL(f33_distortnbend),
        .handler = f33_family_handler, .name = " 3D Distorts & Bend #",
        // p1 = trunc(14a); the hook keeps the mode in the component flag and
        // maps p3 to whole numbers 0..32 from mode 8 on.
        .params = {{"", 0, 14, 0, true}, {kAmountString, -2, 2, 0.5}, {"Scale / period % ", 0, 1, 0.5}},
        .defaults = {.inputKind = 14, .modeListKind = 1, .componentFlag = 0, .rangeClass = {4, 0, 0}},
        .hook = f33_distortnbend_hook,
    },
};

// The holder: Recursion is a whole number 0..128 (trunc(128b)).
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f33_recurtree),
    .handler = f33_family_handler, .name = " Compiled tree",
    .params = {{"Blend ", 0.0, 1.0, 1.0}, {kRecurseString, 0.0, 128.0, 0.0, true}},
    .defaults = {.optionKind = 6},
    .hook = f33_recurtree_hook,
    .facts = kFactMutationKeepsP23,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// A separator shares the byte array with component ids, so its value must lie outside the ids in
// use, 0 to 57 here. If it equalled one of them, that component and a separator line could not be
// told apart in the map. The initialisation with an equals sign converts to uint8_t silently, and
// a shared constant above 255 would be cut to its low byte without an error, so kMenuSeparator has
// to fit in one byte. An id added to the family has to respect the same two limits.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The 66 entries are 58 ids, each of 0 to 57 exactly once, plus 8 separators. The grouping shows
// when every third entry is read: from the first come 0, 1, 2, 24, 23 and a separator (scale,
// offset, rotate, normalise, normal), from the second the patterns 17, 19, 52, 21, 27, and from
// the third the noises 3, 48, 4, 42, 43. Each run has 22 entries. Inserting one entry moves each
// later one into the neighbouring run, so change the map in whole triples. With the bound fixed at
// 66, a missing entry becomes 0, a second " 3D Scale", while an extra one fails to compile.
const uint8_t gMap_3in3out[66] = {
    0, 17, 3, 1, 19, 48, 2, 52, 4, 24, 21, 42, 23, 27, 43, kSep, 22, 31, 8, 20, 18, 14, kSep, 45, 13, 49,
    46, 12, 50, kSep, 40, 34, 55, 41, 38, 56, kSep, 54, 57, 25, 7, kSep, 26, 6, 9, kSep, kSep, 10, 35, 5, 15, 28,
    37, 16, 30, 44, 33, 51, 39, 36, 29, kSep, 47, 53, 32, 11,
};
// The length comes from the array's declared bound, 66, and counts separators as well as ids, so
// it is larger than the family's 58 components and must not be used as an id count. Because it is
// the bound and not the number of written initialisers, it stays 66 even if an entry is dropped
// from the list. Raising the bound carries through here without an edit. The table refers to the
// map and holds no copy of it, which is sound because both have static storage and last as long as
// the program.
const MenuTable kMenu_3in3out = {gMap_3in3out, static_cast<int16_t>(std::size(gMap_3in3out))};

// Ties rows, holder and menu into one description, fixed at compile time: constinit rejects an
// initialiser that would need to run at startup, so other static objects can use the family
// without depending on initialisation order. The row count follows kRows, but idCount is written
// by hand. Both are 58 now, and the rows stand in id order without gaps, row 0 having id 0 and row
// 57 id 57. A new component therefore needs its row at the end, idCount raised to 59 and an entry
// in the menu map. The holder has its own pointer and counts in neither number. Default id 0 is "
// 3D Scale".
constinit const FamilyTable kF33Family = {
    .shape = family_shape(kF33),
    .idCount = 58, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in3out,
};

// Closes a loop between code and data: the rows store this function's address, and the function
// hands back the family that contains those rows. It therefore has to be declared before kRows,
// although its body can only follow kF33Family. One body serves 55 of the 58 rows and the holder,
// since the node identifies the component and the function keeps no state of its own. The
// exceptions are ids 30 and 47, which name their own handlers, and 54, whose row is built by
// colour_shift_row. Nothing is returned, so an answer can only travel through the node or the
// three pointers.
void f33_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // The message and the three pointers go on unchanged and unchecked. The pointers may be null:
    // the rotate and tile hooks test each one before they read or write it, so one slider can be
    // handled without the others, and a new hook should do the same. The hooks also override the
    // ranges in the rows for some modes. In the tile's percent mode a slider at 0.25 is stored as
    // 0.25 and prepared as a period of 2 / 0.25 = 8, whereas the row's range of 0 to 128 would
    // make it 32. The hook's value has to be the one that stays in the node.
    AnswerForFamily(kF33Family, node, message, a, b, c);
}
