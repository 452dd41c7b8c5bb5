/*
 * Recovers an angle from its cosine and sine, using their signs for the quadrant.
 */
#include "platform/angle.h"

#include <cmath>

double SinToAngle(double c, double s) {
    if (c == 0.0) return s > 0.0 ? 1.5707963268 : 4.7123889804;
    const double a = std::atan(s / c);
    if (c < 0.0) return a + 3.141592653589793;
    return a < 0.0 ? a + 6.2831853072 : a;
}
