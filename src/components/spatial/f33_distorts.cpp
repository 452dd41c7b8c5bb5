// The f33 distortions chosen by a mode in parameter 1: " 3D Distorts & Bend #"
// (radial waves, bends, twists, tapers, petals, spikes and folds) and
// " 3D Mirrors & Rotates #" (kaleidoscopes, N-fold rotations, tilts, wave
// bends and a hashed shift per sector).
#include <cmath>
#include <cstdint>

#include "components/spatial/f33_block.h"
#include "components/spatial/f33_components.h"
#include "components/shared/mode_selector.h"
#include "components/spatial/space_folds.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "noise/value_noise.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

namespace {

constexpr double kC30 = 0.866025403784439;
constexpr double kInvTwoPi = 0.15915494309189535;
constexpr int kModes = 16;
constexpr short kDistortNames = 3304;
constexpr short kMirrorNames = 3301;

// Values derived from p2 and p3 at kMsgPrepare, so the point loop does not work them out again. a
// is p2 itself, a2 half its size, a4 four times it; w1 and w2 are frequencies and n the lobe
// count, all from p3.
struct DistortWork {
    double a2, w1, w2, n, a, halfP3, a4;
};
// Prepared from p2 and p3: p3 read as degrees gives alpha with its cosine and sine, q is p3 as a
// fraction of 90, g the wave amplitude of mode 15, and w the offset into the permutation table.
struct MirrorWork {
    double alpha, ca, sa, q, g;
    int32_t w;
};

// The evaluation flag of the distortions: the low byte of trunc(p1).
uint8_t mode_byte(double p1) { return static_cast<uint8_t>(sat_trunc_i32(p1)); }

// The soft range 0.25 … 1 of the tapers.
double soft_taper_range(double t) {
    // Upper knee: 0.8 becomes 0.7975, and the curve flattens to meet the cap of 1 at t = 1.25, so
    // the taper has no crease there.
    if (t >= 0.75) t = 0.75 - t > -0.5 ? t - (0.75 - t) * (0.75 - t) : 1.0;
    // Lower knee, the mirror image: 0 becomes about 0.0625, and from about −0.25 down the result
    // stays at 0.000001, so it remains positive.
    if (t <= 0.250001) t = 0.250001 - t < 0.5 ? t + (0.250001 - t) * (0.250001 - t) : 0.000001;
    return t;
}

// The bends: u = S_1/32(along), bent towards `across` beyond 2.
void bend(double along, double across, const DistortWork& w, double* outAlong, double* outAcross) {
    const double u = rounded_abs_w(along, 1.0 / 32.0);
    *outAlong = u;
    *outAcross = across;
    double t = (u - 2.0) * w.w2;
    // Both outputs are already written, so up to 2 units along the axis the point leaves without a
    // turn. The negated test sends a NaN the same way.
    if (!(t > 0.0)) return;
    // t²(2 − t) starts with value and slope 0 and reaches value and slope 1 at t = 1, so the bend
    // begins without a crease and joins the plain t smoothly.
    if (t < 1.0) t = t * t * (2.0 - t);
    // The arctangent limits the turn: however far the point lies, the angle stays within a·π/2.
    const double b = w.a * std::atan(t);
    const double c = std::cos(b), s = std::sin(b);
    *outAlong = u * c - across * s;
    *outAcross = u * s + across * c;
}

inline double pow4(double v) { return (v * v) * (v * v); }
inline double pow8(double v) { return pow4(v) * pow4(v); }

// One point of " 3D Distorts & Bend #" in mode m.
void distort_point(uint16_t m, const DistortWork& w, const KVtables* tables, double x, double y, double z,
                   double* o) {
    // The point is copied first, so each mode writes only the coordinates it changes, and an early
    // break passes the point through.
    o[0] = x;
    o[1] = y;
    o[2] = z;
    switch (m) {
        case 0: {
            const double r = std::sqrt(x * x + z * z);
            if (r > 0.0) o[1] = y + w.a4 * std::sin(r * w.w1);
            break;
        }
        case 1: {
            const double r = std::sqrt(x * x + z * z);
            // The relative change below divides by r, so a point on the axis must leave here.
            if (!(r > 0.0)) break;
            double rr = r, yy = y;
            wave_bend(&rr, &yy, w.a, r * w.w1);
            const double d = (rr - r) / r;
            o[0] = x * (1.0 - d);
            o[1] = yy;
            o[2] = z * (1.0 - d);
            break;
        }
        case 2: bend(x, y, w, &o[0], &o[1]); break;
        case 3: bend(z, y, w, &o[2], &o[1]); break;
        case 4: bend(y, x, w, &o[1], &o[0]); break;
        case 5: {
            // The twist grows linearly with height: with p3 = 1, w1 is 0.25, so a = 1 and y = 4
            // turn the point by 1 radian.
            const double b = y * w.w1 * w.a;
            const double c = std::cos(b), s = std::sin(b);
            o[0] = x * c - z * s;
            o[2] = x * s + z * c;
            break;
        }
        case 6:
        case 7: {
            const double along = m == 6 ? y : std::sqrt(x * x + y * y + z * z);
            const double t = soft_taper_range(along * w.w2);
            // With a = 0 the factor is 1 and nothing changes. With a = 1 and t = 0.5 it is (2 − 1)
            // · 0.5 + 1 = 1.5.
            const double f = (t * w.a4 - 1.0) * w.a2 + 1.0;
            o[0] = f * x;
            o[1] = f * y;
            o[2] = f * z;
            break;
        }
        case 8:
        case 9:
        case 10:
        case 11: {
            const double xx = x + 0.00025;
            const double r = std::sqrt(xx * xx + z * z);
            // On the axis the petals have no angle and no radius: the point passes.
            if (!(r > 0.0)) break;
            const double th = std::atan2(z, xx);
            double f;
            if (m == 8) {
                // The fourth power is the same for both signs of the sine, so a whole n gives 2n
                // petals per turn, and they meet without a seam where the angle jumps from π to
                // −π.
                f = 1.0 - pow4(std::sin(w.n * th));
            } else if (m == 9) {
                f = pow8(std::sin(y * w.n * kInvTwoPi)) * (1.0 - pow4(std::sin(w.n * th)));
            } else if (m == 10) {
                f = -pow8(std::sin(y * w.n * kInvTwoPi) * std::sin(w.n * th));
            } else {
                // Sampling the noise at a sine of 5·th repeats the pattern five times per turn and
                // gives the same value on both sides of the ±π jump.
                f = frandom2DUnit(tables, kPi * std::sin(5.0 * th), y * w.halfP3);
            }
            // Dividing by r turns f into a relative change, so the radius moves by a·f at any
            // distance: r = 4, a = 1 and f = 1 give the factor 1.25 and radius 5.
            f *= w.a / r;
            o[0] = xx * (1.0 + f);
            o[2] = z * (1.0 + f);
            break;
        }
        case 12:
        case 13:
        case 14: {
            const double xx = x + 0.00025;
            const double R = std::sqrt(xx * xx + y * y + z * z);
            // At the centre no direction exists: the point passes.
            if (!(R > 0.0)) break;
            // Rounding can push y / R just past ±1, where asin gives NaN; the clamp prevents that.
            const double lat = std::asin(std::fmax(-1.0, std::fmin(1.0, y / R)));
            if (m == 14) {
                const double slope = z / xx;
                // The self-comparison catches the NaN of 0 / 0. A plain atan is enough for whole
                // n: opposite directions differ by π, which the factor 2n turns into whole turns.
                const double phi = slope == slope ? 2.0 * w.n * std::atan(slope) : 0.0;
                const double b = 2.0 * w.n * lat;
                o[0] = xx + w.a4 * std::cos(phi) * std::sin(b);
                o[1] = y + w.a4 * std::cos(b);
                o[2] = z + w.a4 * std::sin(phi) * std::sin(b);
                break;
            }
            const double a = std::sin(w.n * lat);
            const double b = std::sin(w.n * std::atan2(z, xx));
            const double f = (m == 12 ? pow8(a) * (1.0 - pow4(b)) : -pow8(a * b)) * w.a4 / R;
            o[0] = xx * (1.0 + f);
            o[1] = y * (1.0 + f);
            o[2] = z * (1.0 + f);
            break;
        }
        case 15: {
            double px = x, py = y, pz = z;
            // Each pass maps heights 2..4 onto −2..2 and doubles x and z, so y = 5 goes to 4 and
            // then to 2. Heights from 6 up never drop to 2; the limit of three passes ends the
            // loop there with x and z scaled by 8.
            for (int i = 0; i < 3; ++i) {
                if (!(py > 2.0)) break;
                px *= 2.0;
                pz *= 2.0;
                py = 2.0 * (py - 2.0) - 2.0;
            }
            o[0] = px;
            o[1] = py;
            o[2] = pz;
            break;
        }
        default: break;
    }
}

// h(k) of the mirrors: the permutation entry of the sector, the last sector
// (k = trunc(N)) counting as sector 0.
inline int32_t sector_hash(const KVtables* t, double k, double n, int32_t w) {
    int32_t kk = sat_trunc_i32(k);
    if (kk == sat_trunc_i32(n)) kk = 0;
    // The sum is made unsigned because w can be negative or large: it wraps without signed
    // overflow, and the mask then bounds the index.
    return static_cast<int32_t>(t->perm[(static_cast<uint32_t>(kk) + static_cast<uint32_t>(w)) & kPermMask]);
}

// One point of " 3D Mirrors & Rotates #" in mode m.
void mirror_point(uint16_t m, const MirrorWork& w, double n, double p3, const KVtables* tables, double x,
                  double y, double z, double* o) {
    o[0] = x;
    o[1] = y;
    o[2] = z;
    switch (m) {
        case 0:
        case 1:
        case 2: {
            double k;
            const vec2 r = m == 2 ? sector_reduce({x, -y}, n, &k) : rotateN_spaceMirror({x, -y}, n, m == 1);
            o[0] = -r.x;
            o[1] = r.y - p3;
            break;
        }
        case 3:
        case 4:
        case 5: {
            double k;
            const vec2 r = m == 5 ? sector_reduce({x, -z}, n, &k) : rotateN_spaceMirror({x, -z}, n, m == 4);
            o[0] = -r.x;
            o[2] = r.y - p3;
            break;
        }
        case 6: {
            const double b = (p3 + y) * w.alpha;
            const double c = std::cos(b), s = std::sin(b);
            o[0] = x * c + z * s;
            o[2] = -x * s + z * c;
            break;
        }
        case 7:
        case 8: {
            const vec2 r = rotateN_spaceMirror({x, -z}, n, true);
            const double t = r.y - p3;
            o[0] = -r.x;
            // 0.5 and kC30 are the cosine and sine of 60°; modes 7 and 8 make the same tilt in
            // opposite directions.
            o[1] = m == 7 ? 0.5 * t - kC30 * y : 0.5 * t + kC30 * y;
            o[2] = m == 7 ? kC30 * t + 0.5 * y : -kC30 * t + 0.5 * y;
            break;
        }
        case 9:
        case 10: {
            const vec2 r = rotateN_spaceMirror({x, -z}, n, true);
            // From mode 9 on p3 serves as an angle, so the radial offset is the fixed 4 instead of
            // p3.
            const double t = r.y - 4.0;
            o[0] = -r.x;
            if (m == 9) {
                o[1] = t * w.sa + y * w.ca;
                o[2] = y * w.sa - t * w.ca;
            } else {
                o[1] = t * w.sa - y * w.ca;
                o[2] = t * w.ca + y * w.sa;
            }
            break;
        }
        case 11:
        case 12:
        case 13: {
            double k;
            const vec2 r = sector_reduce({x, z}, n, &k);
            const double t = r.y - 4.0;
            double u = t * w.sa + y * w.ca;
            double v = y * w.sa - t * w.ca;
            const int32_t h = sector_hash(tables, k, n, w.w);
            o[0] = r.x;
            if (m == 11) {
                // The low three bits of the hash move each sector by 10 to 17 units; modes 12 and
                // 13 use four bits, for 10 to 25.
                o[1] = u - (10 + (h & 7));
            } else {
                if (m == 12) {
                    wave_bend(&u, &v, 1.5 * w.q, std::fabs(u) / 17.0);
                } else {
                    wave_bend(&u, &v, -1.5 * w.q, std::fabs(u) / 16.0);
                }
                o[1] = u - (10 + (h & 15));
            }
            o[2] = v;
            break;
        }
        case 14: {
            const vec2 r = rotateN_spaceMirror({x, -z}, n, false);
            const double t = r.y - 4.0;
            double u = t * w.sa + y * w.ca;
            double v = t * w.ca - y * w.sa;
            wave_bend(&u, &v, 0.5, std::fabs(u) / 16.0);
            u -= 8.0;
            constexpr double kPsi = 0.5183627878423159;
            const double c = std::cos(kPsi), s = std::sin(kPsi);
            for (int i = 0; i < 2; ++i) {
                const double t2 = v * c - u * s;
                // Turns the point by kPsi, about 29.7°, only while that brings v closer to 0; a v
                // at or below 0 is left alone. t2 is taken before u changes, since both new values
                // need the old pair.
                if (std::fabs(t2) < v) {
                    u = u * c + v * s;
                    v = t2;
                }
            }
            o[0] = -r.x;
            o[1] = u - 8.0;
            o[2] = -v;
            break;
        }
        case 15: {
            double k;
            sector_reduce({x, z}, n, &k);
            int32_t kk = sat_trunc_i32(k);
            if (kk == sat_trunc_i32(n)) kk = 0;
            const uint32_t jp = tables->perm[(static_cast<uint32_t>(kk) + 3u) & kPermMask];
            // An entry of 512 gives no jitter and an entry of 0 gives −0.165 of a sector.
            const double jitter = 0.33 * (static_cast<double>(jp) - 512.0) / 1024.0;
            const double s = 2.0 * kPi / n;
            // With n = 0 the sector angle is infinite; the turn is then 0, which keeps NaN out of
            // the sine and cosine.
            const double turn = std::isfinite(s) ? (k + jitter) * s : 0.0;
            const double c = std::cos(turn), sn = std::sin(turn);
            const double a = x * c + z * sn, b = -x * sn + z * c;
            const double t = b - 4.0;
            double u = t * w.sa + y * w.ca;
            double v = y * w.sa - t * w.ca;
            wave_bend(&u, &v, w.g, std::fabs(u) / 14.0);
            const int32_t h = sector_hash(tables, k, n, w.w);
            o[0] = a;
            // The hash picks both side and distance: h = 10 gives u − 9, h = 515 gives u + 4.
            o[1] = h <= 512 ? u - 7.0 - (h & 7) : u + 7.0 - (h & 7);
            o[2] = v;
            break;
        }
        default:
            o[0] = std::fabs(x) - p3;
            o[1] = std::fabs(y);
            o[2] = std::fabs(z);
            break;
    }
}

}  // namespace

// " 3D Distorts & Bend #"
void f33_distortnbend(gfunc* node, short lane) {
    const DistortWork w = *work_as<DistortWork>(node);
    const uint16_t m = selector_mode(node->params[0]);
    const KVtables* t = &component_world(node)->tables;
    f33_loop(node, lane, [&](double x, double y, double z, double* o) { distort_point(m, w, t, x, y, z, o); });
}

// Messages 0 and 4 keep the evaluation flag at the mode, which picks the
// slider map of p3: 0 … 1 below mode 8, whole numbers 0 … 32 from it.
void f33_distortnbend_hook(gfunc* node, short message, double*, double*, double* c) {
    switch (message) {
        case kMsgParam1:
            node->componentFlag = mode_byte(node->params[0]);
            selector_label(node, kDistortNames, selector_mode(node->params[0]), kModes);
            break;
        case kMsgSetFromSliders:
            node->componentFlag = mode_byte(node->params[0]);
            // From mode 8 on the slider is cut to a whole number: 0.7 gives 22.4 and so 22.
            // Reading back divides by 32, which returns 0.6875. A null c leaves p3 alone.
            if (c && node->componentFlag >= 8) node->params[2] = std::trunc(32.0 * *c);
            break;
        case kMsgReadSliders:
            // The flag is read from p1 again: a message 4 that was undone
            // (the editor probing the slider ranges) must not leave its mode.
            node->componentFlag = mode_byte(node->params[0]);
            if (c) *c = node->componentFlag < 8 ? node->params[2] : node->params[2] / 32.0;
            break;
        case kMsgPrepare: {
            DistortWork* w = work_as<DistortWork>(node);
            const double a = node->params[1], p3 = node->params[2];
            w->a2 = std::fabs(a) * 0.5;
            // The small constant keeps the frequency above 0 at p3 = 0; at p3 = 1 the sum is
            // exactly 0.25, and w2 is 0.0625.
            w->w1 = 0.248046875 * p3 + 0.001953125;
            w->w2 = 0.060546875 * p3 + 0.001953125;
            const double f = fl_down(p3);
            // Values below 2, and NaN, give 1, so the angular modes have at least one lobe.
            w->n = f >= 2.0 ? f : 1.0;
            w->a = a;
            w->halfP3 = p3 * 0.5;
            w->a4 = 4.0 * a;
            break;
        }
        default: break;
    }
}

// " 3D Mirrors & Rotates #"
void f33_MirrorsN(gfunc* node, short lane) {
    const MirrorWork w = *work_as<MirrorWork>(node);
    const uint16_t m = selector_mode(node->params[0]);
    const double n = node->params[1], p3 = node->params[2];
    const KVtables* t = &component_world(node)->tables;
    f33_loop(node, lane, [&](double x, double y, double z, double* o) { mirror_point(m, w, n, p3, t, x, y, z, o); });
}

void f33_MirrorsN_hook(gfunc* node, short message, double*, double*, double*) {
    switch (message) {
        case kMsgParam1: selector_label(node, kMirrorNames, selector_mode(node->params[0]), kModes); break;
        // The label follows the use in mirror_point: below mode 9 p3 shifts the point, from 9 on
        // it is an angle. Mode 6 uses it as both a shift and a twist rate.
        case kMsgParam3: SetLabel(node, selector_mode(node->params[0]) < 9 ? " Offset " : " Angle "); break;
        case kMsgPrepare: {
            MirrorWork* w = work_as<MirrorWork>(node);
            const double p3 = node->params[2];
            w->alpha = p3 * 0.017453292519943295;
            w->ca = std::cos(w->alpha);
            w->sa = std::sin(w->alpha);
            w->q = p3 / 90.0;
            // The factor is 8π, so g returns to 0 every 11.25 units of p3 and is −1 at p3 = 5.625.
            w->g = -std::sin(25.132741228718345 * w->q);
            // Both parameters enter the offset, so changing either picks other table entries for
            // the sectors: p2 = 6 and p3 = 45 give 192 + 45 = 237.
            w->w = sat_trunc_i32(32.0 * std::trunc(node->params[1]) + p3);
            break;
        }
        default: break;
    }
}
