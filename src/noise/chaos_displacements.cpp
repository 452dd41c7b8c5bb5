/*
 * Displacement vectors come from shaping Perlin noise one component at a time and from merging
 * octaves by a smooth maximum instead of a plain sum. The driver calls its basis once per octave
 * with the amplitude already signed and faded, lets *out receive that octave, and writes the
 * finished sum there last. The bases draw their noise at a fixed amplitude, so the shape
 * thresholds do not move with the caller's amplitude.
 */
#include "noise/chaos_displacements.h"

#include <cmath>

#include "noise/gradient_noise.h"

namespace {

// The octave turn of the smooth-maximum driver, used as written.
constexpr double kCos30 = 0.8660254;

}  // namespace

double ceil_step(double n) {
    double v = n + 0.5;
    if (v > 1.0) return 0.5;
    if (v < 0.0) v = 0.0;
    return v * v * (3.0 - 2.0 * v) - 0.5;
}

double soft_threshold(double n) {
    double v = std::fabs(n) - 1.75;
    if (v <= 0.0625) {
        // At |n| = 1.75 v is 0 and t = 0.25, which gives 0.015625; at |n| = 1.6875 t = 0.5 and the
        // parabola has just reached 0.
        const double t = 4.0 * (0.0625 - v);
        v = t < 0.5 ? v + 0.25 * t * t : 0.0;
    }
    return v;
}

double ridge_profile(double n) {
    const double a = std::fabs(n) < 0.5 ? n * n + 0.25 : std::fabs(n);
    const double u = 0.1 * a - 0.5;
    return u < 0.0 ? u * u : 0.0;
}

double smooth_max(double a, double r, double k) {
    if (k <= 0.0) return r;
    const double d = r - a, w = k / 4.0;
    if (d < -w) return a;
    // At d = w the parabola yields a + 4w²/k = a + w = r, so there is no jump; for a = r it lies
    // k/16 above both.
    if (d < w) return a + (d + w) * (d + w) / k;
    return r;
}

void turbulence2DVectorMAX(const KVtables* t, VectorNoiseProc2D basis, double x, double y, double frequency,
                           double limit, double amplitude, double phase, double gain, double feedback, vec3* out,
                           short octaves) {
    const int n = octaves < kMaxOctaves ? octaves : kMaxOctaves;
    double sx = 0.0, sy = 0.0, px = 0.0, py = 0.0, k = kPi;
    // An octave at the current settings, combined into the sum.
    auto octave = [&](double amp) {
        basis(t, frequency * x + feedback * px, frequency * (y - phase) + feedback * py, &out->x, &out->y, amp);
        const double rx = out->x, ry = out->y;
        // Even a zero first octave raises the sum: sx = 0, rx = 0 and k = π give π/16, about
        // 0.196.
        sx = smooth_max(sx + 0.25 * rx, rx, k);
        sy = smooth_max(sy + 0.25 * ry, ry, k);
    };
    // Beyond limit × lacunarity even the first octave's fade would be
    // negative, an inverted octave: nothing is added.
    if (n > 0 && !(frequency >= limit * kLacunarity1)) {
        if (frequency > limit) {
            octave(amplitude * octave_fade(frequency, limit, kBandlimit1));
        } else {
            for (int i = 0;;) {
                octave(amplitude);
                if (++i >= n) break;
                // The phase moves before the turn below, so x and y rotate about the new phase
                // point, not the one just sampled.
                phase = 1.33 * phase + kPi;
                frequency = kLacunarity1 * frequency;
                px = sx;
                py = sy;
                k = k * gain;
                // With a positive gain the sign alternates from octave to octave, while a gain
                // below 1 also tightens the knee k.
                amplitude = -amplitude * gain;
                const double xOld = x;
                x = kCos30 * x - 0.5 * (y - phase);
                y = kCos30 * (y - phase) + 0.5 * xOld + phase;
                if (frequency > limit) {
                    octave(amplitude * octave_fade(frequency, limit, kBandlimit1));
                    break;
                }
            }
        }
    }
    out->x = sx;
    out->y = sy;
}

void fcubicCeil(const KVtables* t, double x, double y, double* ox, double* oy, double amplitude) {
    double nx, ny;
    fPerlinNoise2DVector2D(t, x, y, &nx, &ny, 4.0);
    *ox = amplitude * ceil_step(nx);
    *oy = amplitude * ceil_step(ny);
}

void ftnoise(const KVtables* t, double x, double y, double* ox, double* oy, double amplitude) {
    double nx, ny;
    fPerlinNoise2DVector2D(t, x, y, &nx, &ny, 10.0);
    *ox = amplitude * soft_threshold(nx);
    *oy = amplitude * soft_threshold(ny);
}

void fPerlinNoise2DVector2D_ridged(const KVtables* t, double x, double y, double* ox, double* oy, double amplitude) {
    double nx, ny;
    fPerlinNoise2DVector2D(t, x, y, &nx, &ny, 10.0);
    *ox = amplitude * ridge_profile(nx);
    *oy = amplitude * ridge_profile(ny);
}
