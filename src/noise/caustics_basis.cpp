/*
 * Folds each component of a Perlin vector noise about zero and squares what remains, so brightness
 * peaks at the zero crossings: n = 0.5 gives a quarter of amp.
 */
#include "noise/caustics_basis.h"

#include <cmath>

#include "noise/gradient_noise.h"

namespace {

// Without the test on d the square would grow bright again beyond |n| = 1: n = 3 would give 4·amp.
inline double caustic_line(double n, double amp) {
    const double d = 1.0 - std::fabs(n);
    return d > 0.0 ? amp * d * d : 0.0;
}

}  // namespace

void fcaustics(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz, double amp) {
    double g[3] = {0.0, 0.0, 0.0};
    fPerlinNoise3DVector3D(t, x, y, z, &g[0], &g[1], oz ? &g[2] : nullptr, 2.0);
    *ox = caustic_line(g[0], amp);
    *oy = caustic_line(g[1], amp);
    if (oz) *oz = caustic_line(g[2], amp);
}
