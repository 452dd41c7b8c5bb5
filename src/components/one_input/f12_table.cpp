// Component table of family f12 (one input, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/one_input_holders.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    KV_STUB(0, f12_Constant, f12_family_handler, " Set Constant"),
    KV_STUB(1, f12_Modulo, f12_family_handler, " Modulo & int "),
    KV_STUB(2, f12_linearmotion, f12_family_handler, " Linear motion"),
    KV_STUB(3, f12_circularmotion, f12_family_handler, " Circular motion"),
    KV_STUB(4, f12_randommotion, f12_family_handler, " Random motion"),
    KV_STUB(5, f12_MathA, f12_family_handler, " Math : atan & tgt  "),
    KV_STUB(6, f12_MathB, f12_family_handler, " Math : log & exp  "),
    KV_STUB(7, f12_CubicFloor, f12_family_handler, " Cubic Clip "),
    KV_STUB(8, f12_derivative, f12_family_handler, " 2D derivative dx,dy"),
    KV_STUB(9, f12_QTModulo, f12_family_handler, " Integer Modulo"),
};

constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f12_recurtree),
    .handler = f12_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f12_recurtree_hook,
};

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
