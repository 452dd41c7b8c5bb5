/*
 * Evaluates cubic segments between two points, shaped by the points before and after them, for
 * single numbers and for 3D points. Each segment first gets two inner control points, then becomes
 * a polynomial in t evaluated by Horner's rule. The scalar path sets those points from slopes that
 * lean to the flatter side, the 3D path from arms of limited length. No state is kept between
 * calls.
 */
#include "colour/bezier_curves.h"

#include <algorithm>
#include <cmath>

namespace {

// Slightly more than one sixth: the control arm of a present neighbour.
constexpr double kArm = 0.16666666667;
constexpr double kThird = 0.3333333333333333;

double length3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The control point beside `end` toward a present neighbour: the arm T,
// shortened to half the smaller of the segment's and the neighbour's length.
void arm_point(const double* end, const double* d, const double* e, double sign, double segment, double* c) {
    double T[3];
    for (int k = 0; k < 3; ++k) T[k] = (d[k] + e[k]) * (sign * kArm);
    const double limit = 0.5 * std::min(segment, length3(e));
    const double len = length3(T);
    // A zero arm, when the two chords cancel, would divide by zero and needs no shortening. With d
    // = (6, 0, 0) and e = (1, 0, 0) the arm is about 1.17 long and the limit 0.5, so it is cut to
    // 0.5.
    const double s = (len != 0 && limit < len) ? limit / len : 1.0;
    for (int k = 0; k < 3; ++k) c[k] = end[k] + T[k] * s;
}

}  // namespace

double Bezier_TGT(double d0, double d1, double scale) {
    // Two flat sides would make rel 0/0.
    if (d0 == 0 && d1 == 0) return 0;
    const double mean = (d0 + d1) / 2;
    const double a0 = std::fabs(d0), a1 = std::fabs(d1);
    const double rel = std::fabs((a0 - a1) / std::max(a0, a1));
    const double small = a0 < a1 ? d0 : d1;
    const double s = mean > 0 ? std::fabs(small) : mean < 0 ? -std::fabs(small) : small;
    // Slopes 1 and 3 give mean 2 and rel 2/3, so the result is 2 + 2/3 · (1 − 2) = 4/3 at scale 1.
    return scale * (mean + rel * (s - mean));
}

double Bezier_lerp(double p0, double p1, double p2, double p3, double t) {
    const double d = p2 - p1;
    const double c1 = p0 == p1 ? p1 + d / 3 : p1 + Bezier_TGT(p1 - p0, d, 1.0) / 3;
    const double c2 = p3 == p2 ? p2 - d / 3 : p2 - Bezier_TGT(d, p3 - p2, 1.0) / 3;
    const double b = 3 * (c1 - p1);
    const double c = 3 * (c2 - c1) - b;
    const double a = d - b - c;
    return ((a * t + c) * t + b) * t + p1;
}

void Bezier3D_controlpoint(const double* p0, const double* p1, const double* p2, const double* p3, double* c1,
                           double* c2) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = p2[k] - p1[k];
    const double segment = length3(d);
    double first[3], second[3];
    if (p0 == p1) {
        for (int k = 0; k < 3; ++k) first[k] = p1[k] + d[k] * kThird;
    } else {
        double e[3];
        for (int k = 0; k < 3; ++k) e[k] = p1[k] - p0[k];
        arm_point(p1, d, e, 1.0, segment, first);
    }
    if (p3 == p2) {
        for (int k = 0; k < 3; ++k) second[k] = p2[k] - d[k] * kThird;
    } else {
        double f[3];
        for (int k = 0; k < 3; ++k) f[k] = p3[k] - p2[k];
        arm_point(p2, d, f, -1.0, segment, second);
    }
    // Written last: c1 or c2 may be one of the points.
    for (int k = 0; k < 3; ++k) {
        c1[k] = first[k];
        c2[k] = second[k];
    }
}

void Bezier3D_lerp(const double* p0, const double* p1, const double* p2, const double* p3, double* out,
                   double* derivative, double t) {
    double c1[3], c2[3], res[3], der[3];
    Bezier3D_controlpoint(p0, p1, p2, p3, c1, c2);
    for (int k = 0; k < 3; ++k) {
        const double b = 3 * (c1[k] - p1[k]);
        const double c = 3 * (c2[k] - c1[k]) - b;
        const double a = p2[k] - p1[k] - b - c;
        res[k] = ((a * t + c) * t + b) * t + p1[k];
        der[k] = (3 * a * t + 2 * c) * t + b;
    }
    // Stored after the loop so that out and derivative may overlap the input points.
    for (int k = 0; k < 3; ++k) {
        out[k] = res[k];
        if (derivative) derivative[k] = der[k];
    }
}
