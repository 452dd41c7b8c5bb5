// Component table of family f41 (four inputs, one output).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f41_Pack", "f41_Pack_handler", f41_family_handler),
    stub_row(1, "f41_mix", "f41_mix_handler", f41_family_handler),
    stub_row(2, "f41_Min", "f41_Min_handler", f41_family_handler),
    stub_row(3, "f41_Max", "f41_Max_handler", f41_family_handler),
    stub_row(4, "f41_RndMix", "f41_RndMix_handler", f41_family_handler),
    stub_row(5, "f41_mul", "f41_mul_handler", f41_family_handler),
    stub_row(6, "f41_Perlin", "f41_Perlin_handler", f41_family_handler),
    stub_row(7, "f41_BezierCurve", "f41_BezierCurve_handler", f41_family_handler),
    stub_row(8, "f41_det", "f41_det_handler", f41_family_handler),
    stub_row(9, "f41_wfractal", "f41_wfractal_handler", f41_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f41_recurtree", "f41_recurtree_handler", f41_family_handler);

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
