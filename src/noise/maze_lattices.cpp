/*
 * Fills unit lattice cells from values, and in some patterns colours, computed at their four
 * corners. maze_cell finds the cell and the fractions, a corner function or the caller's procedure
 * runs once per corner in the order 00, 10, 01, 11, and the results are blended along the axes or
 * over triangles cut along one of the cell's diagonals. The arrays of values, codes and colours
 * share that corner order. No state survives a call, but fmazeColorCubic and fmazeColorTriangle
 * read out->w as it stood on entry, so the caller must have set it.
 */
#include "noise/maze_lattices.h"

#include <algorithm>
#include <cmath>

#include "noise/jittered_cells.h"

namespace {

// Bit 0 is the step in x and bit 1 the step in y. The arrays in maze_cell, the distance and weight
// lists and the nearest-corner index below all rely on this numbering.
enum Corner { k00 = 0, k10 = 1, k01 = 2, k11 = 3 };

// The sample's cell and fractions; the corners' indices in call order.
struct MazeCell {
    int32_t ci[4], cj[4];
    double fx, fy;
};
inline MazeCell maze_cell(double x, double y) {
    const int32_t i = jitter_cell(x), j = jitter_cell(y);
    const int32_t i1 = jitter_neighbour(i, 1), j1 = jitter_neighbour(j, 1);
    // Fractions are measured from the lower corner, so they stay right even where the upper
    // neighbour wraps. A negative whole coordinate gets fraction 1, not 0.
    return {{i, i1, i, i1}, {j, j, j1, j1}, x - double(i), y - double(j)};
}

// Smoothstep S(f): 0 below 0, 1 above 1.
inline double smooth_s(double f) {
    // The clamp matters because callers multiply the fraction by a sharpness, which can carry it
    // past 1, where the cubic would turn back down.
    if (f < 0.0) return 0.0;
    if (f > 1.0) return 1.0;
    return (3.0 - f - f) * f * f;
}

// One triangle of a split: three corners and their weights, in the order
// the sums run.
struct Triangle {
    int c[3];
    double w[3];
};
// Main split along the diagonal 00–11.
inline Triangle main_split(double fx, double fy) {
    // The weights sum to 1 and are not negative inside the cell. At (0.25, 0.75) they are 0.25 for
    // 00, 0.5 for 01 and 0.25 for 11.
    if (fx <= fy) return {{k00, k01, k11}, {1.0 - fy, fy - fx, fx}};
    return {{k00, k10, k11}, {1.0 - fx, fx - fy, fy}};
}
// Cross split along the diagonal 10–01.
inline bool cross_upper(double fx, double fy) { return 1.0 - fx <= fy; }
inline Triangle cross_split(double fx, double fy) {
    if (cross_upper(fx, fy)) return {{k10, k01, k11}, {1.0 - fy, 1.0 - fx, fx + fy - 1.0}};
    return {{k00, k10, k01}, {1.0 - fx - fy, fx, fy}};
}
inline double blend(const Triangle& t, const double* v) {
    return v[t.c[0]] * t.w[0] + v[t.c[1]] * t.w[1] + v[t.c[2]] * t.w[2];
}
// R, G, B of out from the corner colours with a triangle's weights.
inline void blend_colour(const Triangle& t, const vec4* c, vec4* out) {
    out->x = c[t.c[0]].x * t.w[0] + c[t.c[1]].x * t.w[1] + c[t.c[2]].x * t.w[2];
    out->y = c[t.c[0]].y * t.w[0] + c[t.c[1]].y * t.w[1] + c[t.c[2]].y * t.w[2];
    out->z = c[t.c[0]].z * t.w[0] + c[t.c[1]].z * t.w[1] + c[t.c[2]].z * t.w[2];
}

// Maze corner: wall lines of 1024 on every fourth column or row of the
// corner's 4 × 4 block, the direction by the block's bit.
inline double maze_corner(const KVtables* t, int32_t i, int32_t j) {
    // The arithmetic shift and the mask below agree for negative indices as well: −1 lies in block
    // −1 at position 3. All 16 corners of a block share one hash, hence one wall direction.
    const uint32_t bit = jitter_perm(t, jitter_hash(t, i >> 2, j >> 2)) & 1;
    // With the bit set, row j = 4 is wall for i = 4..7 and rows 5 to 7 are open; with it clear,
    // the same holds for columns.
    return ((bit ? j : i) & 3) == 0 ? 1024.0 : 0.0;
}
inline double random_corner(const KVtables* t, int32_t i, int32_t j) {
    return jitter_perm(t, jitter_hash(t, i, j)) >= 512 ? 1024.0 : 0.0;
}

// a + sy·(b − a) with a, b blended along x by sx.
inline double blend_values(const double* v, double sx, double sy) {
    const double a = v[k00] + sx * (v[k10] - v[k00]);
    const double b = v[k01] + sx * (v[k11] - v[k01]);
    return a + sy * (b - a);
}

}  // namespace

double fmaze(const KVtables* t, double x, double y, double mix) {
    const MazeCell m = maze_cell(x, y);
    double v[4];
    for (int c = 0; c < 4; ++c) {
        const double maze = maze_corner(t, m.ci[c], m.cj[c]);
        const double rnd = random_corner(t, m.ci[c], m.cj[c]);
        v[c] = mix <= 0.0 ? maze : mix >= 1.0 ? rnd : maze + (rnd - maze) * mix;
    }
    const double t1 = blend(main_split(m.fx, m.fy), v);
    // Corner values are 0 or more, so a zero t1 is already the minimum and the second split can be
    // skipped. Taking the smaller split keeps walls that touch only diagonally apart: with 1024 at
    // 00 and 11, the centre gets 1024 from the main split but 0 from the cross split, so the
    // result is −512.
    if (t1 > 0.0) {
        const double t2 = blend(cross_split(m.fx, m.fy), v);
        return std::min(t1, t2) - 512.0;
    }
    return t1 - 512.0;
}

double fmazelerp21(const KVtables* t, double x, double y, double param, CellValueProc proc, double sharpness) {
    const MazeCell m = maze_cell(x, y);
    double v[4];
    for (int c = 0; c < 4; ++c) v[c] = proc(t, m.ci[c], m.cj[c], param);
    // A sharpness of 2 completes the blend at fraction 0.5 and leaves the rest of the cell flat
    // along that axis.
    return blend_values(v, smooth_s(m.fx * sharpness), smooth_s(m.fy * sharpness));
}

void fmazeColorCubic(const KVtables* t, double x, double y, double param, CellProc proc, const float colours[16][3],
                     vec4* out, double sharpness) {
    const double previous = out->w;  // the ramps' value: out's as it stood on entry
    const MazeCell m = maze_cell(x, y);
    CubicCorners c;
    int16_t code[4] = {0, 0, 0, 0};  // a procedure that sets no code gives table colour 0
    for (int k = 0; k < 4; ++k) c.v[k] = proc(t, m.ci[k], m.cj[k], param, &code[k]);
    if (colours)
        for (int k = 0; k < 4; ++k) FPROCCOLOR(c.rgb[k], colours, code[k], &previous);
    cubic_blend(c, cubic_weight(m.fx, sharpness), cubic_weight(m.fy, sharpness), colours != nullptr, out);
}

void fmazeColorOrtho(const KVtables* t, double x, double y, double offset, CellProc proc, const vec3 colours[3],
                     vec4* out) {
    const MazeCell m = maze_cell(x, y);
    double v[4];
    int16_t code[4];
    for (int c = 0; c < 4; ++c) v[c] = proc(t, m.ci[c], m.cj[c], offset, &code[c]);
    // Linear values along the four cell edges; the result is picked from these, so the inside of
    // the cell is not blended in both directions at once.
    const double bottom = v[k00] + (v[k10] - v[k00]) * m.fx, top = v[k01] + (v[k11] - v[k01]) * m.fx;
    const double left = v[k00] + (v[k01] - v[k00]) * m.fy, right = v[k10] + (v[k11] - v[k10]) * m.fy;
    const double sum = v[k11] + (v[k01] + (v[k00] + v[k10]));
    double value;
    int selector;
    // The two edges are those meeting at the chosen corner, and 11 also serves when no corner is
    // negative. With −1 at 00 and 1 elsewhere, the point (0.75, 0.25) has bottom 0.5 and left
    // −0.5, so the value is 0.5 and the selector 1.
    if (sum > 0.0) {
        // The first negative corner chooses the two edges (along x, along y).
        double alongX, alongY;
        if (v[k00] < 0.0) alongX = bottom, alongY = left;
        else if (v[k10] < 0.0) alongX = bottom, alongY = right;
        else if (v[k01] < 0.0) alongX = top, alongY = left;
        else alongX = top, alongY = right;
        value = std::max(alongX, alongY);
        selector = alongX >= alongY ? 1 : 0;
    } else {
        // Each direction offers its higher edge and the lower offer wins. With 1 at 00 and 10 and
        // −1 at the others, the value is 1 − 2·fy, a band along the bottom edge that ends at fy =
        // 0.5.
        const double hx = std::max(bottom, top), hy = std::max(left, right);
        value = std::min(hx, hy);
        // For corners of ±1 this means at most one is positive; the first positive corner's own
        // code then picks the colour, and 1 stands if there is none.
        if (sum < -1.0) {
            selector = 1;
            for (int c = 0; c < 4; ++c) {
                if (v[c] > 0.0) {
                    selector = code[c] != 0 ? 1 : 0;
                    break;
                }
            }
        } else {
            selector = hx <= hy ? 1 : 0;
        }
    }
    const double r = value + offset;
    // The offset shifts the threshold as well as the stored value. Written as a negation, the test
    // also sends NaN to colours[0].
    const vec3& colour = !(r > 0.0) ? colours[0] : colours[selector == 0 ? 1 : 2];
    out->x = colour.x, out->y = colour.y, out->z = colour.z;
    out->w = r;
}

double fmazeColorTriangle(const KVtables* t, double x, double y, ColorCellProc proc, vec4* out, int16_t mode) {
    const MazeCell m = maze_cell(x, y);
    const double fx = m.fx, fy = m.fy;
    vec4 C[4];
    double v[4];
    for (int c = 0; c < 4; ++c) {
        // out is not written until all corners are done, so the four calls start from the same w.
        C[c] = {0.0, 0.0, 0.0, out->w};
        v[c] = proc(t, m.ci[c], m.cj[c], &C[c]);
    }
    if (mode == 1) {
        const Triangle tri = main_split(fx, fy);
        blend_colour(tri, C, out);
        return blend(tri, v);
    }
    if (mode >= 0) {
        const Triangle a = main_split(fx, fy), b = cross_split(fx, fy);
        const double t1 = blend(a, v), t2 = blend(b, v);
        // The smaller of the two splits supplies both value and colour, so they come from the same
        // triangle; a tie goes to the cross split.
        if (t1 < t2) {
            blend_colour(a, C, out);
            return t1;
        }
        blend_colour(b, C, out);
        out->w = C[k10].w;
        return t2;
    }
    switch (mode) {
    // The value is blended, but the colour is flat: a whole triangle takes that of its right-angle
    // corner, the one off the diagonal.
    case -2: {
        // Cells of equal parity use the cross split, the others the main one.
        if (((m.ci[k00] ^ m.cj[k00]) & 1) == 0) {
            *out = C[cross_upper(fx, fy) ? k11 : k00];
            return blend(cross_split(fx, fy), v);
        }
        *out = C[fy < fx ? k10 : k01];
        return blend(main_split(fx, fy), v);
    }
    // Positive corners spread a disc of radius 1 with weight (1 − d)². At a corner its own weight
    // is 1 and the others' are 0.
    case -3: {
        const double gx = 1.0 - fx, gy = 1.0 - fy;
        const double d2[4] = {fx * fx + fy * fy, gx * gx + fy * fy, fx * fx + gy * gy, gx * gx + gy * gy};
        double value = 0.0, r = 0.0, g = 0.0, b = 0.0;
        for (int c = 0; c < 4; ++c) {
            if (d2[c] < 1.0 && v[c] > 0.0) {
                const double e = 1.0 - std::sqrt(d2[c]);
                const double w = e * e;
                value += v[c] * w;
                r += w * C[c].x, g += w * C[c].y, b += w * C[c].z;
            }
        }
        // The excess over 0.5 is squared and added equally to all three channels, so strong spots
        // drift toward white: a value of 1.5 adds 1.
        if (value - 0.5 > 0.0) {
            const double e = (value - 0.5) * (value - 0.5);
            r += e, g += e, b += e;
        }
        out->x = r, out->y = g, out->z = b;
        return value;
    }
    // Along a cell edge the weights sum to 1, but they shrink inward: (0.25, 0.25) leaves 0.5 for
    // 00 alone, and the centre gets 0 from all four.
    case -4: {
        const double w[4] = {std::max(0.0, 1.0 - fx - fy), std::max(0.0, fx - fy), std::max(0.0, fy - fx),
                             std::max(0.0, fx + fy - 1.0)};
        double value = 0.0, r = 0.0, g = 0.0, b = 0.0;
        for (int c = 0; c < 4; ++c) {
            value += w[c] * v[c];
            r += w[c] * C[c].x, g += w[c] * C[c].y, b += w[c] * C[c].z;
        }
        out->x = r * value, out->y = g * value, out->z = b * value;
        return value;
    }
    case -5: {
        const double gx = 1.0 - fx, gy = 1.0 - fy;
        const double dist[4] = {std::max(fx, fy), std::max(gx, fy), std::max(fx, gy), std::max(gx, gy)};
        int best = k00;
        double bestValue = 0.0;
        for (int c = 0; c < 4; ++c) {
            // The square distance gives full weight up to 0.25, zero at 0.75 and −0.5 at 1. Corner
            // 00 is taken unconditionally, so a negative value can still be the best.
            const double wv = std::min(1.0, 1.5 - 2.0 * dist[c]) * v[c];
            if (c == k00 || wv > bestValue) best = c, bestValue = wv;
        }
        *out = C[best];
        out->x *= bestValue, out->y *= bestValue, out->z *= bestValue;
        return bestValue;
    }
    default: {
        // −1 and every mode below −5: the nearest corner's colour.
        const double t1 = blend(main_split(fx, fy), v), t2 = blend(cross_split(fx, fy), v);
        const double value = v[k00] + v[k10] + v[k01] + v[k11] <= 16.0 ? std::max(t1, t2) : std::min(t1, t2);
        *out = C[(fx >= 0.5 ? 1 : 0) + (fy >= 0.5 ? 2 : 0)];
        if (value < 4.0) out->x = 0.0, out->y = 0.0, out->z = 1.0;
        return value;
    }
    }
}

void fmazeColorHexa(const KVtables* t, double u, double v, double param, CellProc proc, const vec3 colours[4],
                    vec4* out, int16_t mode) {
    const MazeCell m = maze_cell(u, v);
    double value[4];
    int16_t code[4];
    for (int c = 0; c < 4; ++c) {
        code[c] = 0;
        value[c] = proc(t, m.ci[c], m.cj[c], param, &code[c]);
        // The code indexes the four colours, so anything outside 0..3 falls back to 0.
        if (code[c] < 0 || code[c] > 3) code[c] = 0;
    }
    const Triangle tri = main_split(m.fx, m.fy);
    out->w = 2.0 * blend(tri, value) - 1.0;
    const vec3* chosen = nullptr;
    if (mode == 1) {
        const int a = tri.c[0], b = tri.c[1], d = tri.c[2];
        // The weights sum to 1, so at most one exceeds 0.5. Six triangles meet at a lattice point,
        // and these parts together form a flat hexagon around it.
        for (int k = 0; k < 3 && !chosen; ++k)
            if (tri.w[k] > 0.5) chosen = &colours[code[tri.c[k]]];
        if (!chosen) {
            // In the middle of a triangle the majority decides: codes 2, 1, 1 give colour 1, and
            // three different codes give the fixed grey.
            if (code[a] == code[b] || code[a] == code[d]) chosen = &colours[code[a]];
            else if (code[b] == code[d]) chosen = &colours[code[b]];
        }
        static constexpr vec3 kMixed = {32.0, 32.0, 32.0};
        if (!chosen) chosen = &kMixed;
        out->x = chosen->x, out->y = chosen->y, out->z = chosen->z;
        return;
    }
    vec4 corner[4];
    for (int c = 0; c < 4; ++c) corner[c] = {colours[code[c]].x, colours[code[c]].y, colours[code[c]].z, 0.0};
    blend_colour(tri, corner, out);
}
