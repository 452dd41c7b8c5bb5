// Component table of family f31 (three inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "components/shared/frequency_option.h"
#include "components/spatial/f31_components.h"
#include "components/spatial/mode_selector.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr double kPi = 3.141592653589793;

constexpr ComponentRow kRows[] = {
    {
        .id = 0, .evalName = "f31_affine", .eval = f31_affine, .handlerName = "f31_affine_handler",
        .handler = f31_family_handler, .name = " Ax+By+Cz",
        .params = {{"Scale X ", -8, 8, 1}, {"Scale Y ", -8, 8, 1}, {"Scale Z ", -8, 8, 1}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 1, .evalName = "f31_mosaic", .eval = f31_mosaic, .handlerName = "f31_mosaic_handler",
        .handler = f31_family_handler, .name = " Facet pers",
        .params = {{kFreqString.c_str(), 0, 2, 1}, {"Z scale ", -0.5, 0.5, 0}, {"Contrast ", 0, 1, 0}},
    },
    {
        .id = 2, .evalName = "f31_mul", .eval = f31_mul, .handlerName = "f31_mul_handler",
        .handler = f31_family_handler, .name = " x * y * z",
        .params = {{kScaleString.c_str(), 0, 2, 1}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 3, .evalName = "f31_distance", .eval = f31_distance, .handlerName = "f31_distance_handler",
        .handler = f31_family_handler, .name = " Distance(x,y,z) ",
        .defaults = {.inputKind = 14},
    },
    {
        .id = 4, .evalName = "f31_sinmul", .eval = f31_sinmul, .handlerName = "f31_sinmul_handler",
        .handler = f31_family_handler, .name = " 3D Sin x*Sin y*Sin z",
        .params = {{kAmpString.c_str(), 0, 8, 4}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 8, 2}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 5, .evalName = "f31_sinadd", .eval = f31_sinadd, .handlerName = "f31_sinadd_handler",
        .handler = f31_family_handler, .name = " 3D Sin x+Sin y+Sin z",
        .params = {{kAmpString.c_str(), 0, 8, 4}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 8, 2}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 6, .evalName = "f31_sinshader", .eval = f31_sinshader, .handlerName = "f31_sinshader_handler",
        .handler = f31_family_handler, .name = " z Sin shader",
        .params = {{kAmpString.c_str(), 0.5, 3, 0.5}, {"Z scale ", -2, 2, 0.75}, {"Contrast ", -2, 2, 1}},
    },
    {
        .id = 7, .evalName = "f31_circles", .eval = f31_circles, .handlerName = "f31_circles_handler",
        .handler = f31_family_handler, .name = " z Circles",
        .params = {{kFreqString.c_str(), 0.0625, 2 * kPi, 0.5}, {"Contrast ", 0.5, 2, 0.75}, {"Altitude ", -2, 2, 1.5}},
        .hook = f31_circles_hook,
    },
    {
        .id = 8, .evalName = "f31_blend", .eval = f31_blend, .handlerName = "f31_blend_handler",
        .handler = f31_family_handler, .name = " z Blend",
        .params = {{kAmpString.c_str(), 0, 1, 0.5}},
    },
    {
        .id = 9, .evalName = "f31_fractalA", .eval = f31_fractalA, .handlerName = "f31_fractalA_handler",
        .handler = f31_family_handler, .name = " Fractal Map",
        .params = {{"Real ", -2, 2, 1}, {"Imaginary ", -2, 2, 1}, {"Z displace ", -2, 2, 0}},
        .hook = f31_fractalA_hook,
    },
    {
        .id = 10, .evalName = "f31_JuliaSets", .eval = f31_JuliaSets, .handlerName = "f31_JuliaSets_handler",
        .handler = f31_family_handler, .name = " Julia sets",
        .params = {{"Real ", -2, 2, -1.25}, {"Imaginary ", -2, 2, 0}, {"Z displace ", -2, 2, 0}},
        .hook = f31_JuliaSets_hook,
    },
    {
        .id = 11, .evalName = "f31_zbubbles", .eval = f31_zbubbles, .handlerName = "f31_zbubbles_handler",
        .handler = f31_family_handler, .name = " z Bubbles ",
        .params = {{kScaleString.c_str(), -2, 2, 1}, {"Contrast ", -2, 2, 1}, {kPhaseString.c_str(), -2, 2, 0}},
        .hook = f31_zbubbles_hook,
    },
    {
        .id = 12, .evalName = "f31_minmax", .eval = f31_minmax, .handlerName = "f31_minmax_handler",
        .handler = f31_family_handler, .name = " Min <-> Max",
        .params = {{kAmpString.c_str(), 0.5, 1.5, 1}, {"Min to Max ", 0, 1, 1}, {"Smoothing ", 0, 4, 0.5}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 13, .evalName = "f31_max", .eval = f31_max, .handlerName = "f31_max_handler",
        .handler = f31_family_handler, .name = " Max(x,y,z)",
        .params = {{kAmpString.c_str(), 0.5, 1.5, 1}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 14, .evalName = "f31_FerroMagnet", .eval = f31_FerroMagnet, .handlerName = "f31_FerroMagnet_handler",
        .handler = f31_family_handler, .name = " Ferro magnet model",
        .params = {{"Real seed ", -2, 2, 1}, {"Imaginary seed ", -2, 2, 1}, {"Z displace ", -2, 2, 0}},
    },
    {
        .id = 15, .evalName = "f31_mandel", .eval = f31_mandel, .handlerName = "f31_mandel_handler",
        .handler = f31_family_handler, .name = " Mandelbrot set",
        .params = {{kScaleString.c_str(), -2, 2, 1}, {"Z distortion ", -2, 2, 0}, {"Contrast ", 0.125, 16, 2}},
        .hook = f31_mandel_hook,
    },
    stub_row(16, "f31_persrandom", "f31_persrandom_handler", f31_family_handler),
    stub_row(17, "f31_persturbulence", "f31_persturbulence_handler", f31_family_handler),
    stub_row(18, "f31_perstechno", "f31_perstechno_handler", f31_family_handler),
    stub_row(19, "f31_fractalLines", "f31_fractalLines_handler", f31_family_handler),
    {
        .id = 20, .evalName = "f31_Naffine", .eval = f31_Naffine, .handlerName = "f31_Naffine_handler",
        .handler = f31_family_handler, .name = " (Ax+By+Cz)/Norm",
        .params = {{"Scale X ", -2, 2, 0.4}, {"Scale Y ", -2, 2, 0.3}, {"Scale Z ", -2, 2, -0.3}},
        .defaults = {.inputKind = 14},
    },
    {
        .id = 21, .evalName = "f31_addmul", .eval = f31_addmul, .handlerName = "f31_addmul_handler",
        .handler = f31_family_handler, .name = " (x:y) * z",
        .params = {{"Balance x y ", 0, 1, 1}, {"Amplitude z ", 0, 1, 1}},
    },
    stub_row(22, "f31_random3d", "f31_random3d_handler", f31_family_handler),
    stub_row(23, "f31_fractalnoise", "f31_fractalnoise_handler", f31_family_handler),
    {
        .id = 24, .evalName = "f31_grid3d", .eval = f31_grid3d, .handlerName = "f31_grid3d_handler",
        .handler = f31_family_handler, .name = " 3D Grid",
        .params = {{kAmpString.c_str(), 0, 8, 4}, {kPhaseString.c_str(), -16, 16, 0}, {kFreqString.c_str(), 0, 16, 2}},
        .defaults = {.inputKind = 14},
    },
    stub_row(25, "f31_spots3d", "f31_spots3d_handler", f31_family_handler),
    stub_row(26, "f31_Bubble3d", "f31_Bubble3d_handler", f31_family_handler),
    {
        .id = 27, .evalName = "f31_Pack", .eval = f31_Pack, .handlerName = "f31_Pack_handler",
        .handler = f31_family_handler, .name = " Pack(x,y,z)",
        .defaults = {.inputKind = 14, .outputKind = 2},
    },
    stub_row(28, "f31_cristalnoise", "f31_cristalnoise_handler", f31_family_handler),
    stub_row(29, "f31_stratanoise", "f31_stratanoise_handler", f31_family_handler),
    stub_row(30, "f31_techno3d", "f31_techno3d_handler", f31_family_handler),
    {
        .id = 31, .evalName = "f31_rndlines", .eval = f31_rndlines, .handlerName = "f31_rndlines_handler",
        .handler = f31_family_handler, .name = " 3D Fractal lines",
        .params = {{kAmpString.c_str(), 0, 8, 1}, {kPhaseString.c_str(), -16, 16, 0}, {kFreqString.c_str(), 0, 32, 2}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .rareMutation = true},
        .hook = f31_rndlines_hook,
    },
    {
        .id = 32, .evalName = "f31_xmypz", .eval = f31_xmypz, .handlerName = "f31_xmypz_handler",
        .handler = f31_family_handler, .name = " x*y + z",
        .params = {{"Amplitude x*y ", 0, 2, 1}, {"Amplitude z ", -2, 2, 1}},
    },
    {
        .id = 33, .evalName = "f31_rlines", .eval = f31_rlines, .handlerName = "f31_rlines_handler",
        .handler = f31_family_handler, .name = " 3D Random lines",
        .params = {{kAmpString.c_str(), 0, 8, 4}, {kPhaseString.c_str(), -16, 16, 0}, {kFreqString.c_str(), 0, 32, 2}},
        .defaults = {.inputKind = 14},
        .hook = f31_rlines_hook,
    },
    stub_row(34, "f31_fractalstucco", "f31_fractalstucco_handler", f31_family_handler),
    stub_row(35, "f31_multifractal", "f31_multifractal_handler", f31_family_handler),
    stub_row(36, "f31_z_multifractal", "f31_z_multifractal_handler", f31_family_handler),
    stub_row(37, "f31_z_ridgedfractal", "f31_z_ridgedfractal_handler", f31_family_handler),
    stub_row(38, "f31_MultiCubicFract", "f31_MultiCubicFract_handler", f31_family_handler),
    stub_row(39, "f31_PerlinNoise", "f31_PerlinNoise_handler", f31_family_handler),
    {
        .id = 40, .evalName = "f31_displace_byalt", .eval = f31_displace_byalt,
        .handlerName = "f31_displace_byalt_handler", .handler = f31_family_handler, .name = " Displace by alt (z) ",
        .params = {{"Altitude fx ", -16, 16, 0}, {"Altitude fy ", -4, 32, 4}, {"Range ", 0.1, 8, 2}},
        .hook = f31_byalt_hook,
    },
    {
        .id = 41, .evalName = "f31_compose_byalt", .eval = f31_compose_byalt,
        .handlerName = "f31_compose_byalt_handler", .handler = f31_family_handler, .name = " Blend by alt (z) ",
        .params = {{"Altitude fx ", -16, 16, 0}, {"Altitude fy ", -8, 32, 4}, {"Range ", 0.1, 8, 2}},
        .hook = f31_byalt_hook,
    },
    {
        .id = 42, .evalName = "f31_RndMix", .eval = f31_RndMix, .handlerName = "f31_RndMix_handler",
        .handler = f31_family_handler, .name = " Random Mix",
        .params = {{kAmountString.c_str(), 0, 2, 1}, {kPhaseString.c_str(), -32, 32, 0}, {kFreqString.c_str(), 0, 16, 2}},
        .defaults = {.inputKind = 1},
        .hook = f31_RndMix_hook,
    },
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
    {
        .id = 55, .evalName = "f31_shapes", .eval = f31_shapes, .handlerName = "f31_shapes_handler",
        .handler = f31_family_handler, .name = " 3D Density Shapes # ",
        // p1 = trunc(31a + 0.25); the hook maps back by p1/31 and names the mode.
        .params = {{"", 0.25, 31.25, 0, true}, {kRadiusString.c_str(), 0, 32, kPi / 2}, {kAmpString.c_str(), -2, 2, 1}},
        .defaults = kModeSelectorDefaults,
        .hook = f31_shapes_hook,
    },
    stub_row(56, "f31_ShapeDisplace", "f31_ShapeDisplace_handler", f31_family_handler),
    {
        .id = 57, .evalName = "f31_Dnoises", .eval = f31_Dnoises, .handlerName = "f31_Dnoises_handler",
        .handler = f31_family_handler, .name = " 3D Density noises # ",
        // p1 = trunc(10a + 0.25); the hook maps back by p1/10 and names the mode.
        .params = {{"", 0.25, 10.25, 0, true}, {kScaleString.c_str(), 0.125, 64, kPi / 2}, {kAmpString.c_str(), -4, 4, 1}},
        .defaults = kModeSelectorDefaults,
        .hook = f31_Dnoises_hook,
    },
};

// The holder's name is empty; Iterations is a whole number 0..32, Scale is
// the slider value as it is.
constexpr ComponentRow kHolder = {
    .id = kHolderId, .evalName = "f31_recurtree", .eval = f31_recurtree, .handlerName = "f31_recurtree_handler",
    .handler = f31_family_handler, .name = "",
    .params = {{kScaleString.c_str(), 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f31_recurtree_hook,
};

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
