// Component table of family f34 (three inputs, four outputs (RGBa or RGB and depth)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    stub_row(0, "f34_PolyN", "f34_PolyN_handler", f34_family_handler),
    stub_row(1, "f34_Circle", "f34_Circle_handler", f34_family_handler),
    stub_row(2, "f34_Line", "f34_Line_handler", f34_family_handler),
    stub_row(3, "f34_NeonLine", "f34_NeonLine_handler", f34_family_handler),
    kRandomVerticalsRow,  // its handler is built; its evaluation is still neutral
    stub_row(5, "f34_OLinesMaze", "f34_OLinesMaze_handler", f34_family_handler),
    stub_row(6, "f34_litLedround", "f34_litLedround_handler", f34_family_handler),
    stub_row(7, "f34_mondrian", "f34_mondrian_handler", f34_family_handler),
    stub_row(8, "f34_zmultifractal", "f34_zmultifractal_handler", f34_family_handler),
    stub_row(9, "f34_zgreenbushes", "f34_zgreenbushes_handler", f34_family_handler),
    stub_row(10, "f34_zfiberrock", "f34_zfiberrock_handler", f34_family_handler),
    stub_row(11, "f34_zgrainrock", "f34_zgrainrock_handler", f34_family_handler),
    stub_row(12, "f34_colorpatches", "f34_colorpatches_handler", f34_family_handler),
    with_facts(stub_row(13, "f34_packedzBlend", "f34_packedzBlend_handler", f34_family_handler), kFactPackedInput),
    with_facts(stub_row(14, "f34_packedzMax", "f34_packedzMax_handler", f34_family_handler), kFactPackedInput),
    with_facts(stub_row(15, "f34_packedlerp", "f34_packedlerp_handler", f34_family_handler), kFactPackedInput),
    with_facts(stub_row(16, "f34_packedmax", "f34_packedmax_handler", f34_family_handler), kFactPackedInput),
    with_facts(stub_row(17, "f34_packedacomp", "f34_packedacomp_handler", f34_family_handler), kFactPackedInput),
    stub_row(18, "f34_OMaze", "f34_OMaze_handler", f34_family_handler),
    stub_row(19, "f34_multifractal", "f34_multifractal_handler", f34_family_handler),
    stub_row(20, "f34_paintstrokes", "f34_paintstrokes_handler", f34_family_handler),
    stub_row(21, "f34_litLedsquare", "f34_litLedsquare_handler", f34_family_handler),
    stub_row(22, "f34_citylights", "f34_citylights_handler", f34_family_handler),
    stub_row(23, "f34_linesNetwork", "f34_linesNetwork_handler", f34_family_handler),
    stub_row(24, "f34_zdisktiles", "f34_zdisktiles_handler", f34_family_handler),
    stub_row(25, "f34_zstrokes", "f34_zstrokes_handler", f34_family_handler),
    stub_row(26, "f34_Cmaze", "f34_Cmaze_handler", f34_family_handler),
    stub_row(27, "f34_colordots", "f34_colordots_handler", f34_family_handler),
    stub_row(28, "f34_zicecracks", "f34_zicecracks_handler", f34_family_handler),
    with_facts(stub_row(29, "f34_packedmuladd", "f34_packedmuladd_handler", f34_family_handler), kFactPackedInput),
    stub_row(30, "f34_granitrocks", "f34_granitrocks_handler", f34_family_handler),
    stub_row(31, "f34_noiseG", "f34_noiseG_handler", f34_family_handler),
    stub_row(32, "f34_starfield", "f34_starfield_handler", f34_family_handler),
    stub_row(33, "f34_lunarrock", "f34_lunarrock_handler", f34_family_handler),
    stub_row(34, "f34_voron3d", "f34_voron3d_handler", f34_family_handler),
    stub_row(35, "f34_multibubbles", "f34_multibubbles_handler", f34_family_handler),
    stub_row(36, "f34_ridgedfractal", "f34_ridgedfractal_handler", f34_family_handler),
    stub_row(37, "f34_greenmarble", "f34_greenmarble_handler", f34_family_handler),
    stub_row(38, "f34_PolyB", "f34_PolyB_handler", f34_family_handler),
    stub_row(39, "f34_gaussian", "f34_gaussian_handler", f34_family_handler),
    stub_row(40, "f34_fractalbubbles", "f34_fractalbubbles_handler", f34_family_handler),
    stub_row(41, "f34_facetrocks", "f34_facetrocks_handler", f34_family_handler),
    with_facts(stub_row(42, "f34_packedaddmul", "f34_packedaddmul_handler", f34_family_handler), kFactPackedInput),
    stub_row(43, "f34_Silexnoise", "f34_Silexnoise_handler", f34_family_handler),
    stub_row(44, "f34_Technoid", "f34_Technoid_handler", f34_family_handler),
    stub_row(45, "f34_futurB", "f34_futurB_handler", f34_family_handler),
    with_facts(stub_row(46, "f34_memPackzBlend", "f34_memPackzBlend_handler", f34_family_handler), kFactLoopEnd),
    with_facts(stub_row(47, "f34_packedRndMix", "f34_packedRndMix_handler", f34_family_handler), kFactPackedInput),
    with_facts(stub_row(48, "f34_packedMIN", "f34_packedMIN_handler", f34_family_handler), kFactPackedInput),
    stub_row(49, "f34_procTechNoises", "f34_procTechNoises_handler", f34_family_handler),
    stub_row(50, "f34_procWalls", "f34_procWalls_handler", f34_family_handler),
    stub_row(51, "f34_Jitter", "f34_Jitter_handler", f34_family_handler),
    with_facts(stub_row(52, "f34_iterator", "f34_iterator_handler", f34_family_handler), kFactLoopStarter | kFactMutationKeepsP1),
    stub_row(53, "f34_leaves", "f34_leaves_handler", f34_family_handler),
    stub_row(54, "f34_JitterGrass", "f34_JitterGrass_handler", f34_family_handler),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f34_recurtree", "f34_recurtree_handler", f34_family_handler);

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_3in4out[63] = {
    0, 24, 19, 1, 20, 36, 2, 25, 43, 3, 23, 12, 39, 44, 31, kSep, kSep, 33, 4, 34, 41, 7, 35, 30, 38, 40,
    45, 5, 37, kSep, 18, 27, 13, 26, 32, 14, 22, 28, 47, 6, kSep, 15, 21, 8, 29, 51, 10, 42, kSep, 11, 16,
    49, 9, 48, 50, kSep, 17, kSep, 53, 46, 52, 54, kSep,
};
const MenuTable kMenu_3in4out = {gMap_3in4out, static_cast<int16_t>(std::size(gMap_3in4out))};

constinit const FamilyTable kF34Family = {
    .shape = family_shape(kF34),
    .idCount = 55, .defaultId = 7, .unknownIdBecomesDefault = false,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_3in4out,
};

void f34_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF34Family, node, message, a, b, c);
}
