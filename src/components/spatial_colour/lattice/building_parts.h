// The tests the building generators share with their light-and-reflection
// twins: the same plot seen through the same piers, frames, slabs and
// classic shapes, so the two stay one building.
#pragma once

#include <cstdint>

#include "components/spatial_colour/lattice/lattice_arith.h"

namespace building {

using namespace lattice;

// The 8-unit window grid: a frame line where any position is 0.
inline bool on_grid(int32_t x, int32_t y, int32_t z) { return (x & 7) == 0 || (y & 7) == 0 || (z & 7) == 0; }
// Inside a window cell: no position on the grid.
inline bool in_window_cell(int32_t x, int32_t y, int32_t z) { return !on_grid(x, y, z); }
// The window hash of the 8-unit cell, first index vertical.
inline int32_t window_hash(const KVtables* t, int32_t x, int32_t y, int32_t z) { return H3(t, y >> 3, x >> 3, z >> 3); }
// The pier band: x16 or z16 outside 2..14.
inline bool pier_band(int32_t x, int32_t z) { return !in(x & 15, 2, 14) || !in(z & 15, 2, 14); }

// The piers and edges of the Aalt and B plots (and the twins' D plots),
// by plot code v: lines 3 units wide at 16 or 32 units along x, z or both.
inline bool pier_lines(int32_t v, int32_t x, int32_t z) {
    const int32_t q = wadd(x, 1), r = wadd(z, 1);
    switch (v) {
        case 3: return (q & 31) < 3 || (r & 31) < 3;
        case 4:
        case 7: return (q & 31) < 3;
        case 5: return (q & 15) < 3;
        case 6: return (r & 31) < 3;
        default: return (q & 15) < 3 || (r & 15) < 3;
    }
}

// The band of the B plots where the ground storey ends and the storey
// bands begin (v = code & 7).
inline bool b_band(int32_t v, int32_t y) {
    const int32_t y32 = y & 31;
    const bool rows = y32 < 8 || y32 > 24;
    return v == 0 ? rows : y > 31 && rows;
}
inline bool b_frame(int32_t v, bool band, int32_t x, int32_t y, int32_t z) {
    switch (v) {
        case 4: return !band && ((x & 15) == 0 || (z & 15) == 0);
        case 1: return y > 32 && on_grid(x, y, z);
        case 5: return (y & 7) == 0;
        case 6: return (x & 15) == 0 || (y & 7) == 0;
        case 7: return (z & 7) == 0 || (x & 7) == 0;
        default: return on_grid(x, y, z);
    }
}

// The open floors of the F plots (Y = y + 6).
inline bool f_slab(int32_t x, int32_t Y, int32_t z) { return Y <= 30 ? pier_band(x, z) : (Y & 15) < 8; }

// The window kind K(h, a, b, c) of the bay walls.
inline int32_t window_kind(int32_t h, int32_t a, int32_t b, int32_t c) {
    switch (h & 3) {
        case 2: return (a & 7) < 4 ? 2 : 3;
        case 1: return (b & 7) >= 4 ? 1 : 0;
        case 0: return 6;
        default: return (c & 7) < 4 ? 4 : 5;
    }
}

// The parts of the classic generators.
enum class Part { kBody, kPier, kFrame, kGlass, kInterior };
struct ClassicPoint {
    Part part;
    int32_t X, Y, Z;  // the shape's coordinates (moved by some shapes)
};

// The shape of the classic generator for scheme s. The light twin makes no
// frame test, finds piers below ground too in shape 6, and has no pier band
// in shape 7.
ClassicPoint classic_shape(int32_t s, int32_t x, int32_t y, int32_t z, bool lightTwin);
// The shape of the B classic generator for scheme s; no point is moved.
Part bgen_shape(int32_t s, int32_t x, int32_t y, int32_t z);

}  // namespace building
