/*
 * Computes the value and colour of single lattice points for mazes, rectangles, a city plan and
 * lit patterns. A procedure shifts the point's coordinates down to its block, hashes the block to
 * pick a layout, and uses the low bits of the coordinates as the place inside it. Points of one
 * block therefore agree on the layout without any stored state. Some procedures name their colour
 * by a code, which FPROCCOLOR turns into RGB, while the others write the colour directly.
 */
#include "noise/cell_procedures.h"

#include <cstring>

#include "noise/jittered_cells.h"
#include "platform/numeric.h"

namespace {

// The permutation value of the block (i >> n, j >> n) of 2ⁿ × 2ⁿ points.
inline uint32_t block_perm(const KVtables* t, int32_t i, int32_t j, int n) {
    // The shift rounds towards minus infinity, which matches the masks used for the place in the
    // block: with n = 2, points −4 to −1 form block −1 at places 0 to 3. A division would merge
    // the blocks on both sides of zero.
    return jitter_perm(t, jitter_hash(t, i >> n, j >> n));
}

struct Ramp {
    double r0, rk, rv, g0, gk, gv, b0, bk, bv;  // channel = c0 + ck·k + cv·v
};
// Codes 16 + 8·n … 23 + 8·n.
constexpr Ramp kRamps[9] = {
    {0, 0, 0, 16, 4, 0, 100, -8, 0},      {20, 0, 0, 110, 8, 0, 160, -4, 0},
    {80, 0, 100, 150, -2, 90, 128, 4, 62}, {40, 3, 190, 10, -3, 240, 0, -1, 140},
    {150, 3, 80, 80, -3, 150, 30, -1, 120}, {20, 6, 0, 40, 10, 0, 58, 14, 0},
    {72, 6, 0, 64, 7, 0, 40, 7, 0},        {55, 2, 55, 80, 3, 50, 120, 4, 30},
    {0, 2, 60, 20, 2, 60, 34, 2, 61},
};
// Ramps that read the caller's value: 32..55 and 72..87.
constexpr bool kRampReadsValue[9] = {false, false, true, true, true, false, false, true, true};

constexpr uint8_t kFixed[24][3] = {
    {255, 0, 0},     {255, 128, 0},   {255, 255, 0},   {128, 255, 0},   {0, 255, 0},     {0, 255, 128},
    {0, 255, 255},   {0, 128, 255},   {0, 0, 255},     {128, 0, 255},   {255, 0, 255},   {255, 0, 128},
    {255, 245, 0},   {255, 255, 64},  {255, 255, 128}, {255, 255, 192}, {65, 75, 90},    {75, 90, 120},
    {100, 110, 140}, {120, 140, 160}, {150, 175, 188}, {170, 190, 192}, {180, 195, 195}, {185, 200, 200},
};

}  // namespace

float* FPROCCOLOR(float out[3], const float table[16][3], int code, const double* value) {
    if (code < 0) {
        // The code is negated as a double because the lowest int has no positive counterpart. Code
        // −1 gives 0 and −256 gives 255.
        const float g = float(-double(code) - 1.0);
        out[0] = out[1] = out[2] = g;
    } else if (code < 16) {
        std::memcpy(out, table[code], sizeof(float) * 3);
    } else if (code < 88) {
        // The upper part of the code picks the ramp and the low three bits the step. Code 37 is
        // ramp 2, step 5; with a value of 0.5 it gives (130, 185, 179).
        const int n = (code - 16) >> 3;
        const double k = (code - 16) & 7;
        const Ramp& r = kRamps[n];
        const double v = kRampReadsValue[n] ? *value : 0.0;
        // Each channel as written: constant, then the value term, then the step term.
        out[0] = float(r.r0 + r.rv * v + r.rk * k);
        out[1] = float(r.g0 + r.gv * v + r.gk * k);
        out[2] = float(r.b0 + r.bv * v + r.bk * k);
    } else if (code < 112) {
        const uint8_t* c = kFixed[code - 88];
        out[0] = c[0], out[1] = c[1], out[2] = c[2];
    } else {
        out[0] = out[1] = out[2] = 255.0f;
    }
    return out;
}

double LABTXT_mondrianRects(const KVtables* t, int32_t i, int32_t j, double param, int16_t* code) {
    *code = 5;
    const uint32_t p = block_perm(t, i, j, 2);
    // The sum is unsigned, so a large or negative param wraps instead of overflowing. The low
    // three bits of h choose the layout, and its size chooses between the two flat values of that
    // layout.
    const uint32_t h = perm_of_perm(t, static_cast<uint32_t>(sat_trunc_i32(param)) + p);
    const int a = i & 3, b = j & 3;
    double v;
    switch (h & 7) {
    case 0: v = b >= 2 ? -0.5 : h <= 320 ? 0.125 : 1.0; break;
    case 1: v = a >= 2 ? -0.5 : h <= 320 ? 0.75 : 0.5; break;
    case 2: v = h < 512 ? 0.25 : 0.0; break;
    // The whole block is line colour here, so the preset code 5 stands.
    case 3: return -0.5;
    case 4: v = b == 3 ? -0.5 : h <= 320 ? 0.125 : 1.0; break;
    case 5: v = a == 3 ? -0.5 : h <= 320 ? 0.75 : 0.5; break;
    case 6: v = a == 3 ? 0.0 : h < 512 ? 0.5 : 0.25; break;
    default: v = b == 3 ? 0.0 : h < 512 ? 0.5 : 0.25; break;
    }
    // Lines and zero areas keep code 5. The colour reuses bits of h, so it is tied to the layout:
    // h = 328 has layout 0 and, at b = 1, value 1.0 with code 0, while h = 320 gives 0.125 with
    // code 1.
    if (v > 0.0) {
        switch (h & 3) {
        case 0: *code = h <= 320 ? 1 : 0; break;
        case 1: *code = h > 320 ? 2 : 1; break;
        default: *code = h < 257 ? 4 : 3; break;
        }
    }
    return v;
}

double LABTXT_omazeA(const KVtables* t, int32_t i, int32_t j, double, int16_t* code) {
    // One bit per block turns the wall: when it is set the points with odd i are −1, otherwise
    // those with odd j.
    if (block_perm(t, i, j, 1) & 1) {
        *code = 1;
        return (i & 1) == 0 ? 1.0 : -1.0;
    }
    *code = 0;
    return (j & 1) == 0 ? 1.0 : -1.0;
}

double LABTXT_CityBblock(const KVtables* t, int32_t i, int32_t j, double, int16_t* code) {
    if (code) *code = 6;
    // Streets cover places 0 and 1 of each 16 in both directions and return before the block is
    // hashed. They cut the first two rows or columns off the 8 × 8 blocks that start on a multiple
    // of 16.
    if ((i & 15) < 2 || (j & 15) < 2) return -0.75;
    const uint32_t h = block_perm(t, i, j, 3);
    const int cx = i & 7, cy = j & 7;
    // The 4 × 4 core of the block, which layouts 4, 5 and 15 raise above their surroundings.
    const bool inner = cx >= 2 && cx <= 5 && cy >= 2 && cy <= 5;
    const uint32_t layout = h & 15;
    double v;
    switch (layout) {
    case 0: v = 1.0; break;
    case 1: v = -0.5; break;
    case 2: v = cx > 3 ? -0.5 : 1.0; break;
    case 3: v = cy > 3 ? -0.5 : 1.0; break;
    case 4: v = inner ? 1.0 : 0.25; break;
    case 5: v = inner ? 0.5 : -0.5; break;
    case 6: v = cx > 1 ? 0.5 : -0.5; break;
    case 7: v = cy > 1 ? 0.5 : -0.5; break;
    case 8: v = cx == 4 ? -0.5 : cx >= 5 ? 0.5 : 1.0; break;
    case 9: v = cy == 4 ? -0.5 : cy >= 5 ? 0.5 : 1.0; break;
    case 10: v = cx > 3 ? -0.5 : 0.5; break;
    case 11: v = cy > 3 ? -0.5 : 0.5; break;
    case 12: v = 0.5; break;
    case 13: v = cx < 4 ? 0.25 : -0.5; break;
    case 14: v = cy < 4 ? 0.25 : -0.5; break;
    default: v = inner ? 2.0 : -0.5; break;
    }
    // Ground at −0.5 keeps code 6. Layouts 4, 8 and 11 take their code from the two hash bits
    // above the layout bits, so blocks of one shape can differ in colour: h = 36 is layout 4 with
    // code 2.
    if (v > 0.0 && code) {
        switch (layout) {
        case 0: *code = 4; break;
        case 4:
        case 8:
        case 11: *code = int16_t((h >> 4) & 3); break;
        case 13: *code = 5; break;
        default: *code = 3; break;
        }
    }
    return v;
}

double LABTXT_Hmaze(const KVtables* t, int32_t i, int32_t j, double, int16_t* code) {
    *code = 0;
    const uint32_t r = block_perm(t, i, j, 1) % 3;
    // Each class opens two of the four points of a 2 × 2 block: the diagonal, the points with even
    // i, or those with even j. The point with both coordinates even is open in all three, so it is
    // never a wall.
    const bool same_parity = ((i ^ j) & 1) == 0;
    if (r == 0 && same_parity) *code = 1;
    else if (r == 1 && (i & 1) == 0) *code = 2;
    else if (r == 2 && (j & 1) == 0) *code = 3;
    return *code ? 1.0 : 0.0;
}

namespace {

// Returns the value along with setting the colour, so a pattern can finish in one expression. The
// fourth element is left alone.
inline double lit(vec4* colour, double r, double g, double b) {
    colour->x = r, colour->y = g, colour->z = b;
    return 1.0;
}
inline double dark(vec4* colour, double r, double g, double b) {
    colour->x = r, colour->y = g, colour->z = b;
    return 0.0;
}
// A point of a 4 × 4 block is inner when both its places are 1 or 2.
inline bool inner_point(int32_t i, int32_t j) {
    return ((i & 3) == 1 || (i & 3) == 2) && ((j & 3) == 1 || (j & 3) == 2);
}
inline bool odd_point(int32_t i, int32_t j) { return (i & 1) && (j & 1); }

}  // namespace

double LABTXT_lightmaze(const KVtables* t, int32_t i, int32_t j, vec4* colour) {
    const bool odd = odd_point(i, j), inner = inner_point(i, j);
    bool on = false;
    double r = 0, g = 0, b = 0;
    // The cases set the lit colour whether or not the point is on; the final return drops it for
    // dark points. Pattern 4 lights the single place (1, 1), pattern 0 lights (1, 1) and (2, 1),
    // and pattern 7 lights nothing.
    switch (block_perm(t, i, j, 2) & 7) {
    case 0: on = inner && (j & 3) == 1, b = 1; break;
    case 1: on = inner && (i & 3) == 1, b = 1; break;
    case 2: on = odd, g = 1; break;
    case 3: on = odd, r = 1; break;
    case 4: on = inner && odd, r = g = b = 1; break;
    case 5: on = (i & 3) == 1 && (j & 1), r = g = 1; break;
    case 6: on = (j & 3) == 1 && (i & 1), r = g = 1; break;
    default: break;
    }
    return on ? lit(colour, r, g, b) : dark(colour, 0.0, 0.1, 0.2);
}

double LABTXT_lmaze1(const KVtables* t, int32_t i, int32_t j, vec4* colour) {
    // A row or column crosses the full width of its block at place 1, so lines meet where
    // neighbouring blocks draw the same direction.
    const bool row = (j & 3) == 1, column = (i & 3) == 1, inner = inner_point(i, j);
    bool on = false;
    double r = 0, g = 0, b = 0;
    switch (block_perm(t, i, j, 2) & 7) {
    case 0: on = row, r = 1; break;
    case 1: on = column, r = 1; break;
    case 2: on = row, g = 1; break;
    case 3: on = column, g = 1; break;
    case 4: on = row || column, r = 1; break;
    case 5: on = row || column, g = 1; break;
    case 6: on = !inner, b = 1; break;
    default: on = inner, r = g = b = 0.5; break;
    }
    return on ? lit(colour, r, g, b) : dark(colour, 0.0, 0.0, 0.0);
}

double LABTXT_lmaze2(const KVtables* t, int32_t i, int32_t j, vec4* colour) {
    // The block hash with i and j exchanged.
    const uint32_t k = block_perm(t, j, i, 2);
    const bool odd = odd_point(i, j);
    switch (k & 7) {
    case 0:
        return ((i ^ j) & 1) == 0 ? lit(colour, 1, 1, 0) : dark(colour, 0, 0, 0);
    case 1:
        // Lights the half with i & 3 below 2 and also the odd points at place 3, ten of the
        // sixteen in all. Case 2 does the same with j.
        return odd || (i & 3) < 2 ? lit(colour, 1, 0, 0) : dark(colour, 0, 0, 0);
    case 2:
        return odd || (j & 3) < 2 ? lit(colour, 0, 1, 0) : dark(colour, 0, 0, 0);
    case 3:
    case 4:
        // Orange in the first 400 hashes, red above (the highest ones too).
        if (!odd) return dark(colour, 0, 0, 0);
        return k < 400 ? lit(colour, 1, 0.5, 0) : lit(colour, 1, 0, 0);
    default: {
        // The remaining three classes hash the point itself instead of its block, so colour
        // changes from point to point and none is dark. A hash of 620 falls in the narrow band
        // 600..649 and gives orange.
        const uint32_t h = jitter_perm(t, jitter_hash(t, j, i));
        if (h < 200) return lit(colour, 1, 1, 0);
        if (h < 400) return lit(colour, 1, 0, 0);
        if (h < 600) return lit(colour, 0, 0.9, 1);
        if (h < 650) return lit(colour, 1, 0.6, 0);
        return lit(colour, 0, 0, 0.8);
    }
    }
}
