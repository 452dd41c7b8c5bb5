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
    KV_STUB(16, f31_persrandom, f31_family_handler, " Random pers"),
    KV_STUB(17, f31_persturbulence, f31_family_handler, " Turbulence pers"),
    KV_STUB(18, f31_perstechno, f31_family_handler, " Techno pers"),
    KV_STUB(19, f31_fractalLines, f31_family_handler, " z Fractal lines"),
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
    KV_STUB(22, f31_random3d, f31_family_handler, " 3D Random"),
    KV_STUB(23, f31_fractalnoise, f31_family_handler, " 3D Fractal noise"),
    {
        .id = 24, KV_EVAL(f31_grid3d),
        .handler = f31_family_handler, .name = " 3D Grid",
        .params = {{kAmpString, 0, 8, 4}, {kPhaseString, -16, 16, 0}, {kFreqString, 0, 16, 2}},
        .defaults = {.inputKind = 14},
    },
    KV_STUB(25, f31_spots3d, f31_family_handler, " 3D Spots"),
    KV_STUB(26, f31_Bubble3d, f31_family_handler, " 3D Bubbles"),
    {
        .id = 27, KV_EVAL(f31_Pack),
        .handler = f31_family_handler, .name = " Pack(x,y,z)",
        .defaults = {.inputKind = 14, .outputKind = 2},
    },
    KV_STUB(28, f31_cristalnoise, f31_family_handler, " 3D Crystal noise"),
    KV_STUB(29, f31_stratanoise, f31_family_handler, " 3D Stratified noise"),
    KV_STUB(30, f31_techno3d, f31_family_handler, " 3D Techno noise"),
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
    KV_STUB(34, f31_fractalstucco, f31_family_handler, " 3D Fractal Stucco"),
    KV_STUB(35, f31_multifractal, f31_family_handler, " 3D MultiFractal noise"),
    KV_STUB(36, f31_z_multifractal, f31_family_handler, " z Basalt rocks"),
    KV_STUB(37, f31_z_ridgedfractal, f31_family_handler, " z ridged Fractal noise"),
    KV_STUB(38, f31_MultiCubicFract, f31_family_handler, " 3D Cubic MultiFractal"),
    KV_STUB(39, f31_PerlinNoise, f31_family_handler, " 3D Perlin Noise"),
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
    KV_STUB(43, f31_multiperlin, f31_family_handler, " 3D Multi Perlin noise"),
    KV_STUB(44, f31_ridgedfractal, f31_family_handler, " 3D Ridged Fractal"),
    KV_STUB(45, f31_lunarrock, f31_family_handler, " 3D Lunar rocks"),
    KV_STUB(46, f31_fractalstrings, f31_family_handler, " 3D Fractal Strings"),
    KV_STUB(47, f31_bubblerock, f31_family_handler, " 3D Bubble rocks"),
    KV_STUB(48, f31_stonescluster, f31_family_handler, " z Stone Clusters "),
    KV_STUB(49, f31_puffyClouds, f31_family_handler, " 3D Fractal Puffy Clouds"),
    KV_STUB(50, f31_ocean, f31_family_handler, " 3D Ocean"),
    KV_STUB(51, f31_fractsilex, f31_family_handler, " 3D Fractal Silex noise"),
    KV_STUB(52, f31_fractBubble3d, f31_family_handler, " 3D fractal Bubbles"),
    KV_STUB(53, f31_voronoi3d, f31_family_handler, " 3D Cellular"),
    KV_STUB(54, f31_altocumulus, f31_family_handler, " 3D Altocumulus Clouds"),
    {
        .id = 55, KV_EVAL(f31_shapes),
        .handler = f31_family_handler, .name = " 3D Density Shapes # ",
        // p1 = trunc(31a + 0.25); the hook maps back by p1/31 and names the mode.
        .params = {{"", 0.25, 31.25, 0, true}, {kRadiusString, 0, 32, kPi / 2}, {kAmpString, -2, 2, 1}},
        .defaults = kModeSelectorDefaults,
        .hook = f31_shapes_hook,
    },
    KV_STUB(56, f31_ShapeDisplace, f31_family_handler, " Radial Displaces # "),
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
