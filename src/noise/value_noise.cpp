#include "noise/value_noise.h"

#include <cmath>

#include "noise/lattice.h"
#include "noise/noise_cell.h"

namespace {

// Rounded ramp of slope 20/19.5: 0 to 1 over the cell, easing to slope 0
// within 1/40 of each border.
double ramp20(double t) {
    double u = 20.0 * t;
    if (u < 0.5) u = u * u + 0.25;
    const double w = u - 19.0;
    if (w > 0.5) u = (2.0 - w) * w - 0.25 + 19.0;
    return (u - 0.25) * 0.05 / 0.975;
}

// Triangles split along the diagonal (0, 0)–(1, 1).
double triangle(double c00, double c10, double c01, double c11, double fx, double fy) {
    if (fx <= fy) return c01 * (fy - fx) + c00 * (1.0 - fy) + c11 * fx;
    return c10 * (fx - fy) + c00 * (1.0 - fx) + c11 * fy;
}

// Masked hashes of the two columns of a 2D cell (corners j + 1 are the next entries).
struct Columns2 {
    uint32_t h0, h1;
};
Columns2 columns2(const KVtables* t, const NoiseCell& cx, const NoiseCell& cy, int shift) {
    return {lattice_h2(t, cx.i, cy.i, shift) & kPermMask, lattice_h2(t, cx.i1, cy.i, shift) & kPermMask};
}
Columns2 columns3(const KVtables* t, const NoiseCell& cx, const NoiseCell& cy, int32_t layer) {
    return {lattice_h3(t, cx.i, cy.i, layer) & kPermMask, lattice_h3(t, cx.i1, cy.i, layer) & kPermMask};
}

double perm_blend(const KVtables* t, Columns2 c, double wx, double wy) {
    return blend2(t->perm[c.h0], t->perm[c.h1], t->perm[c.h0 + 1], t->perm[c.h1 + 1], wx, wy);
}

// Blend of one component of the gradient pairs from the entries h0 + off and h1 + off.
template <typename Get>
double grad_blend(const KVtables* t, Columns2 c, uint32_t off, Get get, double wx, double wy) {
    const uint32_t a = (c.h0 + off) & kPermMask, b = (c.h1 + off) & kPermMask;
    return blend2(get(t->grad[a]), get(t->grad[b]), get(t->grad[a + 1]), get(t->grad[b + 1]), wx, wy);
}
inline double gx_of(const fvec2& g) { return g.x; }
inline double gy_of(const fvec2& g) { return g.y; }

}  // namespace

double frandom1D(const KVtables* t, double x) {
    const NoiseCell c = noise_cell(x);
    if (!lattice_in_range(c.f)) return 0.0;
    const double e0 = t->perm[lattice_h1(t, c.i)], e1 = t->perm[lattice_h1(t, c.i1)];
    return lerp_d(e0, e1, fade_s(c.f));
}

double frandom1D_balanced(const KVtables* t, double x) {
    const NoiseCell c = noise_cell(x);
    if (!lattice_in_range(c.f)) return 0.0;
    return frandom1D(t, x) - 511.5;
}

double frandom1DUnit(const KVtables* t, double x) {
    const NoiseCell c = noise_cell(x);
    if (!lattice_in_range(c.f)) return 0.0;
    return lerp_d(t->rndvec[lattice_h1(t, c.i)].x, t->rndvec[lattice_h1(t, c.i1)].x, fade_s(c.f));
}

double frandom1D_linear(const KVtables* t, double x) {
    const NoiseCell c = noise_cell(x);
    const double e0 = t->perm[lattice_h1(t, c.i)], e1 = t->perm[lattice_h1(t, c.i1)];
    return e0 + (e1 - e0) * c.f - 511.5;
}

double frandom2D(const KVtables* t, double x, double y) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) return 0.0;
    return perm_blend(t, columns2(t, cx, cy, 8), fade_s(cx.f), fade_s(cy.f));
}

double frandom3D(const KVtables* t, double x, double y, double z) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f) || !lattice_in_range(cz.f)) return 0.0;
    const double wx = fade_s(cx.f), wy = fade_s(cy.f);
    const double l0 = perm_blend(t, columns3(t, cx, cy, cz.i), wx, wy);
    const double l1 = perm_blend(t, columns3(t, cx, cy, cz.i1), wx, wy);
    return blend3(l0, l1, fade_s(cz.f));
}

double frandom2DUnit(const KVtables* t, double x, double y) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) return 0.0;
    const Columns2 c = columns2(t, cx, cy, 8);
    const dvec3* r = t->rndvec;
    return blend2(r[c.h0].x, r[c.h1].x, r[c.h0 + 1].x, r[c.h1 + 1].x, fade_s(cx.f), fade_s(cy.f));
}

double frandom2DUnitgrain(const KVtables* t, double x, double y) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) return 0.0;
    const Columns2 c = columns2(t, cx, cy, 8);
    const dvec3* r = t->rndvec;
    const double wx = fade_s(cx.f), wy = fade_s(cy.f);
    const double a =
        blend2(std::fabs(r[c.h0].x), std::fabs(r[c.h1].x), std::fabs(r[c.h0 + 1].x), std::fabs(r[c.h1 + 1].x), wx, wy);
    const double b =
        blend2(std::fabs(r[c.h0].y), std::fabs(r[c.h1].y), std::fabs(r[c.h0 + 1].y), std::fabs(r[c.h1 + 1].y), wx, wy);
    return a * b;
}

double frandom2D_Unitlinear(const KVtables* t, double x, double y) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) return 0.0;
    const Columns2 c = columns2(t, cx, cy, 8);
    const dvec3* r = t->rndvec;
    const double c00 = r[c.h0].y, c01 = r[c.h0 + 1].y, c10 = r[c.h1].y, c11 = r[c.h1 + 1].y;
    const double rx = ramp20(cx.f), ry = ramp20(cy.f);
    const double d = rx + ry - 1.0;
    // The cell is split along the diagonal (1, 0)–(0, 1).
    if (d >= 0.0) return c11 * d + c01 * (1.0 - rx) + c10 * (1.0 - ry);
    return c10 * rx + c01 * ry - c00 * d;
}

double ftrirandom2D(const KVtables* t, double x, double y) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    const Columns2 c = columns2(t, cx, cy, 9);
    return triangle(t->perm[c.h0], t->perm[c.h1], t->perm[c.h0 + 1], t->perm[c.h1 + 1], cx.f, cy.f);
}

double ftrirandom3D(const KVtables* t, double x, double y, double z) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
    const Columns2 a = columns3(t, cx, cy, cz.i), b = columns3(t, cx, cy, cz.i1);
    const double t0 = triangle(t->perm[a.h0], t->perm[a.h1], t->perm[a.h0 + 1], t->perm[a.h1 + 1], cx.f, cy.f);
    const double t1 = triangle(t->perm[b.h0], t->perm[b.h1], t->perm[b.h0 + 1], t->perm[b.h1 + 1], cx.f, cy.f);
    return t0 + (t1 - t0) * cz.f;
}

void frandom2DVector2D(const KVtables* t, double x, double y, double* ox, double* oy, double amp) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) {
        *ox = 0.0;
        *oy = 0.0;
        return;
    }
    const Columns2 c = columns2(t, cx, cy, 8);
    const double wx = fade_s(cx.f), wy = fade_s(cy.f);
    *ox = grad_blend(t, c, 0, gx_of, wx, wy) * amp;
    *oy = grad_blend(t, c, 0, gy_of, wx, wy) * amp;
}

void frandom2DVector3D(const KVtables* t, double x, double y, double* ox, double* oy, double* oz, double amp) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) {
        *ox = 0.0;
        *oy = 0.0;
        *oz = 0.0;
        return;
    }
    const Columns2 c = columns2(t, cx, cy, 8);
    const double wx = fade_s(cx.f), wy = fade_s(cy.f);
    *ox = grad_blend(t, c, 0, gx_of, wx, wy) * amp;
    *oy = grad_blend(t, c, 0, gy_of, wx, wy) * amp;
    *oz = grad_blend(t, c, 517, gx_of, wx, wy) * amp;
}

void frandom3DVector3D(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz,
                       double amp) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f) || !lattice_in_range(cz.f)) {
        *ox = 0.0;
        *oy = 0.0;
        if (oz) *oz = 0.0;
        return;
    }
    const Columns2 a = columns3(t, cx, cy, cz.i), b = columns3(t, cx, cy, cz.i1);
    const double wx = fade_s(cx.f), wy = fade_s(cy.f), wz = fade_s(cz.f);
    *ox = blend3(grad_blend(t, a, 0, gx_of, wx, wy), grad_blend(t, b, 0, gx_of, wx, wy), wz) * amp;
    *oy = blend3(grad_blend(t, a, 0, gy_of, wx, wy), grad_blend(t, b, 0, gy_of, wx, wy), wz) * amp;
    if (oz) *oz = blend3(grad_blend(t, a, 517, gy_of, wx, wy), grad_blend(t, b, 517, gy_of, wx, wy), wz) * amp;
}

void flinrandomVector(const KVtables* t, double x, double y, double* ox, double* oy, double amp) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    const uint32_t h0 = lattice_h2(t, cx.i, cy.i, 8) & 255u, h1 = lattice_h2(t, cx.i1, cy.i, 8) & 255u;
    const fvec2* r = t->rot;
    *ox = triangle(r[h0].x, r[h1].x, r[h0 + 1].x, r[h1 + 1].x, cx.f, cy.f) * amp;
    *oy = triangle(r[h0].y, r[h1].y, r[h0 + 1].y, r[h1 + 1].y, cx.f, cy.f) * amp;
}

double fPerlinLerp(double u, double v, short c0, short c1, short c2, short c3, short c4, short c5, short c6, short c7,
                   short c8) {
    const short grid[3][3] = {{c0, c1, c2}, {c3, c4, c5}, {c6, c7, c8}};
    int col = 0, row = 0;
    double tx = 2.0 * u;
    if (u >= 0.5) {
        col = 1;
        tx = 2.0 * u - 1.0;
    }
    double ty = 2.0 * (1.0 - v);
    if (1.0 - v >= 0.5) {
        row = 1;
        ty = 2.0 * (1.0 - v) - 1.0;
    }
    const double sx = fade_s(tx), sy = fade_s(ty);
    const double a0 = grid[row][col], a1 = grid[row][col + 1];
    const double b0 = grid[row + 1][col], b1 = grid[row + 1][col + 1];
    const double top = a0 + (a1 - a0) * sx, bottom = b0 + (b1 - b0) * sx;
    return top + (bottom - top) * sy;
}
