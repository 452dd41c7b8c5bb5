// The planar patterns of family f21: products and sums of sines, square and
// hexagonal grids, lattices of circles and ripples, random squares, cones
// and bubbles on a jittered grid, a line, a lozenge, a radial angle and a
// soft dot. Each prepares what its parameters alone decide on message 8.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "components/planar/planar_names.h"
#include "components/shared/pixel_scale.h"
#include "components/shared/version_conversion.h"
#include "engine/core/handler_messages.h"
#include "noise/jittered_cells.h"
#include "noise/lattice.h"
#include "platform/angle.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kAngle30 = 0.5235987755982988;

const KVtables* tables_of(gfunc* node) { return &planar_world(node)->tables; }

// r when r ≤ P/2, P − r otherwise.
double fold(double r, double P) { return r <= P * 0.5 ? r : P - r; }

// The option mode of the four components with a clipped (0) and a signed form.
bool clipped(const gfunc* node) { return node->optionMode == 0; }

struct Three {
    double a, b, c;
};
Three& three(gfunc* node) { return *work_as<Three>(node); }

struct DynamoWork {
    double c, s, a, b;
};
struct RipplesWork {
    double f, phi, S, invS;
};

}  // namespace

// " Distance": distance from (−p1·π, −p2·π), rising or falling from 8.
void f21_distance(gfunc* node, short lane) {
    const Three w = three(node);
    const double A = w.a, B = w.b, a = w.c;
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double r = std::sqrt((x + A) * (x + A) + (y + B) * (y + B));
        return a >= 0.0 ? a * r : std::fabs(a) * (8.0 - r);
    });
}

void f21_distance_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    three(node) = {node->params[0] * kPi, node->params[1] * kPi, (node->params[2] + 2.125) / 4.125};
}

namespace {

// u reduced modulo 4π and folded to 0..2π; the whole number of periods is a
// saturated 32-bit truncation.
double grid_coordinate(double u) {
    constexpr double q = 0.07957747154594767;  // 1/(4π)
    double r;
    if (u > 0.0) {
        r = u - kFourPi * double(sat_trunc_i32(u * q));
    } else {
        const double a = std::fabs(u);
        r = kFourPi - (a - kFourPi * double(sat_trunc_i32(a * q)));
    }
    return fold(r, kFourPi);
}

}  // namespace

// " Grid".
void f21_Grid(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], g = three(node).a;
    const bool clip = clipped(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double m = std::max(grid_coordinate(x * p1), grid_coordinate(y * p2)) - kPi;
        return (clip && m <= 0.0) ? 0.0 : m * g;
    });
}

void f21_grid_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) three(node).a = node->params[2] / kTwoPi;
}

// " Sin x * Sin y": the library sine.
void f21_Sines(gfunc* node, short lane) {
    const double p2 = node->params[1], p3 = node->params[2];
    const double amp = (node->params[0] + 2.0) * 0.25 + 1.0;
    planar_loop_checked(node, lane, [=](double x, double y) { return std::sin(x + p2) * std::sin(y + p3) * amp; });
}

// " x + A Sin y ": over a uniform input 2 the sine is taken once per block.
void f21_xplusASine(gfunc* node, short lane) {
    const double a = node->params[0], f = node->params[1];
    const KVtables* t = tables_of(node);
    LaneSlot& slot = node->lanes[lane];
    const double* ys = slot.inputs[1];
    if (packing_flag(node, 1) == 0) {
        const double s = TableSin(t, f * ys[0]);
        return planar_loop_checked(node, lane, [=](double x, double) { return x + a * s; });
    }
    planar_loop_checked(node, lane, [=](double x, double y) { return x + a * TableSin(t, f * y); });
}

// " Radial": the angle of the point, folded to 0..π.
void f21_radial(gfunc* node, short lane) {
    const double p1 = node->params[0];
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double a = SinToAngle(x, y);
        return a <= kPi ? p1 * a : p1 * (kTwoPi - a);
    });
}

// " Hexa sines": three table sines along axes 120° apart.
void f21_hexaSines(gfunc* node, short lane) {
    constexpr double h = 0.8660254;
    const double p1 = node->params[0];
    const KVtables* t = tables_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double a = 0.5 * y - h * x;
        const double b = 0.5 * x + h * y;
        const double m = 0.5 * b + h * a;
        const double d = 0.5 * m + h * (0.5 * a - h * b);
        return p1 * (TableSin(t, m) + TableSin(t, b) + TableSin(t, d));
    });
}

namespace {

// c reduced modulo 2 and folded to 0..1.
double hexagrid_coordinate(double c) {
    double r;
    if (c > 0.0) {
        r = c - 2.0 * double(sat_trunc_i32(c * 0.5));
    } else {
        const double a = std::fabs(c);
        r = 2.0 - (a - 2.0 * double(sat_trunc_i32(a * 0.5)));
    }
    return fold(r, 2.0);
}

}  // namespace

// " Hexa grid": the two decimals are the program's own.
void f21_hexagrid(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double u = x * p1 + p3, v = y * p1;
        const double t1 = hexagrid_coordinate(0.5 * u + 0.8660254 * v);
        const double t2 = hexagrid_coordinate(-0.5 * u + 0.866025 * v);
        const double t3 = hexagrid_coordinate(u);
        return p2 * std::max({t1, t2, t3});
    });
}

// " Circles": a cone of radius R in every lattice cell.
void f21_circles(gfunc* node, short lane) {
    const double k = three(node).a, R = three(node).b, p1 = node->params[0], p3 = node->params[2];
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double u = x * k, v = y * k;
        const double fx = (u - double(lattice_floor(u))) - 0.5, fy = (v - double(lattice_floor(v))) - 0.5;
        const double d = p1 * std::sqrt(fx * fx + fy * fy);
        return R > d ? p3 * (R - d) : 0.0;
    });
}

void f21_circles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    three(node).a = 1.0 / floored_divisor(node->params[0]);
    three(node).b = node->params[1] * node->params[0];
}

// " Dynamo": two folds of a rotating map.
void f21_Dynamo(gfunc* node, short lane) {
    constexpr double e = 0.707;
    const DynamoWork w = *work_as<DynamoWork>(node);
    const double c = w.c, s = w.s, a = w.a, b = w.b;
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double X = std::fabs(x), Y = std::fabs(y);
        const double Xt = 2.0 * X + a, Yt = 2.0 * Y + b;
        const double u = X * (c * Xt - s * Yt);
        const double w1 = -e * Y * (c * Yt + s * Xt);
        const double P = std::fabs(-e * u + w1), Q = std::fabs(e * u + w1);
        const double Pt = 2.0 * P + a, Qt = 2.0 * Q + b;
        const double u2 = P * (c * Pt - s * Qt);
        const double w2 = -e * Q * (c * Qt + s * Pt);
        const double m = std::min(std::fabs(e * u2 + w2), std::fabs(-e * u2 + w2));
        return m > 1.0 ? std::sqrt(m) : m;
    });
}

void f21_Dynamo_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgCompile && message != kMsgPrepare) return;
    const double r = node->params[0] * kPi;
    *work_as<DynamoWork>(node) = {std::cos(r), std::sin(r), kTwoPi * node->params[1], kTwoPi * node->params[2]};
}

namespace {

// 0 on whole numbers, 1 halfway between.
double tri(double t) {
    const double r = t - double(lattice_floor(t));
    return r > 0.5 ? 2.0 - 2.0 * r : 2.0 * r;
}

}  // namespace

// " Ripples": two lattices of rings, the second shifted by half a cell,
// joined by a smooth maximum.
void f21_ripples(gfunc* node, short lane) {
    const RipplesWork w = *work_as<RipplesWork>(node);
    const bool clip = clipped(node);
    const KVtables* t = tables_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double u = x * w.invS, v = y * w.invS;
        const double a1 = w.S * tri(u), b1 = w.S * tri(v);
        const double a2 = w.S * tri(u + 0.5), b2 = w.S * tri(v + 0.5);
        const double r1 = w.S - std::sqrt(a1 * a1 + b1 * b1);
        const double r2 = w.S - std::sqrt(a2 * a2 + b2 * b2);
        double A, X;
        if (!clip) {
            A = r1 * TableSin(t, w.f * r1 + w.phi);
            X = r2 * TableSin(t, w.f * r2 + w.phi);
        } else {
            const double s1 = TableSin(t, w.f * r1 + w.phi), s2 = TableSin(t, w.f * r2 + w.phi);
            A = (r1 > 0.0 && s1 >= 0.0) ? s1 * s1 * r1 : 0.0;
            X = (r2 > 0.0 && s2 >= 0.0) ? s2 * s2 * r2 : 0.0;
        }
        const double B = X + 0.0625;
        if (A > B) return A;
        const double q = 4.0 * (B - A);
        return q < 0.5 ? A + 0.25 * q * q : X;
    });
}

void f21_ripples_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgCompile || message == kMsgPrepare) {
        const double S = node->params[2];
        *work_as<RipplesWork>(node) = {2.0 * (node->params[0] + 0.25), node->params[1] * kPi, S,
                                       1.0 / floored_divisor(S)};
    } else if (message == kMsgConvert && tree_version_at_most(node, kLastVersionBeforePiFrequencies)) {
        // Older trees counted ripples and scale from other origins.
        constexpr double kScaleShift = 5.141592653589793;  // π + 2
        node->params[0] += 2.0;
        node->params[2] += kScaleShift;
        for (auto& key : node->keyParams) {
            key[0] += 2.0;
            key[2] += kScaleShift;
        }
    }
}

// " Sin x + Sin y".
void f21_sinxy(gfunc* node, short lane) {
    const Three w = three(node);
    const double k = w.a, amp = w.b, psi = w.c, phase = node->params[1] * kPi;
    const KVtables* t = tables_of(node);
    planar_loop_checked(node, lane,
                        [=](double x, double y) { return (TableSin(t, x * k + phase) + TableSin(t, y * k + psi)) * amp; });
}

void f21_sinxy_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    double& p1 = node->params[0];
    p1 = std::fabs(p1);
    // The frequency stays at 0.0125 or more (a NaN too), so w stays finite.
    if (!(p1 >= 0.0125))
        three(node) = {0.0125, 80.0, node->params[2] * kPi};
    else
        three(node) = {p1, 1.0 / p1, node->params[2] * kPi};
}

// " Random Cones ".
void f21_Cones(gfunc* node, short lane) {
    const double a = three(node).a, size = three(node).b, f = node->params[2];
    const KVtables* t = tables_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        double h = 0.0;
        Jitter_Cones(t, x * f, y * f, &h, size);
        return a >= 0.0 ? a * h : std::fabs(a) * (1.0 - h);
    });
}

void f21_Cones_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    three(node).a = node->params[0] * kPi;
    three(node).b = 7.0 - node->params[1];
}

// " Bubbles": bubbles smaller than four pixels fade to a flat 0.25.
void f21_Bubbles(gfunc* node, short lane) {
    const double a = three(node).a, F = three(node).b, size = node->params[1];
    const double q = corrected_pixel_scale(node, lane) * 0.25;
    const double fade = F > q ? (F - q) / (0.75 * F) : 0.0;
    const KVtables* t = tables_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        double J = Jitter_Circle(t, x * F, y * F);
        if (fade > 0.0) J = fade >= 1.0 ? 0.25 : J + (0.25 - J) * fade;
        J = std::min(J, size);
        return a >= 0.0 ? a * J : std::fabs(a) * (1.0 - 2.0 * J);
    });
}

void f21_Bubbles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    three(node).a = node->params[0] / floored_divisor(node->params[1]);
    three(node).b = node->params[2] + 0.01;
}

// " Random Squares": the cells on both sides of 0 merge (truncation).
void f21_discretRandom(gfunc* node, short lane) {
    const double p1 = node->params[0], p2 = node->params[1], amp = node->params[2] * 0.00390625;
    const uint32_t* perm = tables_of(node)->perm;
    planar_loop_checked(node, lane, [=](double x, double y) {
        const int32_t i = sat_trunc_i32(x * p1), j = sat_trunc_i32(y * p2);
        // Summed unsigned, then masked: the saturated cells do not overflow.
        const uint32_t n = perm[(perm[i & kPermMask] + uint32_t(i >> 9) + uint32_t(j)) & kPermMask];
        return double(n) * amp;
    });
}

// " Line": a band of width 2·p3 through the origin at angle p1.
void f21_line(gfunc* node, short lane) {
    const Three w = three(node);
    const double g = w.a, c = w.b, s = w.c, width = node->params[2];
    const bool clip = clipped(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double v = width - std::fabs(c * x - s * y);
        return (clip && v <= 0.0) ? 0.0 : v * g;
    });
}

void f21_line_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare)
        three(node) = {4.0 * node->params[1], std::cos(node->params[0]), std::sin(node->params[0])};
    else if (message == kMsgConvert)
        convert_old_frequency(node, kLastVersionBeforePiFrequencies, kPi);
}

// " Hexagons": three tiles of a sheared lattice, each a ridge.
void f21_hexatile(gfunc* node, short lane) {
    static constexpr int16_t kTiles[9] = {0, 1, 2, 2, 0, 1, 1, 2, 0};
    const double s = three(node).a, k = three(node).b;
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const double F = p3 > 0.0625 ? p3 : 0.0625;  // NaN too
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double V = (y / F) * k;
        const double U = p2 + x / F - V * s;
        const int32_t i = lattice_floor(U), j = lattice_floor(V);
        const double fu = U - double(i), fv = V - double(j);
        const int im = int((int64_t(i) % 3 + 3) % 3), jm = int((int64_t(j) % 3 + 3) % 3);
        double t;
        switch (kTiles[3 * jm + im]) {
            case 0: t = std::max(fv, 1.0 - fu); break;
            case 1:
                t = 2.0 - fu - fv;
                if (t > 1.0) t = 2.0 - t;
                break;
            default: t = std::max(fu, 1.0 - fv); break;
        }
        return p1 * t;
    });
}

void f21_hexatile_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) three(node) = {std::sin(kAngle30), 1.0 / std::cos(kAngle30), 0.0};
}

// " Lozenge".
void f21_losange(gfunc* node, short lane) {
    const double ix = three(node).a, iy = three(node).b, p1 = node->params[0];
    const bool clip = clipped(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double d = std::fabs(x) * ix + std::fabs(y) * iy;
        return (clip && p1 <= d) ? 0.0 : p1 - d;
    });
}

void f21_losange_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    three(node).a = 1.0 / floored_divisor(node->params[1]);
    three(node).b = 1.0 / floored_divisor(node->params[2]);
}

// " Gaussian Dot": p1 at the centre, 0 from distance p2, flat at both ends.
void f21_gaussianDot(gfunc* node, short lane) {
    const double inv = three(node).a, r2max = three(node).b, p1 = node->params[0];
    planar_loop_checked(node, lane, [=](double x, double y) {
        const double r2 = x * x + y * y;
        if (!(r2 < r2max)) return 0.0;
        const double t = 1.0 - std::sqrt(r2) * inv;
        return p1 * (3.0 - 2.0 * t) * t * t;
    });
}

void f21_gaussianDot_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    three(node).a = 1.0 / floored_divisor(node->params[1]);
    three(node).b = node->params[1] * node->params[1];
}
