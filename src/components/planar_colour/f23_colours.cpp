// The f23 components that make a colour straight from the two inputs: plain
// colours, angle and palette gradients, " Max to gradient", " Color
// Pyramids", and the f23 compiled-tree holder. Colours are in colour units,
// 0..8 for 0..255.
#include <algorithm>
#include <cmath>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "colour/palette.h"
#include "components/shared/compiled_tree_holder.h"
#include "components/planar/planar_block.h"
#include "components/planar_colour/f23_components.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/techno_cells.h"
#include "platform/numeric.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255
constexpr int kLastIndexedSlot = 37;
constexpr int kYIndexedSlots = 40;

// Work values: up to four doubles, or four ARGB colours.
struct ColourWork {
    double v[4];
};
struct ColourPair {
    normalcolor c1, c2;
};
struct GradientStops {
    normalcolor c[4];
};

ColourWork& colour_work(gfunc* node) { return *work_as<ColourWork>(node); }

// An empty palette standing for a library that is not there.
constexpr cpalette kNoPalette = {};

const cpalette& current_palette(gfunc* node) { return planar_world(node)->tables.palette; }

const cpalette& library_slot(gfunc* node, int slot) {
    const cpalettelib* lib = planar_world(node)->paletteLib;
    return lib && slot >= 0 && slot < kLibraryPalettes ? lib->palettes[slot] : kNoPalette;
}

// The colour of palette p at t, channels 0..255 (a NaN position reads colour 0).
void palette_at(const cpalette& p, double t, double* rgb) {
    fcolorgradient(p.colours, palette_count(p.count), t == t ? t : 0.0, &rgb[0], &rgb[1], &rgb[2]);
}

void scaled(const double* rgb, double k, double* o) {
    for (int c = 0; c < 3; ++c) o[c] = rgb[c] * k;
}

}  // namespace

int f23_gradient_index(double p3) { return std::clamp(sat_trunc_i32(p3), 0, kLastIndexedSlot); }

void f23_y_index(double g, int* m, double* f) {
    // The slot is a floored remainder of the whole part itself, so it stays
    // in 0..39 for any g (a 16-bit wrap would give negative slots above 32,767).
    const double n = std::trunc(g);
    *f = g - n;
    const double r = std::fmod(n, double(kYIndexedSlots));
    *m = r == r ? static_cast<int>(r) : 0;
}

// " RGB plain color".
void f23_singleColor(gfunc* node, short lane) {
    const double r = node->params[0], g = node->params[1], b = node->params[2];
    planar_loop_n<3>(node, lane, PlanarTest::kX, [=](double, double, double* o) {
        o[0] = r;
        o[1] = g;
        o[2] = b;
    });
}

// " Shaded plain color": black at x = 0, the colour at x = 6, its complement at x = −6.
void f23_rgbShade(gfunc* node, short lane) {
    const double p[3] = {node->params[0], node->params[1], node->params[2]};
    planar_loop_n<3>(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        const double lift = y / 6.0;
        if (x < 0.0) {
            const double t = x / -6.0;
            for (int c = 0; c < 3; ++c) o[c] = (8.0 - p[c]) * t + lift;
        } else {
            const double t = x / 6.0;
            for (int c = 0; c < 3; ++c) o[c] = p[c] * t + lift;
        }
    });
}

// " RGB color shade": two hues 20° apart, lit by y and x.
void f23_ColorShade(gfunc* node, short lane) {
    const ColourPair pair = *work_as<ColourPair>(node);
    const double p3 = node->params[2];
    const double c1[3] = {double(pair.c1.red), double(pair.c1.green), double(pair.c1.blue)};
    const double c2[3] = {double(pair.c2.red), double(pair.c2.green), double(pair.c2.blue)};
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [=](double x, double y, double* o) {
        const double w = std::max(y, 0.0) * p3 * kColourUnit;
        for (int c = 0; c < 3; ++c) o[c] = c1[c] * w;
        if (x > 0.0) {
            const double v = x * (1.0 - p3) * kColourUnit;
            for (int c = 0; c < 3; ++c) o[c] += c2[c] * v;
        }
    });
}

void f23_ColorShade_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double h = node->params[0] * 360.0 / 6.283185307179586;
    int hue1 = 0, hue2 = 20;
    if (!(h < 0.0)) {
        // Both hues reduced into 0..359: a hue of 360 would leave its colour stale.
        hue1 = guarded_mod(sat_trunc_i32(h), 360);
        hue2 = guarded_mod(sat_trunc_i32(h + 20.0), 360);
        if (hue1 < 0) hue1 += 360;
        if (hue2 < 0) hue2 += 360;
    }
    const double s = node->params[1] * 255.0;
    const int saturation = s < 0.0 ? 0 : (sat_trunc_i32(s) & 255);
    ColourPair* pair = work_as<ColourPair>(node);
    myHSLtoRGB(hue1, saturation, 127, &pair->c1);
    myHSLtoRGB(hue2, saturation, 127, &pair->c2);
    double& p3 = node->params[2];
    p3 = p3 == p3 ? std::clamp(p3, 0.0, 1.0) : 0.0;
}

// " RGB color gradient": each channel is the point projected on its own direction.
void f23_ColorGradient(gfunc* node, short lane) {
    double cs[3], sn[3];
    for (int c = 0; c < 3; ++c) {
        cs[c] = std::cos(node->params[c]);
        sn[c] = std::sin(node->params[c]);
    }
    planar_loop_n<3>(node, lane, PlanarTest::kY, [&](double x, double y, double* o) {
        for (int c = 0; c < 3; ++c) o[c] = x * cs[c] - y * sn[c];
    });
}

// " RGB main gradient": the current palette along a·x + b·y.
void f23_ColorKVgrad(gfunc* node, short lane) {
    const ColourWork w = colour_work(node);
    const cpalette& p = current_palette(node);
    planar_loop_n<3>(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double rgb[3];
        palette_at(p, w.v[0] * x + w.v[1] * y, rgb);
        scaled(rgb, kColourUnit, o);
    });
}

void f23_ColorKVgrad_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    colour_work(node).v[0] = node->params[0] / 8.0;
    colour_work(node).v[1] = node->params[1] / 8.0;
}

// " Shaded main gradient": the current palette along x, shaded by y.
void f23_ColorKVgradB(gfunc* node, short lane) {
    const double a = colour_work(node).v[0], shade = node->params[1], offset = node->params[2];
    const cpalette& p = current_palette(node);
    planar_loop_n<3>(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double rgb[3];
        palette_at(p, a * x + offset, rgb);
        scaled(rgb, ((y - 1.0) * shade + 1.0) * kColourUnit, o);
    });
}

void f23_ColorKVgradB_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile || message == kMsgPrepare) colour_work(node).v[0] = node->params[0] / 8.0;
}

// " Indexed gradient": a library palette along x, shaded by y.
void f23_indexGradient(gfunc* node, short lane) {
    const double a = node->params[0] * 0.125, shade = node->params[1];
    const cpalette& p = library_slot(node, f23_gradient_index(node->params[2]));
    planar_loop_n<3>(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double rgb[3];
        palette_at(p, a * x, rgb);
        scaled(rgb, ((y - 1.0) * shade + 1.0) * kColourUnit, o);
    });
}

// " Y indexed gradient": y picks the palette (the current one, then library
// slots 1..39), blending smoothly between neighbouring slots. An empty y
// empties the sample, since it names no palette.
void f23_ColorKVYgrad(gfunc* node, short lane) {
    const double a = colour_work(node).v[0], scale = node->params[1];
    planar_loop_n<3>(node, lane, PlanarTest::kBoth, [&](double x, double y, double* o) {
        const double t = a * x, g = scale * y;
        double rgb[3];
        if (g < 0.0 || g != g) {
            palette_at(current_palette(node), t, rgb);
        } else {
            int m;
            double f;
            f23_y_index(g, &m, &f);
            const cpalette& s = m == 0 ? current_palette(node) : library_slot(node, m);
            palette_at(s, t, rgb);
            if (f > 0.0) {
                double next[3];
                palette_at(library_slot(node, (m + 1) % kYIndexedSlots), t, next);
                const double k = f * f * (3.0 - 2.0 * f);
                for (int c = 0; c < 3; ++c) rgb[c] += (next[c] - rgb[c]) * k;
            }
        }
        scaled(rgb, kColourUnit, o);
    });
}

void f23_ColorKVYgrad_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) colour_work(node).v[0] = node->params[0] / 8.0;
}

// " Bezier main gradient": a smooth curve through the current palette.
void f23_BezierGradient(gfunc* node, short lane) {
    const ColourWork w = colour_work(node);
    const double offset = node->params[1];
    const cpalette* p = &current_palette(node);
    planar_loop_n<3>(node, lane, PlanarTest::kX, [&](double x, double, double* o) {
        double rgb[3];
        const double t = (x + offset) * w.v[0];
        fbeziercolorgradient(p, t == t ? t : 0.0, rgb);
        scaled(rgb, w.v[1], o);
    });
}

void f23_BezierGradient_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    // An Input range of 0 (below the slider) is taken as 1; the parameter stays.
    const double range = node->params[0] != 0.0 ? node->params[0] : 1.0;
    colour_work(node).v[0] = 1.0 / range;
    colour_work(node).v[1] = node->params[2] / 255.0;
}

// " Max to gradient": a low colour along x, blended into a high colour where
// y rises above x. No empty test; a NaN or an infinity empties the sample.
void f23_MAXtogradient(gfunc* node, short lane) {
    const GradientStops s = *work_as<GradientStops>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    auto channels = [](normalcolor c, double* o) {
        o[0] = c.red;
        o[1] = c.green;
        o[2] = c.blue;
    };
    double c0[3], c1[3], c2[3], c3[3];
    channels(s.c[0], c0);
    channels(s.c[1], c1);
    channels(s.c[2], c2);
    channels(s.c[3], c3);
    planar_loop_n<3>(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        const double a = std::clamp(p1 * x, 0.0, 1.0);
        double colour[3];
        for (int c = 0; c < 3; ++c) colour[c] = c0[c] + (c1[c] - c0[c]) * a;
        if (y > x - 0.125) {
            const double d = y - x + 0.125;
            const double b = std::min(p2 * d, 1.0);
            const double u = 4.0 * d;
            for (int c = 0; c < 3; ++c) {
                const double hi = c2[c] + (c3[c] - c2[c]) * b;
                colour[c] = u >= 1.0 ? hi : colour[c] + (hi - colour[c]) * ((3.0 - 2.0 * u) * u * u);
            }
        }
        for (int c = 0; c < 3; ++c) o[c] = colour[c] * kColourUnit;
    });
}

void f23_MAXtogradient_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const cpalette& p = current_palette(node);
    GradientStops* s = work_as<GradientStops>(node);
    const double at[4] = {0.0, 0.3, 0.7, 1.0};
    for (int i = 0; i < 4; ++i) s->c[i] = colorgradient(p.colours, palette_count(p.count), at[i]);
}

// " Color Pyramids": three octaves of coloured techno cells.
void f23_ColorT6(gfunc* node, short lane) {
    const double amp = node->params[0] * 0.0078125, phase = node->params[1], f = node->params[2];
    const KVtables* t = &planar_world(node)->tables;
    planar_loop_n<3>(node, lane, PlanarTest::kX, [=](double x, double y, double* o) {
        double u = x * f + phase, w = y * f;
        vec3 acc = {0.0, 0.0, 0.0};
        TechnoNoise1FColor(t, u, w, &acc, 1);
        u = u * 0.5 + phase;
        w = w * 0.5 + 517.5;
        TechnoNoise1FColor(t, u, w, &acc, 1);
        TechnoNoise1FColor(t, u * 0.5 + phase, w * 0.5 + 517.5, &acc, 1);
        o[0] = acc.z * amp;
        o[1] = acc.y * amp;
        o[2] = acc.x * amp;
    });
}

// Up to 33 passes, each from the holder's inputs.
constexpr HolderPasses kF23HolderPasses{32, false};

// The holder: p1 × the inner tree's three outputs, empty where its first is;
// without an inner tree (x, y, 0).
void f23_recurtree(gfunc* node, short lane) {
    LaneSlot& slot = node->lanes[lane];
    const int n = planar_block_length(node);
    if (!holder_run(node, lane, kF23HolderPasses)) {
        for (int k = 0; k < n; ++k) {
            const double x = slot.inputs[0][k], y = slot.inputs[1][k];
            const bool empty = is_non_finite_sample(x) || is_non_finite_sample(y);
            slot.outputs[0][k] = empty ? gINFINITY : x;
            slot.outputs[1][k] = empty ? gINFINITY : y;
            slot.outputs[2][k] = empty ? gINFINITY : 0.0;
        }
        return;
    }
    const double p1 = node->params[0];
    const double* v[3];
    for (int c = 0; c < 3; ++c) {
        v[c] = holder_output(node, lane, c);
        if (!v[c]) v[c] = v[0];
    }
    for (int k = 0; k < n; ++k) {
        const bool empty = is_empty_sample(v[0][k]);
        for (int c = 0; c < 3; ++c) slot.outputs[c][k] = empty ? gINFINITY : p1 * v[c][k];
    }
}

void f23_recurtree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) holder_compile(node, kF23HolderPasses);
}
