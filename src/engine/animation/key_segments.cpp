/*
 * Maps a time to a segment between two keys and shapes the curve on it. segment_at gives the
 * segment and the local parameter, segment_indexes the four keys around it, and segment_point runs
 * a cubic Bezier between the inner two, with control points that also depend on the outer two.
 */
#include "engine/animation/key_segments.h"

#include <algorithm>
#include <cmath>

#include "colour/bezier_curves.h"
#include "platform/numeric.h"

KeySegment segment_indexes(int k, int n, bool loop) {
    if (n < 1) return {0, 0, 0, 0};
    // The added n lifts the negative remainder C++ gives for k − 1 = −1: with n = 4, −1 becomes 3.
    auto wrap = [n](int i) { return static_cast<short>(((i % n) + n) % n); };
    auto clampi = [n](int i) { return static_cast<short>(std::clamp(i, 0, n - 1)); };
    if (loop) return {wrap(k - 1), wrap(k), wrap(k + 1), wrap(k + 2)};
    return {clampi(k - 1), clampi(k), clampi(k + 1), clampi(k + 2)};
}

void segment_at(double u, int segments, int* k, double* f) {
    if (!std::isfinite(u)) u = 0;
    u = std::clamp(u, 0.0, 1.0);
    // With 3 segments, u 0.5 gives s 1.5, hence k 1 and f 0.5; u 1 gives k 3 and f 0, which
    // segment_indexes clamps or wraps onto an existing key.
    const double s = u * std::max(segments, 0);
    *k = sat_trunc_i32(s);
    *f = s - *k;
}

double EvaluateBezier(double p0, double p1, double p2, double p3, double t) {
    const double a = 3 * (p1 - p0);
    const double b = 3 * (p2 - p1) - a;
    const double c = p3 - p0 - a - b;
    return ((c * t + b) * t + a) * t + p0;
}

namespace {

void control_pair(double p0, double p1, double p2, double p3, bool first, bool last, double* c1, double* c2) {
    // Without a neighbour the control point lies a third of the way along the chord: ends 2 and 8
    // give 4 and 6.
    const double third = 1.0 / 3.0;
    *c1 = first ? p1 + (p2 - p1) / 3 : p1 + Bezier_TGT(p1 - p0, p2 - p1, third);
    *c2 = last ? p2 - (p2 - p1) / 3 : p2 - Bezier_TGT(p2 - p1, p3 - p2, third);
}

}  // namespace

void control_params(const vec3* p0, const vec3* p1, const vec3* p2, const vec3* p3, vec3* c1, vec3* c2) {
    const bool first = p0 == p1, last = p3 == p2;
    vec3 a, b;
    control_pair(p0->x, p1->x, p2->x, p3->x, first, last, &a.x, &b.x);
    control_pair(p0->y, p1->y, p2->y, p3->y, first, last, &a.y, &b.y);
    control_pair(p0->z, p1->z, p2->z, p3->z, first, last, &a.z, &b.z);
    *c1 = a;
    *c2 = b;
}

vec3 segment_point(const vec3* points, const KeySegment& s, double f) {
    const vec3 &p1 = points[s.i1], &p2 = points[s.i2];
    vec3 c1, c2;
    control_params(&points[s.i0], &p1, &p2, &points[s.i3], &c1, &c2);
    return {EvaluateBezier(p1.x, c1.x, c2.x, p2.x, f), EvaluateBezier(p1.y, c1.y, c2.y, p2.y, f),
            EvaluateBezier(p1.z, c1.z, c2.z, p2.z, f)};
}

double anim_ease(double v, int easing) {
    switch (easing) {
        case 1: return std::sqrt(v);
        case 2: return v * v;
        case 3: return v * v * (3 - 2 * v);
        default: return v;
    }
}
