// Component table of family f33 (three inputs, three outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/four_input/f44_colorshift.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour shift of f33 and f44 answers through one handler.
constexpr ComponentRow kRows[] = {
    stub_row(0, "f33_scale", "f33_scale_handler", f33_family_handler),
    with_facts(stub_row(1, "f33_offset", "f33_offset_handler", f33_family_handler), kFactKeyframeUnlimited | kFactKeyframeFree3 | kFactShiftsViewXYZ),
    with_facts(stub_row(2, "f33_rotate", "f33_rotate_handler", f33_family_handler), kFactKeyframeUnlimited),
    stub_row(3, "f33_random", "f33_random_handler", f33_family_handler),
    stub_row(4, "f33_fract", "f33_fract_handler", f33_family_handler),
    stub_row(5, "f33_gamma", "f33_gamma_handler", f33_family_handler),
    stub_row(6, "f33_HLStransform", "f33_HLStransform_handler", f33_family_handler),
    stub_row(7, "f33_RGBtransform", "f33_RGBtransform_handler", f33_family_handler),
    stub_row(8, "f33_sphere", "f33_sphere_handler", f33_family_handler),
    with_facts(stub_row(9, "f33_packedlerp", "f33_packedlerp_handler", f33_family_handler), kFactPackedInput),
    with_facts(stub_row(10, "f33_packedalpha", "f33_packedalpha_handler", f33_family_handler), kFactPackedInput),
    stub_row(11, "f33_zcompare", "f33_zcompare_handler", f33_family_handler),
    stub_row(12, "f33_PersTube", "f33_PersTube_handler", f33_family_handler),
    with_facts(stub_row(13, "f33_PersPlane", "f33_PersPlane_handler", f33_family_handler), kFactKeyframeFree2),
    with_facts(stub_row(14, "f33_PersSphere", "f33_PersSphere_handler", f33_family_handler), kFactKeyframeFree3),
    with_facts(stub_row(15, "f33_packedadd", "f33_packedadd_handler", f33_family_handler), kFactPackedInput),
    with_facts(stub_row(16, "f33_packedmax", "f33_packedmax_handler", f33_family_handler), kFactPackedInput),
    stub_row(17, "f33_sines", "f33_sines_handler", f33_family_handler),
    stub_row(18, "f33_colorfractal", "f33_colorfractal_handler", f33_family_handler),
    stub_row(19, "f33_solidcolor2", "f33_solidcolor2_handler", f33_family_handler),
    stub_row(20, "f33_spots3d", "f33_spots3d_handler", f33_family_handler),
    stub_row(21, "f33_solidcolor4", "f33_solidcolor4_handler", f33_family_handler),
    stub_row(22, "f33_Bubbles", "f33_Bubbles_handler", f33_family_handler),
    with_facts(stub_row(23, "f33_derivative", "f33_derivative_handler", f33_family_handler), kFactFieldOrDerivative),
    stub_row(24, "f33_normalize", "f33_normalize_handler", f33_family_handler),
    with_facts(stub_row(25, "f33_2dfield", "f33_2dfield_handler", f33_family_handler), kFactOffsetsFromInput1 | kFactFieldOrDerivative),
    with_facts(stub_row(26, "f33_3dfield", "f33_3dfield_handler", f33_family_handler), kFactOffsetsFromInput1 | kFactFieldOrDerivative),
    stub_row(27, "f33_solidcolor5", "f33_solidcolor5_handler", f33_family_handler),
    with_facts(stub_row(28, "f33_memmax", "f33_memmax_handler", f33_family_handler), kFactLoopEnd),
    with_facts(stub_row(29, "f33_memzmin", "f33_memzmin_handler", f33_family_handler), kFactLoopEnd),
    with_facts(stub_row(30, "f33_memadd", "f33_memadd_handler", f33_family_handler), kFactLoopEnd),
    stub_row(31, "f33_colorperlin", "f33_colorperlin_handler", f33_family_handler),
    stub_row(32, "f33_levelset", "f33_levelset_handler", f33_family_handler),
    with_facts(stub_row(33, "f33_packedaddmul", "f33_packedaddmul_handler", f33_family_handler), kFactPackedInput),
    stub_row(34, "f33_colorize", "f33_colorize_handler", f33_family_handler),
    with_facts(stub_row(35, "f33_memmin", "f33_memmin_handler", f33_family_handler), kFactLoopEnd),
    with_facts(stub_row(36, "f33_packedmuladd", "f33_packedmuladd_handler", f33_family_handler), kFactPackedInput),
    stub_row(37, "f33_gaussian", "f33_gaussian_handler", f33_family_handler),
    stub_row(38, "f33_RGBContrast", "f33_RGBContrast_handler", f33_family_handler),
    stub_row(39, "f33_quantize", "f33_quantize_handler", f33_family_handler),
    stub_row(40, "f33_paramface", "f33_paramface_handler", f33_family_handler),
    stub_row(41, "f33_paramplane", "f33_paramplane_handler", f33_family_handler),
    stub_row(42, "f33_turbulence", "f33_turbulence_handler", f33_family_handler),
    stub_row(43, "f33_PerlinVecNoise", "f33_PerlinVecNoise_handler", f33_family_handler),
    stub_row(44, "f33_RGBdither", "f33_RGBdither_handler", f33_family_handler),
    stub_row(45, "f33_multifractal", "f33_multifractal_handler", f33_family_handler),
    stub_row(46, "f33_caustics", "f33_caustics_handler", f33_family_handler),
    stub_row(47, "f33_packedRndMix", "f33_packedRndMix_handler", f33_family_handler),
    stub_row(48, "f33_multiperlin", "f33_multiperlin_handler", f33_family_handler),
    stub_row(49, "f33_MAXtogradient", "f33_MAXtogradient_handler", f33_family_handler),
    stub_row(50, "f33_saturation", "f33_saturation_handler", f33_family_handler),
    with_facts(stub_row(51, "f33_memdif", "f33_memdif_handler", f33_family_handler), kFactLoopEnd),
    stub_row(52, "f33_mondriancolor", "f33_mondriancolor_handler", f33_family_handler),
    with_facts(stub_row(53, "f33_memPackedalpha", "f33_memPackedalpha_handler", f33_family_handler), kFactLoopEnd),
    stub_row(54, "f33_colorshift", "f44_colorshift_handler", f44_colorshift_handler),
    stub_row(55, "f33_tile", "f33_tile_handler", f33_family_handler),
    stub_row(56, "f33_MirrorsN", "f33_MirrorsN_handler", f33_family_handler),
    stub_row(57, "f33_distortnbend", "f33_distortnbend_handler", f33_family_handler),
};

constexpr ComponentRow kHolder = with_facts(stub_row(kHolderId, "f33_recurtree", "f33_recurtree_handler", f33_family_handler), kFactMutationKeepsP23);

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
