// Component table of family f21 (two inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/planar/f21_components.h"
#include "components/shared/frequency_option.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The blurred movie keeps a blurred-picture buffer of its own.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, .evalName = "f21_affine", .eval = f21_affine, .handlerName = "f21_affine_handler",
        .handler = f21_family_handler, .name = " Ax+By+C",
        // Scale X and Y: option mode 0's range here; the hook maps the other modes.
        .params = {{"Scale X ", -16.0, 16.0, 1.0}, {"Scale Y ", -16.0, 16.0, 1.0}, {"Add    ", -8.0, 8.0, 0.0}},
        .defaults = {.optionKind = 3, .optionMode = 0},
        .hook = f21_affine_hook,
    },
    {
        .id = 1, .evalName = "f21_add", .eval = f21_add, .handlerName = "f21_add_handler",
        .handler = f21_family_handler, .name = " Distance*(x + y)",
        .params = {{kOffsetString.c_str(), -2.0, 2.0, 0.0}, {kAmpString.c_str(), -2.0, 2.0, 0.0}},
        .hook = f21_add_hook,
    },
    {
        .id = 2, .evalName = "f21_mul", .eval = f21_mul, .handlerName = "f21_mul_handler",
        .handler = f21_family_handler, .name = " Multiply (x+A)*(y+B)",
        .params = {{kOffsetXString.c_str(), -kPi, kPi, 0.0}, {kOffsetYString.c_str(), -kPi, kPi, 0.0}},
    },
    with_facts(stub_row(3, "f21_distance", "f21_distance_handler", f21_family_handler), kFactRandomMotionP1),
    stub_row(4, "f21_Grid", "f21_grid_handler", f21_family_handler),
    stub_row(5, "f21_Sines", "f21_Sines_handler", f21_family_handler),
    stub_row(6, "f21_xplusASine", "f21_xplusASine_handler", f21_family_handler),
    stub_row(7, "f21_radial", "f21_radial_handler", f21_family_handler),
    stub_row(8, "f21_hexaSines", "f21_hexaSines_handler", f21_family_handler),
    stub_row(9, "f21_hexagrid", "f21_hexagrid_handler", f21_family_handler),
    {
        .id = 10, .evalName = "f21_difference", .eval = f21_difference, .handlerName = "f21_difference_handler",
        .handler = f21_family_handler, .name = " Difference",
        .params = {{kAmpString.c_str(), 0.5, 2.0, 1.0}},
    },
    {
        .id = 11, .evalName = "f21_random", .eval = f21_random, .handlerName = "f21_random_handler",
        .handler = f21_family_handler, .name = " Random noise",
        .params = {{kAmpString.c_str(), 0, 1.5, 1}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 32, 2}},
        .hook = f21_random_hook,
    },
    {
        .id = 12, .evalName = "f21_fractalnoise", .eval = f21_fractalnoise, .handlerName = "f21_fractalnoise_handler",
        .handler = f21_family_handler, .name = " Fractal noise",
        .params = {{kAmpString.c_str(), -2, 4, 1}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_fractalnoise_hook,
    },
    stub_row(13, "f21_circles", "f21_circles_handler", f21_family_handler),
    stub_row(14, "f21_Dynamo", "f21_Dynamo_handler", f21_family_handler),
    stub_row(15, "f21_ripples", "f21_ripples_handler", f21_family_handler),
    with_facts(stub_row(16, "f21_sinxy", "f21_sinxy_handler", f21_family_handler), kFactKeyframeFree2 | kFactKeyframeFree3),
    {
        .id = 17, .evalName = "f21_MinMax", .eval = f21_MinMax, .handlerName = "f21_MinMax_handler",
        .handler = f21_family_handler, .name = " Min <-> Max",
        .params = {{kAmpString.c_str(), 0.125, 2.0, 1.0}, {"Min to Max ", 0.0, 1.0, 1.0}, {"Smoothing ", 0.0, 8.0, 0.0}},
        .hook = f21_MinMax_hook,
    },
    stub_row(18, "f21_Cones", "f21_Cones_handler", f21_family_handler),
    stub_row(19, "f21_Bubbles", "f21_Bubbles_handler", f21_family_handler),
    stub_row(20, "f21_mosaic", "f21_mosaic_handler", f21_family_handler),
    {
        .id = 21, .evalName = "f21_LowFreqRandom", .eval = f21_LowFreqRandom, .handlerName = "f21_LowFreqRandom_handler",
        .handler = f21_family_handler, .name = " Low Freq noise",
        .params = {{kAmpString.c_str(), 0, 4, 1}, {kFreqString.c_str(), -2, 2, 1}, {kPhaseString.c_str(), -32, 32, 0}},
        .hook = f21_LowFreqRandom_hook,
    },
    {
        .id = 22, .evalName = "f21_MinMaxAdd", .eval = f21_MinMaxAdd, .handlerName = "f21_MinMaxAdd_handler",
        .handler = f21_family_handler, .name = " Min+Max",
    },
    stub_row(23, "f21_discretRandom", "f21_discretRandom_handler", f21_family_handler),
    stub_row(24, "f21_recursivepyramid", "f21_recursivepyramid_handler", f21_family_handler),
    {
        .id = 25, .evalName = "f21_PerlinNoise", .eval = f21_PerlinNoise, .handlerName = "f21_PerlinNoise_handler",
        .handler = f21_family_handler, .name = " Perlin noise",
        .params = {{kAmpString.c_str(), 0, 4, 1}, {"Level ", 0, 2, 0.5}, {kFreqString.c_str(), 0, 32, 1}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f21_PerlinNoise_hook,
    },
    {
        .id = 26, .evalName = "f21_DiffNoise", .eval = f21_DiffNoise, .handlerName = "f21_DiffNoise_handler",
        .handler = f21_family_handler, .name = " Bump noise",
        .params = {{kAmpString.c_str(), 0, 8, 2}, {kPhaseString.c_str(), -8, 8, 0.5}, {kFreqString.c_str(), 0, 32, 2}},
        .hook = f21_DiffNoise_hook,
    },
    {
        .id = 27, .evalName = "f21_LinesNoise", .eval = f21_LinesNoise, .handlerName = "f21_LinesNoise_handler",
        .handler = f21_family_handler, .name = " Zebra noise",
        .params = {{kAmpString.c_str(), 0.25, 2, 1}, {"Thickness ", 0, 2, 0.5}, {kFreqString.c_str(), 0.25, 8, 2}},
    },
    {
        .id = 28, .evalName = "f21_fractalLines", .eval = f21_fractalLines, .handlerName = "f21_fractalLines_handler",
        .handler = f21_family_handler, .name = " Fractal Lines",
        .params = {{kAmpString.c_str(), 0.25, 2, 1}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0.125, 4, 1}},
        .defaults = {.rareMutation = true},
    },
    stub_row(29, "f21_StarField", "f21_StarField_handler", f21_family_handler),
    with_facts(stub_row(30, "f21_movie", "f21_movie_handler", f21_family_handler), kFactPictureInput),
    with_facts(stub_row(31, "f21_movieSym", "f21_movieSym_handler", f21_family_handler), kFactPictureInput),
    {
        .id = 32, .evalName = "f21_pyranoise", .eval = f21_pyranoise, .handlerName = "f21_pyranoise_handler",
        .handler = f21_family_handler, .name = " Pyramids",
        .params = {{kAmpString.c_str(), 0, 4, 1}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 4, 1}},
    },
    stub_row(33, "f21_line", "f21_line_handler", f21_family_handler),
    with_facts(with_memory(stub_row(34, "f21_blurredmovie", "f21_blurredmovie_handler", f21_family_handler), kOwnsBlurBuffer), kFactPictureInput),
    stub_row(35, "f21_hexatile", "f21_hexatile_handler", f21_family_handler),
    stub_row(36, "f21_branchpat", "f21_branchpat_handler", f21_family_handler),
    stub_row(37, "f21_branchpat2", "f21_branchpat2_handler", f21_family_handler),
    stub_row(38, "f21_losange", "f21_losange_handler", f21_family_handler),
    {
        .id = 39, .evalName = "f21_cristalnoise", .eval = f21_cristalnoise, .handlerName = "f21_cristalnoise_handler",
        .handler = f21_family_handler, .name = " Crystal noise ",
        .params = {{kAmpString.c_str(), 0, 8, 1}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 8, 1}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_cristalnoise_hook,
    },
    stub_row(40, "f21_Sbranchpat", "f21_Sbranchpat_handler", f21_family_handler),
    stub_row(41, "f21_gaussianDot", "f21_gaussianDot_handler", f21_family_handler),
    stub_row(42, "f21_Craters", "f21_Craters_handler", f21_family_handler),
    {
        .id = 43, .evalName = "f21_multifract", .eval = f21_multifract, .handlerName = "f21_multifract_handler",
        .handler = f21_family_handler, .name = " MultiFractal noise",
        .params = {{kAmpString.c_str(), 0, 4, 1}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .optionMode = 1, .rareMutation = true},
        .hook = f21_multifract_hook,
    },
    {
        .id = 44, .evalName = "f21_crossfade", .eval = f21_crossfade, .handlerName = "f21_crossfade_handler",
        .handler = f21_family_handler, .name = " Interpolate",
        .params = {{"Interpolate ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 45, .evalName = "f21_distance2", .eval = f21_distance2, .handlerName = "f21_distance2_handler",
        .handler = f21_family_handler, .name = " Distance squared",
    },
    {
        .id = 46, .evalName = "f21_voronoi", .eval = f21_voronoi, .handlerName = "f21_voronoi_handler",
        .handler = f21_family_handler, .name = " Cellular",
        .params = {{kAmpString.c_str(), 0, 8, 4}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f21_voronoi_hook,
    },
    {
        .id = 47, .evalName = "f21_ridgedfractal", .eval = f21_ridgedfractal, .handlerName = "f21_ridgedfractal_handler",
        .handler = f21_family_handler, .name = " Ridged fractal noise",
        .params = {{kAmpString.c_str(), 0, 16, 1}, {"Smoothing ", 0, 1, 1}, {kFreqString.c_str(), 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_ridgedfractal_hook,
    },
    {
        .id = 48, .evalName = "f21_mazeA", .eval = f21_mazeA, .handlerName = "f21_mazeA_handler",
        .handler = f21_family_handler, .name = " Maze ",
        .params = {{kAmpString.c_str(), 0, 2, 1}, {"Style ", 0, 1, 0}, {kFreqString.c_str(), 0, 8, 2}},
        .hook = f21_mazeA_hook,
    },
    stub_row(49, "f21_sparcefractal", "f21_sparcefractal_handler", f21_family_handler),
    stub_row(50, "f21_erodedfractal", "f21_erodedfractal_handler", f21_family_handler),
    stub_row(51, "f21_lightnings", "f21_lightnings_handler", f21_family_handler),
    {
        .id = 52, .evalName = "f21_multiRidged", .eval = f21_multiRidged, .handlerName = "f21_multiRidged_handler",
        .handler = f21_family_handler, .name = " Ridged noise",
        .params = {{kAmpString.c_str(), -4, 4, 2}, {"Octaves ", 1, 128, 16}, {kFreqString.c_str(), 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_multiRidged_hook,
    },
    {
        .id = 53, .evalName = "f21_multiperlin", .eval = f21_multiperlin, .handlerName = "f21_multiperlin_handler",
        .handler = f21_family_handler, .name = " Multi Perlin noise",
        .params = {{kAmpString.c_str(), -12, 12, 4}, {"Octaves ", 1, 64, 4}, {kFreqString.c_str(), 0, 32, 1}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f21_multiperlin_hook,
    },
    stub_row(54, "f21_lunarrock", "f21_lunarrock_handler", f21_family_handler),
    stub_row(55, "f21_bubblerock", "f21_bubblerock_handler", f21_family_handler),
    stub_row(56, "f21_ridgedtomf", "f21_ridgedtomf_handler", f21_family_handler),
    stub_row(57, "f21_stonescluster", "f21_stonescluster_handler", f21_family_handler),
    {
        .id = 58, .evalName = "f21_addmax", .eval = f21_addmax, .handlerName = "f21_addmax_handler",
        .handler = f21_family_handler, .name = " Max(x,x*A+y) ",
        .params = {{"x weight ", 0.0, 1.0, 0.5}, {kOffsetYString.c_str(), -kPi, kPi, 0.0}, {"Smoothing ", 0.0, 8.0, 0.5}},
    },
    stub_row(59, "f21_sharpfaultrock", "f21_sharpfaultrock_handler", f21_family_handler),
    stub_row(60, "f21_volcanoes", "f21_volcanoes_handler", f21_family_handler),
    stub_row(61, "f21_Mathutils", "f21_Mathutils_handler", f21_family_handler),
    stub_row(62, "f21_shapes", "f21_shapes_handler", f21_family_handler),
    stub_row(63, "f21_procTechNoises", "f21_procTechNoises_handler", f21_family_handler),
};

// The holder's name is empty; Iterations is a whole number 0..32.
constexpr ComponentRow kHolder = {
    .id = kHolderId, .evalName = "f21_recurtree", .eval = f21_recurtree, .handlerName = "f21_recurtree_handler",
    .handler = f21_family_handler, .name = "",
    .params = {{kScaleString.c_str(), 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f21_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_2in1out[66] = {
    61, 13, 11, 0, 6, 21, 44, 18, 25, 33, 29, 53, 41, 15, 26, 38, 20, 12, 2, 23, 43, 3, 24, 47, 45,
    63, 56, 62, 40, 39, 1, 36, 50, 7, 37, 49, 17, 48, 57, 22, 32, 54, 58, 51, 55, 10, 14, 59, 4,
    27, 52, 9, 28, kSep, 35, kSep, 46, 8, 31, 19, 16, 34, 42, 5, 30, 60,
};
const MenuTable kMenu_2in1out = {gMap_2in1out, static_cast<int16_t>(std::size(gMap_2in1out))};

constinit const FamilyTable kF21Family = {
    .shape = family_shape(kF21),
    .idCount = 64, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in1out,
};

void f21_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF21Family, node, message, a, b, c);
}
