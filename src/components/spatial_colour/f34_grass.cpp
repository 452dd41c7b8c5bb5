// " Color Grass field #": blades, long blades and flowers on a jittered grid
// of the x, z plane (y is the height), lit by their height and coloured by
// the style (the option mode); the fourth output is the blade field.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "components/shared/frequency_option.h"
#include "components/spatial/spatial_math.h"
#include "components/spatial_colour/f34_textures.h"
#include "components/spatial_colour/f34_vegetation.h"
#include "components/spatial_colour/f34_vegetation_shapes.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/handler_messages.h"
#include "noise/lattice.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

// Draws plants by locating one cell of a jittered x, z grid per sample and evaluating a single
// plant there. The hook must see kMsgPrepare first, because it fills the GrassWork whose cell size
// P divides every lookup. f34_JitterGrass then hands that work, the style and the component's
// tables to grass_sample for each point. One hash of the cell drives the plant's shift, turn, kind
// and colour, so neighbouring samples in a cell agree. Colour goes to o[0..2] and the field,
// larger towards the inside, to o[3].
constexpr double kEmpty4[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
// Must stay in step with kPairs: style 9 / 2 = 4 is its last index.
constexpr int kLastStyle = 9;

// Cell size and base colour of each pair of styles.
struct StylePair {
    // P is measured in the doubled plane coordinates X = 2x and Z = 2z, so P = 14 is 7 units of x.
    double P, R0, G0, B0;
};
// Indexed by style / 2. The low bit of the style only switches the colour variation, so both
// styles of a pair share shape and cell size.
constexpr StylePair kPairs[5] = {
    {14, 3, 8, 0.5}, {14, 8, 8, 3}, {32, 5, 7, 1}, {24, 4, 7.5, 1}, {64, 4, 7.5, 1},
};

// The blade turns of k = 2..23: 5° × floor(k/2), positive for even k.
struct Turn {
    double c, s;
};
const std::array<Turn, 24> kTurns = [] {
    std::array<Turn, 24> t{};
    t[0] = t[1] = {1.0, 0.0};
    for (int k = 2; k < 24; ++k) {
        // k / 2 is an integer division inside its own brackets: k = 7 gives −5 × 3 = −15°, and the
        // largest turns are ±55° at k = 22 and 23.
        const double b = (k & 1 ? -5.0 : 5.0) * (k / 2) * kPi / 180.0;
        t[k] = {std::cos(b), std::sin(b)};
    }
    return t;
}();

// The petal tilts (cos α, sin α, petal offset L).
constexpr double kTilts[9][3] = {
    {0.996194698091746, -0.08715574274766, 1.7},   {0.984807753012208, -0.17364817766693, 2.7},
    {0.965925826289068, -0.258819045102521, 3.4},  {0.992546151641322, -0.121869343405148, 1.8},
    {0.939692620785908, -0.342020143325669, 4.6},  {0.90630778703665, -0.422618261740699, 6.2},
    {0.866025403784439, -0.5, 8.0},                {0.965925826289068, -0.258819045102521, 4.0},
    {0.984807753012208, -0.17364817766693, 9.0},
};

// The rounded blade tip of height h over a span.
inline double blade_tip(double h, double span) {
    // A rounded max(h + 17, 0) / span. The quadratic meets the straight line at e = 0.25 and
    // reaches 0 at e = −0.25, where d = 0.5 and d² + e = 0, so neither join shows a crease.
    const double e = h + 17.0;
    if (e > 0.25) return e / span;
    const double d = 0.25 - e;
    return d < 0.5 ? (d * d + e) / span : 0.0;
}

// Cell index and offset from the cell centre of v.
inline int32_t cell_of(double v, double P, double half, double* u) {
    // Adding half centres cell i on i·P. With P = 14, v = 10 gives q = 17/14, cell 1 and offset
    // −4, which is 10 − 14.
    const double q = (half + v) / P;
    const int32_t i = lattice_floor(q);
    *u = P * (q - double(i)) - half;
    return i;
}

}  // namespace

void grass_sample(const GrassWork& W, int style, double p2, const KVtables* t, double x, double y, double z, double* o) {
    const bool varies = (style & 1) != 0;
    const double X = 2.0 * x, Z = 2.0 * z;
    const double n = frandom2DUnit(t, X * W.mu, Z * W.mu);
    // The sideways shift grows with height and is 0 at y = 0, so plants lean while their feet stay
    // put. It is added before the cell lookup, so the whole grid shears with them.
    const double l = 4.0 * y * p2 * n;
    double u, w;
    const int32_t i = cell_of(X + l, W.P, W.half, &u), j = cell_of(Z + l, W.P, W.half, &w);
    // Doubling makes the offsets span −P..P across a cell, which leaves room for the half-cell
    // shifts below.
    double u2 = 2.0 * u, w2 = 2.0 * w;
    const uint32_t h = lattice_H2(t, i, j);
    // Used twice: it picks the shift here and, from style 6 up, separates flowers (0, 3, 4) from
    // the other plants (1, 2).
    const uint32_t m5 = h % 5u;
    switch (m5) {
        case 1: u2 += W.half, w2 += W.half; break;
        case 2: u2 -= W.half, w2 -= W.half; break;
        case 3: u2 -= W.half; break;
        case 4: u2 += W.half; break;
        default: break;
    }
    // The same vector moves the plant in the plane, raises it through e.z and tints odd styles.
    const dvec3& e = t->angvec[h & 255u];
    double X1 = u2 + W.J * e.x, Y1 = w2 + W.J * e.y;
    double H = 4.0 * y + n + e.z;
    const Turn& tr = kTurns[h % 24u];
    {
        // Both turned coordinates are computed before either is stored, since each needs both old
        // values.
        const double nx = X1 * tr.c - Y1 * tr.s, ny = X1 * tr.s + Y1 * tr.c;
        X1 = nx;
        Y1 = ny;
    }
    double S, Hb;
    double V0 = e.x, V1 = e.y, V2 = e.z;  // the colour variation of odd styles
    if (style <= 3) {
        // Folding Y1 about the midline and shearing X1 by half of it gives the blade a V-shaped
        // cross-section.
        const double A = soft_abs(Y1, 0.375), w1 = A / 2.0 + X1;
        double v = std::max(A - 3.0, soft_abs(w1, 0.25) + (A + 2.0) * 2.0 / 9.0 + blade_tip(H, 48.0));
        // Closes the blade at the top: S cannot exceed 21.3 − H, so it is negative above H = 21.3.
        if (H > 20.0) v = std::max(v, H - 20.0);
        S = 1.3 - v;
        Hb = H;
    } else if (style <= 5) {
        const double A = soft_abs(Y1, 0.5), w1 = A / 2.0 + X1;
        double ee, c20;
        // Holds H at −64 from below with a rounded join. At H = −66, d = 0.5 and H + 8·0.25 = −64,
        // the constant used further down, where ee = −0.25 and c20 = −84 follow from it.
        if (H > -62.0) {
            ee = (H + 48.0) / 64.0;
            c20 = H - 20.0;
        } else {
            const double d = (-62.0 - H) / 8.0;
            if (d < 0.5) {
                H = H + 8.0 * d * d;
                ee = (H + 48.0) / 64.0;
                c20 = H - 20.0;
            } else {
                ee = -0.25;
                c20 = -84.0;
                H = -64.0;
            }
        }
        // Both squares are 0 at ee = 0, so the weaker widening below H = −48 joins without a step.
        const double E2 = ee >= 0.0 ? ee * ee : 0.33 * ee * ee;
        double v = std::max(A - 3.5, soft_abs(w1, 0.25) + (A + 2.0) / 7.0 + E2);
        if (c20 > 0.0) v = std::max(v, c20);
        S = 1.3 - v;
        Hb = H;
    } else if (m5 == 0 || m5 == 3 || m5 == 4) {
        // Flowers with N petals: the frame turned into the petal's sector.
        const int N = int(h & 7u) + 2;
        const double g = 2.0 * kPi / N;
        // Avoids 0/0 on the axis: a zero X1 gives ±∞, whose arctangent is ±π/2, and the exact
        // centre gives 0.
        const double ratio = X1 != 0.0 ? Y1 / X1 : Y1 > 0.0 ? INFINITY : Y1 < 0.0 ? -INFINITY : 0.0;
        // The result is the polar angle plus a quarter turn within −π..π, so phi + π counts from
        // the positive Y axis.
        const double phi = std::atan(ratio) + (X1 < 0.0 ? -kPi / 2.0 : kPi / 2.0);
        int32_t m = sat_trunc_i32(std::floor((phi + kPi) / g + 0.5));
        // The last half sector wraps to the first: with N = 4, phi = π gives m = 4, which is petal
        // 0 again.
        if (m >= N || m < 0) m = 0;
        if (m != 0) {
            // Turns the point back by m sectors, so one petal along positive Y serves for all N.
            const double c = std::cos(m * g), s = std::sin(m * g);
            const double ny = Y1 * c - X1 * s, nx = X1 * c + Y1 * s;
            X1 = nx;
            Y1 = ny;
        }
        // Each petal gets its own height offset from −1 to 0.75, looked up by petal number plus
        // cell hash.
        double Hp = H + 7.0 + (double(int(t->perm[(uint32_t(m) + h) & 1023u] & 7u)) - 4.0) / 4.0;
        const double d = (-8.5 - Hp) / 10.0;
        // A rounded floor at −11: Hp = −13.5 gives d = 0.5 and −13.5 + 2.5 = −11.
        if (d > 0.0) Hp = d < 0.5 ? Hp + 10.0 * d * d : -11.0;
        const double* tilt = kTilts[(h >> 1) % 9u];
        const double yl = Y1 - tilt[2];
        // Turns the petal's length and height by its tilt, after the offset has moved the origin
        // out to the petal.
        const double Y2 = yl * tilt[0] + Hp * tilt[1], H2 = Hp * tilt[0] - yl * tilt[1];
        const double A = soft_abs(Y2, 0.375), X2 = X1 + 0.3 * A;
        const double sg = soft_abs(std::fabs(std::sin((H + H2) / (1.0 + double(h & 3u) / 8.0))), 0.05);
        const double W1 = A - 0.3 * (std::pow(sg, 0.125) - 0.8);
        const double v = std::max(W1 - 3.0, soft_abs(X2, 0.25) + (W1 + 2.0) * 2.0 / 9.0 + blade_tip(H2, 60.0));
        S = 1.0 - v;
        Hb = H2;
    } else if ((h & 3u) == 0) {
        // Puff ball.
        const double h7 = H - 7.0, rho = std::sqrt(X1 * X1 + Y1 * Y1);
        // The noise is read at sines of the angle and height, so it closes around the axis without
        // a seam where atan2 jumps from π to −π. Adding h gives each cell its own pattern.
        const double nu = frandom2DUnit(t, std::sin(8.0 * std::atan2(Y1, X1)) + double(h),
                                        std::sin(8.0 * h7 / (2.0 * kPi)) + double(h));
        const double sg = soft_abs(std::fabs(std::sin(h7 / 2.0)), 0.05);
        const double v = (rho * nu + std::sqrt(sg) - 0.5) / 4.0;
        double sw = h7 / 28.0 + rho - 0.3 * v + 0.4;
        const double b = std::sqrt(h7 * h7 + rho * rho) - v - 2.3;
        // A rounded minimum of stalk and ball, which joins the two. At sw = b + 0.625, d = −0.5
        // and sw − 0.625 = b.
        if (sw >= b - 0.625) {
            const double d = (b - 0.625 - sw) / 2.5;
            sw = d > -0.5 ? sw - 2.5 * d * d : b;
        }
        S = 1.0 - sw;
        Hb = h7;
        V1 = e.y + v;
        V2 = e.z + 4.0 * v;
    } else if ((h & 3u) == 1) {
        // Rosette.
        const double h6 = H - 6.0;
        const double sg = soft_abs(std::fabs(std::sin(h6 / 2.625)), 0.05);
        const double Ya = soft_abs(Y1, 1.0), Xa = soft_abs(X1, 1.0);
        const double ee = (h6 + 32.0) / 40.0, E2 = ee >= 0.0 ? ee * ee : ee * ee / 2.0;
        const double g = (std::sqrt(sg) + Ya + Xa + 3.0 + 0.18 * double(h & 7u)) * 2.0 / 13.0 + E2;
        S = 1.2 - std::max(Ya - 4.5, g);
        Hb = h6;
        V0 = e.x - 4.0 * std::sqrt(sg);
        V1 = e.y - 2.0;
    } else {
        // Curling stems.
        const double h5 = H - 5.0;
        // Only remainders 2 and 3 reach this branch, so the divisor is 1.7 or 1.8.
        const double sg = soft_abs(std::fabs(std::sin(h5 / (1.5 + 0.1 * double(h & 3u)))), 0.05);
        const double half = std::pow(sg, 1.0 / 6.0) / 2.0;
        // The sine moves the stem's centre sideways with height, which makes the curl.
        const double ww = std::sin((h5 + 12.0) / (4.0 + 0.25 * double(h & 7u))) + X1;
        S = -(h5 / 14.0 + std::sqrt(ww * ww + Y1 * Y1) - half + std::fabs(ww));
        Hb = h5;
        V0 = e.x + 4.0;
        V1 = e.y - half;
    }
    // The second term caps the field overhead: it reaches 0 at y = 16 and is negative above.
    o[3] = std::min(S / 4.0, 64.0 - 4.0 * y);
    // Brightness follows the plant's own height Hb. With k3 = 0.1 it reaches its limit of 1.5 at
    // Hb = 6 and 0.2 at Hb = −7.
    const double b = std::clamp(1.0 + (Hb - 1.0) * W.k3, 0.2, 1.5);
    if (varies) {
        o[0] = b * (W.R0 + 1.5 * V0);
        o[1] = b * (W.G0 + V1);
        o[2] = b * (W.B0 + 1.5 * V2);
    } else {
        o[0] = b * W.R0;
        o[1] = b * W.G0;
        o[2] = b * W.B0;
    }
}

void f34_JitterGrass(gfunc* node, short lane) {
    const GrassWork& W = *work_as<GrassWork>(node);
    const int style = std::min<int>(node->optionMode, kLastStyle);  // a file's larger byte stays as read
    const double p2 = node->params[1];
    const KVtables* t = &component_world(node)->tables;
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        grass_sample(W, style, p2, t, x, y, z, o);
    });
}

// Message 6 keeps a non-zero style as 1. Message 8 raises p3 to 0 (written
// back) and prepares the style pair's cell size and colour; a style above 9
// keeps what was prepared before, or, on a node never prepared, takes the
// last pair's (a cell size of 0 would divide by zero).
void f34_JitterGrass_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgDefaults) keep_frequency_mode(node);
    if (message != kMsgPrepare) return;
    GrassWork& W = *work_as<GrassWork>(node);
    double* p = node->params;
    if (p[2] < 0.0) p[2] = 0.0;
    // p3 = 0 gives 0.00390625, almost flat lighting, and p3 = 1 gives 0.1.
    W.k3 = 0.09609375 * p[2] + 0.00390625;
    W.mu = 0.0033333333333333335 - 0.003 * p[0];
    const int style = node->optionMode;
    if (style <= kLastStyle || !(W.P > 0.0)) {
        const StylePair& s = kPairs[std::min(style, kLastStyle) / 2];
        W.P = s.P;
        W.R0 = s.R0;
        W.G0 = s.G0;
        W.B0 = s.B0;
    }
    // Outside the condition on purpose of order: half and J follow whichever P is now in force, as
    // cell_of needs half to be exactly P / 2.
    W.half = W.P / 2.0;
    W.J = 0.4 * W.half;
}
