/*
 * Folds a plane into half a sector and bends pairs of coordinates, keeping no state between calls.
 * The kaleidoscope first has sector_reduce turn the point into the sector centred on the +y axis,
 * and only then mirrors it, since both mirrors rely on that position. The wave bend stands apart
 * and rewrites its pair in place.
 */
#include "components/spatial/space_folds.h"

#include <cmath>

#include "components/spatial/spatial_math.h"
#include "platform/math_constants.h"

namespace {

constexpr double kThreePi = 9.42477796076938;
constexpr double kC30 = 0.866025403784439;

vec2 turn(const vec2& v, double c, double s) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

}  // namespace

vec2 sector_reduce(const vec2& v, double n, double* sector) {
    const double s = 2.0 * kPi / n;
    *sector = 0.0;
    if (!std::isfinite(s) || s == 0.0) return v;
    // On the axis b/a is 0/0: its angle term is 0.
    const double slope = v.y / v.x;
    // Only 0/0 makes slope differ from itself; y/0 is an infinity, whose atan is a usable ±π/2.
    const double at = slope == slope ? std::atan(slope) : 0.0;
    const double phi = v.x >= 0.0 ? at + kPi / 2 : at - kPi / 2;
    // With n = 4, (1, 0) has phi = π/2, so k = fl(3 + 0.5) = 3, and turning back by 270° gives (0,
    // 1).
    const double k = fl_down((phi + kPi) / s + 0.5);
    if (!std::isfinite(k)) return v;
    *sector = k;
    if (k == 0.0) return v;
    const double ks = k * s;
    const double c = std::cos(ks), sn = std::sin(ks);
    return {v.x * c + v.y * sn, -v.x * sn + v.y * c};
}

vec2 rotateN_spaceMirror(const vec2& v, double n, bool rounded) {
    const double s = 2.0 * kPi / n;
    // Without a sector angle there is nothing to fold.
    if (!std::isfinite(s) || s == 0.0) return v;
    double k;
    vec2 p = sector_reduce(v, n, &k);
    p.x = rounded ? rounded_abs_w(p.x, 1.0 / 3.0) : std::fabs(p.x);
    const double h = s * 0.5;
    const double c = std::cos(h), sn = std::sin(h);
    p = turn(p, c, sn);
    // The rounded value is w/4 = 1/12 at the crease, so the subtraction brings the crease back to
    // 0.
    p.x = rounded ? rounded_abs_w(p.x, 1.0 / 3.0) - 1.0 / 12.0 : std::fabs(p.x);
    return turn(p, c, sn);
}

void wave_bend(double* p, double* q, double a, double e) {
    if (e >= kThreePi) return;
    if (e > kPi) {
        // r falls from 1 at π to 0 at 3π; e = 2π gives r = 0.5, which halves a.
        const double r = (kThreePi - e) / (2.0 * kPi);
        a *= r * r * (3.0 - 2.0 * r);
    }
    double ps, qs;
    if (a > 0.0) {
        const double q1 = *q - 16.0 * a;
        ps = kC30 * *p - 0.5 * q1;
        qs = 16.0 * a + 0.5 * *p + kC30 * q1;
    } else {
        ps = kC30 * *p + 0.5 * *q;
        qs = -16.0 * a - 0.5 * *p + kC30 * *q;
        a = -a;
    }
    const double w = a * (std::cos(e) - 1.0) * 0.5;
    *p += (ps - *p) * w;
    *q += (qs - *q) * w;
}
