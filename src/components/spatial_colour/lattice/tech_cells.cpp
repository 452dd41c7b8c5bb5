/*
 * Turns integer lattice points into heights of flat technical patterns. The functions share one
 * scheme: the high bits of i and j name a block, a hash of the block picks its kind and often its
 * height, and the low bits place the point inside the drawing. No state is kept between calls, so
 * neighbouring points agree on their block just because they hash the same numbers.
 * LABTXT_TEK_lines also draws on LABTXT_TEK_randomEdges for its base pattern.
 */
#include "components/spatial_colour/lattice/tech_cells.h"

#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;

namespace {

// The two block hashes of the planar tech cells.
inline int32_t H(const KVtables* t, int32_t I, int32_t J) { return H2(t, I, J); }
inline int32_t G(const KVtables* t, int32_t I, int32_t J) { return H2(t, J, I); }

inline void clear_code(int16_t* code) {
    if (code) *code = 0;
}

inline bool odd(int32_t v) { return (v & 1) != 0; }

}  // namespace

double LABTXT_mondrian(const KVtables* t, int32_t i, int32_t j, int16_t*) {
    // One hash sets both kind and height: h = 328 has low bits 0 and exceeds 320, so the half of
    // the cell with b <= 1 stands at 1.0 and the rest at -0.5.
    const int32_t h = P(t, H(t, i >> 4, j >> 4));
    const int32_t a = (i >> 2) & 3, b = (j >> 2) & 3;
    // The raised and lowered rectangles of kinds 0 and 1.
    const auto kind0 = [&] { return h > 320 ? 1.0 : 0.125; };
    const auto kind1 = [&] { return a > 1 ? -0.5 : h > 320 ? 0.5 : 0.75; };
    switch (h & 7) {
        case 0: return b <= 1 ? kind0() : -0.5;
        case 1: return kind1();
        case 2: return h <= 511 ? 0.25 : 0.0;
        case 3: return -0.5;
        case 4: return b == 3 ? -0.5 : kind0();
        case 5: return a == 3 ? -0.5 : kind1();
        case 6: return a == 3 ? 0.0 : h <= 511 ? 0.5 : 0.25;
        default: return b == 3 ? 0.0 : h <= 511 ? 0.5 : 0.25;
    }
}

double LABTXT_TEK_AlienSigns(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    // Four of every 16 steps in j stay empty, which leaves rows of signs three 4-unit blocks tall.
    if ((j & 15) <= 3) return 0.0;
    const int32_t a = i & 3, b = j & 3;
    switch (G(t, i >> 2, j >> 2) & 3) {
        case 0: return a < 2 ? 0.5 : 0.0;
        case 1: return b < 2 ? 0.5 : 0.0;
        default: return 0.0;
    }
}

double LABTXT_TEK_grid(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    const int32_t a = i & 3, b = j & 3;
    switch (G(t, i >> 2, j >> 2) & 3) {
        case 0: return a == 1 ? 0.5 : 0.0;
        case 1: return b == 1 ? 0.5 : 0.0;
        default: return a == 1 || b == 1 ? 0.5 : 0.0;
    }
}

double LABTXT_TEK_Maze(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    const int32_t a = i & 3, b = j & 3;
    const int32_t h = G(t, i >> 2, j >> 2);
    switch (h & 3) {
        case 3: return 0.0;
        case 2: return b == 1 ? 0.25 : 0.0;
        case 1: return a == 1 ? 0.25 : 0.0;
        // A pad with a hashed centre: h is a multiple of 4 here, so h = 512 puts 0.5 inside a rim
        // of 0.25.
        default: return in(a, 1, 2) && in(b, 1, 2) ? h / 1024.0 : 0.25;
    }
}

double LABTXT_TEK_D(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    const int32_t a = i & 3, b = j & 3;
    const int32_t h = G(t, i >> 2, j >> 2);
    bool line = false;
    switch (h & 3) {
        case 0: line = odd(i); break;
        case 1: line = odd(j); break;
        case 2: line = a == 1; break;
        default: line = b == 1; break;
    }
    bool bump = false;
    // These bits overlap those that chose the line, so kind and line are tied: kind 4 has h & 3 =
    // 0, lines at a = 1 and 3, and its bump at a = 2 between them. No bump falls on a line of its
    // own block. With h = 516 the bump is 0.25 + 516 / 1024, about 0.754.
    switch (h & 7) {
        case 2: bump = a == 0 && b == 0; break;
        case 3: bump = a == 2 && b == 2; break;
        case 4: bump = a == 2 && in(b, 1, 2); break;
        case 5: bump = in(a, 1, 2) && b == 2; break;
        default: break;
    }
    if (bump) return 0.25 + h / 1024.0;
    return line ? 0.5 : 0.0;
}

double LABTXT_TEK_sparce(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    const int32_t h = G(t, i >> 3, j >> 3);
    const int32_t p = i & 7, q = j & 7;
    switch (h & 15) {
        // h is a multiple of 16 in this kind, so the heights step by 1/64, and h = 0 leaves the
        // block flat.
        case 0: return in(p, 2, 6) && in(q, 2, 6) ? h / 1024.0 : 0.0;
        case 1: return in(p, 2, 6) && in(q, 2, 3) ? 1.0 : 0.0;
        case 2: return in(p, 2, 3) && in(q, 1, 6) ? 1.0 : 0.0;
        case 3: return in(p, 2, 3) && in(q, 2, 3) ? 1.0 : 0.0;
        default: return 0.0;  // 12 of the 16 kinds are empty
    }
}

double LABTXT_TEK_corail(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    const int32_t a = i & 3, b = j & 3;
    const int32_t h = G(t, i >> 2, j >> 2);
    // Must come before the parity test: 4 is even and would otherwise be drawn as a two-step block
    // instead of a ring with a hole.
    if ((h & 7) == 4) return a == 0 || a == 3 || b == 0 || b == 3 ? 1.0 : 0.0;
    if (!odd(h)) return a <= 1 ? 1.0 : 0.5;
    return b <= 1 ? 1.0 : 0.5;
}

double LABTXT_TEK_BuildA(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    const int32_t h = G(t, i >> 3, j >> 3);
    const int32_t p = i & 7, q = j & 7;
    if (p == 0 || q == 0) return 0.0;
    double v = (h & 3) == 0 ? 0.25 : h / 1024.0;
    switch (h & 7) {
        case 4:
            if (in(p, 3, 5)) v += 0.5;
            break;
        case 5:
            if (in(q, 3, 5)) v += 0.5;
            break;
        // Doubles the height, since kind 3 already starts from h / 1024: h = 515 gives about
        // 1.006. Kind 4 instead starts from 0.25, so its ridge reaches 0.75.
        case 3: v += h / 1024.0; break;
        default: break;
    }
    return v;
}

double LABTXT_TEK_BuildB(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    // The widest spacing goes first. A multiple of 32 is also a multiple of 4, so testing the
    // 4-unit gaps earlier would erase these lines and the ones at 0.5 below.
    if ((i & 31) == 0) return 1.0;
    if ((j & 15) == 0) return 0.5;
    if ((i & 3) == 0 || (j & 3) == 0) return 0.0;
    switch (G(t, i >> 2, j >> 2) & 3) {
        case 0: return 0.25;
        case 1: return 0.33;
        case 2: return 0.125;
        default: return 0.0;
    }
}

double LABTXT_TEK_computerdots(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    if ((i & 31) <= 1 || (j & 15) == 0) return 0.0;
    const int32_t a = i & 3, b = j & 3;
    bool first = false;
    switch (G(t, i >> 2, j >> 2) & 3) {
        case 0: first = odd(i); break;
        case 1: first = odd(j); break;
        case 2: first = a == 1; break;
        default: first = b == 1; break;
    }
    bool second = false;
    // Kinds 6 and 7 leave second false, so those blocks stay dark whatever G chose. With G kind 0
    // and H kind 1 the dots are the points where i and j are both odd.
    switch (H(t, i >> 2, j >> 2) & 7) {
        case 0: second = odd(i); break;
        case 1: second = odd(j); break;
        case 2:
        case 4: second = a == 1; break;
        case 3:
        case 5: second = b == 1; break;
        default: break;
    }
    // 2 × the smaller of two 0-or-0.5 patterns.
    return first && second ? 1.0 : 0.0;
}

double LABTXT_StreetsNetwork(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    const int32_t a = i & 31, b = j & 31;
    if (!in(a, 2, 30) || !in(b, 2, 30)) {
        if (code) *code = 0;
        return -0.1;
    }
    const double d = in(a, 3, 29) && in(b, 3, 29) ? 2.0 : -0.01;  // -0.01: the kerb
    const int32_t k = H(t, i >> 5, j >> 5) & 15;
    // Set before the lanes are drawn, so a lane carries its block's kind, not 0. Kind 0 shares its
    // code with the streets; the height tells them apart.
    if (code) *code = int16_t(k);
    const auto lane = [](bool centre) { return centre ? -0.1 : -0.01; };
    // The smaller of d and top: inside the block that is top, on the kerb it is d = -0.01, so the
    // kerb survives. Lanes return before cap is called and therefore cut through the kerb to the
    // street.
    const auto cap = [&](double top) { return d < top ? d : top; };
    switch (k) {
        case 0: return d >= 0.0 ? 0.0 : d;
        case 1:
            if (in(a, 15, 17) || in(a, 23, 25) || in(b, 23, 25)) return lane(a == 16 || a == 24);
            return b > 25 ? -0.01 : cap(0.5);
        case 2: return d > 0.0 ? 0.25 : d;
        case 3: return d > 0.0 ? 0.5 : d;
        case 4: return d > 0.0 ? 1.5 : d;
        case 5:
        case 6:
        case 7:
            if (in(a, 15, 17)) return lane(a == 16);
            return cap(k == 6 ? 1.0 : 1.5);
        case 8:
        case 9:
        case 10:
            if (in(b, 15, 17)) return lane(b == 16);
            return k == 8 ? cap(1.0) : k == 9 ? d : cap(1.5);
        case 11:
            if (in(a, 15, 17) || in(a, 23, 25)) return lane(a == 16 || a == 24);
            return cap(1.0);
        case 12:
            if (in(b, 15, 17) || in(b, 23, 25)) return lane(b == 16 || b == 24);
            return cap(1.0);
        case 13:
            if (in(a, 15, 17) || in(b, 15, 17)) return lane(a == 16 || b == 16);
            return cap(1.25);
        default: return d;
    }
}

double LABTXT_TEK_lines(const KVtables* t, int32_t i, int32_t j, int16_t* code) {
    clear_code(code);
    if ((i & 63) == 0) return 0.0;
    // Sampled 8 units further along both axes, half of this function's 16-unit cell; wadd lets the
    // shift wrap at the end of the integer range.
    const double r = LABTXT_TEK_randomEdges(t, wadd(i, 8), wadd(j, 8));
    const bool e = (i & 15) == 0, f = (j & 15) == 0;
    bool cut = false;
    switch (G(t, i >> 4, j >> 4) & 7) {
        case 0: cut = e; break;
        case 1: cut = f; break;
        case 2: cut = e || f; break;
        case 3: break;
        // Kinds 4 to 7 clear just the corner point of the cell, while kind 0 clears the whole line
        // i = 0, 16, 32 and so on.
        default: cut = e && f; break;
    }
    return cut ? 0.0 : 0.5 * r;
}
