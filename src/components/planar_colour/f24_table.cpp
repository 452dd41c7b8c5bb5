// Component table of family f24 (two inputs, four outputs (RGBa)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/planar_colour/f24_components.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "components/shared/frequency_option.h"
#include "platform/math_constants.h"

namespace {


// The xyza components give x, y, z and alpha (output kind 11); the blurred
// movie keeps a blurred-picture buffer of its own.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f24_xyza_Tiles),
        .handler = f24_family_handler, .name = " XYza Tiles",
        .params = {{kScaleString, 0, 4, 1}, {kFreqString, 0, 16, 1}, {"Scale Y ", 0, 2, 1}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_Tiles_hook,
    },
    {
        .id = 1, KV_EVAL(f24_xyza_Facets),
        .handler = f24_family_handler, .name = " XYza Facet Space ",
        .params = {{kScaleString, 0, 8, 2}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 1}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_Facets_hook,
    },
    {
        .id = 2, KV_EVAL(f24_xyza_Spots),
        .handler = f24_family_handler, .name = " XYza Sparse Spot ",
        .params = {{kScaleString, 0, 8, 1}, {"Sparseness ", 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_Spots_hook,
    },
    {
        .id = 3, KV_EVAL(f24_xyza_QuantizeSpots),
        .handler = f24_family_handler, .name = " XYza Quantizer Spot ",
        .params = {{"Z Amp % ", 0, 1, 1}, {"Mask shape ", 0, 1, 0.5}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_QuantizeSpots_hook,
    },
    {
        .id = 4, KV_EVAL(f24_mondrian),
        .handler = f24_family_handler, .name = " Mondrian ",
        .params = {{kAmpString, 0, 2, 1}, {kColorCycle, 0, 1, 0.5}, {kFreqString, 0, 16, 4}},
        .hook = f24_mondrian_hook,
    },
    {
        .id = 5, KV_EVAL(f24_OMaze),
        .handler = f24_family_handler, .name = " Orthogonal Maze",
        .params = {{kAmpString, 0, 2, 1}, {kColorCycle, 0, 1, 0.444}, {kFreqString, 0, 16, 2}},
        .hook = f24_OMaze_hook,
    },
    {
        .id = 6, KV_EVAL(f24_cityblock),
        .handler = f24_family_handler, .name = " City Blocks ",
        .params = {{kAmpString, 0, 2, 1}, {kColorCycle, 0, 1, 0.5}, {kFreqString, 0, 16, 4}},
        .hook = f24_cityblock_hook,
    },
    {
        .id = 7, KV_EVAL(f24_hexaMaze),
        .handler = f24_family_handler, .name = " Hexagonal Maze",
        .params = {{kAmpString, 0, 2, 1}, {kColorCycle, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .hook = f24_hexaMaze_hook,
    },
    {
        .id = 8, KV_EVAL(f24_litLedround),
        .handler = f24_family_handler, .name = " Light LED Array",
        .params = {{kAmpString, 0, 2, 1}, {"Style ", 0, 1, 0}, {kFreqString, 0, 16, 2}},
        .hook = f24_litLedround_hook,
    },
    {
        .id = 9, KV_EVAL(f24_xyza_TSpots),
        .handler = f24_family_handler, .name = " XYza Tiled Spot ",
        .params = {{kScaleString, 0, 8, 1}, {"Mask shape ", 0, 2, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_TSpots_hook,
    },
    {
        .id = 10, KV_EVAL(f24_ridgednoise),
        .handler = f24_family_handler, .name = " Ridged noise ",
        .params = {{kAmpString, -16, 16, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.rareMutation = true},
        .hook = f24_ridgednoise_hook,
    },
    {
        .id = 11, KV_EVAL(f24_fractalFacets),
        .handler = f24_family_handler, .name = " Fractal facets",
        .params = {{kAmpString, -16, 16, 2}, {kRoughness, 0, 1, 0.25}, {kFreqString, 0, 16, 1}},
        .defaults = {.rareMutation = true},
        .hook = f24_fractalFacets_hook,
    },
    {
        .id = 12, KV_EVAL(f24_lunargranit),
        .handler = f24_family_handler, .name = " Lunar Granite noise ",
        .params = {{kAmpString, 0, 8, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.rareMutation = true},
        .hook = f24_lunargranit_hook,
    },
    {
        .id = 13, KV_EVAL(f24_lichenrocks),
        .handler = f24_family_handler, .name = " Lichen rocks ",
        .params = {{kAmpString, -16, 16, 1}, {kAmountString, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.rareMutation = true},
        .hook = f24_lichenrocks_hook,
    },
    {
        .id = 14, KV_EVAL(f24_packedlerp),
        .handler = f24_family_handler, .name = " Packed Crossfade",
        .params = {{" Interpolate ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 15, KV_EVAL(f24_packedmax),
        .handler = f24_family_handler, .name = " Packed Alpha Max",
        .params = {{"Level balance ", -1, 1, 0}, {"Follow in1 ", 0, 1, 0}, {"Feather % ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f24_packedmax_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 16, KV_EVAL(f24_packedalpha),
        .handler = f24_family_handler, .name = " Packed Alpha blend ",
        .params = {{"Feather % ", 0, 1, 0.25}, {"Add in1 % ", 0, 1, 0}, {"Flatten in2 % ", 0, 1, 1}},
        .defaults = {.inputKind = 1},
        .hook = f24_packedalpha_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 17, KV_EVAL(f24_TriTile),
        .handler = f24_family_handler, .name = " Color Triangle Tiles ",
        .params = {{kColorCycle, 0, 1, 0.5}, {kPhaseString, -1, 1, 0}, {kFreqString, 0, 8, 1}},
        .hook = f24_tiles_hook,
    },
    {
        .id = 18, KV_EVAL(f24_HexaTile),
        .handler = f24_family_handler, .name = " Color Hexagonal Tiles ",
        .params = {{kColorCycle, 0, 1, 0.5}, {kPhaseString, -1, 1, 0}, {kFreqString, 0, 4, 1}},
        .hook = f24_tiles_hook,
    },
    {
        .id = 19, KV_EVAL(f24_Randomcircles),
        .handler = f24_family_handler, .name = " Random Circles",
        .params = {{kAmpString, 0, 4, 1}, {"Color variance ", 0, 1, 0.5}, {kFreqString, 0, 8, 1}},
        .hook = f24_Randomcircles_hook,
    },
    {
        .id = 20, KV_EVAL(f24_Randomtriangles),
        .handler = f24_family_handler, .name = " Triangle Random Mesh",
        .params = {{kAmpString, 0, 4, 1}, {"Color variance ", 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .hook = f24_Randomtriangles_hook,
    },
    {
        .id = 21, KV_EVAL(f24_PolyN),
        .handler = f24_family_handler, .name = " Color Polygon N ",
        .params = {{"Sides ", 2, 22, 5}, {kRadiusString, 0, 16, 2}, {kColorCycle, 0, 1, 0.5}},
        .hook = f24_PolyN_hook,
    },
    {
        .id = 22, KV_EVAL(f24_Circle),
        .handler = f24_family_handler, .name = " Color Circle ",
        .params = {{kAmpString, -8, 8, 4}, {kRadiusString, 0, 24, 2}, {kColorCycle, 0, 1, 0.5}},
        .hook = f24_Circle_hook,
    },
    {
        .id = 23, KV_EVAL(f24_Line),
        .handler = f24_family_handler, .name = " Color Line ",
        .params = {{kRotateAngle, -kPi, kPi, kPi / 2}, {kSizeString, 0, 32, 1}, {kColorCycle, 0, 1, 0.5}},
        .hook = f24_Line_hook,
    },
    {
        .id = 24, KV_EVAL(f24_NeonLine),
        .handler = f24_family_handler, .name = " Color Neon Line ",
        .params = {{kRotateAngle, -kPi, kPi, kPi / 2}, {kSizeString, 0, 32, 1}, {kColorCycle, 0, 1, 0.5}},
        .hook = f24_NeonLine_hook,
    },
    {
        .id = 25, KV_EVAL(f24_dunes),
        .handler = f24_family_handler, .name = " Dunes ",
        .params = {{kAmpString, -16, 16, 2}, {kAmountString, 0, 1, 0.12}, {kFreqString, 0, 16, 2}},
        .defaults = {},
        .hook = f24_dunes_hook,
    },
    {
        .id = 26, KV_EVAL(f24_rocks),
        .handler = f24_family_handler, .name = " Rocks ",
        .params = {{kAmpString, -16, 16, 1}, {kAmountString, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.rareMutation = true},
        .hook = f24_rocks_hook,
    },
    {
        .id = 27, KV_EVAL(f24_beachrocks),
        .handler = f24_family_handler, .name = " Pebbles ",
        .params = {{kAmpString, 0, 16, 1}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.rareMutation = true},
        .hook = f24_beachrocks_hook,
    },
    {
        .id = 28, KV_EVAL(f24_EGLine),
        .handler = f24_family_handler, .name = " Interlaced Grid ",
        .params = {{kRotateAngle, -kPi, kPi, 0}, {kColorCycle, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .hook = f24_EGLine_hook,
    },
    {
        .id = 29, KV_EVAL(f24_XTile),
        .handler = f24_family_handler, .name = " Color Tiles ",
        .params = {{kColorCycle, 0, 1, 0.5}, {kPhaseString, -1, 1, 0}, {kFreqString, 0, 8, 1}},
        .hook = f24_tiles_hook,
    },
    {
        .id = 30, KV_EVAL(f24_domerocknoise),
        .handler = f24_family_handler, .name = " Dome Rock ",
        .params = {{kAmpString, -16, 16, 4}, {kAmountString, 0, 1, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.rareMutation = true},
        .hook = f24_domerocknoise_hook,
    },
    {
        .id = 31, KV_EVAL(f24_multifractal),
        .handler = f24_family_handler, .name = " MultiFractal noise ",
        .params = {{kAmpString, 0, 8, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.optionKind = kFrequencyModes, .optionMode = 0, .rareMutation = true},
        .hook = f24_multifractal_hook,
    },
    {
        .id = 32, KV_EVAL(f24_xyza_Radial),
        .handler = f24_family_handler, .name = " XYza Polar Tile",
        .params = {{kSizeString, 0, 4, 1}, {"Tile # ", 1, 32, 8, true}, {kPhaseString, -32, 32, 4}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_Radial_hook,
    },
    {
        .id = 33, KV_EVAL(f24_xyza_Escher),
        .handler = f24_family_handler, .name = " XYza Escher Disk ",
        .params = {{"Disk number ", 3, 8, 3, true}, {"Curvature % ", 0, 1, 0.532}, {kRotateAngle, -2 * kPi, 2 * kPi, 0}},
        .hook = f24_xyza_Escher_hook,
    },
    {
        .id = 34, KV_EVAL(f24_xyza_Appolon),
        .handler = f24_family_handler, .name = " Appolonian Gasket",
        .params = {{kSizeString, 1, 2 * kPi, kPi}, {kOffsetXString, -16, 16, 0}, {kOffsetYString, -2, 2, 0}},
        .hook = f24_xyza_Appolon_hook,
    },
    {
        .id = 35, KV_EVAL(f24_packedacomp),
        .handler = f24_family_handler, .name = " Packed Alpha Compose",
        .params = {{"Feather A ", 0, 2, 1}, {"Feather B  ", 0, 2, 1}, {"Background Color ", 0, 1, 0.28}},
        .defaults = {.inputKind = 1},
        .hook = f24_packedacomp_hook,
        .facts = kFactPackedInput,
    },
    {
        .id = 36, KV_EVAL(f24_RegionA),
        .handler = f24_family_handler, .name = " Random sticks ",
        .params = {{"Orientation ", 0, 1, 1}, {"Color Style ", 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .hook = f24_RegionA_hook,
    },
    {
        .id = 37, KV_EVAL(f24_starfield),
        .handler = f24_family_handler, .name = " Color Stars",
        .params = {{kAmpString, 0, 2, 1}, {"Color variation % ", 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .hook = f24_starfield_hook,
    },
    {
        .id = 38, KV_EVAL(f24_RegionB),
        .handler = f24_family_handler, .name = " Slanted disk noise ",
        .params = {{kAmpString, 0, 1, 1}, {"Disk orientation ", 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .hook = f24_RegionB_hook,
    },
    {
        .id = 39, KV_EVAL(f24_sparceMF),
        .handler = f24_family_handler, .name = " Sparse MultiFractal ",
        .params = {{kAmpString, -16, 16, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.rareMutation = true},
        .hook = f24_sparceMF_hook,
    },
    {
        .id = 40, KV_EVAL(f24_xyza_HexaDTiles),
        .handler = f24_family_handler, .name = " XYza tiled disks",
        .params = {{kAmpString, 0, 4, 1}, {kFreqString, 0, 16, 1}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_HexaDTiles_hook,
    },
    {
        .id = 41, KV_EVAL(f24_xyza_jitterdisk),
        .handler = f24_family_handler, .name = " XYza jitter disks",
        .params = {{kScaleString, 0, 8, 1}, {"Jitter Amount ", 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_jitterdisk_hook,
    },
    {
        .id = 42, KV_EVAL(f24_colorpict),
        .handler = f24_family_handler, .name = " RGBa Pict/Movie",
        .params = {{kSizeString, 0, 4, 1}, {"Contrast ", 0, 2, 1}, {"Tiling ", 0, 1, 1}},
        .hook = f24_colorpict_hook,
        .facts = kFactPictureInput,
    },
    {
        .id = 43, KV_EVAL(f24_halfplane),
        .handler = f24_family_handler, .name = " RGBa half plane ",
        .params = {{kRotateAngle, -kPi, kPi, 0}, {kOffsetString, -16, 16, 0}, {kColorCycle, 0, 1, 0.5}},
        .hook = f24_halfplane_hook,
    },
    {
        .id = 44, KV_EVAL(f24_packedadd),
        .handler = f24_family_handler, .name = " Packed Add",
        .params = {{" Level A ", 0, 2, 1}, {" Level B ", -2, 2, 1}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 45, KV_EVAL(f24_packedmul),
        .handler = f24_family_handler, .name = " Packed Alpha Mul",
        .params = {{" Interpolate Color ", 0, 1, 0.5}, {" Alpha A offset ", -2, 4, 0}, {" Alpha B offset ", -2, 4, 0}},
        .defaults = {.inputKind = 1},
        .facts = kFactPackedInput,
    },
    {
        .id = 46, KV_EVAL(f24_fractcurves),
        .handler = f24_family_handler, .name = " Fractal Curves ",
        .params = {{kAmpString, -16, 16, 1}, {kAmountString, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.rareMutation = true},
        .hook = f24_fractcurves_hook,
    },
    {
        .id = 47, KV_EVAL(f24_fractfutur),
        .handler = f24_family_handler, .name = " Random Domes",
        .params = {{kAmpString, -8, 8, 2}, {"Dome Shape ", 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.rareMutation = true},
        .hook = f24_fractfutur_hook,
    },
    {
        .id = 48, KV_EVAL(f24_earthrocks),
        .handler = f24_family_handler, .name = " Earth Cracks ",
        .params = {{kAmpString, -16, 16, 1}, {kAmountString, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.rareMutation = true},
        .hook = f24_earthrocks_hook,
    },
    {
        .id = 49, KV_EVAL(f24_PolyA),
        .handler = f24_family_handler, .name = " Random Polygons A",
        .params = {{kAmpString, 0, 2, 1}, {kColorCycle, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .hook = f24_PolyA_hook,
    },
    {
        .id = 50, KV_EVAL(f24_PolyB),
        .handler = f24_family_handler, .name = " Random Polygons B",
        .params = {{kAmpString, 0, 2, 1}, {kColorCycle, 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .hook = f24_PolyB_hook,
    },
    {
        .id = 51, KV_EVAL(f24_gaussian),
        .handler = f24_family_handler, .name = " Gaussian Dot ",
        .params = {{kAmpString, 0, 8, 2}, {kRadiusString, 0, 24, 4}, {kColorCycle, 0, 1, 0.5}},
        .hook = f24_gaussian_hook,
    },
    {
        .id = 52, KV_EVAL(f24_Technoid),
        .handler = f24_family_handler, .name = " Time R-patchwork",
        .params = {{kAmpString, 0, 1, 0.25}, {"Sharpness % ", 0, 1, 0.25}, {kFreqString, 0, 8, 1}},
        .hook = f24_Technoid_hook,
    },
    {
        .id = 53, KV_EVAL(f24_rivernetwork),
        .handler = f24_family_handler, .name = " Vein network ",
        .params = {{kAmpString, 0, 8, 2}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f24_rivernetwork_hook,
    },
    {
        .id = 54, KV_EVAL(f24_fractalclouds),
        .handler = f24_family_handler, .name = " Fractal Shaded Clouds ",
        .params = {{kAmpString, 0, 4, 2}, {"Shadow offset % ", 0, 1, 0.5}, {kFreqString, 0, 16, 2}},
        .defaults = {.rareMutation = true},
        .hook = f24_fractalclouds_hook,
    },
    {
        .id = 55, KV_EVAL_HANDLER(f24_packedMIN, f24_packedMIN_handler), .name = " Packed Alpha Min",
        .facts = kFactPackedInput,
    },
    {
        .id = 56, KV_EVAL(f24_procTechNoises),
        .handler = f24_family_handler, .name = " Tech Noise #",
        // p1 = trunc(27a), a whole mode named by the hook from list 2401.
        .params = {{"", 0.0, 27.0, 2.0, true}, {kColorCycle, 0.0, 1.0, 0.25}, {kFreqString, 0.0, 64.0, 4.0}},
        .defaults = {.optionKind = 5, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f24_procTechNoises_hook,
    },
    {
        .id = 57, KV_EVAL(f24_xyza_pyranet),
        .handler = f24_family_handler, .name = " XYza Tek Pyramid ",
        .params = {{kScaleString, 0, 8, 1}, {"Sparseness ", 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_pyranet_hook,
    },
    {
        .id = 58, KV_EVAL(f24_CityNoises),
        .handler = f24_family_handler, .name = " City Maps # (xziy)",
        // p1 = trunc(9a), a whole mode named by the hook from list 2402.
        .params = {{"", 0.0, 9.0, 4.0, true}, {kAmpString, 0.0, 4.0, 1.0}, {kFreqString, 0.0, 8.0, 2.0}},
        .defaults = {.inputKind = 8, .outputKind = 12, .optionKind = 5, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f24_CityNoises_hook,
    },
    {
        .id = 59, KV_EVAL(f24_blurredmovie),
        .handler = f24_family_handler, .name = " RGBa Blurred Pict/Movie ",
        .params = {{kSizeString, 0.0625, 4, 1}, {"Contrast ", 0, 2, 1}, {"Blur ", 0, 1, 0.5}},
        .hook = f24_blurredmovie_hook,
        .memory = kOwnsBlurBuffer,
        .facts = kFactPictureInput,
    },
    {
        .id = 60, KV_EVAL(f24_packedMorph),
        .handler = f24_family_handler, .name = " Packed Morph",
        .params = {{"Interpolate A->B ", 0, 1, 0.5}, {"Color Feather % ", 0, 1, 0.5}},
        .defaults = {.inputKind = 1},
        .hook = f24_packedMorph_hook,
    },
};

// Recursion is a whole number 0..32; p3 is absent.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f24_recurtree),
    .handler = f24_family_handler, .name = " Compiled tree",
    .params = {{"Blend ", 0.0, 1.0, 1.0}, {kRecurseString, 0.0, 32.0, 0.0, true}},
    .hook = f24_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Narrowing kMenuSeparator to uint8_t lets it sit in the same byte array as the ids, so its value
// has to survive the conversion and must differ from each id of the family, now 0 to 60. A
// component given that number could not be told from a separator in the array.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Each id from 0 to 60 stands here exactly once, and five separators bring the length to 66. The
// order is easiest to follow in steps of three: positions 0, 3, 6, 9 and 12 hold ids 0, 1, 40, 41
// and 32, all XYza components, and that run goes on to id 57 at position 30 before the separator
// at 33. Positions 2, 5, 8 and 11 hold 31, 39, 10 and 11, which are noises and facets. One entry
// put in or taken out therefore moves all later entries into another run; change entries in
// threes, or swap them in place, to keep the groups together. The bound is written out: a longer
// list does not compile, but a shorter one is filled up with zeros, and zero is a real id (XYza
// Tiles), not a blank.
const uint8_t gMap_2in4out[66] = {
    0, 4, 31, 1, 6, 39, 40, 5, 10, 41, 7, 11, 32, 8, 25, 3, 36, 12, 2, 38, 26, 9, 49, 13, 34, 50,
    27, 33, 20, 30, 57, 19, 46, kSep, 37, 48, 21, 47, 53, 22, 52, kSep, 23, 54, 14, 24, kSep, 44, 51, 28,
    15, 43, 29, 55, 42, 17, 45, 59, 18, 16, kSep, kSep, 35, 58, 56, 60,
};
// The count comes from the array's declared bound, so it takes in the separators: 66 entries for
// 61 components. It must not be used as a number of components, nor a menu position as an id;
// position 1, for example, holds id 4. The table refers to the array and does not own it, which
// works because both have static storage.
const MenuTable kMenu_2in4out = {gMap_2in4out, static_cast<int16_t>(std::size(gMap_2in4out))};

// The link between the rows, the menu and the rest of the program: kRows and kHolder are local to
// this source file and are reached from outside through the pointers here. The rows stand in id
// order with no gaps, so row i has id i; keep that when adding one. rowCount follows the array,
// but idCount is a literal, so a new component with id 61 needs its row, idCount raised to 62 and
// an entry in the menu array. defaultId is an id and not a menu position: 4 is Mondrian. The
// holder is kept out of kRows, so neither count includes it. constinit makes the build fail if any
// initialiser, family_shape included, needs run-time work, so static constructors elsewhere can
// read the table whatever their order.
constinit const FamilyTable kF24Family = {
    .shape = family_shape(kF24),
    .idCount = 61, .defaultId = 4, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in4out,
};

// The handler named by the holder and by each row except id 55, which brings
// f24_packedMIN_handler. The hooks in the rows share this signature, and those of the shape
// components act on kMsgPrepare alone, filling the node's work area that their evaluators read.
// Preparation must thus come before the first evaluation and again after a parameter changes,
// since evaluators mix stored and live values. For f24_PolyN with radius 2 the hook stores k = 4 /
// 2 = 2 and the centre gets (2 − 0) · 2 = 4; with the radius raised to 4 and no new preparation,
// it would get (4 − 0) · 2 = 8.
void f24_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // The message and its three pointers go on unchanged; the one thing added is the family table,
    // which the handler signature has no place for. As this single body serves 60 rows and the
    // holder, a special case written here would touch them all. Behaviour for one component
    // belongs in its hook, or in a handler of its own as id 55 has.
    AnswerForFamily(kF24Family, node, message, a, b, c);
}
