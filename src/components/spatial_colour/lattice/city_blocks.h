// The block and street conventions every city plan shares: blocks of 32
// plan units with three units of street between them, a kerb inside the
// street, and cross streets through the blocks of kinds 5 to 13.
#pragma once

#include <cstdint>

#include "components/spatial_colour/lattice/lattice_arith.h"

namespace city {

constexpr int16_t kStreetBody = -1;
constexpr int16_t kStreetCentre = -2;

// The half-resolution plans draw on X = (x + 1) >> 1.
inline int32_t half_res(int32_t x) { return lattice::wadd(x, 1) >> 1; }

// Street rim: bx or by outside 2..30.
inline bool on_rim(int32_t bx, int32_t by) { return !lattice::in(bx, 2, 30) || !lattice::in(by, 2, 30); }
// The rim's code: its centre line (bx or by = 0) or its body.
inline int16_t rim_code(int32_t bx, int32_t by) { return bx == 0 || by == 0 ? kStreetCentre : kStreetBody; }
// Kerb: inside the rim but outside 3..29.
inline bool on_kerb(int32_t bx, int32_t by) { return !lattice::in(bx, 3, 29) || !lattice::in(by, 3, 29); }

// Block kind of the block holding the plan point (X, Y).
inline int32_t block_kind(const KVtables* t, int32_t X, int32_t Y) { return lattice::H2(t, X >> 5, Y >> 5) & 15; }

struct CrossStreet {
    bool inStreet;  // on the street body (centre line or side)
    bool onCentre;
};

// The cross streets of a block of kind k at block position (bx, by).
inline CrossStreet cross_street(int32_t k, int32_t bx, int32_t by) {
    using lattice::in;
    switch (k) {
        case 5: case 6: case 7: return {in(bx, 15, 17), bx == 16};
        case 8: case 9: case 10: return {in(by, 15, 17), by == 16};
        case 11: return {in(bx, 15, 17) || in(bx, 23, 25), bx == 16 || bx == 24};
        case 12: return {in(by, 15, 17) || in(by, 23, 25), by == 16 || by == 24};
        case 13: return {in(bx, 15, 17) || in(by, 15, 17), bx == 16 || by == 16};
        default: return {false, false};
    }
}

// Where a plan point lies in its block.
struct PlanBlock {
    int32_t bx, by;  // position in the block
    int32_t kind;
    CrossStreet street;
};

// The opening every plan shares: the rim, then the block kind written as
// the code, then the centre lines of the kind's cross streets. True when
// the point is on the rim (code −1 or −2) or a centre line (code −2): the
// plan returns its street value.
inline bool plan_street(const KVtables* t, int32_t X, int32_t Y, int16_t* code, PlanBlock* b) {
    b->bx = X & 31;
    b->by = Y & 31;
    if (on_rim(b->bx, b->by)) {
        *code = rim_code(b->bx, b->by);
        return true;
    }
    b->kind = block_kind(t, X, Y);
    *code = int16_t(b->kind);
    b->street = cross_street(b->kind, b->bx, b->by);
    if (b->street.onCentre) {
        *code = kStreetCentre;
        return true;
    }
    return false;
}

// The four-quadrant level tables of parks and roof caps, by a hash
// remainder 0..11 and the quadrant (left, lower) of the point.
inline double park_level(int32_t q, bool left, bool lower) {
    switch (q) {
        case 0: return lower && left ? 0.25 : 0.5;
        case 1: return lower && !left ? 0.75 : 0.5;
        case 2: return !lower && !left ? 0.5 : 0.25;
        case 3: return !lower && left ? 0.5 : 0.75;
        case 4: case 5: return !left ? 0.25 : 0.5;
        case 6: case 7: return !lower ? 0.5 : 0.75;
        case 8: return 0.25;
        case 9: return 0.5;
        case 10: return 0.75;
        default: return 1.0;
    }
}

}  // namespace city
