// The XYza space components whose geometry needs more than a lattice: the
// hyperbolic Escher disk, the Apollonian gasket and the pyramid city. Like
// the other XYza components they give x', y', z and a coverage alpha.
#include <algorithm>
#include <cmath>

#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/f25_frame.h"
#include "components/planar_colour/rgba_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/jittered_cells.h"
#include "noise/lattice.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {


// Turns plane samples into coordinates and coverage for three patterns. For each, a hook reacts to
// the prepare message by deriving constants from the node's parameters into its work area, and the
// lane evaluator reads them back for every sample, so prepare has to run first. The disk inverts a
// point repeatedly in a ring of circles and folds the result into one wedge. The gasket alternates
// inversion with a period-2 wrap along x. The city hashes blocks of 16 by 16 cells to choose a
// pyramid layout.
struct PyramidWork {
    double K;  // 2π·p1
    int T;     // block kinds, at least 16
    double f;  // frequency 8·p3
};


}  // namespace

// ---------------------------------------------------------------------------
// " XYza Escher Disk "

void f24_escher_point(const F24EscherWork& w, int L, double cosP3, double sinP3, double x, double y, double* o) {
    // The scale is ρ/π, so an input at distance π from the origin lands on the limit circle.
    double X = x * w.rhoPi, Y = y * w.rhoPi;
    const double q = X * X + Y * Y;
    // Equals 4·(1 − q/ρ²): 4 at the centre, 0 on the rim, held at −2 from q = 1.5·ρ² outwards. It
    // is stored before the early return, so outside points still get their coverage.
    const double alpha = std::max(4.0 * (w.rho2 - q) * w.invRho2, -2.0);
    o[3] = alpha;
    if (!(q < w.rho2)) {
        o[0] = o[1] = o[2] = 0.0;
        return;
    }
    // A pass inverts in the first circle that holds the point, then starts over from circle 0.
    // Once no circle holds it, the remaining passes change nothing.
    for (int pass = 0; pass < L; ++pass) {
        for (int i = 0; i < w.n; ++i)
            if (invert_inside(w.centre[i][0], w.centre[i][1], w.r2, &X, &Y)) break;
    }
    X = -X;
    Y = -Y;
    double t = X * cosP3 - Y * sinP3;
    Y = Y * cosP3 + X * sinP3;
    X = t;
    // Mirrors at the Y axis and turns by π/n, n times. With n = 3, a point 90° from +Y goes to
    // 30°, then −30°, is mirrored to 30° and ends at −30°. The result lies within π/n of +Y with X
    // at or below 0, hence the fabs for z.
    for (int i = 0; i < w.n; ++i) {
        X = std::fabs(X);
        t = X * w.cosH - Y * w.sinH;
        Y = Y * w.cosH + X * w.sinH;
        X = t;
    }
    o[0] = 8.0 * X;
    o[1] = 8.0 * Y - 2.0;
    o[2] = 32.0 * std::fabs(X);
}

void f24_xyza_Escher(gfunc* node, short lane) {
    const F24EscherWork w = *work_as<F24EscherWork>(node);
    const int L = planar_world(node)->lanes[lane].fractal.octave_count();
    rgba_loop_tested(node, lane, PlanarTest::kX,
                     [&](double x, double y, double* o) { f24_escher_point(w, L, w.cosP3, w.sinP3, x, y, o); });
}

void f24_xyza_Escher_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    F24EscherWork* w = work_as<F24EscherWork>(node);
    double& p1 = node->params[0];
    // The negated test also catches NaN, and the raised value is written back to the node's
    // parameter.
    if (!(p1 >= 3.0)) p1 = 3.0;
    // At most the table's eight circles.
    const int n = std::min(sat_trunc_i32(p1), kF24EscherMaxCircles);
    const double step = kTwoPi / n, h = step / 2;
    w->n = n;
    w->cosH = std::cos(h);
    w->sinH = std::sin(h);
    // This is 1/cos h, and t below is tan h. For n = 3 that gives D = 2 and t = 1.732: circles of
    // radius t touch their neighbours and cross the unit circle at right angles.
    const double D = w->sinH * w->sinH / w->cosH + w->cosH;
    const double t = std::sqrt(D * D - 1.0);
    // The second parameter blends the radius from t (touching circles) at 0 to D (circles through
    // the origin) at 1.
    const double r = t + node->params[1] * (D - t);
    w->r2 = r * r;
    for (int i = 0; i < n; ++i) {
        const double a = i * step + 1.5707963267948966;
        w->centre[i][0] = D * std::cos(a);
        w->centre[i][1] = -D * std::sin(a);
    }
    double p = 0.0;
    // Fixed-point iteration towards p² = D² − r², the radius of the circle orthogonal to the whole
    // ring. For n = 3 and r = t it runs 0.5, 0.8, 0.929 and on towards 1.
    for (int k = 0; k < 11; ++k) p = D + w->r2 / floored_divisor(-p - D);
    w->rho2 = p * p;
    w->rhoPi = p / kPi;
    w->invRho2 = 1.0 / floored_divisor(w->rho2);
    w->cosP3 = std::cos(node->params[2]);
    w->sinP3 = std::sin(node->params[2]);
}

// ---------------------------------------------------------------------------
// " Appolonian Gasket"

void Appolinversion(double x, double y, vec4* rec, short first, short last) {
    // Unit circles two apart only touch, so a point lies inside at most one and their order is
    // free. The caller must fill rec beforehand, since a miss in the first round sets only w.
    static constexpr double kCentres[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int k = first;; ++k) {
        int hit = -1;
        for (int c = 0; c < 4 && hit < 0; ++c)
            if (invert_inside(kCentres[c][0], kCentres[c][1], 1.0, &x, &y)) hit = c;
        if (hit < 0) {
            // In none of the circles (or at a centre): the coverage of the
            // point as it stands, so no earlier sample's value is left.
            rec->w = 4.0 * (1.0 - (x * x + y * y));
            return;
        }
        const double xx = x, yy = y;
        // Below the strip the coverage rises from 0 towards 1. From (0.9, 0.9), inversion about
        // (1, 1) gives (−4, −4), so w = 0.75.
        if (yy < -1.0) {
            *rec = {0.0, 0.0, 8.0, 1.0 / yy + 1.0};
            return;
        }
        if (yy > 1.0) {
            *rec = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
            return;
        }
        // Wraps x into −1..1 with period 2: 2.5 gives t = 1.75 and x = 0.5. The record keeps the
        // unwrapped value as z.
        const double t = xx / 2 + 0.5;
        x = 2.0 * (t - f25_cell_index(t)) - 1.0;
        y = yy;
        *rec = {x, yy, xx, 0.0};
        const double q = x * x + y * y;
        // Ends inside the central unit disk with positive coverage, or at the limit with zero or
        // negative coverage. A limit of 0 still allows one inversion.
        if (q < 1.0 || k >= last) {
            rec->w = 4.0 * (1.0 - q);
            return;
        }
    }
}

void f24_gasket_point(double S, double p2, double p3, int L, double x, double y, double* o) {
    const double Y = S * y + p3;
    vec4 rec;
    if (Y > -1.0 && Y < 1.0) {
        const double X = S * x + p2;
        const double t = X / 2 + 0.5;
        const double X0 = 2.0 * (t - f25_cell_index(t)) - 1.0;
        rec = {X0, Y, X, 0.0};
        const double q = X0 * X0 + Y * Y;
        if (q < 1.0)
            rec.w = 4.0 * (1.0 - q);
        else
            Appolinversion(X0, Y, &rec, 0, static_cast<short>(std::clamp(L, 0, 200)));
    } else if (Y < -1.0) {
        rec = {0.0, 0.0, 8.0, 1.0 / Y + 1.0};
    } else {
        // Besides Y of 1 and above, Y exactly −1 and NaN end up here too.
        rec = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
    }
    o[0] = rec.x;
    o[1] = rec.y;
    o[2] = rec.z;
    o[3] = 0.75 * rec.w;
}

void f24_xyza_Appolon(gfunc* node, short lane) {
    const double S = work_as<double>(node)[0], p2 = node->params[1], p3 = node->params[2];
    const int L = planar_world(node)->lanes[lane].fractal.octave_count();
    // An empty x empties the sample: the formula would give a finite record.
    rgba_loop_tested(node, lane, PlanarTest::kX,
                     [&](double x, double y, double* o) { f24_gasket_point(S, p2, p3, L, x, y, o); });
}

void f24_xyza_Appolon_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) *work_as<double>(node) = 1.0 / floored_divisor(node->params[0]);
}

// ---------------------------------------------------------------------------
// " XYza Tek Pyramid "

void PyraStreetsNetwork(const KVtables* tables, long i, long j, long kinds, vec4* rec) {
    const uint32_t* P = tables->perm;
    const int32_t ii = static_cast<int32_t>(i), jj = static_cast<int32_t>(j);
    // Arithmetic shift and mask agree for negative cells: i = −1 is cell 15 of block −1, i = 37 is
    // cell 5 of block 2.
    const int32_t bx = ii >> 4, by = jj >> 4;
    const int lx = ii & 15, ly = jj & 15;
    // Unsigned sums: saturated cells wrap instead of overflowing.
    uint32_t h = P[(static_cast<uint32_t>(ii >> 13) + static_cast<uint32_t>(by) + P[bx & kPermMask]) & kPermMask];
    double fx = rec->x - 16.0 * bx, fy = rec->y - 16.0 * by;
    // Folding at the block's middle leaves the distance to the nearest street's centre line, at
    // most 8: 15.2 becomes 0.8.
    if (fx > 8.0) fx = 16.0 - fx;
    if (fy > 8.0) fy = 16.0 - fy;
    const bool street = lx == 0 || ly == 0;
    double e = street ? 0.0 : 1.0;
    // Halves the period so that a block holds two peaks along this axis: 3 and 5 both give 6, and
    // 4 gives the top value 8.
    const auto fold4 = [](double& v) {
        if (v > 4.0) v = 8.0 - v;
        v = 2.0 * v;
    };
    const auto on_block = [&](double value) { return street ? 0.0 : value; };
    // Kinds of 15 and above reach the default case and stay flat, so a larger modulus makes room
    // for more empty blocks.
    const long kind = kinds > 0 ? static_cast<long>(h) % kinds : 15;
    // e is the slope, c the height cap and s the scale of x' and y'. Kinds 2 to 14 keep e·s = 1/8
    // off the streets. The cap of 8 never bites, because the height is at most 7·e.
    double s = 0.125, c = 8.0;
    switch (kind) {
        case 0: e = 1.0, s = 0.125, c = 0.125; break;
        case 1: e = 0.125, s = 0.125, c = 0.0625; break;
        case 2: e = on_block(0.25), s = 0.5; break;
        case 3: e = on_block(0.5), s = 0.25; break;
        case 4: e = on_block(0.75), s = 0.16666666666666666; break;
        case 5:
            e = lx == 8 ? 0.0 : on_block(0.5), s = 0.25;
            fold4(fx);
            fold4(fy);
            // The kind is already chosen, so the second lookup only gives the left half another z.
            if (lx <= 7 && !street) h = P[h & kPermMask];
            break;
        case 6:
        case 7:
            e = lx == 8 ? 0.0 : on_block(0.75), s = 0.16666666666666666;
            fold4(fx);
            // Doubles the slope about the block's middle line without a second peak: the foot is
            // at fy = 4.5 and the top at 8. Together with the folded fx this makes two half-size
            // pyramids side by side.
            fy = 2.0 * fy - 8.0;
            break;
        case 8:
        case 9:
        case 10:
            e = ly == 8 ? 0.0 : on_block(0.75), s = 0.16666666666666666;
            fold4(fy);
            fx = 2.0 * fx - 8.0;
            break;
        case 11:
        case 12: {
            // One quarter of the block: the right one for 11, the left for 12.
            const bool column = kind == 11 ? lx >= 9 : lx <= 7;
            e = column && ly >= 9 ? on_block(0.25) : 0.0, s = 0.5;
            fold4(fx);
            fold4(fy);
            break;
        }
        case 13:
            e = lx != 8 && ly != 8 ? on_block(0.5) : 0.0, s = 0.25;
            fold4(fx);
            fold4(fy);
            if (ly <= 7) h = P[h & kPermMask];
            break;
        case 14: s = 0.125; break;
        default: e = 0.0, s = 0.125, c = 0.0; break;
    }
    // The nearer side decides the height, which makes the four faces. Subtracting 1 keeps a flat
    // margin along the streets.
    const double a = std::max(e * (std::min(fx, fy) - 1.0), 0.0);
    rec->w = std::min(c, a);
    rec->x = (8.0 - fx) * s;
    rec->y = (8.0 - fy) * s;
    rec->z = h * 0.0078125;
}

void f24_xyza_pyranet(gfunc* node, short lane) {
    const PyramidWork w = *work_as<PyramidWork>(node);
    const KVtables* t = &planar_world(node)->tables;
    rgba_loop_tested(node, lane, PlanarTest::kX, [&](double x, double y, double* o) {
        const double U = w.f * x, V = w.f * y;
        // The half-cell shift puts the street's centre line in the middle of cell 0, while the
        // cell indices come from the unshifted U and V.
        vec4 rec = {U - 0.5, V - 0.5, 0.0, 0.0};
        PyraStreetsNetwork(t, lattice_floor(U), lattice_floor(V), w.T, &rec);
        o[0] = w.K * rec.x;
        o[1] = w.K * rec.y;
        o[2] = rec.z;
        o[3] = rec.w;
    });
}

void f24_xyza_pyranet_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    PyramidWork* w = work_as<PyramidWork>(node);
    const double T = 256.0 * node->params[1];
    // At least 16 kinds, also for NaN: h mod T never divides by 0.
    w->T = T >= 16.0 ? sat_trunc_i32(T) : 16;
    w->K = kTwoPi * node->params[0];
    w->f = 8.0 * node->params[2];
}
