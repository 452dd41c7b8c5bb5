// Component table of family f31 (three inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

// Pack gives a packed three-channel link (output kind 2).
constexpr ComponentRow kRows[] = {
    stub_row(0, "f31_affine", "f31_affine_handler", f31_family_handler),
    stub_row(1, "f31_mosaic", "f31_mosaic_handler", f31_family_handler),
    stub_row(2, "f31_mul", "f31_mul_handler", f31_family_handler),
    stub_row(3, "f31_distance", "f31_distance_handler", f31_family_handler),
    stub_row(4, "f31_sinmul", "f31_sinmul_handler", f31_family_handler),
    stub_row(5, "f31_sinadd", "f31_sinadd_handler", f31_family_handler),
    stub_row(6, "f31_sinshader", "f31_sinshader_handler", f31_family_handler),
    stub_row(7, "f31_circles", "f31_circles_handler", f31_family_handler),
    stub_row(8, "f31_blend", "f31_blend_handler", f31_family_handler),
    stub_row(9, "f31_fractalA", "f31_fractalA_handler", f31_family_handler),
    stub_row(10, "f31_JuliaSets", "f31_JuliaSets_handler", f31_family_handler),
    stub_row(11, "f31_zbubbles", "f31_zbubbles_handler", f31_family_handler),
    stub_row(12, "f31_minmax", "f31_minmax_handler", f31_family_handler),
    stub_row(13, "f31_max", "f31_max_handler", f31_family_handler),
    stub_row(14, "f31_FerroMagnet", "f31_FerroMagnet_handler", f31_family_handler),
    stub_row(15, "f31_mandel", "f31_mandel_handler", f31_family_handler),
    stub_row(16, "f31_persrandom", "f31_persrandom_handler", f31_family_handler),
    stub_row(17, "f31_persturbulence", "f31_persturbulence_handler", f31_family_handler),
    stub_row(18, "f31_perstechno", "f31_perstechno_handler", f31_family_handler),
    stub_row(19, "f31_fractalLines", "f31_fractalLines_handler", f31_family_handler),
    stub_row(20, "f31_Naffine", "f31_Naffine_handler", f31_family_handler),
    stub_row(21, "f31_addmul", "f31_addmul_handler", f31_family_handler),
    stub_row(22, "f31_random3d", "f31_random3d_handler", f31_family_handler),
    stub_row(23, "f31_fractalnoise", "f31_fractalnoise_handler", f31_family_handler),
    stub_row(24, "f31_grid3d", "f31_grid3d_handler", f31_family_handler),
    stub_row(25, "f31_spots3d", "f31_spots3d_handler", f31_family_handler),
    stub_row(26, "f31_Bubble3d", "f31_Bubble3d_handler", f31_family_handler),
    with_output_kind(stub_row(27, "f31_Pack", "f31_Pack_handler", f31_family_handler), 2),
    stub_row(28, "f31_cristalnoise", "f31_cristalnoise_handler", f31_family_handler),
    stub_row(29, "f31_stratanoise", "f31_stratanoise_handler", f31_family_handler),
    stub_row(30, "f31_techno3d", "f31_techno3d_handler", f31_family_handler),
    stub_row(31, "f31_rndlines", "f31_rndlines_handler", f31_family_handler),
    stub_row(32, "f31_xmypz", "f31_xmypz_handler", f31_family_handler),
    stub_row(33, "f31_rlines", "f31_rlines_handler", f31_family_handler),
    stub_row(34, "f31_fractalstucco", "f31_fractalstucco_handler", f31_family_handler),
    stub_row(35, "f31_multifractal", "f31_multifractal_handler", f31_family_handler),
    stub_row(36, "f31_z_multifractal", "f31_z_multifractal_handler", f31_family_handler),
    stub_row(37, "f31_z_ridgedfractal", "f31_z_ridgedfractal_handler", f31_family_handler),
    stub_row(38, "f31_MultiCubicFract", "f31_MultiCubicFract_handler", f31_family_handler),
    stub_row(39, "f31_PerlinNoise", "f31_PerlinNoise_handler", f31_family_handler),
    stub_row(40, "f31_displace_byalt", "f31_displace_byalt_handler", f31_family_handler),
    stub_row(41, "f31_compose_byalt", "f31_compose_byalt_handler", f31_family_handler),
    stub_row(42, "f31_RndMix", "f31_RndMix_handler", f31_family_handler),
    stub_row(43, "f31_multiperlin", "f31_multiperlin_handler", f31_family_handler),
    stub_row(44, "f31_ridgedfractal", "f31_ridgedfractal_handler", f31_family_handler),
    stub_row(45, "f31_lunarrock", "f31_lunarrock_handler", f31_family_handler),
    stub_row(46, "f31_fractalstrings", "f31_fractalstrings_handler", f31_family_handler),
    stub_row(47, "f31_bubblerock", "f31_bubblerock_handler", f31_family_handler),
    stub_row(48, "f31_stonescluster", "f31_stonescluster_handler", f31_family_handler),
    stub_row(49, "f31_puffyClouds", "f31_puffyClouds_handler", f31_family_handler),
    stub_row(50, "f31_ocean", "f31_ocean_handler", f31_family_handler),
    stub_row(51, "f31_fractsilex", "f31_fractsilex_handler", f31_family_handler),
    stub_row(52, "f31_fractBubble3d", "f31_fractBubble3d_handler", f31_family_handler),
    stub_row(53, "f31_voronoi3d", "f31_voronoi3d_handler", f31_family_handler),
    stub_row(54, "f31_altocumulus", "f31_altocumulus_handler", f31_family_handler),
    stub_row(55, "f31_shapes", "f31_shapes_handler", f31_family_handler),
    stub_row(56, "f31_ShapeDisplace", "f31_ShapeDisplace_handler", f31_family_handler),
    stub_row(57, "f31_Dnoises", "f31_Dnoises_handler", f31_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f31_recurtree", "f31_recurtree_handler", f31_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_3in1out[69] = {
    0, 24, 22, 20, 5, 39, 3, 4, 43, 21, 30, 23, 32, 26, 35, 2, 25, 38, 12, 53, 44, 13, kSep, kSep, kSep, 55,
    57, 8, kSep, 45, 41, 16, 46, 40, 17, 47, 42, 18, 29, kSep, 9, 28, 56, 15, 34, kSep, 10, 49, 6, 14, 54,
    7, kSep, 50, 11, 19, 31, 1, 36, 33, kSep, 37, 51, 27, 48, 52, kSep, kSep, kSep,
};
const MenuTable kMenu_3in1out = {gMap_3in1out, static_cast<int16_t>(std::size(gMap_3in1out))};

constinit const FamilyTable kF31Family = {
    .shape = family_shape(kF31),
    .idCount = 58, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in1out,
};

void f31_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF31Family, node, message, a, b, c);
}
