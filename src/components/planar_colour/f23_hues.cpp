// The f23 hue fields and " String noise": small colour tables built on
// message 8 from a hue rotation and a saturation, read along rings, bands,
// the angle about the origin, soft noise blends or noise lines. An empty x
// empties the sample; so does an empty y where y becomes a noise lattice
// coordinate (soft random hues, string noise).
#include <cmath>
#include <cstdint>

#include "colour/colour_blend.h"
#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/planar/planar_block.h"
#include "components/planar_colour/f23_components.h"
#include "engine/core/handler_messages.h"
#include "noise/gradient_noise.h"
#include "platform/angle.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255

// Up to eight colours of a hue table.
struct HueTable {
    normalcolor c[8];
};
HueTable& hue_table(gfunc* node) { return *work_as<HueTable>(node); }

// The shared hue base trunc(p1 × 240 + 360), kept as a 16-bit integer.
int hue_base(double p1) { return static_cast<int16_t>(static_cast<uint16_t>(sat_trunc_i32(p1 * 240.0 + 360.0))); }

// HSL of a hue reduced into 0..359 (a hue of 360 or more would leave the
// colour as it was), into a colour cleared first.
normalcolor hsl(int64_t hue, int saturation, int lightness) {
    normalcolor c{255, 0, 0, 0};
    int64_t h = hue % 360;
    if (h < 0) h += 360;
    myHSLtoRGB(static_cast<int>(h), saturation, lightness, &c);
    return c;
}

normalcolor grey(int level) {
    const uint8_t v = static_cast<uint8_t>(level);
    return {255, v, v, v};
}

normalcolor lerp_colour(normalcolor a, normalcolor b, double t) {
    normalcolor out;
    ColorLERP(&out, &a, &b, t);
    return out;
}

// The table's gradient at t in 0..255 channels (a NaN position reads 0).
void table_at(const HueTable& h, int count, double t, double* rgb) {
    fcolorgradient(h.c, count, t == t ? t : 0.0, &rgb[0], &rgb[1], &rgb[2]);
}

void to_units(const double* rgb, double* o) {
    for (int c = 0; c < 3; ++c) o[c] = rgb[c] * kColourUnit;
}

// The table's first four colours as 0..255 doubles.
void first_colours(const HueTable& h, double (&c)[4][3]) {
    for (int i = 0; i < 4; ++i) {
        c[i][0] = h.c[i].red;
        c[i][1] = h.c[i].green;
        c[i][2] = h.c[i].blue;
    }
}

inline double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

// " RGB concentric hues ": rings about the origin, C6 at the centre, black
// where d·p3 = π, the colours climbing again slowly beyond.
void f23_concentrichues(gfunc* node, short lane) {
    const HueTable h = hue_table(node);
    const double f = node->params[2];
    planar_loop_n<3>(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double r = kPi - std::sqrt(x * x + y * y) * f;
        if (r < 0.0) r = std::log(1.0 - r) * 0.25;
        double rgb[3] = {0.0, 0.0, 0.0};
        if (r > 0.0) table_at(h, 7, r / kPi, rgb);
        to_units(rgb, o);
    });
}

void f23_concentrichues_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const int h0 = hue_base(node->params[0]);
    const int s = sat_trunc_i32(node->params[1] * 255.0) & 255;
    HueTable& t = hue_table(node);
    t.c[0] = hsl(h0, s, 0);
    t.c[1] = hsl(h0, s, 64);
    t.c[2] = hsl(h0, s, 128);
    t.c[3] = hsl(h0 + 30, s, 128);
    t.c[4] = hsl(h0 + 55, s, 128);
    t.c[5] = hsl(h0 + 60, s, 160);
    t.c[6] = hsl(h0 + 60, s, 192);
}

// " RGB linear hues": bands along |x|, inverted below y = 0, pulled to the
// band colour K near y = 0 (K exactly on it).
void f23_linearhues(gfunc* node, short lane) {
    const HueTable h = hue_table(node);
    const double k[3] = {double(h.c[7].red), double(h.c[7].green), double(h.c[7].blue)};
    const double w = node->params[2] / kPi;
    planar_loop_n<3>(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double u = w * y;
        double rgb[3];
        table_at(h, 7, std::fabs(x) * w, rgb);
        if (u < 0.0)
            for (double& c : rgb) c = 255.0 - c;
        const double au = std::fabs(u);
        if (au < 0.125)
            for (int c = 0; c < 3; ++c) rgb[c] = k[c] + (rgb[c] - k[c]) * 8.0 * au;
        to_units(rgb, o);
    });
}

void f23_linearhues_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const int h0 = hue_base(node->params[0]);
    HueTable& t = hue_table(node);
    for (int i = 0; i < 7; ++i) t.c[i] = hsl(h0 + 10 * i, 255, 128);
    t.c[7] = hsl(h0 + 30, 255, 128);
    for (int i = 0; i < 7; ++i) t.c[i] = lerp_colour(grey(42 * i), t.c[i], node->params[1]);
}

// " RGB radial hues": a colour wheel about the origin.
void f23_radialhues(gfunc* node, short lane) {
    const HueTable h = hue_table(node);
    planar_loop_n<3>(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double rgb[3];
        table_at(h, 8, SinToAngle(x, y) / kTwoPi, rgb);
        to_units(rgb, o);
    });
}

void f23_radialhues_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const int h0 = hue_base(node->params[0]);
    HueTable& t = hue_table(node);
    for (int i = 0; i < 7; ++i) t.c[i] = hsl(static_cast<int64_t>(h0 + i * (360.0 / 7.0)), 255, 128);
    // C1 keeps its full saturation.
    for (int i = 0; i < 7; ++i)
        if (i != 1) t.c[i] = lerp_colour(grey(0), t.c[i], node->params[1]);
    t.c[7] = t.c[0];
}

// " RGB soft random hues": C0 blended towards C1, C2 and C3 by three
// octaves of gradient noise.
void f23_randomhues(gfunc* node, short lane) {
    double c[4][3];
    first_colours(hue_table(node), c);
    const double k = node->params[2] / kPi;
    const KVtables* tables = &planar_world(node)->tables;
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        const double u = x * k, s = y * k;
        const double n1 = fPerlinNoise2D(tables, u, s);
        const double u2 = u * 1.5 + 479.3, s2 = s * 1.5 + 367.5;
        const double n2 = fPerlinNoise2D(tables, u2, s2);
        const double n3 = fPerlinNoise2D(tables, u2 * 1.5 + 479.3, s2 * 1.5 + 367.5);
        const double a = n1 / 750.0 + 0.5;
        const double b = (n2 / 750.0 + 0.5) * (n2 / 750.0 + 0.5);
        const double d = (n3 / 850.0 + 0.4) * (n3 / 850.0 + 0.4);
        double rgb[3];
        for (int ch = 0; ch < 3; ++ch) {
            double v = c[0][ch] + (c[1][ch] - c[0][ch]) * a;
            v += (c[2][ch] - v) * b;
            v += (c[3][ch] - v) * d;
            rgb[ch] = v;
        }
        to_units(rgb, o);
    });
}

void f23_randomhues_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const int h0 = hue_base(node->params[0]);
    const double s = node->params[1];
    HueTable& t = hue_table(node);
    t.c[0] = hsl(h0 - 30, 255, 64);
    t.c[1] = lerp_colour(grey(128), hsl(h0 + 1, 255, 128), s);
    t.c[2] = lerp_colour(grey(64), hsl(h0 + 40, 255, 92), s);
    t.c[3] = lerp_colour(grey(250), hsl(h0 + 220, 255, 140), s);
}

// " String noise": four noise lines, each laying its colour over the others
// where the noise is near 0.
void f23_strings(gfunc* node, short lane) {
    double c[4][3];
    first_colours(hue_table(node), c);
    const double k = (3.0 - node->params[0]) * 0.015625, f = node->params[2];
    const KVtables* tables = &planar_world(node)->tables;
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        const double u = x * f, v = y * f;
        double rgb[3];
        for (int i = 0; i < 4; ++i) {
            const double m = std::fabs(fPerlinNoise2D(tables, u + 517.0 * i, v)) * k;
            const double w = m < 1.0 ? smoothstep(1.0 - m) : 0.0;
            for (int ch = 0; ch < 3; ++ch) rgb[ch] = i == 0 ? c[0][ch] * w : rgb[ch] + (c[i][ch] - rgb[ch]) * w;
        }
        to_units(rgb, o);
    });
}

void f23_strings_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const int64_t h1 = sat_trunc_i32(node->params[1] * 360.0 + 360.0);
    HueTable& t = hue_table(node);
    for (int i = 0; i < 4; ++i) t.c[i] = hsl(h1 + 60 * i, 255, 128);
}
