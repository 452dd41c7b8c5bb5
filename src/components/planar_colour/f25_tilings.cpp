// The f25 components that fold the plane into one cell of a repeating or
// symmetric pattern: square and hexagonal tiles, N-fold mirrors, log-polar
// bands and spirals, disk packings, a hyperbolic disk tiling, N-fold
// rotation, random twirls and a fractal displacement. Each returns the
// point's position in its cell and a colour that tells the cells apart.
#include <algorithm>
#include <cmath>

#include "components/planar/f22_block.h"
#include "components/planar/f22_components.h"
#include "components/planar_colour/f25_components.h"
#include "components/planar_colour/f25_frame.h"
#include "components/shared/pixel_scale.h"
#include "engine/core/handler_messages.h"
#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/octave_drivers.h"
#include "platform/math_constants.h"

namespace {


struct TilesWork {
    double a, w, b, h, gy, gx;
};
struct MirrorNWork {
    double cos, sin, theta;
    double colour[3];  // document colour 1, 0..255
    int n;             // passes, 2..36
};
struct OuterMirrorWork {
    F22AngleWork angle;  // written by the angle option hook
    double dir[kOuterMirrorMax][2];
    int n;  // mirrors, at most 12; 0 or less leaves the point
};
struct PolarWork {
    double k;
};
struct SpiralWork {
    double inv2n, c1, c2;
    int n;  // tiles, 1..32
};
struct PolarFractWork {
    double m, sA, h, sL, lh;
};
struct ModuloWork {
    double invRadius;
    double colour[3];  // document colour 1, 0..255
};
struct RandomDiskWork {
    double scale;       // p1/64
    double colour1[3];  // document colours 1 and 2, 0..255
    double colour2[3];
};
struct RotateWork {
    double step, perTurn;  // 2π/n and n/(2π)
    int n;                 // sectors, 3..16
};
struct RotateTable {
    double dir[kRotateMaxSectors][2];
    double colour[kRotateMaxSectors][3];
};
struct TwirlWork {
    double F, invF;
};

static_assert(sizeof(F25EscherWork) <= kWorkAreaBytes);

void blend_towards(double* P, const double* K, double wgt) {
    for (int c = 0; c < 3; ++c) P[c] += (K[c] - P[c]) * wgt;
}

void put_colour(double* o, const double* P, double k) {
    o[2] = P[0] * k;
    o[3] = P[1] * k;
    o[4] = P[2] * k;
}

double pow4(double e) { return (e * e) * (e * e); }

// The palette at the fraction of t (t − I(t)).
void palette_fraction(const cpalette& pal, double t, double* P) { f25_palette_at(pal, t - f25_cell_index(t), P); }

// The permutation value of cell (i, j) scaled to 0..1 (1/1024 a step). The
// hash wraps in unsigned arithmetic, so saturated cells cannot overflow.
double cell_value(const KVtables* t, double i, double j) {
    return t->perm[perm_hash2(t->perm, sat_trunc_i32(i), sat_trunc_i32(j)) & kPermMask] * 0.0009765625;
}
uint32_t cell_hash(const KVtables* t, double i, double j) {
    return t->perm[perm_hash2(t->perm, sat_trunc_i32(i), sat_trunc_i32(j)) & kPermMask];
}

// A whole-number parameter at use: its integer part kept in lo..hi, NaN lo.
int count_in(double p, int lo, int hi) { return p == p ? std::clamp(sat_trunc_i32(p), lo, hi) : lo; }

// ---------------------------------------------------------------------------

template <bool kMirror>
void tiles(gfunc* node, short lane) {
    const TilesWork w = *work_as<TilesWork>(node);
    const cpalette& pal = f25_palette(node);
    const KVtables* tab = planar_tables(node);
    double K[3];
    f25_document_colour(node, 0, 1.0, K);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double u = x * w.a + 0.5, v = y * w.b + 0.5;
        const double i = f25_cell_index(u), j = f25_cell_index(v);
        const double fu = u - i, fv = v - j;
        const double ex = fu <= 0.5 ? w.gx * fu : w.gx * (1.0 - fu);
        const double ey = fv <= 0.5 ? w.gy * fv : w.gy * (1.0 - fv);
        const double e = ex < ey ? 4.0 * ex : 4.0 * ey;
        const double wgt = e < 0.0 ? 1.0 : 1.0 - e;
        double P[3];
        f25_palette_at(pal, cell_value(tab, i, j), P);
        if (wgt > 0.0) blend_towards(P, K, pow4(wgt));
        double X = (fu - 0.5) * w.w, Y = (fv - 0.5) * w.h;
        // Every other cell mirrored: odd i (j) is an odd cell index.
        if (kMirror && std::fmod(i, 2.0) != 0.0) X = -X;
        if (kMirror && std::fmod(j, 2.0) != 0.0) Y = -Y;
        o[0] = X;
        o[1] = Y;
        put_colour(o, P, kF25ColourUnit);
    });
}

// The triangle wave of period 1 (0..1..0) of v, with v's cell in *c.
double fold(double v, double* c) {
    *c = f25_cell_index(v);
    const double t = 2.0 * (v - *c);
    return t > 1.0 ? 2.0 - t : t;
}

}  // namespace

// " Tiles" and " Mirror Tiles".
void f25_Tiles(gfunc* node, short lane) { tiles<false>(node, lane); }
void f25_MirrorTiles(gfunc* node, short lane) { tiles<true>(node, lane); }

void f25_Tiles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TilesWork* w = work_as<TilesWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const double sy = p3 >= 0.125 ? p3 : 0.125;
    w->a = p2 / 2;
    w->w = 2.0 * p1;
    w->b = (p2 / 2) * sy;
    w->h = 2.0 * p1 / sy;
    w->gy = 2.0 / sy;
    w->gx = 2.0;
}

// " Hexa Mirror Tiles": three folds and 60-degree turns reflect the point
// into one triangle of a hexagonal kaleidoscope.
void f25_hexa_point(const F25HexaWork& w, double p1, const cpalette& pal, const double* K, double x, double y,
                    double* o) {
    const double X = x * w.f * 0.5, Yp = y * w.f + 2771281.28;
    const double Yr = Yp - std::trunc(Yp / 3.4641016) * 3.4641016;
    const double ix = f25_cell_index(X), iy = f25_cell_index(X + 0.5);
    double c0, c1, c2, c3;
    const double t0 = fold(X, &c0);
    const double a1 = 0.5 * t0 + 0.8660254 * Yr, b1 = 0.5 * Yr - 0.8660254 * t0;
    const double t1 = fold(a1 / 2, &c1);
    const double a2 = 0.5 * t1 + 0.8660254 * b1, b2 = 0.5 * b1 - 0.8660254 * t1;
    const double t2 = fold(a2 / 2, &c2);
    const double a3 = 0.5 * t2 + 0.8660254 * b2, b3 = 0.5 * b2 - 0.8660254 * t2;
    const double t3 = fold(a3 / 2, &c3);
    const double a4 = 0.5 * t3 + 0.8660254 * b3, b4 = 0.5 * b3 - 0.8660254 * t3;
    // Cells as doubles: fmod keeps k in 0..2 for any finite cell.
    double k = std::fmod(c1 != 0.0 || c2 != 0.0 ? ix : iy + 1.0, 3.0);
    if (k < 0.0) k += 3.0;
    double P[3];
    f25_palette_at(pal, 0.5 * k, P);
    const double e = 4.0 * a4 + 1.0;
    if (e > 0.0) blend_towards(P, K, pow4(e));
    o[0] = (w.ox + a4) * p1;
    o[1] = (w.oy + b4) * p1;
    put_colour(o, P, kF25ColourUnit);
}

void f25_HexaTiles(gfunc* node, short lane) {
    const F25HexaWork w = *work_as<F25HexaWork>(node);
    const double p1 = node->params[0];
    const cpalette& pal = f25_palette(node);
    double K[3];
    f25_document_colour(node, 0, 1.0, K);
    f25_loop(node, lane, PlanarTest::kX,
             [&](double x, double y, double* o) { f25_hexa_point(w, p1, pal, K, x, y, o); });
}

void f25_HexaTiles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F25HexaWork* w = work_as<F25HexaWork>(node);
    w->f = node->params[1] / 2;
    w->ox = node->params[2] * 0.33333333;
    w->oy = node->params[2] * 0.57735026;
}

// " Mirror N": n passes each turn the point by π/n and fold it onto x ≥ 0.
void f25_mirrorN(gfunc* node, short lane) {
    const MirrorNWork w = *work_as<MirrorNWork>(node);
    const double p2 = node->params[1], p3 = node->params[2];
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double u = 0.0;
        for (int k = 0; k < w.n; ++k) {
            u = std::fabs(w.cos * x - w.sin * y);
            y = w.cos * y + w.sin * x;
            if (u < 0.03125) {
                const double t = 16.0 * u;
                u = (t * t + 0.25) * 0.0625;
            }
            x = u;
        }
        const double Y = y + p3;
        double P[3];
        palette_fraction(pal, Y * 0.125, P);
        const double e = 1.015625 - 2.0 * u;
        if (e > 0.0) blend_towards(P, w.colour, pow4(e));
        o[0] = x + p2;
        o[1] = Y;
        put_colour(o, P, kF25ColourUnit);
    });
}

void f25_mirrorN_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    MirrorNWork* w = work_as<MirrorNWork>(node);
    // The pass count stays in the slider's 2..36 at use.
    w->n = count_in(node->params[0], 2, 36);
    w->theta = kPi / w->n;
    w->cos = std::cos(w->theta);
    w->sin = std::sin(w->theta);
    f25_document_colour(node, 0, 1.0, w->colour);
}

// " Outer Mirror N": one pass over n mirror bands of half-width p2 through
// the origin; a point outside a band is reflected back across the nearer
// edge, red counting far-side reflections and blue near-side ones.
void f25_outermirrorN(gfunc* node, short lane) {
    const OuterMirrorWork w = *work_as<OuterMirrorWork>(node);
    const double d = node->params[1];
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double r = 0.0, b = 0.0;
        if (w.n == 1) {
            const double c = w.dir[0][0], s = w.dir[0][1];
            const double u = c * x - s * y + d;
            if (u < 0.0) {
                const double v = c * y + s * x, up = -u - d;
                x = c * up + s * v;
                y = c * v - s * up;
                b = 16.0;
            }
        } else {
            for (int i = 0; i < w.n; ++i) {
                const double c = w.dir[i][0], s = w.dir[i][1];
                const double u = c * x - s * y, v = c * y + s * x;
                double up;
                if (u < -d) {
                    up = -(u + 2.0 * d);
                    b += 16.0;
                } else if (u > d) {
                    up = 2.0 * d - u;
                    r += 16.0;
                } else {
                    continue;
                }
                x = c * up + s * v;
                y = c * v - s * up;
            }
        }
        o[0] = x;
        o[1] = y;
        o[2] = r * kF25ColourUnit;
        o[3] = 0.0;
        o[4] = b * kF25ColourUnit;
    });
}

void f25_outermirrorN_hook(gfunc* node, short message, double* a, double* b, double* c) {
    // Radians or degrees as " Mirror": the slider range, message 6's mode
    // and the angle in radians.
    f22_angle_option_hook(node, message, a, b, c);
    if (message != kMsgPrepare) return;
    OuterMirrorWork* w = work_as<OuterMirrorWork>(node);
    const double p3 = node->params[2];
    // At most the table's 12 mirrors; none (the point stays) below 1.
    w->n = p3 == p3 ? std::min(sat_trunc_i32(p3), kOuterMirrorMax) : 0;
    for (int i = 0; i < w->n; ++i) {
        const double phi = kTwoPi * i / p3 + w->angle.theta;
        w->dir[i][0] = std::cos(phi);
        w->dir[i][1] = std::sin(phi);
    }
}

// " Polar Space": angle and log radius as the new x and y.
void f25_Polar(gfunc* node, short lane) {
    const double k = work_as<PolarWork>(node)->k, p2 = node->params[1], p3 = node->params[2];
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double phi = f25_polar_angle(x, y);
        double P[3];
        f25_palette_at(pal, phi * 0.15915494309189535, P);
        o[0] = (phi - kPi) * k + p2;
        o[1] = f25_log_radius(x, y) * k + p3;
        put_colour(o, P, kF25ColourUnit);
    });
}

// " Polar Spiral Band ": the log-polar plane cut into a spiral band, the
// angle unrolled along it.
void f25_fD(gfunc* node, short lane) {
    const double k = work_as<PolarWork>(node)->k, p2 = node->params[1], p3 = node->params[2];
    const cpalette& pal = f25_palette(node);
    double K[3];
    f25_document_colour(node, 0, 1.0, K);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double phi = f25_polar_angle(x, y);
        const double s = (k * f25_log_radius(x, y) - phi / kPi) * 0.5;
        const double m = f25_cell_index(s);
        const double v = 2.0 * (s - m) - 1.0;
        const double e = 4.0 * std::fabs(v) - 3.0;
        const double u = (phi - kPi + kTwoPi * m) * k;
        double P[3];
        palette_fraction(pal, u * 0.0625, P);
        if (e > 0.0) blend_towards(P, K, pow4(e));
        o[0] = p2 + u;
        o[1] = p3 + v;
        put_colour(o, P, kF25ColourUnit);
    });
}

// Both polar components: p1 raised to 2 (written back).
void f25_Polar_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    double& p1 = node->params[0];
    if (p1 < 2.0) {
        p1 = 2.0;
        work_as<PolarWork>(node)->k = 0.6366197723675814;
    } else {
        work_as<PolarWork>(node)->k = p1 / kPi;
    }
}

// " Spiral Polar Tile": a spiral grid in the log-polar plane; each cell's
// inscribed disk carries a palette colour fading to black at its rim.
void f25_SpiralTile(gfunc* node, short lane) {
    const SpiralWork w = *work_as<SpiralWork>(node);
    const double p1 = node->params[0], p3 = node->params[2];
    const double invP1 = f25_reciprocal(p1), inv3n = 1.0 / (3.0 * w.n);
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double L = f25_log_radius(x, y) * p1, phi = f25_polar_angle(x, y);
        const double U = w.c1 * L + w.c2 * phi + p3, V = w.c1 * phi - w.c2 * L;
        const double iU = f25_cell_index(U), iV = f25_cell_index(V);
        const double a = 2.0 * (U - iU) - 1.0, b = 2.0 * (V - iV) - 1.0;
        const double X = -b, Y = a * invP1;
        const double q = X * X + Y * Y;
        double P[3] = {0.0, 0.0, 0.0};
        double wgt = 0.0;
        if (q < 1.0) {
            wgt = std::min((1.0 - q) * kF25ColourUnit, kF25ColourUnit);
            palette_fraction(pal, (iU - iV * inv3n) * w.inv2n, P);
        }
        o[0] = X;
        o[1] = Y;
        put_colour(o, P, wgt);
    });
}

void f25_SpiralTile_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    SpiralWork* w = work_as<SpiralWork>(node);
    double& p2 = node->params[1];
    p2 = p2 == p2 ? sat_trunc_i32(p2) : 1.0;
    const int n = count_in(p2, 1, kSpiralMaxTiles);
    const double A = std::sqrt(9.0 + 1.0 / (double(n) * n)) / kPi;
    const double beta = std::asin(1.0 / (n * kPi * A));
    w->n = n;
    w->inv2n = 1.0 / (2.0 * n);
    w->c1 = n * A * std::cos(beta);
    w->c2 = n * A * std::sin(beta);
}

void f25_polar_fract_point(const F25PolarFractWork& w, int N, double p3, const cpalette& pal, double x, double y,
                           double* o) {
    o[2] = o[3] = o[4] = 0.0;
    for (int j = 0;; ++j) {
        const double L = f25_log_radius(x, y) + p3, phi = f25_polar_angle(x, y);
        const double ia = std::trunc(phi / w.sA);
        const double phic = ia * w.sA + w.sA / 2;
        const double ib = f25_cell_index((L + w.lh) / w.sL);
        const double Lb = ib * w.sL - w.lh;
        const double Lc = (ib + 1.0) * w.sL - 2.0 * w.lh - p3;
        const double rho = std::exp(Lc);
        const double th = phic - kPi / 2, ct = std::cos(th), st = std::sin(th);
        const double dx = x - rho * ct, dy = y - rho * st, r = rho * w.h;
        if (r * r > dx * dx + dy * dy) {
            double P[3];
            palette_fraction(pal, (ia + ib / 2) / w.m, P);
            put_colour(o, P, kF25ColourUnit);
            o[0] = (ct * dx + st * dy) / r;
            o[1] = (ct * dy - st * dx) / r;
            return;
        }
        const double thb = phi >= phic ? phic + w.sA / 2 : phic - w.sA / 2;
        const double rhob = std::exp(L < Lb + w.sL / 2 ? Lc - w.sL / 2 : Lc + w.sL / 2);
        const double rb = rhob * w.h;
        // The corner disk's centre has no image: it stays in the gap.
        if (j >= N || !invert_inside(rhob * std::cos(thb - kPi / 2), rhob * std::sin(thb - kPi / 2), rb * rb, &x, &y)) {
            o[0] = x;
            o[1] = y;
            return;
        }
    }
}

// " Fractal Polar Tile": disks in log-polar cells; corner disks invert the
// gaps' points towards the main disks, up to the lane's octave count.
void f25_PolarFractTile(gfunc* node, short lane) {
    const F25PolarFractWork w = *work_as<F25PolarFractWork>(node);
    const int N = f25_lane_octaves(node, lane);
    const double p3 = node->params[2];
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX,
             [&](double x, double y, double* o) { f25_polar_fract_point(w, N, p3, pal, x, y, o); });
}

void f25_PolarFractTile_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F25PolarFractWork* w = work_as<F25PolarFractWork>(node);
    const int n = count_in(node->params[1], 2, kPolarFractMaxTiles);
    w->m = 2.0 * n;
    w->sA = kPi / n;
    w->h = std::sin(kPi / (2.0 * n));
    w->sL = std::log((1.0 + w->h) / (1.0 - w->h));
    w->lh = std::log(1.0 + w->h);
}

// " Disk Modulo X ": disks of radius p1 every 2·p1 along x; a point inside
// one is inverted in it and coloured by the disk's index.
void f25_moduloX(gfunc* node, short lane) {
    const ModuloWork w = *work_as<ModuloWork>(node);
    const double p1 = node->params[0], p2 = node->params[1], p3 = node->params[2];
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double X = x + p2, Y = y + p3;
        const double hx = (X * w.invRadius + 1.0) * 0.5;
        const double k = f25_cell_index(hx);
        const double u = 2.0 * (hx - k) - 1.0, v = Y * w.invRadius;
        const double q = u * u + v * v;
        double P[3] = {0.0, 0.0, 0.0};
        // The disk's centre has no image and counts as outside.
        if (q < 1.0 && q > 0.0) {
            palette_fraction(pal, k * 0.041666666666666664, P);
            X = u * (p1 / q);
            Y = v * (p1 / q);
        }
        const double e = q - 1.0;
        if (e > -1.0 && e < 1.0) blend_towards(P, w.colour, pow4(1.0 - std::sqrt(std::fabs(e))));
        o[0] = X - p2;
        o[1] = Y - p3;
        put_colour(o, P, kF25ColourUnit);
    });
}

void f25_moduloX_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    ModuloWork* w = work_as<ModuloWork>(node);
    w->invRadius = f25_reciprocal(node->params[0]);
    f25_document_colour(node, 0, 1.0, w->colour);
}

long randomDiskpack(double* x, double* y, const double* table, long n, long* count) {
    double X = *x, Y = *y;
    long k = 0;
    const auto done = [&](long code, long c) {
        *x = X;
        *y = Y;
        *count = c;
        return code;
    };
    for (;;) {
        const int G = 4 * static_cast<int>(k % 8);
        const double g = table[G];
        // Halved, inverted in the unit circle (whose centre has no image)
        // and shifted.
        Y = Y / 2;
        X = X / 2 - 0.5;
        const double q = X * X + Y * Y;
        if (q > 0.0) {
            X = X / q;
            Y = Y / q;
        }
        X += 2.0;
        Y -= g;
        if (X > 1.0) return done(0, k);
        long j = k;
        bool nextCycle = false;
        while (!nextCycle) {
            if (X < -1.0) {
                if (j > 6 && table[G + 1] >= 0.0) return done(1, j);
                if (j >= n) return done(-1, j);
                const double X1 = X + 1.0, q1 = X1 * X1 + Y * Y;
                X = X1 / q1 + 1.0;
                Y = Y / q1 - g;
                ++j;
                if (X > 1.0) return done(0, j);
            } else if (X * X + (Y - 1.0) * (Y - 1.0) < 1.0 || X * X + (Y + 1.0) * (Y + 1.0) < 1.0) {
                const bool upper = X * X + (Y - 1.0) * (Y - 1.0) < 1.0;
                const long code = upper ? 2 : 3;
                if (j > 4 && table[G + (upper ? 2 : 3)] >= 0.0) return done(code, j);
                if (j >= n) return done(code, j);
                k = j + 1;
                nextCycle = true;
            } else {
                if (Y > 1.0) {
                    Y = 2.0 - Y;
                } else if (Y < -1.0) {
                    Y = -2.0 - Y;
                } else if (!invert_inside(1.0, 0.0, 1.0, &X, &Y)) {
                    invert_inside(-1.0, 0.0, 1.0, &X, &Y);
                }
                if (j >= n) return done(-1, j);
                ++j;
                if (X > 1.0) return done(0, j);
            }
        }
    }
}

// The 32 doubles of the random vector table from double 4·i0 on.
void disk_sign_table(const KVtables* t, int i0, double* out) {
    for (int k = 0; k < 32; ++k) {
        const int d = 4 * i0 + k;
        const dvec3& v = t->rndvec[d / 3];
        out[k] = d % 3 == 0 ? v.x : d % 3 == 1 ? v.y : v.z;
    }
}

void f25_random_disk_point(const double* colour1, const double* colour2, const double* table, int N,
                           const cpalette& pal, double X, double Y, double* o) {
    long c = 0;
    const long code = randomDiskpack(&X, &Y, table, N, &c);
    // No octaves: every point stands at the start of its ramp.
    const double t = N > 0 ? double(c) / N : 0.0;
    double P[3] = {0.0, 0.0, 0.0};
    switch (code) {
        case 0:
            for (int i = 0; i < 3; ++i) P[i] = colour2[i] * (1.0 - t);
            break;
        case 1:
            for (int i = 0; i < 3; ++i) P[i] = colour1[i] * (1.0 - t);
            break;
        case 2:
            f25_palette_at(pal, t, P);
            break;
        case 3:
            f25_palette_at(pal, 1.0 - t, P);
            break;
        default:
            break;
    }
    o[0] = X;
    o[1] = Y;
    put_colour(o, P, kF25ColourUnit);
}

// " Random disk packing ".
void f25_RandomDisk(gfunc* node, short lane) {
    const RandomDiskWork w = *work_as<RandomDiskWork>(node);
    const int N = f25_lane_octaves(node, lane);
    // p3 in its slider's −4..4 at use, so the table starts inside the vectors.
    const int i0 = count_in(node->params[2], -4, 4) + 4;
    double table[32];
    disk_sign_table(planar_tables(node), i0, table);
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        f25_random_disk_point(w.colour1, w.colour2, table, N, pal, x * w.scale, y * w.scale, o);
    });
}

void f25_RandomDisk_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RandomDiskWork* w = work_as<RandomDiskWork>(node);
    w->scale = node->params[0] / 64;
    f25_document_colour(node, 0, 1.0, w->colour1);
    f25_document_colour(node, 1, 1.0, w->colour2);
}

// " Escher Disk Tile ": a ring of n circles inverts the points of the limit
// disk towards its middle; even and odd tiles turn by p2 and p3.
void f25_escher_point(const F25EscherWork& w, int N, double x, double y, double* o) {
    double X = x * w.Rpi, Y = y * w.Rpi;
    if (X * X + Y * Y >= w.R2) {
        o[0] = o[1] = gINFINITY;
        o[2] = o[3] = o[4] = 0.0;
        return;
    }
    int c = 0;
    for (int pass = 0; pass < N; ++pass) {
        for (int i = 0; i < w.n; ++i) {
            if (invert_inside(w.centre[i][0], w.centre[i][1], w.r2, &X, &Y)) {
                ++c;
                break;
            }
        }
    }
    const bool odd = c % 2 != 0;
    const double cs = odd ? w.cos3 : w.cos2, sn = odd ? w.sin3 : w.sin2;
    o[0] = 8.0 * (cs * X - sn * Y);
    o[1] = 8.0 * (sn * X + cs * Y);
    o[2] = o[3] = odd ? 8.0 : 0.0;
    o[4] = 4.0 * (c % 4);
}

void f25_EscherTile(gfunc* node, short lane) {
    const F25EscherWork w = *work_as<F25EscherWork>(node);
    const int N = f25_lane_octaves(node, lane);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) { f25_escher_point(w, N, x, y, o); });
}

void f25_escher_prepare(F25EscherWork* w, int n, double p2, double p3) {
    const double alpha = kPi / n;
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    const double D = sa * sa / ca + ca, rho = std::sqrt(D * D - 1.0);
    const double kappa = n == 3 ? 0.5326 : n == 4 ? 0.3739 : n == 5 ? 0.5909 : n == 6 ? 0.4148 : alpha;
    const double r = rho + (D - rho) * kappa;
    w->n = n;
    w->r2 = r * r;
    for (int i = 0; i < n; ++i) {
        const double t = i * 2.0 * alpha + kPi / 2;
        w->centre[i][0] = D * std::cos(t);
        w->centre[i][1] = -D * std::sin(t);
    }
    double s = w->r2 / -D;
    for (int k = 0; k < 10; ++k) s = w->r2 / (-s - 2.0 * D);
    const double R = s + D;
    w->R2 = R * R;
    w->Rpi = R / kPi;
    w->cos2 = std::cos(p2);
    w->sin2 = std::sin(p2);
    w->cos3 = std::cos(p3);
    w->sin3 = std::sin(p3);
}

void f25_EscherTile_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    double& p1 = node->params[0];
    if (!(p1 >= 3.0)) p1 = 3.0;
    // At most the table's six circles.
    f25_escher_prepare(work_as<F25EscherWork>(node), count_in(p1, 3, 6), node->params[1], node->params[2]);
}

// " Rotate N ": n sectors, each turned onto the first and coloured from the
// palette, darker next to its edges.
void f25_rotateN(gfunc* node, short lane) {
    const RotateTable* tab = static_cast<const RotateTable*>(node->auxMemory);
    if (!tab) {
        // No sector table (its allocation failed): every sample empty.
        f25_empty_block(node, lane);
        return;
    }
    const RotateWork w = *work_as<RotateWork>(node);
    const double p2 = node->params[1], p3 = node->params[2];
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double a = f25_polar_angle(x, y) * w.perTurn;
        // φ lies in 0..2π, but rounding may carry a to n.
        const int i = std::clamp(sat_trunc_i32(a), 0, w.n - 1);
        double t = 2.0 * (a - i);
        if (t > 1.0) t = 2.0 - t;
        const double e = 1.0 - 8.0 * t;
        const double c = tab->dir[i][0], s = tab->dir[i][1];
        const double dark = e > 0.0 ? 1.0 - e * e : 1.0;
        o[0] = p3 * (c * x + s * y);
        o[1] = p3 * (c * y - s * x) - p2;
        for (int k = 0; k < 3; ++k) o[2 + k] = tab->colour[i][k] * dark;
    });
}

void f25_rotateN_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    RotateWork* w = work_as<RotateWork>(node);
    // The sector count stays in the slider's 3..16 at use.
    const int n = count_in(node->params[0], 3, kRotateMaxSectors);
    w->n = n;
    w->step = kTwoPi / n;
    w->perTurn = n / kTwoPi;
    auto* tab = static_cast<RotateTable*>(f25_new_aux_table(node, 1, sizeof(RotateTable)));
    if (!tab) return;
    const cpalette& pal = f25_palette(node);
    for (int i = 0; i < n; ++i) {
        const double th = (i + 0.5) * w->step + kPi;
        tab->dir[i][0] = std::cos(th);
        tab->dir[i][1] = std::sin(th);
        f25_palette_at(pal, double(i) / (n - 1), tab->colour[i]);
        for (double& c : tab->colour[i]) c *= kF25ColourUnit;
    }
}

// " Random Twirls": two grids of twirls, the second shifted by half a cell;
// the colour shows the displacement.
namespace {
// Turns (a, b) by the twirl of cell hash h at weight wt; returns wt.
void twirl(const KVtables* t, double A, uint32_t h, double wt, double* a, double* b) {
    const dvec3& e = t->angvec[h & 255u];
    const double th = A * wt * std::max(e.x, e.y);
    const double c = std::cos(th), s = std::sin(th);
    const double a0 = *a, b0 = *b;
    *a = c * a0 + s * b0;
    *b = c * b0 - s * a0;
}
}  // namespace

void f25_RandomTwirls(gfunc* node, short lane) {
    const TwirlWork w = *work_as<TwirlWork>(node);
    const double A = node->params[0], p2 = node->params[1];
    const KVtables* t = planar_tables(node);
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double u = x * w.F + p2, v = y * w.F;
        const double iu = f25_cell_index(u), iv = f25_cell_index(v);
        double a = 2.0 * (v - iv) - 1.0, b = 2.0 * (u - iu) - 1.0;
        double T = 0.0;
        const double q = a * a + b * b;
        if (q < 1.0) {
            const double r = 1.0 - std::sqrt(q);
            T = r * r;
            twirl(t, A, cell_hash(t, iu, iv), T, &a, &b);
        }
        const double U = (b + 1.0) * 0.5 + iu + 33.5, V = (a + 1.0) * 0.5 + iv + 33.5;
        const double iu2 = f25_cell_index(U), iv2 = f25_cell_index(V);
        double a2 = 2.0 * (V - iv2) - 1.0, b2 = 2.0 * (U - iu2) - 1.0;
        const double q2 = a2 * a2 + b2 * b2;
        if (q2 < 1.0) {
            const double r = 1.0 - std::sqrt(q2), wt2 = r * r;
            T += wt2;
            twirl(t, A, cell_hash(t, iu2, iv2), wt2, &a2, &b2);
        }
        const double U3 = (b2 + 1.0) * 0.5 + iu2 - 33.5, V3 = (a2 + 1.0) * 0.5 + iv2 - 33.5;
        const double X = (U3 - p2) * w.invF, Y = V3 * w.invF;
        o[0] = X;
        o[1] = Y;
        o[2] = (x - X) * 64.0 * w.F * T;
        o[3] = (y - Y) * 64.0 * w.F * T;
        o[4] = 8.0 * T;
    });
}

void f25_RandomTwirls_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TwirlWork* w = work_as<TwirlWork>(node);
    w->F = node->params[2] / 8;
    w->invF = w->F < 1e-5 ? 99999.99999999999 : 1.0 / w->F;
}

// " Multi Perlin random": the f22 displacement of the same name (its
// handler and work area), with the displacement shown as a colour.
void f25_disperlin(gfunc* node, short lane) {
    const F22MultiPerlinWork w = *work_as<F22MultiPerlinWork>(node);
    const double top = f22_multiperlin_top(w, node, lane);
    const double c = w.F * 128.0 * kF25ColourUnit;
    fractalsinfos* fi = &planar_world(node)->lanes[lane].fractal;
    f25_loop(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        double d1, d2;
        fractal2DVector_procptr(fi, fPerlinNoise2DVector2D, x, y, w.F, top, w.A, 0.0, 0.5, &d1, &d2);
        o[0] = x + d1;
        o[1] = y + d2;
        o[2] = c * d1;
        o[3] = c * d2;
        o[4] = c * std::sqrt(d1 * d1 + d2 * d2);
    });
}

void f25_disperlin_handler(gfunc* node, short message, double* a, double* b, double* c) {
    f22_multiperlin_handler(node, message, a, b, c);
}
