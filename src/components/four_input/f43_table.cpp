// Component table of family f43 (four inputs, three outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    KV_STUB(0, f43_RGBmix, f43_family_handler, " RGB Mix "),
    KV_STUB(1, f43_RGBmul, f43_family_handler, " RGB Multiply "),
    KV_STUB(2, f43_rgbalpha, f43_family_handler, " RGB Alpha "),
    KV_STUB(3, f43_RGBlerp, f43_family_handler, " RGB Interpolate "),
    KV_STUB(4, f43_zcompare, f43_family_handler, " Packed Depth sort"),
    KV_STUB(5, f43_wadd, f43_family_handler, " w Offset"),
    KV_STUB(6, f43_wscale, f43_family_handler, " w Scale "),
    KV_STUB(7, f43_wrotate, f43_family_handler, " w Rotate"),
    with_facts(KV_STUB(8, f43_memadd, f43_family_handler, " Memory Add"), kFactLoopEnd),
    with_facts(KV_STUB(9, f43_memmax, f43_family_handler, " Memory Max"), kFactLoopEnd),
    with_facts(KV_STUB(10, f43_packedRGBzsort, f43_family_handler, " Packed RGB w Min"), kFactLoopEnd),
    with_facts(KV_STUB(11, f43_memalpha, f43_family_handler, " Memory w Alpha"), kFactLoopEnd),
    with_facts(KV_STUB(12, f43_memwmin, f43_family_handler, " Memory w Min"), kFactLoopEnd),
    with_facts(KV_STUB(13, f43_memwmax, f43_family_handler, " Memory w Max"), kFactLoopEnd),
    with_facts(KV_STUB(14, f43_packedalpha_mul, f43_family_handler, " Packed Alpha *w"), kFactPackedInput),
    with_facts(KV_STUB(15, f43_packedmul_alpha, f43_family_handler, " Packed a*w alpha b"), kFactPackedInput),
    with_facts(KV_STUB(16, f43_packedalpha_add, f43_family_handler, " Packed (a+w) Alpha b"), kFactPackedInput),
    with_facts(KV_STUB(17, f43_packedlerp_alpha, f43_family_handler, " Packed Blend & Alpha"), kFactPackedInput),
    with_facts(KV_STUB(18, f43_packedaddadd_mul, f43_family_handler, " Packed Add & Add *w"), kFactPackedInput),
    with_facts(KV_STUB(19, f43_packedlerpmul, f43_family_handler, " Packed Add & Blend *w"), kFactPackedInput),
    with_facts(KV_STUB(20, f43_packedaddmul_add, f43_family_handler, " Packed Add & Mul +w"), kFactPackedInput),
    with_facts(KV_STUB(21, f43_packedmuladd_mul, f43_family_handler, " Packed Mul & Add *w"), kFactPackedInput),
    with_facts(KV_STUB(22, f43_packedRGBzsortblend, f43_family_handler, " Packed RGB w Min Blend"), kFactLoopEnd),
    with_facts(KV_STUB(23, f43_packedblend, f43_family_handler, " Packed Blend *w & Blend "), kFactPackedInput),
    KV_STUB(24, f43_wcolorshift, f43_family_handler, " w Color Shift"),
    KV_STUB(25, f43_wcolorfade, f43_family_handler, " w Color Fade "),
    with_facts(KV_STUB(26, f43_iterator, f43_family_handler, " Looper F(G)"), kFactLoopStarter | kFactMutationKeepsP1),
    with_facts(KV_STUB(27, f43_iteratorB, f43_family_handler, " Looper G(F)"), kFactLoopStarter | kFactMutationKeepsP1),
    with_facts(KV_STUB(28, f43_crossiterator, f43_family_handler, " Cross Looper "), kFactLoopStarter | kFactMutationKeepsP1),
    KV_STUB(29, f43_wdisplaces, f43_family_handler, " w Space Distorts #"),
    KV_STUB(30, f43_wtreestruct, f43_family_handler, " 3D Tree Structures #"),
    KV_STUB(31, f43_mul, f43_family_handler, " w Multiply "),
    KV_STUB(32, f43_div, f43_family_handler, " w Divide "),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f43_recurtree, f43_family_handler, "Compiled tree");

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
