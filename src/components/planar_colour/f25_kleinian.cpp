// " Kleinian Group Fractal ": a lattice laid over the plane in log-polar
// coordinates, each cell with four disks that end the orbit and four circles
// that invert the point, so the limit set spirals in towards the origin.
#include <algorithm>
#include <cmath>

#include "components/planar_colour/f25_components.h"
#include "components/planar_colour/f25_frame.h"
#include "engine/core/handler_messages.h"

namespace {

// Inverts a point in lattice circles until it lands in one of its cell's four disks, no circle
// holds it, or the recursion is used up. f25_Kleinian_hook has to fill the work block on
// kMsgPrepare first: it stores the turn and scale from log-polar to cell coordinates (c1, c2) and
// their inverse (d1, d2). f25_Kleinian copies that block and runs kleinian_point through f25_loop,
// while f25_kleinian_point offers the same body for a single point. kLatticeScale and kCellScale
// must stay reciprocal, or circles and cells drift apart.
constexpr double kLatticeScale = 1.9164792999233633;  // times 0.5217901388446973 is 1
constexpr double kCellScale = 0.5217901388446973;
constexpr double kRadiusShift = 0.00846;
constexpr double kCircleGrowth = 1.00341;
constexpr double kQuarterTurn = 1.5707963267948966;

struct LatticeCircle {
    double x, y, r;
};

// The lattice circle at (p, q): centre at radius ρ(p, q) and angle
// θ(p, q) − π/2, radius ρ·rc.
[[gnu::always_inline]] inline LatticeCircle lattice_circle(const F25KleinianWork& w, double rc, double p, double q) {
    // Undoes U = c1·L + c2·φ, V = c1·φ − c2·L with p as U and q as V: this line recovers L, the
    // next one φ.
    const double rho = std::exp(w.d1 * p + w.d2 * q + kRadiusShift);
    const double th = w.d1 * q - w.d2 * p - kQuarterTurn;
    return {rho * std::cos(th), rho * std::sin(th), rho * rc};
}

// Inversion of P in a circle of squared radius r2 about (cx, cy) that holds
// it; its centre has no image and counts as outside.
[[gnu::always_inline]] inline bool holds(double cx, double cy, double r2, double X, double Y, double* d2) {
    const double dx = X - cx, dy = Y - cy;
    *d2 = dx * dx + dy * dy;
    // The strict tests keep a zero out of the caller's division by *d2. A NaN distance fails them
    // too, which ends the orbit.
    return r2 > *d2 && *d2 > 0.0;
}

[[gnu::always_inline]] inline void kleinian_point(const F25KleinianWork& w, int n, double p1, double p2,
                                                  const cpalette& pal, double x, double y, double* o) {
    const double rc = w.rc0 * kCircleGrowth;
    // Each whole 1/24 of p2 moves the starting circle by half a cell: p2 = 0.1 gives 2 · 0.5 −
    // 0.25 = 0.75.
    const double a0 = sat_trunc_i32(24.0 * p2) * 0.5 - 0.25;
    const LatticeCircle C0 = lattice_circle(w, rc, 0.75, a0);
    // With p1 = 1, a point at distance 2 lands on the rim of C0 and one at distance 4 at half its
    // radius, because the inversion below swaps near and far.
    const double s = C0.r * f25_reciprocal(p1 + 1.0);
    const double zx = s * x, zy = s * y, z2 = zx * zx + zy * zy;
    double X = C0.x + zx, Y = C0.y + zy;
    if (z2 > 0.0) {
        const double f = C0.r * C0.r / z2;
        X = C0.x + zx * f;
        Y = C0.y + zy * f;
    }
    double colour[3] = {0.0, 0.0, 0.0};
    for (int j = 0;; ++j) {
        const double L = f25_log_radius(X, Y), phi = f25_polar_angle(X, Y);
        const double U = w.c1 * L + w.c2 * phi, V = w.c1 * phi - w.c2 * L;
        const double iU = f25_cell_index(U), iV = f25_cell_index(V);
        // A cell fraction of 0.75 becomes 1 and 0.25 becomes −1, so the four disks have radius 1
        // about (±1, ±1) and touch without overlapping.
        const double a = 4.0 * (U - iU) - 2.0, b = 4.0 * (V - iV) - 2.0;
        const double am = (a - 1.0) * (a - 1.0), ap = (a + 1.0) * (a + 1.0);
        const double bm = (b - 1.0) * (b - 1.0), bp = (b + 1.0) * (b + 1.0);
        const bool d1 = am + bm < 1.0, d2 = !d1 && am + bp < 1.0;
        if (d1 || d2) {
            const double g = std::clamp(0.25 * L + 0.5, 0.0, 1.0);
            for (int c = 0; c < 3; ++c) colour[c] = w.colour1[c] + g * (w.colour2[c] - w.colour1[c]);
            o[0] = d1 ? b - 1.0 : b + 1.0;
            o[1] = a - 1.0;
            break;
        }
        const bool d3 = ap + bm < 1.0, d4 = !d3 && ap + bp < 1.0;
        if (d3 || d4) {
            // A full turn of φ adds 1 to U and 12 to V, so iU − iV/12 is unchanged across the
            // angle's cut and the palette shows no seam there.
            const double t = (iU - iV * w.twelfth) * w.eighth;
            f25_palette_at(pal, t - f25_cell_index(t), colour);
            o[0] = d3 ? b - 1.0 : b + 1.0;
            o[1] = a + 1.0;
            break;
        }
        const double uh = f25_cell_index(U + 0.5), vh = f25_cell_index(V + 0.5);
        const double cells[4][2] = {{uh, iV + 0.5}, {uh, vh}, {iU + 0.5, iV + 0.5}, {iU + 0.5, vh}};
        bool moved = false;
        for (const auto& cell : cells) {
            const LatticeCircle C = lattice_circle(w, rc, cell[0], cell[1]);
            double dd = 0.0;
            if (!holds(C.x, C.y, C.r * C.r, X, Y, &dd)) continue;
            // At j = n a circle that holds the point no longer moves it, so moved stays false and
            // the orbit ends in black. The disks thus get one test more than there are inversions.
            if (j < n) {
                const double f = C.r * C.r / dd;
                X = C.x + (X - C.x) * f;
                Y = C.y + (Y - C.y) * f;
                moved = true;
            }
            break;
        }
        if (!moved) {
            o[0] = X;
            o[1] = Y;
            break;
        }
    }
    o[2] = colour[0] * kF25ColourUnit;
    o[3] = colour[1] * kF25ColourUnit;
    o[4] = colour[2] * kF25ColourUnit;
}

// Recursion at use: at most 64 inversions; below 0 none.
int recursion_of(double p3) { return std::min(sat_trunc_i32(p3), kKleinianMaxRecursion); }

}  // namespace

void f25_kleinian_point(const F25KleinianWork& w, int n, double p1, double p2, const cpalette& pal, double x,
                        double y, double* o) {
    kleinian_point(w, n, p1, p2, pal, x, y, o);
}

void f25_Kleinian(gfunc* node, short lane) {
    const F25KleinianWork w = *work_as<F25KleinianWork>(node);
    const double p1 = node->params[0], p2 = node->params[1];
    const int n = recursion_of(node->params[2]);
    const cpalette& pal = f25_palette(node);
    f25_loop(node, lane, PlanarTest::kX,
             [&](double x, double y, double* o) { kleinian_point(w, n, p1, p2, pal, x, y, o); });
}

void f25_Kleinian_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F25KleinianWork* w = work_as<F25KleinianWork>(node);
    const double beta = std::asin(0.08304547985373997);
    const double cb = std::cos(beta), sb = std::sin(beta);
    w->twelfth = 0.08333333333333333;
    w->eighth = 0.125;
    w->cosBeta = cb;
    w->sinBeta = sb;
    f25_document_colour(node, 0, 1.0, w->colour1);
    f25_document_colour(node, 1, 1.0, w->colour2);
    w->c1 = kLatticeScale * cb;
    w->c2 = kLatticeScale * sb;
    w->d1 = kCellScale * cb;
    w->d2 = -kCellScale * sb;
    const double e = 1.0 - std::cos(3.141592653589793 / 6);
    const double f = std::sin(3.141592653589793 / 6);
    // A quarter of the chord of 30 degrees on the unit circle, 0.25 · 0.5176 = 0.1294, matching
    // the twelve V cells in a turn.
    w->rc0 = 0.25 * std::sqrt(e * e + f * f);
}
