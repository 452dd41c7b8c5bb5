// Component table of family f24 (two inputs, four outputs (RGBa)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

// The xyza components give x, y, z and alpha (output kind 11); the blurred
// movie keeps a blurred-picture buffer of its own.
constexpr ComponentRow kRows[] = {
    with_output_kind(KV_STUB(0, f24_xyza_Tiles, f24_family_handler, " XYza Tiles"), 11),
    with_output_kind(KV_STUB(1, f24_xyza_Facets, f24_family_handler, " XYza Facet Space "), 11),
    with_output_kind(KV_STUB(2, f24_xyza_Spots, f24_family_handler, " XYza Sparse Spot "), 11),
    with_output_kind(KV_STUB(3, f24_xyza_QuantizeSpots, f24_family_handler, " XYza Quantizer Spot "), 11),
    KV_STUB(4, f24_mondrian, f24_family_handler, " Mondrian "),
    KV_STUB(5, f24_OMaze, f24_family_handler, " Orthogonal Maze"),
    KV_STUB(6, f24_cityblock, f24_family_handler, " City Blocks "),
    KV_STUB(7, f24_hexaMaze, f24_family_handler, " Hexagonal Maze"),
    KV_STUB(8, f24_litLedround, f24_family_handler, " Light LED Array"),
    with_output_kind(KV_STUB(9, f24_xyza_TSpots, f24_family_handler, " XYza Tiled Spot "), 11),
    KV_STUB(10, f24_ridgednoise, f24_family_handler, " Ridged noise "),
    KV_STUB(11, f24_fractalFacets, f24_family_handler, " Fractal facets"),
    KV_STUB(12, f24_lunargranit, f24_family_handler, " Lunar Granite noise "),
    KV_STUB(13, f24_lichenrocks, f24_family_handler, " Lichen rocks "),
    with_facts(KV_STUB(14, f24_packedlerp, f24_family_handler, " Packed Crossfade"), kFactPackedInput),
    with_facts(KV_STUB(15, f24_packedmax, f24_family_handler, " Packed Alpha Max"), kFactPackedInput),
    with_facts(KV_STUB(16, f24_packedalpha, f24_family_handler, " Packed Alpha blend "), kFactPackedInput),
    KV_STUB(17, f24_TriTile, f24_family_handler, " Color Triangle Tiles "),
    KV_STUB(18, f24_HexaTile, f24_family_handler, " Color Hexagonal Tiles "),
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
    KV_STUB(29, f24_XTile, f24_family_handler, " Color Tiles "),
    KV_STUB(30, f24_domerocknoise, f24_family_handler, " Dome Rock "),
    KV_STUB(31, f24_multifractal, f24_family_handler, " MultiFractal noise "),
    with_output_kind(KV_STUB(32, f24_xyza_Radial, f24_family_handler, " XYza Polar Tile"), 11),
    with_output_kind(KV_STUB(33, f24_xyza_Escher, f24_family_handler, " XYza Escher Disk "), 11),
    with_output_kind(KV_STUB(34, f24_xyza_Appolon, f24_family_handler, " Appolonian Gasket"), 11),
    with_facts(KV_STUB(35, f24_packedacomp, f24_family_handler, " Packed Alpha Compose"), kFactPackedInput),
    KV_STUB(36, f24_RegionA, f24_family_handler, " Random sticks "),
    KV_STUB(37, f24_starfield, f24_family_handler, " Color Stars"),
    KV_STUB(38, f24_RegionB, f24_family_handler, " Slanted disk noise "),
    KV_STUB(39, f24_sparceMF, f24_family_handler, " Sparse MultiFractal "),
    with_output_kind(KV_STUB(40, f24_xyza_HexaDTiles, f24_family_handler, " XYza tiled disks"), 11),
    with_output_kind(KV_STUB(41, f24_xyza_jitterdisk, f24_family_handler, " XYza jitter disks"), 11),
    with_facts(KV_STUB(42, f24_colorpict, f24_family_handler, " RGBa Pict/Movie"), kFactPictureInput),
    KV_STUB(43, f24_halfplane, f24_family_handler, " RGBa half plane "),
    with_facts(KV_STUB(44, f24_packedadd, f24_family_handler, " Packed Add"), kFactPackedInput),
    with_facts(KV_STUB(45, f24_packedmul, f24_family_handler, " Packed Alpha Mul"), kFactPackedInput),
    KV_STUB(46, f24_fractcurves, f24_family_handler, " Fractal Curves "),
    KV_STUB(47, f24_fractfutur, f24_family_handler, " Random Domes"),
    KV_STUB(48, f24_earthrocks, f24_family_handler, " Earth Cracks "),
    KV_STUB(49, f24_PolyA, f24_family_handler, " Random Polygons A"),
    KV_STUB(50, f24_PolyB, f24_family_handler, " Random Polygons B"),
    KV_STUB(51, f24_gaussian, f24_family_handler, " Gaussian Dot "),
    KV_STUB(52, f24_Technoid, f24_family_handler, " Time R-patchwork"),
    KV_STUB(53, f24_rivernetwork, f24_family_handler, " Vein network "),
    KV_STUB(54, f24_fractalclouds, f24_family_handler, " Fractal Shaded Clouds "),
    with_facts(KV_STUB(55, f24_packedMIN, f24_family_handler, " Packed Alpha Min"), kFactPackedInput),
    KV_STUB(56, f24_procTechNoises, f24_family_handler, " Tech Noise #"),
    with_output_kind(KV_STUB(57, f24_xyza_pyranet, f24_family_handler, " XYza Tek Pyramid "), 11),
    KV_STUB(58, f24_CityNoises, f24_family_handler, " City Maps # (xziy)"),
    with_facts(with_memory(KV_STUB(59, f24_blurredmovie, f24_family_handler, " RGBa Blurred Pict/Movie "), kOwnsBlurBuffer), kFactPictureInput),
    KV_STUB(60, f24_packedMorph, f24_family_handler, " Packed Morph"),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f24_recurtree, f24_family_handler, " Compiled tree");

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
