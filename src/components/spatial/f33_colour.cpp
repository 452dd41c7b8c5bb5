// The f33 colour operations: three channels R, G, B in colour units (0..8)
// in, three out. Contrast, quantisation, tint, saturation, gamma, the HLS
// conversions, the colour shift, the gaussian response, the dither at pixel
// frequency and the mapping of three heights onto palette gradients.
#include <algorithm>
#include <cmath>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "colour/palette.h"
#include "components/four_input/f44_colorshift.h"
#include "components/shared/hue_wrap.h"
#include "components/spatial/f33_block.h"
#include "components/spatial/f33_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"
#include "noise/bubbles_spots_patterns.h"
#include "platform/math_constants.h"

namespace {

constexpr double kToByte = 31.875;                   // colour unit → 0..255
constexpr double kToUnit = 0.03137254901960784;      // 8/255

// v clamped to 0..hi; NaN gives 0.
inline double clamp_to(double v, double hi) { return v > hi ? hi : (v > 0.0 ? v : 0.0); }

struct OneValue {
    double w0;
};
struct ContrastWork {
    double w0, w1, w2;
};
struct TintWeights {
    double w[3];
};
struct GradientColours {
    normalcolor c[6];
};

// True when the three inputs are the one output of one father of a
// one-output family: the three channels are then one grey.
bool one_grey_input(const gfunc* node) {
    const gfunc* f = node->fathers[0];
    if (!f || node->fathers[1] != f || node->fathers[2] != f) return false;
    return f->type == kF11 || f->type == kF21 || f->type == kF31 || f->type == kF41;
}

}  // namespace

// " RGB gamma": 8·(v/8)^p per channel, 0 at or below 0.
void f33_gamma(gfunc* node, short lane) {
    const double p[3] = {node->params[0], node->params[1], node->params[2]};
    if (one_grey_input(node)) {
        // One logarithm serves all three channels; a channel far below the
        // unit gives 0.
        f33_loop(node, lane, [&](double x, double, double, double* o) {
            if (x <= 0.0) {
                o[0] = o[1] = o[2] = 0.0;
                return;
            }
            const double l = std::log(x * 0.125);
            for (int c = 0; c < 3; ++c) {
                const double e = p[c] * l;
                o[c] = e < -9.0 ? 0.0 : 8.0 * std::exp(e);
            }
        });
        return;
    }
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double v[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) o[c] = v[c] <= 0.0 ? 0.0 : 8.0 * std::exp(p[c] * std::log(v[c] * 0.125));
    });
}

// " RGB to HLS": hue (360° ≈ 8.03), lightness and saturation in colour units.
void f33_HLStransform(gfunc* node, short lane) {
    const double w0 = work_as<OneValue>(node)->w0;
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        double hsl[3];
        doubleRGBtoHSL(clamp_to(x * w0, 255.0), clamp_to(y * w0, 255.0), clamp_to(z * w0, 255.0), hsl);
        o[0] = hsl[0] * kToUnit * 0.71111111111;
        o[1] = hsl[2] * kToUnit;
        o[2] = hsl[1] * kToUnit;
    });
}

void f33_HLStransform_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<OneValue>(node)->w0 = 31.875 * node->params[0];
}

// " HLS to RGB": input 1 hue, input 2 lightness, input 3 saturation, each
// with its contrast about the middle.
void f33_RGBtransform(gfunc* node, short lane) {
    const double w0 = work_as<OneValue>(node)->w0;
    const double p2 = node->params[1], p3 = node->params[2];
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double h = wrap_hue_degrees(x * w0);
        const double l = clamp_to((y * kToByte - 127.0) * p2 + 127.0, 255.0);
        const double s = clamp_to((z * kToByte - 127.0) * p3 + 127.0, 255.0);
        double rgb[3];
        doubleHSLtoRGB(h, s, l, rgb);
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * kToUnit;
    });
}

void f33_RGBtransform_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<OneValue>(node)->w0 = 44.82421875 * node->params[0];
}

// " Colorize": each channel drawn towards the tinted lightness.
void f33_colorize(gfunc* node, short lane) {
    const TintWeights t = *work_as<TintWeights>(node);
    const double p1 = node->params[0];
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double l = (1.5 * x + 2.0 * y + z) * 0.2222222222222222;
        o[0] = x + p1 * (t.w[0] * l - x);
        o[1] = y + p1 * (t.w[1] * l - y);
        o[2] = z + p1 * (t.w[2] * l - z);
    });
}

// The tint weights from the red and blue balances, scaled to the length of
// (1, 1, 1) so that neutral balances keep the lightness.
void f33_colorize_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double r = node->params[1], u = node->params[2];
    double wr = 1.0, wg = 1.0;
    if (r < 0.0) {
        wr = 1.0 + 0.875 * r;
    } else {
        wg = 1.0 - 0.875 * r;
    }
    double wb = wg;
    if (u < 0.0) {
        wb = wg * (1.0 + 0.875 * u);
    } else {
        wr *= 1.0 - 0.875 * u;
        wg *= 1.0 - 0.875 * u;
    }
    const double len = std::sqrt(wr * wr + wg * wg + wb * wb);
    // Typed balances can cancel every weight; the tint is then black.
    const double k = len > 0.0 ? 1.7320508075688772 / len : 0.0;
    TintWeights* t = work_as<TintWeights>(node);
    t->w[0] = wr * k;
    t->w[1] = wg * k;
    t->w[2] = wb * k;
}

// " RGB Gaussian": a bell of each channel about −p.
void f33_gaussian(gfunc* node, short lane) {
    const double p[3] = {node->params[0], node->params[1], node->params[2]};
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double v[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            const double d = v[c] + p[c];
            o[c] = 8.0 * std::exp(-(d * d) * 0.3333);
        }
    });
}

// The contrast of one channel: stretched by 1/(1 − p1) about 4 − p2 and
// clipped to the colour range; p1 = 1 (split) makes every channel 0 or 8,
// one at the level keeping it. Clipping keeps every result finite.
template <bool kSplit>
inline double contrast_channel(double v, const ContrastWork& w) {
    const double s = v + w.w1;
    double e;
    if constexpr (kSplit) {
        e = s < 0.0 ? -8.0 : (s > 0.0 ? 8.0 : 0.0);
    } else {
        const double t = s * w.w2;
        e = 8.0 * (t > 1.0 ? 1.0 : (t < -1.0 ? -1.0 : t));
    }
    return clamp_to(e - w.w1, 8.0);
}

template <bool kSplit>
void contrast_loop(gfunc* node, short lane, const ContrastWork& w) {
    spatial_loop_n<3>(node, lane, [&](double x, double y, double z, double* o) {
        o[0] = contrast_channel<kSplit>(x, w);
        o[1] = contrast_channel<kSplit>(y, w);
        o[2] = contrast_channel<kSplit>(z, w);
    });
}

// " RGB Contrast"
void f33_RGBContrast(gfunc* node, short lane) {
    const ContrastWork w = *work_as<ContrastWork>(node);
    if (w.w0 == 0.0) {
        contrast_loop<true>(node, lane, w);
    } else {
        contrast_loop<false>(node, lane, w);
    }
}

void f33_RGBContrast_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ContrastWork* w = work_as<ContrastWork>(node);
    w->w0 = 1.0 - node->params[0];
    w->w1 = node->params[1] - 4.0;
    w->w2 = w->w0 == 0.0 ? 800000.0 : 1.0 / (8.0 * w->w0);
}

// " RGB Quantize": each channel drawn by p3 towards its level n/p1.
void f33_quantize(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    if (p1 == 0.0) {
        // No level spacing: there is nothing to quantise to, and the colour passes.
        f33_loop(node, lane, [](double x, double y, double z, double* o) {
            o[0] = x;
            o[1] = y;
            o[2] = z;
        });
        return;
    }
    const double step = 1.0 / p1;
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double v[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            const double q = (v[c] + p2) * p1;
            const double n = q >= 0.0 ? std::trunc(q) : std::trunc(q - 1.0);
            o[c] = v[c] + p3 * (n * step - v[c]);
        }
    });
}

// " RGB dither": a value noise of the pixel position added to each channel,
// the position scaled so that neighbouring pixels lie about 2π cells apart.
void f33_RGBdither(gfunc* node, short lane) {
    const sfuncSystem* world = component_world(node);
    const LaneRecord& rec = world->lanes[lane];
    const double k = kTwoPi * rec.pixelScale;
    const double amount = node->params[0];
    const KVtables* t = &world->tables;
    f33_loop_at(node, lane, [&](int j, double x, double y, double z, double* o) {
        vec3 rgb = {x * kToByte, y * kToByte, z * kToByte};
        const vec2 point = {rec.masterInputs[0][j] * k, rec.masterInputs[1][j] * k};
        RGBdither(t, &rgb, &point, amount);
        o[0] = rgb.x * kToUnit;
        o[1] = rgb.y * kToUnit;
        o[2] = rgb.z * kToUnit;
    });
}

// " Max to gradient": each height owns a gradient between two palette
// colours; the highest (input 1 lowered by 0.125) picks its gradient, and a
// rise of a quarter unit above the current maximum completes the change.
void f33_MAXtogradient(gfunc* node, short lane) {
    const GradientColours g = *work_as<GradientColours>(node);
    double c[6][3];
    for (int i = 0; i < 6; ++i) {
        c[i][0] = g.c[i].red;
        c[i][1] = g.c[i].green;
        c[i][2] = g.c[i].blue;
    }
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    f33_loop(node, lane, [&](double x, double y, double z, double* o) {
        const double t1 = std::clamp(p1 * x, 0.0, 1.0);
        double col[3];
        for (int k = 0; k < 3; ++k) col[k] = c[0][k] + t1 * (c[1][k] - c[0][k]);
        double m = x - 0.125;
        // The gradient of height h with level p, pair (lo, lo + 1), mixed in
        // over a quarter unit above m.
        auto rise = [&](double h, double p, int lo, bool raise) {
            if (!(h > m)) return;
            const double d = h - m;
            const double t = std::min(d * p, 1.0);
            double next[3];
            for (int k = 0; k < 3; ++k) next[k] = c[lo][k] + t * (c[lo + 1][k] - c[lo][k]);
            const double u = 4.0 * d;
            if (u >= 1.0) {
                for (int k = 0; k < 3; ++k) col[k] = next[k];
                if (raise) m = h;
            } else {
                const double s = (3.0 - 2.0 * u) * u * u;
                for (int k = 0; k < 3; ++k) col[k] += s * (next[k] - col[k]);
                if (raise) m += d * s;
            }
        };
        rise(y, p2, 2, true);
        rise(z, p3, 4, false);
        for (int k = 0; k < 3; ++k) o[k] = col[k] * kToUnit;
    });
}

// The palette is read here only: a palette changed later shows after the
// next preparation.
void f33_MAXtogradient_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const cpalette& p = component_world(node)->tables.palette;
    GradientColours* g = work_as<GradientColours>(node);
    for (int i = 0; i < 6; ++i) g->c[i] = colorgradient(p.colours, palette_count(p.count), 0.2 * i);
}

// " Saturation & Lum": each channel drawn from the grey by p1, scaled by p2.
void f33_saturation(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    if (one_grey_input(node)) {
        f33_loop(node, lane, [=](double x, double, double, double* o) { o[0] = o[1] = o[2] = clamp_to(p2 * x, 8.0); });
        return;
    }
    f33_loop(node, lane, [=](double x, double y, double z, double* o) {
        const double g = (6.0 * x + 7.0 * y + 3.0 * z) * 0.0625;
        o[0] = clamp_to((g + p1 * (x - g)) * p2, 8.0);
        o[1] = clamp_to((g + p1 * (y - g)) * p2, 8.0);
        o[2] = clamp_to((g + p1 * (z - g)) * p2, 8.0);
    });
}

// " Color Shift": the shift of the four-input component, on three channels.
void f33_colorshift(gfunc* node, short lane) {
    const double h0 = work_as<ColourShiftWork>(node)->h0;
    const double p2 = node->params[1], p3 = node->params[2];
    f33_loop(node, lane, [=](double x, double y, double z, double* o) { colour_shift(x, y, z, h0, p2, p3, o); });
}
