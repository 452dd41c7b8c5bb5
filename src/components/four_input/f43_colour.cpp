// The f43 colour and w compositing: a colour (x, y, z) mixed with a second
// colour C taken from w (a packed link's channels, or the current palette
// at w/4), and a colour or point moved by w (offset, scale, rotation, HSL
// shift, fade towards the background, product, quotient).
#include <cmath>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/four_input/f43_components.h"
#include "components/four_input/four_input_block.h"
#include "components/shared/hue_wrap.h"
#include "components/shared/version_conversion.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/kv_tables.h"

namespace {

struct RgbAlphaWork {
    double t, f;  // T = 8·p1, F = max(8·p2, 1)
};
struct ColourShiftWork {
    double h, s;  // H = 60·p1, S = 32·p3
};
struct ColourFadeWork {
    vec3 background;  // in colour units
};

// The second colour at sample k: the packed link's channels on input 4, or
// the palette at w/4 in colour units.
struct SecondColour {
    const double* w;
    const cpalette* palette;
    bool packed;

    SecondColour(gfunc* node, short lane)
        : w(node->lanes[lane].inputs[3]),
          palette(&component_world(node)->tables.palette),
          packed(packing_flag(node, 3) >= 2) {}

    vec3 at(int k, double wk) const {
        if (packed) return {wk, w[k + kBlock], w[k + 2 * kBlock]};
        double rgb[3];
        fvcolorgradient(palette, wk / 4.0, rgb);
        return {rgb[0] * kByteToColour, rgb[1] * kByteToColour, rgb[2] * kByteToColour};
    }
};

inline double clamp255(double v) { return v > 255.0 ? 255.0 : (v > 0.0 ? v : 0.0); }

}  // namespace

// " RGB Mix ": p1·(x, y, z) + p2·C.
void f43_RGBmix(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    const SecondColour second(node, lane);
    four_input_loop<3, kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double* o) {
        const vec3 c = second.at(k, w);
        o[0] = p1 * x + p2 * c.x;
        o[1] = p1 * y + p2 * c.y;
        o[2] = p1 * z + p2 * c.z;
    });
}

// " RGB Multiply ": each channel times (Cc + 4·p2)·p1/8 + 1 − p1.
void f43_RGBmul(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    const SecondColour second(node, lane);
    four_input_loop<3, kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double* o) {
        const vec3 c = second.at(k, w);
        o[0] = x * ((c.x + 4.0 * p2) * p1 / 8.0 + 1.0 - p1);
        o[1] = y * ((c.y + 4.0 * p2) * p1 / 8.0 + 1.0 - p1);
        o[2] = z * ((c.z + 4.0 * p2) * p1 / 8.0 + 1.0 - p1);
    });
}

// " RGB Alpha ": (x, y, z) faded into C as w passes T through the feather F.
void f43_rgbalpha(gfunc* node, short lane) {
    const RgbAlphaWork m = *work_as<RgbAlphaWork>(node);
    const SecondColour second(node, lane);
    four_input_loop<3, kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double* o) {
        o[0] = x;
        o[1] = y;
        o[2] = z;
        if (w >= m.t + m.f) {
            const vec3 c = second.at(k, w);
            o[0] = c.x;
            o[1] = c.y;
            o[2] = c.z;
        } else if (w > m.t) {
            const vec3 c = second.at(k, w);
            const double q = (w - m.t) / m.f, t = q < 1.0 ? q : 1.0;
            o[0] = x + t * (c.x - x);
            o[1] = y + t * (c.y - y);
            o[2] = z + t * (c.z - z);
        }
    });
}

void f43_rgbalpha_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RgbAlphaWork* m = work_as<RgbAlphaWork>(node);
    m->t = 8.0 * node->params[0];
    const double f = 8.0 * node->params[1];
    m->f = f > 1.0 ? f : 1.0;  // a NaN feather is 1 too
}

// " RGB Interpolate ": (1 − p1)·(x, y, z) + p1·C.
void f43_RGBlerp(gfunc* node, short lane) {
    const double p1 = node->params[0];
    const SecondColour second(node, lane);
    four_input_loop<3, kTestXW>(node, lane, [&](int k, double x, double y, double z, double w, double* o) {
        const vec3 c = second.at(k, w);
        o[0] = (1.0 - p1) * x + p1 * c.x;
        o[1] = (1.0 - p1) * y + p1 * c.y;
        o[2] = (1.0 - p1) * z + p1 * c.z;
    });
}

// The mixes keep no compiled tree of their own: compiling clears the reference.
void f43_clear_inner_tree_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile) node->innerTree = nullptr;
}

// " w Offset": (x + p1·w, y + p2·w, z + p3·w); an empty w passes the point.
void f43_wadd(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    four_input_loop<3, kTestXOwnW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double v = w < gINFINITY ? w : 0.0;
        o[0] = x + p1 * v;
        o[1] = y + p2 * v;
        o[2] = z + p3 * v;
    });
}

// " w Scale ": each channel c + p1·(m·c − c), m = w held between Floor and
// Roof; an empty w passes the point.
void f43_wscale(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    four_input_loop<3, kTestXOwnW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        if (w >= gINFINITY) {
            o[0] = x;
            o[1] = y;
            o[2] = z;
            return;
        }
        const double m = w > p3 ? p3 : (w < p2 ? p2 : w);
        o[0] = x + p1 * (m * x - x);
        o[1] = y + p1 * (m * y - y);
        o[2] = z + p1 * (m * z - z);
    });
}

void f43_wscale_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare && node->params[2] < 1.0) node->params[2] = 1.0;
    // Older documents had a higher Roof by default; only the current value moves.
    if (message == kMsgConvert && tree_version_at_most(node, 20)) node->params[2] = 4.0;
}

// " w Rotate": the point turned in the xz, xy and yz planes by w·p2, w·p1,
// w·p3. The table sine reduces any angle, so even an empty w stays finite.
void f43_wrotate(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const KVtables* t = &component_world(node)->tables;
    constexpr double kHalfPi = 1.5707963267948966;
    four_input_loop<3, kTestX>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double a = w * p1, b = w * p2, c = w * p3;
        const double sa = TableSin(t, a), ca = TableSin(t, a + kHalfPi);
        const double sb = TableSin(t, b), cb = TableSin(t, b + kHalfPi);
        const double sc = TableSin(t, c), cc = TableSin(t, c + kHalfPi);
        const double x1 = x * cb - z * sb, z1 = x * sb + z * cb;
        const double x2 = x1 * ca - y * sa, y1 = y * ca + x1 * sa;
        const double y2 = y1 * cc - z1 * sc, z2 = z1 * cc + y1 * sc;
        o[0] = x2;
        o[1] = y2;
        o[2] = z2;
    });
}

// " w Color Shift": hue turned by H·w, saturation moved by S·w, lightness
// modulated by w.
void f43_wcolorshift(gfunc* node, short lane) {
    const ColourShiftWork m = *work_as<ColourShiftWork>(node);
    const double p2 = node->params[1];
    four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        double hsl[3], rgb[3];
        doubleRGBtoHSL(31.875 * x, 31.875 * y, 31.875 * z, hsl);
        const double h = wrap_hue_degrees(hsl[0] + m.h * w + 360.0);
        const double s = clamp255(hsl[1] + m.s * w);
        const double l = clamp255(hsl[2] + p2 * (hsl[2] * w - hsl[2]));
        doubleHSLtoRGB(h, s, l, rgb);
        o[0] = rgb[0] * kByteToColour;
        o[1] = rgb[1] * kByteToColour;
        o[2] = rgb[2] * kByteToColour;
    });
}

void f43_wcolorshift_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile && message != kMsgPrepare) return;
    ColourShiftWork* m = work_as<ColourShiftWork>(node);
    m->h = 60.0 * node->params[0];
    m->s = 32.0 * node->params[2];
}

// " w Color Fade ": the colour faded towards the background as w falls.
void f43_wcolorfade(gfunc* node, short lane) {
    const vec3 bg = work_as<ColourFadeWork>(node)->background;
    const double p1 = node->params[0], p2 = node->params[1];
    four_input_loop<3, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double q = w * (1.0 - p1), f = q > 1.0 ? 1.0 : (q > 0.0 ? q : 0.0);
        const double g = p2 >= 0.0 ? 1.0 - p2 * (1.0 - f) : 1.0 + p2 * f;
        o[0] = bg.x + (x - bg.x) * g;
        o[1] = bg.y + (y - bg.y) * g;
        o[2] = bg.z + (z - bg.z) * g;
    });
}

// Read on every preparation, so a changed background shows in the next render.
void f43_wcolorfade_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<ColourFadeWork>(node)->background = background_colour_units(component_world(node));
}

// " w Multiply ".
void f43_mul(gfunc* node, short lane) {
    four_input_loop<3, kTestXW>(node, lane, [](int, double x, double y, double z, double w, double* o) {
        o[0] = w * x;
        o[1] = w * y;
        o[2] = w * z;
    });
}

// " w Divide ": 1/w, held at ±800000 near 0 (+ for 0 and −0).
void f43_div(gfunc* node, short lane) {
    four_input_loop<3, kTestXW>(node, lane, [](int, double x, double y, double z, double w, double* o) {
        const double r = std::fabs(w) < 1.25e-6 ? (w >= 0.0 ? 800000.0 : -800000.0) : 1.0 / w;
        o[0] = r * x;
        o[1] = r * y;
        o[2] = r * z;
    });
}
