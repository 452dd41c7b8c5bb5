// Component table of family f31 (three inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

// Pack gives a packed three-channel link (output kind 2).
constexpr ComponentRow kRows[] = {
    KV_STUB(0, f31_affine, f31_family_handler, " Ax+By+Cz"),
    KV_STUB(1, f31_mosaic, f31_family_handler, " Facet pers"),
    KV_STUB(2, f31_mul, f31_family_handler, " x * y * z"),
    KV_STUB(3, f31_distance, f31_family_handler, " Distance(x,y,z) "),
    KV_STUB(4, f31_sinmul, f31_family_handler, " 3D Sin x*Sin y*Sin z"),
    KV_STUB(5, f31_sinadd, f31_family_handler, " 3D Sin x+Sin y+Sin z"),
    KV_STUB(6, f31_sinshader, f31_family_handler, " z Sin shader"),
    KV_STUB(7, f31_circles, f31_family_handler, " z Circles"),
    KV_STUB(8, f31_blend, f31_family_handler, " z Blend"),
    KV_STUB(9, f31_fractalA, f31_family_handler, " Fractal Map"),
    KV_STUB(10, f31_JuliaSets, f31_family_handler, " Julia sets"),
    KV_STUB(11, f31_zbubbles, f31_family_handler, " z Bubbles "),
    KV_STUB(12, f31_minmax, f31_family_handler, " Min <-> Max"),
    KV_STUB(13, f31_max, f31_family_handler, " Max(x,y,z)"),
    KV_STUB(14, f31_FerroMagnet, f31_family_handler, " Ferro magnet model"),
    KV_STUB(15, f31_mandel, f31_family_handler, " Mandelbrot set"),
    KV_STUB(16, f31_persrandom, f31_family_handler, " Random pers"),
    KV_STUB(17, f31_persturbulence, f31_family_handler, " Turbulence pers"),
    KV_STUB(18, f31_perstechno, f31_family_handler, " Techno pers"),
    KV_STUB(19, f31_fractalLines, f31_family_handler, " z Fractal lines"),
    KV_STUB(20, f31_Naffine, f31_family_handler, " (Ax+By+Cz)/Norm"),
    KV_STUB(21, f31_addmul, f31_family_handler, " (x:y) * z"),
    KV_STUB(22, f31_random3d, f31_family_handler, " 3D Random"),
    KV_STUB(23, f31_fractalnoise, f31_family_handler, " 3D Fractal noise"),
    KV_STUB(24, f31_grid3d, f31_family_handler, " 3D Grid"),
    KV_STUB(25, f31_spots3d, f31_family_handler, " 3D Spots"),
    KV_STUB(26, f31_Bubble3d, f31_family_handler, " 3D Bubbles"),
    with_output_kind(KV_STUB(27, f31_Pack, f31_family_handler, " Pack(x,y,z)"), 2),
    KV_STUB(28, f31_cristalnoise, f31_family_handler, " 3D Crystal noise"),
    KV_STUB(29, f31_stratanoise, f31_family_handler, " 3D Stratified noise"),
    KV_STUB(30, f31_techno3d, f31_family_handler, " 3D Techno noise"),
    KV_STUB(31, f31_rndlines, f31_family_handler, " 3D Fractal lines"),
    KV_STUB(32, f31_xmypz, f31_family_handler, " x*y + z"),
    KV_STUB(33, f31_rlines, f31_family_handler, " 3D Random lines"),
    KV_STUB(34, f31_fractalstucco, f31_family_handler, " 3D Fractal Stucco"),
    KV_STUB(35, f31_multifractal, f31_family_handler, " 3D MultiFractal noise"),
    KV_STUB(36, f31_z_multifractal, f31_family_handler, " z Basalt rocks"),
    KV_STUB(37, f31_z_ridgedfractal, f31_family_handler, " z ridged Fractal noise"),
    KV_STUB(38, f31_MultiCubicFract, f31_family_handler, " 3D Cubic MultiFractal"),
    KV_STUB(39, f31_PerlinNoise, f31_family_handler, " 3D Perlin Noise"),
    KV_STUB(40, f31_displace_byalt, f31_family_handler, " Displace by alt (z) "),
    KV_STUB(41, f31_compose_byalt, f31_family_handler, " Blend by alt (z) "),
    KV_STUB(42, f31_RndMix, f31_family_handler, " Random Mix"),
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
    KV_STUB(55, f31_shapes, f31_family_handler, " 3D Density Shapes # "),
    KV_STUB(56, f31_ShapeDisplace, f31_family_handler, " Radial Displaces # "),
    KV_STUB(57, f31_Dnoises, f31_family_handler, " 3D Density noises # "),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f31_recurtree, f31_family_handler, "");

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
