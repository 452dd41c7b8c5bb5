/*
 * Classifies a lattice point of a street plan as road, kerb or block and picks the colour code
 * painted there. LABTXT_StreetsMarks reduces the point to its place in a 256-unit cell, asks
 * inner_street which bands the hashed cell kind adds, and calls road_mark for road points. The
 * return value tells the three surfaces apart, while the code carries the paint.
 */
#include "components/spatial_colour/lattice/street_marks.h"

#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;

namespace {

constexpr int16_t kRoad = -50;
constexpr int16_t kKerb = -60;
constexpr int16_t kBlock = -1;

// Where the inner streets of a cell of kind b lie along one axis position p
// (u for streets along y, v for streets along x).
struct Band {
    bool inBand;
    bool onCentre;
};

Band first_band(int32_t p) { return {in(p, 116, 140), in(p, 124, 132)}; }
Band second_band(int32_t p) { return {in(p, 178, 204), in(p, 186, 196)}; }
// A centre wins over the side of the other street: in kind 13 at u = 128, v = 118 the point is
// road, so the crossing stays open.
Band either(Band a, Band b) { return {a.inBand || b.inBand, a.onCentre || b.onCentre}; }

Band inner_street(int32_t b, int32_t u, int32_t v) {
    switch (b) {
        case 5: case 6: case 7: return first_band(u);
        case 8: case 9: case 10: return first_band(v);
        case 11: return either(first_band(u), second_band(u));
        case 12: return either(first_band(v), second_band(v));
        case 13: return either(first_band(u), first_band(v));
        default: return {false, false};
    }
}

// The marks painted over a road point; the value stays 1.0.
int16_t road_mark(const KVtables* t, int32_t i, int32_t j, int32_t u, int32_t v) {
    // The 128-unit tiles start at 48 and 176, clear of the edge roads, so both sides of one road,
    // i = 250 and i = 261, share a hash and a style.
    const int32_t m = H2(t, wsub(i, 48) >> 7, wsub(j, 48) >> 7);
    const int32_t s = m & 15, q = m >> 4;
    const bool eu = u < 11 || u > 245, ev = v < 11 || v > 245;
    // Dashes 8 units long every 16 along the cell edges.
    const bool dash = (v == 0 && (wadd(i, 3) & 8) != 0) || (u == 0 && (wadd(j, 3) & 8) != 0);
    const int16_t fallback = dash && !(eu && ev) ? int16_t(100) : kRoad;
    const auto in2 = [](int32_t p, int32_t a, int32_t b, int32_t c, int32_t d) { return in(p, a, b) || in(p, c, d); };
    switch (s) {
        case 0: case 1: return dash ? int16_t(90) : kRoad;
        case 2: case 3: return u == 0 || v == 0 ? int16_t(100) : kRoad;
        // u from 18 to 46 is off the u edge, so these stripes lie on roads running along x, near a
        // corner.
        case 4: case 5:
            if (in2(u, 18, 46, 209, 237) && (i & 3) == 0) return int16_t(q & 3);
            return dash ? int16_t(-255) : kRoad;
        case 9:
            if (in2(v, 16, 19, 236, 239)) return q & 1 ? int16_t(q & 3) : int16_t(-250);
            return fallback;
        case 10:
            if (in2(u, 16, 19, 236, 239)) return q & 1 ? int16_t(90) : int16_t(-250);
            return fallback;
        case 11: return in2(v, 18, 28, 227, 237) && (i & 3) <= 1 ? int16_t(89) : fallback;
        case 12: return in2(u, 18, 28, 227, 237) && (j & 3) <= 1 ? int16_t(89) : fallback;
        case 13: case 14: {
            const bool crossing = (in2(u, 18, 46, 209, 237) && (j & 3) <= 1) || (in2(v, 18, 46, 209, 237) && (i & 3) <= 1);
            if (crossing) return s == 13 ? int16_t(q & 3) : int16_t(102);
            return fallback;
        }
        default:  // 6, 7, 8, 15
            if (eu && ev && (u == 0 || v == 0)) return -250;
            return dash ? int16_t(100) : kRoad;
    }
}

}  // namespace

double LABTXT_StreetsMarks(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t u = i & 255, v = j & 255;
    if (u < 11 || u > 245 || v < 11 || v > 245) {
        *code = road_mark(t, i, j, u, v);
        return 1.0;
    }
    const bool kerb = u < 21 || u > 235 || v < 21 || v > 235;
    const Band street = inner_street(H2(t, i >> 8, j >> 8) & 15, u, v);
    // Tested before the kerb so that an inner street breaks through to the edge road: kind 5 at u
    // = 128, v = 15 gives 1.0, not 1.01.
    if (street.onCentre) {
        *code = road_mark(t, i, j, u, v);
        return 1.0;
    }
    if (street.inBand || kerb) {
        *code = kKerb;
        return 1.01;
    }
    *code = kBlock;
    return 0.0;
}
