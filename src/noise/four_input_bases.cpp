#include "noise/four_input_bases.h"

#include <cmath>
#include <cstdint>

#include "noise/gradient_noise.h"
#include "noise/lattice.h"

namespace {

// Gradient noise on the permutation and the random-vector table: cells by
// the lattice floor, hashes in wrapping unsigned arithmetic, corners blended
// by (3 − 2t)·t² along x, then y, then z. 0 outside the 32-bit lattice.
double gradient4d(const KVtables* t, double x, double y, double z) {
    const int32_t ix = lattice_floor(x), iy = lattice_floor(y), iz = lattice_floor(z);
    const double fx = x - double(ix), fy = y - double(iy), fz = z - double(iz);
    if (!lattice_in_range(fx) || !lattice_in_range(fy) || !lattice_in_range(fz)) return 0.0;
    const uint32_t* P = t->perm;
    // The neighbour cell ix + 1 in 64 bits, so the top cell does not overflow.
    const int64_t ix1 = int64_t(ix) + 1;
    const uint32_t hx[2] = {static_cast<uint32_t>(ix >> 9) + P[ix & kPermMask],
                            static_cast<uint32_t>(ix1 >> 9) + P[ix1 & kPermMask]};
    double layer[2];
    for (int c = 0; c < 2; ++c) {
        double edge[2][2];  // [a][b]
        for (int a = 0; a < 2; ++a) {
            const uint32_t e =
                (static_cast<uint32_t>(iy) + P[(static_cast<uint32_t>(iz) + uint32_t(c) + hx[a]) & kPermMask]) &
                kPermMask;
            for (int b = 0; b < 2; ++b) {
                const dvec3& g = t->rndvec[e + b];
                edge[a][b] = g.x * (fx - a) + g.y * (fy - b) + g.z * (fz - c);
            }
        }
        const double sx = fade_s(fx), sy = fade_s(fy);
        layer[c] = blend2(edge[0][0], edge[1][0], edge[0][1], edge[1][1], sx, sy);
    }
    return blend3(layer[0], layer[1], fade_s(fz));
}

// The weighting shared by stdmf and stdmfB: octave 0 starts the carried
// weight at 3n + 0.25; later octaves scale n by it and move it towards 3n.
double carry_weight(double n, double* weight, short octave) {
    if (octave == 0) {
        *weight = 3.0 * n + 0.25;
    } else {
        const double w = *weight;
        n = n * (w + 0.002);
        *weight = w + (3.0 * n - w) * 0.666;
    }
    return 512.0 * n;
}

}  // namespace

int fp4dperlin(fractalsinfos* fi, double x, double y, double z, double, double* scalar, double amp, short octave,
               vec2* out) {
    if (octave < 0) {
        out->x = 0.0;
        out->y = 0.0;
        return 0;
    }
    const double n = gradient4d(fi->tables, x, y, z);
    if (octave == 0) {
        out->x = n;
        *scalar = 0.0;
    } else {
        out->x = out->x + n * amp;
    }
    return 0;
}

double stdmf(fractalsinfos* fi, double x, double y, double z, double, double* weight, short octave) {
    double n = fUnitPerlinNoise3D(fi->tables, x, y, z) + 0.1;
    // Soft clamp of both ends.
    if (n >= 0.5) {
        const double t = 1.0 - n;
        if (t < 0.125) n = t < 0.0 ? 0.9375 : 1.0 - (16.0 * t * t + 0.25) / 4.0;
    }
    if (n < 0.125) n = n < 0.0 ? 0.0625 : (16.0 * n * n + 0.25) / 4.0;
    return carry_weight(n, weight, octave);
}

double stdmfB(fractalsinfos* fi, double x, double y, double z, double, double* weight, short octave) {
    return carry_weight(fUnitPerlinNoise3D(fi->tables, x, y, z), weight, octave);
}

double stdmfRidged(fractalsinfos* fi, double x, double y, double z, double, double* weight, short octave) {
    double n = std::fabs(1.5 * fUnitPerlinNoise3D(fi->tables, x, y, z));
    // Rounds the crest: 1/128 at n = 0.
    if (n < 0.015625) {
        const double s = 32.0 * n;
        n = (s * s + 0.25) * 0.03125;
    }
    const double r = 1.0 - n;
    double v = r > 0.0 ? r * r : 0.0;
    if (octave == 0) {
        *weight = v;
    } else {
        const double w = *weight;
        v = v * w;
        *weight = w + (v - w) * 0.8;
    }
    return 512.0 * v;
}

void boxdisplace(const KVtables* t, double a, double u, double v, double x, double y, int depth, double* ox,
                 double* oy) {
    const uint32_t* P = t->perm;
    *ox = x;
    *oy = y;
    if (depth < 0) depth = 0;  // at most four levels whatever the caller asks
    for (;;) {
        const int32_t i = lattice_floor(u), j = lattice_floor(v);
        const uint32_t h =
            P[(static_cast<uint32_t>(j >> 9) + static_cast<uint32_t>(i) + P[j & kPermMask]) & kPermMask] & 15u;
        switch (h) {
            case 0: *ox = x + a; return;
            case 1: *oy = y + a; return;
            case 2: *oy = y - a; return;
            case 3: *ox = x - a; return;
            case 4:
                if (v - double(j) < 0.5) *oy = y + a;
                return;
            case 5:
                if (u - double(i) < 0.5) *ox = x + a;
                return;
            case 6: case 7: case 8: case 9: return;
            default:
                // A cell that splits: look into the quarter the point lies in.
                if (depth > 2) return;
                a = 0.75 * a;
                u = 2.0 * u + 333.0;
                v = 2.0 * v + 777.0;
                ++depth;
                break;
        }
    }
}
