// The f23 colour noises: random fractal colour, colour bubbles, multi-octave
// Perlin and multifractal colour, lunar rocks, grass and foliage. They read
// the lane's octave settings and pixel scale at every call. An empty x or y
// empties the sample (y is a lattice coordinate of every noise), but grass
// and foliage test nothing: only a NaN or an infinity is empty there.
#include <algorithm>
#include <cmath>

#include "components/planar/planar_block.h"
#include "components/planar_colour/f23_components.h"
#include "components/shared/pixel_scale.h"
#include "engine/core/handler_messages.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/fbm_block.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255
constexpr double kDirt[3] = {78.0, 70.0, 67.0};

struct NoiseWork {
    double v[4];
};
NoiseWork& noise_work(gfunc* node) { return *work_as<NoiseWork>(node); }

fractalsinfos* lane_fractal(gfunc* node, short lane) { return &planar_world(node)->lanes[lane].fractal; }

inline double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

// " RGB Random Fractal": m = octaves/4 coarser steps of a random colour
// vector, summed with halving weights, its saturation set by p1. The
// octave count is clamped into 2..200 first: a document's thousands of
// octaves would give an infinite start frequency and thousands of steps.
void f23_fract(gfunc* node, short lane) {
    const int octaves = std::clamp(lane_fractal(node, lane)->octave_count(), 2, kMaxOctaves);
    const int m = octaves / 4;
    const double f = std::ldexp(1.0, m) * node->params[2] * 0.5;
    const double sat = node->params[0], phase = node->params[1];
    const KVtables* t = &planar_world(node)->tables;
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        double u = x * f + phase, v = y * f;
        double a, b, c;
        frandom2DVector3D(t, u, v, &a, &b, &c, 0.00390625);
        for (int i = 0; i < m; ++i) {
            u = u * 0.5 + phase + 239.75;
            v = v * 0.5 + 183.75;
            double a2, b2, c2;
            frandom2DVector3D(t, u, v, &a2, &b2, &c2, 0.00390625);
            a = a * 0.5 + a2;
            b = b * 0.5 + b2;
            c = c * 0.5 + c2;
        }
        a += 3.6328125;
        b += 3.6328125;
        c += 3.6328125;
        const double mean = (a + b + c) * 0.33333;
        o[0] = mean + (a - mean) * sat;
        o[1] = mean + (b - mean) * sat;
        o[2] = mean + (c - mean) * sat;
    });
}

// " Color Bubbles": the colour of the nearest jittered cell, desaturated by
// p1 and shaded by its distance.
void f23_bubbles(gfunc* node, short lane) {
    const double sat = node->params[0], shade = node->params[1], w = node->params[2] * 0.25;
    const KVtables* t = &planar_world(node)->tables;
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        double d = 1.0;
        vec3 c{0.0, 0.0, 0.0};
        ColorBubble(t, x * w, y * w, &d, &c);
        const double mean = (c.x + c.y + c.z) * 0.33;
        const double L = ((1.0 - d) * 0.018 - 0.01568627451) * shade + 0.01568627451;
        o[0] = (mean + (c.x - mean) * sat) * L;
        o[1] = (mean + (c.y - mean) * sat) * L;
        o[2] = (mean + (c.z - mean) * sat) * L;
    });
}

// Shade is stored clamped into 0..1 (NaN 0).
void f23_bubbles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    double& p2 = node->params[1];
    p2 = p2 == p2 ? std::clamp(p2, 0.0, 1.0) : 0.0;
}

// " RGB Multi Perlin random": a vector fBm of 3D gradient noise about grey 4.
void f23_multiperlin(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    fractalsinfos* fi = lane_fractal(node, lane);
    const double limit = std::min(w.v[1], lane_pixel_scale(node, lane));
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        double a, b, c;
        fractal3DVector_procptr(fi, fPerlinNoise3DVector3D, x, y, 0.0, w.v[2], limit, w.v[0], 0.0, 0.5, &a, &b, &c);
        o[0] = a + 4.0;
        o[1] = b + 4.0;
        o[2] = c + 4.0;
    });
}

// A, L, F: the frequency kept at 0.00001 or more, so A's division is safe.
void f23_multiperlin_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double q = node->params[2] / 4.0;
    const double F = q >= 0.00001 ? q : 0.00001;
    NoiseWork& w = noise_work(node);
    w.v[0] = node->params[0] * 0.5 / F;
    w.v[1] = node->params[1] * F;
    w.v[2] = F;
}

// " RGB MultiFractal": a vector multifractal of 3D value noise about grey 4.
void f23_multifractal(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    fractalsinfos* fi = lane_fractal(node, lane);
    const double limit = lane_pixel_scale(node, lane), shift = node->params[1];
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        vec3 v{0.0, 0.0, 0.0};
        Multifractal3DVector_procptr(fi, frandom3DVector3D, x, y, 0.0, w.v[2], limit, w.v[0], shift, 0.75, 0.75, w.v[1],
                                     &v);
        o[0] = v.x + 4.0;
        o[1] = v.y + 4.0;
        o[2] = v.z + 4.0;
    });
}

// A, S, F; a nearly zero amplitude (or NaN) takes the largest vector scale.
void f23_multifractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    NoiseWork& w = noise_work(node);
    w.v[0] = node->params[0] * 0.005;
    const double a512 = w.v[0] * 512.0;
    w.v[1] = a512 >= 0.00001 ? 1.2 / a512 : 119999.99999999999;
    w.v[2] = node->params[2] / 4.0;
}

// The colour basis of " Lunar rocks": octave 0 sets the rock's grey; each
// later octave pulls the colour towards its own by a crater profile weighted
// by the previous octave's.
void rgblunarrock(const KVtables* t, double x, double y, double fade, double param, double* weight, short octave,
                  vec3* colour) {
    static constexpr double kTargets[7][3] = {{200, 200, 200}, {120, 120, 119}, {92, 90, 90}, {70, 67, 67},
                                              {45, 42, 40},    {100, 90, 75},    {80, 80, 78}};
    if (octave <= 0) {
        *colour = {200.0, 200.0, 200.0};
        return;
    }
    const double n = fUnitPerlinNoise3D(t, x, y, 0.0);
    double h = 0.0;
    if (n > 0.125) {
        h = (1.0 - (1.0 - n) * (1.0 - n)) * 512.0;
    } else {
        const double e = 2.0 * (0.125 - n);
        if (e < 0.5) {
            const double m = n + e * e * 0.5;
            h = (1.0 - (1.0 - m) * (1.0 - m)) * 512.0;
        }
    }
    const double w = *weight;
    double s = smoothstep(w < 0.0 ? 0.0 : w > 1.0 ? 1.0 : w);
    if (octave == 1) s = 1.0 + (s - 1.0) * 0.6;
    if (param > 0.0) s = s + (s * 0.5 + 0.4 - s) * param;
    s *= h;
    *weight = s * 0.005208333333333333;
    const double a = fade * *weight;
    const double* target = kTargets[octave < 6 ? octave : 6];
    colour->x += (target[0] - colour->x) * a;
    colour->y += (target[1] - colour->y) * a;
    colour->z += (target[2] - colour->z) * a;
}

// " Lunar rocks".
void f23_lunarrock(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    fractalsinfos* fi = lane_fractal(node, lane);
    const double limit = lane_pixel_scale(node, lane), shift = node->params[1];
    const double half = w.v[1] * 0.5, scale = w.v[0] * kColourUnit;
    const KVtables* t = &planar_world(node)->tables;
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        const double n = fUnitPerlinNoise3D(t, 0.0, y * half, x * half);
        vec3 c{0.0, 0.0, 0.0};
        RGBMultifractal2Dparam_procptr(fi, rgblunarrock, x, y, shift, (n + 1.0) * 0.5, w.v[1], limit, 1.0, 0.5, &c);
        o[0] = c.x * scale;
        o[1] = c.y * scale;
        o[2] = c.z * scale;
    });
}

void f23_lunarrock_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    noise_work(node).v[0] = node->params[0];
    noise_work(node).v[1] = node->params[2] / 8.0;
}

// " RGB grass": blades over a noisy green, dirt where the slope is steep.
// The slope is the X master input, or under the browser (program flag 0)
// the lane's host array when there is one.
void f23_slopegrass(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double G = w.v[3], p1 = node->params[0], p3 = node->params[2];
    const sfuncSystem* world = planar_world(node);
    fractalsinfos* fi = lane_fractal(node, lane);
    const double P = corrected_pixel_scale(node, lane);
    const double q = (G - P) / (0.75 * floored_divisor(G));
    const double* slope = (world->programFlag || !fi->extra) ? world->lanes[lane].masterInputs[0] : fi->extra;
    const KVtables* t = &world->tables;
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    // The noisy green of the whole block in one call of the eight-sample
    // form; dirt and empty samples leave theirs unused.
    alignas(64) double green[kBlock];
    fractal2D_eight(fi, fPerlinNoise2D, slot.inputs[0], slot.inputs[1], p3 * 0.01, p3 * 0.03, 0.18, 0.0, 0.5, green);
    for (int k = 0; k < n; ++k) {
        const double x = slot.inputs[0][k], y = slot.inputs[1][k];
        double* o[3] = {&slot.outputs[0][k], &slot.outputs[1][k], &slot.outputs[2][k]};
        if (is_non_finite_sample(x) || is_non_finite_sample(y)) {
            for (double* v : o) *v = gINFINITY;
            continue;
        }
        double sigma = slope[k] * 4.0;
        double rgb[3];
        if (sigma >= 1.0) {
            for (int c = 0; c < 3; ++c) rgb[c] = kDirt[c];
        } else {
            const double m = green[k];
            const double base[3] = {80.0 - 1.5 * m, 170.0 - 0.7 * m, 10.0 - m};
            if (!(sigma > 0.0)) sigma = 0.0;  // a NaN slope too
            if (q >= 1.0) {
                for (int c = 0; c < 3; ++c) rgb[c] = base[c];
            } else {
                double b0, b1, b2;
                frandom2DVector3D(t, w.v[0] * x + w.v[2] * y, w.v[1] * y + w.v[2] * x, &b0, &b1, &b2, p1);
                const double blades[3] = {base[0] + b0 * 0.0625, base[1] + b1 * 0.125, base[2] + b2 * 0.05263157894736842};
                for (int c = 0; c < 3; ++c) rgb[c] = q > 0.0 ? blades[c] + (base[c] - blades[c]) * q : blades[c];
            }
            for (int c = 0; c < 3; ++c) rgb[c] += sigma * (kDirt[c] - rgb[c]);
        }
        for (int c = 0; c < 3; ++c) {
            const double v = rgb[c] * kColourUnit;
            *o[c] = is_non_finite_sample(v) ? gINFINITY : v;
        }
    }
}

// The blade lattice a, b, c′ from the Skew angle, and the blade frequency G.
void f23_slopegrass_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const KVtables* t = &planar_world(node)->tables;
    const double c = TableSin(t, node->params[1] + 1.5707963267948966), s = TableSin(t, node->params[1]);
    const double G = 8.0 * node->params[2];
    NoiseWork& w = noise_work(node);
    w.v[0] = G * (2.5 * c * c + 0.4 * s * s);
    w.v[1] = G * (2.5 * s * s + 0.4 * c * c);
    w.v[2] = G * 2.1 * c * s;
    w.v[3] = G;
}

// " RGB foliage": nine turned layers of leaf noise from dark to light
// green, their contrast fading out where the leaves grow finer than a pixel.
void f23_foliage(gfunc* node, short lane) {
    const NoiseWork w = noise_work(node);
    const double C = w.v[0], F = w.v[1], hues = node->params[1];
    const double P = corrected_pixel_scale(node, lane);
    const double q = (F - 0.5 * P) / (0.75 * floored_divisor(F));
    double k = q > 1.0 ? 0.0 : 1.0 - (q > 0.0 ? q : 0.0);
    k *= C;
    const double A[2] = {20.0 + 100.0 * hues, 80.0 + 40.0 * hues};
    const double B[3] = {90.0 + 120.0 * hues, 210.0 - 170.0 * hues, 25.0 - 25.0 * hues};
    double layer[9][3];
    for (int i = 0; i < 9; ++i) {
        const double wi = i / 9.0;
        layer[i][0] = A[0] + wi * (B[0] - A[0]);
        layer[i][1] = A[1] + wi * (B[1] - A[1]);
        layer[i][2] = 15.0 + wi * (B[2] - 15.0);
    }
    const KVtables* t = &planar_world(node)->tables;
    planar_loop_n<3>(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        double rgb[3] = {0.0, 30.0, 10.0};
        double u = x, v = y;
        for (int i = 0; i < 9; ++i) {
            double alpha = 0.08553599999999997;
            if (k > 0.0) {
                const double n = std::fabs(fPerlinNoise2D(t, u * F, v * F));
                const double s = (n - 140.0 - 3.0 * i) * k + 0.18;
                alpha = s < 0.0 ? 0.0 : s > 1.0 ? 1.0 : smoothstep(s);
            }
            for (int c = 0; c < 3; ++c) rgb[c] += alpha * (layer[i][c] - rgb[c]);
            const double dv = v - 77.333;
            const double v2 = dv * 0.891007 + u * 0.45399;
            u = u * 0.891007 - dv * 0.45399 + 128.5;
            v = v2;
        }
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * kColourUnit;
    });
}

void f23_foliage_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    noise_work(node).v[0] = node->params[0] / 128.0;
    noise_work(node).v[1] = 4.0 * node->params[2];
}
