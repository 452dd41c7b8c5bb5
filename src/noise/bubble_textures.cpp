/*
 * Computes, one octave per call, five textures that put a height and three colour channels into
 * the caller's vec4. Octaves have to arrive in ascending order from 0, because later ones build on
 * what octave 0 left in acc and, in the three multifractals, in weight. The two bubble procedures
 * turn a soft distance to jittered corners into dents in the height; the others add a noise term
 * scaled by the previous octave's weight. Height sits in w, except in fp4MF3dnoise and fp4ridged,
 * which keep it in x.
 */
#include "noise/bubble_textures.h"

#include <algorithm>
#include <cmath>

#include "noise/cell_corners.h"
#include "noise/gradient_noise.h"
#include "noise/texture_accumulator.h"
#include "noise/texture_shapes.h"
#include "noise/value_noise.h"

double GetJitteredSMinDist3D(const KVtables* tables, double x, double y, double z, double jitter) {
    double m = 1.0;
    const bool inside = for_each_corner(tables, x, y, z, jitter, [&](const CornerOffset& o) {
        // No root is taken, so the limits the callers compare with, w in fp3dFBubbles and 0.75 in
        // fp4fractBubbles, are squared distances too.
        m = texture_soft_min(m, o.dx * o.dx + o.dy * o.dy + o.dz * o.dz, 0.0125, 0.05);
    });
    return inside ? m : 0.0;
}

int fp3dFBubbles(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.2, 0.06, 0.0, 0.1);
        *weight = 0.0;
        return 0;
    }
    const double d = GetJitteredSMinDist3D(fi->tables, x, y, z, 0.38) - w;
    // Only points nearer than w get a dent, which starts with zero slope at its rim: w = 0.5 and a
    // distance of 0.3 give v = −0.04, so octave 0 writes 0.41, 0.28, 0.16 and height 0.26.
    const double v = d > 0.0 ? 0.0 : -(d * d);
    if (octave == 0) {
        texture_set(acc, v + 0.45, v + 0.32, v + 0.2, v + 0.3);
        *weight = v;
        return 0;
    }
    const double p = v * amp;
    acc->w = texture_soft_min(acc->w, p + 0.3, 0.0125, 0.05);
    acc->x = std::min(acc->x, p + 0.45);
    acc->y = std::min(acc->y, p + 0.32);
    acc->z = std::min(acc->z, p + 0.2);
    return 0;
}

int fp4fractBubbles(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                    short octave, vec4* acc) {
    const double* c = texture_colour_record(fi);
    if (octave < 0) {
        texture_set(acc, c[12], c[13], c[14], 0.125);
        *weight = 0.0;
        return 0;
    }
    double beta = 0.0;
    if (octave >= 1) {
        // beta is the floor of this octave's candidate height, since rho below is 0 or more for
        // distances from 0 up. w = 0.5 and amp = 0.25 give 0.0375.
        beta = (w - amp) * (w - amp) - 0.025;
        if (beta > acc->w) return 0;  // no bubble of this octave can lower the height
    }
    const KVtables* t = fi->tables;
    double d = GetJitteredSMinDist3D(t, x, y, z, 0.33);
    if (octave <= 1) {
        // The half in each offset puts this lattice's cell borders in the middle of the first
        // one's cells.
        const double d2 = GetJitteredSMinDist3D(t, x + 777.5, y + 1111.5, z + 333.5, 0.33);
        d = texture_soft_min(d, d2, 0.025, 0.1);
    }
    const double e = d - 0.75;
    const double rho = e > 0.0 ? 0.5625 : 0.5625 - e * e;
    if (octave == 0) {
        texture_set(acc, c[0], c[1], c[2], rho);
        *weight = 0.0;
        return 0;
    }
    const double old = acc->w;
    acc->w = texture_soft_min(old, rho * amp + beta, 0.0125, 0.05);
    // The drop in height also steers the colour: 0.1 gives a share of 0.3 towards the target, and
    // a third or more gives 1.
    const double gamma = old - acc->w;
    if (texture_colour_pass(fi) && gamma > 0.0) {
        const double* target = (octave & 1) ? c + 3 : c + 6;
        texture_towards(acc, target, std::min(3.0 * gamma, 1.0));
        const double s1 = fi->param1();
        if (octave == 1 && s1 > 0.0) {
            double vx = 0.0, vy = 0.0, vz = 0.0;
            frandom3DVector3D(t, x, y, z, &vx, &vy, &vz, s1 / 400.0);
            acc->x = acc->x + gamma * vx;
            acc->y = acc->y + gamma * vy;
            acc->z = acc->z + gamma * vz;
        }
    }
    return 0;
}

int fp4zMFnoise(fractalsinfos* fi, double x, double y, double, double w, double* weight, double amp, short octave,
                vec4* acc) {
    if (octave <= 0) texture_set(acc, 0.5, 0.5, 0.5, 0.0);
    if (octave < 0) return 0;
    const double n = 1.7 * fUnitPerlinNoise2D(fi->tables, x, y), s = fi->param1();
    if (octave == 0) {
        const double mu = s * n * (w + 0.5);
        acc->w = (s + mu) / 4.0;
        *weight = texture_saturate(s / 4.0 + mu);
    } else {
        // Read prev before the weight is replaced: the height is scaled by the old weight, the
        // colour noise below by the new one. With w above 0, omega lets a weight of 0 grow again.
        const double prev = *weight, omega = octave <= 2 ? w / 2.0 : w / 5.0;
        acc->w = acc->w + prev * n * amp;
        *weight = texture_saturate((prev + omega) * s * n * (w + 0.5));
    }
    if (texture_colour_pass(fi)) {
        double vx = 0.0, vy = 0.0, vz = 0.0;
        frandom2DVector3D(fi->tables, 0.23 * x, 0.23 * y, &vx, &vy, &vz, *weight * fi->param2());
        acc->x = acc->x + vx;
        acc->y = acc->y + vy;
        acc->z = acc->z + vz;
    }
    return 0;
}

int fp4MF3dnoise(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc) {
    if (octave <= 0) texture_set(acc, 0.0, 0.5, 0.5, 0.5);
    if (octave < 0) return 0;
    const double n = fPerlinNoise3D(fi->tables, x, y, z) * 0.0033333333333333335;
    const double g = texture_saturate(n * w);
    double nu;
    if (octave == 0) {
        acc->x = n;
        *weight = g;
        nu = g;
    } else {
        // Height and colour both use the old weight here. If w = 2 and octave 0 left 0.6, n = 0.2
        // at amp = 0.5 adds 0.06 and leaves 0.4 · 0.8 = 0.32.
        const double prev = *weight;
        acc->x = acc->x + prev * n * amp;
        *weight = g * (0.1 * w + prev);
        nu = prev;
    }
    if (texture_colour_pass(fi)) {
        double vx = 0.0, vy = 0.0, vz = 0.0;
        frandom3DVector3D(fi->tables, x, y, z, &vx, &vy, &vz, 0.001953125);
        const double k = nu * fi->param1();
        acc->y = acc->y + k * vx;
        acc->z = acc->z + k * vy;
        acc->w = acc->w + k * vz;
    }
    return 0;
}

int fp4ridged(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
              vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.0, 0.6, 0.45, 0.35);
        return 0;
    }
    const double a = std::fabs(fUnitPerlinNoise3D(fi->tables, x, y, z));
    double T, b;
    if (octave <= 2) {
        T = 0.4 * w + 0.4;
        b = 0.00375;
    } else if (octave <= 5) {
        T = 0.15000000000000002 * w + 0.85;
        b = 0.00625;
    } else {
        T = 1.0;
        b = 0.01;
    }
    // Ridges stand where the noise crosses zero, and the soft minimum rounds their crest. With T =
    // 0.6, a = 0.3 gives r of about 0.3 and q of about 0.25; well beyond a = T, q is 0.
    const double r = texture_soft_min(T - a, T - b, b, 4.0 * b);
    // A top of 0 (a roughness of −1 from a file) has no ridge to scale.
    const double q = r >= 0.0 && T != 0.0 ? (r / T) * (r / T) : 0.0;
    const double mu = 0.1 * w + q;
    if (octave == 0) {
        texture_set(acc, q, 0.6, 0.45, 0.35);
        *weight = mu;
    } else {
        // The new weight mixes mu * prev with prev, whose share is (w + 1) / 4: w = 0.5, mu = 0.3
        // and prev = 0.3 give 0.09 + 0.375 · 0.21, about 0.169.
        const double prev = *weight, nu = mu * prev;
        acc->x = acc->x + prev * q * amp;
        *weight = nu + (w / 4.0 + 0.25) * (prev - nu);
    }
    if (texture_colour_pass(fi)) {
        double vx = 0.0, vy = 0.0, vz = 0.0;
        // The third noise coordinate is the ridge value q, not z.
        frandom3DVector3D(fi->tables, x, y, q, &vx, &vy, &vz, 0.001);
        const double eps = fi->param2() + 0.5, k = *weight * fi->param1();
        acc->y = acc->y + k * ((eps - acc->y) * q + vx);
        acc->z = acc->z + k * ((eps - acc->z) * q + vy);
        acc->w = acc->w + k * ((eps - acc->w) * q + vz);
    }
    return 0;
}
