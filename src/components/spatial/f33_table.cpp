// Component table of family f33 (three inputs, three outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/four_input/f44_colorshift.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour shift of f33 and f44 answers through one handler.
constexpr ComponentRow kRows[] = {
    KV_STUB(0, f33_scale, f33_family_handler, " 3D Scale"),
    with_facts(KV_STUB(1, f33_offset, f33_family_handler, " 3D Offset"), kFactKeyframeUnlimited | kFactKeyframeFree3 | kFactShiftsViewXYZ),
    with_facts(KV_STUB(2, f33_rotate, f33_family_handler, " 3D Rotate"), kFactKeyframeUnlimited),
    KV_STUB(3, f33_random, f33_family_handler, " 3D Random vector"),
    KV_STUB(4, f33_fract, f33_family_handler, " 3D Fractal displace"),
    KV_STUB(5, f33_gamma, f33_family_handler, " RGB gamma"),
    KV_STUB(6, f33_HLStransform, f33_family_handler, " RGB to HLS"),
    KV_STUB(7, f33_RGBtransform, f33_family_handler, " HLS to RGB"),
    KV_STUB(8, f33_sphere, f33_family_handler, " 3D sphere A"),
    with_facts(KV_STUB(9, f33_packedlerp, f33_family_handler, " Packed RGB Crossfade"), kFactPackedInput),
    with_facts(KV_STUB(10, f33_packedalpha, f33_family_handler, " Packed RGB Alpha "), kFactPackedInput),
    KV_STUB(11, f33_zcompare, f33_family_handler, " Packed Depth sort"),
    KV_STUB(12, f33_PersTube, f33_family_handler, " 3D tube"),
    with_facts(KV_STUB(13, f33_PersPlane, f33_family_handler, " 3D plane "), kFactKeyframeFree2),
    with_facts(KV_STUB(14, f33_PersSphere, f33_family_handler, " 3D sphere B"), kFactKeyframeFree3),
    with_facts(KV_STUB(15, f33_packedadd, f33_family_handler, " Packed RGB Add"), kFactPackedInput),
    with_facts(KV_STUB(16, f33_packedmax, f33_family_handler, " Packed RGB Max"), kFactPackedInput),
    KV_STUB(17, f33_sines, f33_family_handler, " 3D Sines"),
    KV_STUB(18, f33_colorfractal, f33_family_handler, " 3D Color Fractal noise"),
    KV_STUB(19, f33_solidcolor2, f33_family_handler, " 3D Color techno noise"),
    KV_STUB(20, f33_spots3d, f33_family_handler, " 3D Color spots"),
    KV_STUB(21, f33_solidcolor4, f33_family_handler, " 3D Color strata stone"),
    KV_STUB(22, f33_Bubbles, f33_family_handler, " 3D Color Bubbles"),
    with_facts(KV_STUB(23, f33_derivative, f33_family_handler, " 3D Normal"), kFactFieldOrDerivative),
    KV_STUB(24, f33_normalize, f33_family_handler, " Normalise"),
    with_facts(KV_STUB(25, f33_2dfield, f33_family_handler, " 3D elevation slices"), kFactOffsetsFromInput1 | kFactFieldOrDerivative),
    with_facts(KV_STUB(26, f33_3dfield, f33_family_handler, " 3D density slices"), kFactOffsetsFromInput1 | kFactFieldOrDerivative),
    KV_STUB(27, f33_solidcolor5, f33_family_handler, " 3D Color Marble"),
    with_facts(KV_STUB(28, f33_memmax, f33_family_handler, " Memory Max"), kFactLoopEnd),
    with_facts(KV_STUB(29, f33_memzmin, f33_family_handler, " Memory Depth sort"), kFactLoopEnd),
    with_facts(KV_STUB(30, f33_memadd, f33_family_handler, " Memory Add"), kFactLoopEnd),
    KV_STUB(31, f33_colorperlin, f33_family_handler, " 3D Color Perlin noise"),
    KV_STUB(32, f33_levelset, f33_family_handler, " Conditional z set"),
    with_facts(KV_STUB(33, f33_packedaddmul, f33_family_handler, " Packed Add & Mul"), kFactPackedInput),
    KV_STUB(34, f33_colorize, f33_family_handler, " Colorize"),
    with_facts(KV_STUB(35, f33_memmin, f33_family_handler, " Memory Min"), kFactLoopEnd),
    with_facts(KV_STUB(36, f33_packedmuladd, f33_family_handler, " Packed Mul & Add"), kFactPackedInput),
    KV_STUB(37, f33_gaussian, f33_family_handler, " RGB Gaussian"),
    KV_STUB(38, f33_RGBContrast, f33_family_handler, " RGB Contrast"),
    KV_STUB(39, f33_quantize, f33_family_handler, " RGB Quantize"),
    KV_STUB(40, f33_paramface, f33_family_handler, " 3D parametric face"),
    KV_STUB(41, f33_paramplane, f33_family_handler, " 3D parametric plane"),
    KV_STUB(42, f33_turbulence, f33_family_handler, " 3D turbulence"),
    KV_STUB(43, f33_PerlinVecNoise, f33_family_handler, " 3D Perlin Vector Noise"),
    KV_STUB(44, f33_RGBdither, f33_family_handler, " RGB dither"),
    KV_STUB(45, f33_multifractal, f33_family_handler, " 3D Color MultiFractal"),
    KV_STUB(46, f33_caustics, f33_family_handler, " 3D Caustics"),
    KV_STUB(47, f33_packedRndMix, f33_family_handler, " Packed random Mix"),
    KV_STUB(48, f33_multiperlin, f33_family_handler, " 3D Multi Perlin displace"),
    KV_STUB(49, f33_MAXtogradient, f33_family_handler, " Max to gradient"),
    KV_STUB(50, f33_saturation, f33_family_handler, " Saturation & Lum"),
    with_facts(KV_STUB(51, f33_memdif, f33_family_handler, " Memory Diff"), kFactLoopEnd),
    KV_STUB(52, f33_mondriancolor, f33_family_handler, " 3D Color Mondrian "),
    with_facts(KV_STUB(53, f33_memPackedalpha, f33_family_handler, " Memory Packed Alpha"), kFactLoopEnd),
    KV_STUB_HANDLER(54, f33_colorshift, f44_colorshift_handler, " Color Shift"),
    KV_STUB(55, f33_tile, f33_family_handler, " 3D Tile"),
    KV_STUB(56, f33_MirrorsN, f33_family_handler, " 3D Mirrors & Rotates #"),
    KV_STUB(57, f33_distortnbend, f33_family_handler, " 3D Distorts & Bend #"),
};

constexpr ComponentRow kHolder = with_facts(KV_STUB(kHolderId, f33_recurtree, f33_family_handler, " Compiled tree"), kFactMutationKeepsP23);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_3in3out[66] = {
    0, 17, 3, 1, 19, 48, 2, 52, 4, 24, 21, 42, 23, 27, 43, kSep, 22, 31, 8, 20, 18, 14, kSep, 45, 13, 49,
    46, 12, 50, kSep, 40, 34, 55, 41, 38, 56, kSep, 54, 57, 25, 7, kSep, 26, 6, 9, kSep, kSep, 10, 35, 5, 15, 28,
    37, 16, 30, 44, 33, 51, 39, 36, 29, kSep, 47, 53, 32, 11,
};
const MenuTable kMenu_3in3out = {gMap_3in3out, static_cast<int16_t>(std::size(gMap_3in3out))};

constinit const FamilyTable kF33Family = {
    .shape = family_shape(kF33),
    .idCount = 58, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in3out,
};

void f33_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF33Family, node, message, a, b, c);
}
