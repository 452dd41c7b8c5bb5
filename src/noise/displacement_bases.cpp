/*
 * Two-component displacements are accumulated octave by octave: a call with octave −1 writes start
 * values, octave 0 replaces them, and later octaves add to *out or lower it. In most of these
 * bases *scalar carries a weight that the current octave uses before updating it, so calls must
 * follow octave order for one sample. The foam basis needs a second weight and keeps it in the
 * scratch doubles. The last two functions hold no state and return a single scaled noise vector,
 * leaving the summing to their caller.
 */
#include "noise/displacement_bases.h"

#include <algorithm>
#include <cmath>

#include "noise/cell_corners.h"
#include "noise/gradient_noise.h"
#include "noise/noise_cell.h"

namespace {

constexpr double kPiValue = 3.141592653589793;

// (3 − 2t)·t², 0 below 0 and 1 above 1.
double smooth_clamped01(double t) {
    if (t < 0.0) return 0.0;
    if (t > 1.0) return 1.0;
    return (3.0 - 2.0 * t) * t * t;
}

// The soft cap at 0.915 shared by the ridges and the ocean's wavelets.
double soft_cap(double r) {
    if (r < 0.915) return r;
    // The cap bends from 0.915 and flattens at 0.99, where 0.99 − 0.15·0.25 = 0.9525 meets the
    // constant.
    const double d = (0.915 - r) / 0.15;
    return d > -0.5 ? r - 0.15 * d * d : 0.9525;
}

// The shaping of the third channel of the rocky and ridged bases.
double shaped_channel(double c) {
    if (c <= -1.0) return -1.0;
    if (c >= 1.0) return 1.0;
    // An odd curve that steepens the middle and levels out at ±1: 0.5 becomes 0.75.
    return c < 0.0 ? c * (c + 2.0) : c * (2.0 - c);
}

// |v|, raised to v² + 0.25 below 0.5.
double rounded_abs_half(double v) {
    const double a = std::fabs(v);
    // Value and slope both agree at 0.5, so the crease of |v| at 0 is rounded without a new one.
    return a < 0.5 ? a * a + 0.25 : a;
}

// The Perlin vector of three channels (the third may be skipped).
struct Vec3 {
    double u, v, c;
};
Vec3 perlin3(const fractalsinfos* fi, double x, double y, double z, double amp, bool third) {
    Vec3 r{0.0, 0.0, 0.0};
    // With the third channel skipped, c keeps its initial 0.
    fPerlinNoise3DVector3D(fi->tables, x, y, z, &r.u, &r.v, third ? &r.c : nullptr, amp);
    return r;
}

// The rocky and ridged later octaves: k = ((a1·w + b1)·s) + c1, out += amp·k·o.
void weighted_octave(double ox, double oy, double w, double a1, double b1, double c1, double* scalar, double amp,
                     short octave, vec2* out) {
    // Octave 0 is stored without amp, and its raw w, not k, becomes the first weight.
    if (octave == 0) {
        out->x = ox;
        out->y = oy;
        *scalar = w;
        return;
    }
    const double k = (a1 * w + b1) * *scalar + c1;
    out->x += amp * k * ox;
    out->y += amp * k * oy;
    *scalar = k;
}

// The smooth minimum of o and t: o when well below t − 0.025, else a
// parabola that meets t.
double smooth_min_silex(double o, double t) {
    if (o < t - 0.025) return o;
    // At o = t, d = −0.25 and the result lies 0.00625 below both; from o = t + 0.025 on, t is
    // returned.
    const double d = (t - 0.025 - o) / 0.1;
    return d > -0.5 ? o - 0.1 * d * d : t;
}

}  // namespace

int fp3dBubbles(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                short octave, vec2* out) {
    if (octave < 0) {
        out->x = out->y = 0.08;
        *scalar = 0.0;
        return 0;
    }
    double f1 = 1.0;
    const bool inside = for_each_corner(fi->tables, x, y, z, 0.4, [&](const CornerOffset& c) {
        f1 = std::min(f1, c.dx * c.dx + c.dy * c.dy + c.dz * c.dz);
    });
    double h = 1.0;
    // An unusable lattice counts as a bubble centre: h = 1, so q = 1 and r = 0.
    if (!inside) f1 = 0.0;
    else h = 1.0 - kPiValue * f1;
    // A pit of depth param² at the feature point, rising to 0 where the squared distance reaches
    // param.
    const double g = f1 <= param ? -(f1 - param) * (f1 - param) : 0.0;
    const double q = h < 0.0 ? 0.0 : h * h;
    // r damps later octaves inside this bubble: f1 = 0.1 gives h ≈ 0.686, q ≈ 0.47 and r ≈ 0.53,
    // while outside (f1 above 1/π) r is 1.
    const double r = h < 0.0 ? 1.0 : 1.0 - h * h;
    if (octave == 0) {
        out->x = g + 0.3;
        out->y = q;
        *scalar = r;
        return 0;
    }
    // The pits combine by minimum, so overlapping octaves keep the deepest; the domes in y add up,
    // weighted by *scalar before this octave's r enters it.
    out->x = std::min(out->x, amp * g + 0.3);
    out->y += amp * q * *scalar;
    *scalar *= r;
    return 0;
}

int fpCliffChaos(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                 short octave, vec2* out) {
    if (octave < 0) {
        out->x = out->y = 0.15;
        return 0;
    }
    const double A = octave <= 3 ? 4.0 : octave <= 6 ? 3.0 : 2.0;
    const Vec3 n = perlin3(fi, x, y, z, A, false);
    // Noise beyond ±0.5 saturates at ±1, which makes the plateaus; the larger A of the early
    // octaves widens them.
    const double u = 2.0 * smooth_clamped01(n.u + 0.5) - 1.0;
    const double v = 2.0 * smooth_clamped01(n.v + 0.5) - 1.0;
    // Plateaus quiet the following octaves: with param = 0, u = v = 0 gives 1.8, but u and v both
    // at ±1 give 0.
    const double w = (1.0 - (0.5 - 0.2 * param) * (u * u + v * v)) * 1.8;
    if (octave == 0) {
        out->x = amp * u;
        out->y = amp * v;
        *scalar = w;
        return 0;
    }
    out->x += amp * *scalar * u;
    out->y += amp * *scalar * v;
    *scalar *= w;
    return 0;
}

int fpZMFdisplace(fractalsinfos* fi, double x, double y, double, double param, double* scalar, double amp,
                  short octave, vec2* out) {
    if (octave < 0) {
        out->x = out->y = 0.0;
        return 0;
    }
    double u = 0.0, v = 0.0;
    fPerlinNoise2DVector2D(fi->tables, x, y, &u, &v, 2.0);
    const double m = smooth_clamped01((std::fabs(u) + std::fabs(v)) * (param + 0.25));
    if (octave == 0) {
        out->x = u / 2.0;
        out->y = v / 2.0;
        *scalar = (m - 1.0) / 2.0 + 1.0;
        return 0;
    }
    out->x += amp * *scalar * u;
    out->y += amp * *scalar * v;
    // The new weight is nine tenths n and one tenth the old weight, so where m = 0 it drops to a
    // tenth instead of vanishing at once.
    const double n = m * (*scalar + 0.05);
    *scalar = n + 0.1 * (*scalar - n);
    return 0;
}

namespace {

// Steps shared by the rocky and ridged bases: the start values, then the
// Perlin vector of amplitude param + offset and its shaped third channel.
// Returns false after writing the start values of octave −1.
bool ridged_vector(fractalsinfos* fi, double x, double y, double z, double param, double offset, double* scalar,
                   short octave, vec2* out, Vec3* n) {
    if (octave < 0) {
        out->x = out->y = 0.08;
        *scalar = 0.0;
        return false;
    }
    *n = perlin3(fi, x, y, z, param + offset, true);
    n->c = shaped_channel(n->c);
    return true;
}

}  // namespace

int fpSierradisplace(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                     short octave, vec2* out) {
    Vec3 n;
    if (!ridged_vector(fi, x, y, z, param, 3.0, scalar, octave, out, &n)) return 0;
    const double e = n.c / 8.0;
    // Subtracting 0.25 below removes the floor of the rounding, so each component is 0 where its
    // noise is 0, and the weight C − 0.25 stays within 0 … 0.75.
    const double U = rounded_abs_half(8.0 * n.u), V = rounded_abs_half(8.0 * n.v), C = rounded_abs_half(n.c);
    weighted_octave((U - 0.25) * e, (V - 0.25) * e, C - 0.25, param + 0.5, 0.25 - 0.15 * param, 0.02 * param, scalar,
                    amp, octave, out);
    return 0;
}

int fpBridgeddisplace(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                      short octave, vec2* out) {
    Vec3 n;
    if (!ridged_vector(fi, x, y, z, param, 2.0, scalar, octave, out, &n)) return 0;
    const auto ridge = [](double v) {
        // Crests sit where the noise crosses 0 and vanish from |v| = 1; the cap blunts them at
        // 0.9525.
        const double r = 1.0 - std::fabs(v);
        return soft_cap(r >= 0.0 ? r * r : 0.0);
    };
    const double ru = ridge(n.u), rv = ridge(n.v);
    weighted_octave(n.c * ru, n.c * rv, ru + rv, 0.95 * param + 0.25, 0.25 - 0.24 * param, 0.01 * param, scalar, amp,
                    octave, out);
    return 0;
}

int fpSilexdisplace(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                    short octave, vec2* out) {
    if (octave < 0) {
        out->x = out->y = 0.08;
        *scalar = 0.0;
        return 0;
    }
    const Vec3 n = perlin3(fi, x, y, z, 3.0 * amp, false);
    if (octave == 0) {
        out->x = n.u;
        out->y = n.v;
        // Slot 1 also holds the foam weight of fpoceanwaveletsfoam, so the octaves of the two must
        // not interleave on one fi.
        fi->scratch[0] = n.u;
        fi->scratch[1] = n.v;
        return 0;
    }
    // The offset lifts later octaves out of the minimum's reach: at param = 0 octave 2 is raised
    // by 1.0, while at param = 1 it sinks by 0.02.
    const double b = octave == 1 ? 0.0 : octave * (0.5 - 0.51 * param);
    out->x = smooth_min_silex(out->x, b + n.u);
    out->y = smooth_min_silex(out->y, b + n.v);
    return 0;
}

int fpZmultiperlin(fractalsinfos* fi, double x, double y, double z, double, double* scalar, double amp, short octave,
                   vec2* out) {
    if (octave < 0) {
        out->x = out->y = 0.0;
        return 0;
    }
    const Vec3 n = perlin3(fi, x, y, z, 2.0, false);
    if (octave == 0) {
        out->x = n.u;
        out->y = n.v;
        *scalar = 0.0;
        return 0;
    }
    out->x += amp * n.u;
    out->y += amp * n.v;
    return 0;
}

double ocean_wavelet_cap(double r) { return soft_cap(r); }

double ocean_gradient_noise(const KVtables* t, double x, double y, double z) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y), cz = noise_cell(z);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f) || !lattice_in_range(cz.f)) return 0.0;
    const dvec3* r = t->rndvec;
    const double fx = cx.f, fy = cy.f, fz = cz.f;
    const auto corner = [](const dvec3& v, double dx, double dy, double dz) { return v.x * dx + v.y * dy + v.z * dz; };
    const auto layer = [&](int32_t k, double dz) {
        // The mask is applied before the + 1 that selects the y neighbour, so the table needs one
        // readable entry past the mask.
        const uint32_t h0 = lattice_h3(t, cx.i, cy.i, k) & kPermMask, h1 = lattice_h3(t, cx.i1, cy.i, k) & kPermMask;
        return blend2(corner(r[h0], fx, fy, dz), corner(r[h1], fx - 1.0, fy, dz), corner(r[h0 + 1], fx, fy - 1.0, dz),
                      corner(r[h1 + 1], fx - 1.0, fy - 1.0, dz), fade_s(fx), fade_s(fy));
    };
    return blend3(layer(cz.i, fz), layer(cz.i1, fz - 1.0), fade_s(fz));
}

int fpoceanwaveletsfoam(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                        short octave, vec2* out) {
    if (octave < 0) {
        out->x = out->y = 0.0;
        return 0;
    }
    const double A = std::fabs(ocean_gradient_noise(fi->tables, x, y, z));
    const double r = soft_cap(0.99 - A);
    const double m = 2.7 * A - 0.4;
    // Wavelet.
    if (r <= 0.0) {
        *scalar = 0.0;
        // Later octaves leave out.x as it is. The zero weight does not end the sum: with param
        // above 0 the next octave still gets param·q.
        if (octave == 0) out->x = 0.0;
    } else {
        const double q = (r / 0.99) * (r / 0.99);
        if (octave == 0) {
            *scalar = q;
            out->x = amp * q;
        } else {
            const double t = ((1.0 - *scalar) * param + *scalar) * q;
            *scalar = t;
            out->x += amp * t;
        }
    }
    // Foam.
    const double mf = m < 0.0 ? 0.0 : (m > 1.0 ? 1.0 : m * (3.0 - 2.0 * m) * m);
    // Foam damps later foam: A = 0.25 gives m = 0.275, mf ≈ 0.185 and f ≈ 0.895, while without
    // foam the weight grows by 1.08.
    const double f = m < 0.0 ? 1.08 : 1.08 - mf;
    // *scalar already carries the wavelet weight, so the foam weight lives in scratch from octave
    // 0 on.
    double& G = fi->scratch[1];
    if (octave == 0) {
        out->y = mf;
        G = f;
    } else {
        // The foam's amplitude is eased from 0.4 at amp = 0 to 1 at amp = 1, so fine octaves fade
        // less than the wavelets do.
        out->y += ((1.0 - amp) * 0.4 + amp) * mf * G;
        G *= f;
    }
    return 0;
}

void fp3dRidged(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz, double amp) {
    double u = 0.0, v = 0.0;
    fPerlinNoise3DVector3D(t, x, y, z, &u, &v, nullptr, 2.5);
    // Drawn at amplitude 2.5, the noise can pass ±1; those parts are cut to 0 below and leave flat
    // ground between the ridges.
    const double ru = 1.0 - std::fabs(u), rv = 1.0 - std::fabs(v);
    *ox = ru > 0.0 ? ru * amp : 0.0;
    *oy = rv > 0.0 ? rv * amp : 0.0;
    if (oz) *oz = 0.0;
}

void f32mfractal(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz, double amp) {
    double u = 0.0, v = 0.0;
    fPerlinNoise3DVector3D(t, x, y, z, &u, &v, nullptr, 2.5);
    *ox = u * amp;
    *oy = v * amp;
    if (oz) *oz = 0.0;
}
