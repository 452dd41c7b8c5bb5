// Component table of family f14 (one input, four outputs (a colour and alpha)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/one_input_holders.h"
#include "engine/core/shared_labels.h"
#include "components/one_input/f1n_shared_handlers.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour components shared with f13 answer through one handler each.
constexpr ComponentRow kRows[] = {
    with_facts(KV_STUB(0, f14_unpack, f14_family_handler, " Unpack"), kFactUnpacker),
    KV_STUB(1, f14_Constant, f14_family_handler, " Set Constant"),
    KV_STUB_HANDLER(2, f14_randomcolor, f1n_randomcolor_handler, " Random color"),
    KV_STUB(3, f14_halfplane, f14_family_handler, " RGBa half plane "),
    KV_STUB(4, f14_neoncolor, f14_family_handler, " RGBa Neon line"),
    KV_STUB(5, f14_colorsine, f14_family_handler, " RGBa Sin x "),
    KV_STUB(6, f14_HarmonicSines, f14_family_handler, " Shifted Harmonics"),
    KV_STUB_HANDLER(7, f14_KVgrad, f1n_KVgrad_handler, " Main gradient"),
    KV_STUB_HANDLER(8, f14_shadecolor, f1n_shadecolor_handler, " Shaded plain color"),
    KV_STUB_HANDLER(9, f14_huecolor, f1n_huecolor_handler, " Hue color"),
    KV_STUB(10, f14_HSinesB, f14_family_handler, " Scaled Harmonics"),
    KV_STUB(11, f14_RndVLines, f14_family_handler, " Random Verticals"),
    KV_STUB_HANDLER(12, f14_indexgrad, f1n_indexgrad_handler, " Indexed gradient"),
    KV_STUB_HANDLER(13, f14_gammacolor, f1n_gammacolor_handler, " RGB gamma"),
};

constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f14_recurtree),
    .handler = f14_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f14_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_1in4out[18] = {
    1, 7, 2, 4, 12, 9, 3, 8, 5, 11, 13, kSep, kSep, 10, 6, 0, kSep, kSep,
};
const MenuTable kMenu_1in4out = {gMap_1in4out, static_cast<int16_t>(std::size(gMap_1in4out))};

constinit const FamilyTable kF14Family = {
    .shape = family_shape(kF14),
    .idCount = 14, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in4out,
};

void f14_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF14Family, node, message, a, b, c);
}
