// What the f25 components share (two inputs, five outputs: the moved point
// x', y' and a colour R, G, B in colour units): the block loop with the
// family's empty rule, the colour sources, the circle table kept in the
// node's aux memory, and the small geometry every disk, tiling and Moebius
// component of the family is built from.
#pragma once

#include <cfloat>
#include <cmath>

#include "colour/colour_gradient.h"
#include "colour/palette.h"
#include "components/planar/planar_block.h"
#include "components/shared/empty_sample.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "noise/complex_steps.h"
#include "platform/numeric.h"
#include "platform/vec.h"

inline constexpr double kF25ColourUnit = 0.03137254901960784;  // 8/255: a 0..255 channel in colour units

// ---------------------------------------------------------------------------
// Block loop

// f(x, y, o) fills o[0..4] = x', y', R, G, B for every sample the test lets
// through. The family tests x alone (kX: x at or above 1e250 empties the
// sample, y goes into the formula as it is); the Moebius maps test nothing
// (kNone). A NaN or an infinity on either input, and a formula that gives
// one on any output, empties the sample: `gINFINITY` on all five outputs,
// so no stale colour is left in outputs 4 and 5 for the colour shader to read.
template <typename F>
inline void f25_loop(gfunc* node, short lane, PlanarTest test, F&& f) {
    planar_loop_n<5>(node, lane, test, [&](double x, double y, double* o) {
        f(x, y, o);
        // Five independent tests, joined without branches.
        bool bad = false;
        for (int c = 0; c < 5; ++c) bad |= !(std::fabs(o[c]) <= DBL_MAX);
        if (bad)
            for (int c = 0; c < 5; ++c) o[c] = gINFINITY;
    });
}

// Every output of every sample of the block empty: a component whose circle
// table could not be allocated.
void f25_empty_block(gfunc* node, short lane);

// ---------------------------------------------------------------------------
// Colour sources

// The current palette of the node's world.
inline const cpalette& f25_palette(gfunc* node) { return planar_world(node)->tables.palette; }

// The palette's colour at t, channels 0..255 (t clamped to 0..1 by the lookup).
inline void f25_palette_at(const cpalette& p, double t, double* rgb) {
    fcolorgradient(p.colours, palette_count(p.count), t, &rgb[0], &rgb[1], &rgb[2]);
}

// Document colour i (0..2) of the node's world as R, G, B times k.
void f25_document_colour(gfunc* node, int i, double k, double* rgb);

// The position i/n of an orbit step along the palette; 0 when n is 0 (a
// single step stands at the start, not at 0/0).
inline double f25_step_position(int i, int n) { return n > 0 ? double(i) / double(n) : 0.0; }

// The lane's octave count, the iteration limit of the components that loop
// per sample (at most 200; a negative count keeps its meaning: no pass).
inline int f25_lane_octaves(gfunc* node, short lane) { return planar_world(node)->lanes[lane].fractal.octave_count(); }

// ---------------------------------------------------------------------------
// Aux memory

// Frees the node's circle table and allocates a zero-filled one of count
// circles in its place (std::calloc; the tree services free it with
// std::free). Null, with the aux memory left null, when memory is short or a
// test asks the next temp blocks to fail (tTempBlockFailures).
vec3* f25_new_circle_table(gfunc* node, int count);

// The same for a table of count zero-filled records of bytes each.
void* f25_new_aux_table(gfunc* node, int count, size_t bytes);

// ---------------------------------------------------------------------------
// Arithmetic

// 1/p for a radius or scale that the formula divides by, its magnitude kept
// at 1e−5 or more (0 and NaN give 1e5); the parameter stays as it is.
inline double f25_reciprocal(double p) { return 1.0 / floored_divisor(p); }

// Cell index I(v): the integer part of v, minus 1 when v < 0, kept as a
// double so v − I(v) lies in 0..1 for every finite v (a negative whole
// number falls one cell lower, with fraction 1). Turned into an integer only
// through sat_trunc_i32.
inline double f25_cell_index(double v) {
    const double t = std::trunc(v);
    return v < 0.0 ? t - 1.0 : t;
}

// Polar angle φ of (x, y): atan(y/x) + 3π/2 for x < 0, else atan(y/x) + π/2,
// so 0 ≤ φ < 2π counter-clockwise from the negative y axis. At the origin
// y/x is taken as 0 (φ = π/2).
inline double f25_polar_angle(double x, double y) {
    const double q = (x == 0.0 && y == 0.0) ? 0.0 : y / x;
    return std::atan(q) + (x < 0.0 ? 4.71238898038469 : 1.5707963267948966);
}

// ln(√(x² + y²)), with x² + y² raised to the smallest normal double first,
// so the origin gives a finite value (about −354).
inline double f25_log_radius(double x, double y) {
    const double r2 = x * x + y * y;
    return std::log(std::sqrt(r2 > DBL_MIN ? r2 : DBL_MIN));
}

// Complex numbers as the Moebius maps keep them.
struct Complex {
    double re, im;
};

inline Complex c_mul(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Complex c_add(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex c_sub(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex c_conj(Complex a) { return {a.re, -a.im}; }
inline Complex c_scale(Complex a, double k) { return {a.re * k, a.im * k}; }
inline double c_norm2(Complex a) { return a.re * a.re + a.im * a.im; }

// n/d, with the reciprocal of a zero denominator taken as 0 (the quotient is
// then 0). Scaled by the larger part of d (Smith's division), so operands up
// to 1e300 never overflow into a NaN.
inline Complex c_div(Complex n, Complex d) {
    if (d.re == 0.0 && d.im == 0.0) return {0.0, 0.0};
    if (std::fabs(d.re) >= std::fabs(d.im)) {
        const double r = d.im / d.re, den = d.re + d.im * r;
        return {(n.re + n.im * r) / den, (n.im - n.re * r) / den};
    }
    const double r = d.re / d.im, den = d.re * r + d.im;
    return {(n.re * r + n.im) / den, (n.im * r - n.re) / den};
}

// z·(1/|z|²), the inversion of z in the unit circle; 0 for z = 0.
inline Complex c_invert_unit(Complex z) { return c_div({1.0, 0.0}, c_conj(z)); }

// The Moebius map (a·z + b)/(c·z + d) of m = {a, b, c, d}, and its inverse
// (d·z − b)/(a − c·z).
inline Complex moebius_map(const Complex* m, Complex z) {
    return c_div(c_add(c_mul(m[0], z), m[1]), c_add(c_mul(m[2], z), m[3]));
}
inline Complex moebius_inverse(const Complex* m, Complex z) {
    return c_div(c_sub(c_mul(m[3], z), m[1]), c_sub(m[0], c_mul(m[2], z)));
}

// Inversion of (x, y) in the circle (cx, cy) of squared radius r2 when the
// point lies strictly inside it: returns false, leaving the point, outside
// the circle and at its exact centre (which has no image and counts as
// outside).
inline bool invert_inside(double cx, double cy, double r2, double* x, double* y) {
    const double dx = *x - cx, dy = *y - cy;
    const double d2 = dx * dx + dy * dy;
    if (!(r2 > d2 && d2 > 0.0)) return false;
    const double f = r2 / d2;
    *x = cx + dx * f;
    *y = cy + dy * f;
    return true;
}

// ---------------------------------------------------------------------------
// Circle routines. A circle is a vec3: centre x, centre y, and a radius (or,
// where the caller says so, a squared radius).

// The circle through three points: 1 with (centre x, centre y, squared
// radius) in circle; 0, circle untouched, for a record passed twice or
// collinear points.
inline int FindVCircleFrom3P(vec3* p0, vec3* p1, vec3* p2, vec3* circle) {
    return FindCircleFrom3P(p0, p1, p2, circle);
}

// Where circles c1 and c2 (centre and radius) meet: with q null, p is the
// base point on the line of centres (on the common chord, or the point of
// contact); otherwise p and q are the two meeting points, both the base
// point when the circles do not meet. Writes only x and y; returns 1.
int CircleIntersect(const vec3* c1, const vec3* c2, vec3* p, vec3* q);

// The circle (centre, radius) through the base points of the pairs (a, b),
// (a, c), (b, c): for three circles touching pairwise, the circle through
// their points of contact, crossing all three at right angles. out is
// zeroed first, so collinear base points leave (0, 0, 0): no circle.
void OrthoCircle(const vec3* a, const vec3* b, const vec3* c, vec3* out);

// A ring of n equal circles (centre and radius) around the origin, each
// touching its neighbours, the points of contact at distance R; circle i at
// angle (i + phase)·2π/n. inner, mid and outer (each may be null) get the
// ring's inner edge, centre distance and outer edge. n ≤ 0 writes no circle
// (mid R, inner 0, outer 2R).
void CreateCircleRing(short n, vec3* circles, double phase, double R, double* inner, double* mid, double* outer);

// The scale of " Moebius Balls " for the map m = {a, b, c, d}: half the
// largest real part the orbit of 0 reaches in up to 128 steps (0 when none
// is positive), in out.x; out.y = 0.
void FixSymMoebiusGeom(Complex* m, vec3* out);
