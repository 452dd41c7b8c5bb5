// Component table of family f12 (one input, two outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/one_input_holders.h"
#include "components/shared/option_scaling.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {


// Ties each one-input, two-output component's evaluator, hook, sliders and defaults into a
// constant row, and gathers rows, holder and menu in one family table that the shared handler
// passes on. Every row names that same handler, so a message reaches it first and the table goes
// along with it. Slider order is a contract: evaluators and hooks read node->params by position,
// so in Integer Modulo entry 0 is the divisor and entries 1 and 2 are the frequencies. The rows
// without a hook (ids 3, 5, 6 and 7) have evaluators that read params directly and need no
// prepared work values.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f12_Constant),
        .handler = f12_family_handler, .name = " Set Constant",
        // The slider ranges here are option mode 0's; the hook maps the other modes.
        .params = {{"Set constant x ", -16.0, 16.0, 0.0}, {"Set constant y ", -16.0, 16.0, 0.0}},
        // The option mode stays as it is.
        .defaults = {.optionKind = kOptionModes},
        .hook = f12_Constant_hook,
    },
    {
        .id = 1, KV_EVAL(f12_Modulo),
        .handler = f12_family_handler, .name = " Modulo & int ",
        .params = {{"Real Modulo (x) ", 0.125, 32.0, 2.0}, {kPhaseString, -2.0, 2.0, 0.0},
                   {"Int Modulo (y) ", 2.0, 32.0, 2.0, true}},
        .hook = f12_Modulo_hook,
    },
    {
        .id = 2, KV_EVAL(f12_linearmotion),
        .handler = f12_family_handler, .name = " Linear motion",
        .params = {{"Direction ", -2 * kPi, 2 * kPi, kPi}, {"Speed ", 0.0, 8.0, 1.0}},
        .hook = f12_linearmotion_hook,
    },
    {
        .id = 3, KV_EVAL(f12_circularmotion),
        .handler = f12_family_handler, .name = " Circular motion",
        .params = {{kRadiusString, 0.0, 4 * kPi, kPi}, {"Speed X ", -8.0, 8.0, 1.0}, {"Speed Y ", -8.0, 8.0, 1.0}},
    },
    {
        .id = 4, KV_EVAL(f12_randommotion),
        .handler = f12_family_handler, .name = " Random motion",
        .params = {{kAmpString, -8.0, 8.0, kPi}, {"Speed ", 0.0, 8.0, 1.0}},
        .hook = f12_randommotion_hook,
    },
    {
        .id = 5, KV_EVAL(f12_MathA),
        .handler = f12_family_handler, .name = " Math : atan & tgt  ",
        .params = {{kAmpString, -2 * kPi, 2 * kPi, 1.0}},
    },
    {
        .id = 6, KV_EVAL(f12_MathB),
        .handler = f12_family_handler, .name = " Math : log & exp  ",
        .params = {{kAmpString, -2 * kPi, 2 * kPi, 1.0}},
    },
    {
        .id = 7, KV_EVAL(f12_CubicFloor),
        .handler = f12_family_handler, .name = " Cubic Clip ",
        .params = {{"Input Scale ", 0.0, 2.0, 1.0}, {kOffsetString, -4.0, 4.0, 0.0}, {kAmpString, 0.0, 32.0, 4.0}},
    },
    {
        .id = 8, KV_EVAL(f12_derivative),
        .handler = f12_family_handler, .name = " 2D derivative dx,dy",
        .params = {{kAmpString, -8.0, 8.0, 1.0}, {"Normalize % ", 0.0, 1.0, 1.0}},
        .hook = f12_derivative_hook,
    },
    {
        .id = 9, KV_EVAL(f12_QTModulo),
        .handler = f12_family_handler, .name = " Integer Modulo",
        .params = {{"Modulo ", 2.0, 32.0, 8.0, true}, {"Freq x ", 0.0, 1.0, 0.5}, {"Freq y ", 0.0, 1.0, 0.25}},
        .hook = f12_QTModulo_hook,
    },
};

// Kept out of kRows because its id is kHolderId rather than one of 0 to 9; the family table
// reaches it through its own pointer, and the menu does not list it.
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

// Menu order is independent of row order: the fourth entry is id 5, not id 3. The bound is fixed,
// so removing an entry without lowering 12 leaves a trailing zero, which would list id 0 a second
// time.
const uint8_t gMap_1in2out[12] = {
    0, 1, 2, 5, 9, 3, 6, 7, 4, kSep, kSep, 8,
};
// The count includes separators: 12 entries for ten components.
const MenuTable kMenu_1in2out = {gMap_1in2out, static_cast<int16_t>(std::size(gMap_1in2out))};

// The row count follows the array, but idCount is a literal and has to be raised by hand when a
// row is added. constinit makes the build fail if this table would need initialising at run time.
constinit const FamilyTable kF12Family = {
    .shape = family_shape(kF12),
    .idCount = 10, .defaultId = 3, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in2out,
};

void f12_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF12Family, node, message, a, b, c);
}
