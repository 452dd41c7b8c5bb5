// The f33 solid colour textures: the point turned into an R, G, B colour in
// colour units through value-noise octaves, techno cells, spots, strata,
// bubbles, marble veins, a palette of hues or Mondrian cubes.
#include <algorithm>
#include <cmath>

#include "colour/colour_blend.h"
#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/spatial/f31_noise_work.h"
#include "components/spatial/f33_block.h"
#include "components/spatial/f33_components.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/fbm_block.h"
#include "noise/gradient_noise.h"
#include "noise/techno_cells.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"

namespace {

constexpr double kToUnit = 0.03137254901960784;  // 8/255

struct StrataWork {
    double w0, w1, w2, w3;
};
struct MarbleColours {
    normalcolor c[3];
};
struct PerlinColours {
    normalcolor c[8];
};

// The halvings of the colour fractal and the marble: a quarter of the lane's
// octave count (taken as 2..200 here), at most 20.
int halvings(gfunc* node, short lane) {
    const int octaves = std::clamp(spatial_fractal(node, lane)->octave_count(), 2, 200);
    return std::min(octaves / 4, 20);
}

// A hue of whole degrees brought into 0..359 for the colour model, which
// leaves its output alone outside it.
int hue_degrees(int h) {
    const int r = h % 360;
    return r < 0 ? r + 360 : r;
}

// The colour of a hue at the given saturation and lightness; the output is
// cleared first so that it never keeps an older colour.
normalcolor hsl_colour(int hue, int saturation, int lightness) {
    normalcolor c = {255, 0, 0, 0};
    myHSLtoRGB(hue_degrees(hue), saturation, lightness, &c);
    return c;
}

}  // namespace

// " 3D Color Fractal noise": random vectors summed from the highest
// frequency down, the last and lowest octave weighing most.
void f33_colorfractal(gfunc* node, short lane) {
    const int m = halvings(node, lane);
    const double p2 = node->params[1];
    const double F = std::trunc(std::ldexp(1.0, m) / 2.0) * node->params[2];
    const double A = node->params[0] / 256.0;
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        double a = x * F + p2, b = y * F, c = z * F;
        frandom3DVector3D(t, a, b, c, &o[0], &o[1], &o[2], A);
        for (int i = 0; i < m; ++i) {
            a = a / 2.0 + p2;
            b = b / 2.0;
            c = c / 2.0 + 0.333333;
            double u[3];
            frandom3DVector3D(t, a, b, c, &u[0], &u[1], &u[2], A);
            for (int k = 0; k < 3; ++k) o[k] = 0.4 * o[k] + u[k] + 2.0;
        }
    });
}

// " 3D Color techno noise": the techno cell's colour scaled by its value.
void f33_solidcolor2(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const uint32_t* perm = spatial_tables(node)->perm;
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        uint8_t pixel[4] = {0, 0, 0, 0};
        const double v = TechnoNoise1F3DColor(perm, x * p3 + p2, y * p3, z * p3, pixel, 1);
        const double k = v * p1 * 6.103515625e-05;
        o[0] = pixel[1] * k;
        o[1] = pixel[2] * k;
        o[2] = pixel[3] * k;
    });
}

// " 3D Color spots": four layers of coloured balls; Chroma mixes the colour
// into the grey spot density.
void f33_spots3d(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], f = node->params[2] / 2.0;
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double a = x * f - p2, b = y * f, c = z * f;
        vec3 k = {0.0, 0.0, 0.0};
        double w = 0.0;
        Spots3Dcolor(t, a, b, c, &k, &w);
        Spots3Dcolor(t, c + 127.5, b + 573.5, a + 973.5, &k, &w);
        const double a2 = 0.75 * (0.5 * a - 0.8660254 * b);
        const double e = 0.5 * b + 0.8660254 * a;
        const double b2 = 0.75 * (0.8660254 * e - 0.5 * c);
        const double c2 = 0.75 * (0.8660254 * c + 0.5 * e);
        Spots3Dcolor(t, a2, b2, c2, &k, &w);
        Spots3Dcolor(t, a2 + 827.5, b2 + 1003.5, c2 + 1273.5, &k, &w);
        const double d = 8.0 * w;
        o[0] = d + p1 * (k.z * 0.011111111111111112 - d);
        o[1] = d + p1 * (k.y * 0.011111111111111112 - d);
        o[2] = d + p1 * (k.x * 0.011111111111111112 - d);
    });
}

// " 3D Color strata stone": layers along y, bent by a planar noise of
// (x, z); each layer's brightness and tint from 1D noises of its height.
void f33_solidcolor4(gfunc* node, short lane) {
    const StrataWork w = *work_as<StrataWork>(node);
    const double s = spatial_pixel_scale(node, lane);
    fractalsinfos* fi = spatial_fractal(node, lane);
    const KVtables* t = spatial_tables(node);
    const LaneSlot& slot = node->lanes[lane];
    alignas(64) double bend[kBlock];
    fractal2D_eight(fi, fPerlinNoise2D, slot.inputs[0], slot.inputs[2], w.w2, s, w.w1, 77.0, 0.5, bend);
    f33_loop_at(node, lane, [&](int k, double, double y, double, double* o) {
        const double h = y + bend[k];
        const double v = fractal1D_procptr(fi, frandom1D, h, 2.0 * w.w2, s / 4.0, w.w3, 35.0, 0.5);
        const double q1 = frandom1D(t, 2.0 * h + 77.15);
        const double q2 = frandom1D(t, 2.0 * h * 0.87 + 977.6);
        const double q3 = frandom1D(t, 2.0 * h * 0.87 * 0.87 + 1023.3);
        o[0] = q3 * w.w0 + v;
        o[1] = q2 * w.w0 + v;
        o[2] = q1 * w.w0 + v;
    });
}

void f33_solidcolor4_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    StrataWork* w = work_as<StrataWork>(node);
    const double p1 = node->params[0];
    w->w0 = p1 / 256.0;
    w->w1 = node->params[1] / 512.0;
    w->w2 = node->params[2] / 4.0;
    w->w3 = (1.25 - p1) / 256.0;
}

// " 3D Color Bubbles": the colours of the nearest jittered cell points of
// two lattices; Amplitude acts as a saturation.
void f33_Bubbles(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], f = node->params[2] / 4.0;
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double a = x * f, b = y * f, c = z * f - p2;
        vec3 col = {8.0, 0.0, 0.0};
        double e = 0.75;
        ColorBubble3D(t, a, b, c, &e, &col);
        ColorBubble3D(t, a + 517.5, b + 17.5, c + 317.5, &e, &col);
        const double q = (col.x + col.y + col.z) * 0.33;
        const double k = (1.0 - e) * 0.02;
        o[0] = (q + p1 * (col.x - q)) * k;
        o[1] = (q + p1 * (col.y - q)) * k;
        o[2] = (q + p1 * (col.z - q)) * k;
    });
}

// " 3D Color Marble": three octave sums of value noise mix the three
// prepared colours into veins.
void f33_solidcolor5(gfunc* node, short lane) {
    const MarbleColours mc = *work_as<MarbleColours>(node);
    double C[3][3];
    for (int i = 0; i < 3; ++i) {
        C[i][0] = mc.c[i].red;
        C[i][1] = mc.c[i].green;
        C[i][2] = mc.c[i].blue;
    }
    const int m = halvings(node, lane);
    const double F = std::ldexp(1.0, m) * 0.5 * node->params[2];
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        double a = x * F, b = y * F, c = z * F;
        double tt = frandom3D(t, 0.3 * a + 517.0, 0.3 * b, 0.3 * c) - 512.0;
        double u = frandom3D(t, a + 517.0, b, c) - 512.0;
        double v = u;
        for (int i = 0; i < m; ++i) {
            a = a / 2.0 + 12.3;
            b = b / 2.0;
            c = c / 2.0 + 0.333333;
            tt = tt / 2.0 + frandom3D(t, 0.3 * a, 0.3 * b, 0.3 * c) - 512.0;
            v = v / 2.0 + frandom3D(t, a + 517.0, b, c) - 512.0;
            u = u / 2.0 + frandom3D(t, a / 2.0, b / 2.0 + 517.0, c) - 512.0;
        }
        const double G = (tt + 600.0) / 750.0;
        const double U = std::min(std::fabs(u) / 256.0 + 0.25, 1.0);
        const double V = std::min(std::fabs(v) * 0.005, 1.0);
        for (int k = 0; k < 3; ++k) o[k] = (C[1][k] + V * (C[2][k] + U * (G * C[0][k] - C[2][k]) - C[1][k])) * kToUnit;
    });
}

void f33_solidcolor5_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const int h = sat_trunc_i16(360.0 * node->params[0] + 360.0);
    const double p2 = node->params[1];
    auto low_byte = [](double v) { return static_cast<int>(static_cast<uint8_t>(sat_trunc_i32(v))); };
    MarbleColours* mc = work_as<MarbleColours>(node);
    mc->c[0] = hsl_colour(h, low_byte(100.0 * p2), 150);
    mc->c[1] = hsl_colour(h + 30, low_byte(250.0 * p2), 70);
    mc->c[2] = hsl_colour(h + 60, low_byte(160.0 * p2), 128);
}

// " 3D Color Perlin noise": two Perlin noises pick a place on a gradient of
// eight hues.
void f33_colorperlin(gfunc* node, short lane) {
    const PerlinColours pc = *work_as<PerlinColours>(node);
    const double F = node->params[2];
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double g1 = fPerlinNoise3D(t, x * F, y * F, z * F);
        const double g2 = fPerlinNoise3D(t, 0.47 * x * F + 712.3, 0.47 * y * F, 0.47 * z * F + 512.6);
        const double at = (g1 + g2 + 700.0) / 1200.0;
        double rgb[3];
        fcolorgradient(pc.c, 8, at == at ? at : 0.0, &rgb[0], &rgb[1], &rgb[2]);
        for (int k = 0; k < 3; ++k) o[k] = rgb[k] * kToUnit;
    });
}

void f33_colorperlin_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const int h = sat_trunc_i16((node->params[0] + 1.0) * 360.0);
    const double p2 = node->params[1];
    constexpr int kOffsets[8] = {0, 18, 36, 54, 9, 27, 45, 63};
    constexpr uint8_t kBaseGreys[8] = {0, 0, 84, 0, 168, 0, 252, 0};
    PerlinColours* pc = work_as<PerlinColours>(node);
    for (int i = 0; i < 8; ++i) {
        const normalcolor hue = hsl_colour(h + kOffsets[i], 255, 128);
        const normalcolor base = {255, kBaseGreys[i], kBaseGreys[i], kBaseGreys[i]};
        ColorLERP(&pc->c[i], &base, &hue, p2);
    }
}

// " 3D Color Mondrian ": coloured cubes with black borders.
void f33_mondriancolor(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = spatial_tables(node);
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        uint8_t pixel[4] = {0, 0, 0, 0};
        Mondrian3DColor(t, x * p3 + p2, y * p3, z * p3 + 0.5, pixel, p1);
        o[0] = pixel[1] * kToUnit;
        o[1] = pixel[2] * kToUnit;
        o[2] = pixel[3] * kToUnit;
    });
}
