// Component table of family f42 (four inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f42_add", "f42_add_handler", f42_family_handler),
    stub_row(1, "f42_mul", "f42_mul_handler", f42_family_handler),
    stub_row(2, "f42_div", "f42_div_handler", f42_family_handler),
    stub_row(3, "f42_maximum", "f42_maximum_handler", f42_family_handler),
    stub_row(4, "f42_distdiv", "f42_distdiv_handler", f42_family_handler),
    stub_row(5, "f42_lerp", "f42_lerp_handler", f42_family_handler),
    stub_row(6, "f42_expfield", "f42_expfield_handler", f42_family_handler),
    stub_row(7, "f42_ComplexMap4", "f42_ComplexMap4_handler", f42_family_handler),
    stub_row(8, "f42_absmin", "f42_absmin_handler", f42_family_handler),
    stub_row(9, "f42_rmul", "f42_rmul_handler", f42_family_handler),
    stub_row(10, "f42_radiallerp", "f42_radiallerp_handler", f42_family_handler),
    with_facts(stub_row(11, "f42_facetmix", "f42_facetmix_handler", f42_family_handler), kFactKeyframeFree2),
    stub_row(12, "f42_ycompare", "f42_ycompare_handler", f42_family_handler),
    stub_row(13, "f42_DistCompare", "f42_DistCompare_handler", f42_family_handler),
    stub_row(14, "f42_split", "f42_split_handler", f42_family_handler),
    stub_row(15, "f42_MinMax", "f42_MinMax_handler", f42_family_handler),
    stub_row(16, "f42_addNormalised", "f42_addNormalised_handler", f42_family_handler),
    with_facts(stub_row(17, "f42_mandel2", "f42_mandel2_handler", f42_family_handler), kFactKeyframeFree1),
    with_facts(stub_row(18, "f42_mandel3", "f42_mandel3_handler", f42_family_handler), kFactKeyframeFree1),
    with_facts(stub_row(19, "f42_mandel4", "f42_mandel4_handler", f42_family_handler), kFactKeyframeFree1),
    stub_row(20, "f42_Escher", "f42_Escher_handler", f42_family_handler),
    stub_row(21, "f42_cexp", "f42_cexp_handler", f42_family_handler),
    stub_row(22, "f42_csin", "f42_csin_handler", f42_family_handler),
    stub_row(23, "f42_xfzyfc", "f42_xfzyfc_handler", f42_family_handler),
    with_facts(stub_row(24, "f42_rdisplace", "f42_rdisplace_handler", f42_family_handler), kFactKeyframeFree2),
    stub_row(25, "f42_split_four", "f42_split_four_handler", f42_family_handler),
    stub_row(26, "f42_Cadd", "f42_Cadd_handler", f42_family_handler),
    stub_row(27, "f42_splitAlternate", "f42_splitAlternate_handler", f42_family_handler),
    stub_row(28, "f42_moebius", "f42_moebius_handler", f42_family_handler),
    stub_row(29, "f42_cpower", "f42_cpower_handler", f42_family_handler),
    stub_row(30, "f42_splitunitdisk", "f42_splitunitdisk_handler", f42_family_handler),
    stub_row(31, "f42_CityTextures", "f42_CityTextures_handler", f42_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f42_recurtree", "f42_recurtree_handler", f42_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_4in2out[39] = {
    0, 16, 15, 26, 9, 3, 1, 5, 8, 2, 10, kSep, 29, kSep, 12, 17, 4, 14, 18, 6, 13, 19, 20, 30, 21, 24,
    27, 22, 11, 25, 7, 28, 23, kSep, kSep, kSep, 31, kSep, kSep,
};
const MenuTable kMenu_4in2out = {gMap_4in2out, static_cast<int16_t>(std::size(gMap_4in2out))};

constinit const FamilyTable kF42Family = {
    .shape = family_shape(kF42),
    .idCount = 32, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in2out,
};

void f42_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF42Family, node, message, a, b, c);
}
