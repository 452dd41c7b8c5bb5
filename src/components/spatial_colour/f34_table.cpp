// Component table of family f34 (three inputs, four outputs (RGBa or RGB and depth)).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr ComponentRow kRows[] = {
    KV_STUB(0, f34_PolyN, f34_family_handler, " Color Polygon N "),
    KV_STUB(1, f34_Circle, f34_family_handler, " Color Circle "),
    KV_STUB(2, f34_Line, f34_family_handler, " Color Line "),
    KV_STUB(3, f34_NeonLine, f34_family_handler, " Color Neon Line "),
    {
        // Its handler is built (the f14 component of the same name answers through it);
        // its evaluation is still neutral.
        .id = 4, .evalName = "f34_RndVLines", .eval = neutral_eval, .handlerName = "f34_RndVLines_handler",
        .handler = f34_RndVLines_handler, .name = " Random Verticals",
        .params = {{kAmountString, 0.0, 1.0, 0.5}, {kColorCycle, 0.0, 1.0, 0.5}, {kFreqString, 0.0, 8.0, 1.0}},
        .hook = f34_RndVLines_hook,
        .flags = kRowStubEval,
    },
    KV_STUB(5, f34_OLinesMaze, f34_family_handler, " L Maze"),
    KV_STUB(6, f34_litLedround, f34_family_handler, " z LED Array"),
    KV_STUB(7, f34_mondrian, f34_family_handler, " Mondrian "),
    KV_STUB(8, f34_zmultifractal, f34_family_handler, " z Multifractal"),
    KV_STUB(9, f34_zgreenbushes, f34_family_handler, " z Green Bushes"),
    KV_STUB(10, f34_zfiberrock, f34_family_handler, " z Sulfur Fiberrock"),
    KV_STUB(11, f34_zgrainrock, f34_family_handler, " z Granular rock"),
    KV_STUB(12, f34_colorpatches, f34_family_handler, " 3D Color Patchwork"),
    with_facts(KV_STUB(13, f34_packedzBlend, f34_family_handler, " Packed z Blend "), kFactPackedInput),
    with_facts(KV_STUB(14, f34_packedzMax, f34_family_handler, " Packed z Max"), kFactPackedInput),
    with_facts(KV_STUB(15, f34_packedlerp, f34_family_handler, " Packed Crossfade"), kFactPackedInput),
    with_facts(KV_STUB(16, f34_packedmax, f34_family_handler, " Packed Max"), kFactPackedInput),
    with_facts(KV_STUB(17, f34_packedacomp, f34_family_handler, " Packed Alpha Compose"), kFactPackedInput),
    KV_STUB(18, f34_OMaze, f34_family_handler, " O Maze"),
    KV_STUB(19, f34_multifractal, f34_family_handler, " 3D MultiFractal noise "),
    KV_STUB(20, f34_paintstrokes, f34_family_handler, " z Paint strokes"),
    KV_STUB(21, f34_litLedsquare, f34_family_handler, " z Square LEDs"),
    KV_STUB(22, f34_citylights, f34_family_handler, " z matrix lights "),
    KV_STUB(23, f34_linesNetwork, f34_family_handler, " z Line network"),
    KV_STUB(24, f34_zdisktiles, f34_family_handler, " z Disk Tiles"),
    KV_STUB(25, f34_zstrokes, f34_family_handler, " z Strokes"),
    KV_STUB(26, f34_Cmaze, f34_family_handler, " R Maze"),
    KV_STUB(27, f34_colordots, f34_family_handler, " 3D Color Dots "),
    KV_STUB(28, f34_zicecracks, f34_family_handler, " 3D ice cracks "),
    with_facts(KV_STUB(29, f34_packedmuladd, f34_family_handler, " Packed mul & add"), kFactPackedInput),
    KV_STUB(30, f34_granitrocks, f34_family_handler, " 3D granit rocks"),
    KV_STUB(31, f34_noiseG, f34_family_handler, " 3D Random Rects"),
    KV_STUB(32, f34_starfield, f34_family_handler, " 3D Color Star Field"),
    KV_STUB(33, f34_lunarrock, f34_family_handler, " 3D Lunar rocks"),
    KV_STUB(34, f34_voron3d, f34_family_handler, " 3D Cellular"),
    KV_STUB(35, f34_multibubbles, f34_family_handler, " 3D Multi Bubbles"),
    KV_STUB(36, f34_ridgedfractal, f34_family_handler, " 3D Ridged Fractal"),
    KV_STUB(37, f34_greenmarble, f34_family_handler, " 3D Green Marble"),
    KV_STUB(38, f34_PolyB, f34_family_handler, " z Random Polygons"),
    KV_STUB(39, f34_gaussian, f34_family_handler, " Gaussian Dot "),
    KV_STUB(40, f34_fractalbubbles, f34_family_handler, " 3D Lava Bubbles"),
    KV_STUB(41, f34_facetrocks, f34_family_handler, " 3D Facet Rocks"),
    with_facts(KV_STUB(42, f34_packedaddmul, f34_family_handler, " Packed add & mul"), kFactPackedInput),
    KV_STUB(43, f34_Silexnoise, f34_family_handler, " 3D Fractal Silex noise"),
    KV_STUB(44, f34_Technoid, f34_family_handler, " z R-patchwork"),
    KV_STUB(45, f34_futurB, f34_family_handler, " 3D fractured rocks "),
    with_facts(KV_STUB(46, f34_memPackzBlend, f34_family_handler, " Memory Packed z Blend "), kFactLoopEnd),
    with_facts(KV_STUB(47, f34_packedRndMix, f34_family_handler, " Packed random Mix"), kFactPackedInput),
    with_facts(KV_STUB(48, f34_packedMIN, f34_family_handler, " Packed Alpha Min"), kFactPackedInput),
    KV_STUB(49, f34_procTechNoises, f34_family_handler, " 3D Tech Noise #"),
    KV_STUB(50, f34_procWalls, f34_family_handler, " 3D Walls & Concrete #"),
    KV_STUB(51, f34_Jitter, f34_family_handler, " Jitter Tile xz #"),
    with_facts(KV_STUB(52, f34_iterator, f34_family_handler, " 3D Looper"), kFactLoopStarter | kFactMutationKeepsP1),
    KV_STUB(53, f34_leaves, f34_family_handler, " 3D leaves #"),
    KV_STUB(54, f34_JitterGrass, f34_family_handler, " Color Grass field #"),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f34_recurtree, f34_family_handler, " Compiled tree");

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
