/*
 * Builds layered rock heights one octave at a time. An octave function samples noise, folds the
 * sample into a ridge profile, and updates the caller's running height and weight, the weight
 * deciding how strongly the next octave shows. Octave 0 sets both and later ones read them, so
 * octaves must run in rising order from 0; a negative octave just returns constants. Some
 * functions also take parameters from, or keep a running value in, the scratch array of the lane.
 * The red rock variant multiplies in a blocky cell texture, and a separate pair of functions gives
 * a one-dimensional density.
 */
#include "noise/theme_rock_bases.h"

#include <cmath>

#include "noise/gradient_noise.h"
#include "noise/lattice.h"
#include "noise/noise_cell.h"
#include "noise/theme_shapes.h"
#include "noise/value_noise.h"

namespace {

// perm[(a + perm[b & 1023]) & 1023], the sums wrapping.
inline uint32_t perm_of(const KVtables* t, uint32_t a, uint32_t b) {
    return t->perm[(a + t->perm[b & kPermMask]) & kPermMask];
}
// Keeps the two's complement bits, so negative indices wrap into the table: -1 & 1023 is 1023.
inline uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }

// Octave −1 of the rock family: result and weight 0.25.
inline int neutral(double* out, double* weight, double r, double w) {
    *out = r;
    *weight = w;
    return 0;
}

// The cell texture of the red rocks: the eight corners of the cell of
// (U, V, W), the lower plane blended with once-sharpened weights, the upper
// plane and the planes' blend with twice-sharpened ones.
double red_rock_cells(const KVtables* t, double U, double V, double W, bool first) {
    const NoiseCell cu = noise_cell(U), cv = noise_cell(V), cw = noise_cell(W);
    // Octave 0 uses the first texture and later octaves the second. Both ignore their third index,
    // so the two planes below share the same corner values and differ in their blend weights.
    auto cell = first ? LABTXT_redrocks : LABTXT_redrocks2;
    const double u1 = theme_smooth(2.0 * cu.f), v1 = theme_smooth(2.0 * cv.f), w1 = theme_smooth(2.0 * cw.f);
    const double u2 = theme_smooth(2.0 * u1), v2 = theme_smooth(2.0 * v1), w2 = theme_smooth(2.0 * w1);
    auto plane = [&](int32_t k, double wu, double wv) {
        return blend2(cell(t, cu.i, cv.i, k), cell(t, cu.i1, cv.i, k), cell(t, cu.i, cv.i1, k),
                      cell(t, cu.i1, cv.i1, k), wu, wv);
    };
    return blend3(plane(cw.i, u1, v1), plane(cw.i1, u2, v2), w2);
}

}  // namespace

double frandom3Dsaw(const KVtables* t, double x, double y, double z) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
    // Coordinates out of lattice range give 0, which the callers treat as not negative.
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f) || !lattice_in_range(cz.f)) return 0.0;
    // Subtracting 512 centres the noise before the ridge is added. The ridge depends on the y
    // fraction alone, which lays the rock in strata along the second coordinate.
    return frandom3D(t, x, y, z) - 512.0 + 512.0 * saw_ridge(cy.f);
}

double LABTXT_density(const KVtables* t, int32_t n) {
    // The parity of p switches the first lookup every four steps of n: 4 to 7 take the odd branch,
    // 8 to 11 the even one.
    const int32_t p = n >> 2;
    const double A = (p & 1) ? perm_of(t, u32(n >> 10), u32(p)) : perm_of(t, u32(n >> 9), u32(n >> 1));
    const double B = perm_of(t, u32(n >> 8), u32(n));
    // B changes with each n at half weight. Dividing by 512 + 256 brings 10-bit table values into
    // the range from -1 to just below 1.
    return ((A - 512.0) + 0.5 * (B - 512.0)) / 768.0;
}

double theme_density(const KVtables* t, double d) {
    const int32_t i = lattice_floor(d);
    // The blend argument is the fraction times 1.5, so it reaches 1 after two thirds of the
    // interval.
    const double f = 1.5 * (d - double(i));
    const double a = LABTXT_density(t, i);
    const double b = LABTXT_density(t, lattice_next(i));
    return a + theme_smooth(f) * (b - a);
}

double LABTXT_redrocks(const KVtables* t, int32_t i, int32_t, int32_t) {
    // i enters through shifts of at least 2, so four neighbouring i share a value.
    const uint32_t s = u32(i >> 2) + u32(i >> 11);
    const uint32_t p1 = perm_of(t, s, u32(i >> 2));
    return double(t->perm[(s + p1) & kPermMask]) / 1024.0;
}

double LABTXT_redrocks2(const KVtables* t, int32_t i, int32_t j, int32_t) {
    // A thin seam with a fixed low value on every 32nd j; elsewhere j has no influence.
    if ((j & 31) == 0) return 0.05;
    const uint32_t p1 = perm_of(t, u32(i >> 12) + u32(i >> 2), u32(i >> 3));
    return double(t->perm[(u32(i >> 11) + u32(i >> 2) + p1) & kPermMask]) / 1024.0;
}

int fp1fracturedrocksB(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                       short octave, double* out) {
    if (octave < 0) return neutral(out, weight, 0.25, 0.25);
    const double s = frandom3Dsaw(fi->tables, x, y, z);
    const double b = theme_ease(theme_fold(s, 30.0 / 256.0, 1.0 / 30.0));
    // Later octaves multiply the old weight, so a weight of 0 stays 0 and smooths out further
    // detail there. The weight is updated before the height, which reads the new one.
    if (octave == 0) {
        *weight = (1.25 - b) * b * param;
        *out = b;
    } else {
        *weight = b * param * *weight;
        *out = *out + amp * *weight;
    }
    return s < 0.0;
}

int fp1fracturedrocksC(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                       short octave, double* out) {
    if (octave < 0) return neutral(out, weight, 0.25, 0.25);
    const double s = frandom3Dsaw(fi->tables, x, y, z);
    const double b = theme_ease(theme_fold(s, 30.0 * 0.0029296875, 1.0 / 30.0));
    if (octave == 0) {
        *weight = b * param;
        *out = b;
    } else {
        // The previous weight is eased before use. Octaves 1 and 2 also halve the height so far:
        // from 0.8 with amp 0.5 and v = 0.4, octave 1 gives 0.6 and octave 3 gives 1.0.
        const double v = b * theme_ease(param * *weight);
        *weight = v;
        *out = octave <= 2 ? 0.5 * *out + amp * v : *out + amp * v;
    }
    return s < 0.0;
}

int fp1fracturedrocksD(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                       short octave, double* out) {
    if (octave < 0) return neutral(out, weight, 0.25, 0.25);
    const double s = frandom3Dsaw(fi->tables, x, y, z);
    const double b = theme_ease(theme_fold(s, 20.0 * 0.0029296875, 0.05));
    if (octave == 0) {
        *weight = (1.25 - b) * b * param;
        *out = b;
    } else {
        // The limit of 1.5 applies to the weight handed on, while the height receives the full v.
        const double v = b * param * *weight;
        *weight = v < 1.5 ? v : 1.5;
        *out = *out + amp * v;
    }
    return s < 0.0;
}

int fp1Erosion(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp, short octave,
               double* out) {
    if (octave < 0) return neutral(out, weight, 0.25, 0.25);
    const double s = frandom3Dsaw(fi->tables, x, y, z);
    const double a = theme_fold(s, 16.0 / 1024.0, 0.0625);
    if (octave == 0) {
        *weight = (1.02 - a) * param * a;
        *out = a;
    } else {
        // The factor a (1.02 - a) in the new weight peaks at a = 0.51 and is small at both ends,
        // so the next octave shows most on middle heights.
        const double d = theme_ease(param * *weight);
        *weight = d * a * param * (1.02 - a);
        *out = *out + amp * d * a;
    }
    return s < 0.0;
}

int fp1fractrocks(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                  short octave, double* out) {
    if (octave < 0) return neutral(out, weight, 0.25, 0.25);
    // y and z change places, so the strata of the saw run along z here.
    const double s = frandom3Dsaw(fi->tables, x, z, y);
    const double a = theme_fold(s, 10.0 * 0.0029296875, 0.1);
    if (octave == 0) {
        *weight = param * a;
        *out = a;
        fi->scratch[6] = param * a;
    } else {
        const double d = theme_ease(param * *weight + 0.1) * a;
        // A running average over the octaves that moves 28 percent towards the new d: from 0.5
        // with d = 1 it goes to 0.64. Octave 0 restarts it.
        fi->scratch[6] = fi->scratch[6] + 0.28 * (d - fi->scratch[6]);
        *weight = d;
        *out = *out + amp * d;
    }
    return 1;
}

int fp1fracturedRedRock(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                        short octave, double* out) {
    if (octave < 0) return neutral(out, weight, 0.33, 0.25);
    const KVtables* t = fi->tables;
    const double P = fi->scratch[0], Q = fi->scratch[1];
    double s = frandom3Dsaw(t, x, y, z);
    // Q scales the first octave alone, and a negative Q also flips the sign that is tested below
    // and returned.
    if (octave == 0) s = s * Q;
    double b = theme_ease(theme_fold(s, 10.0 / 256.0, 0.1));
    if (P < 1.0 && octave <= 5) {
        // In octave 0 the sign of the sample picks one of two diagonal directions, so the cell
        // texture turns where the noise crosses zero.
        const double U = (octave == 0 && s < 0.0) ? 32.0 * (x - z) : 32.0 * (x + z);
        const double c = red_rock_cells(t, U, 32.0 * y, 32.0 * z, octave == 0);
        // P fades the texture out: 0 or less applies c fully, 1 or more skips it. With P = 0.25
        // and c = 0.4 the factor is 0.55.
        b = P <= 0.0 ? b * c : b * (c + P * (1.0 - c));
    }
    if (octave == 0) {
        *weight = (param + 2.0) * b;
        *out = b;
    } else {
        // The added 0.025 leaves a trace of detail even where the eased weight is 0.
        const double v = b * (theme_ease(param * *weight) + 0.025);
        *out = *out + (octave == 1 ? 0.75 * v : amp * v);
        if (P >= 1.0) {
            *weight = v;
        } else {
            // Low b strengthens the next octave. P draws k towards 1, which meets the plain weight
            // used from P = 1 on: b = 0.7 gives k = 2, and P = 0.5 makes that 1.5.
            double k = 4.0 * (1.2 - b);
            if (P > 0.0) k = k + P * (1.0 - k);
            *weight = v * k;
        }
    }
    return s < 0.0;
}

int fp1fracturedWrock(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                      short octave, double* out) {
    if (octave < 0) return neutral(out, weight, 0.25, 0.125);
    const double P = fi->scratch[0], Q = fi->scratch[1];
    const double k0 = fUnitPerlinCracks3D(fi->tables, x, y, z);
    const double b = theme_ease(theme_fold(k0 * P, 10.0, 0.1));
    const double kappa = 1.05 - b;
    if (octave == 0) {
        *weight = 4.0 * b * kappa;
        *out = b;
    } else {
        const double v = b * theme_ease(param * *weight);
        const double tv = amp * v;
        if (octave >= 4) {
            *out = *out + tv;
        } else {
            const double base = octave == 1 ? 0.5 * *out + tv : *out + tv;
            // m must be taken before the height is overwritten. Q blends from the plain sum at 0
            // to the lower of the two plus tv at 1: height 0.6, v = 0.2 and amp 0.5 in octave 2
            // give 0.7 and 0.3, so Q = 0.5 yields 0.5.
            const double m = v < *out ? v : *out;
            *out = base + Q * (m + tv - base);
        }
        *weight = 4.0 * v * kappa;
    }
    // Reports the sign of the crack noise before its scaling by P, so a negative P does not change
    // it.
    return k0 < 0.0;
}
