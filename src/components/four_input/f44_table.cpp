// Component table of family f44 (four inputs, four outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/four_input/f44_colorshift.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour shift of f33 and f44 answers through one handler.
constexpr ComponentRow kRows[] = {
    stub_row(0, "f44_scale", "f44_scale_handler", f44_family_handler),
    with_facts(stub_row(1, "f44_memalpha", "f44_memalpha_handler", f44_family_handler), kFactLoopEnd),
    with_facts(stub_row(2, "f44_memWadd", "f44_memWadd_handler", f44_family_handler), kFactLoopEnd),
    stub_row(3, "f44_wmul", "f44_wmul_handler", f44_family_handler),
    stub_row(4, "f44_wcolorfade", "f44_wcolorfade_handler", f44_family_handler),
    stub_row(5, "f44_wblend", "f44_wblend_handler", f44_family_handler),
    stub_row(6, "f44_floor", "f44_floor_handler", f44_family_handler),
    stub_row(7, "f44_alphascale", "f44_alphascale_handler", f44_family_handler),
    with_facts(stub_row(8, "f44_memmax", "f44_memmax_handler", f44_family_handler), kFactLoopEnd),
    stub_row(9, "f44_offset", "f44_offset_handler", f44_family_handler),
    stub_row(10, "f44_colorshift", "f44_colorshift_handler", f44_colorshift_handler),
    with_facts(stub_row(11, "f44_memadd", "f44_memadd_handler", f44_family_handler), kFactLoopEnd),
    with_facts(stub_row(12, "f44_memfractadd", "f44_memfractadd_handler", f44_family_handler), kFactLoopEnd),
    with_facts(stub_row(13, "f44_memdif", "f44_memdif_handler", f44_family_handler), kFactLoopEnd),
    stub_row(14, "f44_wgrad", "f44_wgrad_handler", f44_family_handler),
    stub_row(15, "f44_contrast", "f44_contrast_handler", f44_family_handler),
    stub_row(16, "f44_CityTextures", "f44_CityTextures_handler", f44_family_handler),
    stub_row(17, "f44_ThemeFilter", "f44_ThemeFilter_handler", f44_family_handler),
    stub_row(18, "f44_trees", "f44_trees_handler", f44_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f44_recurtree", "f44_recurtree_handler", f44_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_4in4out[21] = {
    7, 3, 11, 9, 4, 12, 0, 5, 2, 15, 14, 8, 6, 10, 1, kSep, kSep, 13, 16, 17, kSep,
};
const MenuTable kMenu_4in4out = {gMap_4in4out, static_cast<int16_t>(std::size(gMap_4in4out))};

constinit const FamilyTable kF44Family = {
    .shape = family_shape(kF44),
    .idCount = 19, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_4in4out,
};

void f44_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF44Family, node, message, a, b, c);
}
