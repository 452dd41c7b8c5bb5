/*
 * Turns an integer lattice point into a surface value and a colour code for flat technical
 * patterns. A procedure masks the low bits of i and j to get the position inside a power-of-two
 * block, and takes a hash that stays the same over that block to choose the design. Tests run from
 * the strongest feature to the weakest and return at the first hit, so their order is part of the
 * pattern. The chip and city procedures work in stages instead: a base is set for the block, then
 * finer tests replace or raise it. Nothing is kept between calls, so points can be evaluated in
 * any order.
 */
#include "noise/tech_textures.h"

namespace {

// Both ends count: in(a, 2, 5) accepts the four values 2, 3, 4 and 5.
inline bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Writes the code and passes the value through, so a single return statement sets both results and
// no branch can forget the code.
inline double put(int16_t* code, int32_t c, double v) {
    *code = int16_t(c);
    return v;
}

// The value of a Mayan square pass: r < a ≤ t and r < b ≤ t.
inline bool in_square(int32_t a, int32_t b, int32_t r, int32_t t) { return a > r && a <= t && b > r && b <= t; }

// Bounds for in_square: r is excluded and t included, so {2, 10} covers positions 3 to 10, eight
// units a side.
struct Square {
    int32_t r, t;
};

}  // namespace

double LABTXT2D_A(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    // The mask also works below zero (-8 & 7 is 0), so the grooves keep their spacing of 8 across
    // the origin.
    if ((i & 7) == 0 || (j & 7) == 0) return put(code, 4, 0.0);
    const int32_t h = tech_Hj(t, i, j, 3);
    // Bits 0 and 1 decide between the flat 0.25 and a height from the hash, bits 3 to 5 pick the
    // colour. A hash of 13 gives 13/1024 with code 6, as 13 >> 3 is 1; a hash of 41 reaches the
    // default and gets code 41 & 3 = 1.
    const double value = (h & 3) == 0 ? 0.25 : h / 1024.0;
    switch ((h >> 3) & 7) {
        case 0: case 4: return put(code, 5, value);
        case 1: return put(code, 6, value);
        case 2: return put(code, 7, value);
        case 3: return put(code, 4, value);
        default: return put(code, h & 3, value);
    }
}

double LABTXT2D_BuildA(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    if ((j & 31) <= 1) return put(code, 7, 1.0);
    // Must come before the test for multiples of 8, which would also catch multiples of 16: at j =
    // 5, i = 16 gives 0.75 and i = 8 gives 0.5.
    if ((i & 15) == 0) return put(code, 6, 0.75);
    if ((i & 7) == 0 || (j & 7) == 0) return put(code, 5, 0.5);
    return put(code, tech_Hj(t, i, j, 3) & 3, 0.25);
}

double LABTXT2D_BuildB(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t m = j & 31;
    // Row 31 joins rows 0 and 1, so the band is three rows thick and centred on the multiple of
    // 32.
    if (m <= 1 || m == 31) return put(code, 7, 1.0);
    if ((i & 15) <= 1) return put(code, 6, 0.75);
    if ((i & 7) == 0 || (j & 7) == 0) return put(code, 5, 0.5);
    // Rows 8 and 24 have already returned as multiples of 8, so windows are left with rows 9 to 15
    // and 17 to 23.
    if (m < 8 || m > 24) return put(code, 6, 0.45);
    const int32_t h = tech_Hj(t, i, j, 3);
    // Colour 0 remains for hashes with h & 7 equal to 4, because those with h & 7 equal to 0 are
    // moved to code 1. The factor 0.4 keeps the panes of a 10-bit hash below the 0.5 of their
    // frames.
    return put(code, (h & 7) == 0 ? 1 : h & 3, 0.4 * h / 1024.0);
}

double LABTXT2D_CubeGrid(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t a = i & 7, b = j & 7;
    // Position 7 of one block touches position 0 of the next, so the frame between two cubes is
    // two units wide.
    if (a == 0 || a == 7 || b == 0 || b == 7) return put(code, 7, 1.0);
    const int32_t h = tech_Hi(t, i, j, 3);
    // The upper half of the hashes takes codes 4 and 5, the lower half 0 to 3. For h = 600, 600 >>
    // 4 is 37, which is odd, so the code is 5 and the value about 0.293.
    return put(code, h > 511 ? 4 + ((h >> 4) & 1) : (h >> 4) & 3, h / 2048.0);
}

double LABTXT2D_TA(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t h = tech_Hj(t, i, j, 3), a = i & 7, b = j & 7;
    if ((h & 7) == 4) {  // a tower block
        // The top is the 4 by 4 square in the middle; the rest of the block falls through to the
        // lower base at 0.5.
        if (in(a, 2, 5) && in(b, 2, 5)) return put(code, (h >> 4) & 3, 1.0);
        return put(code, 5 + ((h >> 4) & 1), 0.5);
    }
    // Bit 0 chooses the axis along which the block is halved; positions 0 to 3 on that axis form
    // the raised half.
    const int32_t side = (h & 1) == 0 ? a : b;
    return side <= 3 ? put(code, 5, 0.25) : put(code, 4, 0.0);
}

double LABTXT2D_Hgrid(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    if ((i & 15) == 0 || (j & 15) == 0) return put(code, 3, 1.0);
    // The hash covers the whole 16-unit block, so grid spacing changes only at the main lines.
    // Values 0 and 3 are both empty and differ just in colour.
    switch (tech_Hj(t, i, j, 4) & 3) {
        case 1: return (i & 3) == 0 || (j & 3) == 0 ? put(code, 1, 0.5) : put(code, 4, 0.0);
        case 2: return (i & 7) == 0 || (j & 7) == 0 ? put(code, 2, 0.75) : put(code, 4, 0.0);
        case 0: return put(code, 5, 0.0);
        default: return put(code, 4, 0.0);
    }
}

double LABTXT2D_Network(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t h = tech_Hj(t, i, j, 4), a = i & 15, b = j & 15;
    // The arms are two units wide and run from edge to edge at 7 and 8, so they meet those of the
    // neighbouring blocks.
    const bool cross = a == 7 || a == 8 || b == 7 || b == 8;
    switch (h & 3) {
        case 0:
            // The node has to be tested before the square 5 to 10 that contains it; what is left
            // of that square is a ring one unit wide. Points outside both go on to the plain
            // cross.
            if (in(a, 6, 9) && in(b, 6, 9)) return put(code, (h >> 4) & 3, 1.0);
            if (in(a, 5, 10) && in(b, 5, 10)) return put(code, 6, 0.75);
            break;
        case 1: {
            // A bend: lines arriving at 7 and 8 on the two low edges are led along those edges to
            // the corner, while the cross is kept where a and b are both at least 7. All four
            // edges therefore still connect to the neighbours.
            const bool corner = (a <= 1 && b <= 8) || (b <= 1 && a <= 8);
            return corner || (cross && a >= 7 && b >= 7) ? put(code, 5, 0.25) : put(code, 4, 0.0);
        }
        default: break;
    }
    return cross ? put(code, 5, 0.25) : put(code, 4, 0.0);
}

double LABTXT2D_Mayan(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t h = tech_Hi(t, i, j, 4), a = i & 15, b = j & 15;
    const double d = h / 2048.0;
    const bool edgeA = a == 0 || a == 15, edgeB = b == 0 || b == 15;
    bool floor;
    // Bits 4 and 5 choose which edges lie on the floor, independently of bits 0 to 3, which choose
    // the pyramid below.
    switch ((h >> 4) & 3) {
        case 0: floor = edgeA || edgeB; break;
        case 1: floor = edgeA; break;
        case 2: floor = edgeB; break;
        default: floor = true; break;
    }
    int32_t c = floor ? 4 : 5;
    double value = floor ? 0.0 : 0.125;
    static constexpr Square kSmall[] = {{2, 10}, {3, 8}, {4, 6}};
    static constexpr Square kSteps[] = {{1, 13}, {2, 12}, {3, 11}, {4, 10}, {5, 9}, {6, 8}};
    static constexpr Square kPair[] = {{3, 11}, {5, 9}};
    switch (h & 15) {
        case 1:
        case 2:
            // The squares are nested and their heights add up: a = b = 5 lies in all three and
            // gains 2.25 d, while a = b = 3 lies in the first alone and gains 0.75 d.
            for (const Square& s : kSmall)
                if (in_square(a, b, s.r, s.t)) {
                    value += 0.75 * d;
                    c = (h & 15) == 1 ? 3 : 7;
                }
            break;
        case 4:
        case 5:
            // The list runs from outside to inside, so the innermost square holding the point sets
            // the final colour. At a = b = 7 all six apply: the value grows by 6 d and the last n,
            // 5, gives code 1 in the second variant.
            for (int n = 0; n < 6; ++n)
                if (in_square(a, b, kSteps[n].r, kSteps[n].t)) {
                    value += d;
                    c = (h & 15) == 4 ? 1 : n & 3;
                }
            break;
        case 6:
        case 7:
            for (const Square& s : kPair)
                if (in_square(a, b, s.r, s.t)) {
                    value += 0.66 * d;
                    // Steps the colour on within 4 to 7, once for each square entered: a floor
                    // code of 4 becomes 5 and then 6.
                    c = ((c + 1) & 3) + 4;
                }
            break;
        default: break;
    }
    return put(code, c, value);
}

double LABTXT2D_ASigns(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    if ((j & 15) <= 5) return put(code, 4, 0.0);
    const int32_t h = tech_Hi(t, i, j, 2);
    // The second hash index is fixed at 0 and i is not used, so the colour stays the same along
    // the whole band.
    const int32_t c = int32_t(jitter_perm(t, jitter_hash(t, j >> 4, 0)));  // the row's colour
    const double sign = h / 2048.0 + 0.5;
    switch (h & 3) {
        // The hash belongs to a 4 by 4 cell, and half of that cell is lit: a two-unit stripe
        // across i here, across j in the next case.
        case 0: return (i & 3) <= 1 ? put(code, c & 7, sign) : put(code, 4, 0.25);
        case 1: return (j & 3) <= 1 ? put(code, c & 7, sign) : put(code, 4, 0.25);
        default: return put(code, 4, 0.125);
    }
}

double LABTXT2D_BSigns(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t m = j & 31;
    if (m <= 7) return put(code, 4, 0.0);
    // Rows 8 to 11 and 28 to 31 are margins, so banners occupy the sixteen rows 12 to 27.
    if (m < 12 || m > 27) return put(code, 5, 0.125);
    const int32_t h = tech_Hi(t, i, j, 3);
    const int32_t c = int32_t(jitter_perm(t, jitter_hash(t, j >> 5, 0)));  // the row's colour
    switch (h & 3) {
        case 0: return (i & 7) <= 3 ? put(code, c & 3, 0.75) : put(code, 5, 0.25);
        case 1: return (j & 7) <= 3 ? put(code, c & 3, 0.75) : put(code, 5, 0.25);
        default: return put(code, 5, 0.125);
    }
}

namespace {

// The pins of a large chip (m = pin hash mod 10); false where none lies.
bool large_chip_pin(int32_t m, int32_t a, int32_t b, int32_t A, int32_t B, int16_t* code, double* value) {
    const bool ao = a & 1, bo = b & 1;
    // Returns true so that it can end an && chain. It must stay the last term: it writes code and
    // value, and a point that fails an earlier condition has to keep the chip's own.
    auto pin = [&](int32_t c, double v) {
        *code = int16_t(c);
        *value = v;
        return true;
    };
    switch (m) {
        case 0: return ao && in(b, 2, 5) && pin(0, 0.75);
        case 1: return ao && in(b, 2, 5) && pin(6, 0.75);
        case 2: return bo && in(a, 2, 5) && pin(1, 0.75);
        case 3: return bo && in(a, 2, 5) && pin(7, 0.75);
        case 4: return ao && bo && in(b, 3, 5) && pin(0, 1.0);
        case 5: return ao && bo && in(a, 3, 5) && pin(1, 1.0);
        case 6: return a == 3 && bo && pin(2, 0.5);
        case 7: return b == 3 && ao && pin(3, 0.5);
        // A and B are positions in the 16-unit block, so these two cases draw one line of pins per
        // chip, whereas a and b repeat in each 8-unit half.
        case 8: return A == 6 && bo && pin(0, 0.5);
        default: return B == 3 && ao && pin(1, 0.5);
    }
}

// The pins of a small chip.
bool small_chip_pin(int32_t m, int32_t a, int32_t b, int16_t* code, double* value) {
    const bool ao = a & 1, bo = b & 1;
    auto pin = [&](int32_t c, double v) {
        *code = int16_t(c);
        *value = v;
        return true;
    };
    switch (m) {
        // Layouts 0 and 1 overwrite the whole chip, with the gaps between the pins set back to
        // code 4 and height 0.
        case 0: return ao ? pin(5, 0.75) : pin(4, 0.0);
        case 1: return bo ? pin(5, 0.75) : pin(4, 0.0);
        case 2: return ao && in(b, 3, 5) && pin(1, 1.0);
        case 3: return bo && in(a, 3, 5) && pin(2, 1.0);
        case 4: return a == 3 && bo && pin(2, 0.5);
        case 5: return b == 3 && ao && pin(3, 0.5);
        case 6: return ao && bo && in(b, 3, 5) && pin(1, 1.0);
        default: return false;
    }
}

}  // namespace

double LABTXT2D_Comput(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t hA = tech_Hi(t, i, j, 4);
    const int32_t a = i & 7, b = j & 7, A = i & 15, B = j & 15;
    // Taken per 8-unit block with the indices swapped, so the four quarters of a large chip can
    // carry different pin layouts.
    const int32_t m = tech_Hj(t, i, j, 3) % 10;
    double value;
    if ((hA & 3) <= 1) {  // a large chip on the 16-unit block
        if (A == 0 || B == 0) return put(code, 4, 0.0);
        *code = 5;
        value = (hA & 3) == 0 ? 0.125 : 0.25;
        // The result can be ignored, since the body's code and value are already in place and stay
        // when no pin is hit.
        large_chip_pin(m, a, b, A, B, code, &value);
    } else {  // small chips on the 8-unit blocks
        if (a == 0 || b == 0) return put(code, 4, 0.0);
        *code = 5;
        value = 0.0;
        small_chip_pin(m, a, b, code, &value);
    }
    return value;
}

namespace {

// A city block's code and height scale; an inner street where it lies.
struct CityBlock {
    // S is the height scale in sixteenths: 16 keeps a building's step count and 32 doubles it.
    int32_t c, S;
    bool street;
};

CityBlock city_block(int32_t H, int32_t a, int32_t b) {
    const bool midA = in(a, 15, 17), midB = in(b, 15, 17);
    switch (H & 15) {
        case 0: return {6, 32, false};
        case 2: case 3: return {6, 18, false};
        case 4: return {(H >> 4) & 3, 16, false};
        case 5: return {5, 12, midA};
        case 6: case 7: return {5, 32, midA};
        case 8: return {5, 5, midB};
        case 9: case 10: return {5, 32, midB};
        case 11: return {5, 8, midA || in(a, 23, 25)};
        case 12: return {5, 11, midB || in(b, 23, 25)};
        case 13: return {5, 13, midA || midB};
        default: return {5, 32, false};  // 1, 14, 15
    }
}

}  // namespace

double LABTXT_City(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t a = i & 31, b = j & 31;
    // Positions 30, 31, 0, 1 and 2 are street, a strip five units wide around the multiples of 32.
    if (a < 3 || a > 29 || b < 3 || b > 29) return put(code, 4, -1.0);
    const CityBlock block = city_block(tech_Hi(t, i, j, 5), a, b);
    if (block.street) return put(code, 4, -1.0);
    int32_t c = block.c;
    const int32_t G = tech_Hj(t, i, j, 4);
    // Dropping the lowest bit gives plot positions 0 to 7 in two-unit steps, so building outlines
    // never change inside a step.
    const int32_t A = (i >> 1) & 7, B = (j >> 1) & 7;
    const bool ring = in(A, 1, 6) && in(B, 1, 6);
    const bool inner = in(A, 2, 5) && in(B, 2, 5);
    const bool centre = in(A, 3, 4) && in(B, 3, 4);
    const bool rim = ring && !centre;
    int32_t n = 0;
    // Sets the basic step count n of the plot; c keeps the block's colour unless a case replaces
    // it.
    switch (G & 15) {
        case 0: n = 8; break;
        case 1: n = 1; break;
        case 2: if (A <= 3) n = 9, c = 0; else n = 0, c = 6; break;
        case 3: if (B <= 3) n = 8; else n = 0, c = 6; break;
        case 4: if (inner) n = 9 - (G >> 8), c = 1; else n = 3, c = 6; break;
        case 5: if (inner) n = 5, c = 2; else n = 0, c = 5; break;
        case 6: if (A >= 5) n = (G >> 8) + 5, c = 7; else n = 0, c = 4; break;
        case 7: if (B >= 5) n = (G >> 8) + 5, c = 3; else n = 0, c = 4; break;
        case 8: n = A == 4 ? 0 : A <= 3 ? 8 : 4; break;
        case 9: n = B == 4 ? 0 : B <= 3 ? 8 : 4; break;
        case 10: if (A <= 3) n = (G >> 8) + 4, c = G & 3; else n = 0; break;
        case 11: if (B <= 3) n = (G >> 8) + 4, c = G & 3; else n = 0; break;
        case 12: n = 4; break;
        case 13: if (A <= 3) n = 3; else n = 0, c = 6; break;
        case 14: if (B <= 3) n = 3; else n = 0, c = 6; break;
        default:
            if (inner) n = (G >> 8) + 13, c = (G >> 4) & 3;
            else n = -4, c = ((G >> 4) & 3) + 4;
            break;
    }
    // Bits 4 to 7 add a detail on top of the basic shape. It must come second, because some cases
    // raise or halve the n found above.
    switch ((G >> 4) & 15) {
        case 0: if (inner && B <= 4 && (A & 1)) n = (G >> 7) + 4, c = 6; break;
        case 1: if (inner && A <= 4 && (B & 1)) n = (G >> 7) + 5, c = 6; break;
        case 2: if (rim && (A >= 5 || B >= 5)) n += 3; break;
        case 3: if (rim && (A >= 5 || B <= 4)) n += 4; break;
        case 4: if (rim && !in(A, 3, 4)) n = 10, c = 1; break;
        case 5: if (rim && !in(B, 3, 4)) n = 9, c = 2; break;
        case 6:
            if (inner) n += 1;
            if (centre) n = (G >> 7) + 8, c = 7;
            break;
        case 7: n /= 2; break;
        default: break;
    }
    // Scales, then rounds down to an even number, also below zero. For n = 9 and S = 18, 162 >> 4
    // is 10 and the result 0.62890625; for n = 5 and S = 16, 5 becomes 4 and gives 0.25390625. The
    // added 1/256 keeps a plot of height 0 just above zero.
    int32_t q = (n * block.S) >> 4;
    if (q & 1) q -= 1;
    return put(code, c, q * 0.0625 + 0.00390625);
}
