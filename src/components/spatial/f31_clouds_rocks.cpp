// Clouds, rocks and the ocean of family f31: each drives an octave driver
// with a basis of its own and adds what its material needs (warps, bands,
// a second noise for variation, a fade near the pixel-size limit).
#include <algorithm>
#include <cmath>

#include "components/shared/frequency_option.h"
#include "components/shared/lane_settings_guard.h"
#include "components/spatial/f31_components.h"
#include "components/spatial/f31_noise_work.h"
#include "components/spatial/spatial_block.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "noise/accumulating_drivers.h"
#include "noise/cellular3d.h"
#include "noise/cloud_rock_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/value_noise.h"

// " 3D Lunar rocks": craters whose softening a slow unit noise varies.
void f31_lunarrock(gfunc* node, short lane) {
    const double F = noise_work3(node).F;
    const KVtables* t = spatial_tables(node);
    multifractal3d(node, lane, lunarrock, spatial_pixel_scale(node, lane), [=](double x, double y, double z) {
        return (fUnitPerlinNoise3D(t, z * F / 2.0, y * F / 2.0, x * F / 2.0) + 1.0) / 2.0;
    });
}

// " 3D Bubble rocks".
void f31_bubblerock(gfunc* node, short lane) {
    multifractal3d(node, lane, bubblerock, spatial_pixel_scale(node, lane), [](double, double, double) { return 0.0; });
}

// Shared by the lunar and bubble rocks: A = p1/64, k = 1/8.
void f31_rocks_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) noise_work3(node).A = node->params[0] / 64.0;
    frequency_option_messages(node, message, 0.125, &noise_work3(node).F);
}

// " 3D Fractal Silex noise": flint carved octave by octave.
void f31_fractsilex(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double h = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        vec2 out{0.0, 0.0};
        MFPV2d_procptr(fi, fpsSilex, x, y, z, 0.0, h, w.F, limit, 0.4, &out);
        return out.x * w.A;
    });
}

void f31_fractsilex_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_amplitude_frequency(node, message, 4.0, 0.25);
}

// " 3D fractal Bubbles": roughness and parameter 3 also bound the octaves.
void f31_fractBubble3d(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double T = w.v[0], h = 1.25 - 0.5 * node->params[1];
    const double limit = std::min(T, spatial_pixel_scale(node, lane) / 4.0);
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        vec2 out{0.0, 0.0};
        MFPV2d_procptr(fi, fp3dfractBubbles, x, y, z, 0.0, h, w.F, limit, 0.7, &out);
        return w.A >= 0.0 ? w.A * out.x : (out.x - 0.33) * w.A;
    });
}

void f31_fractBubble3d_hook(gfunc* node, short message, double*, double*, double*) {
    NoiseWork3& w = noise_work3(node);
    if (message == kMsgPrepare) {
        const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
        w.A = 15.0 * p1 * (0.55 * p2 + 0.75);
        w.v[0] = p3 * (7.0 * p2 + 1.0);  // p3 as stored, whatever the option mode
    }
    frequency_option_messages(node, message, 0.25, &w.F);
}

// " z Stone Clusters ": planar stones whose size z selects.
void f31_stonescluster(gfunc* node, short lane) {
    multifractal2d(node, lane, fpnoise_zstonescluster, spatial_pixel_scale(node, lane) / 2.0, 0.5);
}

void f31_stonescluster_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_amplitude_frequency(node, message, 1.0 / 128.0, 0.25);
}

// " 3D Altocumulus Clouds": banded ripples over a warped multifractal.
void f31_altocumulus(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double p2 = node->params[1], L = spatial_pixel_scale(node, lane);
    const KVtables* t = spatial_tables(node);
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        const double Fb = 0.045 * w.F, xb = x * Fb, s = y + z;
        const double m = 2.5 - (frandom2D(t, 1.5 * xb, 0.7 * s * Fb) + 0.5 * frandom2D(t, 3.0 * xb, 1.4 * s * Fb)) / 420.0;
        const double b = 0.5 + 0.5 * smooth_clamped(m);
        double a1 = 0.0, a2 = 0.0;
        frandom3DVector3D(t, xb, y * Fb, z * Fb, &a1, &a2, nullptr, 0.002);
        const double Q = x + a1, V = 0.5 * s + a2;
        frandom3DVector3D(t, 2.1 * xb, 2.1 * y * Fb, 2.1 * z * Fb, &a1, &a2, nullptr, 0.001);
        const double Q2 = Q + a1, V2 = V + a2;
        const double d = fPerlinDunes(t, Q2 * w.F, V2 * w.F, p2);
        const double e = rounded_abs_1(1.68 * d);
        fi->scratch[kAltocumulusBandSlot] = m;
        const double M =
            Multifractal3Dparam_procptr(fi, fpnoise3d_altocumulus, x, y, z, 0.33, 1.0, 1.5 * w.F, L, 2.4, 0.51);
        return w.A * ((e + M) * b + m + 0.25);
    });
}

void f31_altocumulus_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_amplitude_frequency(node, message, 1.0, 1.0);
}

// " 3D Fractal Puffy Clouds": octaves unturned and shifted by 1.24 for the
// block; the lane's own settings come back after it.
void f31_puffyClouds(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double shift = node->params[1], limit = spatial_pixel_scale(node, lane) / 2.0;
    fractalsinfos* fi = spatial_fractal(node, lane);
    LaneSettingsGuard guard(*fi);
    fi->rotsin = 0.0;
    fi->shiftmul = 1.24;
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        return Multifractal3Dparam_procptr(fi, fpnoise3d_stratopuffycumulus, x, y, z, shift, 1.0, w.F, limit, w.A,
                                           0.52);
    });
}

void f31_puffyClouds_hook(gfunc* node, short message, double*, double*, double*) {
    prepare_amplitude_frequency(node, message, 2.0, 0.125);
}

// " 3D Ocean": a swell of gradient noise, faded out near the limit, plus
// ridged wavelets; z moves both, so it serves as time.
void f31_ocean(gfunc* node, short lane) {
    const NoiseWork3 w = noise_work3(node);
    const double B = w.v[0], G = w.v[1], Lq = spatial_pixel_scale(node, lane) / 4.0;
    // The swell's fade is the same for the whole block.
    const double phi = w.F > Lq ? (w.F - Lq) / (w.F * kBandlimit2) : 0.0;
    const bool swell = !(phi >= 1.0);
    const KVtables* t = spatial_tables(node);
    fractalsinfos* fi = spatial_fractal(node, lane);
    spatial_loop_finite(node, lane, [=](double x, double y, double z) {
        double W = 0.0;
        if (swell) {
            const double u = 0.6 * x + 0.45 * y;
            const double n = w.A * fPerlinNoise3D(t, x * G + 3.5 * z, u * G + 3.3 * z, z);
            W = phi > 0.0 ? n * (1.0 - phi) : n;
        }
        const double M = Multifractal3Dparam_procptr(fi, oceanwavelets, x, y, 0.67 * z, 0.0, 0.56, w.F, Lq, B, 0.4);
        return M + W;
    });
}

void f31_ocean_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    NoiseWork3& w = noise_work3(node);
    w.A = node->params[0] / 256.0;
    w.v[0] = node->params[1];
    w.F = node->params[2];
    w.v[1] = 0.4 * node->params[2];
}
