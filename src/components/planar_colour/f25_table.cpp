// Component table of family f25 (two inputs, five outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/planar/f22_components.h"
#include "components/planar_colour/f25_components.h"
#include "components/shared/frequency_option.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"
#include "platform/math_constants.h"

namespace {

// Binds the ids of the f25 family to their evaluators, hooks, parameter ranges and defaults, all
// as constant data. kF25Family gathers the component rows, the separate holder row and a menu that
// lists the same ids in another order. Messages come in through f25_family_handler, which passes
// them on together with that table; the rows name this function as their handler, except id 10,
// which brings its own. A new component needs a row and a menu entry, and an id above 29 also
// needs a larger idCount.
constexpr int32_t kAngleModes = 4;  // option kind: radians or degrees (list 2222)

// Every f25 component may keep a heap block of its own (the rings keep
// their circle tables there). Id 18 names no component: binding gives it the
// family default and rewrites the id to 8.
constexpr ComponentRow kRows[] = {
    {
        .id = 0, KV_EVAL(f25_OdiskInversion),
        .handler = f25_family_handler, .name = " Outer Disk Mirror ",
        .params = {{"Inversion Radius ", 0, 8, 2}, {kOffsetXString, -8, 8, 0}, {kOffsetYString, -8, 8, 0}},
        .hook = f25_disk_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 1, KV_EVAL(f25_inversionLab),
        .handler = f25_family_handler, .name = " Disk Fractal Lab",
        .params = {{"Algorithm # ", 0, 25, 0, true}, {"Tile # ", 3, 8, 4, true}, {"Parameter % ", 0, 1, 0}},
        .defaults = {.rangeClass = {4, 0, 0}},  // the readout shows the algorithm as a whole number
        .hook = f25_inversionLab_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 2, KV_EVAL(f25_DinvMoebius),
        .handler = f25_family_handler, .name = " Moebius Inversions",
        .params = {{"Real part ", -0.5, 0.5, -0.021},
                   {"Imaginary part ", -0.5, 0.5, -0.0285},
                   {kRecurseString, 0, 128, 32, true}},
        .hook = f25_DinvMoebius_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 3, KV_EVAL(f25_Tiles),
        .handler = f25_family_handler, .name = " Tiles",
        .params = {{kScaleString, 0, 16, 1}, {kFreqString, 0, 16, 1}, {"Scale Y ", 0, 2, 1}},
        .hook = f25_Tiles_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 4, KV_EVAL(f25_DinvSpiral),
        .handler = f25_family_handler, .name = " Disk Inversion Spiral",
        .params = {{kRotateAngle, -kPi, kPi, 1.0471}, {kScaleString, 0.25, 2, 1.206}, {"Recursion ", 1, 256, 16, true}},
        .hook = f25_DinvSpiral_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 5, KV_EVAL(f25_moebiusDisk),
        .handler = f25_family_handler, .name = " Moebius Disk ",
        .params = {{"Circle Size % ", 0, 1, 0.98}, {"k rotate ", 0, 12, 3.912}, {"k tiles # ", 3, 48, 12}},
        .hook = f25_moebiusDisk_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 6, KV_EVAL(f25_MirrorTiles),
        .handler = f25_family_handler, .name = " Mirror Tiles",
        .params = {{kScaleString, 0, 16, 1}, {kFreqString, 0, 16, 1}, {"Scale Y ", 0, 2, 1}},
        .hook = f25_Tiles_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 7, KV_EVAL(f25_Appolonian),
        .handler = f25_family_handler, .name = " Appolonian Tile",
        .params = {{kRadiusString, 0, 4, 1}, {kOffsetXString, -4, 4, 0}, {kOffsetYString, -4, 4, 0}},
        .hook = f25_Appolonian_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 8, KV_EVAL(f25_mirror),
        .handler = f25_family_handler, .name = " Mirror",
        .params = {// Radians here; the hook maps degrees in option mode 1.
                   {kRotateAngle, -2 * kPi, 2 * kPi, 0},
                   {kOffsetXString, -32, 32, 0},
                   {kOffsetYString, -32, 32, 0}},
        .defaults = {.optionKind = kAngleModes},
        .hook = f25_mirror_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 9, KV_EVAL(f25_diskInversion),
        .handler = f25_family_handler, .name = " Disk Inversion",
        .params = {{"Inversion Radius ", 0, 8, 1}, {kOffsetXString, -8, 8, 0}, {kOffsetYString, -8, 8, 0}},
        .hook = f25_disk_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        // Every message goes to the f22 handler of the same name, which
        // answers from its own row: name, labels, ranges, defaults and work.
        .id = 10, KV_EVAL_HANDLER(f25_disperlin, f25_disperlin_handler), .name = " Multi Perlin random",
        .params = {{kAmpString, 0.0, 4.0, 1.0}, {"Octaves ", 1.0, 128.0, 2.0}, {kFreqString, 0.0, 16.0, 1.0}},
        .defaults = {.optionKind = kFrequencyModes, .rareMutation = true},
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 11, KV_EVAL(f25_mirrorN),
        .handler = f25_family_handler, .name = " Mirror N",
        .params = {{"Symmetries # ", 2, 36, 8, true}, {kOffsetXString, -32, 32, 0}, {kOffsetYString, -32, 32, 0}},
        .hook = f25_mirrorN_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 12, KV_EVAL(f25_SpiralTile),
        .handler = f25_family_handler, .name = " Spiral Polar Tile",
        .params = {{kSizeString, 0, 1, 1}, {"Tile # ", 1, 32, 3, true}, {kPhaseString, -32, 32, 0}},
        .hook = f25_SpiralTile_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 13, KV_EVAL(f25_InversionRing),
        .handler = f25_family_handler, .name = " Inversion Ring",
        .params = {{kRadiusString, 0.0625, 12, 2}, {"Tile # ", 2, 16, 4, true}, {kOffsetYString, -8, 8, 0}},
        .hook = f25_InversionRing_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 14, KV_EVAL(f25_InversionRingIO),
        .handler = f25_family_handler, .name = " Fractal Ring",
        .params = {{kRadiusString, 0.0625, 12, 1}, {"Tile # ", 2, 16, 4, true}, {kRecurseString, 0, 64, 8, true}},
        .hook = f25_InversionRingIO_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 15, KV_EVAL(f25_soddyInversion),
        .handler = f25_family_handler, .name = " Soddy Inversions",
        .params = {{kRadiusString, 0, 8, 1}, {kOffsetXString, -4, 4, 0}, {kOffsetYString, -4, 4, 0}},
        .hook = f25_soddy_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 16, KV_EVAL(f25_soddyOrt),
        .handler = f25_family_handler, .name = " O Soddy Inversions",
        .params = {{kRadiusString, 0, 8, 1}, {kOffsetXString, -4, 4, 0}, {kOffsetYString, -4, 4, 0}},
        .hook = f25_soddy_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 17, KV_EVAL(f25_outermirrorN),
        .handler = f25_family_handler, .name = " Outer Mirror N",
        .params = {// Radians here; the hook maps degrees in option mode 1.
                   {kRotateAngle, -2 * kPi, 2 * kPi, 0},
                   {kOffsetXString, 0, 16, 2},
                   {"Mirrors number ", 1, 12, 2, true}},
        .defaults = {.optionKind = kAngleModes},
        .hook = f25_outermirrorN_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 19, KV_EVAL(f25_PolarFractTile),
        .handler = f25_family_handler, .name = " Fractal Polar Tile",
        .params = {{kSizeString, 0, 1, 1}, {"Tile # ", 2, 24, 3, true}, {kPhaseString, -32, 32, 0}},
        .hook = f25_PolarFractTile_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 20, KV_EVAL(f25_Polar),
        .handler = f25_family_handler, .name = " Polar Space",
        .params = {{"Radial steps # ", 2, 32, 4}, {"Radial phase ", -8, 8, 1}, {kPhaseString, -8, 8, 0}},
        .hook = f25_Polar_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 21, KV_EVAL(f25_RandomDisk),
        .handler = f25_family_handler, .name = " Random disk packing ",
        .params = {{kRadiusString, 0, 8, 1}, {kOffsetXString, -4, 4, 0}, {kOffsetYString, -4, 4, -0.5}},
        .hook = f25_RandomDisk_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 22, KV_EVAL(f25_fD),
        .handler = f25_family_handler, .name = " Polar Spiral Band ",
        .params = {{"Radial steps # ", 2, 32, 4}, {"Radial phase ", -8, 8, 1}, {kPhaseString, -8, 8, 0}},
        .hook = f25_Polar_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 23, KV_EVAL(f25_Kleinian),
        .handler = f25_family_handler, .name = " Kleinian Group Fractal ",
        .params = {{kSizeString, 0, 1, 1}, {"Tile rotation ", -4, 4, 0}, {kRecurseString, 0, 64, 2, true}},
        .hook = f25_Kleinian_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 24, KV_EVAL(f25_moebiusBalls),
        .handler = f25_family_handler, .name = " Moebius Balls ",
        .params = {{"Ball Size % ", 0, 1, 0.33}, {"k rotate ", -kPi, kPi, 0.3490658503988659}, {"k scale ", 0.5, 2, 0.954}},
        .hook = f25_moebiusBalls_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 25, KV_EVAL(f25_HexaTiles),
        .handler = f25_family_handler, .name = " Hexa Mirror Tiles",
        .params = {{kScaleString, 0, 16, 2}, {kFreqString, 0, 16, 1}, {kPhaseString, 0, 2, 1}},
        .hook = f25_HexaTiles_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 26, KV_EVAL(f25_moduloX),
        .handler = f25_family_handler, .name = " Disk Modulo X ",
        .params = {{"Inversion Radius ", 0, 8, 1}, {kOffsetXString, -8, 8, 0}, {kOffsetYString, -8, 8, 0}},
        .hook = f25_moduloX_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 27, KV_EVAL(f25_EscherTile),
        .handler = f25_family_handler, .name = " Escher Disk Tile ",
        .params = {{"Disk number ", 3, 6, 3, true}, {kRotateAngle, -2 * kPi, 2 * kPi, -kPi},
                   {kRotateAngle, -2 * kPi, 2 * kPi, 0}},
        .hook = f25_EscherTile_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 28, KV_EVAL(f25_rotateN),
        .handler = f25_family_handler, .name = " Rotate N ",
        .params = {{"Rotation steps # ", 3, 16, 3, true}, {kPhaseString, -16, 16, 0}, {kScaleString, 1, 8, 1}},
        .hook = f25_rotateN_hook,
        .memory = kOwnsHeapBlock,
    },
    {
        .id = 29, KV_EVAL(f25_RandomTwirls),
        .handler = f25_family_handler, .name = " Random Twirls",
        .params = {{kAmpString, 0, 4, 2}, {kPhaseString, -32, 32, 0}, {kFreqString, 0, 8, 1}},
        .defaults = {.rareMutation = true},
        .hook = f25_RandomTwirls_hook,
        .memory = kOwnsHeapBlock,
    },
};

// Up to 65 passes; the inner tree reads the moved point back.
constexpr ComponentRow kHolder = {
    .id = kHolderId, KV_EVAL(f25_recurtree),
    .handler = f25_family_handler, .name = "",
    .params = {{kScaleString, 0, 1, 1}, {"Iterations ", 0, 64, 0, true}},
    .hook = f25_recurtree_hook,
};

}  // namespace

// The component menu: ids in menu order, kSep a separator line.
namespace {
// Menu entries are single bytes, so the separator shares its range with the ids. It has to differ
// from every id in use, 0 to 29 here, or that component would read as a line. A value above 255
// would wrap in this conversion: 256 would turn into 0, the id of " Outer Disk Mirror ".
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

// The 33 entries are 29 ids and 4 separators, in groups of 11, 3, 3, 9 and 3. Each id that has a
// row stands here once, and 18 is left out because it has none. A position is not an id: the first
// entry is component 20 and id 0 comes fifth. Keep the written size in step with the list: an
// entry too many fails to compile, but one too few leaves a trailing 0, which would show component
// 0 a second time.
const uint8_t gMap_2in5out[33] = {
    20, 9, 1, 28, 0, 19, 8, 15, 23, 11, 16, kSep, 17, 13, 14, kSep, 26, 5, 3, kSep, 24, 25, 22, 4, 6, 27, 2,
    12, 29, kSep, 7, 10, 21,
};
// The length counts separators as well, so it is 33 and not the number of components; code that
// walks the menu has to test each entry for kMenuSeparator before using it as an id. The table
// holds a pointer to the array and not a copy, which works because the array has static storage
// and lives as long as the program.
const MenuTable kMenu_2in5out = {gMap_2in5out, static_cast<int16_t>(std::size(gMap_2in5out))};

// idCount and rowCount differ on purpose: ids run from 0 to 29, which makes 30, while kRows has 29
// rows because 18 is skipped. From there on a row's index is one less than its id, as id 19 sits
// at index 18, so a row cannot be found by using its id as an index. The default, 8, is " Mirror "
// and must keep its row, since unknown ids turn into it. The holder stays outside kRows and the
// menu, so neither count includes it. constinit makes the compiler reject a table that would need
// code at startup, so start-up order cannot expose it half built.
constinit const FamilyTable kF25Family = {
    .shape = family_shape(kF25),
    .idCount = 30, .defaultId = 8, .unknownIdBecomesDefault = true,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in5out,
};

// The rows store this function's address, and the function in turn hands over the table that
// contains those rows. The circle is harmless because only the address is needed while the table
// is built, and the body first runs on a call. Nothing is returned, so an answer can reach the
// caller only through the node or the three pointers. A hook that reads one of them should test it
// first, as f25_DinvMoebius_hook does with c.
void f25_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    // Node, message and pointers go on unchanged, so behaviour special to one component belongs in
    // its row or hook, not here. Some hooks serve two rows: f25_disk_hook ids 0 and 9,
    // f25_Tiles_hook 3 and 6, f25_soddy_hook 15 and 16, f25_Polar_hook 20 and 22. A change to one
    // of these affects both components. Ranges can also be repeated in a hook:
    // f25_DinvMoebius_hook multiplies the slider by 128, the top of the recursion range in row 2,
    // so a slider at 0.25 gives 32 and the two numbers have to change together.
    AnswerForFamily(kF25Family, node, message, a, b, c);
}
