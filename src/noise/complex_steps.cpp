/*
 * Complex arithmetic is written out on pairs of doubles, with each input copied to locals before
 * the results overwrite it. Both fractal steps divide by multiplying with the conjugate over the
 * squared length, and skip that when the length is 0. The circle comes from solving two
 * perpendicular-bisector equations.
 */
#include "noise/complex_steps.h"

#include <cmath>

void CFerroMagnetModel(double* re, double* im, double cr, double ci) {
    const double a = *re, b = *im;
    const double nre = a * a - b * b + cr - 1.0, nim = 2.0 * a * b + ci;
    const double dre = 2.0 * a + cr - 2.0, dim = 2.0 * b + ci;
    double qre = 0.0, qim = 0.0;
    const double m = dre * dre + dim * dim;
    // Test the squared length, not d itself: a tiny d would divide by zero.
    if (m != 0.0) {
        const double g = 1.0 / m;
        // (r, s) is 1/d. For z = 0 and c = 0 this is −0.5, the quotient is 0.5 and the result
        // 0.25.
        const double r = dre * g, s = -dim * g;
        qre = nre * r - nim * s;
        qim = nre * s + nim * r;
    }
    *re = qre * qre - qim * qim;
    *im = 2.0 * qre * qim;
}

void CStrangeWeb(double* re, double* im, double cr, double ci) {
    const double a = *re, b = *im;
    const double u = a * a - b * b, v = 2.0 * a * b;
    const double m = u * u + v * v;
    double wre = 0.0, wim = 0.0;
    if (m != 0.0) {
        wre = u / m;
        wim = -v / m;
    }
    const double tre = a + wre, tim = b + wim;
    const double pre = cr * tre - ci * tim, pim = cr * tim + ci * tre;
    *re = a * pre - b * pim;
    *im = b * pre + a * pim;
}

int FindCircleFrom3P(const vec3* p1, const vec3* p2, const vec3* p3, vec3* out) {
    if (p1 == p2 || p2 == p3 || p1 == p3) return 0;
    const double x1 = p1->x, y1 = p1->y, x2 = p2->x, y2 = p2->y, x3 = p3->x, y3 = p3->y;
    const double det = 2.0 * ((x1 - x2) * (y2 - y3) - (x2 - x3) * (y1 - y2));
    // Collinear or coincident points, and non-numbers (which make det non-finite).
    if (det == 0.0 || !std::isfinite(det)) return 0;
    const double a = x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2;
    const double b = x2 * x2 - x3 * x3 + y2 * y2 - y3 * y3;
    // For (0, 0), (2, 0), (0, 2): det = 8, a = −4, b = 0, so cx = 1; cy is 1 as well and the
    // squared radius 2.
    const double cx = ((y2 - y3) * a - (y1 - y2) * b) / det;
    // When y1 equals y2, a nonzero det guarantees that y3 differs, so the division by y1 − y3 is
    // sound.
    double cy;
    if (y1 == y2)
        cy = (2.0 * cx * (x3 - x1) + x1 * x1 - x3 * x3 + y1 * y1 - y3 * y3) / (2.0 * (y1 - y3));
    else
        cy = (2.0 * cx * (x2 - x1) + a) / (2.0 * (y1 - y2));
    const double dx = cx - x1, dy = cy - y1;
    *out = {cx, cy, dx * dx + dy * dy};
    return 1;
}
