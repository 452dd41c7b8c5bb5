// The spatial noises of family f31: gradient and value noises, their fractal
// sums and multifractals, rock surfaces that z shapes, crystal, stratified,
// techno and spot noises, fractal lines and three noises that read z as
// depth. Most of them prepare the arguments of one octave driver and hand
// it a basis from the noise library.
#include <algorithm>
#include <cmath>

#include "components/shared/frequency_option.h"
#include "components/shared/lane_settings_guard.h"
#include "components/spatial/f31_components.h"
#include "components/spatial/f31_noise_work.h"
#include "components/spatial/spatial_block.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/fbm_block.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/spatial_noise_bases.h"
#include "noise/techno_cells.h"
#include "noise/value_noise.h"

namespace {

// A fractal sum of fPerlinNoise3D over the block, eight samples at a time
// (the bits of the scalar driver), then the empty rule.
void perlin_fbm_block(gfunc* node, short lane, double f, double limit, double amp, double shift) {
    LaneSlot& slot = node->lanes[lane];
    alignas(64) double r[kBlock];
    fractal3D_block_perlin(spatial_fractal(node, lane), slot.inputs[0], slot.inputs[1], slot.inputs[2], f, limit, amp,
                           shift, 0.5, r);
    const int n = block_length(node);
    for (int k = 0; k < n; ++k)
        slot.outputs[0][k] =
            spatial_sample_empty(slot.inputs[0][k], slot.inputs[1][k], slot.inputs[2][k]) ? gINFINITY : finite_or_empty(r[k]);
}

// The depth scale of the perspective noises: k = 2/d, 8 where d < 0.25.
double depth_scale(double p1, double z) {
    const double d = (p1 + 1.0) - p1 * z;
    return d < 0.25 ? 8.0 : 2.0 / d;
}

}  // namespace

// " 3D Perlin Noise": A·P(x·F + p2, y·F, z·F + p2).
void f31_PerlinNoise(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double p2 = node->params[1];
    const KVtables* t = spatial_tables(node);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return w.A * fPerlinNoise3D(t, x * w.F + p2, y * w.F, z * w.F + p2);
    });
}

void f31_PerlinNoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) noise_work3(node).A = node->params[0] / 32.0;
    frequency_option_messages(node, message, 1.0, &noise_work3(node).F);
}

// " 3D Random": three layers of gradient noise, each turned and shrunk.
void f31_random3d(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double p2 = node->params[1];
    const KVtables* t = spatial_tables(node);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        const double X = x * w.F + p2 / 2.0, Y = y * w.F, Z = z * w.F + p2;
        const double n1 = fPerlinNoise3D(t, X, Y, Z) + 370.0;
        const double X2 = 0.95 * X + 0.1 * Y - 72.64, Y2 = 0.95 * Y - 0.1 * X + 337.35, Z2 = 0.95 * Z + 0.07 * X + 0.5;
        const double n2 = fPerlinNoise3D(t, X2, Y2, Z2) + 370.0;
        const double X3 = 0.47 * X2 + 0.05 * Y2, Y3 = 0.47 * Y2 - 0.05 * X2, Z3 = 0.47 * Z2 + 0.07 * X2;
        const double n3 = fPerlinNoise3D(t, X3, Y3, Z3) + 370.0;
        return w.A * (n1 + n2 + 2.0 * n3);
    });
}

void f31_random3d_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) noise_work3(node).A = node->params[0] / 400.0;
    frequency_option_messages(node, message, 1.0, &noise_work3(node).F);
}

// " 3D Fractal noise": fBm of gradient noise.
void f31_fractalnoise(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    perlin_fbm_block(node, lane, w.F, spatial_pixel_scale(node, lane), w.A, w.v[0]);
}

void f31_fractalnoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        noise_work3(node).A = node->params[0] / 48.0;
        noise_work3(node).v[0] = node->params[1];
    }
    frequency_option_messages(node, message, 0.125, &noise_work3(node).F);
}

// " 3D Multi Perlin noise": fBm whose top frequency is F·p2, never below F.
void f31_multiperlin(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double limit = std::max(std::min(w.v[0], spatial_pixel_scale(node, lane)), w.F);
    perlin_fbm_block(node, lane, w.F, limit, w.A, 0.0);
}

void f31_multiperlin_hook(gfunc* node, short message, double*, double*, double* c) {
    NoiseWork3& w = noise_work3(node);
    frequency_option_messages(node, message, 0.25, &w.F);
    // Parameter 3's slider reaches 32 as a frequency and 100 as a wavelength.
    const double span = node->optionMode == 0 ? 32.0 : 100.0;
    switch (message) {
        case kMsgSetFromSliders:
            if (c) node->params[2] = span * *c;
            break;
        case kMsgReadSliders:
            if (c) *c = node->params[2] / span;
            break;
        case kMsgPrepare:
            w.A = node->params[0] / 128.0;
            w.v[0] = w.F * node->params[1];
            break;
        default: break;
    }
}

// " 3D Fractal Stucco": fBm of the clipped, squared gradient noise.
void f31_fractalstucco(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double shift = node->params[1], limit = spatial_pixel_scale(node, lane);
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return fractal3D_procptr(fi, fPerlinNoise3DStucco, x, y, z, w.F, limit, w.A, shift, 0.45);
    });
}

void f31_fractalstucco_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) noise_work3(node).A = 4.0 * node->params[0];
    frequency_option_messages(node, message, 1.0, &noise_work3(node).F);
}

// The three multifractals: a low-frequency unit noise of (z, y, x) varies h.
void f31_multifractal(gfunc* node, short lane) {
    const double F = noise_work3(node).F;
    const KVtables* t = spatial_tables(node);
    multifractal3d(node, lane, mf, spatial_pixel_scale(node, lane), [=](double x, double y, double z) {
        return smooth_clamped(fUnitPerlinNoise3D(t, z * F / 2.0, y * F / 2.0, x * F / 2.0) + 0.5);
    });
}

void f31_fractalstrings(gfunc* node, short lane) {
    const double F = noise_work3(node).F;
    const KVtables* t = spatial_tables(node);
    multifractal3d(node, lane, mfrivers, spatial_pixel_scale(node, lane) / 2.0, [=](double x, double y, double z) {
        return smooth_clamped(fUnitPerlinNoise3D(t, z * F / 2.0, y * F / 2.0, x * F / 2.0));
    });
}

void f31_MultiCubicFract(gfunc* node, short lane) {
    const double F = noise_work3(node).F;
    const KVtables* t = spatial_tables(node);
    multifractal3d(node, lane, mfboulders, spatial_pixel_scale(node, lane), [=](double x, double y, double z) {
        return fUnitPerlinNoise3D(t, 0.333 * z * F, 0.333 * y * F, 0.333 * x * F);
    });
}

// Shared by ids 35, 38 and 46: A = p1/64, k = 1/8.
void f31_multifractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) noise_work3(node).A = node->params[0] / 64.0;
    frequency_option_messages(node, message, 0.125, &noise_work3(node).F);
}

// " 3D Ridged Fractal": ridges sharpened where the frequency is above 1.
void f31_ridgedfractal(gfunc* node, short lane) {
    const double h = std::max(noise_work3(node).F - 1.0, 0.0);
    multifractal3d(node, lane, ridgedmountains, spatial_pixel_scale(node, lane) / 4.0,
                   [=](double, double, double) { return h; });
}

void f31_ridgedfractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) noise_work3(node).A = node->params[0] / 128.0;
    frequency_option_messages(node, message, 0.25, &noise_work3(node).F);
}

// " 3D Stratified noise": layers along y, bent by a planar fractal of x and z.
void f31_stratanoise(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double L = spatial_pixel_scale(node, lane), D = w.v[0];
    fractalsinfos* fi = spatial_fractal(node, lane);
    // The planar fractal of the eight (x, z) at once; an empty sample's value goes unused.
    const LaneSlot& slot = node->lanes[lane];
    alignas(64) double bend[kBlock];
    fractal2D_eight(fi, fPerlinNoise2D, slot.inputs[0], slot.inputs[2], w.F, L, D, 77.0, 0.5, bend);
    spatial_loop_finite_at(node, lane, [&](int k, double, double y, double) {
        return fractal1D_procptr(fi, frandom1D_linear, y + bend[k], 2.0 * w.F, L / 4.0, w.A, 35.0, 0.5);
    });
}

void f31_stratanoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        noise_work3(node).A = node->params[0] / 256.0;
        noise_work3(node).v[0] = node->params[1] / 512.0;
    }
    frequency_option_messages(node, message, 0.25, &noise_work3(node).F);
}

// " 3D Crystal noise": triangle value noise on a plane skewed by 30°, its
// octaves unshifted and doubling; the lane's settings are its own for the
// block only.
void f31_cristalnoise(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double HV = w.v[0] * w.v[1], V = w.v[1], shift = node->params[1];
    const double limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    LaneSettingsGuard guard(*fi);
    fi->shiftmul = 0.0;
    fi->lacunarity = 2.0;
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return (fractal3D_procptr(fi, ftrirandom3D, x + HV * y, V * y, z, w.F, limit, w.A, shift, 0.35));
    });
}

void f31_cristalnoise_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) {
        NoiseWork3& w = noise_work3(node);
        w.v[0] = 0.5;                         // sin 30°
        w.v[1] = 1.0 / std::cos(kPi / 6.0);  // 1/cos 30°
        w.A = node->params[0] / 512.0;
    }
    frequency_option_messages(node, message, 0.25, &noise_work3(node).F);
}

// " z ridged Fractal noise": planar ridges, flat where z ≤ 0, full from z = 4.
void f31_z_ridgedfractal(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double shift = node->params[1], limit = spatial_pixel_scale(node, lane), Q = w.v[0];
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        const double s = smooth_clamped(z / 4.0);
        return Multifractal2D_unbal_procptr(fi, fSRidgedB, x, y, shift, w.F, limit, s * w.A, (s + 0.25) * Q, 0.5, 0.94);
    });
}

void f31_z_ridgedfractal_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    NoiseWork3& w = noise_work3(node);
    w.A = node->params[0] / 64.0;
    w.F = node->params[2] / 8.0;
    w.v[0] = 1.0 / 256.0;
}

// " z Basalt rocks": sparse planar plates whose parameter is z/4.
void f31_z_multifractal(gfunc* node, short lane) {
    const double limit = std::max(spatial_pixel_scale(node, lane), 2.0 * noise_work3(node).F);
    multifractal2d(node, lane, fsparceMF, limit, 0.25);
}

void f31_z_multifractal_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_amplitude_frequency(node, message, 1.0 / 32.0, 0.25);
}

// " 3D Techno noise": the 3D techno cells from level 1.
void f31_techno3d(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const uint32_t* perm = spatial_tables(node)->perm;
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return (p1 / 128.0) * TechnoNoise1F3D(perm, x * p3 + p2, y * p3, z * p3, 1);
    });
}

// " 3D Spots": four layers of spots, the last two turned and shrunk.
void f31_spots3d(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double p2 = node->params[1];
    const KVtables* t = spatial_tables(node);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        double a = 0.0;
        const double X = x * w.F - p2, Y = y * w.F, Z = z * w.F;
        Spots3D(t, X, Y, Z, &a);
        Spots3D(t, Z + 127.5, Y + 573.5, X + 973.5, &a);
        const double X1 = 0.5 * X - 0.8660254 * Y, Y1 = 0.8660254 * X + 0.5 * Y;
        const double Y2 = 0.8660254 * Y1 - 0.5 * Z, Z2 = 0.5 * Y1 + 0.8660254 * Z;
        const double X3 = 0.75 * X1, Y3 = 0.75 * Y2, Z3 = 0.75 * Z2;
        Spots3D(t, X3, Y3, Z3, &a);
        Spots3D(t, Z3 + 327.5, Y3 + 553.5, X3 + 773.5, &a);
        return w.A * a;
    });
}

void f31_spots3d_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_amplitude_frequency(node, message, 2.0, 0.5);
}

// " z Fractal lines": crests of a planar fractal, cut off above z = π.
void f31_fractalLines(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double P = w.v[0], G = w.v[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    const KVtables* t = spatial_tables(node);
    fractalsinfos* fi = spatial_fractal(node, lane);
    const LaneSlot& slot = node->lanes[lane];
    alignas(64) double crest[kBlock];
    fractal2D_eight(fi, frandom2D, slot.inputs[0], slot.inputs[1], 4.0 * w.F, limit, 0.4, -P, 0.5, crest);
    spatial_loop_finite_at(node, lane, [&](int k, double x, double y, double z) {
        const double Xf = x * w.F, Yf = y * w.F;
        const double r = crest[k];
        const double s = 0.6 * frandom2D(t, 2.0 * Xf - G, 2.0 * Yf) + fPerlinNoise2D(t, Xf - 2.0 * G, Yf) +
                         2.0 * frandom2D(t, 0.5 * (Xf - P) + 0.33, 0.501 * Yf + 0.73) +
                         4.0 * fPerlinNoise2D(t, 0.252 * Xf + 0.15, 0.247 * (Yf + G) - 0.25) - 1335.0;
        const double v = (kPi - z) - w.A * std::fabs(r + s);
        return v >= 0.0 ? 2.0 * v : 0.0;
    });
}

void f31_fractalLines_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    NoiseWork3& w = noise_work3(node);
    w.A = node->params[0] / 256.0;
    w.v[0] = node->params[1];
    w.F = 4.0 * node->params[2];
    w.v[1] = 0.33 * w.F;
}

// " Random pers": gradient noise scaled by depth and fogged.
void f31_persrandom(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = spatial_tables(node);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        const double k = depth_scale(p1, z);
        return std::exp(-k) / 16.0 * (fPerlinNoise2D(t, x * k + p3, y * k) + 256.0 * p2);
    });
}

// " Techno pers": planar techno cells scaled by depth and fogged.
void f31_perstechno(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = spatial_tables(node);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        const double k = depth_scale(p1, z);
        return std::exp(-k) * 8.0 * (p2 + 3.0) * TechnoNoise(t, x * k + p3, y * k, 1);
    });
}

// " Turbulence pers": a warped sum of five noises scaled by depth and fogged.
void f31_persturbulence(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = spatial_tables(node);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        const double k = depth_scale(p1, z);
        double X = x * k, Y = y * k, a = 0.0, b = 0.0;
        frandom2DVector2D(t, Y / 4.0, (X + 0.6 * p3) / 4.0, &a, &b, 0.00125);
        X += a;
        Y += b;
        frandom2DVector2D(t, Y / 2.0, X / 2.0 + 0.8 * p3, &a, &b, 0.000625);
        const double X2 = X + std::fabs(a), Y2 = Y + std::fabs(b);
        frandom2DVector2D(t, Y2, X2 + 0.6 * p3, &a, &b, 0.0003125);
        const double X3 = X2 + std::fabs(a), Y3 = Y2 + std::fabs(b);
        const double s = fPerlinNoise2D(t, X3 + p3, Y3) + 0.5 * fPerlinNoise2D(t, 2.0 * (X3 + 0.8 * p3), 2.0 * Y3) +
                         0.25 * frandom2D(t, 4.0 * (X3 + 0.6 * p3), 4.0 * Y3) +
                         0.125 * frandom2D(t, 8.0 * (X3 + 0.8 * p3), 8.0 * Y3) +
                         0.0625 * frandom2D(t, 16.0 * X3 + 0.6 * p3, 16.0 * Y3);
        return std::exp(-k) / 16.0 * (256.0 * p2 + s);
    });
}
