/*
 * Builds two height-and-colour textures, one octave per call. Octaves must run upward, because
 * *weight carries a result of one octave into the next while *acc holds height in x and colour in
 * y, z and w. A negative octave only presets the accumulator; octave 0 is the first to write
 * *weight. The bush kernel sums leaf discs over the plane, and the patchwork kernel turns
 * amplified Perlin noise into patches with a drifting colour.
 */
#include "noise/bush_textures.h"

#include <algorithm>
#include <cmath>

#include "noise/gradient_noise.h"
#include "noise/jittered_cells.h"
#include "noise/noise_cell.h"
#include "noise/texture_accumulator.h"
#include "noise/texture_shapes.h"
#include "noise/value_noise.h"

namespace {

// The summed dome heights of the leaf discs of the 3 × 3 cells around cell
// (i, j) that cover the point at fractions (fx, fy); α the disc size 0..1.
double bush_discs(const KVtables* t, int32_t i, int32_t j, double fx, double fy, double alpha) {
    // R bounds the squared distance, so a disc's radius is √R, and R stays above zero at α = 0,
    // which keeps the division defined. G cancels R at the centre, leaving |V.z|·(2 − 0.5·α)
    // there: α = 0 gives R = 0.01625 and a factor of 2, α = 1 gives R = 1 and 1.5.
    const double R = 0.98375 * alpha + 0.01625, G = (2.0 - 0.5 * alpha) / R;
    double sum = 0.0;
    for (int32_t di = -1; di <= 1; ++di) {
        const int32_t I = jitter_neighbour(i, di);
        for (int32_t dj = -1; dj <= 1; ++dj) {
            const dvec3& V = jitter_rndvec(t, jitter_hash(t, I, jitter_neighbour(j, dj)));
            // The centre (I + 0.5, J + 0.5) moved by 0.375·(V.x, V.y), taken from the point's own cell.
            const double dx = fx - (double(di) + 0.5 + 0.375 * V.x);
            const double dy = fy - (double(dj) + 0.5 + 0.375 * V.y);
            const double D = dx * dx + dy * dy;
            if (D < R) sum = sum + texture_crack(std::fabs(V.z) * (R - D) * G);
        }
    }
    return sum;
}

// α taken into 0..1 (NaN as 0).
inline double unit_clamp(double a) { return a > 1.0 ? 1.0 : a > 0.0 ? a : 0.0; }

}  // namespace

int fp4zBushes(fractalsinfos* fi, double x, double y, double, double w, double* weight, double amp, short octave,
               vec4* acc) {
    if (octave < 0) {
        texture_set(acc, 0.0, 0.6, 0.6, 0.4);
        return 0;
    }
    const double s = fi->param1();
    const NoiseCell cx = noise_cell(x), cy = noise_cell(y);
    const bool inRange = lattice_in_range(cx.f) && lattice_in_range(cy.f);
    if (!inRange && octave > 0) return 0;
    // At octave 0 *weight may still hold the value of another sample, so it is not read.
    const double prev = octave > 0 ? *weight : 0.0;
    const double alpha = unit_clamp(octave == 0 ? s * (0.9 * w + 0.1) : 0.4 * prev + 0.6 * w);
    // Octave 0 must set the accumulator and the weight: a point off the
    // lattice sees no disc there.
    const double S = inRange ? bush_discs(fi->tables, cx.i, cy.i, cx.f, cy.f, alpha) : 0.0;
    // Octaves 0 to 2 overwrite instead of adding, so the colour comes from the last of them that
    // ran, the height stays 0 and amp is unused. The weight moves a third of the way to S after
    // octave 0: prev = 1 and S = 0 leave 0.67.
    if (octave <= 2) {
        acc->x = 0.0;
        *weight = octave == 0 ? S : prev + 0.33 * (S - prev);
        acc->y = 1.0 + s * (0.07 * S - 0.4);
        acc->z = 1.0 + s * (-0.07 * S - 0.5);
        acc->w = 0.7 + s * (-0.1 * S - 0.4);
        return 0;
    }
    const double e = texture_smooth((s + 1.25) * prev);
    // The floor of 0.1 lets a tenth of S through even where the earlier octaves left little
    // weight.
    const double mu = std::max(e + 0.1 * std::fabs(s), 0.1);
    const double phi = S * mu;
    acc->x = acc->x + amp * phi;
    *weight = prev + 0.8 * (phi - prev);
    if (texture_colour_pass(fi)) {
        // Red drops in both cases; odd octaves also take out blue and even ones add green, so the
        // discs drift towards green either way.
        if (octave & 1) {
            acc->y = acc->y - 0.14 * phi;
            acc->w = acc->w - 0.15 * phi;
        } else {
            acc->y = acc->y - 0.12 * phi;
            acc->z = acc->z + 0.05 * phi;
        }
    }
    return 0;
}

int fp4colorpatchwork(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                      short octave, vec4* acc) {
    if (octave <= 0) texture_set(acc, 0.0, 0.5, 0.5, 0.5);
    if (octave < 0) return 0;
    const double g = texture_saturate(16.0 * fUnitPerlinNoise3D(fi->tables, x, y, z));
    double mu = g * (w + 0.5);
    if (octave == 0) {
        *weight = mu;
    } else {
        // The height is scaled by the weight from before this octave, so it must be read before
        // *weight is replaced. The new weight is the mean of prev and mu: 1 and 0.5 give 0.75.
        // Octave 0 adds no height.
        const double prev = *weight;
        if (octave <= 5) acc->x = acc->x + g * prev * amp;
        mu = mu * (0.12 * w + prev);
        *weight = mu + 0.5 * (prev - mu);
    }
    if (texture_colour_pass(fi)) {
        double cx = 0.0, cy = 0.0, cz = 0.0;
        frandom2DVector3D(fi->tables, 0.23 * x, 0.23 * y, &cx, &cy, &cz, 0.001953125);
        // The drift strength is three quarters mu and one quarter g, so a patch keeps some colour
        // where mu has faded. The drift vector depends on x and y alone; z acts only through g.
        const double k = (mu + (g - mu) / 4.0) * fi->param1();
        acc->y = acc->y + k * cx;
        acc->z = acc->z + k * cy;
        acc->w = acc->w + k * cz;
    }
    return 0;
}
