// The f44 colour and alpha operations on a colour with alpha (x, y, z, w):
// scale and offset of the colour, alpha scale and offset, contrast, colour
// times alpha, fades and shades driven by alpha, a smooth floor and roof
// for alpha, and a palette gradient driven by alpha. A sample without colour
// takes the world's background colour, read on every preparation so a
// changed background shows in the next render.
#include <cmath>

#include "colour/colour_gradient.h"
#include "components/four_input/f44_components.h"
#include "components/four_input/four_input_block.h"
#include "components/planar/planar_names.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"

namespace {

// x and w are tested by the components themselves: an empty x gives the
// background colour while the alpha follows its own rule.
inline constexpr FourTest kOwnXW{{kOwnTest, kUntested, kUntested, kOwnTest}};

struct BackgroundWork {
    vec3 bg;  // the background colour in colour units
};
struct WmulWork {
    double a;  // p1/4
};
struct FadeWork {
    vec3 bg;
    double k;  // 4 − 4·p1
};
struct FloorWork {
    vec3 bg;
    double roof, inverseSmoothness;
};
struct GradWork {
    vec3 bgBytes;  // the background colour as bytes 0..255
    double g;      // p2/4
};
struct ContrastWork {
    vec3 bg;
    double k, m;
};

inline double clamp8(double v) { return v > 8.0 ? 8.0 : (v > 0.0 ? v : 0.0); }
inline double clamp01(double v) { return v > 1.0 ? 1.0 : (v > 0.0 ? v : 0.0); }

// The empty values of a sample whose colour is missing: the background, and
// `gINFINITY` as alpha (the components that state another alpha write it).
inline void background_empty(const vec3& bg, double alpha, double* e) {
    e[0] = bg.x;
    e[1] = bg.y;
    e[2] = bg.z;
    e[3] = alpha;
}

// The loop of the components with a colour from x and an alpha of their
// own: colour(x, y, z, o) fills o[0..2] for a present x, alpha(w) gives
// output 4 in every case (w already `gINFINITY` when not finite).
template <typename Colour, typename Alpha>
inline void colour_and_alpha_loop(gfunc* node, short lane, const vec3& bg, Colour&& colour, Alpha&& alpha) {
    double empty[4];
    background_empty(bg, gINFINITY, empty);
    four_input_loop_or<4, kOwnXW>(node, lane, empty, [&](int, double x, double y, double z, double w, double* o) {
        if (x >= gINFINITY) {
            o[0] = bg.x;
            o[1] = bg.y;
            o[2] = bg.z;
        } else {
            colour(x, y, z, o);
        }
        o[3] = alpha(w);
    });
}

inline double alpha_or_empty(double w) { return w; }  // an empty w stays `gINFINITY`

}  // namespace

// Each channel c with its own parameter p through op(c, p); w passes, or
// is empty.
template <typename Op>
inline void per_channel(gfunc* node, short lane, Op op) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    colour_and_alpha_loop(
        node, lane, work_as<BackgroundWork>(node)->bg,
        [=](double x, double y, double z, double* o) {
            o[0] = op(x, p1);
            o[1] = op(y, p2);
            o[2] = op(z, p3);
        },
        alpha_or_empty);
}

// " XYZ Scale".
void f44_scale(gfunc* node, short lane) {
    per_channel(node, lane, [](double c, double p) { return p * c; });
}

// " XYZ Offset".
void f44_offset(gfunc* node, short lane) {
    per_channel(node, lane, [](double c, double p) { return c + p; });
}

// " Alpha scale & offset": the colour times p1, alpha p2·w + p3.
void f44_alphascale(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    colour_and_alpha_loop(
        node, lane, work_as<BackgroundWork>(node)->bg,
        [=](double x, double y, double z, double* o) {
            o[0] = p1 * x;
            o[1] = p1 * y;
            o[2] = p1 * z;
        },
        [=](double w) { return w >= gINFINITY ? gINFINITY : p2 * w + p3; });
}

void f44_background_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<BackgroundWork>(node)->bg = background_colour_units(component_world(node));
}

// " RGB * alpha": the colour times a clamped alpha, plus highlights; the
// relief pass leaves the sample as it is (after the empty test).
void f44_wmul(gfunc* node, short lane) {
    const double a = work_as<WmulWork>(node)->a, p2 = node->params[1], p3 = node->params[2];
    const bool relief = relief_pass_flag(component_world(node), lane) != 0;
    four_input_loop<4, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        o[3] = w;
        if (relief) {
            o[0] = x;
            o[1] = y;
            o[2] = z;
            return;
        }
        const double m = clamp01(a * w + p3);
        double h = 0.0;
        if (p2 > 0.0 && w > 0.0) {
            const double q = 0.35 * w, q2 = q * q;
            h = p2 * (q2 * q2);
        }
        o[0] = m * x + h;
        o[1] = m * y + h;
        o[2] = m * z + h;
    });
}

void f44_wmul_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) work_as<WmulWork>(node)->a = node->params[0] / 4.0;
}

// " Alpha Fade ": the colour faded towards the background by alpha; the
// relief pass leaves the sample as it is (after the empty test).
void f44_wcolorfade(gfunc* node, short lane) {
    const FadeWork m = *work_as<FadeWork>(node);
    const double p2 = node->params[1];
    const bool relief = relief_pass_flag(component_world(node), lane) != 0;
    double empty[4];
    background_empty(m.bg, -8.0, empty);
    four_input_loop_or<4, kTestXW>(node, lane, empty, [=](int, double x, double y, double z, double w, double* o) {
        o[3] = w;
        if (relief) {
            o[0] = x;
            o[1] = y;
            o[2] = z;
            return;
        }
        const double f = clamp01(w * m.k);
        const double t = p2 >= 0.0 ? 1.0 + p2 * (f - 1.0) : 1.0 + p2 * f;
        o[0] = m.bg.x + (x - m.bg.x) * t;
        o[1] = m.bg.y + (y - m.bg.y) * t;
        o[2] = m.bg.z + (z - m.bg.z) * t;
    });
}

void f44_wcolorfade_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    FadeWork* m = work_as<FadeWork>(node);
    m->bg = background_colour_units(component_world(node));
    m->k = 4.0 - 4.0 * node->params[0];
}

// " Alpha Shade": each channel moved by p1 towards min(2·p2·w, 8).
void f44_wblend(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1];
    four_input_loop<4, kTestXW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        const double q = 2.0 * p2 * w, v = q < 8.0 ? q : 8.0;
        o[0] = x + (v - x) * p1;
        o[1] = y + (v - y) * p1;
        o[2] = z + (v - z) * p1;
        o[3] = w;
    });
}

// " Smooth floor": the colour clamped to 0..8, alpha eased onto the floor
// and under the roof within the smoothness.
void f44_floor(gfunc* node, short lane) {
    const FloorWork m = *work_as<FloorWork>(node);
    const double f = node->params[0], s = node->params[2], iS = m.inverseSmoothness, roof = m.roof;
    colour_and_alpha_loop(
        node, lane, m.bg,
        [](double x, double y, double z, double* o) {
            o[0] = clamp8(x);
            o[1] = clamp8(y);
            o[2] = clamp8(z);
        },
        [=](double w) {
            double a = w >= gINFINITY ? -8.0 : w;
            if (a < f + s) {
                const double d = (a - f) * iS;
                if (d < -1.0) {
                    a = f;
                } else {
                    const double e = (d + 1.0) / 2.0;
                    a = f + s * (e * e);
                }
            }
            double r = roof - a;
            if (r < s) {
                if (r < -s) {
                    r = 0.0;
                } else {
                    const double e = (r * iS + 1.0) / 2.0;
                    r = s * (e * e);
                }
            }
            return roof - r;
        });
}

void f44_floor_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    FloorWork* m = work_as<FloorWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    m->bg = background_colour_units(component_world(node));
    m->roof = p2 > p1 + 0.1 ? p2 : p1 + 0.1;
    m->inverseSmoothness = p3 == 0.0 ? 1.0 : 1.0 / p3;
}

// " Alpha gradient": the colour moved by p1 towards the palette's colour at
// G·w + p3, or towards the background where w is empty.
void f44_wgrad(gfunc* node, short lane) {
    const GradWork m = *work_as<GradWork>(node);
    const double p1 = node->params[0], p3 = node->params[2];
    const cpalette* palette = &component_world(node)->tables.palette;
    constexpr FourTest kOwnW{{kUntested, kUntested, kUntested, kOwnTest}};
    four_input_loop<4, kOwnW>(node, lane, [=](int, double x, double y, double z, double w, double* o) {
        double g[3] = {m.bgBytes.x, m.bgBytes.y, m.bgBytes.z};
        if (w < gINFINITY) fbeziercolorgradient(palette, m.g * w + p3, g);
        o[0] = x + (g[0] * kByteToColour - x) * p1;
        o[1] = y + (g[1] * kByteToColour - y) * p1;
        o[2] = z + (g[2] * kByteToColour - z) * p1;
        o[3] = w;
    });
}

void f44_wgrad_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile && message != kMsgPrepare) return;
    GradWork* m = work_as<GradWork>(node);
    const normalcolor bg = component_world(node)->shadingColours[0];
    m->bgBytes = {double(bg.red), double(bg.green), double(bg.blue)};
    m->g = node->params[1] / 4.0;
}

// " Contrast & offset": contrast below 1 pivots on the middle of the range,
// above 1 on its top; alpha (w, or −8 when empty)·p2 + M.
void f44_contrast(gfunc* node, short lane) {
    const ContrastWork m = *work_as<ContrastWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    colour_and_alpha_loop(
        node, lane, m.bg,
        [=](double x, double y, double z, double* o) {
            o[0] = clamp8(p1 * x + m.k);
            o[1] = clamp8(p1 * y + m.k);
            o[2] = clamp8(p1 * z + m.k);
        },
        [=](double w) { return (w >= gINFINITY ? -8.0 : w) * p2 + m.m; });
}

void f44_contrast_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ContrastWork* m = work_as<ContrastWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    m->bg = background_colour_units(component_world(node));
    m->k = p1 <= 1.0 ? -4.0 * (p1 - 1.0) : -8.0 * (p1 - 1.0);
    const double a = std::fabs(p2);
    m->m = (a > 1.0 ? a : 1.0) * node->params[2];
}
