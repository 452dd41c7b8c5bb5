/*
 * Places one jittered point in every cell of the 3 × 3 block around a sample and folds the nine
 * squared distances into borders, discs, cones or displacements. All patterns go through
 * for_each_rnd_point, which takes each cell's random vector by hash and hands the offset and r.z
 * to a lambda that updates a running result. Nothing is kept between calls. Cones, bubbles and
 * twirls build on what their outputs already hold, so the caller must set those first.
 */
#include "noise/jittered_cells.h"

#include <cmath>

#include "noise/octave_drivers.h"

namespace {

// The points of these patterns are jittered by the random 3D vectors.
struct RndPoint {
    JitterOffset o;
    double rz;
};

template <typename Visit>
[[gnu::always_inline]] inline void for_each_rnd_point(const KVtables* t, double x, double y, double jitter,
                                                      Visit visit) {
    for_each_jitter_cell(t, jitter_cell(x), jitter_cell(y), [&](const JitterCell& c) {
        const dvec3& r = jitter_rndvec(t, c.h);
        visit(RndPoint{jitter_offset(x, y, c, r, jitter), r.z});
    });
}

// Random components of a true permutation lie in −1..1, so a factor below 0.5 keeps the point
// inside its own cell: 0.3825 puts it between 0.1175 and 0.8825. A point outside the nine cells is
// then more than 1.1 away.
constexpr double kVoronJitter = 0.3825;
constexpr double kSmoothVoronJitter = 0.39;
constexpr double kConeJitter = 0.37;
constexpr double kBubbleJitter = 0.3825;
constexpr double kTwirlJitter = 0.37;

}  // namespace

double Jitter_Voron(const KVtables* t, double x, double y) {
    double d2[9];
    int n = 0;
    double f1 = 1.5;
    for_each_rnd_point(t, x, y, kVoronJitter, [&](const RndPoint& p) {
        d2[n++] = p.o.d2;
        if (p.o.d2 < f1) f1 = p.o.d2;
    });
    // F2 is the smallest distance strictly above F1: a tie is no F2.
    double f2 = 1.5;
    // Needs a second pass, since F1 is final only after all nine points: 0.2, 0.2, 0.5 give 0.5 −
    // 0.2 = 0.3.
    for (double d : d2)
        if (d > f1 && d < f2) f2 = d;
    return f2 - f1;
}

double Jitter_Circle(const KVtables* t, double x, double y) {
    double m = 1.0;
    for_each_rnd_point(t, x, y, kVoronJitter, [&](const RndPoint& p) {
        if (p.o.d2 < m) m = p.o.d2;
    });
    return std::sqrt(m);
}

double Jitter_SmoothVoronXYA(const KVtables* t, double x, double y, vec3* out) {
    constexpr double h = 0.01;
    double d2[9];
    int n = 0;
    *out = {0.0, 0.0, 0.0};
    double m = 1.5;
    for_each_rnd_point(t, x, y, kSmoothVoronJitter, [&](const RndPoint& p) {
        d2[n++] = p.o.d2;
        // A point replaces the kept one only below the running smoothed minimum.
        if (p.o.d2 < m) *out = {p.o.dx, p.o.dy, p.rz};
        m = smin_h(m, p.o.d2, h);
    });
    const double m1 = m;
    double m2 = 1.5;
    // Smoothing can pull m1 below every distance. Two nearest points at 0.3 give 0.2975, both pass
    // this test, m2 becomes 0.2975 too, and the border yields 0.
    for (double d : d2)
        if (d > m1) m2 = smin_h(m2, d, h);
    const double delta = (m2 - m1) - 0.02;
    return 4.0 * smax_h(delta, 0.0, h);
}

void Jitter_Cones(const KVtables* t, double x, double y, double* height, double size) {
    const double reach = 1.0 / (size * size);
    double value = *height;
    for_each_rnd_point(t, x, y, kConeJitter, [&](const RndPoint& p) {
        if (!(p.o.d2 < reach)) return;
        // The apex sinks with |r.z|, from 1 down to about 0.3334.
        const double c = 1.0 - size * std::sqrt(p.o.d2) - 0.6666 * std::fabs(p.rz);
        if (c > value) value = c;
    });
    *height = value;
}

void Jitter_VecBubble(const KVtables* t, double x, double y, double* dispX, double* dispY, double k) {
    const double reach = 1.0 / k;
    for_each_rnd_point(t, x, y, kBubbleJitter, [&](const RndPoint& p) {
        if (!(p.o.d2 < reach)) return;
        // The squared weight fades smoothly to 0 at the reach, so the displacement has no edge
        // there.
        const double a = 1.0 - k * p.o.d2;
        const double w = a * a;
        *dispX += w * p.o.dx;
        *dispY += w * p.o.dy;
    });
}

void Jitter_Twirl(const KVtables* t, double x, double y, double* dispX, double* dispY, double strength) {
    for_each_rnd_point(t, x, y, kTwirlJitter, [&](const RndPoint& p) {
        // The twirl's radius is 1/s; points of |r.z| ≥ 0.5 carry none.
        const double s = 1.0 + 4.0 * std::fabs(p.rz);
        if (s >= 3.0) return;
        if (!(p.o.d2 < 1.0)) return;
        const double f = 1.0 - s * std::sqrt(p.o.d2);
        if (!(f > 0.0)) return;
        const double f2 = f * f;
        const double a = f2 * f2 * strength;
        const double sa = TableSin(t, a);
        const double ca = TableSin(t, a + kHalfPi);
        // The move of the sample when its offset from the point turns by a.
        const double dx = p.o.dx, dy = p.o.dy;
        *dispX += ca * dx - sa * dy - dx;
        *dispY += ca * dy + sa * dx - dy;
    });
}
