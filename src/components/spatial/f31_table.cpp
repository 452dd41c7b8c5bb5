// Component table of family f31 (three inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "components/shared/frequency_option.h"
#include "components/spatial/f31_components.h"
#include "components/shared/mode_selector.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// Describes the f31 family as constant data and gives it a single entry point. A row ties an id to
// its evaluator, label, parameter ranges, defaults and, where one is needed, a hook, while the
// menu refers to rows purely by id, so display order and id order are independent. Rows, holder
// and menu are gathered into kF31Family, and f31_family_handler passes that table with each
// message to the shared AnswerForFamily. The rows name that same handler, so a call made through a
// row's handler pointer comes back to this table. Nothing here is mutable; per-node state arrives
// through the handler's arguments.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f31_affine),
        .handler = f31_family_handler, .name = " Ax+By+Cz",
        .params = {{"Scale X ", -8, 8, 1}, {"Scale Y ", -8, 8, 1}, {"Scale Z ", -8, 8, 1}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 1, KV_EVAL(f31_mosaic),
        .handler = f31_family_handler, .name = " Facet pers",
        .params = {{kFreqString, 0, 2, 1}, {"Z scale ", -0.5, 0.5, 0}, {"Contrast ", 0, 1, 0}},
    },
    {
        .id = 2, KV_EVAL(f31_mul),
        .handler = f31_family_handler, .name = " x * y * z",
        .params = {{kScaleString, 0, 2, 1}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 3, KV_EVAL(f31_distance),
        .handler = f31_family_handler, .name = " Distance(x,y,z) ",
        .defaults = {.inputKind = 14},
    },
    {
        .id = 4, KV_EVAL(f31_sinmul),
        .handler = f31_family_handler, .name = " 3D Sin x*Sin y*Sin z",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 2}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 5, KV_EVAL(f31_sinadd),
        .handler = f31_family_handler, .name = " 3D Sin x+Sin y+Sin z",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 2}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 6, KV_EVAL(f31_sinshader),
        .handler = f31_family_handler, .name = " z Sin shader",
        .params = {{kAmpString, 0.5, 3, 0.5}, {"Z scale ", -2, 2, 0.75}, {"Contrast ", -2, 2, 1}},
    },
    {
        .id = 7, KV_EVAL(f31_circles),
        .handler = f31_family_handler, .name = " z Circles",
        .params = {{kFreqString, 0.0625, 2 * kPi, 0.5}, {"Contrast ", 0.5, 2, 0.75}, {"Altitude ", -2, 2, 1.5}},
        .hook = f31_circles_hook,
    },
    {
        .id = 8, KV_EVAL(f31_blend),
        .handler = f31_family_handler, .name = " z Blend",
        .params = {{kAmpString, 0, 1, 0.5}},
    },
    {
        .id = 9, KV_EVAL(f31_fractalA),
        .handler = f31_family_handler, .name = " Fractal Map",
        .params = {{"Real ", -2, 2, 1}, {"Imaginary ", -2, 2, 1}, {"Z displace ", -2, 2, 0}},
        .hook = f31_fractalA_hook,
    },
    {
        .id = 10, KV_EVAL(f31_JuliaSets),
        .handler = f31_family_handler, .name = " Julia sets",
        .params = {{"Real ", -2, 2, -1.25}, {"Imaginary ", -2, 2, 0}, {"Z displace ", -2, 2, 0}},
        .hook = f31_JuliaSets_hook,
    },
    {
        .id = 11, KV_EVAL(f31_zbubbles),
        .handler = f31_family_handler, .name = " z Bubbles ",
        .params = {{kScaleString, -2, 2, 1}, {"Contrast ", -2, 2, 1}, {kPhaseString, -2, 2, 0}},
        .hook = f31_zbubbles_hook,
    },
    {
        .id = 12, KV_EVAL(f31_minmax),
        .handler = f31_family_handler, .name = " Min <-> Max",
        .params = {{kAmpString, 0.5, 1.5, 1}, {"Min to Max ", 0, 1, 1}, {"Smoothing ", 0, 4, 0.5}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 13, KV_EVAL(f31_max),
        .handler = f31_family_handler, .name = " Max(x,y,z)",
        .params = {{kAmpString, 0.5, 1.5, 1}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 14, KV_EVAL(f31_FerroMagnet),
        .handler = f31_family_handler, .name = " Ferro magnet model",
        .params = {{"Real seed ", -2, 2, 1}, {"Imaginary seed ", -2, 2, 1}, {"Z displace ", -2, 2, 0}},
    },
    {
        .id = 15, KV_EVAL(f31_mandel),
        .handler = f31_family_handler, .name = " Mandelbrot set",
        .params = {{kScaleString, -2, 2, 1}, {"Z distortion ", -2, 2, 0}, {"Contrast ", 0.125, 16, 2}},
        .hook = f31_mandel_hook,
    },
    {
        .id = 16, KV_EVAL(f31_persrandom),
        .handler = f31_family_handler, .name = " Random pers",
        .params = {{"Perspective ", -1, 1, 0.5}, {"Level ", 0, 2, 0.5}, {kPhaseString, -32, 32, 1}},
    },
    {
        .id = 17, KV_EVAL(f31_persturbulence),
        .handler = f31_family_handler, .name = " Turbulence pers",
        .params = {{"Perspective ", -1.5, 1.5, 0.5}, {"Level ", -2, 4, 0.5}, {kPhaseString, -32, 32, 1}},
    },
    {
        .id = 18, KV_EVAL(f31_perstechno),
        .handler = f31_family_handler, .name = " Techno pers",
        .params = {{"Perspective ", -1, 1, 0.5}, {kAmpString, -2, 4, 1}, {kPhaseString, -32, 32, 1}},
    },
    {
        .id = 19, KV_EVAL(f31_fractalLines),
        .handler = f31_family_handler, .name = " z Fractal lines",
        .params = {{kAmpString, 0.25, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 4, 1}},
        .defaults = {.rareMutation = true},
        .hook = f31_fractalLines_hook,
    },
    {
        .id = 20, KV_EVAL(f31_Naffine),
        .handler = f31_family_handler, .name = " (Ax+By+Cz)/Norm",
        .params = {{"Scale X ", -2, 2, 0.4}, {"Scale Y ", -2, 2, 0.3}, {"Scale Z ", -2, 2, -0.3}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 21, KV_EVAL(f31_addmul),
        .handler = f31_family_handler, .name = " (x:y) * z",
        .params = {{"Balance x y ", 0, 1, 1}, {"Amplitude z ", 0, 1, 1}},
    },
    {
        .id = 22, KV_EVAL(f31_random3d),
        .handler = f31_family_handler, .name = " 3D Random",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes},
        .hook = f31_random3d_hook,
    },
    {
        .id = 23, KV_EVAL(f31_fractalnoise),
        .handler = f31_family_handler, .name = " 3D Fractal noise",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_fractalnoise_hook,
    },
    {
        .id = 24, KV_EVAL(f31_grid3d),
        .handler = f31_family_handler, .name = " 3D Grid",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 25, KV_EVAL(f31_spots3d),
        .handler = f31_family_handler, .name = " 3D Spots",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14},
        .hook = f31_spots3d_hook,
    },
    {
        .id = 26, KV_EVAL(f31_Bubble3d),
        .handler = f31_family_handler, .name = " 3D Bubbles",
        .params = {{kAmpString, -4, 4, 2}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14},
        .hook = f31_cells_hook,
    },
    {
        .id = 27, KV_EVAL(f31_Pack),
        .handler = f31_family_handler, .name = " Pack(x,y,z)",
        .defaults = {.inputKind = 14, .outputKind = 2},
    },
    {
        .id = 28, KV_EVAL(f31_cristalnoise),
        .handler = f31_family_handler, .name = " 3D Crystal noise",
        .params = {{kAmpString, 0, 8, 2}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_cristalnoise_hook,
    },
    {
        .id = 29, KV_EVAL(f31_stratanoise),
        .handler = f31_family_handler, .name = " 3D Stratified noise",
        .params = {{kAmpString, 0, 4, 2}, {"Distortion ", -8, 8, 1}, {kFreqString, 0, 8, 1.5}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_stratanoise_hook,
    },
    {
        .id = 30, KV_EVAL(f31_techno3d),
        .handler = f31_family_handler, .name = " 3D Techno noise",
        .params = {{kAmpString, 0, 8, 2}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 32, 1}},
    },
    {
        .id = 31, KV_EVAL(f31_rndlines),
        .handler = f31_family_handler, .name = " 3D Fractal lines",
        .params = {{kAmpString, 0, 8, 1}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_rndlines_hook,
    },
    {
        .id = 32, KV_EVAL(f31_xmypz),
        .handler = f31_family_handler, .name = " x*y + z",
        .params = {{"Amplitude x*y ", 0, 2, 1}, {"Amplitude z ", -2, 2, 1}},
    },
    {
        .id = 33, KV_EVAL(f31_rlines),
        .handler = f31_family_handler, .name = " 3D Random lines",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14},
        .hook = f31_rlines_hook,
    },
    {
        .id = 34, KV_EVAL(f31_fractalstucco),
        .handler = f31_family_handler, .name = " 3D Fractal Stucco",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_fractalstucco_hook,
    },
    {
        .id = 35, KV_EVAL(f31_multifractal),
        .handler = f31_family_handler, .name = " 3D MultiFractal noise",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_multifractal_hook,
    },
    {
        .id = 36, KV_EVAL(f31_z_multifractal),
        .handler = f31_family_handler, .name = " z Basalt rocks",
        .params = {{kAmpString, 0, 8, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.rareMutation = true},
        .hook = f31_z_multifractal_hook,
    },
    {
        .id = 37, KV_EVAL(f31_z_ridgedfractal),
        .handler = f31_family_handler, .name = " z ridged Fractal noise",
        .params = {{kAmpString, 0, 4, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 2}},
        .defaults = {.rareMutation = true},
        .hook = f31_z_ridgedfractal_hook,
    },
    {
        .id = 38, KV_EVAL(f31_MultiCubicFract),
        .handler = f31_family_handler, .name = " 3D Cubic MultiFractal",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_multifractal_hook,
    },
    {
        .id = 39, KV_EVAL(f31_PerlinNoise),
        .handler = f31_family_handler, .name = " 3D Perlin Noise",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes},
        .hook = f31_PerlinNoise_hook,
    },
    {
        .id = 40, KV_EVAL(f31_displace_byalt), .handler = f31_family_handler, .name = " Displace by alt (z) ",
        .params = {{"Altitude fx ", -16, 16, 0}, {"Altitude fy ", -4, 32, 4}, {"Range ", 0.1, 8, 2}},
        .hook = f31_byalt_hook,
    },
    {
        .id = 41, KV_EVAL(f31_compose_byalt), .handler = f31_family_handler, .name = " Blend by alt (z) ",
        .params = {{"Altitude fx ", -16, 16, 0}, {"Altitude fy ", -8, 32, 4}, {"Range ", 0.1, 8, 2}},
        .hook = f31_byalt_hook,
    },
    {
        .id = 42, KV_EVAL(f31_RndMix),
        .handler = f31_family_handler, .name = " Random Mix",
        .params = {{kAmountString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 1},
        .hook = f31_RndMix_hook,
    },
    {
        .id = 43, KV_EVAL(f31_multiperlin),
        .handler = f31_family_handler, .name = " 3D Multi Perlin noise",
        .params = {{kAmpString, -8, 8, 4}, {"Octaves ", 1, 64, 4}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes},
        .hook = f31_multiperlin_hook,
    },
    {
        .id = 44, KV_EVAL(f31_ridgedfractal),
        .handler = f31_family_handler, .name = " 3D Ridged Fractal",
        .params = {{kAmpString, 0, 8, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 1}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_ridgedfractal_hook,
    },
    {
        .id = 45, KV_EVAL(f31_lunarrock),
        .handler = f31_family_handler, .name = " 3D Lunar rocks",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_rocks_hook,
    },
    {
        .id = 46, KV_EVAL(f31_fractalstrings),
        .handler = f31_family_handler, .name = " 3D Fractal Strings",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_multifractal_hook,
    },
    {
        .id = 47, KV_EVAL(f31_bubblerock),
        .handler = f31_family_handler, .name = " 3D Bubble rocks",
        .params = {{kAmpString, 0, 2, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_rocks_hook,
    },
    {
        .id = 48, KV_EVAL(f31_stonescluster),
        .handler = f31_family_handler, .name = " z Stone Clusters ",
        .params = {{kAmpString, 0, 16, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 4}},
        .defaults = {.rareMutation = true},
        .hook = f31_stonescluster_hook,
    },
    {
        .id = 49, KV_EVAL(f31_puffyClouds),
        .handler = f31_family_handler, .name = " 3D Fractal Puffy Clouds",
        .params = {{kAmpString, 0, 8, 1}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f31_puffyClouds_hook,
    },
    {
        .id = 50, KV_EVAL(f31_ocean),
        .handler = f31_family_handler, .name = " 3D Ocean",
        .params = {{" Wave amp ", 0, 8, 2}, {" Wavelet amp ", 0, 2, 0.5}, {kFreqString, 0, 8, 1}},
        .defaults = {.inputKind = 14},
        .hook = f31_ocean_hook,
    },
    {
        .id = 51, KV_EVAL(f31_fractsilex),
        .handler = f31_family_handler, .name = " 3D Fractal Silex noise",
        .params = {{kAmpString, 0, 8, 4}, {kRoughness, 0, 1, 0.5}, {kFreqString, 0, 16, 1}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f31_fractsilex_hook,
    },
    {
        .id = 52, KV_EVAL(f31_fractBubble3d),
        .handler = f31_family_handler, .name = " 3D fractal Bubbles",
        .params = {{kAmpString, -4, 4, 1}, {kRoughness, 0, 1, 0.25}, {kFreqString, 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_fractBubble3d_hook,
    },
    {
        .id = 53, KV_EVAL(f31_voronoi3d),
        .handler = f31_family_handler, .name = " 3D Cellular",
        .params = {{kAmpString, 0, 8, 2}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14},
        .hook = f31_cells_hook,
    },
    {
        .id = 54, KV_EVAL(f31_altocumulus),
        .handler = f31_family_handler, .name = " 3D Altocumulus Clouds",
        .params = {{kAmpString, 0, 4, 2}, {"Banding % ", 0, 1, 0.5}, {kFreqString, 0, 8, 4}},
        .defaults = {.inputKind = 14, .rareMutation = true},
        .hook = f31_altocumulus_hook,
    },
    {
        .id = 55, KV_EVAL(f31_shapes),
        .handler = f31_family_handler, .name = " 3D Density Shapes # ",
        // p1 = trunc(31a + 0.25); the hook maps back by p1/31 and names the mode.
        .params = {{"", 0.25, 31.25, 0, true}, {kRadiusString, 0, 32, kPi / 2}, {kAmpString, -2, 2, 1}},
        .defaults = kModeSelectorDefaults,
        .hook = f31_shapes_hook,
    },
    {
        .id = 56, KV_EVAL(f31_ShapeDisplace),
        .handler = f31_family_handler, .name = " Radial Displaces # ",
        // p1 = trunc(15a); the hook names the mode drawn.
        .params = {{"", 0, 15, 0, true}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 32, 1}},
        .defaults = kModeSelectorDefaults,
        .hook = f31_ShapeDisplace_hook,
    },
    {
        .id = 57, KV_EVAL(f31_Dnoises),
        .handler = f31_family_handler, .name = " 3D Density noises # ",
        // p1 = trunc(10a + 0.25); the hook maps back by p1/10 and names the mode.
        .params = {{"", 0.25, 10.25, 0, true}, {kScaleString, 0.125, 64, kPi / 2}, {kAmpString, -4, 4, 1}},
        .defaults = kModeSelectorDefaults,
        .hook = f31_Dnoises_hook,
    },
};

// The holder's name is empty; Iterations is a whole number 0..32, Scale is
// the slider value as it is.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f31_recurtree),
    .handler = f31_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f31_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Gives the separator the element type of the menu array, so ids and separators can share one
// list. The value has to fit in eight bits, because this form of initialization would convert a
// larger constant without a compile error, and it must differ from every id in use, 0 to 57, or a
// real component would be taken for a line.
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The 69 entries are the 58 row ids, each listed once, plus 11 separators, three of them closing
// the list. The written size matters when editing: one initializer too many does not compile, but
// one too few leaves a trailing 0, which is the valid id of " Ax+By+Cz" and would list that
// component twice. Related entries often sit three apart, such as 16, 17 and 18 at indexes 31, 34
// and 37, or 45, 46 and 47 at 29, 32 and 35. Inserting or removing a single entry shifts all later
// ones against that spacing, so check the whole list after a change.
const uint8_t gMap_3in1out[69] = {
    0, 24, 22, 20, 5, 39, 3, 4, 43, 21, 30, 23, 32, 26, 35, 2, 25, 38, 12, 53, 44, 13, kSep, kSep, kSep, 55,
    57, 8, kSep, 45, 41, 16, 46, 40, 17, 47, 42, 18, 29, kSep, 9, 28, 56, 15, 34, kSep, 10, 49, 6, 14, 54,
    7, kSep, 50, 11, 19, 31, 1, 36, 33, kSep, 37, 51, 27, 48, 52, kSep, kSep, kSep,
};
// The count is taken from the array itself, so it follows any change to the declared size. It
// comes to 69 and covers separators as well as ids, which means it is not the number of
// components, 58. The cast narrows the std::size result to 16 bits, ample for a list of this
// length. The array has to outlive this object, which its static storage ensures.
const MenuTable kMenu_3in1out = {gMap_3in1out, static_cast<int16_t>(std::size(gMap_3in1out))};

// constinit makes the build fail unless the whole table can be formed at compile time, so it is
// ready before any dynamic initializer runs and code started early can use it. That requires
// family_shape(kF31) to be a constant expression; for kHolder and kMenu_3in1out just the addresses
// are needed, and static storage makes those constant. rowCount follows kRows by itself, but
// idCount is written by hand: both are 58 now, and a new row with id 58 would need idCount raised
// to 59 and an entry in gMap_3in1out to appear in the menu. The holder stays outside kRows and is
// reached through its own pointer, so neither count includes it. defaultId 0 names the " Ax+By+Cz"
// row.
constinit const FamilyTable kF31Family = {
    .shape = family_shape(kF31),
    .idCount = 58, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in1out,
};

// Shared by all 58 rows and the holder, so it cannot tell from its own identity which component is
// meant; that has to come from the node passed in. It has no message cases of its own: behaviour
// particular to one component belongs in that row's evaluator or hook, and a change made here
// would affect the whole family. kRows and kHolder use its name before this definition, so the
// declaration they see must keep the same signature.
void f31_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // kF31Family is the one argument that belongs to this family; node, message and the three
    // pointers go through unchanged, with no null check or copy on the way. What a, b and c mean
    // therefore depends on the message and is settled by the callee, and anything written through
    // them reaches the caller directly.
    AnswerForFamily(kF31Family, node, message, a, b, c);
}
