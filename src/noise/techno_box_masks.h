// The two 0/1 lattice tests of the techno box pattern: a cover test that
// says whether a fine-scale lattice point is covered, and a box-shape test
// that draws boxes, bars, notches and frames inside 8 × 8 cells of the
// coarse lattice. Both read only the permutation table; lattice points may
// be any 32-bit value (shifts are arithmetic, masks act on the two's
// complement, sums wrap).
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"

// 1 where the point (X, Y) of the fine lattice is covered, else 0.
int Techpattern_Cover(const KVtables* t, int32_t X, int32_t Y);

// 1 inside the box shape of the point's 8 × 8 cell, 0 on the cell's border
// lines and outside the shape. Kinds 9 and 10 split their cell into a
// doubled lattice once (level 1 → 2); every other level counts as 2.
int Techpattern_Box(const KVtables* t, int32_t X, int32_t Y, int16_t level);
