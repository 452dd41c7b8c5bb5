/*
 * Evaluates single octaves of 3D and planar rock noise, plus two bases that carry no weight. The
 * multifractal ones bend a gradient noise into plates, ridges or channels, scale or cap it by the
 * weight from the octave before, and store a new weight, so octaves must run in rising order for
 * each sample. Creases are rounded by short parabolas whose ends match the neighbouring pieces.
 */
#include "noise/spatial_noise_bases.h"

#include <cmath>

#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/unit_noise2d.h"

namespace {

// C(t): 0 below 0, 1 above 1, t²·(3 − 2t) between.
double clamped_smooth(double t) {
    if (t < 0.0) return 0.0;
    if (t > 1.0) return 1.0;
    return t * t * (3.0 - 2.0 * t);
}

// R(v): |v|, raised to v² + 0.25 below 0.5.
double rounded_abs_unit(double v) {
    const double a = std::fabs(v);
    // The pieces meet at 0.5 with slope 1, and the least value is 0.25, not 0.
    return a >= 0.5 ? a : a * a + 0.25;
}

}  // namespace

double fPerlinNoise3DStucco(const KVtables* t, double x, double y, double z) {
    const double v = fPerlinNoise3D(t, x, y, z) + 80.0;
    if (v < 0.0) return 0.0;
    const double s = 0.0025 * v;
    return s * s;
}

double mf(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave) {
    const double n = fPerlinNoise3D(fi->tables, x, y, z);
    if (octave == 0) return n + h + 1.0;
    double w = *weight;
    if (octave == 1) w = 0.5 * w + 0.5;
    // h moves the weight towards 0.4w + 0.6, so at h = 1 a weight of 0 still gives 0.6.
    if (h > 0.0) w = w + (0.4 * w + 0.6 - w) * h;
    const double v = w * n;
    *weight = v / 128.0;
    return v;
}

double mfboulders(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave) {
    const double n = fPerlinNoise3D(fi->tables, x, y, z);
    if (octave == 0) return n + h + 1.0;
    const double u = rounded_abs_unit(n / 64.0);
    double w = clamped_smooth(*weight);
    // Only octave 1 is softened: t is 0.65 there, lifting w = 0 to 0.35, and already 1.05 at
    // octave 2.
    const double t = 0.25 + 0.4 * octave;
    if (t < 1.0) w = 1.0 + (w - 1.0) * t;
    const double v = (0.9 * w + 0.1) * 75.0 * (u - 0.25);
    *weight = v / 128.0;
    return v;
}

double mfrivers(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave) {
    const double e = std::fabs(fPerlinNoise3D(fi->tables, x, y, z)) - 8.0;
    double v;
    if (e < 80.0) {
        v = kPi * e;
    } else {
        const double t = (80.0 - e) / 80.0;
        // The bank levels off at 100π: at e = 120, t is −0.5 and 120 − 80 · 0.25 = 100.
        v = t <= -0.5 ? 314.1592653589793 : kPi * (e - 80.0 * t * t);
    }
    if (h > 0.0) v = v + (e - v) * h;
    if (octave == 0) return v;
    v = v * clamped_smooth(*weight);
    *weight = v / 128.0;
    return v;
}

double ridgedmountains(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave) {
    const double o = 0.85 + 0.13 * h;
    double r = o - std::fabs(fUnitPerlinNoise3D(fi->tables, x, y, z));
    if (r >= o - 0.015) {
        const double t = (o - 0.015 - r) / 0.03;
        // Rounds the crest; at r = o both pieces give o − 0.0075.
        r = t <= -0.5 ? o - 0.0075 : r - 0.03 * t * t;
    }
    if (!(r >= 0.0)) return 0.0;
    // A crest height of 0 (h = −0.85/0.13) has no ridge to measure against.
    const double s = o > 0.0 ? r / o : 0.0;
    const double q = s * s;
    if (octave == 0) {
        *weight = q;
        return 512.0 * q;
    }
    const double W = *weight;
    // h = 0 uses the old weight as it is, h = 1 ignores it.
    const double v = (W + (1.0 - W) * h) * q;
    *weight = v;
    return 512.0 * v;
}

double fsparceMF(fractalsinfos* fi, double x, double y, double h, double* weight, short octave) {
    double n;
    unit_noise2d(fi->tables, x, y, &n);
    double u = rounded_abs_unit(n);
    if (octave == 0) {
        u = u + h;
        double r = u;
        if (!(u > -0.425)) {
            const double t = (-0.425 - u) / 0.3;
            // The slope eases from 1 to 0.3, and the pieces meet at u = −0.575 with −0.5225.
            r = t >= 0.5 ? 0.3 * u - 0.35 : u + 0.21 * t * t;
        }
        *weight = r;
        return 64.0 * r;
    }
    if (octave <= 15) u = u + h * (16 - octave) / 16.0;
    if (u <= -0.425) {
        const double t = (-0.425 - u) / 0.3;
        // Later octaves have a flat floor instead, reached at u = −0.575 where −0.575 + 0.3 · 0.25
        // = −0.5.
        u = t >= 0.5 ? -0.5 : u + 0.3 * t * t;
    }
    const double W = *weight;
    *weight = u;
    // The weight above was stored before this cap, so the next octave is limited by the uncapped
    // u. The cap reaches W at u = W + 0.005.
    if (u >= W - 0.005) {
        const double t = (W - 0.005 - u) / 0.02;
        u = t <= -0.5 ? W : u - 0.02 * t * t;
    }
    return 64.0 * u;
}

double fSRidgedB(const KVtables* t, double x, double y) {
    double n;
    unit_noise2d(t, x, y, &n);
    const double r = 16.0 - rounded_abs_unit(32.0 * n);
    if (r > 0.25) return 16.0 * r;
    const double d = 0.25 - r;
    // At d = 0.5, r + d² is −0.25 + 0.25 = 0, so the foot has no step.
    return d >= 0.5 ? 0.0 : 16.0 * (r + d * d);
}
