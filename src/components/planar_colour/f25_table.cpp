// Component table of family f25 (two inputs, five outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

// Every f25 component keeps a heap block of its own. Id 18 names no
// component: binding gives it the family default and rewrites the id to 8.
constexpr ComponentRow kRows[] = {
    with_memory(KV_STUB(0, f25_OdiskInversion, f25_family_handler, " Outer Disk Mirror "), kOwnsHeapBlock),
    with_memory(KV_STUB(1, f25_inversionLab, f25_family_handler, " Disk Fractal Lab"), kOwnsHeapBlock),
    with_memory(KV_STUB(2, f25_DinvMoebius, f25_family_handler, " Moebius Inversions"), kOwnsHeapBlock),
    with_memory(KV_STUB(3, f25_Tiles, f25_family_handler, " Tiles"), kOwnsHeapBlock),
    with_memory(KV_STUB(4, f25_DinvSpiral, f25_family_handler, " Disk Inversion Spiral"), kOwnsHeapBlock),
    with_memory(KV_STUB(5, f25_moebiusDisk, f25_family_handler, " Moebius Disk "), kOwnsHeapBlock),
    with_memory(KV_STUB(6, f25_MirrorTiles, f25_family_handler, " Mirror Tiles"), kOwnsHeapBlock),
    with_memory(KV_STUB(7, f25_Appolonian, f25_family_handler, " Appolonian Tile"), kOwnsHeapBlock),
    with_memory(KV_STUB(8, f25_mirror, f25_family_handler, " Mirror"), kOwnsHeapBlock),
    with_memory(KV_STUB(9, f25_diskInversion, f25_family_handler, " Disk Inversion"), kOwnsHeapBlock),
    with_memory(KV_STUB(10, f25_disperlin, f25_family_handler, " Multi Perlin random"), kOwnsHeapBlock),
    with_memory(KV_STUB(11, f25_mirrorN, f25_family_handler, " Mirror N"), kOwnsHeapBlock),
    with_memory(KV_STUB(12, f25_SpiralTile, f25_family_handler, " Spiral Polar Tile"), kOwnsHeapBlock),
    with_memory(KV_STUB(13, f25_InversionRing, f25_family_handler, " Inversion Ring"), kOwnsHeapBlock),
    with_memory(KV_STUB(14, f25_InversionRingIO, f25_family_handler, " Fractal Ring"), kOwnsHeapBlock),
    with_memory(KV_STUB(15, f25_soddyInversion, f25_family_handler, " Soddy Inversions"), kOwnsHeapBlock),
    with_memory(KV_STUB(16, f25_soddyOrt, f25_family_handler, " O Soddy Inversions"), kOwnsHeapBlock),
    with_memory(KV_STUB(17, f25_outermirrorN, f25_family_handler, " Outer Mirror N"), kOwnsHeapBlock),
    with_memory(KV_STUB(19, f25_PolarFractTile, f25_family_handler, " Fractal Polar Tile"), kOwnsHeapBlock),
    with_memory(KV_STUB(20, f25_Polar, f25_family_handler, " Polar Space"), kOwnsHeapBlock),
    with_memory(KV_STUB(21, f25_RandomDisk, f25_family_handler, " Random disk packing "), kOwnsHeapBlock),
    with_memory(KV_STUB(22, f25_fD, f25_family_handler, " Polar Spiral Band "), kOwnsHeapBlock),
    with_memory(KV_STUB(23, f25_Kleinian, f25_family_handler, " Kleinian Group Fractal "), kOwnsHeapBlock),
    with_memory(KV_STUB(24, f25_moebiusBalls, f25_family_handler, " Moebius Balls "), kOwnsHeapBlock),
    with_memory(KV_STUB(25, f25_HexaTiles, f25_family_handler, " Hexa Mirror Tiles"), kOwnsHeapBlock),
    with_memory(KV_STUB(26, f25_moduloX, f25_family_handler, " Disk Modulo X "), kOwnsHeapBlock),
    with_memory(KV_STUB(27, f25_EscherTile, f25_family_handler, " Escher Disk Tile "), kOwnsHeapBlock),
    with_memory(KV_STUB(28, f25_rotateN, f25_family_handler, " Rotate N "), kOwnsHeapBlock),
    with_memory(KV_STUB(29, f25_RandomTwirls, f25_family_handler, " Random Twirls"), kOwnsHeapBlock),
};

constexpr ComponentRow kHolder = KV_STUB(kHolderId, f25_recurtree, f25_family_handler, "");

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
