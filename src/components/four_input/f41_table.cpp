// Component table of family f41 (four inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "components/four_input/f41_components.h"
#include "components/shared/frequency_option.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

// Describes the ten f41 components, their holder and their menu as constant data, and gives them
// one message handler. Each row ties an id to an evaluation function, a name, parameter ranges
// with defaults and, where parameters need preparing, a hook. The rows, the holder and the menu
// meet in kF41Family, which the handler passes on with every message. Rows stand in id order, so
// index and id agree. For row 4, defaults 1, 0 and 2 make its hook store threshold 2 − 1 = 1, gain
// (1 + 3)/400 = 0.01 and frequency 2/128.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f41_Pack),
        .handler = f41_family_handler, .name = " Pack",
        .defaults = {.inputKind = 18, .outputKind = 3},
    },
    {
        .id = 1, KV_EVAL(f41_mix),
        .handler = f41_family_handler, .name = " Ax+By+Cz+w",
        .params = {{"Scale X ", -8.0, 8.0, 1.0}, {"Scale Y ", -8.0, 8.0, 1.0}, {"Scale Z ", -8.0, 8.0, 1.0}},
    },
    {
        .id = 2, KV_EVAL(f41_Min),
        .handler = f41_family_handler, .name = " Min(x,y,z,w)",
        .params = {{kAmpString.c_str(), 0.5, 1.5, 1.0}},
    },
    {
        .id = 3, KV_EVAL(f41_Max),
        .handler = f41_family_handler, .name = " Max(x,y,z,w)",
        .params = {{kAmpString.c_str(), 0.5, 1.5, 1.0}},
    },
    {
        .id = 4, KV_EVAL(f41_RndMix),
        .handler = f41_family_handler, .name = " Random Mix",
        .params = {{kAmountString.c_str(), 0.0, 2.0, 1.0},
                   {kPhaseString.c_str(), -32.0, 32.0, 0.0},
                   {kFreqString.c_str(), 0.0, 16.0, 2.0}},
        .defaults = {.inputKind = 1},
        .hook = f41_RndMix_hook,
    },
    {
        .id = 5, KV_EVAL(f41_mul),
        .handler = f41_family_handler, .name = " Multiply",
        .params = {{kAmpString.c_str(), 0.0, 2.0, 1.0}, {kOffsetString.c_str(), -4.0, 4.0, 0.0}},
    },
    {
        .id = 6, KV_EVAL(f41_Perlin),
        .handler = f41_family_handler, .name = " 4D Perlin noise ",
        .params = {{kAmpString.c_str(), -4.0, 4.0, 1.0},
                   {kPhaseString.c_str(), -32.0, 32.0, 0.0},
                   {kFreqString.c_str(), 0.0, 8.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes},
        .hook = f41_Perlin_hook,
    },
    {
        .id = 7, KV_EVAL(f41_BezierCurve),
        .handler = f41_family_handler, .name = " Bezier Curve ",
        .params = {{kAmpString.c_str(), 0.0, 2.0, 1.0}, {"B Tangency ", 0.0, 1.0, 1.0}},
    },
    {
        .id = 8, KV_EVAL(f41_det),
        .handler = f41_family_handler, .name = " Determinant",
        .params = {{kAmpString.c_str(), 0.0, 2.0, 1.0}, {kOffsetString.c_str(), -4.0, 4.0, 0.0}},
    },
    {
        // The variant lives in the component flag, named by string list 4101.
        .id = 9, KV_EVAL(f41_wfractal),
        .handler = f41_family_handler, .name = " 3D w Fractal noise #",
        .params = {{kAmpString.c_str(), 0.0, 8.0, 1.0},
                   {kPhaseString.c_str(), -32.0, 32.0, 0.0},
                   {kFreqString.c_str(), 0.0, 32.0, 2.0}},
        .defaults = {.inputKind = 14, .optionKind = kFrequencyModes, .modeListKind = 2, .componentFlag = 0,
                     .rareMutation = true},
        .hook = f41_wfractal_hook,
    },
};

// Kept outside kRows, so it is counted in neither rowCount nor idCount and has no menu entry; the
// family reaches it through its own pointer.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f41_recurtree),
    .handler = f41_family_handler, .name = "Compiled tree",
    .params = {{kScaleString.c_str(), 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f41_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// Ten ids and two separators fill the twelve places. The size is written out, so a longer list
// needs it raised, while a shorter one would be padded with zeros, and 0 is the id of Pack.
const uint8_t gMap_4in1out[12] = {
    1, 2, 4, 5, 3, 6, kSep, 8, kSep, 0, 7, 9,
};
const MenuTable kMenu_4in1out = {gMap_4in1out, static_cast<int16_t>(std::size(gMap_4in1out))};

// The row count follows the array, but idCount is written by hand: a new row 10 needs it raised to
// 11, plus a place in the menu. Constant initialisation has the table ready before any dynamic
// initialiser runs.
constinit const FamilyTable kF41Family = {
    .shape = family_shape(kF41),
    .idCount = 10, .defaultId = 4, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in1out,
};

// Rows and holder all name this handler, so it must stay valid for each of them; it adds only the
// family table and forwards the arguments unchanged.
void f41_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF41Family, node, message, a, b, c);
}
