// Component table of family f42 (four inputs, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    KV_STUB(0, f42_add, f42_family_handler, " Complex add Z+C"),
    KV_STUB(1, f42_mul, f42_family_handler, " Complex multiply Z*C"),
    KV_STUB(2, f42_div, f42_family_handler, " Complex divide Z/C"),
    KV_STUB(3, f42_maximum, f42_family_handler, " Blended Max "),
    KV_STUB(4, f42_distdiv, f42_family_handler, " Distance divide"),
    KV_STUB(5, f42_lerp, f42_family_handler, " Interpolate "),
    KV_STUB(6, f42_expfield, f42_family_handler, " Exp field "),
    KV_STUB(7, f42_ComplexMap4, f42_family_handler, " ComplexMap 4D "),
    KV_STUB(8, f42_absmin, f42_family_handler, " Abs & minimum "),
    KV_STUB(9, f42_rmul, f42_family_handler, " Real multiply "),
    KV_STUB(10, f42_radiallerp, f42_family_handler, " Radial Interpolate "),
    with_facts(KV_STUB(11, f42_facetmix, f42_family_handler, " Facet Mix "), kFactKeyframeFree2),
    KV_STUB(12, f42_ycompare, f42_family_handler, " Y compare "),
    KV_STUB(13, f42_DistCompare, f42_family_handler, " Distance compare "),
    KV_STUB(14, f42_split, f42_family_handler, " Split space "),
    KV_STUB(15, f42_MinMax, f42_family_handler, " Min <-> Max"),
    KV_STUB(16, f42_addNormalised, f42_family_handler, " Add normalized"),
    with_facts(KV_STUB(17, f42_mandel2, f42_family_handler, " Complex Z^2 + C "), kFactKeyframeFree1),
    with_facts(KV_STUB(18, f42_mandel3, f42_family_handler, " Complex Z^3 + C "), kFactKeyframeFree1),
    with_facts(KV_STUB(19, f42_mandel4, f42_family_handler, " Complex C(Z+ 1/Z) "), kFactKeyframeFree1),
    KV_STUB(20, f42_Escher, f42_family_handler, " Escher disks"),
    KV_STUB(21, f42_cexp, f42_family_handler, " Complex exp C e^Z "),
    KV_STUB(22, f42_csin, f42_family_handler, " Complex C sin Z"),
    KV_STUB(23, f42_xfzyfc, f42_family_handler, " x from Z, y from C"),
    with_facts(KV_STUB(24, f42_rdisplace, f42_family_handler, " Mondrian displace"), kFactKeyframeFree2),
    KV_STUB(25, f42_split_four, f42_family_handler, " Split 4"),
    KV_STUB(26, f42_Cadd, f42_family_handler, " Complex add N*Z+C"),
    KV_STUB(27, f42_splitAlternate, f42_family_handler, " Alternate Split "),
    KV_STUB(28, f42_moebius, f42_family_handler, " Moebius(Z) + C "),
    KV_STUB(29, f42_cpower, f42_family_handler, " Complex power Z^n + C "),
    KV_STUB(30, f42_splitunitdisk, f42_family_handler, " Split Disk "),
    KV_STUB(31, f42_CityTextures, f42_family_handler, " City Light & Reflection #"),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f42_recurtree, f42_family_handler, " Compiled tree");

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
