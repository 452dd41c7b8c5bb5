// Component table of family f32 (three inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f32_zscaleoffset", "f32_zscaleoffset_handler", f32_family_handler),
    stub_row(1, "f32_zmul", "f32_zmul_handler", f32_family_handler),
    stub_row(2, "f32_minmax", "f32_minmax_handler", f32_family_handler),
    with_facts(stub_row(3, "f32_sinzx", "f32_sinzx_handler", f32_family_handler), kFactKeyframeFree2),
    with_facts(stub_row(4, "f32_zrotate", "f32_zrotate_handler", f32_family_handler), kFactKeyframeFree2),
    stub_row(5, "f32_zwaves", "f32_zwaves_handler", f32_family_handler),
    stub_row(6, "f32_multibubbles", "f32_multibubbles_handler", f32_family_handler),
    stub_row(7, "f32_complexinversion", "f32_complexinvert_handler", f32_family_handler),
    stub_row(8, "f32_perspective", "f32_perspective_handler", f32_family_handler),
    stub_row(9, "f32_multiinvert", "f32_multiinvert_handler", f32_family_handler),
    stub_row(10, "f32_strangeweb", "f32_strangeweb_handler", f32_family_handler),
    stub_row(11, "f32_xzdisplace", "f32_xzdisplace_handler", f32_family_handler),
    stub_row(12, "f32_truepers", "f32_truepers_handler", f32_family_handler),
    stub_row(13, "f32_planeProj", "f32_planeProj_handler", f32_family_handler),
    stub_row(14, "f32_sphereProj", "f32_sphereProj_handler", f32_family_handler),
    stub_row(15, "f32_random", "f32_random_handler", f32_family_handler),
    stub_row(16, "f32_fract", "f32_fract_handler", f32_family_handler),
    stub_row(17, "f32_rwaves", "f32_rwaves_handler", f32_family_handler),
    stub_row(18, "f32_ripples", "f32_ripples_handler", f32_family_handler),
    stub_row(19, "f32_zfacetspace", "f32_zfacetspace_handler", f32_family_handler),
    stub_row(20, "f32_zwipe", "f32_zwipe_handler", f32_family_handler),
    stub_row(21, "f32_max", "f32_max_handler", f32_family_handler),
    stub_row(22, "f32_zmultiply", "f32_zmultiply_handler", f32_family_handler),
    stub_row(23, "f32_fractSpace", "f32_fractSpace_handler", f32_family_handler),
    stub_row(24, "f32_minimum", "f32_minimum_handler", f32_family_handler),
    stub_row(25, "f32_distgate", "f32_distgate_handler", f32_family_handler),
    stub_row(26, "f32_zrotate_scale", "f32_zrotate_scale_handler", f32_family_handler),
    stub_row(27, "f32_multiperlin", "f32_multiperlin_handler", f32_family_handler),
    stub_row(28, "f32_multifractal", "f32_multifractal_handler", f32_family_handler),
    stub_row(29, "f32_silexfractdis", "f32_silexfractdis_handler", f32_family_handler),
    stub_row(30, "f32_CliffChaos", "f32_CliffChaos_handler", f32_family_handler),
    stub_row(31, "f32_ridgedfractal", "f32_ridgedfractal_handler", f32_family_handler),
    stub_row(32, "f32_fractBubbles", "f32_fractBubbles_handler", f32_family_handler),
    stub_row(33, "f32_oceanfoam", "f32_oceanfoam_handler", f32_family_handler),
    stub_row(34, "f32_futur6", "f32_futur6_handler", f32_family_handler),
    stub_row(35, "f32_zdiv", "f32_zdiv_handler", f32_family_handler),
    stub_row(36, "f32_sinwarp", "f32_sinwarp_handler", f32_family_handler),
    stub_row(37, "f32_ztwirl", "f32_ztwirl_handler", f32_family_handler),
    stub_row(38, "f32_disksphereTile", "f32_disksphereTile_handler", f32_family_handler),
    stub_row(39, "f32_zmultifractal", "f32_zmultifractal_handler", f32_family_handler),
    stub_row(40, "f32_futur7", "f32_futur7_handler", f32_family_handler),
    stub_row(41, "f32_zmultiperlin", "f32_zmultiperlin_handler", f32_family_handler),
    stub_row(42, "f32_CityNoises", "f32_CityNoises_handler", f32_family_handler),
    stub_row(43, "f32_RevolutionSpace", "f32_RevolutionSpace_handler", f32_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f32_recurtree", "f32_recurtree_handler", f32_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_3in2out[51] = {
    0, 8, 15, 11, 12, 27, 22, 13, 16, 1, 14, 28, 35, 43, 23, 4, 38, 29, 26, 7, 30, kSep, 6, 31, 3, 9,
    34, 36, 10, 40, 5, 19, kSep, 37, kSep, 24, 17, 41, 21, 18, 39, 2, 20, 32, kSep, kSep, 33, 25, 42, kSep, kSep,
};
const MenuTable kMenu_3in2out = {gMap_3in2out, static_cast<int16_t>(std::size(gMap_3in2out))};

constinit const FamilyTable kF32Family = {
    .shape = family_shape(kF32),
    .idCount = 44, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in2out,
};

void f32_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF32Family, node, message, a, b, c);
}
