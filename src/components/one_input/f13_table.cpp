// Component table of family f13 (one input, three outputs (a colour or x, y, z)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/one_input_holders.h"
#include "engine/core/shared_labels.h"
#include "components/one_input/f1n_shared_handlers.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour components shared with f14 answer through one handler each.
constexpr ComponentRow kRows[] = {
    with_facts(KV_STUB(0, f13_unpack, f13_family_handler, " Unpack"), kFactUnpacker),
    KV_STUB(1, f13_Constant, f13_family_handler, " Set Constant"),
    KV_STUB_HANDLER(2, f13_randomcolor, f1n_randomcolor_handler, " Random color"),
    KV_STUB_HANDLER(3, f13_shadecolor, f1n_shadecolor_handler, " Shaded plain color"),
    KV_STUB_HANDLER(4, f13_huecolor, f1n_huecolor_handler, " Hue color"),
    KV_STUB_HANDLER(5, f13_gammacolor, f1n_gammacolor_handler, " RGB gamma"),
    KV_STUB_HANDLER(6, f13_KVgrad, f1n_KVgrad_handler, " Main gradient"),
    KV_STUB_HANDLER(7, f13_indexgrad, f1n_indexgrad_handler, " Indexed gradient"),
    KV_STUB(8, f13_colorSines, f13_family_handler, " Color Sines "),
    KV_STUB(9, f13_neoncolor, f13_family_handler, " RGB Neon line"),
    KV_STUB(10, f13_halfplane, f13_family_handler, " RGB half plane "),
    KV_STUB(11, f13_plane, f13_family_handler, " Set Vector (Ax,Bx,Cx)"),
    KV_STUB(12, f13_derivative, f13_family_handler, " 3D derivative dx,dy,dz"),
};

constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f13_recurtree),
    .handler = f13_family_handler, .name = "",
    .params = {{kScaleString, 0.0, 1.0, 1.0}, {"Iterations ", 0.0, 32.0, 0.0, true}},
    .hook = f13_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_1in3out[18] = {
    1, 6, 2, 11, 7, 4, 12, 3, 8, kSep, 5, kSep, 10, 9, 0, kSep, kSep, kSep,
};
const MenuTable kMenu_1in3out = {gMap_1in3out, static_cast<int16_t>(std::size(gMap_1in3out))};

constinit const FamilyTable kF13Family = {
    .shape = family_shape(kF13),
    .idCount = 13, .defaultId = 2, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_1in3out,
};

void f13_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF13Family, node, message, a, b, c);
}
