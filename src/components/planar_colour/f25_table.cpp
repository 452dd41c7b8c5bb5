// Component table of family f25 (two inputs, five outputs).

#include <iterator>

#include "components/family_tables.h"
#include "engine/core/family_shape.h"
#include "engine/core/tree_traversal.h"

namespace {

// Every f25 component keeps a heap block of its own. Id 18 names no
// component: binding gives it the family default and rewrites the id to 8.
constexpr ComponentRow kRows[] = {
    with_memory(stub_row(0, "f25_OdiskInversion", "f25_OdiskInversion_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(1, "f25_inversionLab", "f25_inversionLab_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(2, "f25_DinvMoebius", "f25_DinvMoebius_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(3, "f25_Tiles", "f25_Tiles_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(4, "f25_DinvSpiral", "f25_DinvSpiral_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(5, "f25_moebiusDisk", "f25_moebiusDisk_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(6, "f25_MirrorTiles", "f25_MirrorTiles_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(7, "f25_Appolonian", "f25_Appolonian_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(8, "f25_mirror", "f25_mirror_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(9, "f25_diskInversion", "f25_diskInversion_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(10, "f25_disperlin", "f25_disperlin_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(11, "f25_mirrorN", "f25_mirrorN_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(12, "f25_SpiralTile", "f25_SpiralTile_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(13, "f25_InversionRing", "f25_InversionRing_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(14, "f25_InversionRingIO", "f25_InversionRingIO_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(15, "f25_soddyInversion", "f25_soddyInversion_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(16, "f25_soddyOrt", "f25_soddyOrt_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(17, "f25_outermirrorN", "f25_outermirrorN_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(19, "f25_PolarFractTile", "f25_PolarFractTile_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(20, "f25_Polar", "f25_Polar_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(21, "f25_RandomDisk", "f25_RandomDisk_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(22, "f25_fD", "f25_fD_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(23, "f25_Kleinian", "f25_Kleinian_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(24, "f25_moebiusBalls", "f25_moebiusBalls_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(25, "f25_HexaTiles", "f25_HexaTiles_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(26, "f25_moduloX", "f25_moduloX_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(27, "f25_EscherTile", "f25_EscherTile_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(28, "f25_rotateN", "f25_rotateN_handler", f25_family_handler), kOwnsHeapBlock),
    with_memory(stub_row(29, "f25_RandomTwirls", "f25_RandomTwirls_handler", f25_family_handler), kOwnsHeapBlock),
};

constexpr ComponentRow kHolder = stub_row(kHolderId, "f25_recurtree", "f25_recurtree_handler", f25_family_handler);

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
