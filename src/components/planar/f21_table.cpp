// Component table of family f21 (two inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/planar/f21_components.h"
#include "components/shared/frequency_option.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// The blurred movie keeps a blurred-picture buffer of its own.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f21_affine),
        .handler = f21_family_handler, .name = " Ax+By+C",
        // Scale X and Y: option mode 0's range here; the hook maps the other modes.
        .params = {{"Scale X ", -16.0, 16.0, 1.0}, {"Scale Y ", -16.0, 16.0, 1.0}, {"Add    ", -8.0, 8.0, 0.0}},
        .defaults = {.optionKind = 3, .optionMode = 0},
        .hook = f21_affine_hook,
    },
    {
        .id = 1, KV_EVAL(f21_add),
        .handler = f21_family_handler, .name = " Distance*(x + y)",
        .params = {{kOffsetString, -2.0, 2.0, 0.0}, {kAmpString, -2.0, 2.0, 0.0}},
        .hook = f21_add_hook,
    },
    {
        .id = 2, KV_EVAL(f21_mul),
        .handler = f21_family_handler, .name = " Multiply (x+A)*(y+B)",
        .params = {{kOffsetXString, -kPi, kPi, 0.0}, {kOffsetYString, -kPi, kPi, 0.0}},
    },
        {
        .id = 3, KV_EVAL(f21_distance),
        .handler = f21_family_handler, .name = " Distance",
        .params = {{kOffsetXString, -4, 4, 0}, {kOffsetYString, -4, 4, 0}, {kAmpString, -16, 16, 1}},
        .hook = f21_distance_hook,
        .facts = kFactRandomMotionP1,
    },
        {
        .id = 4, .evalName = "f21_Grid", .eval = f21_Grid, .handlerName = "f21_grid_handler",
        .handler = f21_family_handler, .name = " Grid",
        .params = {{"Scale X ", 0, 16, 4}, {"Scale Y ", 0, 16, 4}, {kAmpString, 0.5, 16, 4}},
        .defaults = {.optionKind = 1},
        .hook = f21_grid_hook,
    },
        {
        .id = 5, KV_EVAL(f21_Sines),
        .handler = f21_family_handler, .name = " Sin x * Sin y",
        .params = {{kAmpString, -4, 16, 0}, {"Phase X ", -16, 16, 0}, {"Phase Y ", -16, 16, 0}},
    },
        {
        .id = 6, KV_EVAL(f21_xplusASine),
        .handler = f21_family_handler, .name = " x + A Sin y ",
        .params = {{kAmpString, 0, 2, 0.25}, {kFreqString, -4, 4, kPi}},
    },
        {
        .id = 7, KV_EVAL(f21_radial),
        .handler = f21_family_handler, .name = " Radial",
        .params = {{kFreqString, 0.5, 12, 1}},
    },
        {
        .id = 8, KV_EVAL(f21_hexaSines),
        .handler = f21_family_handler, .name = " Hexa sines",
        .params = {{kAmpString, 0.125, 4, 1}},
    },
        {
        .id = 9, KV_EVAL(f21_hexagrid),
        .handler = f21_family_handler, .name = " Hexa grid",
        .params = {{kFreqString, 0.01, 3, 1}, {kAmpString, 0.5, 6, 3}, {kPhaseString, -32, 32, 0}},
    },
    {
        .id = 10, KV_EVAL(f21_difference),
        .handler = f21_family_handler, .name = " Difference",
        .params = {{kAmpString, 0.5, 2.0, 1.0}},
    },
    {
        .id = 11, KV_EVAL(f21_random),
        .handler = f21_family_handler, .name = " Random noise",
        .params = {{kAmpString, 0, 1.5, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .hook = f21_random_hook,
    },
    {
        .id = 12, KV_EVAL(f21_fractalnoise),
        .handler = f21_family_handler, .name = " Fractal noise",
        .params = {{kAmpString, -2, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_fractalnoise_hook,
    },
        {
        .id = 13, KV_EVAL(f21_circles),
        .handler = f21_family_handler, .name = " Circles",
        .params = {{kFreqString, 0.0625, 0.0625 + 6.220685307179586, kPi / 2}, {kSizeString, 0, 1.5, 1}, {"Power ", 0.25, 8, 2}},
        .hook = f21_circles_hook,
    },
        {
        .id = 14, KV_EVAL(f21_Dynamo),
        .handler = f21_family_handler, .name = " Dynamo",
        .params = {{"Rotation ", -2, 2, 1}, {"Phase X ", -2, 2, 0}, {"Phase Y ", -2, 2, 0}},
        .hook = f21_Dynamo_hook,
    },
        {
        .id = 15, KV_EVAL(f21_ripples),
        .handler = f21_family_handler, .name = " Ripples",
        .params = {{"Ripples ", 0, 6, 1}, {kPhaseString, -32, 32, 1}, {kScaleString, 1, 16, kPi}},
        .defaults = {.optionKind = 1},
        .hook = f21_ripples_hook,
    },
        {
        .id = 16, KV_EVAL(f21_sinxy),
        .handler = f21_family_handler, .name = " Sin x + Sin y",
        .params = {{kFreqString, 0, 8, 1}, {"Phase X ", -8, 8, 1}, {"Phase Y ", -8, 8, 1}},
        .hook = f21_sinxy_hook,
        .facts = kFactKeyframeFree2 | kFactKeyframeFree3,
    },
    {
        .id = 17, KV_EVAL(f21_MinMax),
        .handler = f21_family_handler, .name = " Min <-> Max",
        .params = {{kAmpString, 0.125, 2.0, 1.0}, {"Min to Max ", 0.0, 1.0, 1.0}, {"Smoothing ", 0.0, 8.0, 0.0}},
        .hook = f21_MinMax_hook,
    },
        {
        .id = 18, KV_EVAL(f21_Cones),
        .handler = f21_family_handler, .name = " Random Cones ",
        .params = {{kAmpString, -4, 4, 2}, {"Cone size ", 1, 6, 3}, {kFreqString, 0, 6, 1}},
        .hook = f21_Cones_hook,
    },
        {
        .id = 19, KV_EVAL(f21_Bubbles),
        .handler = f21_family_handler, .name = " Bubbles",
        .params = {{kAmpString, -8, 8, 2}, {"Bubble Size ", 0.125, 1, 1}, {kFreqString, 0, 8, 2}},
        .hook = f21_Bubbles_hook,
    },
    {
        .id = 20, KV_EVAL(f21_mosaic),
        .handler = f21_family_handler, .name = " Facet",
        // p1, though labelled a frequency, is the cell size.
        .params = {{kFreqString, 0.125, 8, kPi / 2}, {kAmpString, -2, 2, 1}, {kPhaseString, -32, 32, 0}},
        .hook = f21_mosaic_hook,
    },
    {
        .id = 21, KV_EVAL(f21_LowFreqRandom),
        .handler = f21_family_handler, .name = " Low Freq noise",
        .params = {{kAmpString, 0, 4, 1}, {kFreqString, -2, 2, 1}, {kPhaseString, -32, 32, 0}},
        .hook = f21_LowFreqRandom_hook,
    },
    {
        .id = 22, KV_EVAL(f21_MinMaxAdd),
        .handler = f21_family_handler, .name = " Min+Max",
    },
        {
        .id = 23, KV_EVAL(f21_discretRandom),
        .handler = f21_family_handler, .name = " Random Squares",
        .params = {{"Scale X ", -8, 8, 1}, {"Scale Y ", -8, 8, 1}, {kAmpString, 0.125, 4, 0.5}},
    },
    {
        .id = 24, KV_EVAL(f21_recursivepyramid),
        .handler = f21_family_handler, .name = " Techno",
        .params = {{kFreqString, 0, 2, 1}, {kPhaseString, -32, 32, 1}, {"Power ", 1, 10, 4}},
    },
    {
        .id = 25, KV_EVAL(f21_PerlinNoise),
        .handler = f21_family_handler, .name = " Perlin noise",
        .params = {{kAmpString, 0, 4, 1}, {"Level ", 0, 2, 0.5}, {kFreqString, 0, 32, 1}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f21_PerlinNoise_hook,
    },
    {
        .id = 26, KV_EVAL(f21_DiffNoise),
        .handler = f21_family_handler, .name = " Bump noise",
        .params = {{kAmpString, 0, 8, 2}, {kPhaseString, -8, 8, 0.5}, {kFreqString, 0, 32, 2}},
        .hook = f21_DiffNoise_hook,
    },
    {
        .id = 27, KV_EVAL(f21_LinesNoise),
        .handler = f21_family_handler, .name = " Zebra noise",
        .params = {{kAmpString, 0.25, 2, 1}, {"Thickness ", 0, 2, 0.5}, {kFreqString, 0.25, 8, 2}},
    },
    {
        .id = 28, KV_EVAL(f21_fractalLines),
        .handler = f21_family_handler, .name = " Fractal Lines",
        .params = {{kAmpString, 0.25, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0.125, 4, 1}},
        .defaults = {.rareMutation = true},
    },
    {
        .id = 29, KV_EVAL(f21_StarField),
        .handler = f21_family_handler, .name = " Star Field ",
        .params = {{kAmpString, -2, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0.0625, 32, 8}},
        .hook = f21_StarField_hook,
    },
    {
        .id = 30, KV_EVAL(f21_movie),
        .handler = f21_family_handler, .name = " Pict/Movie",
        .params = {{kSizeString, 0, 4, 1}, {"Contrast ", 0, 4, 1}, {"Tiling ", 0, 1, 1}},
        .hook = f21_movie_hook,
        .facts = kFactPictureInput,
    },
    {
        .id = 31, KV_EVAL(f21_movieSym),
        .handler = f21_family_handler, .name = " Pict/Movie SymTiled ",
        .params = {{kSizeString, 0, 4, 1}, {"Contrast ", 0, 4, 1}},
        .hook = f21_movieSym_hook,
        .facts = kFactPictureInput,
    },
    {
        .id = 32, KV_EVAL(f21_pyranoise),
        .handler = f21_family_handler, .name = " Pyramids",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 4, 1}},
    },
        {
        .id = 33, KV_EVAL(f21_line),
        .handler = f21_family_handler, .name = " Line",
        .params = {{kRotateAngle, -kPi, kPi, 0}, {kAmpString, 0, 4, 1}, {"Width ", 0.1, 8, 2}},
        .defaults = {.optionKind = 1},
        .hook = f21_line_hook,
    },
    {
        .id = 34, KV_EVAL(f21_blurredmovie),
        .handler = f21_family_handler, .name = " Blurred Pict/Movie ",
        .params = {{kSizeString, 0.125, 4, 1}, {"Contrast ", 0, 4, 1}, {"Blur ", 0, 1, 0.5}},
        .hook = f21_blurredmovie_hook,
        .memory = kOwnsBlurBuffer,
        .facts = kFactPictureInput,
    },
        {
        .id = 35, KV_EVAL(f21_hexatile),
        .handler = f21_family_handler, .name = " Hexagons",
        .params = {{kAmpString, 0, 8, 2}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 2}},
        .hook = f21_hexatile_hook,
    },
        {
        .id = 36, KV_EVAL(f21_branchpat),
        .handler = f21_family_handler, .name = " Circuitry",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kScaleString, 0, 4, 1}},
        .hook = f21_tiles_hook,
    },
        {
        .id = 37, KV_EVAL(f21_branchpat2),
        .handler = f21_family_handler, .name = " ZigZag",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kScaleString, 0, 4, 1}},
        .hook = f21_tiles_hook,
    },
        {
        .id = 38, KV_EVAL(f21_losange),
        .handler = f21_family_handler, .name = " Lozenge",
        .params = {{kAmpString, 1, 8, 4}, {" width ", 0.125, 4, 1}, {" height ", 0.125, 4, 1}},
        .defaults = {.optionKind = 1},
        .hook = f21_losange_hook,
    },
    {
        .id = 39, KV_EVAL(f21_cristalnoise),
        .handler = f21_family_handler, .name = " Crystal noise ",
        .params = {{kAmpString, 0, 8, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 1}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_cristalnoise_hook,
    },
        {
        .id = 40, KV_EVAL(f21_Sbranchpat),
        .handler = f21_family_handler, .name = " Smooth Entrelas",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kScaleString, 0, 4, 1}},
        .hook = f21_tiles_hook,
    },
        {
        .id = 41, KV_EVAL(f21_gaussianDot),
        .handler = f21_family_handler, .name = " Gaussian Dot",
        .params = {{kAmpString, 0, 16, 4}, {kSizeString, 0.25, 0.25 + 6.033185307179586, kPi}},
        .hook = f21_gaussianDot_hook,
    },
    {
        .id = 42, KV_EVAL(f21_Craters),
        .handler = f21_family_handler, .name = " Craters",
        .params = {{kAmpString, 0.125, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0.125, 8, 2}},
    },
    {
        .id = 43, KV_EVAL(f21_multifract),
        .handler = f21_family_handler, .name = " MultiFractal noise",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .optionMode = 1, .rareMutation = true},
        .hook = f21_multifract_hook,
    },
    {
        .id = 44, KV_EVAL(f21_crossfade),
        .handler = f21_family_handler, .name = " Interpolate",
        .params = {{"Interpolate ", 0.0, 1.0, 0.5}},
    },
    {
        .id = 45, KV_EVAL(f21_distance2),
        .handler = f21_family_handler, .name = " Distance squared",
    },
    {
        .id = 46, KV_EVAL(f21_voronoi),
        .handler = f21_family_handler, .name = " Cellular",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f21_voronoi_hook,
    },
    {
        .id = 47, KV_EVAL(f21_ridgedfractal),
        .handler = f21_family_handler, .name = " Ridged fractal noise",
        .params = {{kAmpString, 0, 16, 1}, {"Smoothing ", 0, 1, 1}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_ridgedfractal_hook,
    },
    {
        .id = 48, KV_EVAL(f21_mazeA),
        .handler = f21_family_handler, .name = " Maze ",
        .params = {{kAmpString, 0, 2, 1}, {"Style ", 0, 1, 0}, {kFreqString, 0, 8, 2}},
        .hook = f21_mazeA_hook,
    },
    {
        .id = 49, KV_EVAL(f21_sparcefractal),
        .handler = f21_family_handler, .name = " Sparse fractal rocks",
        .params = {{kAmpString, 0, 8, 1}, {"Sparseness ", 0, 1, 0.75}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_sparcefractal_hook,
    },
    {
        .id = 50, KV_EVAL(f21_erodedfractal),
        .handler = f21_family_handler, .name = " Eroded Fractal",
        .params = {{kAmpString, 0, 8, 1}, {"Erosion level ", 0, 1, 0.5}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_erodedfractal_hook,
    },
        {
        .id = 51, KV_EVAL(f21_lightnings),
        .handler = f21_family_handler, .name = " Lightning",
        .params = {{kAmpString, -2, 2, 0.5}, {kRotateAngle, -kPi, kPi, -0.5}, {kOffsetString, -2 * kPi, 2 * kPi, 2}},
        .hook = f21_lightnings_hook,
    },
    {
        .id = 52, KV_EVAL(f21_multiRidged),
        .handler = f21_family_handler, .name = " Ridged noise",
        .params = {{kAmpString, -4, 4, 2}, {"Octaves ", 1, 128, 16}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_multiRidged_hook,
    },
    {
        .id = 53, KV_EVAL(f21_multiperlin),
        .handler = f21_family_handler, .name = " Multi Perlin noise",
        .params = {{kAmpString, -12, 12, 4}, {"Octaves ", 1, 64, 4}, {kFreqString, 0, 32, 1}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f21_multiperlin_hook,
    },
    {
        .id = 54, KV_EVAL(f21_lunarrock),
        .handler = f21_family_handler, .name = " Lunar rocks",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_lunarrock_hook,
    },
    {
        .id = 55, KV_EVAL(f21_bubblerock),
        .handler = f21_family_handler, .name = " Bubble rocks",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_bubblerock_hook,
    },
    {
        .id = 56, KV_EVAL(f21_ridgedtomf),
        .handler = f21_family_handler, .name = " Mountain Ranges",
        // Frequency: option mode 0's range here; the hook gives 0..100 as a wavelength.
        .params = {{kAmpString, 0, 16, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 32, 1}},
        .defaults = {.optionKind = kFrequencyModes, .optionMode = 1, .rareMutation = true},
        .hook = f21_ridgedtomf_hook,
    },
    {
        .id = 57, KV_EVAL(f21_stonescluster),
        .handler = f21_family_handler, .name = " Stone Clusters ",
        .params = {{kAmpString, 0, 16, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_stonescluster_hook,
    },
    {
        .id = 58, KV_EVAL(f21_addmax),
        .handler = f21_family_handler, .name = " Max(x,x*A+y) ",
        .params = {{"x weight ", 0.0, 1.0, 0.5}, {kOffsetYString, -kPi, kPi, 0.0}, {"Smoothing ", 0.0, 8.0, 0.5}},
    },
    {
        .id = 59, KV_EVAL(f21_sharpfaultrock),
        .handler = f21_family_handler, .name = " Stratified rocks",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.rareMutation = true},
        .hook = f21_sharpfaultrock_hook,
    },
    {
        .id = 60, KV_EVAL(f21_volcanoes),
        .handler = f21_family_handler, .name = " Volcanoes ",
        .params = {{kAmpString, -16, 16, 4}, {"Displacement ", 0, 1, 0.5}, {kFreqString, 0, 16, 0.5}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f21_volcanoes_hook,
    },
        {
        .id = 61, KV_EVAL(f21_Mathutils),
        .handler = f21_family_handler, .name = " Math tools #",
        // p1 names the operation: the hook labels it from the list.
        .params = {{"", 0, 28, 0.5, true}},
        .defaults = {.modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f21_Mathutils_hook,
    },
        {
        .id = 62, KV_EVAL(f21_shapes),
        .handler = f21_family_handler, .name = " Shapes #",
        // p1 names the shape: the hook labels it from the list.
        .params = {{"", 0, 30, 1, true}, {kRadiusString, 0, 32, kPi}, {kAmpString, 0, 64, 8}},
        .defaults = {.optionKind = 1, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f21_shapes_hook,
    },
    {
        .id = 63, KV_EVAL(f21_procTechNoises),
        .handler = f21_family_handler, .name = " Tech Noise #",
        // p1 = trunc(37·s), a whole mode named by the hook from list 2103;
        // option kind 5 adds the sharp-or-smooth popup.
        .params = {{"", 0, 37, 0, true}, {kAmpString, 0, 16, 4}, {kFreqString, 0, 32, 2}},
        .defaults = {.optionKind = 5, .modeListKind = 1, .rangeClass = {4, 0, 0}},
        .hook = f21_procTechNoises_hook,
    },
};

// The holder's name is empty; Iterations is a whole number 0..32.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f21_recurtree),
    .handler = f21_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f21_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// A separator shares the uint8_t element type of the menu list with the component ids, so its
// value has to stay outside the id range 0..63. If it equalled an id, the list could not tell a
// separator from that component.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The 66 entries are the 64 ids of kRows, each listed once, plus two separators that set id 35, "
// Hexagons", in a group of its own. Position and id are independent: the first entry is id 61, "
// Math tools #", while id 0, " Ax+By+C", comes fourth. Reordering the menu therefore means moving
// numbers here and leaving the rows alone. A new component needs a row, an entry here and a larger
// array size. With the size raised but no entry written, the last element would be zero and list "
// Ax+By+C" a second time; an entry too many does not compile. The holder kHolder has no entry.
const uint8_t gMap_2in1out[66] = {
    61, 13, 11, 0, 6, 21, 44, 18, 25, 33, 29, 53, 41, 15, 26, 38, 20, 12, 2, 23, 43, 3, 24, 47, 45,
    63, 56, 62, 40, 39, 1, 36, 50, 7, 37, 49, 17, 48, 57, 22, 32, 54, 58, 51, 55, 10, 14, 59, 4,
    27, 52, 9, 28, kSep, 35, kSep, 46, 8, 31, 19, 16, 34, 42, 5, 30, 60,
};
// The length is taken from the array itself, so it counts the separators too: 66, not the 64
// components. It follows the declared size of the array, so a change to the list needs no second
// edit here. The cast makes the narrowing from size_t to the 16-bit count explicit. The struct
// keeps a pointer to the list, which stays valid because the array has static storage.
const MenuTable kMenu_2in1out = {gMap_2in1out, static_cast<int16_t>(std::size(gMap_2in1out))};

// constinit makes the compiler reject the table unless it can be built at compile time, so other
// static initialisers can read it whatever order the translation units start in. For this,
// family_shape(kF21) has to be usable in a constant expression. kRows and kHolder have internal
// linkage, so code elsewhere gets at them through the pointers stored here. The holder is kept
// apart from the rows and counts in neither total. idCount is written by hand while rowCount
// follows the array; both are 64 now, with ids 0..63 in row order, so an added row needs idCount
// raised as well. The designated initialisers must keep the order in which the struct declares its
// fields.
constinit const FamilyTable kF21Family = {
    .shape = family_shape(kF21),
    .idCount = 64, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in1out,
};

// Every row of kRows and the holder name this one function as their handler, so it cannot tell
// from the call alone which component is meant; the node has to supply that. What sets one
// component apart from another belongs in its row: parameters, defaults, facts and the optional
// hook. A special case added here would run for all 64 components and the holder. The rows point
// to this function and the function refers back to the table built from them, which works because
// it is declared before the rows are.
void f21_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // The family table is the one thing added to the call; the message and the three pointers go
    // through unchanged and unread. They have the same types and order as the hooks' own
    // parameters, where position matters: f21_ridgedtomf_hook, for instance, hands the third
    // pointer on to wavelength_slider when it sets the frequency slider to 100, while
    // f21_movie_hook leaves all three unnamed. Swapping two of them here would still compile,
    // since all are double*.
    AnswerForFamily(kF21Family, node, message, a, b, c);
}
