// Component table of family f25 (two inputs, five outputs).

#include <iterator>

#include "components/family_tables.h"
#include "components/planar_colour/f25_components.h"
#include "engine/core/family_shape.h"
#include "engine/core/shared_labels.h"
#include "engine/core/tree_traversal.h"

namespace {

constexpr double kPi = 3.141592653589793;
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
    with_memory(KV_STUB(3, f25_Tiles, f25_family_handler, " Tiles"), kOwnsHeapBlock),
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
    with_memory(KV_STUB(6, f25_MirrorTiles, f25_family_handler, " Mirror Tiles"), kOwnsHeapBlock),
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
    with_memory(KV_STUB(10, f25_disperlin, f25_family_handler, " Multi Perlin random"), kOwnsHeapBlock),
    with_memory(KV_STUB(11, f25_mirrorN, f25_family_handler, " Mirror N"), kOwnsHeapBlock),
    with_memory(KV_STUB(12, f25_SpiralTile, f25_family_handler, " Spiral Polar Tile"), kOwnsHeapBlock),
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
    with_memory(KV_STUB(17, f25_outermirrorN, f25_family_handler, " Outer Mirror N"), kOwnsHeapBlock),
    with_memory(KV_STUB(19, f25_PolarFractTile, f25_family_handler, " Fractal Polar Tile"), kOwnsHeapBlock),
    with_memory(KV_STUB(20, f25_Polar, f25_family_handler, " Polar Space"), kOwnsHeapBlock),
    with_memory(KV_STUB(21, f25_RandomDisk, f25_family_handler, " Random disk packing "), kOwnsHeapBlock),
    with_memory(KV_STUB(22, f25_fD, f25_family_handler, " Polar Spiral Band "), kOwnsHeapBlock),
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
    with_memory(KV_STUB(25, f25_HexaTiles, f25_family_handler, " Hexa Mirror Tiles"), kOwnsHeapBlock),
    with_memory(KV_STUB(26, f25_moduloX, f25_family_handler, " Disk Modulo X "), kOwnsHeapBlock),
    with_memory(KV_STUB(27, f25_EscherTile, f25_family_handler, " Escher Disk Tile "), kOwnsHeapBlock),
    with_memory(KV_STUB(28, f25_rotateN, f25_family_handler, " Rotate N "), kOwnsHeapBlock),
    with_memory(KV_STUB(29, f25_RandomTwirls, f25_family_handler, " Random Twirls"), kOwnsHeapBlock),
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
constexpr uint8_t kSep = kMenuSeparator;
}  // namespace

const uint8_t gMap_2in5out[33] = {
    20, 9, 1, 28, 0, 19, 8, 15, 23, 11, 16, kSep, 17, 13, 14, kSep, 26, 5, 3, kSep, 24, 25, 22, 4, 6, 27, 2,
    12, 29, kSep, 7, 10, 21,
};
const MenuTable kMenu_2in5out = {gMap_2in5out, static_cast<int16_t>(std::size(gMap_2in5out))};

constinit const FamilyTable kF25Family = {
    .shape = family_shape(kF25),
    .idCount = 30, .defaultId = 8, .unknownIdBecomesDefault = true,
    .rows = kRows, .rowCount = static_cast<int16_t>(std::size(kRows)), .holder = &kHolder,
    .menu = &kMenu_2in5out,
};

void f25_family_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kF25Family, node, message, a, b, c);
}
