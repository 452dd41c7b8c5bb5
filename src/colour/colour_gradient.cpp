/*
 * Computes the slower palette results: a smooth curve through the colours, their mean, and a
 * filled colour map. The curve hands palettes of fewer than three colours to the linear lookup and
 * the others to the 3D segment evaluation, treating red, green and blue as coordinates. The colour
 * map walks its source with a running position counted from 1.
 */
#include "colour/colour_gradient.h"

#include <algorithm>

#include "colour/bezier_curves.h"
#include "platform/numeric.h"

void fbeziercolorgradient(const cpalette* palette, double t, double* rgb) {
    const int count = palette_count(palette->count);
    if (count < 3) {
        fvcolorgradient(palette, t, rgb);
        return;
    }
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double x = t * (count - 1);
    const int i = sat_trunc_i32(x);  // NaN: colour 0, and a NaN result
    // Four separate copies: every neighbour counts as present, so at the ends
    // of the palette the control point falls on the end colour.
    const int index[4] = {std::max(i - 1, 0), i, std::min(i + 1, count - 1), std::min(i + 2, count - 1)};
    double p[4][3];
    for (int k = 0; k < 4; ++k) {
        const normalcolor& c = palette->colours[index[k]];
        p[k][0] = c.red;
        p[k][1] = c.green;
        p[k][2] = c.blue;
    }
    // With 5 colours, t = 0.5 gives x = 2 and colours 1, 2, 3, 4 at local position 0, which is
    // colour 2. At t = 1 the index is the last colour and the local position 0 again.
    Bezier3D_lerp(p[0], p[1], p[2], p[3], rgb, nullptr, x - i);
}

void fcoloraverage(const cpalette* palette, double* rgb) {
    const int count = palette_count(palette->count);
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (count < 1) return;
    for (int i = 0; i < count; ++i) {
        rgb[0] += palette->colours[i].red;
        rgb[1] += palette->colours[i].green;
        rgb[2] += palette->colours[i].blue;
    }
    for (int k = 0; k < 3; ++k) rgb[k] /= count;
}

namespace {

uint8_t lerp_channel(uint8_t a, uint8_t b, float f) { return static_cast<uint8_t>(a + static_cast<int>(f * (b - a))); }

uint8_t premultiplied(uint8_t c, uint8_t alpha) { return static_cast<uint8_t>(static_cast<int>(c * (alpha / 255.0f))); }

}  // namespace

normalcolor* Buildgradation_CMAP(normalcolor* out, const normalcolor* colours, short n, int m, bool premultiply) {
    if (m < 0 || n < 1) return out;
    // The single-precision accumulation is part of the result.
    const float step = m > 0 ? static_cast<float>(static_cast<double>(n - 1) / m) : 0.0f;
    // For n = 3 and m = 4 the positions are 1, 1.5, 2, 2.5, 3.
    float pos = 1.0f;
    for (int k = 0; k <= m; ++k, pos += step) {
        const int i = static_cast<int>(pos);  // 1 <= pos <= about n
        normalcolor c;
        // At the last position, or past it through rounding, there is no next colour to blend
        // with.
        if (i > n - 1) {
            c = colours[n - 1];
        } else {
            const float f = pos - i;
            const normalcolor& a = colours[i - 1];
            if (f <= 0) {
                c = a;
            } else {
                const normalcolor& b = colours[i];
                c = {lerp_channel(a.alpha, b.alpha, f), lerp_channel(a.red, b.red, f), lerp_channel(a.green, b.green, f),
                     lerp_channel(a.blue, b.blue, f)};
            }
        }
        // Done after the blend, which mixes straight channels.
        if (premultiply) {
            c.red = premultiplied(c.red, c.alpha);
            c.green = premultiplied(c.green, c.alpha);
            c.blue = premultiplied(c.blue, c.alpha);
        }
        out[k] = c;
    }
    return out + m + 1;
}
