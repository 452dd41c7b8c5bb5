// Cell index and lattice hash of the one-input components that split a
// value into cells (steps, tiles, random values).
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"
#include "noise/lattice.h"

// The cell index L(u): truncation toward zero, one lower for negative u, so
// a negative whole u lies in the cell below it with fraction 1. Saturates at
// the 32-bit ends; NaN lies in cell 0.
inline int32_t cell_index(double u) { return lattice_floor(u); }

// The fraction u − L(u).
inline double cell_fraction(double u, int32_t cell) { return lattice_fraction(u, cell); }

// The hash of cell i: perm[((i >> 8) + perm[i & 1023]) & 1023], 0..1023.
inline uint32_t cell_hash(const KVtables* tables, int32_t i) { return tables->perm[lattice_h1(tables, i)]; }

struct gfunc;
// The tables of the node's owning world (the program's world for a node
// that has none yet).
const KVtables* node_tables(const gfunc* node);

// The fraction kept within 0..1: beyond the 32-bit cells (where the cell
// saturates) and for NaN the fraction would leave it, and a smoothstep of it
// would overflow.
inline double clamped_fraction(double u, int32_t cell) {
    const double f = u - double(cell);
    return f >= 0.0 ? (f <= 1.0 ? f : 1.0) : 0.0;
}
