// The grid hashes and cell walks of the technical displacements: a hash of
// a lattice cell on the permutation, the spot displacement that subdivides
// its cells, and the quantizer that snaps a point to a cell's centre or to
// the middle of a side.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"

// H(i, j) = perm[((i >> 9) + perm[i & 1023] + j) & 1023], summed in 32 bits
// without sign so the saturated cells wrap instead of overflowing.
uint32_t tech_hash(const KVtables* t, int32_t i, int32_t j);

// The cell of a grid coordinate: trunc(a), or trunc(a − 1) below 0, saturated.
int32_t tech_cell(double a);

// The tent 0 at a cell's edges and 1 in its middle: 2f up to f = 0.5, then
// 2 − 2f. A fraction outside 0..1 (a coordinate whose cell no longer fits
// 32 bits) counts as on an edge, so such points are not pushed to ±∞.
inline double tech_tent(double f) {
    if (!(f >= 0.0 && f <= 1.0)) return 0.0;
    return 2.0 * f <= 1.0 ? 2.0 * f : 2.0 - 2.0 * f;
}

// The spot displacement of the cell of (u, v): by the cell's code the point
// (x, y) moves along an axis by amp times the squared bump of the cell, or
// stays; codes 5 to 7 retry on the next finer grid at half the amplitude, at
// most four levels in all. Returns the displacement applied (0 when none).
double srdisplace(const KVtables* t, double amp, double u, double v, double x, double y, double* ox, double* oy,
                  short level);

// The quantizer: the cell's centre (codes 0, 1, and 2 once the level is
// above 0), the four cells of the next finer grid (code 2 at a level of 0
// or less, the level counting up towards 1), or the middle of the side of
// the diagonal quarter holding the point (codes 3, 4).
void TechquantizeC(const KVtables* t, double x, double y, double* ox, double* oy, short level);
