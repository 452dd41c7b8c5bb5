// The angle of a vector from its cosine and sine parts.
#pragma once

#include <cmath>

// The angle in radians, 0 to 2π, of the vector (c, s): atan(s/c), plus π
// when c < 0, plus 2π when c > 0 and the result is negative; π/2 when c = 0
// and s > 0, else 3π/2 (also for the zero vector).
inline double SinToAngle(double c, double s) {
    constexpr double kPi = 3.141592653589793;
    if (c == 0.0) return s > 0.0 ? 1.5707963268 : 4.7123889804;
    double a = std::atan(s / c);
    if (c < 0.0) {
        a += kPi;
    } else if (a < 0.0) {
        a += 2.0 * kPi;
    }
    return a;
}
