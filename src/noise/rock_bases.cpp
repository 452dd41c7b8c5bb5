/*
 * Computes one octave of a rock height field per call, shaping gradient noise at (x, y) into a
 * height and a weight for the next octave. Octave 0 must run first for a sample, then the others
 * upwards with the same record and weight pointer, because it sets the weight and, in two
 * procedures, the param slots read later. Each height depends on the old weight, so that is read
 * before the new one is stored.
 */
#include "noise/rock_bases.h"

#include <algorithm>
#include <cmath>

#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "noise/unit_noise2d.h"

namespace {

// The unit gradient noise, 0 where its guard fires.
inline double unit_noise(const KVtables* t, double u, double v) {
    double n;
    unit_noise2d(t, u, v, &n);
    return n;
}

// S(t) clamped: 0 below 0, 1 above 1.
inline double clamped_fade(double t) {
    if (t < 0.0) return 0.0;
    if (t > 1.0) return 1.0;
    return fade_s(t);
}

// One sheared fault of the sharp rock: 1 − q² with q = 1.25 − ρ(|π·n|);
// q = 1 where the noise's guard fires.
inline double fault(const KVtables* t, double u, double v) {
    double n;
    const double q = unit_noise2d(t, u, v, &n) ? 1.25 - rounded_abs(std::fabs(kPi * n)) : 1.0;
    // Far from the noise's zero line q drops below 0 and 1 − q² would fall again (q = −0.5 gives
    // 0.75), so the result is held at 1.
    return q > 0.0 ? 1.0 - q * q : 1.0;
}

}  // namespace

double fpnoise_sparcefractale(fractalsinfos* fi, double x, double y, double param, double* weight, short octave) {
    // The threshold moves from param towards 0.5 as the carried weight falls.
    double c = 1.0, tf = 1.0;
    if (octave > 0) {
        c = *weight;
        // From octave 7 on the factor is 0 and the threshold is 0.5 whatever param is. Before
        // that, param 0.9 with weight 0.5 at octave 3 gives 0.5 + 0.4 · 0.5 = 0.7.
        tf = octave <= 5 ? c : octave == 6 ? 0.8 * c : 0.0;
    }
    const double n = fsparcePerlinNoise2D(fi->tables, x, y, 0.5 + (param - 0.5) * tf);
    const double n8 = 8.0 * n;
    const double w = n8 < 1.0 ? 1.0 - fade_s(n8) : 0.0;
    double value;
    if (octave == 0) {
        *weight = w;
        value = n;
    } else if (octave <= 6) {
        *weight = c * w;
        value = n + (c * n - n) * 0.9 * (param + 0.5);
    } else {
        // This is n · (1 − 0.7c). The weight is not stored here, so these octaves all use the one
        // octave 6 left.
        value = n + c * (0.3 * n - n);
    }
    return 256.0 * value;
}

double fpnoise_bubblerock2D(fractalsinfos* fi, double x, double y, double, double* weight, short octave) {
    const double n = unit_noise(fi->tables, x, y);
    // Where the guard fires n = 0, so the profile is 0.
    const double b = clamped_fade(2.7 * std::fabs(n) - 0.4);
    double value;
    if (octave == 0) {
        value = b;
        *weight = 1.0 - b;
    } else {
        // A weight of 0 from octave 0, where b was 1, stays 0 through the product. A weight above
        // 0 keeps 0.06 of itself even where b is 1.
        const double c = *weight;
        value = b * c;
        *weight = (1.06 - b) * c;
    }
    return 512.0 * value;
}

double fpnoise_lunarrock2D(fractalsinfos* fi, double x, double y, double param, double* weight, short octave) {
    const KVtables* t = fi->tables;
    if (octave == 0) {
        *weight = 1.0;
        return fPerlinNoise2D(t, x, y) + param + 1.0;
    }
    double n;
    const double u = unit_noise2d(t, x, y, &n) ? smax_h(n, 0.0, 0.125) : 0.03125;
    const double r = 1.0 - u;
    double v = 512.0 * (1.0 - r * r);
    // The stored weight is v / 128 and can exceed 1, hence the clamp.
    double c = clamped_fade(*weight);
    if (octave == 1) c = 0.5 + 0.5 * c;
    if (param > 0.0) c = c + (0.6 * c + 0.3 - c) * param;
    // The added 0.1 keeps some height, and so some weight, where c is 0.
    v = v * (c + 0.1);
    *weight = v * 0.0078125;
    return v;
}

double fpnoise_stonescluster(fractalsinfos* fi, double x, double y, double, double* weight, short octave) {
    const KVtables* t = fi->tables;
    double c;
    if (octave == 0) {
        // The slow fields of this sample, kept for its later octaves.
        double a, b;
        fi->param1() = unit_noise2d(t, 0.7 * y, 0.7 * x, &a) ? 0.64 * a - 1.3 : -1.3;
        fi->param2() = unit_noise2d(t, 0.2 * x, 0.2 * y, &b) ? std::max(0.0, 5.5 * (b + 0.9)) : 4.95;
        c = 1.0;
        *weight = 1.0;
    } else {
        c = *weight;
    }
    const double s0 = fi->param1(), s1 = fi->param2();
    // Stones come from the octaves within 3 of the level s1.
    const double g = 0.4 * (3.0 - std::fabs(double(octave) - s1));
    double value = 0.0;
    // Octaves outside this range pass the weight on unchanged.
    if (g > 0.0) {
        const double level = g > 1.0 ? s0 + 1.0 : s0 + fade_s(g);
        const double n = fsparcePerlinNoise2D(t, x, y, 0.5 + (level - 0.5) * c);
        value = smin_h(n, 0.2, 0.075);
        const double n20 = 20.0 * n;
        double w = n20 <= 1.0 ? 1.0 - fade_s(n20) : 0.0;
        if (octave >= 1) w = w * c;
        *weight = w;
    }
    // Grit at the octaves above the stone level.
    const double k = double(octave) - 1.0 - std::trunc(s1);
    if (k > 0.0) {
        const double m = std::min(k, 0.5) * fsparcePerlinNoise2D(t, 1.5 * x, 1.5 * y, 0.45);
        // c is the weight read on entry, not the one just stored; at c = 1 only 0.09 of the grit
        // remains.
        value = value + m * (1.0 - 0.91 * c);
    }
    return 512.0 * value;
}

double fpnoise_sharpdrock(fractalsinfos* fi, double x, double y, double param, double* weight, short octave) {
    const KVtables* t = fi->tables;
    // High octaves are plain noise without faults. The split also keeps F below between 10 and
    // 3.7, so 0.3 / F has no zero divisor.
    if (octave >= 10) {
        const double w = *weight;
        if (w <= 0.0) return 0.0;
        const double nc = unit_noise(t, x + 0.25 * y, y);
        *weight = w + 0.5 * (nc * w - w);
        return 512.0 * nc * w;
    }
    double s0, w, tt;
    if (octave == 0) {
        *weight = param;
        s0 = 3.0 * param;
        fi->param1() = s0;  // the offset that moves the whole pattern, for later octaves
        w = param;
        tt = param;
    } else {
        s0 = fi->param1();
        w = *weight;
        // Faults vanish at weights up to 0.1 and have full strength from 0.3.
        tt = 5.0 * (w - 0.1);
    }
    double ridge = 0.0, value = 0.0;
    if (tt > 0.0) {
        const double a = tt > 1.0 ? 1.0 : fade_s(tt);
        const double X = x + s0, Y = y + s0;
        // Two faults on sheared axes whose shear changes with the octave.
        const double F = 10.0 - 0.7 * double(octave);
        // F · G is 0.3 at each octave, while G alone grows from 0.03 at octave 0 to about 0.081 at
        // octave 9.
        const double G = 0.3 / F;
        const double p1 = fault(t, (X + F * Y) * G, F * Y * G);
        const double p2 = fault(t, F * X * G, (Y - F * X) * G);
        ridge = smin_h(p1, p2, 0.1) * a;
        value = 512.0 * ridge;
    }
    *weight = w + 0.3 * (ridge - w);
    return value;
}

double fpnoise_fridgedtomfe(fractalsinfos* fi, double x, double y, double param, double* weight, short octave) {
    const KVtables* t = fi->tables;
    // F is 1 at octave 2, so from octave 3 the ridge blends into R; from octave 14 only R is left.
    const double F = (14.0 - double(octave)) / 12.0;
    const double R = octave < 2 ? 0.0 : 2.0 * unit_noise(t, 2.0 * x + 33.5, 2.0 * y + 1.5);
    double v = R;
    if (F > 0.0) {
        double N = unit_noise(t, x, y);
        if (octave == 0) N = N + 0.5 * unit_noise(t, 2.0 * x + 73.5, 2.0 * y - 33.5);
        const double s = smin_h(0.85 - std::fabs(N), 0.8425, 0.0075);
        const double q = s / 0.85;
        v = s >= 0.0 ? q * q : 0.0;
        if (octave == 0) {
            // A sine of x bent by a slow noise.
            const double m = 8.0 * unit_noise(t, 0.56 * x, 0.54 * y);
            const double r = smin_h(0.25 * rounded_abs(std::fabs(3.0 * std::sin(2.0 * x) + m)), 1.0, 0.25);
            const double e = r * v;
            *weight = e + (0.7 * e + 0.3 - e) * param;
            return 512.0 * e - 24.0;
        }
        if (F < 1.0) v = R + (v - R) * F;
    }
    const double w = *weight;
    // With param 1 the weight carries over unchanged, with param 0 it becomes e. The 0.01 lets a
    // little ridge through at weight 0.
    const double e = (1.3 * w + 0.01) * v;
    *weight = e + (w - e) * param;
    return 512.0 * e - 24.0;
}
