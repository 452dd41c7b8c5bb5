/*
 * Adds one octave of a rock or marble texture to a four-channel accumulator, with noise shaping a
 * height, a tint and the weight for the next octave. A negative octave only fills in a flat value
 * and leaves the weight alone, so a layered run has to start at octave 0 and go upwards with the
 * same accumulator and weight. Later octaves mix into what the accumulator already holds, so
 * repeating or reordering them changes the result. In most procedures amp scales the height an
 * octave adds, while the tint has gains of its own.
 */
#include "noise/rock_textures.h"

#include <algorithm>
#include <cmath>

#include "colour/colour_gradient.h"
#include "noise/gradient_noise.h"
#include "noise/texture_accumulator.h"
#include "noise/texture_shapes.h"
#include "noise/value_noise.h"

namespace {

// (2 − u)·u below 1, else 1: the rounded ramp the crack procedures share.
inline double soft_one(double u) { return u >= 1.0 ? 1.0 : (2.0 - u) * u; }

}  // namespace

int fpZgrainrock(fractalsinfos* fi, double x, double y, double, double w, double* weight, double amp, short octave,
                 vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.0, 0.25, 0.25, 0.25);
        return 0;
    }
    const double s1 = fi->param1();
    double na, nb;
    fPerlinNoise2DVector2D(fi->tables, x, y, &na, &nb, 2.0);
    // The product of the two noises must exceed 1 − s1 to leave a grain. With na = 0.8, nb = 0.5
    // and s1 = 0.9, v is 0.4 − 0.1 = 0.3, which the ramp below lifts to 0.3 · 1.7 = 0.51.
    double v = na * nb - (1.0 - s1);
    v = v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v * (2.0 - v);
    if (octave == 0) {
        texture_set(acc, v, 0.25, 0.25, 0.25);
        *weight = v;
    } else {
        const double prev = *weight;
        // The height becomes a rounded maximum of the old height and e. The pieces meet at d =
        // 0.0625, where the old height plus 0.5² / 8 = 0.03125 is exactly e, so there is no step.
        const double e = v * amp, d = e + 0.03125 - acc->x;
        double q = 0.0;
        if (d > 0.0) {
            double u = 8.0 * d;
            if (u < 0.5) {
                acc->x = acc->x + u * u / 8.0;
                u = 2.0 * u;
            } else {
                acc->x = e;
                u = 1.0;
            }
            // q tells how far the new grain has won over the old height, 0 for not at all and 1
            // for fully. The weight moves from its old value to v by that share.
            q = (3.0 - 2.0 * u) * u * u;
        }
        const double h = prev + q * (v - prev);
        *weight = h;
        acc->x = acc->x + (nb + 0.2) * h * amp * w;
    }
    if (texture_colour_pass(fi)) {
        const double k = w / 2.0 + v + 0.25;
        // Negative products are dropped, so with s1 at or above 0 the tint can brighten the colour
        // but not darken it.
        const double alpha = k * na >= 0.0 ? k * na * s1 : 0.0;
        const double beta = k * nb >= 0.0 ? k * nb * s1 : 0.0;
        acc->y = acc->y + (0.18 * alpha + 0.1 * beta);
        acc->z = acc->z + (0.12 * alpha + 0.15 * beta);
        acc->w = acc->w + (0.1 * alpha + 0.2 * beta);
    }
    return 0;
}

int fpfibrousrock(fractalsinfos* fi, double x, double y, double, double w, double* weight, double amp, short octave,
                  vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.0, 0.25, 0.25, 0.25);
        return 0;
    }
    const double s1 = fi->param1();
    double na, nb;
    fPerlinNoise2DVector2D(fi->tables, x, y, &na, &nb, 2.0);
    // Fibres follow the lines where the two noises are equal, d = 0. The tint factor rho is 1
    // there and falls to 0 at d = 2/3.
    const double d = std::fabs(na - nb);
    const double v = texture_crack(d);
    const double r = 1.0 - 1.5 * d;
    const double rho = r > 0.0 ? r * r : 0.0;
    if (octave == 0) {
        const double mu = v * s1;
        texture_set(acc, v, 0.1 * mu + 0.25, 0.11 * mu + 0.25, 0.12 * mu + 0.25);
        *weight = (1.0 - v) + v * w;
    } else {
        const double prev = *weight;
        // The height takes the old weight, so it must be added before the weight is replaced.
        acc->x = acc->x + v * amp * prev;
        *weight = 0.1 * w + texture_smooth((1.05 - v) * prev);
    }
    if (texture_colour_pass(fi)) {
        // h is the weight this octave has just stored. At h = 1 the gains are 0.18 red, 0.08 green
        // and −0.01 blue, which warms the fibres.
        const double h = *weight, q = rho * s1;
        acc->y = acc->y + 0.18 * q;
        acc->z = acc->z + (0.12 - 0.04 * h) * q;
        acc->w = acc->w + (0.04 * h - 0.05) * q;
    }
    return 0;
}

int fpMFdisplace3D(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                   short octave, vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.0, 0.0, 0.0, 0.0);
        return 0;
    }
    double p, q, r;
    fPerlinNoise3DVector3D(fi->tables, x, y, z, &p, &q, &r, 2.0);
    // Strong displacement in any direction raises e, and with it the weight of the next octave.
    const double e = texture_smooth((std::fabs(p) + std::fabs(q) + std::fabs(r)) * (w + 0.5));
    if (octave == 0) {
        acc->x = p / 2.0;
        acc->y = q / 2.0;
        acc->z = r / 2.0;
        *weight = (e - 1.0) / 2.0 + 1.0;
    } else {
        const double prev = *weight, k = amp * prev;
        acc->x = acc->x + k * p;
        acc->y = acc->y + k * q;
        acc->z = acc->z + k * r;
        // The 0.05 lets a weight of 0 grow again. With prev = 1 and e = 0.5, mu is 0.525 and the
        // new weight 0.525 + 0.1 · 0.475 = 0.5725.
        const double mu = e * (prev + 0.05);
        *weight = mu + 0.1 * (prev - mu);
    }
    return 0;
}

int fp4greenmarble(fractalsinfos* fi, double x, double y, double z, double, double* weight, double amp, short octave,
                   vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.0, 0.2, 0.4, 0.3);
        return 0;
    }
    const double n = 2.5 * fUnitPerlinNoise3D(fi->tables, x, y, z);
    const bool early = octave <= 1;
    const double c = early ? 0.01 : 0.02, f = early ? 1.02 : 1.04, b = early ? 0.04 : 0.08;
    double r = f * std::fabs(n) - c;
    // Rounds the bottom of the vein. At n = 0, r is −c and u is 0.5, where r + b · u² is also 0
    // (−0.01 + 0.04 · 0.25), so r meets 0 without a step and does not go negative.
    if (r <= c) {
        const double u = (c - r) / b;
        r = u < 0.5 ? r + b * u * u : 0.0;
    }
    const double g = r > 1.0 ? 1.0 : r * (2.0 - r);
    if (octave == 0) {
        texture_set(acc, g, 0.2, 0.4, 0.3);
        *weight = g;
        return 0;
    }
    // prev is the product of g over the earlier octaves, so a vein with g = 0 in any of them
    // removes the height that octaves from 3 up would add.
    const double prev = *weight;
    // Octaves 1 and 2 multiply, cutting their veins through the whole height so far; later ones
    // only add detail.
    if (octave <= 2)
        acc->x = acc->x * g;
    else
        acc->x = acc->x + g * amp * prev;
    if (texture_colour_pass(fi)) {
        const double q = n * prev;
        if (octave <= 5) {
            // The 0.1 keeps the logarithm finite at g = 0. Veins brighten and the body darkens:
            // before amp, l is about 1.77 at g = 0 and −0.47 at g = 1.
            double l = (std::log(8.0 * g + 0.1) * -0.510179 + 0.6) * amp;
            if (octave == 1) l = l * prev;
            acc->y = acc->y + (l - 0.02 * q);
            acc->z = acc->z + (l + 0.05 * q);
            acc->w = acc->w + (l + 0.06 * q);
        } else {
            acc->y = acc->y + 0.04 * q;
            acc->z = acc->z + 0.07 * q;
            acc->w = acc->w + 0.06 * q;
        }
    }
    *weight = g * prev;
    return 0;
}

int fp4lunarrock(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.0, 0.5, 0.5, 0.5);
        return 0;
    }
    const double n = fUnitPerlinNoise3D(fi->tables, x, y, z);
    double v;
    if (octave == 0) {
        v = n;
    } else if (n > 0.125) {
        v = 1.0 - (1.0 - n) * (1.0 - n);
    } else {
        // A rounded maximum of n and 0 goes through the same curve as above. At n = 0, u is 0.25
        // and m is 0.96875, so v is about 0.06; at n = −0.125 it reaches 0 without a step.
        const double u = 2.0 * (0.125 - n);
        const double m = 1.0 - n - u * u / 2.0;
        v = u >= 0.5 ? 0.0 : 1.0 - m * m;
    }
    double sigma = texture_smooth(2.0 * v);
    if (octave == 0) {
        texture_set(acc, 0.1 * v, 0.5, 0.5, 0.5);
        *weight = sigma;
        return 0;
    }
    const double prev = *weight;
    // Where the carried weight is above 0.25, the crater profile gives way to plain noise raised
    // by mu, for both the height and the next weight.
    if (octave >= 2 && prev > 0.25) {
        const double e = texture_smooth(2.0 * (prev - 0.25)), mu = 0.6 * (n + 1.0);
        v = v + e * (mu - v);
        sigma = sigma + e * (mu - sigma);
    }
    acc->x = acc->x + prev * v * amp;
    const double s2 = sigma * (w / 2.0 + prev);
    *weight = s2 + (w / 4.0 + 0.2) * (prev - s2);
    if (texture_colour_pass(fi)) {
        // The patch colour depends on x and y alone, so it stays the same along z.
        const double q = 0.4 * frandom2DUnit(fi->tables, 0.15 * x, 0.15 * y) + 0.4;
        double cr, cg, cb;
        // Both halves give (0.3, 0.2, 0.1) at q = 0.5. The result is subtracted below, so with k
        // above 0 low q brightens and high q darkens.
        if (q < 0.5) {
            const double p = 2.0 * q;
            cr = 0.8999999999999999 * p - 0.6;
            cg = 0.8500000000000001 * p - 0.65;
            cb = 0.7999999999999999 * p - 0.7;
        } else {
            const double p = 2.0 * q - 1.0;
            cr = 0.39999999999999997 * p + 0.3;
            cg = 0.45 * p + 0.2;
            cb = 0.5 * p + 0.1;
        }
        const double k = (s2 + 0.04) * fi->param1();
        acc->y = acc->y - cr * k;
        acc->z = acc->z - cg * k;
        acc->w = acc->w - cb * k;
    }
    return 0;
}

int fp4silexrocks(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                  vec4* acc) {
    if (octave <= 0) texture_set(acc, 0.5, 0.54, 0.58, 0.0);
    if (octave < 0) return 0;
    if (octave == 0) {
        const double n = 0.003125 * fPerlinNoise3D(fi->tables, x, y, z);
        const double mu = n / 8.0;
        texture_set(acc, mu + 0.5, 0.8 * mu + 0.5, 0.5 * mu + 0.5, n);
        *weight = n;
        return 0;
    }
    const double prev = *weight;
    // Each octave lowers its noise by a further 0.28 · w, so with w above 0 later layers tend to
    // lie deeper.
    const double t = 0.003125 * fPerlinNoise3D(fi->tables, x, y, z) - 0.28 * w * octave;
    const double h = texture_soft_min(prev, t, 0.0125, 0.05);
    acc->w = acc->w + h * amp;
    if (texture_colour_pass(fi)) {
        // The bonus is largest where the new layer meets the old one, prev = t, and turns negative
        // once they are more than 0.38 apart.
        double q = fi->param1() * (0.38 - std::fabs(prev - t));
        if (octave <= 3) q = q - 0.17 * acc->w;
        if (q > 0.0) {
            acc->x = acc->x + q;
            acc->y = acc->y + q;
            acc->z = acc->z + q;
        } else {
            acc->x = acc->x + q;
            // Darkening takes less from green and blue: q = −0.1 removes 0.1, 0.09 and 0.08.
            acc->y = acc->y + 0.9 * q;
            acc->z = acc->z + 0.8 * q;
        }
    }
    *weight = h;
    return 0;
}

int fp4granitrocks(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                   short octave, vec4* acc) {
    if (octave <= 0) texture_set(acc, 0.5, 0.5, 0.5, 0.0);
    if (octave < 0) return 0;
    const double n = 0.003125 * fPerlinNoise3D(fi->tables, x, y, z);
    if (octave == 0) {
        acc->w = n + 0.45;
        *weight = n;
        return 0;
    }
    // old must be saved before acc->w changes, as both the cut and delta are measured from it.
    // prev is used only from octave 3, where it is the p of the octave before.
    const double prev = *weight, p = n + 0.45, nu = amp * n, old = acc->w, mu = old * (1.0 + nu);
    // tau is 0 at octave 3, 0.5 at octave 6 and 1 at octave 9. It fades from cutting facets to
    // scaling the height by 1 + nu.
    const double tau = (octave - 3) * 0.16666666666666666;
    double delta = 0.0;
    if (tau >= 1.0) {
        acc->w = mu;
    } else {
        // Octave 0 has returned above, so this does not divide by 0.
        const double b = 0.015 / octave;
        const double h = texture_soft_min(old, amp * p, b / 4.0, b);
        double yv = h + w * nu;
        if (tau > 0.0) yv = yv + tau * (mu - yv);
        acc->w = yv;
        delta = h - old;
    }
    if (texture_colour_pass(fi)) {
        // Only where the facet cut into the height does the colour move towards triple number
        // octave of the record, so the record must reach triple 4, 15 doubles in all.
        if (octave <= 4 && delta < 0.0) {
            const double omega = std::min(-delta / (2.0 * amp), 1.0);
            texture_towards(acc, texture_colour_record(fi) + 3 * octave, omega);
        }
        if (octave >= 3) {
            const double q = fi->param1() * (0.28 - std::fabs(prev - p));
            acc->x = acc->x + q;
            acc->y = acc->y + 0.9 * q;
            acc->z = acc->z + 0.8 * q;
        }
    }
    *weight = p;
    return 0;
}

int fp4icecracks(fractalsinfos* fi, double x, double y, double, double w, double* weight, double amp, short octave,
                 vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.95, 1.0, 1.0, 0.4);
        return 0;
    }
    const double s2 = fi->param2();
    const double n = frandom2D_Unitlinear(fi->tables, x, y);
    if (octave == 0) {
        const double v = 0.2 * n + frandom2D_Unitlinear(fi->tables, 0.45 * x, 0.45 * y);
        const double alpha = s2 * std::fabs(v);
        // alpha is negative only for a negative gain s2, which gives a zero height and weight.
        if (alpha < 0.0) {
            *weight = 0.0;
            texture_set(acc, 0.0, 0.4, 0.4, 0.0);
        } else {
            const double s = texture_smooth(alpha);
            *weight = 4.0 * s * (1.0 - s);
            texture_set(acc, 0.8 * s, 0.9 * s + 0.4, s + 0.4, s);
        }
        return v < 0.0 ? 1 : 0;
    }
    const double prev = *weight;
    const double alpha = s2 * std::fabs(n);
    double e = 0.0;
    if (!(alpha < 0.0)) {
        const double s = texture_smooth(alpha);
        e = s * (2.0 - s);
    }
    const double phi = soft_one(w * prev) * e;
    *weight = 4.0 * phi * (1.0 - e);
    // Octaves 1 to 3 halve the height so far before adding, leaving an eighth of octave 0's share.
    acc->w = octave <= 3 ? acc->w / 2.0 + phi * amp : acc->w + phi * amp;
    if (texture_colour_pass(fi)) {
        // Where phi is 0 each channel darkens, blue least (0.02 against 0.035 for red).
        acc->x = acc->x + (0.68 * phi - 0.035);
        acc->y = acc->y + (0.75 * phi - 0.03);
        acc->z = acc->z + (0.95 * phi - 0.02);
    }
    return n < 0.0 ? 1 : 0;
}

int fp4fracturedrocks(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                      short octave, vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.7, 0.6, 0.5, 0.25);
        return 0;
    }
    const double c = fUnitPerlinCracks3D(fi->tables, x, y, z);
    const double u = 0.1 * texture_crack(std::fabs(10.0 * (c * fi->param1())));
    const double* colours = texture_colour_record(fi);
    if (octave == 0) {
        const double g = soft_one(u);
        *weight = u >= 1.0 ? 0.0 : 4.0 * g * (1.0 - g);
        // The colour is set here even in a height-only run, since octave 0 has to replace whatever
        // the accumulator held.
        fcolorvectorgradient(colours, 5, g, &acc->x, &acc->y, &acc->z);
        acc->w = g;
    } else {
        const double e = soft_one(u), q = u >= 1.0 ? 0.0 : 1.0 - e;
        // The old weight is read here, before the next statement overwrites it.
        const double phi = e * soft_one(w * *weight);
        *weight = 4.0 * phi * q;
        acc->w = octave <= 2 ? acc->w / 2.0 + phi * amp : acc->w + phi * amp;
        if (texture_colour_pass(fi)) {
            if (octave <= 3) {
                double rgb[3];
                fcolorvectorgradient(colours, 5, e, &rgb[0], &rgb[1], &rgb[2]);
                texture_towards(acc, rgb, phi);
            } else {
                // Fine octaves shift all three channels equally, darkening below phi = 0.2 and
                // brightening above it.
                const double d = 0.2 * phi - 0.04;
                acc->x = acc->x + d;
                acc->y = acc->y + d;
                acc->z = acc->z + d;
            }
        }
    }
    return c < 0.0 ? 1 : 0;
}
