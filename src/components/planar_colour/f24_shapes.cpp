// The f24 shapes and lines: a regular polygon, a disc, a bar, a glowing
// segment, a soft dot, a half plane, a woven grid and two lattices of random
// polygons, each one colour (or three and a grey) over a transparent plane.
// The fourth output is a signed coverage: full at 4, transparent at 0 or
// below, and for most shapes down to −2 outside.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "colour/colour_tables.h"
#include "colour/colour_word.h"
#include "components/planar/planar_names.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/rgba_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/lattice.h"
#include "noise/random_polygons.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255

// What an empty sample gives: transparent black (the shapes whose outside
// lies at −2), or zeros (the neon segment and the dot).
constexpr double kBlackOutside[4] = {0.0, 0.0, 0.0, -2.0};
constexpr double kZeros[4] = {0.0, 0.0, 0.0, 0.0};

// A polygon of more sides than the slider offers (22) would cost as many
// rotations per sample; a document may hold any count.
constexpr int32_t kMaxSides = 22;

// The first colour of the parameter's colour table (0..255 per channel).
vec3 base_colour(double p, int n) {
    uint32_t table[2] = {};
    GetParam1DColorTable(table, p, n);
    const normalcolor c = colour_of_word(table[0]);
    return {double(c.red), double(c.green), double(c.blue)};
}

bool relief_pass(gfunc* node, short lane) { return relief_pass_flag(planar_world(node), lane) != 0; }

// The base colour in colour units at a strength (full from 1 up) into
// o[0..2]. A relief pass wants the coverage only: the colour is 0 then, so
// no stale lane data reaches a son.
inline void shade(double strength, const vec3& base, bool relief, double* o) {
    const double g = relief ? 0.0 : kColourUnit * std::min(strength, 1.0);
    o[0] = g * base.x;
    o[1] = g * base.y;
    o[2] = g * base.z;
}

// Coverage colouring: outside (a < 0) black, the coverage no lower than −2;
// inside, the colour reaches full strength at a = 1/32, which draws an
// anti-aliased edge.
inline void coverage_colour(double a, const vec3& base, bool relief, double* o) {
    if (!(a >= 0.0)) {
        o[0] = o[1] = o[2] = 0.0;
        o[3] = a < -2.0 ? -2.0 : a;
        return;
    }
    o[3] = a;
    shade(32.0 * a, base, relief, o);
}

struct PolyNWork {
    double c, s, k;
    vec3 base;
    int32_t n;
};
struct CircleWork {
    double A, C;
    vec3 base;
};
struct LineWork {
    F24LineMaps m;
    vec3 base;
};
struct NeonWork {
    double c, s;
    vec3 base;
};
struct GaussianWork {
    double r2;
    vec3 base;
};
struct HalfPlaneWork {
    double c, s;
    normalcolor table[16];
};
struct GridWork {
    double c4, s4;
    vec3 base;
};
struct RandomPolygonsWork {
    double colourScale, alphaGain, frequency;
    vec3 colours[3];
};

// The distance of u from the nearest multiple of p (p 8 or 16), the
// multiple found on the magnitude through the integer part.
inline double distance_to_multiple(double u, double p) {
    const double a = std::fabs(u);
    const double r = a - p * std::trunc(a / p);
    return r <= 0.5 * p ? r : p - r;
}

template <int32_t (*Region)(const KVtables*, double, double, double, int32_t, int32_t, const vec3*, vec4*)>
void random_polygons(gfunc* node, short lane) {
    const RandomPolygonsWork& w = *work_as<RandomPolygonsWork>(node);
    const KVtables* t = &planar_world(node)->tables;
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        vec4 acc = {0.0, 0.0, 0.0, 0.0};
        random_polygon_regions(w.frequency * x, w.frequency * y, [&](double u, double v, int32_t i, int32_t j) {
            Region(t, u, v, 0.0, i, j, w.colours, &acc);
        });
        o[0] = acc.x * w.colourScale;
        o[1] = acc.y * w.colourScale;
        o[2] = acc.z * w.colourScale;
        o[3] = w.alphaGain * acc.w;
    });
}

void random_polygons_prepare(gfunc* node, double alphaGain) {
    RandomPolygonsWork& w = *work_as<RandomPolygonsWork>(node);
    const double p1 = node->params[0];
    w.colourScale = (p1 * 0.5 + 0.5) * kColourUnit;
    w.alphaGain = alphaGain;
    w.frequency = node->params[2] / 2.0;
    GetTripleColorCycle(w.colours, node->params[1], 1);
}

}  // namespace

// " Color Polygon N ": n rotations of the point; m is its largest projection
// on the side normals (at least 0), so the coverage is 4 at the centre and 0
// on the sides at distance p2.
void f24_PolyN(gfunc* node, short lane) {
    const PolyNWork& w = *work_as<PolyNWork>(node);
    const double p2 = node->params[1];
    const bool relief = relief_pass(node, lane);
    rgba_loop_stated(node, lane, kBlackOutside, [&](double x, double y, double* o) {
        double m = 0.0;
        for (int32_t i = 0; i < w.n; ++i) {
            const double xr = x * w.c - y * w.s;
            y = x * w.s + y * w.c;
            x = xr;
            if (y >= m) m = y;
        }
        coverage_colour((p2 - m) * w.k, w.base, relief, o);
    });
}

void f24_PolyN_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PolyNWork& w = *work_as<PolyNWork>(node);
    w.n = std::min(sat_trunc_i32(node->params[0]), kMaxSides);
    const double a = w.n != 0 ? 2.0 * kPi / w.n : 0.0;
    w.c = std::cos(a);
    w.s = std::sin(a);
    const double p2 = node->params[1];
    w.k = p2 < 0.0625 ? 64.0 : 4.0 / p2;
    w.base = base_colour(node->params[2], 2);
}

// " Color Circle ": A·(r² − q); the centre has coverage p1 once the radius
// reaches 0.25.
void f24_Circle(gfunc* node, short lane) {
    const CircleWork& w = *work_as<CircleWork>(node);
    const bool relief = relief_pass(node, lane);
    rgba_loop_stated(node, lane, kBlackOutside, [&](double x, double y, double* o) {
        coverage_colour(w.C - w.A * (x * x + y * y), w.base, relief, o);
    });
}

void f24_Circle_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    CircleWork& w = *work_as<CircleWork>(node);
    const double r2 = node->params[1] * node->params[1];
    w.A = node->params[0] / (r2 < 0.0625 ? 0.0625 : r2);
    w.C = w.A * r2;
    w.base = base_colour(node->params[2], 1);
}

F24LineMaps f24_line_maps(double x1, double y1, double x2, double y2) {
    F24LineMaps m;
    if (y2 == y1) {
        m.A = -2.0 / (x2 - x1);
        m.B = 0.0;
    } else if (x2 == x1) {
        m.A = 0.0;
        m.B = -2.0 / (y2 - y1);
    } else {
        const double dx = x2 - x1, dy = y2 - y1;
        const double L2 = dx * dx + dy * dy;
        m.A = -2.0 * dx / L2;
        m.B = -2.0 * dy / L2;
    }
    m.C = 1.0 - m.A * x1 - m.B * y1;
    m.D = m.B * x2 - m.A * y2;
    m.W = 8.0 / std::sqrt(m.A * m.A + m.B * m.B);
    return m;
}

// " Color Line ": u runs from 1 to −1 along the segment, w across it; the
// bar is 1 wide and 4·s + 1 long.
void f24_Line(gfunc* node, short lane) {
    const LineWork& w = *work_as<LineWork>(node);
    const bool relief = relief_pass(node, lane);
    rgba_loop_stated(node, lane, kBlackOutside, [&](double x, double y, double* o) {
        const double u = w.m.A * x + w.m.B * y + w.m.C;
        const double v = w.m.A * y - w.m.B * x + w.m.D;
        const double d = std::max(std::fabs(v), std::fabs(u) - 2.0);
        coverage_colour(4.0 - w.m.W * d, w.base, relief, o);
    });
}

void f24_Line_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    LineWork& w = *work_as<LineWork>(node);
    // A size below 1e−7 (or none) would make the end points meet.
    const double p2 = node->params[1];
    const double s = p2 >= 1e-07 ? p2 : 1e-07;
    const double c = std::cos(node->params[0]), sn = std::sin(node->params[0]);
    w.m = f24_line_maps(-s * c, s * sn, s * c, -s * sn);
    w.base = base_colour(node->params[2], 1);
}

// " Color Neon Line ": a segment of half length p2 whose glow falls off
// within distance 1; its core turns white.
void f24_NeonLine(gfunc* node, short lane) {
    const NeonWork& w = *work_as<NeonWork>(node);
    const double p2 = node->params[1];
    rgba_loop_stated(node, lane, kZeros, [&](double x, double y, double* o) {
        const double t = x * w.c + y * w.s;
        const double e = t < -p2 ? (t + p2) * (t + p2) : t >= p2 ? (t - p2) * (t - p2) : 0.0;
        const double n = y * w.c - x * w.s;
        const double q = n * n + e;
        if (!(q < 1.0)) {
            o[0] = o[1] = o[2] = o[3] = 0.0;
            return;
        }
        const double d = 4.0 * std::sqrt(q);
        const double g = d < 0.5 ? d * d / 4.0 : (d - 0.25) / 4.0;
        const double v = 1.0 - g, v2 = v * v;
        const double core = kPi * v2 * v2;
        o[0] = 0.023529411764705882 * v2 * w.base.x + core;
        o[1] = 0.023529411764705882 * v2 * w.base.y + core;
        o[2] = 0.023529411764705882 * v2 * w.base.z + core;
        o[3] = 4.0 * v2;
    });
}

void f24_NeonLine_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    NeonWork& w = *work_as<NeonWork>(node);
    w.c = std::cos(node->params[0]);
    w.s = std::sin(node->params[0]);
    w.base = base_colour(node->params[2], 1);
}

// " Gaussian Dot ": a smoothstep from the rim to the centre. p2 divides
// only for a point strictly inside the circle of radius |p2|, which p2 = 0
// never has.
void f24_gaussian(gfunc* node, short lane) {
    const GaussianWork& w = *work_as<GaussianWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    const bool relief = relief_pass(node, lane);
    rgba_loop_stated(node, lane, kZeros, [&](double x, double y, double* o) {
        const double q = x * x + y * y;
        double s = 0.0;
        if (q < w.r2) {
            const double u = 1.0 - std::sqrt(q) / p2;
            s = u * u * (3.0 - 2.0 * u);
        }
        o[3] = p1 * s;
        shade(p1 * s * 0.5, w.base, relief, o);
    });
}

void f24_gaussian_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    GaussianWork& w = *work_as<GaussianWork>(node);
    w.r2 = node->params[1] * node->params[1];
    w.base = base_colour(node->params[2], 1);
}

// " RGBa half plane ": inside a loop each pass takes the next of sixteen
// colours round the cycle; the lane's loop counter is read once per block.
void f24_halfplane(gfunc* node, short lane) {
    const HalfPlaneWork& w = *work_as<HalfPlaneWork>(node);
    const double p2 = node->params[1];
    const double L = node->tree ? node->tree->loopCounters[lane] / 16.0 : 0.0;
    vec3 colour;
    fcolorgradient(w.table, 16, L - lattice_floor(L), &colour.x, &colour.y, &colour.z);
    const bool relief = relief_pass(node, lane);
    rgba_loop_stated(node, lane, kBlackOutside, [&](double x, double y, double* o) {
        const double a = x * w.c + y * w.s + p2;
        coverage_colour(a > 4.0 ? 4.0 : a, colour, relief, o);
    });
}

void f24_halfplane_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    HalfPlaneWork& w = *work_as<HalfPlaneWork>(node);
    w.c = std::cos(node->params[0]);
    w.s = std::sin(node->params[0]);
    uint32_t words[16] = {};
    GetParam1DColorTable(words, node->params[2], 15);
    words[15] = words[0];
    for (int i = 0; i < 16; ++i) w.table[i] = colour_of_word(words[i]);
}

// " Interlaced Grid ": bands every 8 units of u and of v, woven: where two
// cross, the one whose height (by the 16-unit period) is higher lies on top.
void f24_EGLine(gfunc* node, short lane) {
    const GridWork& w = *work_as<GridWork>(node);
    const bool relief = relief_pass(node, lane);
    rgba_loop_tested(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double u = w.c4 * x + w.s4 * y, v = w.c4 * y - w.s4 * x;
        const double du = distance_to_multiple(u, 8.0), dv = distance_to_multiple(v, 8.0);
        const double tu = distance_to_multiple(u, 16.0), tv = distance_to_multiple(v, 16.0);
        const double hv = tv > 4.0 ? tu / 8.0 : 1.0 - tu / 8.0;
        const double hu = tu > 4.0 ? 1.0 - tv / 8.0 : tv / 8.0;
        const double A = std::min(hu - 0.1, 1.0 - du), B = std::min(hv - 0.1, 1.0 - dv);
        const double m = std::max(A, B);
        if (m < 0.0) {
            o[0] = o[1] = o[2] = 0.0;
            o[3] = m < -2.0 ? -8.0 : 4.0 * m;
            return;
        }
        o[3] = 4.0 * m;
        shade(16.0 * m, w.base, relief, o);
    });
}

void f24_EGLine_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    GridWork& w = *work_as<GridWork>(node);
    const double p3 = node->params[2];
    w.c4 = 4.0 * p3 * std::cos(node->params[0]);
    w.s4 = 4.0 * p3 * std::sin(node->params[0]);
    w.base = base_colour(node->params[1], 1);
}

// " Random Polygons A": random rectangles, the highest roof wins.
void f24_PolyA(gfunc* node, short lane) { random_polygons<f2dregionPolyA>(node, lane); }
void f24_PolyA_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) random_polygons_prepare(node, 6.4 * node->params[0]);
}

// " Random Polygons B": random cut squares blended softly.
void f24_PolyB(gfunc* node, short lane) { random_polygons<f2dregionPolyB>(node, lane); }
void f24_PolyB_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) random_polygons_prepare(node, 4.0 * 1.3333333333333333 * node->params[0]);
}
