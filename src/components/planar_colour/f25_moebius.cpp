// The f25 Moebius maps: orbits of z -> (a·z + b)/(c·z + d), coloured by the
// step at which they fall into a disk. None of them tests its inputs for the
// empty sample (only a NaN or an infinity empties it): any finite point has
// an orbit.
#include <algorithm>
#include <cmath>

#include "components/planar_colour/f25_components.h"
#include "components/planar_colour/f25_frame.h"
#include "engine/core/handler_messages.h"
#include "platform/math_constants.h"

namespace {


struct SpiralWork {
    Complex a, b, g;
    double colour[3];  // document colour 1, 0..255
};

// The matrix divided by |a·d − b·c|, kept as it is when that is 0 or not a
// number (the map is the same either way).
void store_matrix(Complex a, Complex b, Complex c, Complex d, Complex* m) {
    const double det = std::sqrt(c_norm2(c_sub(c_mul(a, d), c_mul(b, c))));
    const double k = det > 0.0 && std::isfinite(det) ? 1.0 / det : 1.0;
    m[0] = c_scale(a, k);
    m[1] = c_scale(b, k);
    m[2] = c_scale(c, k);
    m[3] = c_scale(d, k);
}

// A recursion count from p3: its whole part, capped at the slider top
// (documents may hold 32,767), NaN as the slider's low end. A negative
// count keeps the meaning its component gives it.
int recursion_count(double p3, int low, int top) { return p3 == p3 ? std::min(sat_trunc_i32(p3), top) : low; }

void store_point_and_colour(double* o, Complex z, const double* rgb, double k) {
    o[0] = z.re;
    o[1] = z.im;
    for (int c = 0; c < 3; ++c) o[2 + c] = rgb[c] * k;
}

}  // namespace

// " Moebius Inversions": the orbit of a Moebius map, inverted in the unit
// circle whenever it enters the unit disk; the colour sums how deep and how
// late it went in.
void f25_DinvMoebius(gfunc* node, short lane) {
    const F25MoebiusInversionsWork w = *work_as<F25MoebiusInversionsWork>(node);
    const int n = recursion_count(node->params[2], 0, kMoebiusInversionsMaxRecursion);
    f25_loop(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        Complex z{x, y};
        double sr = 0.0, sb = 0.0, g = 0.0;
        for (int i = 0; i <= n; ++i) {
            z = c_div(c_add(c_mul(w.D, z), w.A), c_add(c_mul(w.B, z), w.E));
            const double q = c_norm2(z);
            const double late = 1.0 - f25_step_position(i, n);
            if (q < 1.0) {
                g = std::max(g, q * q * late);
                sb += 1.0 - q;
                sr += 0.045 * i * (1.0 - q);
                z = c_invert_unit(z);
            } else if (q < 2.0) {
                g = std::max(g, (2.0 - q) * (2.0 - q) * late);
            }
        }
        o[0] = z.re;
        o[1] = z.im;
        o[2] = sr;
        o[3] = 4.0 * g;
        o[4] = sb;
    });
}

void f25_DinvMoebius_hook(gfunc* node, short message, double*, double*, double* c) {
    if (message == kMsgSetFromSliders && c) {
        // Recursion as a 16-bit whole number.
        node->params[2] = sat_trunc_i16(128.0 * *c);
    } else if (message == kMsgPrepare) {
        F25MoebiusInversionsWork* w = work_as<F25MoebiusInversionsWork>(node);
        w->E = {std::cos(kPi / 8), -std::sin(kPi / 8)};
        w->A = c_scale(w->E, 2.0);
        w->B = {node->params[0], node->params[1]};
        w->D = c_mul(c_add({1.0, 0.0}, c_mul(w->A, w->B)), c_conj(w->E));
    }
}

// " Disk Inversion Spiral": the point is taken back along a spiral map half
// the recursion, then followed forward; the last orbit point inside the unit
// disk (before its inversion) is the output, coloured by its step.
void f25_DinvSpiral(gfunc* node, short lane) {
    const SpiralWork w = *work_as<SpiralWork>(node);
    const int n = recursion_count(node->params[2], 1, kSpiralMaxRecursion);
    const int h = n / 2;
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        Complex z{x, y}, Q{0.0, 0.0};
        double C[3] = {0.0, 0.0, 0.0};
        if (h >= 0)
            for (int i = 0; i <= h; ++i) z = c_div(c_sub(c_mul(w.g, z), w.b), w.a);
        for (int i = 0; i <= n; ++i) {
            const double q = c_norm2(z);
            if (q < 1.0) {
                Q = z;
                f25_palette_at(pal, f25_step_position(i, n), C);
                const double q2 = q * q, q4 = q2 * q2, q8 = q4 * q4;
                for (int c = 0; c < 3; ++c) C[c] += (w.colour[c] - C[c]) * q8;
                z = c_invert_unit(z);
            } else if (q < 2.0) {
                const double e = 2.0 - q, e2 = e * e, e4 = e2 * e2, e8 = e4 * e4;
                for (int c = 0; c < 3; ++c) C[c] += (w.colour[c] - C[c]) * e8;
            }
            if (i < n) z = c_mul(c_add(c_mul(w.a, z), w.b), c_conj(w.g));
        }
        store_point_and_colour(o, Q, C, kF25ColourUnit);
    });
}

void f25_DinvSpiral_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    SpiralWork* w = work_as<SpiralWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    w->a = {p2 * std::cos(p1), -p2 * std::sin(p1)};
    w->b = {p2 + 1.0, 0.0};
    w->g = {1.0, 0.0};
    f25_document_colour(node, 0, 1.0, w->colour);
}

// " Moebius Disk ": the plane inverted and turned onto a Moebius map with
// fixed points 1 and −1; the orbit forward and backward is followed until it
// falls into the disk of radius rd around 0, which is scaled to 4.
void f25_moebiusDisk(gfunc* node, short lane) {
    const F25MoebiusDiskWork w = *work_as<F25MoebiusDiskWork>(node);
    const Complex* m = w.m;
    const Complex u = w.u;
    const double rd2 = w.rd * w.rd;
    const int n = f25_lane_octaves(node, lane);
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kNone, [&](double x, double y, double* o) {
        const double black[3] = {0.0, 0.0, 0.0};
        if (n < 0) {
            store_point_and_colour(o, {-kPi, kPi}, black, 0.0);
            return;
        }
        // 2·rd·(x, y)/(x² + y²), taken as 0 at the origin.
        const Complex z = c_mul(c_scale(c_invert_unit({x, y}), 2.0 * w.rd), u);
        double rgb[3];
        if (c_norm2(z) <= rd2) {
            f25_palette_at(pal, 0.0, rgb);
            store_point_and_colour(o, c_scale(z, w.scale), rgb, kF25ColourUnit);
            return;
        }
        Complex zf = z, zb = z;
        for (int i = 1; i <= n; ++i) {
            zf = moebius_map(m, zf);
            if (c_norm2(zf) <= rd2) {
                f25_palette_at(pal, double(i) / n, rgb);
                store_point_and_colour(o, c_scale(zf, w.scale), rgb, kF25ColourUnit);
                return;
            }
            zb = moebius_inverse(m, zb);
            if (c_norm2(zb) <= rd2) {
                f25_palette_at(pal, double(i) / n, rgb);
                store_point_and_colour(o, c_scale(zb, w.scale), rgb, kF25ColourUnit);
                return;
            }
        }
        store_point_and_colour(o, {-kPi, kPi}, black, 0.0);
    });
}

void f25_moebiusDisk_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F25MoebiusDiskWork* w = work_as<F25MoebiusDiskWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    // k rotate 0 (and a typed k tiles # 0) would divide by zero.
    const double rho = std::exp(std::log(0.125) / floored_divisor(p3 * p2));
    const double theta = 2.0 * kPi / floored_divisor(p3);
    const Complex wv{rho * std::cos(theta), rho * std::sin(theta)};
    const Complex one{1.0, 0.0};
    const Complex a = c_sub(c_scale(one, -1.0), wv), b = c_sub(wv, one);
    store_matrix(a, b, b, a, w->m);
    const Complex q = c_div(w->m[1], w->m[3]);
    const double mq = std::sqrt(c_norm2(q));
    const double inv = mq > 0.0 ? 1.0 / mq : 0.0;
    w->rd = 0.5 * p1 * mq;
    w->scale = 4.0 * inv;
    w->u = {q.im * inv, -q.re * inv};
}

namespace {

// " Moebius Balls ": the orbit of the scaled point, forward then backward,
// until it falls into the unit disk; coloured by its step, darker towards
// the disk's rim.
[[gnu::always_inline]] inline void moebius_balls_point(const F25MoebiusBallsWork& w, int n, const cpalette& pal,
                                                       double x, double y, double* o) {
    auto hit = [&](Complex z, double t) {
        const double q = c_norm2(z);
        if (!(q <= 1.0)) return false;
        double rgb[3];
        f25_palette_at(pal, t, rgb);
        store_point_and_colour(o, z, rgb, (1.0 - q) * kF25ColourUnit);
        return true;
    };
    const double black[3] = {0.0, 0.0, 0.0};
    if (n < 0) {
        store_point_and_colour(o, {-8.0, -8.0}, black, 0.0);
        return;
    }
    const Complex z0 = c_mul(w.s, {x, y});
    if (hit(z0, 0.0)) return;
    Complex z = z0;
    for (int i = 1; i <= n; ++i) {
        z = moebius_map(w.m, z);
        if (hit(z, double(i) / n)) return;
    }
    z = z0;
    for (int j = 0; j <= n; ++j) {
        z = moebius_inverse(w.m, z);
        if (hit(z, f25_step_position(j, n))) return;
    }
    store_point_and_colour(o, {-8.0, -8.0}, black, 0.0);
}

}  // namespace

void f25_moebius_balls_point(const F25MoebiusBallsWork& w, int n, const cpalette& pal, double x, double y, double* o) {
    moebius_balls_point(w, n, pal, x, y, o);
}

void f25_moebiusBalls(gfunc* node, short lane) {
    const F25MoebiusBallsWork w = *work_as<F25MoebiusBallsWork>(node);
    const int n = f25_lane_octaves(node, lane);
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kNone,
             [&](double x, double y, double* o) { moebius_balls_point(w, n, pal, x, y, o); });
}

void f25_moebiusBalls_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F25MoebiusBallsWork* w = work_as<F25MoebiusBallsWork>(node);
    const double lambda = 16.0 - 14.0 * node->params[0];
    const Complex K{node->params[2] * std::cos(node->params[1]), node->params[2] * std::sin(node->params[1])};
    const Complex one{1.0, 0.0};
    const Complex a = c_scale(c_add(one, K), -lambda);
    const Complex b = c_scale(c_sub(one, K), -lambda * lambda);
    const Complex c = c_sub(K, one);
    store_matrix(a, b, c, a, w->m);
    vec3 out{};
    FixSymMoebiusGeom(w->m, &out);
    w->s = {out.x, out.y};
}
