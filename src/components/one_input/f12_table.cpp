// Component table of family f12 (one input, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f12_Constant", "f12_Constant_handler", f12_family_handler),
    stub_row(1, "f12_Modulo", "f12_Modulo_handler", f12_family_handler),
    stub_row(2, "f12_linearmotion", "f12_linearmotion_handler", f12_family_handler),
    stub_row(3, "f12_circularmotion", "f12_circularmotion_handler", f12_family_handler),
    stub_row(4, "f12_randommotion", "f12_randommotion_handler", f12_family_handler),
    stub_row(5, "f12_MathA", "f12_MathA_handler", f12_family_handler),
    stub_row(6, "f12_MathB", "f12_MathB_handler", f12_family_handler),
    stub_row(7, "f12_CubicFloor", "f12_CubicFloor_handler", f12_family_handler),
    stub_row(8, "f12_derivative", "f12_derivative_handler", f12_family_handler),
    stub_row(9, "f12_QTModulo", "f12_QTModulo_handler", f12_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f12_recurtree", "f12_recurtree_handler", f12_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_1in2out[12] = {
    0, 1, 2, 5, 9, 3, 6, 7, 4, kSep, kSep, 8,
};
const MenuTable kMenu_1in2out = {gMap_1in2out, static_cast<int16_t>(std::size(gMap_1in2out))};

constinit const FamilyTable kF12Family = {
    .shape = family_shape(kF12),
    .idCount = 10, .defaultId = 3, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in2out,
};

void f12_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF12Family, node, message, a, b, c);
}
