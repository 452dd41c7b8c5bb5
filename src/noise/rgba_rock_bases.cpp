/*
 * Adds one octave of a rock pattern or of a displacement vector per call to a record that the
 * caller keeps between octaves. The patterns come from bumps summed or merged over the nine cells
 * around the point, or from gradient, grain or dune noise. Octave 0 replaces the record and later
 * octaves build on it, so they must run in ascending order with the same record and weight. Where
 * a weight is carried on, its old value scales the current step before the new one is stored. The
 * pebbles and random domes instead compare each new height with the height already recorded.
 */
#include "noise/rgba_rock_bases.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/lattice.h"
#include "noise/rgba_noise_shapes.h"
#include "noise/value_noise.h"

namespace {

inline bool colours_skipped(const fractalsinfos* fi) { return fi->flag != 0; }

// The nine cells of the bubble bases, cell points jittered by 0.375 of the
// random vector; false, with no visit, where the point's lattice fraction
// leaves 0..1.
template <typename F>
inline bool visit_bubble_cells(const KVtables* t, double x, double y, F&& f) {
    const int32_t ci = lattice_floor(x), cj = lattice_floor(y);
    if (!lattice_in_range(x - double(ci)) || !lattice_in_range(y - double(cj))) return false;
    visit_jittered_cells(t, ci, cj, x, y, 0.375, f);
    return true;
}

// Moves the colour channels of an (R, G, B, height) record towards (r, g, b) by w.
inline void move_colour(vec4* out, double r, double g, double b, double w) {
    out->x += w * (r - out->x);
    out->y += w * (g - out->y);
    out->z += w * (b - out->z);
}

}  // namespace

int fp4MFlunargranit(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                     short octave, vec4* out) {
    if (octave <= 0) *out = {0.0, 0.5, 0.5, 0.5};
    if (octave < 0) return 0;
    const KVtables* t = fi->tables;
    const double g = frandom2DUnitgrain(t, x, y);
    const double s = smoothstep01(g * fi->scratch[1]);
    if (octave == 0) {
        // Octave 0 contributes no height and no colour; it just seeds the weight, and the grain
        // enters from octave 1.
        out->x = 0.0;
        *weight = s + param;
        return 0;
    }
    // The old weight is kept because the height step and the colour amplitude below both need it
    // after *weight has changed. With param 0 the new weight is om·s, so a weight of 0 stays 0; a
    // positive param lets the grain come back.
    const double om = *weight;
    out->x += g * om * amp;
    *weight = (om + param) * (s + param) + 0.07 * param;
    if (!colours_skipped(fi)) {
        const double r = frandom2DUnit(t, 0.5 * x + g, 0.5 * y - g);
        double u = 0.8 * (r + 0.5);
        u = u < 0.0 ? 0.0 : u > 1.0 ? 1.0 : u;
        double dr, dg, db;
        // Colour offsets around the base grey. The halves meet at u = 0.5 in (0, 0.2, 0.05); the
        // ends are (−0.5, −0.6, −0.7) at u = 0 and (0.7, 0.6, 0.5) at u = 1.
        if (u <= 0.5) {
            dr = u - 0.5;
            dg = 1.6 * u - 0.6;
            db = 1.5 * u - 0.7;
        } else {
            const double e = 2.0 * u - 1.0;
            dr = 0.7 * e;
            dg = 0.2 + 0.39999999999999997 * e;
            db = 0.05 + 0.45 * e;
        }
        // The added 0.1 leaves some colour variation where the weight is 0.
        const double k = (om + 0.1) * fi->scratch[0];
        out->y += k * dr;
        out->z += k * dg;
        out->w += k * db;
    }
    return 0;
}

int fp4dLichenRocks(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                    short octave, vec4* out) {
    if (octave < 0) {
        *out = {0.25, 0.5, 0.5, 0.5};
        return 0;
    }
    // From octave 1 on the bubbles grow with the weight, so they are largest where earlier octaves
    // already built rock.
    const double s = octave == 0 ? 0.25 * param : smoothstep01(0.5 * param + *weight);
    const double r2 = 0.0625 + 0.9375 * s;
    // Dividing by r2 keeps the bump height independent of the radius: at a bubble's centre the
    // argument of rounded_abs is |g.z|·(2 − 0.5·s), which is 2·|g.z| at s = 0 (radius 0.25) and
    // 1.5·|g.z| at s = 1 (radius 1).
    const double k = (2.0 - 0.5 * s) / r2;
    double v = 0.0;
    const bool inside = visit_bubble_cells(fi->tables, x, y, [&](const dvec3& g, double d2) {
        if (d2 < r2) v += rounded_abs(std::fabs(g.z) * (r2 - d2) * k);
    });
    if (!inside) return 0;
    if (octave == 0) {
        *out = {v, 0.8 - 0.3 * v, 0.7 - 0.2 * v, 0.6 - 0.1 * v};
        *weight = v;
        return 0;
    }
    if (!colours_skipped(fi)) {
        // Odd octaves darken red and blue, even ones lighten red and green, so successive layers
        // stay distinguishable.
        if (octave & 1) {
            out->y -= 0.1 * v;
            out->w -= 0.1 * v;
        } else {
            out->y += 0.1 * v;
            out->z += 0.1 * v;
        }
    }
    // The height step is not scaled by the weight, which here steers just the bubble size. The
    // weight then grows like a union of coverages: 0.5 and v = 0.5 give 0.75.
    out->x += v * amp;
    *weight = 1.0 - (1.0 - v) * (1.0 - *weight);
    return 0;
}

int fp4dirtyBubbles(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                    short octave, vec4* out) {
    if (octave < 0) {
        *out = {0.25, 0.5, 0.5, 0.5};
        return 0;
    }
    const KVtables* t = fi->tables;
    // Squared radius, from 0.0625 at param 0 to 0.5 at param 1.
    const double r2 = 0.0625 + 0.4375 * param;
    double v = 0.0;
    const bool inside = visit_bubble_cells(t, x, y, [&](const dvec3& g, double d2) {
        if (d2 < r2) v += rounded_abs(std::fabs(g.z) * (r2 - d2) * 1.5 / r2);
    });
    if (!inside) return 0;
    if (v > 0.0) {
        // Dirt darkens and lowers the bumps where the two noises agree.
        double q1, q2;
        // This noise is evaluated just where a bubble covers the point, as it has nothing to
        // change elsewhere.
        fPerlinNoise2DVector2D(t, 3.141592653589793 * x, 3.141592653589793 * y, &q1, &q2, 1.5);
        const double k = 1.0 - std::fabs(q1 - q2);
        if (k > 0.0) {
            const double kk = k * k;
            if (!colours_skipped(fi)) {
                out->y -= 0.18 * kk;
                out->z -= 0.17 * kk;
                out->w -= 0.15 * kk;
            }
            // As k lies in 0..1 here, a bump keeps at least 0.6 of its height. A noise difference
            // of 0.5 gives kk = 0.25 and a factor of 0.9. The lowered v feeds the height, colour
            // and weight below.
            v = v * (1.0 - 0.4 * kk);
        }
    }
    if (octave == 0) {
        *out = {v, 0.8 - 0.3 * v, 0.7 - 0.2 * v, 0.6 - 0.1 * v};
        *weight = 1.0 - v;
        return 0;
    }
    if (!colours_skipped(fi)) {
        if (octave == 1) {
            out->y -= 0.3 * v;
            out->z -= 0.2 * v;
            out->w -= 0.1 * v;
        } else if (octave & 1) {
            out->y -= 0.11 * v;
            out->z -= 0.12 * v;
            out->w -= 0.14 * v;
        } else {
            out->y += 0.12 * v;
            out->z += 0.13 * v;
            out->w += 0.15 * v;
        }
    }
    // Overlapping bubbles can sum to more than 1 and leave a negative weight: v = 1.3 at octave 0
    // stores −0.3. The floor turns that into 0, so the next octave adds nothing instead of digging
    // a hole.
    const double w = *weight > 0.0 ? *weight : 0.0;
    out->x += w * v * amp;
    *weight = w * (1.1 - v);
    return 0;
}

int fpbeachrockdisplace2D(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                          short octave, vec2* out) {
    if (octave < 0) {
        *out = {0.0, 0.0};
        return 0;
    }
    double q1, q2;
    fPerlinNoise2DVector2D(fi->tables, x, y, &q1, &q2, 2.0);
    // The larger component drives the weight, so a place that is barely displaced now is also
    // displaced less by later octaves, unless param makes up for it.
    const double m = soft_max(std::fabs(q1), std::fabs(q2), 0.25);
    if (octave == 0) {
        *out = {0.5 * q1, 0.5 * q2};
        *weight = 0.5 + 0.5 * m;
    } else {
        const double om = *weight;
        out->x += amp * om * q1;
        out->y += amp * om * q2;
        *weight = (m + param) * om;
    }
    return 0;
}

int fp4beachrocks(fractalsinfos* fi, double x, double y, double, double, double*, double amp, short octave,
                  vec4* out) {
    if (octave < 0) {
        *out = {0.8, 0.75, 0.75, 0.0};
        return 0;
    }
    const KVtables* t = fi->tables;
    // The displacement grows with the octave, by a factor of 1 at octave 0 and about 1.82 at
    // octave 2.
    const double e = std::exp(0.3 * octave);
    double g1, g2;
    fPerlinNoise2D_DBL(t, x + e * fi->scratch[0], y + e * fi->scratch[1], &g1, &g2, 0.004);
    // The threshold falls with the octave, from 0.65 at octave 0 to 0.05 at octave 4, so later
    // layers cover more ground.
    const double v = 9.0 * rounded_abs(std::fabs(g1)) * rounded_abs(std::fabs(g2)) - 0.65 + 0.15 * octave;
    const double h = v <= 0.0 ? 0.0 : std::log(1.0 + rounded_abs(3.0 * v));
    // Colours are (R, G, B) in x, y, z here; the height is w.
    if (octave == 0) {
        *out = {0.8, 0.75, 0.75, h};
        // The colour starts to blend in at v = −0.125, before the height rises at v = 0, and is
        // complete at v = 0.125.
        if (!colours_skipped(fi) && v + 0.125 > 0.0) {
            const double w = std::min(4.0 * (v + 0.125), 1.0);
            const double c = 0.0010526315789473684 * (frandom3D(t, x, y, 0.8) - 512.0);
            move_colour(out, 0.5 + 0.88 * c, 0.5 + 0.85 * c, 0.5 + c, w);
        }
        return 0;
    }
    const double h0 = out->w;
    const double m = h * amp;
    // 0.0125 is a quarter of the band width 0.05. Above that margin soft_max would return h0
    // unchanged, so the call is skipped.
    if (h0 <= m + 0.0125) out->w = soft_max(h0, m, 0.05);
    // Measured against the height before the merge, so a layer recolours the point just where it
    // stands above the old surface, fully once it is 1/12 higher.
    const double k = 12.0 * (m - h0);
    if (!colours_skipped(fi) && k > 0.0) {
        const double hh = out->w;
        const double c = 0.0011111111111111111 * (frandom3D(t, x, y, hh) - 512.0);
        const double w = std::min(k, 1.0);
        switch (octave) {
            case 1: move_colour(out, 0.6 + 0.7 * c, 0.57 + 0.75 * c, 0.5 + c, w); break;
            case 2:
                move_colour(out, 0.5 + 0.75 * c - 0.05 * hh, 0.55 + 0.86 * c - 0.05 * hh, 0.6 + 0.87 * c - 0.05 * hh, w);
                break;
            case 3: move_colour(out, 0.55 + 0.8 * c, 0.4 + 0.9 * c, 0.4 + c, w); break;
            default:
                move_colour(out, 0.4 + 0.86 * c + 0.1 * hh, 0.4 + 0.87 * c + 0.05 * hh, 0.4 + c - 0.05 * hh, w);
                break;
        }
    }
    return 0;
}

int fp4domerock(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                short octave, vec4* out) {
    if (octave < 0) {
        *out = {0.5, 0.6, 0.5, 0.4};
        return 0;
    }
    double v = 0.0;
    const bool inside = visit_bubble_cells(fi->tables, x, y, [&](const dvec3& g, double d2) {
        // Cells with g.z of 0.1 or less hold no dome. The fourth power makes the bump steep: at d2
        // = 0.5 a sixteenth of the centre height is left.
        if (d2 < 1.0 && g.z > 0.1) {
            const double e = 1.0 - d2;
            const double e2 = e * e;
            v += (0.4 * g.z + 0.65) * (e2 * e2);
        }
    });
    if (!inside) return 0;
    // c lies strictly between 0 and 1 for octaves 3 to 8. There v is mixed with its smoothstep, 85
    // % of it at octave 3 and 10 % at octave 8; other octaves use v as it is.
    const double c = 0.15 * (octave - 2);
    if (c > 0.0 && c < 1.0) {
        const double s = smoothstep01((v - 0.25) + param * (v + 0.15));
        v = s + (v - s) * c;
    }
    if (octave == 0) {
        *out = {v, 0.6, 0.5 + 0.02 * v, 0.4 + 0.05 * v};
        *weight = 1.0 - v;
        return 0;
    }
    const double om = *weight;
    out->x += om * v * amp;
    *weight = (1.0 - v) * (om + 0.25 * param * (1.0 - om));
    if (!colours_skipped(fi)) {
        if (octave <= 2) {
            out->y -= 0.02 * v;
            out->z += 0.07 * v;
            out->w += 0.1 * v;
        }
        // k changes sign where (om + 0.5)·v crosses 0.3, so low parts darken and high parts
        // brighten. Red reacts more strongly on the dark side: 0.78 against 0.69 at octave 3.
        const double k = ((om + 0.5) * v - 0.3) * (amp + 0.1);
        out->y += (k < 0.0 ? 0.6 + 0.06 * octave : 0.6 + 0.03 * octave) * k;
        out->z += (0.47 + 0.07 * octave) * k;
        out->w += (0.27 + 0.1 * octave) * k;
    }
    return 0;
}

int fp4RandomDomes(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                   short octave, vec4* out) {
    if (octave < 0) {
        *out = {0.6, 0.6, 0.6, 0.7};
        return 0;
    }
    // A dome is at most about 1 high before scaling by amp, so where the surface already comes
    // within 0.025 of amp the cell search is skipped.
    if (octave > 0 && out->w >= amp - 0.025) return 0;
    const KVtables* t = fi->tables;
    const int64_t i0 = lattice_floor(x), j0 = lattice_floor(y);
    const double shape = 2.0 * param + 0.5;
    double m = 0.0;
    uint32_t top = 0;
    for (int64_t i = i0 - 1; i <= i0 + 1; ++i) {
        for (int64_t j = j0 - 1; j <= j0 + 1; ++j) {
            const uint32_t p = t->perm[lattice_column_entry(t, i, j, 8)];
            if ((p & 1u) == 0) continue;  // no dome in this cell
            // The same entry selects the dome's offset, its height and, through top, its colour.
            const uint32_t e = p & 255u;
            const dvec3& a = t->angvec[e];
            const double dx = x - (double(i) + 0.5 - 0.33 * a.x);
            const double dy = y - (double(j) + 0.5 - 0.33 * a.y);
            const double d2 = dx * dx + dy * dy;
            if (!(d2 < 1.0)) continue;
            const double r = 1.0 - d2;
            // The profile saturates into a flat top at high param: at 1 the argument is 2.5·r²,
            // past 1 for d2 below about 0.37. At param 0 it is 0.5 at the centre, where the dome
            // reaches half its full height.
            const double h = smoothstep01(shape * (r * r)) * (0.25 + e * 0.00294117647);
            // This compares with m before the merge on the next line changes it; on a tie the
            // later cell wins.
            if (m <= h) top = e;
            if (m <= h + 0.0125) m = soft_max(m, h, 0.05);
        }
    }
    double beta = 1.0;
    if (octave == 0) {
        *out = {0.6, 0.6, 0.6, m};
        *weight = m;
    } else {
        const double mm = m * amp;
        // The same merge as soft_max(out->w, mm, 0.05), written out to obtain the colour blend
        // beta too. With equal heights tt = 0.25, so beta is 0.5 and the height rises by 0.003125.
        const double delta = mm + 0.0125 - out->w;
        if (delta <= 0.0) {
            beta = 0.0;
        } else {
            const double tt = 20.0 * delta;
            if (tt >= 0.5) {
                beta = 1.0;
                out->w = mm;
            } else {
                beta = 2.0 * tt;
                out->w += 0.05 * tt * tt;
            }
        }
    }
    if (!colours_skipped(fi)) {
        // Reaches 0.13 at octave 4 and is negative from octave 5 on, where the domes no longer
        // change the colour.
        const double l = 0.8 - octave / 6.0;
        if (l > 0.0) {
            // The lookup depends on the winning dome alone, so one dome keeps one tint; the factor
            // m darkens it towards its rim.
            const double u = 0.33 * top;
            const double k = 0.00028571428571428574;
            const double cr = m * (l + k * frandom1D(t, u));
            const double cg = m * (l + k * frandom1D(t, u + 777.3));
            const double cb = m * (l + k * frandom1D(t, u + 333.5));
            if (octave == 0) {
                out->x = cr;
                out->y = cg;
                out->z = cb;
            } else {
                out->x += beta * (cr - out->x);
                out->y += beta * (cg - out->y);
                out->z += beta * (cb - out->z);
            }
        }
    }
    return 0;
}

int fpMFdisplace2D(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                   short octave, vec2* out) {
    if (octave < 0) {
        *out = {0.0, 0.0};
        return 0;
    }
    double q1, q2;
    fPerlinNoise2DVector2D(fi->tables, x, y, &q1, &q2, 2.0);
    const double s = smoothstep01((std::fabs(q1) + std::fabs(q2)) * (param + 0.5));
    if (octave == 0) {
        *out = {0.5 * q1, 0.5 * q2};
        *weight = 0.5 + 0.5 * s;
    } else {
        const double om = *weight;
        out->x += amp * om * q1;
        out->y += amp * om * q2;
        // The new weight is nine tenths w and one tenth the old weight, so with s = 0 a weight of
        // 1 falls to 0.1 and not to 0.
        const double w = s * (om + 0.05);
        *weight = w + 0.1 * (om - w);
    }
    return 0;
}

int fp4earthcracks(fractalsinfos* fi, double x, double y, double, double param, double*, double amp, short octave,
                   vec4* out) {
    if (octave < 0) {
        *out = {0.25, 0.75, 0.65, 0.55};
        return 0;
    }
    const double d = (1.5 * param + 0.5) * fPerlinDunes(fi->tables, x, y, fi->scratch[1] + 0.35);
    if (octave <= 3) {
        // The fold u·(2 − u), applied 4 − n times: the lower octaves make the narrowest cracks.
        double c = soft_floor_abs(d);
        // Each fold lifts values below 1 towards 1: 0.1 becomes 0.19 after one fold (octave 3) and
        // about 0.81 after four (octave 0). The cap matters because the fold would fall again past
        // 1.
        for (int f = octave; f < 4; ++f) c = c < 1.0 ? c * (2.0 - c) : 1.0;
        if (octave == 0) {
            *out = {c, 0.55, 0.45, 0.35};
        } else {
            // Multiplying lets a crack of any of these octaves cut the height down to 0. The
            // colour steps below use the height already cut, so cracks brighten less than the
            // ground around them.
            out->x = c * out->x;
            out->y += 0.2 * amp * out->x;
            out->z += 0.25 * amp * out->x;
            out->w += 0.3 * amp * out->x;
        }
    }
    return d >= 0.0 ? 1 : 0;
}
