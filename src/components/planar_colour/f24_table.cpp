// Component table of family f24 (two inputs, four outputs (RGBa)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

// The xyza components give x, y, z and alpha (output kind 11); the blurred
// movie keeps a blurred-picture buffer of its own.
constexpr ComponentRow kRows[] = {
    with_output_kind(stub_row(0, "f24_xyza_Tiles", "f24_xyza_Tiles_handler", f24_family_handler), 11),
    with_output_kind(stub_row(1, "f24_xyza_Facets", "f24_xyza_Facets_handler", f24_family_handler), 11),
    with_output_kind(stub_row(2, "f24_xyza_Spots", "f24_xyza_Spots_handler", f24_family_handler), 11),
    with_output_kind(stub_row(3, "f24_xyza_QuantizeSpots", "f24_xyza_QuantizeSpots_handler", f24_family_handler), 11),
    stub_row(4, "f24_mondrian", "f24_mondrian_handler", f24_family_handler),
    stub_row(5, "f24_OMaze", "f24_OMaze_handler", f24_family_handler),
    stub_row(6, "f24_cityblock", "f24_cityblock_handler", f24_family_handler),
    stub_row(7, "f24_hexaMaze", "f24_hexaMaze_handler", f24_family_handler),
    stub_row(8, "f24_litLedround", "f24_litLedround_handler", f24_family_handler),
    with_output_kind(stub_row(9, "f24_xyza_TSpots", "f24_xyza_TSpots_handler", f24_family_handler), 11),
    stub_row(10, "f24_ridgednoise", "f24_ridgednoise_handler", f24_family_handler),
    stub_row(11, "f24_fractalFacets", "f24_fractalFacets_handler", f24_family_handler),
    stub_row(12, "f24_lunargranit", "f24_lunargranit_handler", f24_family_handler),
    stub_row(13, "f24_lichenrocks", "f24_lichenrocks_handler", f24_family_handler),
    with_facts(stub_row(14, "f24_packedlerp", "f24_packedlerp_handler", f24_family_handler), kFactPackedInput),
    with_facts(stub_row(15, "f24_packedmax", "f24_packedmax_handler", f24_family_handler), kFactPackedInput),
    with_facts(stub_row(16, "f24_packedalpha", "f24_packedalpha_handler", f24_family_handler), kFactPackedInput),
    stub_row(17, "f24_TriTile", "f24_TriTile_handler", f24_family_handler),
    stub_row(18, "f24_HexaTile", "f24_HexaTile_handler", f24_family_handler),
    stub_row(19, "f24_Randomcircles", "f24_Randomcircles_handler", f24_family_handler),
    stub_row(20, "f24_Randomtriangles", "f24_Randomtriangles_handler", f24_family_handler),
    stub_row(21, "f24_PolyN", "f24_PolyN_handler", f24_family_handler),
    stub_row(22, "f24_Circle", "f24_Circle_handler", f24_family_handler),
    stub_row(23, "f24_Line", "f24_Line_handler", f24_family_handler),
    stub_row(24, "f24_NeonLine", "f24_NeonLine_handler", f24_family_handler),
    stub_row(25, "f24_dunes", "f24_dunes_handler", f24_family_handler),
    stub_row(26, "f24_rocks", "f24_rocks_handler", f24_family_handler),
    stub_row(27, "f24_beachrocks", "f24_beachrocks_handler", f24_family_handler),
    stub_row(28, "f24_EGLine", "f24_EGLine_handler", f24_family_handler),
    stub_row(29, "f24_XTile", "f24_XTile_handler", f24_family_handler),
    stub_row(30, "f24_domerocknoise", "f24_domerocknoise_handler", f24_family_handler),
    stub_row(31, "f24_multifractal", "f24_multifractal_handler", f24_family_handler),
    with_output_kind(stub_row(32, "f24_xyza_Radial", "f24_xyza_Radial_handler", f24_family_handler), 11),
    with_output_kind(stub_row(33, "f24_xyza_Escher", "f24_xyza_Escher_handler", f24_family_handler), 11),
    with_output_kind(stub_row(34, "f24_xyza_Appolon", "f24_xyza_Appolon_handler", f24_family_handler), 11),
    with_facts(stub_row(35, "f24_packedacomp", "f24_packedacomp_handler", f24_family_handler), kFactPackedInput),
    stub_row(36, "f24_RegionA", "f24_RegionA_handler", f24_family_handler),
    stub_row(37, "f24_starfield", "f24_starfield_handler", f24_family_handler),
    stub_row(38, "f24_RegionB", "f24_RegionB_handler", f24_family_handler),
    stub_row(39, "f24_sparceMF", "f24_sparceMF_handler", f24_family_handler),
    with_output_kind(stub_row(40, "f24_xyza_HexaDTiles", "f24_xyza_HexaDTiles_handler", f24_family_handler), 11),
    with_output_kind(stub_row(41, "f24_xyza_jitterdisk", "f24_xyza_jitterdisk_handler", f24_family_handler), 11),
    with_facts(stub_row(42, "f24_colorpict", "f24_colorpict_handler", f24_family_handler), kFactPictureInput),
    stub_row(43, "f24_halfplane", "f24_halfplane_handler", f24_family_handler),
    with_facts(stub_row(44, "f24_packedadd", "f24_packedadd_handler", f24_family_handler), kFactPackedInput),
    with_facts(stub_row(45, "f24_packedmul", "f24_packedmul_handler", f24_family_handler), kFactPackedInput),
    stub_row(46, "f24_fractcurves", "f24_fractcurves_handler", f24_family_handler),
    stub_row(47, "f24_fractfutur", "f24_fractfutur_handler", f24_family_handler),
    stub_row(48, "f24_earthrocks", "f24_earthrocks_handler", f24_family_handler),
    stub_row(49, "f24_PolyA", "f24_PolyA_handler", f24_family_handler),
    stub_row(50, "f24_PolyB", "f24_PolyB_handler", f24_family_handler),
    stub_row(51, "f24_gaussian", "f24_gaussian_handler", f24_family_handler),
    stub_row(52, "f24_Technoid", "f24_Technoid_handler", f24_family_handler),
    stub_row(53, "f24_rivernetwork", "f24_rivernetwork_handler", f24_family_handler),
    stub_row(54, "f24_fractalclouds", "f24_fractalclouds_handler", f24_family_handler),
    with_facts(stub_row(55, "f24_packedMIN", "f24_packedMIN_handler", f24_family_handler), kFactPackedInput),
    stub_row(56, "f24_procTechNoises", "f24_procTechNoises_handler", f24_family_handler),
    with_output_kind(stub_row(57, "f24_xyza_pyranet", "f24_xyza_pyranet_handler", f24_family_handler), 11),
    stub_row(58, "f24_CityNoises", "f24_CityNoises_handler", f24_family_handler),
    with_facts(with_memory(stub_row(59, "f24_blurredmovie", "f24_blurredmovie_handler", f24_family_handler), kOwnsBlurBuffer), kFactPictureInput),
    stub_row(60, "f24_packedMorph", "f24_packedMorph_handler", f24_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f24_recurtree", "f24_recurtree_handler", f24_family_handler);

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
