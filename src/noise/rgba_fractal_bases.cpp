/*
 * Adds one octave of a coloured noise per call to a record the caller keeps between calls. The
 * octaves of a sample must run upwards on the same record, weight and lane scratch, since octave 0
 * sets up what later octaves read. In the ridged, facet, multifractal and river bases the weight
 * left by one octave scales what the next one adds, so detail gathers in some places and fades in
 * others. The dunes pass a ripple strength through scratch instead, and the clouds set the weight
 * without reading it.
 */
#include "noise/rgba_fractal_bases.h"

#include <cmath>
#include <cstdint>

#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/lattice.h"
#include "noise/rgba_noise_shapes.h"
#include "noise/value_noise.h"

namespace {

inline bool colours_skipped(const fractalsinfos* fi) { return fi->flag != 0; }

// The ridge profile of the ridged noise: with q = 4·|v|, 1 − 0.25·q² below
// 0.5, 1 − 0.25·(q − 0.25) above.
inline double ridge(double v) {
    const double q = 4.0 * std::fabs(v);
    // The branches meet at q = 0.5 with the same value, 0.9375, and the same slope, −0.25, so the
    // rounded crest joins the straight flank without a kink.
    return q < 0.5 ? 1.0 - 0.25 * q * q : 1.0 - 0.25 * (q - 0.25);
}

}  // namespace

int fp4ridgednoise(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                   short octave, vec4* out) {
    if (octave <= 0) *out = {0.5, 0.46, 0.42, 0.39};
    if (octave < 0) return 0;
    const KVtables* t = fi->tables;
    double g1, g2;
    // The lookup is shifted by half the height gathered so far, so out->x must still hold the
    // earlier octaves here. At octave 0 it holds the 0.5 set above, a constant shift of 0.25.
    fPerlinNoise2D_DBL(t, x + 0.5 * out->x, y, &g1, &g2, 0.004);
    const double h1 = ridge(g1), h2 = ridge(g2);
    const double m = soft_min(h1, h2, 0.1);
    // A param of 0.8 gives exactly the soft minimum of the two ridges, 1.8 the first ridge alone.
    double v = h1 + (m - h1) * (1.8 - param);
    if (octave == 0) {
        v = (v + 0.25) * frandom2D(t, 0.49 * x, 0.49 * y) / 1024.0;
        fi->scratch[1] = 0.8;
        out->x = v;
        *weight = v;
    } else {
        out->x += smoothstep01(*weight) * v * amp;
        *weight = v * (*weight + 0.1 * param);
    }
    if (!colours_skipped(fi)) {
        // The brightness c is a running sum in scratch[1], started at 0.8 by octave 0. Its random
        // step shrinks with the amplitude: the last factor is 1 at amp 1 and 0.7 at amp 0.5.
        const double c = fi->scratch[1] + (frandom3D(t, x, y, 2.0 * out->x) - 512.0) * (1.0 + 0.6 * (amp - 1.0)) / 1024.0;
        fi->scratch[1] = c;
        const double q = *weight < 1.0 ? *weight : 1.0;
        out->y += q * (0.3 * c - out->y);
        out->z += q * (0.35 * c - out->z);
        out->w += q * (0.4 * c - out->w);
    }
    return 0;
}

int fp4dFacets(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp, short octave,
               vec4* out) {
    if (octave <= 0) *out = {0.25, 0.5, 0.5, 0.5};
    if (octave < 0) return 0;
    const KVtables* t = fi->tables;
    const int64_t i0 = lattice_floor(x), j0 = lattice_floor(y);
    // Starting at 1 caps the squared distance for points far from the nine cell points.
    double d = 1.0;
    visit_jittered_cells(t, i0, j0, x, y, 0.33, [&](const dvec3&, double q) {
        if (q < d) d = q;
    });
    const double tt = d * param;
    // This is 1.5 times the clamped smoothstep: 0.75 at tt = 0.5. Octaves multiply these values
    // together, so at a cell point (d = 0) the weight drops to 0 and finer facets vanish.
    const double w = tt < 0.0 ? 0.0 : tt > 1.0 ? 1.5 : 1.5 * tt * tt * (3.0 - 2.0 * tt);
    if (octave == 0) {
        out->x = d;
        *weight = w;
    } else {
        out->x += d * *weight * amp;
        *weight = w * *weight;
    }
    if (!colours_skipped(fi)) {
        const double q = *weight > 1.0 ? 0.5 : *weight < 0.1 ? 0.05 : 0.5 * *weight;
        // The next row of a column is entry h + 1, which may be 1024; the table's wrap entries
        // cover that.
        const uint32_t h0 = lattice_column_entry(t, i0, j0, 8), h1 = lattice_column_entry(t, i0 + 1, j0, 8);
        const double fx = x - double(i0), fy = y - double(j0);
        const double v = blend2(t->rndvec[h0].x, t->rndvec[h1].x, t->rndvec[h0 + 1].x, t->rndvec[h1 + 1].x,
                                smoothstep01(fx), smoothstep01(fy));
        out->y += 0.3 * q * v;
        out->z += 0.35 * q * v;
        out->w += 0.4 * q * v;
    }
    return 0;
}

int fp4dunes(fractalsinfos* fi, double x, double y, double, double param, double*, double amp, short octave,
             vec4* out) {
    const double s1 = fi->scratch[0];
    if (octave <= 0) *out = {0.2, 1.0, 0.9 - 0.04 * s1, 0.5 + 0.15 * s1};
    if (octave < 0) return 0;
    const KVtables* t = fi->tables;
    if (octave == 0) {
        const double u = x + s1;
        const double v = y + 0.3 * (u - y);
        const double d1 = fPerlinDunes(t, u, v, param);
        const double d2 = fPerlinDunes(t, u + 333.15, v + 123.85, param);
        out->x = soft_min(d1, d2, 0.15) + 0.8;
        if (!colours_skipped(fi)) {
            out->y += 0.05 * out->x;
            out->z += 0.05 * out->x;
            out->w += 0.05 * out->x;
        }
        // Ripple strength for octave 6, falling with height. With s1 = 0.5, a height of 0.2 gives
        // r = 0.5 and strength 0.125; a height of 0.8 gives r = −0.4 and no ripples.
        const double r = s1 + 0.3 - 1.5 * out->x;
        fi->scratch[1] = r < 0.0 ? 0.0 : r > 1.0 ? 0.25 : 0.25 * r;
    } else if (octave == 6 && fi->scratch[1] > 0.0) {
        // Ripples only in the troughs, and only when the driver reaches octave 6.
        const double u = 0.5 * x + s1 + 6.283185307179586 * out->x;
        const double v = y + 0.4 * (u - y);
        const double q = 4.0 * std::fabs(fPerlinDunes(t, u, v, 0.4));
        const double g = 0.25 * rounded_abs(q);
        out->x += amp * (1.0 - g) * fi->scratch[1];
    }
    return 0;
}

int fp4MF2dnoise(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                 short octave, vec4* out) {
    if (octave <= 0) *out = {0.0, 0.5, 0.5, 0.5};
    if (octave < 0) return 0;
    const KVtables* t = fi->tables;
    const double v = fPerlinNoise2D(t, x, y) * 0.0033333333333333335;
    const double q = v * param;
    // The odd curve q·(2 − |q|), flat where it reaches ±1: 0.5 gives 0.75 and −0.5 gives −0.75.
    // The weight can thus be negative and reverse later height and colour steps.
    const double g = q <= -1.0 ? -1.0 : q >= 1.0 ? 1.0 : q < 0.0 ? q * (2.0 + q) : q * (2.0 - q);
    double c;
    if (octave == 0) {
        out->x = v;
        *weight = g;
        c = g;
    } else {
        c = *weight;
        out->x += *weight * v * amp;
        *weight = g * (*weight + 0.1 * param);
    }
    if (!colours_skipped(fi)) {
        double vx, vy, vz;
        frandom3DVector3D(t, x, y, z, &vx, &vy, &vz, fi->scratch[0] * 0.001953125);
        out->y += c * vx;
        out->z += c * vy;
        out->w += c * vz;
    }
    return 0;
}

int fp4sparceMFnoise(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                     short octave, vec4* out) {
    if (octave <= 0) *out = {0.0, 0.5, 0.5, 0.5};
    if (octave < 0) return 0;
    const KVtables* t = fi->tables;
    const double v = fPerlinNoise2D(t, x, y) * 0.0033333333333333335;
    const double slope = 2.0 * param + 1.0;
    double c;
    if (octave == 0) {
        *weight = smoothstep01(slope * v + param);
        // Negative noise leaves the height at 0; the square and the line meet at v = 0.5 with
        // value 0.25 and slope 1.
        out->x = v < 0.0 ? 0.0 : v < 0.5 ? v * v : v - 0.25;
        c = *weight;
    } else {
        // At param 0 the bias a·param + b climbs from 0.1 at octave 1 to 0.5 at octave 5 and stays
        // there; at param 1 it is 1 throughout.
        const double a = octave <= 5 ? 1.0 - 0.1 * octave : 0.5;
        const double b = octave <= 5 ? 0.1 * octave : 0.5;
        const double s = smoothstep01(slope * v + a * param + b);
        c = *weight;
        out->x += *weight * v * amp;
        *weight = *weight * (s + 0.33 * param * (1.0 - s)) + 0.025 * param;
    }
    if (!colours_skipped(fi)) {
        double vx, vy, vz;
        frandom3DVector3D(t, 0.25 * x, 0.25 * y, 0.25 * z, &vx, &vy, &vz, c * fi->scratch[0]);
        out->y += vx;
        out->z += vy;
        out->w += vz;
    }
    return 0;
}

int fp4rivernoiseCD(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                    short octave, vec4* out) {
    if (octave < 0) {
        *out = {0.45, 0.45, 0.6, 0.45};
        return 0;
    }
    const double d = fPerlinDunes(fi->tables, x, y, fi->scratch[1] + 0.15);
    const double b = soft_floor_abs(d * (0.5 * param + 0.5));
    double h, s, w;
    // Beyond b = 1 the curve b·(2 − b) would fall again, so its end values are held. At b = 0.5, h
    // = 0.75, s = 1.5 and w = 0.75; w is 0 at both ends, so later octaves act on the slopes.
    if (b > 1.0) {
        h = 1.0;
        s = 2.0;
        w = 0.0;
    } else {
        h = b * (2.0 - b);
        s = 2.0 * h;
        w = 4.0 * h * (1.0 - h);
    }
    // The colour ramp over s (0..2); its red stops differ at octave 0.
    double cr, cg, cb;
    // Both halves agree at s = 1, and either red variant ends in the grey 0.8 at s = 2.
    if (s < 1.0) {
        cr = (octave == 0 ? 0.5 : 0.6) * s;
        cg = 0.3 + 0.45 * s;
        cb = 0.1 + 0.23 * s;
    } else {
        const double e = s - 1.0;
        cr = octave == 0 ? 0.5 + 0.30000000000000004 * e : 0.6 + 0.20000000000000007 * e;
        cg = 0.75 + 0.050000000000000044 * e;
        cb = 0.33 + 0.47000000000000003 * e;
    }
    if (octave == 0) {
        *out = {h, cr, cg, cb};
        *weight = w;
    } else {
        const double om = *weight;
        out->x += h * amp * om;
        const double r1 = out->y + om * (cr - out->y);
        const double g1 = out->z + om * (cg - out->z);
        const double b1 = out->w + om * (cb - out->w);
        const double dw = 0.5 * d * om;
        out->y = r1;
        // At param 0 green is the ramp blend g1, at param 1 the previous green plus dw. Blue takes
        // −dw, so the sign of d tints the two sides in opposite ways.
        out->z = g1 + param * (out->z + dw - g1);
        out->w = b1 + param * (out->w - dw - b1);
        *weight = om * w;
    }
    return d < 0.0 ? 1 : 0;
}

int fp4rivernetworks(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                     short octave, vec4* out) {
    if (octave < 0) {
        *out = {0.47, 0.47, 0.2, 0.3};
        return 0;
    }
    const double sv = fUnitPerlinSaw2D(fi->tables, x, y);
    const double q = std::fabs(16.0 * sv * fi->scratch[0]);
    const double b = 0.0625 * rounded_abs(q);
    const double g = b >= 1.0 ? 1.0 : b * (2.0 - b);
    if (octave == 0) {
        out->x = out->y = 0.47;
        out->z = 0.2;
        out->w = 0.75 * g;
        *weight = b >= 1.0 ? 0.0 : 4.0 * g * (1.0 - g);
    } else {
        const double tw = param * *weight;
        const double r = tw >= 1.0 ? 1.0 : tw * (2.0 - tw);
        const double v = g * r;
        *weight = 4.0 * v * (1.0 - g);
        // Octaves 1 to 4 halve the height so far before adding, so octave 0's share is down to a
        // sixteenth after octave 4.
        out->w = octave <= 4 ? 0.5 * out->w + amp * v : out->w + amp * v;
        if (!colours_skipped(fi)) {
            if (sv >= 0.0) {
                out->x += 0.27 * v - 0.07;
                out->y += 0.2 * v - 0.07;
            } else {
                out->x += 0.2 * v - 0.07;
                out->y += 0.27 * v - 0.07;
            }
            out->z += 0.15 * v - 0.07;
        }
    }
    return sv < 0.0 ? 1 : 0;
}

int fp2dclouds(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
               short octave, vec2* out) {
    if (octave < 0) {
        *out = {0.15, 0.15};
        return 0;
    }
    const KVtables* t = fi->tables;
    // The bias enters at every octave, scaled like the noise: amplitudes of 0.5 and 0.25 at
    // octaves 1 and 2 make it count 1.75 times.
    const double a = fi->scratch[0] + fUnitPerlinNoise2D(t, x, y);
    const double b = fi->scratch[0] + fUnitPerlinNoise2D(t, z, y + 0.4 * param);
    if (octave == 0) {
        *out = {a, b};
        *weight = 1.0;
    } else {
        out->x += amp * a;
        out->y += amp * b;
    }
    return 0;
}
