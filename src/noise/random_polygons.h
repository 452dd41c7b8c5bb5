// Random polygons on a lattice of double density: every region (i, j) holds
// one flat-coloured polygon with a roof-shaped height, drawn into a `vec4`
// accumulator (R, G, B on the 0..255 scale, and the height in w). Where the
// regions of a sample overlap, the higher roof wins (A) or the colours blend
// softly (B).
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "platform/vec.h"

// A random rectangle: when (x, y), in the frame of region (i, j), lies in it
// and its roof is above acc.w, it takes acc over; 0 when the region is
// empty or misses the point, else 1. w is not read.
int32_t f2dregionPolyA(const KVtables* tables, double x, double y, double w, int32_t i, int32_t j,
                       const vec3* colours, vec4* acc);
// A random square cut by a diagonal half plane or band, blended into acc by a
// soft maximum of the heights; always 0. w is not read.
int32_t f2dregionPolyB(const KVtables* tables, double x, double y, double w, int32_t i, int32_t j,
                       const vec3* colours, vec4* acc);

// The four regions of the point (U, V), U and V in cells, handed to
// region(x, y, i, j) in this order: the cell's own centre region (2i, 2j),
// then the edge and corner regions nearest the point, each with the point in
// its frame (−1..1 across). Region indices wrap at the ends of the 32-bit
// range.
template <typename Region>
[[gnu::always_inline]] inline void random_polygon_regions(double U, double V, Region&& region) {
    const int32_t i = lattice_floor(U), j = lattice_floor(V);
    const double fu = U - double(i), fv = V - double(j);
    const uint32_t ui = uint32_t(i), uj = uint32_t(j);
    const bool right = fu > 0.5, up = fv > 0.5;
    const double X2 = right ? 2.0 * fu - 2.0 : 2.0 * fu;
    const double Y2 = up ? 2.0 * fv - 2.0 : 2.0 * fv;
    const uint32_t I2 = 2u * (right ? ui + 1u : ui), J2 = 2u * (up ? uj + 1u : uj);
    const double xc = 2.0 * fu - 1.0, yc = 2.0 * fv - 1.0;
    const int32_t ic = int32_t(2u * ui), jc = int32_t(2u * uj);
    region(xc, yc, ic, jc);
    region(X2, yc, int32_t(I2 + 1u), jc);
    region(X2, Y2, int32_t(I2 + 1u), int32_t(J2 + 1u));
    region(xc, Y2, ic, int32_t(J2 + 1u));
}
