// Component table of family f13 (one input, three outputs (a colour or x, y, z)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/one_input/f1n_shared_handlers.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour components shared with f14 answer through one handler each.
constexpr ComponentRow kRows[] = {
    with_facts(stub_row(0, "f13_unpack", "f13_unpack_handler", f13_family_handler), kFactUnpacker),
    stub_row(1, "f13_Constant", "f13_Constant_handler", f13_family_handler),
    stub_row(2, "f13_randomcolor", "f1n_randomcolor_handler", f1n_randomcolor_handler),
    stub_row(3, "f13_shadecolor", "f1n_shadecolor_handler", f1n_shadecolor_handler),
    stub_row(4, "f13_huecolor", "f1n_huecolor_handler", f1n_huecolor_handler),
    stub_row(5, "f13_gammacolor", "f1n_gammacolor_handler", f1n_gammacolor_handler),
    stub_row(6, "f13_KVgrad", "f1n_KVgrad_handler", f1n_KVgrad_handler),
    stub_row(7, "f13_indexgrad", "f1n_indexgrad_handler", f1n_indexgrad_handler),
    stub_row(8, "f13_colorSines", "f13_colorSines_handler", f13_family_handler),
    stub_row(9, "f13_neoncolor", "f13_neoncolor_handler", f13_family_handler),
    stub_row(10, "f13_halfplane", "f13_halfplane_handler", f13_family_handler),
    stub_row(11, "f13_plane", "f13_plane_handler", f13_family_handler),
    stub_row(12, "f13_derivative", "f13_derivative_handler", f13_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f13_recurtree", "f13_recurtree_handler", f13_family_handler);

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
