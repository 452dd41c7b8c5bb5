// Component table of family f24 (two inputs, four outputs (RGBa)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/planar_colour/f24_components.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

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
    KV_STUB(10, f24_ridgednoise, f24_family_handler, " Ridged noise "),
    KV_STUB(11, f24_fractalFacets, f24_family_handler, " Fractal facets"),
    KV_STUB(12, f24_lunargranit, f24_family_handler, " Lunar Granite noise "),
    KV_STUB(13, f24_lichenrocks, f24_family_handler, " Lichen rocks "),
    with_facts(KV_STUB(14, f24_packedlerp, f24_family_handler, " Packed Crossfade"), kFactPackedInput),
    with_facts(KV_STUB(15, f24_packedmax, f24_family_handler, " Packed Alpha Max"), kFactPackedInput),
    with_facts(KV_STUB(16, f24_packedalpha, f24_family_handler, " Packed Alpha blend "), kFactPackedInput),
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
    KV_STUB(19, f24_Randomcircles, f24_family_handler, " Random Circles"),
    KV_STUB(20, f24_Randomtriangles, f24_family_handler, " Triangle Random Mesh"),
    KV_STUB(21, f24_PolyN, f24_family_handler, " Color Polygon N "),
    KV_STUB(22, f24_Circle, f24_family_handler, " Color Circle "),
    KV_STUB(23, f24_Line, f24_family_handler, " Color Line "),
    KV_STUB(24, f24_NeonLine, f24_family_handler, " Color Neon Line "),
    KV_STUB(25, f24_dunes, f24_family_handler, " Dunes "),
    KV_STUB(26, f24_rocks, f24_family_handler, " Rocks "),
    KV_STUB(27, f24_beachrocks, f24_family_handler, " Pebbles "),
    KV_STUB(28, f24_EGLine, f24_family_handler, " Interlaced Grid "),
    {
        .id = 29, KV_EVAL(f24_XTile),
        .handler = f24_family_handler, .name = " Color Tiles ",
        .params = {{kColorCycle, 0, 1, 0.5}, {kPhaseString, -1, 1, 0}, {kFreqString, 0, 8, 1}},
        .hook = f24_tiles_hook,
    },
    KV_STUB(30, f24_domerocknoise, f24_family_handler, " Dome Rock "),
    KV_STUB(31, f24_multifractal, f24_family_handler, " MultiFractal noise "),
    {
        .id = 32, KV_EVAL(f24_xyza_Radial),
        .handler = f24_family_handler, .name = " XYza Polar Tile",
        .params = {{kSizeString, 0, 4, 1}, {"Tile # ", 1, 32, 8, true}, {kPhaseString, -32, 32, 4}},
        .defaults = {.outputKind = 11},
        .hook = f24_xyza_Radial_hook,
    },
    with_output_kind(KV_STUB(33, f24_xyza_Escher, f24_family_handler, " XYza Escher Disk "), 11),
    with_output_kind(KV_STUB(34, f24_xyza_Appolon, f24_family_handler, " Appolonian Gasket"), 11),
    with_facts(KV_STUB(35, f24_packedacomp, f24_family_handler, " Packed Alpha Compose"), kFactPackedInput),
    KV_STUB(36, f24_RegionA, f24_family_handler, " Random sticks "),
    KV_STUB(37, f24_starfield, f24_family_handler, " Color Stars"),
    KV_STUB(38, f24_RegionB, f24_family_handler, " Slanted disk noise "),
    KV_STUB(39, f24_sparceMF, f24_family_handler, " Sparse MultiFractal "),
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
    KV_STUB(43, f24_halfplane, f24_family_handler, " RGBa half plane "),
    with_facts(KV_STUB(44, f24_packedadd, f24_family_handler, " Packed Add"), kFactPackedInput),
    with_facts(KV_STUB(45, f24_packedmul, f24_family_handler, " Packed Alpha Mul"), kFactPackedInput),
    KV_STUB(46, f24_fractcurves, f24_family_handler, " Fractal Curves "),
    KV_STUB(47, f24_fractfutur, f24_family_handler, " Random Domes"),
    KV_STUB(48, f24_earthrocks, f24_family_handler, " Earth Cracks "),
    KV_STUB(49, f24_PolyA, f24_family_handler, " Random Polygons A"),
    KV_STUB(50, f24_PolyB, f24_family_handler, " Random Polygons B"),
    KV_STUB(51, f24_gaussian, f24_family_handler, " Gaussian Dot "),
    {
        .id = 52, KV_EVAL(f24_Technoid),
        .handler = f24_family_handler, .name = " Time R-patchwork",
        .params = {{kAmpString, 0, 1, 0.25}, {"Sharpness % ", 0, 1, 0.25}, {kFreqString, 0, 8, 1}},
        .hook = f24_Technoid_hook,
    },
    KV_STUB(53, f24_rivernetwork, f24_family_handler, " Vein network "),
    KV_STUB(54, f24_fractalclouds, f24_family_handler, " Fractal Shaded Clouds "),
    with_facts(KV_STUB(55, f24_packedMIN, f24_family_handler, " Packed Alpha Min"), kFactPackedInput),
    KV_STUB(56, f24_procTechNoises, f24_family_handler, " Tech Noise #"),
    with_output_kind(KV_STUB(57, f24_xyza_pyranet, f24_family_handler, " XYza Tek Pyramid "), 11),
    KV_STUB(58, f24_CityNoises, f24_family_handler, " City Maps # (xziy)"),
    {
        .id = 59, KV_EVAL(f24_blurredmovie),
        .handler = f24_family_handler, .name = " RGBa Blurred Pict/Movie ",
        .params = {{kSizeString, 0.0625, 4, 1}, {"Contrast ", 0, 2, 1}, {"Blur ", 0, 1, 0.5}},
        .hook = f24_blurredmovie_hook,
        .memory = kOwnsBlurBuffer,
        .facts = kFactPictureInput,
    },
    KV_STUB(60, f24_packedMorph, f24_family_handler, " Packed Morph"),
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
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_2in4out[66] = {
    0, 4, 31, 1, 6, 39, 40, 5, 10, 41, 7, 11, 32, 8, 25, 3, 36, 12, 2, 38, 26, 9, 49, 13, 34, 50,
    27, 33, 20, 30, 57, 19, 46, kSep, 37, 48, 21, 47, 53, 22, 52, kSep, 23, 54, 14, 24, kSep, 44, 51, 28,
    15, 43, 29, 55, 42, 17, 45, 59, 18, 16, kSep, kSep, 35, 58, 56, 60,
};
const MenuTable kMenu_2in4out = {gMap_2in4out, static_cast<int16_t>(std::size(gMap_2in4out))};

constinit const FamilyTable kF24Family = {
    .shape = family_shape(kF24),
    .idCount = 61, .defaultId = 4, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in4out,
};

void f24_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF24Family, node, message, a, b, c);
}
