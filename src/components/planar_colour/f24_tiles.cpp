// The f24 tilings (square, triangle and hexagonal tiles in three colours),
// the LED array and the time-driven stripe patchwork. Coverage is 0 on the
// joints between tiles and up to 4 inside them.
#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "colour/colour_tables.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/rgba_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/cell_procedures.h"
#include "noise/lattice.h"
#include "noise/maze_lattices.h"

namespace {

constexpr double kColourUnit = 0.03137254901960784;  // 8/255
constexpr double kHalfRoot3 = 0.8660254;

struct TileWork {
    double cosine, sine;  // cos and sin of 2π/3
    uint32_t colours[3];  // ARGB words
};

// Channel c (0 red, 1 green, 2 blue) of a table word, in colour units.
inline double channel(uint32_t word, int c) { return double((word >> (16 - 8 * c)) & 255u) * kColourUnit; }

inline void tile_colour(const TileWork& w, int entry, double* o) {
    for (int c = 0; c < 3; ++c) o[c] = channel(w.colours[entry], c);
}

// The triangle wave: 0 on the integers, 1 halfway between.
inline double triangle_wave(double t, int32_t cell) {
    const double f = t - cell;
    return f <= 0.5 ? 2.0 * f : 2.0 - 2.0 * f;
}

// The three line families 120 degrees apart, at the tile phase.
struct ThreeLines {
    double t[3];
    int32_t i[3];
};
inline ThreeLines three_lines(const TileWork& w, double f, double phase, double x, double y) {
    const double X = f * x, Y = f * y;
    const double X2 = w.cosine * X - w.sine * Y, Y2 = w.cosine * Y + w.sine * X;
    const double X3 = w.cosine * X2 - w.sine * Y2;
    ThreeLines l;
    l.t[0] = kHalfRoot3 * X + phase;
    l.t[1] = kHalfRoot3 * X2 + phase;
    l.t[2] = kHalfRoot3 * X3 + phase;
    for (int k = 0; k < 3; ++k) l.i[k] = lattice_floor(l.t[k]);
    return l;
}

inline double min3(double a, double b, double c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }

struct LedWork {
    double colourScale, style;  // K = 8·p1, S = 2·p2
};

struct PatchworkWork {
    double smoothing, gain, frequency, offset;
};

}  // namespace

void f24_tiles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TileWork& w = *work_as<TileWork>(node);
    w.cosine = std::cos(2.0943951023931953);
    w.sine = std::sin(2.0943951023931953);
    GetParam1DColorTable(w.colours, node->params[0], 3);
}

// " Color Tiles ": square tiles; the entry counts the odd cell indices.
void f24_XTile(gfunc* node, short lane) {
    const TileWork w = *work_as<TileWork>(node);
    const double phase = node->params[1], f = node->params[2];
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double u = f * x + phase, v = f * y + phase;
        const int32_t i = lattice_floor(u), j = lattice_floor(v);
        const double tu = triangle_wave(u, i), tv = triangle_wave(v, j);
        const double e = tu < tv ? tu : tv;
        tile_colour(w, (i & 1) + (j & 1), o);
        o[3] = 8.0 * e < 4.0 ? 8.0 * e : 4.0;
    });
}

// " Color Triangle Tiles ".
void f24_TriTile(gfunc* node, short lane) {
    const TileWork w = *work_as<TileWork>(node);
    const double phase = node->params[1], f = node->params[2];
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const ThreeLines l = three_lines(w, f, phase, x, y);
        const double e = min3(triangle_wave(l.t[0], l.i[0]), triangle_wave(l.t[1], l.i[1]),
                              triangle_wave(l.t[2], l.i[2]));
        tile_colour(w, ((l.i[0] & 1) + (l.i[1] & 1) + (l.i[2] & 1)) % 3, o);
        o[3] = 4.0 * e;
    });
}

// " Color Hexagonal Tiles ": the three line families read modulo 3.
void f24_HexaTile(gfunc* node, short lane) {
    const TileWork w = *work_as<TileWork>(node);
    const double phase = node->params[1], f = node->params[2];
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const ThreeLines l = three_lines(w, f, phase, x, y);
        double U[3], V[3];
        int m[3];
        for (int k = 0; k < 3; ++k) {
            const double fk = l.t[k] - l.i[k];
            m[k] = ((l.i[k] % 3) + 3) % 3;
            U[k] = m[k] == 1 ? 1.0 - fk : m[k] == 2 ? 0.0 : fk;
            V[k] = m[k] == 0 ? 0.0 : m[k] == 2 ? 1.0 - fk : fk;
        }
        const double A = min3(U[0], U[1], U[2]), B = min3(V[0], V[1], V[2]);
        int entry = 0;
        if (m[0] == 2 || m[1] == 2 || m[2] == 2) entry = m[0] > 0 && m[1] > 0 && m[2] > 0 ? 1 : 2;
        tile_colour(w, entry, o);
        o[3] = 4.0 * (A > B ? A : B);
    });
}

// " Light LED Array": the style blends the three LED patterns, at most two
// of them per sample.
void f24_litLedround(gfunc* node, short lane) {
    const LedWork w = *work_as<LedWork>(node);
    const double f = node->params[2], S = w.style;
    const KVtables* t = &planar_world(node)->tables;
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        const double X = f * x, Y = f * y;
        vec4 c0 = {0, 0, 0, 0}, c1 = {0, 0, 0, 0};
        double a0 = 0.0, a1 = 0.0;
        if (S < 1.0) a0 = fmazeColorTriangle(t, X, Y, LABTXT_lightmaze, &c0, -3);
        if (S > 0.0) a1 = fmazeColorTriangle(t, X, Y, LABTXT_lmaze1, &c1, -3);
        double v;
        vec4 c;
        if (!(S > 0.0)) {
            v = a0, c = c0;
        } else if (S <= 1.0) {
            v = a0 + (a1 - a0) * S;
            c = {c0.x + (c1.x - c0.x) * S, c0.y + (c1.y - c0.y) * S, c0.z + (c1.z - c0.z) * S, 0.0};
        } else {
            vec4 c2 = {0, 0, 0, 0};
            const double a2 = fmazeColorTriangle(t, X, Y, LABTXT_lmaze2, &c2, -3), s = S - 1.0;
            v = a1 + (a2 - a1) * s;
            c = {c1.x + (c2.x - c1.x) * s, c1.y + (c2.y - c1.y) * s, c1.z + (c2.z - c1.z) * s, 0.0};
        }
        o[0] = c.x * w.colourScale;
        o[1] = c.y * w.colourScale;
        o[2] = c.z * w.colourScale;
        o[3] = 4.0 * v;
    });
}

void f24_litLedround_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) *work_as<LedWork>(node) = {8.0 * node->params[0], 2.0 * node->params[1]};
}

// " Time R-patchwork": stripes drifting with the fourth master input, read
// once per block (a value that is no number counts as 0).
void f24_Technoid(gfunc* node, short lane) {
    const PatchworkWork w = *work_as<PatchworkWork>(node);
    sfuncSystem* world = planar_world(node);
    const double W0 = world->lanes[lane].masterInputs[3][0];
    const double shift = std::isfinite(W0) ? W0 * 0.5 : 0.0;
    const KVtables* t = &world->tables;
    const cpalette* palette = &t->palette;
    rgba_loop(node, lane, [&](double x, double y, double* o) {
        vec3 d;
        R_patchwork(t, w.frequency * x, w.frequency * y, w.gain, w.offset, w.smoothing, shift, 5, &d);
        double rgb[3];
        fvcolorgradient(palette, d.z == d.z ? d.z : 0.0, rgb);
        const double fade = 8.0 * d.y < 1.0 ? 8.0 * d.y : 1.0;
        for (int c = 0; c < 3; ++c) o[c] = rgb[c] * fade * kColourUnit;
        o[3] = 4.0 * d.x;
    });
}

void f24_Technoid_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    const double p1 = node->params[0], p2 = node->params[1];
    // A Frequency of 0 would collapse the pattern to a point.
    const double f = node->params[2] / 8.0;
    *work_as<PatchworkWork>(node) = {1.5 - 1.5 * p2, 64.0 * p1 + 2.0, f < 1e-07 ? 1e-07 : f, 1.9375 * p1 + 0.0625};
}
