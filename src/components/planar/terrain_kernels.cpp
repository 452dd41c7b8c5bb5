#include "components/planar/terrain_kernels.h"

#include <cmath>

#include "noise/gradient_noise.h"
#include "noise/lattice.h"
#include "noise/overlapping_regions.h"
#include "platform/numeric.h"

namespace {

inline double smoothstep(double t) { return fade_s(t); }

// perm[(a + b + c) & 1023], the sum wrapping like the machine word it was:
// cells near ±2^31 never overflow.
inline uint32_t perm_of_sum(const KVtables* t, uint32_t a, uint32_t b, uint32_t c) {
    return t->perm[(a + b + c) & kPermMask];
}

// The floor of a coordinate as a cell, saturated at the 32-bit range.
inline int32_t floor_cell(double v) { return sat_trunc_i32(std::floor(v)); }

// The angle of (u, v) as atan(v/u); 0 at the centre, where the lobes do
// not matter (ρ = 0) and the quotient has no value.
inline double lobe_angle(double u, double v) { return u == 0.0 && v == 0.0 ? 0.0 : std::atan(v / u); }

}  // namespace

double fpnoise_erodedfract(fractalsinfos* fi, double x, double y, double param, double* weight, short octave) {
    double& scratch = fi->scratch[0];
    const KVtables* t = fi->tables;
    if (octave == 0) {
        double n = std::fabs(1.7066666666666668 * fUnitPerlinNoise2D(t, x, y));
        n = n < 0.5 ? n * n : n - 0.25;
        scratch = n * (2.0 - n);
        *weight = n;
        return 512.0 * n;
    }
    const double w = *weight;
    double m = std::fabs(1.4222222222222223 * fUnitPerlinNoise2D(t, x, y));
    const double q = m * (1.5 - 0.5 * param);
    // The new weight is stored before anything else is decided.
    if (w > q + 0.2) {
        *weight = w;
    } else {
        const double s = (q + 0.2 - w) / 0.8;
        *weight = s < 0.5 ? w + 0.8 * s * s : q;
    }
    if (w > 1.0) return 0.0;
    const double factor = 4.0 - 0.2 * octave;
    if (factor > 1.0) m = m * factor;
    double b, c;
    if (m > 1.0) {
        b = 1.0;
        c = 0.0;
    } else {
        const double sm = smoothstep(m);
        b = sm * (2.0 - sm);
        c = sm - 1.0;
    }
    const double g = scratch;
    scratch = g * b;
    return 512.0 * ((1.0 - g) * param + g) * (1.0 - smoothstep(w)) * c;
}

void RecurSpots2D(const KVtables* t, double x, double y, double* acc, int32_t level) {
    int32_t L = level < 1 ? 1 : level;
    // Beyond level 3 one try: no split at all; so L grows by two at most.
    int32_t tries = L > 3 ? 1 : 4 - L;
    int32_t i, j;
    for (;;) {
        i = floor_cell(x);
        j = floor_cell(y);
        const uint32_t h = perm_of_sum(t, uint32_t(i >> 9), t->perm[i & kPermMask], uint32_t(j));
        if (h <= 200) break;
        if (--tries == 0) break;
        x = 2.0 * x;
        y = 2.0 * y;
        ++L;
    }
    const uint32_t c = perm_of_sum(t, uint32_t(j >> 9), uint32_t(i), t->perm[j & kPermMask]);
    if (!(double(c) > 250.0 * L - 250.0)) return;
    const fvec2& r = t->rot[c & 255];
    const double dx = r.x + (x - 0.5 - double(i));
    const double dy = r.y + (y - 0.5 - double(j));
    const double dd = dx * dx + dy * dy;
    // Written so that a coordinate beyond the cell range adds nothing.
    if (!(dd < 0.0625)) return;
    const double d = std::sqrt(dd) * (t->perm[c] / 256.0 + 4.0);
    if (!(d < 1.0)) return;
    // The bowl, and the rim around it.
    double e = 1.0;
    if (1.1 * d < 1.0) {
        const double s = smoothstep(1.1 * d);
        e = s * s * s;
    }
    if (d > 0.4) {
        const double r2 = d - 0.75;
        e = e + 0.3 * std::exp(-100.0 * (r2 * r2));
    }
    *acc = *acc + (e - 1.0) / L;
}

int32_t frgnVolcano(fractalsinfos* fi, double u, double v, double, int32_t code, vec3* record, vec4* out) {
    const bool volcano = code < 80, caldera = code > 980;
    if (!volcano && !caldera) return 0;
    const double rho2 = u * u + v * v;
    if (!(rho2 < 1.0)) return 0;
    const double rho = std::sqrt(rho2);
    const double theta = lobe_angle(u, v);
    const dvec3& rv = fi->tables->rndvec[uint32_t(code) & kPermMask];
    const double lobes = (code & 3) * 2;
    double profile;
    if (volcano) {
        double e = (1.0 - rho) + (0.02 + 0.01 * (code >> 2)) * (std::cos((lobes + 6.0) * theta) - 1.0) * rho2;
        if (!(e > 0.0)) return 0;
        e = e * e;
        const double k = std::fabs(rv.z);
        const double q = 0.6 * k + 0.2 + rho2;
        const double t = q - 0.075;
        // The crater at the top.
        if (t > e) {
            profile = e;
        } else {
            const double r = (t - e) / 0.3;
            profile = r <= -0.5 ? q : e - 0.3 * (r * r);
        }
    } else {
        double e = (1.0 - rho) + 0.065 * (std::cos((lobes + 10.0) * theta) - 1.0) * rho2;
        if (!(e > 0.0)) return 0;
        const double hY = std::fabs(rv.y) / 2.0;
        e = e - hY;
        if (!(e > 0.0)) return 0;
        const double k = std::fabs(hY * rv.z);
        e = e * e;
        const double t = rho2 - k - 0.125;
        if (t > e) {
            profile = e;
        } else {
            const double r = 2.0 * (t - e);
            profile = r <= -0.5 ? rho2 - k : e - 0.5 * (r * r);
        }
    }
    out->w = out->w + profile * region_size_slot(record);
    return 1;
}
