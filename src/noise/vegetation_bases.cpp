#include "noise/vegetation_bases.h"

#include <algorithm>
#include <cmath>

#include "noise/lattice.h"
#include "noise/noise_cell.h"
#include "noise/theme_rock_bases.h"
#include "noise/theme_shapes.h"
#include "noise/value_noise.h"

namespace {

// The small turn between the stone copies.
constexpr double kStoneTurn = 0.121869343405148;

// The cell of (x, y): u, v in −1..1 across it and its kind from the
// permutation; false beyond the 32-bit cell range.
struct PlantCell {
    double u, v;
    uint32_t kind;
};
bool plant_cell(const KVtables* t, double x, double y, PlantCell* c) {
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    if (!lattice_in_range(cx.f) || !lattice_in_range(cy.f)) return false;
    c->u = 2.0 * cx.f - 1.0;
    c->v = 2.0 * cy.f - 1.0;
    const uint32_t h = static_cast<uint32_t>(cy.i >> 9) + static_cast<uint32_t>(cx.i) + t->perm[cy.i & kPermMask];
    c->kind = t->perm[h & kPermMask];
    return true;
}

inline bool heights_only(const fractalsinfos* fi) { return fi->flag != 0; }

inline void set_colour(double* r, double* g, double* b, double cr, double cg, double cb) {
    *r = cr;
    *g = cg;
    *b = cb;
}

}  // namespace

double leaf_cell(const KVtables* t, double x, double y) {
    PlantCell c;
    if (!plant_cell(t, x, y, &c)) return 0.0;
    const uint32_t k = c.kind & 7;
    double d, scale;
    if (k == 0 || k == 1) {
        d = std::sqrt(c.u * c.u + c.v * c.v);
        scale = k == 0 ? 1.25 : 1.0;
    } else if (k == 2 || k == 3) {
        d = std::sqrt((1.5 * c.u) * (1.5 * c.u) + (1.5 * c.v) * (1.5 * c.v));
        scale = 0.8;
    } else {
        return 0.0;
    }
    if (!(d < 1.0)) return 0.0;
    return k == 1 ? std::sqrt(1.0 - d * d) : scale * std::sqrt(1.0 - d * d);
}

double cone_cell(const KVtables* t, double x, double y) {
    PlantCell c;
    if (!plant_cell(t, x, y, &c)) return 0.0;
    const uint32_t k = c.kind & 3;
    if (k == 3) return 0.0;
    const double d = k == 2 ? std::sqrt((1.5 * c.u) * (1.5 * c.u) + (1.5 * c.v) * (1.5 * c.v))
                            : std::sqrt(c.u * c.u + c.v * c.v);
    if (!(d < 1.0)) return 0.0;
    return k == 0 ? 1.25 * (1.0 - d) : k == 1 ? 1.0 - d : 0.8 * (1.0 - d);
}

int fp1fractBushes(fractalsinfos* fi, double x, double y, double, double param, double* weight, double amp,
                   short octave, double* out) {
    if (octave < 0) {
        *out = 0.5;
        *weight = 0.5;
        return 0;
    }
    const double v = frandom2DUnitgrain(fi->tables, x, y) * param;
    if (octave == 0) {
        *weight = v;
        *out = v;
        fi->scratch[6] = v;
        return 0;
    }
    const double w0 = *weight;
    const double t = (w0 + 0.66) * (v * v);
    *out = *out + amp * t;
    *weight = octave <= 2 ? t : std::max(w0, t);
    return 0;
}

int fp1fractgrass(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                  short octave, double* out) {
    if (octave < 0) {
        *out = 0.25;
        *weight = 0.25;
        return 0;
    }
    const double g = octave <= 1 ? frandom3D(fi->tables, x, y, z) / 1024.0 : frandom2DUnit(fi->tables, x + z, y + z);
    if (octave == 0) {
        *weight = param * g;
        *out = g;
        return 0;
    }
    const double w0 = *weight;
    const double t = param * g * (w0 + 0.25);
    *weight = w0 + 0.25 * (t - w0);
    *out = *out + amp * t;
    return 0;
}

int fp4fractStonesNoise(fractalsinfos* fi, double x, double y, double, double, double* weight, double amp,
                        short octave, vec4* out) {
    if (octave < 0) {
        *out = {4.625, 4.56, 4.56, 0.65};
        *weight = 0.5;
        return 0;
    }
    const KVtables* t = fi->tables;
    const bool colour = !heights_only(fi);
    if (octave >= 2) {
        const double m = frandom2DUnit(t, x, y);
        const double d = (*weight + 0.05) * m;
        out->w = out->w + amp * d;
        *weight = (*weight + d) * 0.5;
        return 0;
    }
    const double m1 = theme_ease(frandom2DUnitgrain(t, x, y));
    const double m2 = theme_ease(frandom2DUnitgrain(t, x - kStoneTurn * y, y + kStoneTurn * x));
    const double m = std::max(m1, m2);
    const bool turned = m == m2;
    if (octave == 0) {
        out->w = m;
        if (colour) {
            if (turned)
                set_colour(&out->x, &out->y, &out->z, 3.0 + 2.7 * m, 3.0 + 2.8 * m, 3.0 + 2.82 * m);
            else
                set_colour(&out->x, &out->y, &out->z, 3.0 + 2.0 * m, 3.0 + 1.9 * m, 3.0 + 1.7 * m);
        }
        *weight = (1.1 - m) * 0.5;
        return 0;
    }
    // Octave 1 only ever raises the stones.
    const double v = 0.75 + amp * (m - 0.75);
    if (v > out->w) {
        out->w = v;
        if (colour) {
            if (turned)
                set_colour(&out->x, &out->y, &out->z, 3.5 + 2.8 * m, 3.5 + 2.8 * m, 3.5 + 2.82 * m);
            else
                set_colour(&out->x, &out->y, &out->z, 2.5 + 2.0 * m, 2.5 + 1.9 * m, 2.5 + 1.9 * m);
        }
        *weight = (1.0 - m) * 0.5;
    }
    return 0;
}

int fp4fractfoliage(fractalsinfos* fi, double x, double y, double, double, double* weight, double amp, short octave,
                    vec4* out) {
    if (octave < 0) {
        *out = {0.75, 0.1, 1.5, 0.1};
        *weight = 0.5;
        return 0;
    }
    const KVtables* t = fi->tables;
    const double sn = fi->rotsin, cs = fi->rotcos;
    const double m1 = theme_ease(theme_ease(frandom2DUnitgrain(t, x, y)));
    const double m2 = theme_ease(frandom2DUnitgrain(t, 1.25 * (cs * x - sn * y), 1.25 * (sn * x + cs * y)));
    double m = std::max(m1, m2);
    const double P = fi->scratch[0];
    const bool colour = !heights_only(fi);
    if (octave == 0) {
        const double L = leaf_cell(t, x, y);
        if (L > m) m = L;
        *weight = m;
        out->x = m;
        if (colour) {
            const double e = 5.0 * (m - 0.25);
            const double c = e < 0.0 ? 0.14 : 0.14 + e;
            const double n = 1.2 * std::fabs(frandom2DUnit(t, 64.0 * x, 64.0 * y));
            const double q = n * n;
            const double V = c * (q >= 1.0 ? 1.1 : q + 0.1);
            if (m == L)
                set_colour(&out->y, &out->z, &out->w, 0.6 * V, V, P * V);
            else
                set_colour(&out->y, &out->z, &out->w, (0.5 - 0.3 * P) * V, V, 0.23 * V);
        }
        return 0;
    }
    *weight = *weight + 0.4 * (m - *weight);
    out->x = out->x + amp * m;
    if (octave == 1 && colour) {
        const double tv = std::min(3.0 * out->x, 1.0);
        const double r = std::fabs(frandom2DUnit(t, 30.0 * x, 30.0 * y));
        const double s = r * r * tv;
        out->y = std::max(out->y, (0.5 - 0.3 * P) * s);
        out->z = std::max(out->z, s);
        out->w = std::max(out->w, (0.13 + 0.2 * P) * s);
    }
    return 0;
}

int fp4fractCforest(fractalsinfos* fi, double x, double y, double z, double, double* weight, double amp, short octave,
                    vec4* out) {
    if (octave < 0) {
        *out = {0.5, 0.2, 1.1, 0.3};
        *weight = 0.5;
        return 0;
    }
    const KVtables* t = fi->tables;
    const bool colour = !heights_only(fi);
    if (octave == 0) {
        const double sn = fi->rotsin, cs = fi->rotcos;
        const double xt = cs * x - sn * y, yt = sn * x + cs * y;
        const double L = std::max({cone_cell(t, x, y + z), cone_cell(t, xt + z, yt), cone_cell(t, xt, yt)});
        *weight = L;
        out->x = L;
        if (colour) {
            const double tv = 8.0 * (1.0 - L);
            const double T = double(lattice_floor(tv));
            const double q = std::fabs(frandom2DUnit(t, 72.0 * (cs * xt - sn * yt), 72.0 * (sn * xt + cs * yt))) + 0.15;
            const double V = q * ((2.0 * L + 1.0) * (tv - T) + 0.5);
            set_colour(&out->y, &out->z, &out->w, 0.32 * V, 0.73 * V, 0.35 * V);
        }
        return 0;
    }
    if (octave == 1) return 0;
    const double n = frandom3Dsaw(t, x, z, y) * 0.001953125 * amp;
    out->x = out->x + n;
    if (octave >= 4 && octave <= 6 && colour) {
        out->y = out->y - n;
        out->z = out->z - n;
    }
    return 0;
}
