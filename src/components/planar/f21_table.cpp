// Component table of family f21 (two inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "engine/menu_tables.h"
#include "engine/tree_traversal.h"

namespace {

// The blurred movie keeps a blurred-picture buffer of its own.
constexpr ComponentRow kRows[] = {
    stub_row(0, "f21_affine", "f21_affine_handler", f21_family_handler),
    stub_row(1, "f21_add", "f21_add_handler", f21_family_handler),
    stub_row(2, "f21_mul", "f21_mul_handler", f21_family_handler),
    stub_row(3, "f21_distance", "f21_distance_handler", f21_family_handler),
    stub_row(4, "f21_Grid", "f21_grid_handler", f21_family_handler),
    stub_row(5, "f21_Sines", "f21_Sines_handler", f21_family_handler),
    stub_row(6, "f21_xplusASine", "f21_xplusASine_handler", f21_family_handler),
    stub_row(7, "f21_radial", "f21_radial_handler", f21_family_handler),
    stub_row(8, "f21_hexaSines", "f21_hexaSines_handler", f21_family_handler),
    stub_row(9, "f21_hexagrid", "f21_hexagrid_handler", f21_family_handler),
    stub_row(10, "f21_difference", "f21_difference_handler", f21_family_handler),
    stub_row(11, "f21_random", "f21_random_handler", f21_family_handler),
    stub_row(12, "f21_fractalnoise", "f21_fractalnoise_handler", f21_family_handler),
    stub_row(13, "f21_circles", "f21_circles_handler", f21_family_handler),
    stub_row(14, "f21_Dynamo", "f21_Dynamo_handler", f21_family_handler),
    stub_row(15, "f21_ripples", "f21_ripples_handler", f21_family_handler),
    stub_row(16, "f21_sinxy", "f21_sinxy_handler", f21_family_handler),
    stub_row(17, "f21_MinMax", "f21_MinMax_handler", f21_family_handler),
    stub_row(18, "f21_Cones", "f21_Cones_handler", f21_family_handler),
    stub_row(19, "f21_Bubbles", "f21_Bubbles_handler", f21_family_handler),
    stub_row(20, "f21_mosaic", "f21_mosaic_handler", f21_family_handler),
    stub_row(21, "f21_LowFreqRandom", "f21_LowFreqRandom_handler", f21_family_handler),
    stub_row(22, "f21_MinMaxAdd", "f21_MinMaxAdd_handler", f21_family_handler),
    stub_row(23, "f21_discretRandom", "f21_discretRandom_handler", f21_family_handler),
    stub_row(24, "f21_recursivepyramid", "f21_recursivepyramid_handler", f21_family_handler),
    stub_row(25, "f21_PerlinNoise", "f21_PerlinNoise_handler", f21_family_handler),
    stub_row(26, "f21_DiffNoise", "f21_DiffNoise_handler", f21_family_handler),
    stub_row(27, "f21_LinesNoise", "f21_LinesNoise_handler", f21_family_handler),
    stub_row(28, "f21_fractalLines", "f21_fractalLines_handler", f21_family_handler),
    stub_row(29, "f21_StarField", "f21_StarField_handler", f21_family_handler),
    stub_row(30, "f21_movie", "f21_movie_handler", f21_family_handler),
    stub_row(31, "f21_movieSym", "f21_movieSym_handler", f21_family_handler),
    stub_row(32, "f21_pyranoise", "f21_pyranoise_handler", f21_family_handler),
    stub_row(33, "f21_line", "f21_line_handler", f21_family_handler),
    with_memory(stub_row(34, "f21_blurredmovie", "f21_blurredmovie_handler", f21_family_handler), kOwnsBlurBuffer),
    stub_row(35, "f21_hexatile", "f21_hexatile_handler", f21_family_handler),
    stub_row(36, "f21_branchpat", "f21_branchpat_handler", f21_family_handler),
    stub_row(37, "f21_branchpat2", "f21_branchpat2_handler", f21_family_handler),
    stub_row(38, "f21_losange", "f21_losange_handler", f21_family_handler),
    stub_row(39, "f21_cristalnoise", "f21_cristalnoise_handler", f21_family_handler),
    stub_row(40, "f21_Sbranchpat", "f21_Sbranchpat_handler", f21_family_handler),
    stub_row(41, "f21_gaussianDot", "f21_gaussianDot_handler", f21_family_handler),
    stub_row(42, "f21_Craters", "f21_Craters_handler", f21_family_handler),
    stub_row(43, "f21_multifract", "f21_multifract_handler", f21_family_handler),
    stub_row(44, "f21_crossfade", "f21_crossfade_handler", f21_family_handler),
    stub_row(45, "f21_distance2", "f21_distance2_handler", f21_family_handler),
    stub_row(46, "f21_voronoi", "f21_voronoi_handler", f21_family_handler),
    stub_row(47, "f21_ridgedfractal", "f21_ridgedfractal_handler", f21_family_handler),
    stub_row(48, "f21_mazeA", "f21_mazeA_handler", f21_family_handler),
    stub_row(49, "f21_sparcefractal", "f21_sparcefractal_handler", f21_family_handler),
    stub_row(50, "f21_erodedfractal", "f21_erodedfractal_handler", f21_family_handler),
    stub_row(51, "f21_lightnings", "f21_lightnings_handler", f21_family_handler),
    stub_row(52, "f21_multiRidged", "f21_multiRidged_handler", f21_family_handler),
    stub_row(53, "f21_multiperlin", "f21_multiperlin_handler", f21_family_handler),
    stub_row(54, "f21_lunarrock", "f21_lunarrock_handler", f21_family_handler),
    stub_row(55, "f21_bubblerock", "f21_bubblerock_handler", f21_family_handler),
    stub_row(56, "f21_ridgedtomf", "f21_ridgedtomf_handler", f21_family_handler),
    stub_row(57, "f21_stonescluster", "f21_stonescluster_handler", f21_family_handler),
    stub_row(58, "f21_addmax", "f21_addmax_handler", f21_family_handler),
    stub_row(59, "f21_sharpfaultrock", "f21_sharpfaultrock_handler", f21_family_handler),
    stub_row(60, "f21_volcanoes", "f21_volcanoes_handler", f21_family_handler),
    stub_row(61, "f21_Mathutils", "f21_Mathutils_handler", f21_family_handler),
    stub_row(62, "f21_shapes", "f21_shapes_handler", f21_family_handler),
    stub_row(63, "f21_procTechNoises", "f21_procTechNoises_handler", f21_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f21_recurtree", "f21_recurtree_handler", f21_family_handler);

}  // namespace

constinit const FamilyTable kF21Family = {
    .type = kF21, .name = "f21", .inputs = 2, .outputs = 1, .inputKind = 8, .outputKind = 1,
    .idCount = 64, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in1out,
};

void f21_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF21Family, node, message, a, b, c);
}
