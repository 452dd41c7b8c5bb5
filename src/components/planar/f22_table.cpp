// Component table of family f22 (two inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f22_skew", "f22_skew_handler", f22_family_handler),
    stub_row(1, "f22_Sine", "f22_Sine_handler", f22_family_handler),
    with_facts(stub_row(2, "f22_scaleOffset", "f22_scaleOffset_handler", f22_family_handler), kFactKeyframeFree2 | kFactKeyframeFree3 | kFactShiftsViewXY),
    with_facts(stub_row(3, "f22_rotateOffset", "f22_rotateOffset_handler", f22_family_handler), kFactKeyframeUnlimited | kFactMutationKeepsP23),
    stub_row(4, "f22_xplusASine", "f22_xplusASine_handler", f22_family_handler),
    stub_row(5, "f22_waves", "f22_waves_handler", f22_family_handler),
    stub_row(6, "f22_twirl", "f22_twirl_handler", f22_family_handler),
    stub_row(7, "f22_sinwarp", "f22_sinwarp_handler", f22_family_handler),
    stub_row(8, "f22_hexagonalMirrors", "f22_hexagonalMirrors_handler", f22_family_handler),
    stub_row(9, "f22_hexasin", "f22_hexasin_handler", f22_family_handler),
    stub_row(10, "f22_ComplexMap", "f22_ComplexMap_handler", f22_family_handler),
    stub_row(11, "f22_radialstar", "f22_radialstar_handler", f22_family_handler),
    stub_row(12, "f22_random", "f22_random_handler", f22_family_handler),
    stub_row(13, "f22_complexModInvert", "f22_complexModInvert_handler", f22_family_handler),
    stub_row(14, "f22_orbiters", "f22_orbiters_handler", f22_family_handler),
    stub_row(15, "f22_complexinversion", "f22_complexinversion_handler", f22_family_handler),
    stub_row(16, "f22_multitwirls", "f22_multitwirls_handler", f22_family_handler),
    stub_row(17, "f22_fract", "f22_fract_handler", f22_family_handler),
    stub_row(18, "f22_pixelprism", "f22_pixelprism_handler", f22_family_handler),
    stub_row(19, "f22_ComplexMapB", "f22_ComplexMapB_handler", f22_family_handler),
    stub_row(20, "f22_ripples", "f22_ripples_handler", f22_family_handler),
    stub_row(21, "f22_mirrors", "f22_mirrors_handler", f22_family_handler),
    stub_row(22, "f22_mirrors6", "f22_mirrors6_handler", f22_family_handler),
    stub_row(23, "f22_ringspace", "f22_ringspace_handler", f22_family_handler),
    stub_row(24, "f22_polarspace", "f22_polarspace_handler", f22_family_handler),
    stub_row(25, "f22_lowfredRND", "f22_lowfredRND_handler", f22_family_handler),
    stub_row(26, "f22_dirRnd", "f22_dirRnd_handler", f22_family_handler),
    stub_row(27, "f22_Bubbles", "f22_Bubbles_handler", f22_family_handler),
    stub_row(28, "f22_DistMirror", "f22_DistMirror_handler", f22_family_handler),
    stub_row(29, "f22_DisplaceTile", "f22_DisplaceTile_handler", f22_family_handler),
    stub_row(30, "f22_mirrors3", "f22_mirrors3_handler", f22_family_handler),
    stub_row(31, "f22_cristalnoise", "f22_cristalnoise_handler", f22_family_handler),
    stub_row(32, "f22_NBranch", "f22_NBranch_handler", f22_family_handler),
    stub_row(33, "f22_hexaTile", "f22_hexaTile_handler", f22_family_handler),
    stub_row(34, "f22_DiskTile", "f22_DiskTile_handler", f22_family_handler),
    stub_row(35, "f22_Serpiensky", "f22_Serpiensky_handler", f22_family_handler),
    stub_row(36, "f22_unitinversion", "f22_unitinversion_handler", f22_family_handler),
    stub_row(37, "f22_scale", "f22_scale_handler", f22_family_handler),
    stub_row(38, "f22_fractSpace", "f22_fractSpace_handler", f22_family_handler),
    stub_row(39, "f22_smoothfacetspace", "f22_smoothfacetspace_handler", f22_family_handler),
    stub_row(40, "f22_facetspace", "f22_facetspace_handler", f22_family_handler),
    stub_row(41, "f22_facetprism", "f22_facetprism_handler", f22_family_handler),
    stub_row(42, "f22_techdisplace", "f22_techdisplace_handler", f22_family_handler),
    stub_row(43, "f22_spotdisplace", "f22_spotdisplace_handler", f22_family_handler),
    stub_row(44, "f22_splitmove", "f22_splitmove_handler", f22_family_handler),
    stub_row(45, "f22_Techquantize", "f22_Techquantize_handler", f22_family_handler),
    stub_row(46, "f22_facetspaceRotate", "f22_facetspaceRotate_handler", f22_family_handler),
    stub_row(47, "f22_PerlinNoise", "f22_PerlinNoise_handler", f22_family_handler),
    stub_row(48, "f22_multiperlin", "f22_multiperlin_handler", f22_family_handler),
    stub_row(49, "f22_ridgedfractal", "f22_ridgedfractal_handler", f22_family_handler),
    stub_row(50, "f22_timeturbulences", "f22_timeturbulences_handler", f22_family_handler),
    stub_row(51, "f22_multifract", "f22_multifract_handler", f22_family_handler),
    stub_row(52, "f22_ChaosDisA", "f22_ChaosDisA_handler", f22_family_handler),
    stub_row(53, "f22_ChaosDisB", "f22_ChaosDisB_handler", f22_family_handler),
    stub_row(54, "f22_Mirror", "f22_Mirror_handler", f22_family_handler),
    stub_row(55, "f22_orthoMirrors", "f22_orthoMirrors_handler", f22_family_handler),
    stub_row(56, "f22_diskInversering", "f22_diskInversering_handler", f22_family_handler),
    stub_row(57, "f22_infgate", "f22_infgate_handler", f22_family_handler),
    stub_row(58, "f22_Moebius", "f22_Moebius_handler", f22_family_handler),
};

constexpr ComponentRow kHolder = with_facts(stub_row(kHolderId, "f22_recurtree", "f22_recurtree_handler", f22_family_handler), kFactKeyframeFree2 | kFactMutationKeepsP23);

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
