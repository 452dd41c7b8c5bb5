// The f34 shapes and lines: a regular polygon, a circle, a bar, a glowing
// capsule, a gaussian dot and random polygons on four interleaved lattices.
// The shapes give a signed coverage (down to −2 outside) and colour what
// they cover from the colour loop at z/16.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/colour_tables.h"
#include "components/spatial_colour/f34_components.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "noise/kv_tables.h"
#include "noise/lattice.h"
#include "platform/numeric.h"
#include "platform/vec.h"
#include "platform/math_constants.h"

namespace {

constexpr double kBlackOutside[4] = {0.0, 0.0, 0.0, -2.0};
constexpr double kZeros[4] = {0.0, 0.0, 0.0, 0.0};
constexpr double kEmpty4[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};

// The most sides a polygon takes: the slider's top. A file's larger count
// would cost as many rotations per sample.
constexpr int kMaxSides = 22;

struct PolyNWork {
    ColourLoop loop;
    int n;
    double c, s, k;
};
struct CircleWork {
    ColourLoop loop;
    double g, h;
};
struct LineWork {
    ColourLoop loop;
    double ux, uy, vx, vy, k;  // u = ux·x + uy·y, v = vx·x + vy·y; edge gain
};
struct NeonWork {
    ColourLoop loop;
    double c, s;
};
struct GaussianWork {
    ColourLoop loop;
    double r2;
};
struct PolyBWork {
    vec3 colours[3];
    double q, e, f;
};

// Coverage a of a shape: outside, black and max(a, −2); inside, the loop's
// colour faded in over the first 1/32 of coverage (0 in a height-only pass
// when the shape honours it).
inline void shape_outputs(double a, double z, ShapeColour& colour, bool skipColour, double* o) {
    if (!(a >= 0.0)) {
        o[0] = o[1] = o[2] = 0.0;
        o[3] = std::max(a, -2.0);
        return;
    }
    o[3] = a;
    if (skipColour) {
        o[0] = o[1] = o[2] = 0.0;
        return;
    }
    colour.at(z, std::min(32.0 * a, 1.0) * kF34ByteToColour, o);
}

}  // namespace

void prepare_colour_loop(ColourLoop* loop, double c) {
    uint32_t words[16];
    GetParam1DColorTable(words, c, 15);
    words[15] = words[0];
    for (int i = 0; i < 16; ++i)
        loop->colours[i] = {uint8_t(words[i] >> 24), uint8_t(words[i] >> 16), uint8_t(words[i] >> 8), uint8_t(words[i])};
}

// " Color Polygon N ": the regular N-gon whose edges lie at distance p2
// from the centre, one edge on y = p2; N rotations by a fixed matrix.
void f34_PolyN(gfunc* node, short lane) {
    const PolyNWork& w = *work_as<PolyNWork>(node);
    const double p2 = node->params[1];
    ShapeColour colour(node, w.loop);
    f34_loop(node, lane, kBlackOutside, [&](int, double x, double y, double z, double* o) {
        double m = 0.0;
        for (int i = 0; i < w.n; ++i) {
            const double xr = w.c * x - w.s * y;
            y = w.s * x + w.c * y;
            x = xr;
            m = std::max(m, y);
        }
        shape_outputs((p2 - m) * w.k, z, colour, false, o);
    });
}

void f34_PolyN_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PolyNWork& w = *work_as<PolyNWork>(node);
    w.n = std::min<int>(sat_trunc_i16(node->params[0]), kMaxSides);
    const double angle = w.n > 0 ? 2.0 * kPi / w.n : 0.0;
    w.c = std::cos(angle);
    w.s = std::sin(angle);
    const double p2 = node->params[1];
    w.k = p2 >= 0.0625 ? 4.0 / p2 : 64.0;
    prepare_colour_loop(&w.loop, node->params[2]);
}

// " Color Circle": p1 at the centre, 0 on the radius, whatever the radius
// above 0.25.
void f34_Circle(gfunc* node, short lane) {
    const CircleWork& w = *work_as<CircleWork>(node);
    const bool heightOnly = f34_height_only(node, lane);
    ShapeColour colour(node, w.loop);
    f34_loop(node, lane, kBlackOutside, [&](int, double x, double y, double z, double* o) {
        shape_outputs(w.h - w.g * (x * x + y * y), z, colour, heightOnly, o);
    });
}

void f34_Circle_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CircleWork& w = *work_as<CircleWork>(node);
    const double r2 = node->params[1] * node->params[1];
    w.g = node->params[0] / (r2 >= 0.0625 ? r2 : 0.0625);
    w.h = w.g * r2;
    prepare_colour_loop(&w.loop, node->params[2]);
}

// " Color Line": a bar of half-width 0.5 and half-length 2L + 0.5 turned by
// the rotation.
void f34_Line(gfunc* node, short lane) {
    const LineWork& w = *work_as<LineWork>(node);
    const bool heightOnly = f34_height_only(node, lane);
    ShapeColour colour(node, w.loop);
    f34_loop(node, lane, kBlackOutside, [&](int, double x, double y, double z, double* o) {
        const double u = w.ux * x + w.uy * y, v = w.vx * x + w.vy * y;
        const double m = std::max(std::fabs(u), std::fabs(v) - 2.0);
        shape_outputs(4.0 - w.k * m, z, colour, heightOnly, o);
    });
}

// The similarity sending the segment's ends to v = ±1 (u = 0 along it), in
// units of L; a size below 1e-7, or NaN, is 1e-7.
void f34_Line_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    LineWork& w = *work_as<LineWork>(node);
    const double p2 = node->params[1];
    const double l = p2 >= 1e-7 ? p2 : 1e-7;
    const double s = std::sin(node->params[0]), c = std::cos(node->params[0]);
    w.ux = -s / l;
    w.uy = -c / l;
    w.vx = -c / l;
    w.vy = s / l;
    w.k = 8.0 * l;
    prepare_colour_loop(&w.loop, node->params[2]);
}

// " Color Neon Line": a capsule of half length p2 whose glow brightens the
// loop's colour at its core.
void f34_NeonLine(gfunc* node, short lane) {
    const NeonWork& w = *work_as<NeonWork>(node);
    const double half = node->params[1];
    const bool heightOnly = f34_height_only(node, lane);
    ShapeColour colour(node, w.loop);
    f34_loop(node, lane, kZeros, [&](int, double x, double y, double z, double* o) {
        const double u = w.c * y - w.s * x, v = w.c * x + w.s * y;
        const double e = std::fabs(v) > half ? std::fabs(v) - half : 0.0;
        const double d2 = u * u + e * e;
        if (!(d2 < 1.0)) {
            o[0] = o[1] = o[2] = o[3] = 0.0;
            return;
        }
        const double t = 4.0 * std::sqrt(d2);
        const double nn = t < 0.5 ? t * t / 4.0 : (t - 0.25) / 4.0;
        const double glow = (1.0 - nn) * (1.0 - nn);
        o[3] = 4.0 * glow;
        if (heightOnly) {
            o[0] = o[1] = o[2] = 0.0;
            return;
        }
        colour.at(z, glow * 0.023529411764705882, o);
        const double h = kPi * glow * glow;
        for (int c = 0; c < 3; ++c) o[c] += h;
    });
}

void f34_NeonLine_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    NeonWork& w = *work_as<NeonWork>(node);
    w.c = std::cos(node->params[0]);
    w.s = std::sin(node->params[0]);
    prepare_colour_loop(&w.loop, node->params[2]);
}

// " Gaussian Dot": a smooth dot of radius p2 and height p1. Only points
// with r² < p2² reach the division, so p2 is never 0 there.
void f34_gaussian(gfunc* node, short lane) {
    const GaussianWork& w = *work_as<GaussianWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    const bool heightOnly = f34_height_only(node, lane);
    ShapeColour colour(node, w.loop);
    f34_loop(node, lane, kZeros, [&](int, double x, double y, double z, double* o) {
        const double r2 = x * x + y * y;
        double s = 0.0;
        if (r2 < w.r2) {
            const double t = 1.0 - std::sqrt(r2) / p2;
            s = (3.0 - 2.0 * t) * t * t;
        }
        o[3] = p1 * s;
        if (heightOnly) o[0] = o[1] = o[2] = 0.0;
        else colour.at(z, std::min(s * p1 * 0.5, 1.0) * kF34ByteToColour, o);
    });
}

void f34_gaussian_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    GaussianWork& w = *work_as<GaussianWork>(node);
    w.r2 = node->params[1] * node->params[1];
    prepare_colour_loop(&w.loop, node->params[2]);
}

// ---------------------------------------------------------------------------
// " z Random Polygons": squares cut by diagonals on four interleaved
// lattices; the highest polygon covering the point gives its colour, the
// first lattice winning ties. Cell arithmetic wraps in 32 bits.

int f2dregionZPolyB(const uint32_t* perm, double u, double v, double w, int32_t i, int32_t j, PolyAccumulator& acc) {
    const uint32_t ui = uint32_t(i), uj = uint32_t(j);
    const uint32_t h1 = perm[(uint32_t(i >> 9) + uj + perm[ui & 1023u]) & 1023u];
    const uint32_t h2 = perm[(ui + 333u + uint32_t(j >> 9) + perm[uj & 1023u]) & 1023u];
    double d = 1.0 - std::max(std::fabs(u), std::fabs(v));
    const double c = double(h2) / 2560.0 + 0.5;
    switch (h2 % 6u) {
        case 0: d = std::min(d, 0.707 * (v - u) + c); break;
        case 1: d = std::min(d, 0.707 * (v + u) + c); break;
        case 2: d = std::min(d, 0.707 * (-v - u) + c); break;
        case 3: d = std::min(d, 0.707 * (u - v) + c); break;
        case 4: {
            const double e = v - u;
            d = std::min({d, 0.707 * e + c, c - 0.707 * e});
            break;
        }
        default: {
            const double e = v + u;
            d = std::min({d, 0.707 * e + c, c - 0.707 * e});
            break;
        }
    }
    d += w;
    if (!(d > 0.0)) return 0;
    d = std::min(d, double((h1 % 4u) + 3u) / 8.0);
    if (d > acc.cover) {
        acc.cover = d;
        acc.colour = int((h2 >> 3) % 4u);
    }
    return 1;
}

void f34_PolyB(gfunc* node, short lane) {
    if (f34_skip_empty_block(node, lane)) return;
    const PolyBWork& w = *work_as<PolyBWork>(node);
    const uint32_t* perm = component_world(node)->tables.perm;
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        const double lift = std::clamp(z / 2.0 - 1.0, -1.0, 0.5);
        PolyAccumulator acc;
        four_lattice_overlap(x * w.f, y * w.f, [&](double u, double v, int32_t i, int32_t j) {
            f2dregionZPolyB(perm, u, v, lift, i, j, acc);
        });
        const vec3 grey{128.0, 128.0, 128.0};
        const vec3 c = acc.colour < 0 ? vec3{0.0, 0.0, 0.0} : acc.colour == 3 ? grey : w.colours[acc.colour];
        o[0] = c.x * w.q;
        o[1] = c.y * w.q;
        o[2] = c.z * w.q;
        o[3] = std::max((acc.cover - 0.05) * w.e, -2.0);
    });
}

void f34_PolyB_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PolyBWork& w = *work_as<PolyBWork>(node);
    const double p1 = node->params[0];
    w.q = (p1 / 2.0 + 0.5) * kF34ByteToColour;
    w.e = p1 * 4.0 * 1.3333333333333333;
    w.f = node->params[2] / 2.0;
    GetTripleColorCycle(w.colours, node->params[1], 1);
}
