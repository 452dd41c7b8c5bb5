/*
 * Each basis turns one noise sample into one octave's contribution and leaves in *weight, *scalar
 * or the scratch doubles what the next octave needs. Octaves must therefore run in rising order
 * for one sample, since octave 0 sets up most of that state. The weight usually damps detail where
 * earlier octaves were low or already filled, but the altocumulus uses it to shift the sample
 * point instead.
 */
#include "noise/cloud_rock_bases.h"

#include <algorithm>
#include <cmath>

#include "noise/displacement_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/unit_noise2d.h"
#include "noise/value_noise.h"

namespace {

// C(t): 0 below 0, 1 above 1, t²·(3 − 2t) between.
double clamped_smooth(double t) {
    if (t < 0.0) return 0.0;
    if (t > 1.0) return 1.0;
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace

double lunarrock(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave) {
    const KVtables* t = fi->tables;
    // This return leaves *weight untouched, so octave 1 works with whatever the caller stored
    // there.
    if (octave == 0) return fPerlinNoise3D(t, x, y, z) + h + 1.0;
    const double u = fUnitPerlinNoise3D(t, x, y, z);
    double v = 0.0;
    if (u > -0.125) {
        const double d = 0.125 - u;
        // The parabola lifts u = −0.125 to s = 0 and meets s = u at 0.125, so craters start
        // without a crease.
        const double s = u > 0.125 ? u : u + 2.0 * d * d;
        v = 512.0 * (1.0 - (1.0 - s) * (1.0 - s));
    }
    double w = clamped_smooth(*weight);
    if (octave == 1) w = 0.5 * w + 0.5;
    if (h > 0.0) w = w + (0.5 * w + 0.4 - w) * h;
    // The stored r / 128 is clamped on the next read: u = 0.5 with w = 1 gives r = 384, a weight
    // of 3 that counts as 1.
    const double r = w * v;
    *weight = r / 128.0;
    return r;
}

double bubblerock(fractalsinfos* fi, double x, double y, double z, double, double* weight, short octave) {
    const double c = clamped_smooth(2.7 * std::fabs(fUnitPerlinNoise3D(fi->tables, x, y, z)) - 0.4);
    if (octave == 0) {
        *weight = 1.0 - c;
        return 512.0 * c;
    }
    // Where octave 0 had c = 1 the weight is 0, so later octaves add nothing there; where c = 0 it
    // grows by 1.06 per octave.
    const double W = *weight;
    *weight = (1.06 - c) * W;
    return 512.0 * c * W;
}

double fpnoise3d_altocumulus(fractalsinfos* fi, double x, double y, double z, double, double* weight, short octave) {
    const KVtables* t = fi->tables;
    if (octave == 0) {
        const double m = fi->scratch[kAltocumulusBandSlot];
        const double v = (frandom3D(t, x + 0.25 * m, y, z) - 512.0) / 900.0;
        *weight = v;
        return v;
    }
    const double W = *weight;
    // The weight moves the sample along x and never scales the returned value.
    const double v = (frandom3D(t, x + 0.5 * W, y, z) - 512.0) / 900.0;
    *weight = (0.3 * W + 0.7) * v;
    return v;
}

double fpnoise3d_stratopuffycumulus(fractalsinfos* fi, double x, double y, double z, double, double* weight,
                                    short octave) {
    // The weight is read at octave 0 too, so the caller must set it before the first call.
    const double W = *weight;
    const double u = fUnitPerlinNoise3D(fi->tables, x + 0.12 * W, y, z);
    double c = 3.0 * clamped_smooth(2.0 * std::fabs(u)) - 0.16;
    if (octave >= 1) c = c * (0.3 * W + 0.7);
    *weight = c;
    return c;
}

double oceanwavelets(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave) {
    // The corner hashes are masked to the table (& 1023), so negative cells
    // read the table too; a cell that cannot be taken gives g = 0, r = 0.99.
    const double g = ocean_gradient_noise(fi->tables, x, y, z);
    // With g = 0 the cap turns 0.99 into 0.9525, so q is about 0.926 rather than 1.
    const double r = ocean_wavelet_cap(0.99 - std::fabs(g));
    if (!(r >= 0.0)) return 0.0;
    const double s = r / 0.99;
    const double q = s * s;
    if (octave == 0) {
        *weight = q;
        return q;
    }
    const double W = *weight;
    // h blends the previous weight towards 1: h = 0 multiplies the octaves, h = 1 ignores the
    // earlier ones.
    const double v = q * (W + (1.0 - W) * h);
    *weight = v;
    return v;
}

double fpnoise_zstonescluster(fractalsinfos* fi, double x, double y, double h, double* weight, short octave) {
    const KVtables* t = fi->tables;
    double W;
    if (octave == 0) {
        double n;
        unit_noise2d(t, 0.2 * x, 0.2 * y, &n);
        fi->scratch[kStoneLevelSlot1] = 0.4 * std::sin(kPi * h) - 1.35;
        fi->scratch[kStoneLevelSlot2] = std::max(0.0, 3.0 * (n + 0.9) - std::clamp(h, -2.2, 2.2));
        W = 1.0;
        *weight = 1.0;
    } else {
        W = *weight;
    }
    const double S1 = fi->scratch[kStoneLevelSlot1], S2 = fi->scratch[kStoneLevelSlot2];
    // Stones are full within 0.5 octaves of S2 and gone beyond 3: S2 = 2 at octave 0 gives e = 0.4
    // and s = 0.352.
    const double e = 0.4 * (3.0 - std::fabs(octave - S2));
    double v = 0.0, g = 0.0;
    bool stone = false;
    if (!(e >= 0.0)) {
        g = 0.7;
    } else if (e > 1.0) {
        v = fsparcePerlinNoise2D(t, x, y, (S1 + 0.5) * W + 0.5);
        stone = true;
    } else {
        const double s = e * e * (3.0 - 2.0 * e);
        if (s == 0.0) {
            g = 1.0;
        } else {
            v = fsparcePerlinNoise2D(t, x, y, (s + S1 - 0.5) * W + 0.5);
            // The factor reaches 1 at s = 0.125, so stones fade in without a step.
            if (s < 0.125) v = v * 8.0 * s;
            g = 1.0 - s;
            stone = true;
        }
    }
    if (stone) {
        // Taken before the cap, q makes the new weight fall from 1 at v = 0 to 0 at v = 0.05.
        const double q = 20.0 * v;
        if (v >= 0.125) {
            const double c = (0.125 - v) / 0.3;
            v = c > -0.5 ? v - 0.3 * c * c : 0.2;
        }
        double nw = q > 1.0 ? 0.0 : 1.0 - q * q * (3.0 - 2.0 * q);
        if (octave >= 1) nw = nw * W;
        *weight = nw;
    }
    if (g > 0.0) {
        g = std::min(g, 0.7);
        const double n = g * fsparcePerlinNoise2D(t, 1.5 * x, 1.5 * y, 0.35);
        // W is still the incoming weight here, so octave 0 (W = 1) keeps only 8% of this filler
        // noise.
        v = v + n * (1.0 - 0.92 * W);
    }
    return 512.0 * v;
}

int fpsSilex(fractalsinfos* fi, double x, double y, double z, double h, double* scalar, double amp, short octave,
             vec2* out) {
    if (octave < 0) {
        out->x = 0.25;
        out->y = 0.0;
        return 0;
    }
    const double n = fPerlinNoise3D(fi->tables, x, y, z) / 320.0;
    if (octave == 0) {
        out->x = amp * n;
        *scalar = amp * n;
        return 0;
    }
    const double o = out->x, sc = *scalar;
    // The candidate rides on octave 0's value at h = 0 and on the running surface at h = 1;
    // *scalar stays at octave 0's value throughout.
    const double v = amp * n + sc + (o - sc) * h;
    if (!(o < v - 0.05)) {
        const double t = (v - 0.05 - o) / 0.2;
        out->x = t > -0.5 ? o - 0.2 * t * t : v;
    }
    return 0;
}
