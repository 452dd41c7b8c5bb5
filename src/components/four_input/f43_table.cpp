// Component table of family f43 (four inputs, three outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f43_RGBmix", "f43_RGBmix_handler", f43_family_handler),
    stub_row(1, "f43_RGBmul", "f43_RGBmul_handler", f43_family_handler),
    stub_row(2, "f43_rgbalpha", "f43_rgbalpha_handler", f43_family_handler),
    stub_row(3, "f43_RGBlerp", "f43_RGBlerp_handler", f43_family_handler),
    stub_row(4, "f43_zcompare", "f43_zcompare_handler", f43_family_handler),
    stub_row(5, "f43_wadd", "f43_wadd_handler", f43_family_handler),
    stub_row(6, "f43_wscale", "f43_wscale_handler", f43_family_handler),
    stub_row(7, "f43_wrotate", "f43_wrotate_handler", f43_family_handler),
    with_facts(stub_row(8, "f43_memadd", "f43_memadd_handler", f43_family_handler), kFactLoopEnd),
    with_facts(stub_row(9, "f43_memmax", "f43_memmax_handler", f43_family_handler), kFactLoopEnd),
    with_facts(stub_row(10, "f43_packedRGBzsort", "f43_packedRGBzsort_handler", f43_family_handler), kFactLoopEnd),
    with_facts(stub_row(11, "f43_memalpha", "f43_memalpha_handler", f43_family_handler), kFactLoopEnd),
    with_facts(stub_row(12, "f43_memwmin", "f43_memwmin_handler", f43_family_handler), kFactLoopEnd),
    with_facts(stub_row(13, "f43_memwmax", "f43_memwmax_handler", f43_family_handler), kFactLoopEnd),
    with_facts(stub_row(14, "f43_packedalpha_mul", "f43_packedalpha_mul_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(15, "f43_packedmul_alpha", "f43_packedmul_alpha_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(16, "f43_packedalpha_add", "f43_packedalpha_add_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(17, "f43_packedlerp_alpha", "f43_packedlerp_alpha_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(18, "f43_packedaddadd_mul", "f43_packedaddadd_mul_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(19, "f43_packedlerpmul", "f43_packedlerpmul_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(20, "f43_packedaddmul_add", "f43_packedaddmul_add_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(21, "f43_packedmuladd_mul", "f43_packedmuladd_mul_handler", f43_family_handler), kFactPackedInput),
    with_facts(stub_row(22, "f43_packedRGBzsortblend", "f43_packedRGBzsortblend_handler", f43_family_handler), kFactLoopEnd),
    with_facts(stub_row(23, "f43_packedblend", "f43_packedblend_handler", f43_family_handler), kFactPackedInput),
    stub_row(24, "f43_wcolorshift", "f43_wcolorshift_handler", f43_family_handler),
    stub_row(25, "f43_wcolorfade", "f43_wcolorfade_handler", f43_family_handler),
    with_facts(stub_row(26, "f43_iterator", "f43_iterator_handler", f43_family_handler), kFactLoopStarter | kFactMutationKeepsP1),
    with_facts(stub_row(27, "f43_iteratorB", "f43_iteratorB_handler", f43_family_handler), kFactLoopStarter | kFactMutationKeepsP1),
    with_facts(stub_row(28, "f43_crossiterator", "f43_crossiterator_handler", f43_family_handler), kFactLoopStarter | kFactMutationKeepsP1),
    stub_row(29, "f43_wdisplaces", "f43_wdisplaces_handler", f43_family_handler),
    stub_row(30, "f43_wtreestruct", "f43_wtreestruct_handler", f43_family_handler),
    stub_row(31, "f43_mul", "f43_mul_handler", f43_family_handler),
    stub_row(32, "f43_div", "f43_div_handler", f43_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f43_recurtree", "f43_recurtree_handler", f43_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_4in3out[39] = {
    0, 8, 23, 1, 9, 19, 2, 11, 20, 3, 12, 21, kSep, 13, 18, 5, 4, 15, 6, 10, 16, 7, 22, 17, 31, 14, kSep,
    32, kSep, 26, kSep, 24, 27, 29, 25, 28, 30, kSep, kSep,
};
const MenuTable kMenu_4in3out = {gMap_4in3out, static_cast<int16_t>(std::size(gMap_4in3out))};

constinit const FamilyTable kF43Family = {
    .shape = family_shape(kF43),
    .idCount = 33, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in3out,
};

void f43_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF43Family, node, message, a, b, c);
}
