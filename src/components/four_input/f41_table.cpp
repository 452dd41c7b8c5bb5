// Component table of family f41 (four inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    KV_STUB(0, f41_Pack, f41_family_handler, " Pack"),
    KV_STUB(1, f41_mix, f41_family_handler, " Ax+By+Cz+w"),
    KV_STUB(2, f41_Min, f41_family_handler, " Min(x,y,z,w)"),
    KV_STUB(3, f41_Max, f41_family_handler, " Max(x,y,z,w)"),
    KV_STUB(4, f41_RndMix, f41_family_handler, " Random Mix"),
    KV_STUB(5, f41_mul, f41_family_handler, " Multiply"),
    KV_STUB(6, f41_Perlin, f41_family_handler, " 4D Perlin noise "),
    KV_STUB(7, f41_BezierCurve, f41_family_handler, " Bezier Curve "),
    KV_STUB(8, f41_det, f41_family_handler, " Determinant"),
    KV_STUB(9, f41_wfractal, f41_family_handler, " 3D w Fractal noise #"),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f41_recurtree, f41_family_handler, "Compiled tree");

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_4in1out[12] = {
    1, 2, 4, 5, 3, 6, kSep, 8, kSep, 0, 7, 9,
};
const MenuTable kMenu_4in1out = {gMap_4in1out, static_cast<int16_t>(std::size(gMap_4in1out))};

constinit const FamilyTable kF41Family = {
    .shape = family_shape(kF41),
    .idCount = 10, .defaultId = 4, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in1out,
};

void f41_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF41Family, node, message, a, b, c);
}
