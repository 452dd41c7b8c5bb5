// Component table of family f44 (four inputs, four outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/four_input/f44_colorshift.h"
#include "engine/core/tree_traversal.h"

namespace {

// The colour shift of f33 and f44 answers through one handler.
constexpr ComponentRow kRows[] = {
    KV_STUB(0, f44_scale, f44_family_handler, " XYZ Scale"),
    with_facts(KV_STUB(1, f44_memalpha, f44_family_handler, " Memory w Alpha"), kFactLoopEnd),
    with_facts(KV_STUB(2, f44_memWadd, f44_family_handler, " Memory Weighted Add"), kFactLoopEnd),
    KV_STUB(3, f44_wmul, f44_family_handler, " RGB * alpha"),
    KV_STUB(4, f44_wcolorfade, f44_family_handler, " Alpha Fade "),
    KV_STUB(5, f44_wblend, f44_family_handler, " Alpha Shade"),
    KV_STUB(6, f44_floor, f44_family_handler, " Smooth floor"),
    KV_STUB(7, f44_alphascale, f44_family_handler, " Alpha scale & offset"),
    with_facts(KV_STUB(8, f44_memmax, f44_family_handler, " Memory w Max"), kFactLoopEnd),
    KV_STUB(9, f44_offset, f44_family_handler, " XYZ Offset"),
    KV_STUB(10, f44_colorshift, f44_colorshift_handler, " Color Shift"),
    with_facts(KV_STUB(11, f44_memadd, f44_family_handler, " Memory Add"), kFactLoopEnd),
    with_facts(KV_STUB(12, f44_memfractadd, f44_family_handler, " Memory Fractal Add"), kFactLoopEnd),
    with_facts(KV_STUB(13, f44_memdif, f44_family_handler, " Memory Diff"), kFactLoopEnd),
    KV_STUB(14, f44_wgrad, f44_family_handler, " Alpha gradient"),
    KV_STUB(15, f44_contrast, f44_family_handler, " Contrast & offset"),
    KV_STUB(16, f44_CityTextures, f44_family_handler, " City Textures # (xziy)"),
    KV_STUB(17, f44_ThemeFilter, f44_family_handler, " SV Themes Filters #"),
    KV_STUB(18, f44_trees, f44_family_handler, " Trees Structures #"),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f44_recurtree, f44_family_handler, "Compiled tree");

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
