// " 3D leaves #": the distance field of one of ten leaf shapes (the
// component flag) in one of eight arrangements (the option mode); outputs
// the leaf's local coordinates and the field, never above the envelope.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/shared/frequency_option.h"
#include "components/spatial_colour/f34_textures.h"
#include "components/spatial_colour/f34_vegetation.h"
#include "components/spatial_colour/f34_vegetation_shapes.h"
#include "components/spatial_colour/spatial_colour_block.h"
#include "engine/core/component_row.h"
#include "engine/core/handler_messages.h"
#include "noise/texture_shapes.h"
#include "platform/math_constants.h"

namespace {

// Turns each point into a leaf's own frame and measures how far it lies inside a blade and its
// stem. The hook must handle kMsgPrepare first, since it derives the LeavesWork constants from the
// parameters. For each sample leaves_sample calls arrange to fold or turn the point, tests it
// against a flat ellipsoid, and calls shape_of only for points near enough. The blade and stem
// fields that come back are joined by a rounded maximum and capped by the ellipsoid. Fields are
// positive inside and fall with distance.
constexpr double kEmpty4[4] = {gINFINITY, gINFINITY, gINFINITY, gINFINITY};
// Each also serves as a sine: kCos30 pairs with 0.5 for turns of 30° and 60°, and kSin45 is both
// sine and cosine of 45°.
constexpr double kCos30 = 0.866025403784439, kSin45 = 0.707106781186548;
constexpr double kShrink = 0.82 * 0.82;  // 0.6723999999999999, the berries' and lobes' scale

// L is the blade's field and T the stem's, kept apart so that leaves_sample can blend them. rgb
// carries local coordinates, not finished colours.
struct Leaf {
    double L, T, rgb[3];
};

// a runs across the leaf, b along it from the stem and c through its thickness.
struct Frame {
    double a, b, c;
};

// The whorl fold of arrangement 5 on (ax, y); true when it folded.
inline bool fold5(double ax, double y, double* a, double* b) {
    // Turns the point by 30° and keeps the result only if that brings it nearer the leaf's
    // midline. For ax = 4, y = 0, t is 3.46, so a = 3.96 and b = 2.
    const double t = kCos30 * ax - 0.5 * y;
    // Leaves *a and *b untouched when there is no fold, so callers must set them beforehand. The
    // negated test also takes this path for NaN.
    if (!(std::fabs(t) < ax)) return false;
    *a = t + 0.5;
    *b = kCos30 * y + 0.5 * ax;
    return true;
}

Frame arrange(int mode, double x, double y, double z) {
    if (mode == 0) return {x, y, z};
    // Modes above 7 are caught here, so the default of the switch below is reached by 7 alone.
    if (mode == 1 || mode > 7) return {z, y, x};
    // Folding x mirrors the leaf, so the remaining arrangements give pairs or whorls for the cost
    // of one leaf.
    const double ax = soft_abs(x, 1.0 / 64.0);
    switch (mode) {
        case 2: return {ax * kCos30 - y * 0.5, y * kCos30 + ax * 0.5, z};
        case 3: return {ax * kSin45 - y * kSin45, y * kSin45 + ax * kSin45 - 5.0, z};
        case 4: return {ax * 0.5 - y * kCos30, y * 0.5 + ax * kCos30, z};
        case 5: {
            Frame f{ax, y, z};
            fold5(ax, y, &f.a, &f.b);
            return f;
        }
        case 6: {
            // The same kind of fold as fold5, with a turn of 45°.
            const double t = kSin45 * (ax - y);
            if (std::fabs(t) < ax) return {t + 0.5, kSin45 * (y + ax), z};
            return {ax, y, z};
        }
        default: {  // 7: the fold of 5 twice
            Frame f{ax, y, z};
            // The second fold runs only if the first took effect. Passing f.a and f.b as both
            // input and output works because fold5 takes its inputs by value.
            if (fold5(ax, y, &f.a, &f.b)) fold5(f.a, f.b, &f.a, &f.b);
            return f;
        }
    }
}

// (m − 1)² below 1, else 0: how the rounding of a bend fades out.
inline double fade_below_one(double m) { return m < 1.0 ? (m - 1.0) * (m - 1.0) : 0.0; }

// The blade depth D of shapes 0 and 1 from t, f and the bent depth cB.
inline double blade_distance(double t, double f, double cB) { return std::sqrt((t * t + f * f) / 16.0 + cB * cB); }

// The veins of shapes 2 and 3.
inline double veins(double v, double top, double low, double band, double gain) {
    // Before the veins start the result is top, the value the wave also has at v = 0, so there is
    // no step.
    if (!(v > 0.0)) return top;
    // A triangle wave of period 2 in v: 0 at v = 0 and 1 at v = 1.
    const double q = std::fabs(2.0 * frac_of((v + 1.0) / 2.0) - 1.0);
    const double w = top - q;
    if (w > low) return w;
    // A rounded max(w, 0), which needs gain equal to band and low equal to a quarter of it. With
    // 0.125, 0.5 and 0.5, w = −0.125 gives k = 0.5 and −0.125 + 0.125 = 0.
    const double k = (low - w) / band;
    return k < 0.5 ? w + gain * k * k : 0.0;
}

Leaf shape_of(int shape, const LeavesWork& W, double a, double c, double s, double r) {
    const double p2 = W.p2, p3 = W.p3;
    // The stem's radius shrinks along the leaf: 0.48 at s = −12, where b is 0, and 0.3 at s = 0.
    const double stem = 0.3 - (0.015 * s + r);
    Leaf o{};
    switch (shape) {
        case 0: {
            const double A = soft_abs(a, 1.0 / 8.0), f = s - 4.0, q = A / 4.0;
            // The ripple's envelope q²(q − 2)² is 0 at the midrib, 1 at A = 4 and 0 again at A =
            // 8, so cutting it off beyond q = 2 leaves no step.
            const double g = q <= 2.0 ? q * q * (q - 2.0) * (q - 2.0) * std::sin((kCos30 * f - 0.5 * A) * W.omega) * W.Z01 : 0.0;
            const double cB = W.B2 * std::sin(-A / 2.0) + c + 2.0;
            const double t = f * p3 + A + 2.0 + g, d = blade_distance(t, f, cB);
            double D = d;
            // A rounded maximum of d and 4 − cB. It hollows the solid into a thin sheet: L is
            // positive only where D < 2.3, hence only for cB between 1.7 and 2.3.
            if (cB < 4.0 && d <= 4.0625 - cB) {
                const double k = 4.0 * (4.0625 - cB - d);
                D = k < 0.5 ? d + k * k / 4.0 : 4.0 - cB;
            }
            o = {2.3 - D, stem, {A, f, cB}};
            break;
        }
        case 1: {
            const double A = soft_abs(a, 1.0 / 12.0), f = s - 6.0, h = A / 2.0;
            double g = 0.0;
            if (h > 0.0) {
                double w = 2.0 * frac_of((kSin45 * (f - A) / W.P) / 2.0);
                if (w > 1.0) w = 2.0 - w;
                // Rounds the lower and upper tips of the triangle wave so the ribs have no sharp
                // creases.
                if (w < 0.1) w = w < 0.0 ? 0.05 : soft_abs(w, 0.1);
                if (1.0 - w < 0.1) w = 1.0 - w < 0.0 ? 0.95 : 1.0 - soft_abs(1.0 - w, 0.1);
                g = texture_smooth(h) * w * W.Z01;
            }
            const double cB0 = c + 1.25 + g;
            double cB1 = cB0 - h * (2.0 - h) * fade_below_one(0.08 * h);
            if (f > -1.0) cB1 = cB1 + (0.1 * (f + 1.0)) * (0.1 * (f + 1.0));
            // p2 mixes the unbent depth (0) with the fully bent one (1). The other bent shapes use
            // it the same way.
            const double cB = cB0 + (cB1 - cB0) * p2;
            const double t = f * p3 + A + 2.0 + g, d = blade_distance(t, f, cB);
            // Hollows the blade as in shape 0, but with a plain maximum.
            const double D = cB < 4.0 ? std::max(d, 4.0 - cB) : d;
            o = {2.6 - (0.1 * A + D), stem, {A, f, cB}};
            break;
        }
        case 2: {
            const double A = soft_abs(a, 1.0 / 8.0), f = s - 4.0, u = 0.33 * (A - 1.0);
            double cB1 = c - u * (2.0 - u) * fade_below_one(u / 8.0) - 0.75;
            if (f > -6.0) cB1 = cB1 + (0.2 * (f + 6.0)) * (0.2 * (f + 6.0));
            // Adding A to the depth folds the blade into a V along its midrib.
            const double cB = A + c + (cB1 - c) * p2;
            const double fm = std::max(f, 0.0);
            // This stem is measured from the bent depth, so it follows the blade as a midrib, and
            // fm ends it past f = 0.
            const double r2 = std::sqrt(cB * cB + a * a + fm * fm);
            // C and S set the vein direction and the smooth factor fades the veins out towards the
            // midrib.
            const double V = veins(W.C * f - W.S * A + 18.0, 0.82, 0.125, 0.5, 0.5) * texture_smooth(A / 2.0) * W.V0;
            const double e = soft_abs(f + 16.0, 0.5);
            o = {1.0 - ((0.16 * e + A + 2.5 + V) / 8.0 + std::fabs(cB)), 0.3 - (0.015 * f + r2), {A, V, std::fabs(cB)}};
            break;
        }
        case 3: {
            const double A = soft_abs(a, 1.0 / 8.0), f = s - 4.0, u = 0.1 * (A - 0.5);
            double cB1 = c - std::sin(A - 0.5) * fade_below_one(u) - 0.75;
            if (f > -6.0) cB1 = cB1 + (0.2 * (f + 6.0)) * (0.2 * (f + 6.0));
            // Twice the slope of shape 2, so the V is steeper.
            const double cB = 2.0 * A + c + (cB1 - c) * p2;
            const double r3 = std::sqrt(cB * cB + a * a);
            const double V = veins(W.C * f - W.S * A + 20.0, 0.5, 0.1875, 0.75, 0.75) * texture_smooth(A / 2.0) * W.V0;
            const double e = soft_abs(f + 20.0, 0.5);
            o = {1.0 - (std::fabs(cB) + (A + 2.5 + V) * 2.0 / 15.0 + 0.025 * e), 0.3 - (0.015 * f + r3),
                 {A, s, std::fabs(cB)}};
            break;
        }
        case 4: {
            const double A = soft_abs(a, 1.0 / 12.0), f = s - 4.0, q = 0.3 * A;
            // The same hump as in shape 0, here ending at A = 6.67, with its sine applied
            // afterwards where it is not 0.
            double g = q <= 2.0 ? q * q * (q - 2.0) * (q - 2.0) * 0.2 * p3 : 0.0;
            if (g > 0.0) g = g * std::sin(kSin45 * (f - A) * W.omega);
            const double h = 0.6 * A;
            const double cB = c + (g - h * (2.0 - h) * fade_below_one(0.08 * h)) * p2;
            const double psi = ramp_round(std::fabs(f)) / 12.0;
            o = {1.0 - (std::fabs(cB) + (0.8 * f * (p3 - 0.5) + A + 2.0 + g) / 7.0 + psi), stem, {A, f, cB}};
            break;
        }
        case 5: {
            const double A = soft_abs(a, 1.0 / 8.0), f = s - 1.0;
            double g = 0.0;
            if (f > 0.0) {
                double Ap = A;
                // A rounded max(A, 1.25): at A = 1.1, k = 0.5 and 1.1 + 0.15 = 1.25. It keeps the
                // teeth from vanishing at the midrib.
                if (!(A > 1.4)) {
                    const double k = (1.4 - A) / 0.6;
                    Ap = k < 0.5 ? A + 0.6 * k * k : 1.25;
                }
                double q = f / 4.0;
                // A rounded min(q, 1): q = 1.125 gives d = −0.5 and 1.125 − 0.125 = 1. The teeth
                // thus grow in from f = 0 to full size at f = 4.5.
                if (q >= 0.875) {
                    const double d = 2.0 * (0.875 - q);
                    q = d > -0.5 ? q - d * d / 2.0 : 1.0;
                }
                // The wave runs 0..1.5 and is cut at 1, which makes a third of each period a flat
                // plateau.
                const double w = 1.5 * std::fabs(2.0 * frac_of((f - A) * W.nu - 0.5) - 1.0);
                const double band = w > 1.0 ? W.Z : w > 0.0 ? texture_smooth(w) * W.Z : 0.0;
                g = band * Ap * q;
            }
            const double fp = f - 7.0, u = 0.33 * (A - 1.0);
            double cB1 = 0.3 * A + c - u * (2.0 - u) * fade_below_one(u / 8.0) - 0.75;
            if (fp > -4.0) cB1 = cB1 + (0.18 * (fp + 4.0)) * (0.18 * (fp + 4.0));
            const double cB = c + (cB1 - c) * p2;
            // Zero within ±2π of the blade's middle, beyond that the signed excess. Only the
            // negative side, towards the stem, is used below.
            const double e = std::fabs(fp) < kTwoPi ? 0.0 : std::copysign(std::fabs(fp) - kTwoPi, fp);
            double V = (A + 2.0 - g) / 5.5;
            if (fp > 0.0) V = V + ramp_round(fp / 8.0) * (p3 + 0.28);
            if (e < 0.0) V = V + ramp_round(-0.2 * e);
            o = {1.0 - (std::fabs(cB) + V), stem, {A, fp, cB}};
            break;
        }
        case 6: {
            const double A = soft_abs(a, 1.0 / 8.0), f = s - 2.0;
            const double g = f > 0.0 ? texture_smooth(A / 3.0) * texture_smooth(f / 8.0) *
                                           std::sin(kCos30 * (f - A) * W.omega) * p3
                                     : 0.0;
            const double fp = f - 2.0, h = 0.4 * A;
            double cB1 = g - 0.7 * A + h * (2.0 - h) * fade_below_one(0.18 * h) + c - 0.2;
            if (fp > -2.0) cB1 = cB1 + (0.18 * (fp + 2.0)) * (0.18 * (fp + 2.0));
            const double cB = c + (cB1 - c) * p2;
            // The blade narrows at different rates on either side of fp = 0, and both ramps start
            // there.
            const double V = fp <= 0.0 ? ramp_round(-fp * 2.0 / 15.0) : 0.33 * ramp_round(fp / 8.0);
            o = {1.0 - (std::fabs(cB) + V + (A + 2.0 - g) / 7.0), stem, {A, fp, cB}};
            break;
        }
        case 7: {
            const double A = soft_abs(a, 1.0 / 8.0);
            const double v = kCos30 * s - 0.5 * A + 12.0;
            double r7 = 0.0;
            if (v > 0.0) {
                const double q = std::fabs(2.0 * frac_of((W.P / 2.0 + v) / W.P) - 1.0) - 0.33;
                r7 = q >= 1.0 ? 1.0 : q > 0.0 ? q * q : 0.0;
            }
            const double rings = r7 * texture_smooth(s / 3.0) * (s > 0.0 ? texture_smooth(A / 3.0) : 0.0);
            const double f = s - 4.0;
            double cB1 = c - texture_smooth(s / 12.0) * std::sin(A - p3) * fade_below_one(0.06 * (A - p3));
            if (f > -2.0) cB1 = cB1 - (0.18 * (f + 2.0)) * (0.18 * (f + 2.0));
            const double cB = c + (cB1 - c) * p2;
            // Distance outside a central stretch that p3 lengthens.
            const double e = (f >= 0.0 ? f - 1.0 : -1.0 - f) - p3;
            double gamma = 0.1;
            if (e > 2.0) {
                gamma = 0.1 * e;
            } else {
                const double k = (2.0 - e) / 4.0;
                // gamma is 0.1 times a rounded max(e, 1): e = 2 gives 0.2 and e = 0 gives 0.1,
                // matching both neighbouring cases.
                if (k < 0.5) gamma = 0.1 * (4.0 * k * k + e);
            }
            o = {1.0 - (std::fabs(cB) + (A + 2.0 + 2.0 * rings) * 2.0 / 17.0 + gamma), stem, {A, f, cB}};
            break;
        }
        case 8: {
            // Q is at least 1 because the hook keeps p3 from going below 0, so the divisions hold.
            // A larger Q widens the berries and flattens them along the stem.
            const double rho2 = a * a + c * c, Q = p3 + 1.0;
            double fk = s - 8.0, sc = 1.0, d = rho2 / Q + fk * fk * Q;
            for (int k = 1; k <= 4; ++k) {
                // Each step moves to the next berry and rescales the space, which puts the centres
                // at s = 8, 6, about 3.56 and so on, each berry 1/0.82 times larger than the one
                // before.
                fk = 0.82 * (fk + 2.0);
                // rho2 is a squared distance, so its scale shrinks by 0.82² per step.
                sc = sc * kShrink;
                d = std::min(d, sc * rho2 / Q + fk * fk * Q);
            }
            // d is the least squared distance over five berries, while the coordinates are those
            // of the last step whichever berry won.
            o = {0.6 - std::sqrt(d), 0.25 - (0.02 * s + std::sqrt(rho2)), {sc * rho2, fk, c}};
            break;
        }
        default: {  // 9
            const double f = s - 2.0, fm = std::max(f, 0.0);
            const double r9 = std::sqrt(a * a + c * c + fm * fm), g = f + 1.0;
            // The cosine of the angle around the stem modulates the radius into lobes. At p3 = 0
            // the radius runs from 0.2 to 0.8.
            const double kappa = std::cos(std::atan2(a, c) * W.lambda);
            const double pk = std::cbrt(soft_abs(kappa, 0.1));
            const double rho2 = 0.33 * (a * a + c * c);
            const double g1 = 0.82 * (g + 2.0), g2 = 0.82 * (g1 + 2.0);
            // The nearest of three lobed balls, centred at s = 1, −1 and about −3.44.
            const double d = std::min({g * g + rho2, g1 * g1 + kShrink * rho2, g2 * g2 + kShrink * kShrink * rho2});
            o = {0.3 * (kappa + p3 * (pk - kappa)) + 0.5 - std::sqrt(d), 0.25 - (0.015 * f + r9),
                 {kShrink * kShrink * rho2, g2, c}};
            break;
        }
    }
    return o;
}

}  // namespace

void leaves_sample(const LeavesWork& W, int mode, int shape, double x, double y, double z, double* o) {
    const Frame fr = arrange(mode, x, y, z);
    // The envelope is centred at b = 21.5, and s = b − 12 is the length coordinate the shapes use.
    const double bp = fr.b - 21.5, s = bp + 9.5;
    const double E = 9.5 - std::sqrt((bp * bp + fr.a * fr.a) / 8.0 + fr.c * fr.c);
    // Skipping the shape here does not change the field: the blade is floored at −9.5 below, so
    // the final minimum would return E anyway. Only the first three outputs differ, being the
    // plain frame coordinates.
    if (E <= -9.5) {
        o[0] = fr.a;
        o[1] = s;
        o[2] = fr.c;
        o[3] = E;
        return;
    }
    // Below s = 0, r is the distance from the axis, and above it the distance from the point s =
    // 0, which rounds off the stem's end.
    const double sp = std::max(s, 0.0);
    const double r = std::sqrt(fr.a * fr.a + fr.c * fr.c + sp * sp);
    const Leaf leaf = shape_of(shape, W, fr.a, fr.c, s, r);
    const double L = std::max(leaf.L, -9.5), T = leaf.T;
    double field = L;
    // A rounded maximum of L and T with a join 1/6 wide. At L = T − 1/12, q = 0.5 and L + 1/12 =
    // T.
    if (!(L > T + 1.0 / 12.0)) {
        const double q = 3.0 * (T + 1.0 / 12.0 - L);
        field = q < 0.5 ? L + q * q / 3.0 : T;
    }
    o[0] = leaf.rgb[0];
    o[1] = leaf.rgb[1];
    o[2] = leaf.rgb[2];
    o[3] = std::min(field, E);
}

void f34_leaves(gfunc* node, short lane) {
    const LeavesWork& W = *work_as<LeavesWork>(node);
    const int mode = node->optionMode;
    const int shape = std::min<int>(node->componentFlag, 9);  // a file's larger flag has no row
    f34_loop(node, lane, kEmpty4, [&](int, double x, double y, double z, double* o) {
        leaves_sample(W, mode, shape, x, y, z, o);
    });
}

// Message 0 labels p1 " Angle % " for shapes 2 and 3. Message 6 keeps a
// non-zero arrangement as 1. Message 8 lowers p2 and p3 to at most 1
// (written back) and takes p1 and p3 within 0..1 for use.
void f34_leaves_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgParam1 && (node->componentFlag == 2 || node->componentFlag == 3)) SetLabel(node, " Angle % ");
    if (message == kMsgDefaults) keep_frequency_mode(node);
    if (message != kMsgPrepare) return;
    double* p = node->params;
    // There is no lower limit, so a negative p2 bends the blade the other way.
    if (p[1] > 1.0) p[1] = 1.0;
    if (p[2] > 1.0) p[2] = 1.0;
    LeavesWork& W = *work_as<LeavesWork>(node);
    // The comparison also turns NaN into 0.
    const double p1 = p[0] > 0.0 ? std::min(p[0], 1.0) : 0.0;
    W.p1 = p1;
    W.p2 = p[1];
    W.p3 = p[2] > 0.0 ? p[2] : 0.0;
    // Runs from −90° to 90°. At p1 = 0.5 the angle is 0, so C = 1 and S = 0 and the veins depend
    // on length alone.
    const double theta = kPi * p1 - kPi / 2.0;
    W.C = std::cos(theta);
    W.S = std::sin(theta);
    W.B2 = 2.0 * W.p2;
    // At p1 = 0 the ripples of shapes 0, 4 and 6 vanish, since their sines get a zero argument.
    W.omega = 8.0 * p1;
    W.Z01 = (W.p2 + 0.5) * W.p3;
    W.Z = 0.6 * W.p3 + 0.1;
    // Falls from 3 to 0.03125 and so stays above 0, which shapes 1 and 7 rely on when they divide
    // by it.
    W.P = 3.0 - 2.96875 * p1;
    W.V0 = 12.0 * W.p3 + 0.5;
    W.nu = 0.4 * p1 + 0.0625;
    // From 2 to 18 waves around the stem: p1 = 0.5 gives 10 lobes.
    W.lambda = 16.0 * p1 + 2.0;
}
