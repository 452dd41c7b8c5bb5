/*
 * Evaluates gradient noises in one, two and three dimensions from shared read-only tables, keeping
 * no state of its own. A coordinate is split into a lattice cell and a fraction, the cell is
 * hashed to table columns, the gradients at the cell's corners are multiplied by the offsets to
 * those corners, and the products are blended by fade weights. The variants differ in gradient
 * table, fade curve and final shaping. A failed range check yields 0 instead of a table lookup.
 */
#include "noise/gradient_noise.h"

#include <algorithm>
#include <cmath>

#include "noise/lattice.h"
#include "noise/noise_cell.h"
#include "noise/unit_noise2d.h"

namespace {

using namespace gradient2d;

// One lattice cell per axis: i and i1 are the lower and upper corner indices, f the offset from
// the lower one. The range test looks at f, so it must pass before the indices are used for
// hashing.
struct Cell3 {
    NoiseCell x, y, z;
    bool in_range() const { return lattice_in_range(x.f) && lattice_in_range(y.f) && lattice_in_range(z.f); }
};

// The 3D columns; the j + 1 corners read the entry after the masked one.
[[gnu::always_inline]] inline Columns columns3(const KVtables* t, const Cell3& c, int32_t layer) {
    return {lattice_h3(t, c.x.i, c.y.i, layer), lattice_h3(t, c.x.i1, c.y.i, layer)};
}

[[gnu::always_inline]] inline double dot_grad(const fvec2& g, double dx, double dy) {
    return double(g.x) * dx + double(g.y) * dy;
}
// The z term counts four times the stored component, so callers pass the plain z offset.
[[gnu::always_inline]] inline double dot_ang3(const dvec3& g, double dx, double dy, double dz) {
    return g.x * dx + g.y * dy + 4.0 * g.z * dz;
}

// The grad-pair noise of one cell read from the entries h + off (mask 1023).
[[gnu::always_inline]] inline double grad_noise2(const KVtables* t, Columns c, uint32_t off, double fx, double fy,
                                                 double wx, double wy) {
    // The offset is added before masking, so it wraps: column 1000 with offset 320 reads entry
    // 296. The a + 1 and b + 1 reads are not masked again, so the table needs one entry beyond
    // index 1023.
    const uint32_t a = (c.h0 + off) & kPermMask, b = (c.h1 + off) & kPermMask;
    const fvec2* g = t->grad;
    return blend2(dot_grad(g[a], fx, fy), dot_grad(g[b], fx - 1.0, fy), dot_grad(g[a + 1], fx, fy - 1.0),
                  dot_grad(g[b + 1], fx - 1.0, fy - 1.0), wx, wy);
}

// One layer of the 3D unit-gradient noise; dz is the offset from the layer.
[[gnu::always_inline]] inline double ang_layer3(const KVtables* t, Columns c, uint32_t off, double fx, double fy,
                                                double dz, double wx, double wy) {
    // Here the mask is 255, and the unmasked + 1 can reach entry 256.
    const uint32_t a = (c.h0 + off) & 255u, b = (c.h1 + off) & 255u;
    const dvec3* g = t->angvec;
    return blend2(dot_ang3(g[a], fx, fy, dz), dot_ang3(g[b], fx - 1.0, fy, dz), dot_ang3(g[a + 1], fx, fy - 1.0, dz),
                  dot_ang3(g[b + 1], fx - 1.0, fy - 1.0, dz), wx, wy);
}

[[gnu::always_inline]] inline double ang_noise3(const KVtables* t, const Cell3& c, uint32_t off) {
    const double fx = c.x.f, fy = c.y.f, fz = c.z.f;
    const double wx = fade_ss(fx), wy = fade_ss(fy), wz = fade_ss(fz);
    const double l0 = ang_layer3(t, columns3(t, c, c.z.i), off, fx, fy, fz, wx, wy);
    // The upper layer has its own hashed columns and measures z from its own plane, hence fz − 1.
    const double l1 = ang_layer3(t, columns3(t, c, c.z.i1), off, fx, fy, fz - 1.0, wx, wy);
    return blend3(l0, l1, wz);
}

// Rounded ramp of slope 10/9, easing to slope 0 within 1/10 of each border;
// returns the eased u before its final scaling.
double ramp5_u(double t) {
    // Expects t in 0..1. The pieces meet in value and slope at u = 0.5 and u = 4.5, and the result
    // runs from 0.25 to 4.75; ramp5 subtracts 0.25 and multiplies by 2/9 to bring that to 0..1.
    double u = 5.0 * t;
    if (u < 0.5) u = u * u + 0.25;
    const double w = u - 4.0;
    if (w > 0.5) u = (2.0 - w) * w - 0.25 + 4.0;
    return u;
}
double ramp5(double t) { return (ramp5_u(t) - 0.25) * 0.22222222222222224; }

// Plateau weight: 0 over the first half of the cell, a ramp over the next
// third, 1 over the last sixth.
double plateau(double t) {
    // Maps t = 1/2 to 0 and t = 5/6 to 1; t = 2/3 gives w = 0.5 and a weight of 0.5.
    const double w = 3.0 * (t - 0.5);
    if (w < 0.0) return 0.0;
    if (w > 1.0) return 1.0;
    return ramp5(w);
}

}  // namespace

double fPerlinNoise1D(const KVtables* t, double x) {
    const NoiseCell c = noise_cell(x);
    if (!lattice_in_range(c.f)) return 0.0;
    // Table entries become signed slopes around 512. Entries 768 and 256 at f = 0.5 give a = 128
    // and b = 128, so the blend is 128; at a lattice point the noise is 0.
    const double a = (double(t->perm[lattice_h1(t, c.i)]) - 512.0) * c.f;
    const double b = (double(t->perm[lattice_h1(t, c.i1)]) - 512.0) * (c.f - 1.0);
    return a + (b - a) * fade_ss(c.f);
}

double fPerlinNoise2D(const KVtables* t, double x, double y) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) return 0.0;
    return grad_noise2(t, columns2(t, c, 8), 0, c.x.f, c.y.f, fade_ss(c.x.f), fade_ss(c.y.f));
}

double fPerlinLFO(const KVtables* t, double x, double y) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    return grad_noise2(t, columns2(t, c, 8), 0, c.x.f, c.y.f, fade_s(c.x.f), fade_s(c.y.f));
}

double fPerlinNoise2D_cubed(const KVtables* t, double x, double y) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) return 0.0;
    const Columns h = columns2(t, c, 8);
    const uint32_t a = h.h0 & kPermMask, b = h.h1 & kPermMask;
    const double fx = c.x.f, fy = c.y.f;
    // Mirrored cells: unsigned distances, gx negated in odd columns, the y
    // term subtracted in odd rows.
    const double sx = (c.x.i & 1) ? -1.0 : 1.0;
    const double sy = (c.y.i & 1) ? -1.0 : 1.0;
    // The sign flip keeps the slope continuous over a cell border. The corner between an even
    // column and the next odd one adds gx · (1 − fx) from the left and −gx · fx from the right,
    // which is slope −gx on both sides. The parity also alternates through negative indices.
    auto corner = [&](const fvec2& g, double ux, double uy) { return sx * double(g.x) * ux + sy * double(g.y) * uy; };
    const fvec2* g = t->grad;
    return blend2(corner(g[a], fx, fy), corner(g[b], 1.0 - fx, fy), corner(g[a + 1], fx, 1.0 - fy),
                  corner(g[b + 1], 1.0 - fx, 1.0 - fy), fade_ss(fx), fade_ss(fy));
}

void fPerlinNoise2D_DBL(const KVtables* t, double x, double y, double* ox, double* oy, double amp) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) {
        *ox = 0.0;
        *oy = 0.0;
        return;
    }
    // Both channels share one hash and one pair of weights; reading 333 entries further along
    // gives the second channel different gradients.
    const Columns h = columns2(t, c, 8);
    const double wx = fade_s(c.x.f), wy = fade_s(c.y.f);
    *ox = amp * grad_noise2(t, h, 0, c.x.f, c.y.f, wx, wy);
    *oy = amp * grad_noise2(t, h, 333, c.x.f, c.y.f, wx, wy);
}

void fPerlinNoise2DVector3D(const KVtables* t, double x, double y, double* ox, double* oy, double* oz) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) {
        *ox = 0.0;
        *oy = 0.0;
        if (oz) *oz = 0.0;
        return;
    }
    const Columns h = columns2(t, c, 8);
    const double wx = fade_s(c.x.f), wy = fade_s(c.y.f);
    *ox = grad_noise2(t, h, 0, c.x.f, c.y.f, wx, wy);
    *oy = grad_noise2(t, h, 320, c.x.f, c.y.f, wx, wy);
    // Only oz may be null; the other two outputs are written unconditionally. The offsets 0, 320
    // and 640 keep the three channels on different entries.
    if (oz) *oz = grad_noise2(t, h, 640, c.x.f, c.y.f, wx, wy);
}

double fUnitPerlinNoise2D(const KVtables* t, double x, double y) {
    double n;
    unit_noise2d(t, x, y, &n);
    return n;
}

void fPerlinNoise2DVector2D(const KVtables* t, double x, double y, double* ox, double* oy, double amp) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) {
        *ox = 0.0;
        *oy = 0.0;
        return;
    }
    // Unlike fPerlinNoise2D_DBL, this pairs the hash variant 9 with the unit-gradient noise, so
    // the two functions give different fields for the same point.
    const Columns h = columns2(t, c, 9);
    const double wx = fade_ss(c.x.f), wy = fade_ss(c.y.f);
    *ox = amp * ang_noise2(t, h, 0, c.x.f, c.y.f, wx, wy);
    *oy = amp * ang_noise2(t, h, 123, c.x.f, c.y.f, wx, wy);
}

double fUnitPerlinNoise3D(const KVtables* t, double x, double y, double z) {
    const Cell3 c{noise_cell(x), noise_cell(y), noise_cell(z)};
    if (!c.in_range()) return 0.0;
    return ang_noise3(t, c, 0);
}

double fPerlinNoise3D(const KVtables* t, double x, double y, double z) {
    return 512.0 * fUnitPerlinNoise3D(t, x, y, z);
}

void fPerlinNoise3DVector3D(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz,
                            double amp) {
    const Cell3 c{noise_cell(x), noise_cell(y), noise_cell(z)};
    if (!c.in_range()) {
        *ox = 0.0;
        *oy = 0.0;
        // The null test is needed on this path too, since callers such as fp4futur pass no third
        // output.
        if (oz) *oz = 0.0;
        return;
    }
    *ox = amp * ang_noise3(t, c, 0);
    *oy = amp * ang_noise3(t, c, 84);
    // Each channel costs a full two-layer evaluation, so a null oz saves a third of the work. The
    // offsets 0, 84 and 167 divide the 256 masked entries into rough thirds.
    if (oz) *oz = amp * ang_noise3(t, c, 167);
}

namespace {
// The single-fade unit-gradient noise under the ridged members; false when guarded out.
bool ridge_base(const KVtables* t, double x, double y, double* n) {
    // On false *n is left unwritten, so callers must return before reading it. They return 0
    // there, whereas a noise of 0 would give the top of the ridge.
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) return false;
    *n = ang_noise2(t, columns2(t, c, 9), 0, c.x.f, c.y.f, fade_s(c.x.f), fade_s(c.y.f));
    return true;
}
}  // namespace

double fRidgedPerlinNoise2D(const KVtables* t, double x, double y) {
    double n;
    if (!ridge_base(t, x, y, &n)) return 0.0;
    const double r = 1.0 - std::fabs(n);
    // The sign test comes before squaring: without it |n| = 1.5 would give 64 instead of 0. The
    // crest at n = 0 is 256.
    return r < 0.0 ? 0.0 : 256.0 * r * r;
}

double fSRidgednoise(const KVtables* t, double x, double y) {
    double n;
    if (!ridge_base(t, x, y, &n)) return 0.0;
    double a = std::fabs(n);
    // Rounds the crest: 1/128 at n = 0, meeting |n| again at 1/64.
    if (a < 0.015625) {
        // The parabola also meets |n| with slope 1 at 1/64, so no crease appears there. The crest
        // drops from 256 to about 252.
        const double s = 32.0 * a;
        a = (s * s + 0.25) * 0.03125;
    }
    const double r = 1.0 - a;
    return r < 0.0 ? 0.0 : 256.0 * r * r;
}

double fsparcePerlinNoise2D(const KVtables* t, double x, double y, double threshold) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) return 0.0;
    const double n = ang_noise2(t, columns2(t, c, 9), 0, c.x.f, c.y.f, fade_ss(c.x.f), fade_ss(c.y.f));
    const double v = threshold + n;
    // Noise at or below −threshold is cut to 0, which leaves isolated patches. With threshold 0.5
    // and n = 0.25, v = 0.75, q = 0.75 / 2.25 = 1/3 and the result is 1/9.
    if (v <= 0.0) return 0.0;
    const double d = threshold + 1.0;
    const double q = v / (d * d);
    return q * q;
}

double fPerlinDunes(const KVtables* t, double x, double y, double a) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) return 0.0;
    const Columns h = columns2(t, c, 9);
    const uint32_t h0 = h.h0 & 255u, h1 = h.h1 & 255u;
    const dvec3* g = t->angvec;
    const double fx = c.x.f, fy = c.y.f;
    // Neighbouring columns lean in opposite directions.
    const double lean0 = (c.x.i & 1) ? a : -a;
    const double lean1 = (c.x.i1 & 1) ? a : -a;
    auto corner = [](const dvec3& v, double dx, double dy, double lean) { return v.x * dx + v.y * dy + lean; };
    const double blend =
        blend2(corner(g[h0], fx, fy, lean0), corner(g[h1], fx - 1.0, fy, lean1), corner(g[h0 + 1], fx, fy - 1.0, lean0),
               corner(g[h1 + 1], fx - 1.0, fy - 1.0, lean1), fade_s(fx), fade_s(fy));
    return (2.0 - a) * blend;
}

double fUnitPerlinSaw2D(const KVtables* t, double x, double y) {
    const Cell2 c{noise_cell(x), noise_cell(y)};
    if (!c.in_range()) return 0.0;
    const Columns h = columns2(t, c, 8);
    // As with the grad table, the + 1 corners can read entry 1024 of rndvec.
    const uint32_t h0 = h.h0 & kPermMask, h1 = h.h1 & kPermMask;
    const dvec3* r = t->rndvec;
    const double fx = c.x.f, fy = c.y.f;
    auto corner = [](const dvec3& v, double dx, double dy) { return v.x * dx + v.y * dy; };
    const double blend = blend2(corner(r[h0], fx, fy), corner(r[h1], fx - 1.0, fy), corner(r[h0 + 1], fx, fy - 1.0),
                                corner(r[h1 + 1], fx - 1.0, fy - 1.0), ramp5(fx), ramp5(fy));
    // A ridge along x alone: 0.5 at the cell borders, 0 at fx = 0.25 and −0.5 in the middle. ramp5
    // flattens both ends, so neither the crest nor the valley has a crease.
    const double tent = 0.5 - ramp5(2.0 * std::min(fx, 1.0 - fx));
    return blend + tent;
}

// Same shape as the tent in fUnitPerlinSaw2D, but scaled by a product and a quotient; replacing it
// with ramp5 could change the last bits.
double saw_ridge(double f) { return 0.5 - (ramp5_u(2.0 * std::min(f, 1.0 - f)) - 0.25) * 0.2 / 0.9; }

double fUnitPerlinCracks3D(const KVtables* t, double x, double y, double z) {
    const Cell3 c{noise_cell(x), noise_cell(y), noise_cell(z)};
    if (!c.in_range()) return 0.0;
    const double fx = c.x.f, fy = c.y.f, fz = c.z.f;
    // In the first half of the cell on all axes the weights are 0, so the lower corner's gradient
    // acts alone and the blend is a plain linear slope. The change to the next corner is squeezed
    // into a third of the cell.
    const double wx = plateau(fx), wy = plateau(fy), wz = plateau(fz);
    const dvec3* r = t->rndvec;
    auto corner = [](const dvec3& v, double dx, double dy, double dz) { return v.x * dx + v.y * dy + v.z * dz; };
    auto layer = [&](int32_t k, double dz) {
        const Columns h = columns3(t, c, k);
        const uint32_t h0 = h.h0 & kPermMask, h1 = h.h1 & kPermMask;
        return blend2(corner(r[h0], fx, fy, dz), corner(r[h1], fx - 1.0, fy, dz), corner(r[h0 + 1], fx, fy - 1.0, dz),
                      corner(r[h1 + 1], fx - 1.0, fy - 1.0, dz), wx, wy);
    };
    const double blend = blend3(layer(c.z.i, fz), layer(c.z.i1, fz - 1.0), wz);
    // The ridge follows y, not x as in the 2D saw. Its range of −0.5 to 0.5 lets the sum take
    // either sign, and fp1fracturedrocks returns its code from that sign.
    return blend + saw_ridge(fy);
}
