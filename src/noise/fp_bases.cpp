/*
 * Computes one octave at a time of three rock patterns and folds each into an output that is
 * carried from call to call. A negative octave stores a base value, octave 0 starts the
 * accumulation, and later octaves read back what earlier ones left, so the octaves must run in
 * ascending order on the same output and scalar. The fractured rock passes its weight on through
 * the scalar. The two coloured patterns keep a height in out->w and derive from it how far an
 * octave's palette colour covers the colour below.
 */
#include "noise/fp_bases.h"

#include <algorithm>
#include <cmath>

#include "colour/colour_gradient.h"
#include "noise/cell_corners.h"
#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/noise_cell.h"
#include "noise/value_noise.h"

namespace {

// The pointer must lead to at least six doubles, since fp4futur also reads the second colour at
// offset 3.
const double* colour_record(const fractalsinfos* fi) { return static_cast<const double*>(fi->colors); }

inline void set_rgb(vec4* out, const double* c) {
    out->x = c[0];
    out->y = c[1];
    out->z = c[2];
}

// The palette colour at position p, on the byte scale.
inline void palette_colour(const KVtables* t, double p, double* rgb) {
    fcolorgradient(t->palette.colours, palette_count(t->palette.count), p, &rgb[0], &rgb[1], &rgb[2]);
}

// Moves the output colour towards rgb by w.
inline void blend_rgb(vec4* out, const double* rgb, double w) {
    out->x = out->x + (rgb[0] - out->x) * w;
    out->y = out->y + (rgb[1] - out->y) * w;
    out->z = out->z + (rgb[2] - out->z) * w;
}

}  // namespace

int fp1fracturedrocks(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                      short octave, double* out) {
    if (octave < 0) {
        *out = 0.25;
        return 0;
    }
    const double cn = fUnitPerlinCracks3D(fi->tables, x, y, z);
    const double v = cn * fi->param1();  // the crack gain of this lane
    const double g = 0.1 * rounded_abs(std::fabs(10.0 * v));
    // The parabola reaches 1 with slope 0 at g = 1, so the cut leaves no crease. With g = 0.5, r
    // is 0.75 and octave 0 carries 4 · 0.75 · 0.25 = 0.75.
    const double r = g >= 1.0 ? 1.0 : (2.0 - g) * g;
    if (octave == 0) {
        *out = r;
        *scalar = 4.0 * r * (1.0 - r);
    } else {
        // The carried scalar falls to 0 where the previous octave's r was 0 or 1, so finer octaves
        // add detail on the flanks between those ends.
        const double wv = param * *scalar;
        const double wc = wv >= 1.0 ? 1.0 : (2.0 - wv) * wv;
        const double h = r * wc;
        *scalar = 4.0 * h * (1.0 - r);
        // Octaves 1 and 2 each halve the sum so far, which leaves octave 0 a quarter of its value;
        // later octaves keep the sum whole.
        if (octave <= 2)
            *out = 0.5 * *out + amp * h;
        else
            *out = *out + amp * h;
    }
    return cn < 0.0 ? 1 : 0;
}

int fp1fracturedrocks_v4(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                         short octave, vec4* out) {
    return fp1fracturedrocks(fi, x, y, z, param, scalar, amp, octave, &out->x);
}

int fp4futur(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp, short octave,
             vec4* out) {
    const double* colours = colour_record(fi);
    if (octave < 0) {
        set_rgb(out, colours);
        out->w = 0.5;
        *scalar = 0.2;
        return 0;
    }
    const KVtables* t = fi->tables;
    double p, q;
    fPerlinNoise3DVector3D(t, x, y, z, &p, &q, nullptr, 2.0);
    // The octave term alone passes 0.65 from octave 5 on (0.75). At octave 0 the product of the
    // two rounded channels must exceed about 0.072.
    const double e = 0.15 * double(octave) + 9.0 * rounded_abs(std::fabs(p)) * rounded_abs(std::fabs(q)) - 0.65;
    double L = 0.0, dz = 0.0;
    if (e > 0.0) {
        L = std::log(1.0 + rounded_abs(3.0 * e));
        dz = L / 2.0;
    }
    // Facets: the smooth minimum of the squared distances to the jittered corners.
    double m = 1.0;
    const bool searched = for_each_corner(t, 5.0 * x, 5.0 * y, 5.0 * z + dz, 0.38, [&](const CornerOffset& o) {
        m = smin_h(m, o.dx * o.dx + o.dy * o.dy + o.dz * o.dz, 0.0125);
    });
    double c;
    if (!searched) {
        // Same carve as m = 0 in the other branch: −(0.75²) = −0.5625.
        m = 0.0;
        c = -0.5625;
    } else {
        const double a = m - 0.75;
        c = m <= 0.75 ? -(a * a) : 0.0;
    }
    // Below L = 1 the carve shrinks with L, so the height stays 0 where L is 0; L = 0.5 with c =
    // −0.5625 gives 0.21875.
    const double hL = L + c * std::min(L, 1.0);
    double w;
    if (octave == 0) {
        *scalar = 1.0;
        set_rgb(out, colours + 3);
        out->w = hL + param * c * amp;
        w = hL;
    } else {
        const double A = hL * amp, cur = out->w;
        out->w = smax_h(A, cur, 0.0125) + param * c * amp;
        // Uses cur, the height before the update, because out->w already holds the new maximum.
        w = std::min(smax_weight_h(A, cur, 0.0125), hL);
    }
    if (w > 0.0) {
        // The random value is looked up at the height just stored, so this has to follow the
        // update of out->w.
        const double nr = frandom3D(t, 0.5 * x, 0.5 * y, out->w);
        double rgb[3];
        palette_colour(t, nr / 1024.0 + 0.25 * m, rgb);
        if (w >= 1.0)
            set_rgb(out, rgb);
        else
            blend_rgb(out, rgb, w);
    }
    return 0;
}

int fpssharpminnoise(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                     short octave, vec4* out) {
    const double* colours = colour_record(fi);
    if (octave < 0) {
        // No scalar here: the driver's base scalar keeps its own start value.
        set_rgb(out, colours);
        out->w = 0.125;
        return 0;
    }
    const KVtables* t = fi->tables;
    // The nearest jittered corner in box distance, counted from 0.6.
    double e = 0.6;
    // Stays 0 when no corner lies within 0.6; the strict comparison below keeps the first of two
    // equally near corners.
    uint32_t P = 0;
    for_each_corner(t, x, y, z, 0.4, [&](const CornerOffset& o) {
        const double box = std::max({std::fabs(o.dx), std::fabs(o.dy), std::fabs(o.dz)});
        if (box < e) {
            e = box;
            P = t->perm[o.idx];
        }
    });
    const double s = smax_h(1.0 - 2.0 * e, 0.0, 0.00625);
    double w;
    if (octave == 0) {
        set_rgb(out, colours);
        out->w = s;
        *scalar = 1.0;
        w = 1.0;
    } else {
        const double A = s * amp + param * out->w;
        // The weight compares A with the old height, so it must be taken before the next line
        // overwrites out->w.
        w = smax_weight_h(A, out->w, 0.00625);
        out->w = smax_h(A, out->w, 0.00625);
        // The colour comes from the first four octaves only.
        if (octave >= 4) return 0;
    }
    if (s > 0.0) {
        double rgb[3];
        palette_colour(t, double(P) / 1024.0, rgb);
        blend_rgb(out, rgb, w);
    }
    return 0;
}
