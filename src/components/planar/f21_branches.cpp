// Line networks of family f21: three tile patterns (" Circuitry",
// " ZigZag", " Smooth Entrelas") whose 4 × 4-cell blocks pick a tile set by
// a permutation hash, and " Lightning", a plane folded and turned twice
// into a branching bolt.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/planar/f21_components.h"
#include "components/planar/planar_block.h"
#include "engine/core/handler_messages.h"
#include "components/planar/branch_tiles.h"
#include "platform/math_constants.h"

namespace {

// Draws line patterns by mapping each point to a distance or tile value and shaping that into a
// height. The tile functions scale the point by the cell size, look up a tile through the world's
// permutation table and evaluate it at the local coordinates. The lightning folds the plane at x =
// 0, turns each half the opposite way, and hands the result to faddbranches for the next fold.
// ZigZag and the lightning depend on work values that their hooks fill on kMsgPrepare.
constexpr double kAngle30 = 0.5235987755982988;

using namespace branch_tiles;

struct TileWork {
    double s, k;  // sine and secant of 30°
};
struct LightningWork {
    double o, c, s;
};

// The cell size: p3, never below 0.0625 (NaN neither).
double cell_size(const gfunc* node) { return node->params[2] > 0.0625 ? node->params[2] : 0.0625; }

const uint32_t* perm_of(gfunc* node) { return planar_world(node)->tables.perm; }

}  // namespace

// " Circuitry".
void f21_branchpat(gfunc* node, short lane) {
    const double F = cell_size(node), p1 = node->params[0], p2 = node->params[1];
    const uint32_t* perm = perm_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        // p2 is added after the division, so it shifts the pattern along x in units of cells.
        const Tile c = tile_at(perm, kCircuitry, x / F + p2, y / F);
        return p1 * std::max(tile_value(c.code, c.u, c.v), 0.0);
    });
}

// " ZigZag": a sheared lattice, the phase entering twice, smoothed ridges.
void f21_branchpat2(gfunc* node, short lane) {
    const TileWork w = *work_as<TileWork>(node);
    const double F = cell_size(node), p1 = node->params[0], p2 = node->params[1];
    const uint32_t* perm = perm_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        // V stretches y by the secant, and half of V is then added to x, so rows shift by y·tan
        // 30°: y/F = 1 gives V of about 1.155 and a shift of about 0.577.
        const double V = (y / F) * w.k;
        const Tile c = tile_at(perm, kZigZag, x / F + 2.0 * p2 + w.s * V, V);
        const double t = tile_value(c.code, c.u, c.v);
        // The cubic maps 0 to 0, 0.5 to 0.5 and 1 to 1 with flat ends; negative tile values become
        // 0.
        return t >= 0.0 ? p1 * t * t * (3.0 - 2.0 * t) : 0.0;
    });
}

// The tile components' shared work values (only ZigZag reads them).
void f21_tiles_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare) *work_as<TileWork>(node) = {std::sin(kAngle30), 1.0 / std::cos(kAngle30)};
}

// " Smooth Entrelas".
void f21_Sbranchpat(gfunc* node, short lane) {
    const double F = cell_size(node), p1 = node->params[0], p2 = node->params[1];
    const uint32_t* perm = perm_of(node);
    planar_loop_checked(node, lane, [=](double x, double y) {
        const Tile c = tile_at(perm, kEntrelas, x / F + p2, y / F);
        return p1 * mask_value(c.code, c.u, c.v);
    });
}

// Entered at n = 1, m is 2 and q is 0.5, so one fold is made and |X1| is merged with |x|. The
// halves turn in opposite directions, the left one after a shift by L. The result is floored at 0.
double faddbranches(double x, double y, double L, double c, double s, short n) {
    if (n > 1) return std::fabs(x);
    const short m = static_cast<short>(n + 1);
    const double q = 0.25 * m;
    double yp, B, A;
    if (x > 0.0) {
        yp = y;
        B = c * x + s * yp;
        A = c * yp - s * x;
    } else {
        yp = y - L;
        B = c * x - s * yp;
        A = c * yp + s * x;
    }
    // q draws the turned point back towards the unturned one; at 0.5 it lies halfway.
    const double X1 = B + q * (x - B);
    double r;
    if (m == 2) {
        r = std::fabs(X1);
    } else {
        const double Y1 = A + q * (yp - A) - L;
        r = faddbranches(X1, Y1, 0.66 * L, c, s, m);
    }
    return std::max(smin(r, std::fabs(x)), 0.0);
}

// " Lightning".
void f21_lightnings(gfunc* node, short lane) {
    const LightningWork w = *work_as<LightningWork>(node);
    const double o = w.o, c = w.c, s = w.s, p1 = node->params[0];
    planar_loop_checked(node, lane, [=](double x, double y) {
        // x ≤ 0 is the mirrored half.
        const bool right = x > 0.0;
        const double wy = o - y;
        const double yp = right ? wy : wy - o;
        const double B = right ? c * x + s * yp : c * x - s * yp;
        const double A = right ? c * yp - s * x : c * yp + s * x;
        // The first fold is done here with weight 0.25; the next one gets a length of 0.66·o.
        const double X1 = B + 0.25 * (x - B), Y1 = A + 0.25 * (yp - A) - o;
        const double r = smin(faddbranches(X1, Y1, 0.66 * o, c, s, 1), std::fabs(x));
        // The pieces meet at r = 0 (0.0225) and r = 0.35 (0.25), so g never falls below 0.0225.
        const double g = r < 0.0 ? 0.0225 : r <= 0.35 ? (0.35 - r) * (0.35 - r) + r - 0.1 : r - 0.1;
        if (p1 > 0.0) {
            double hh;
            if (g < 1.75) {
                hh = 4.0 - 2.0 * g;
            } else {
                // A parabola eases hh from 0.5 at g = 1.75 to 0 at g = 2.25, where its slope is
                // also 0.
                const double e = 1.75 - g;
                hh = e > -0.5 ? 4.0 - 2.0 * (g - e * e) : 0.0;
            }
            return p1 * hh * hh;
        }
        // With p1 at or below 0 the height grows away from the line and levels off at 16. The bend
        // begins at qq = 12 and ends at 20: p1 = -1 and g = 4 give qq = 16, kk = -0.25 and a
        // result of 15.
        const double qq = -p1 * g * g, mm = qq - 4.0;
        if (mm > 16.0) return 16.0;
        const double kk = (mm - 16.0) * 0.0625;
        return kk > -0.5 ? 16.0 - 16.0 * kk * kk : qq;
    });
}

void f21_lightnings_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgPrepare)
        *work_as<LightningWork>(node) = {node->params[2] * kPi, std::cos(node->params[1]), std::sin(node->params[1])};
}
