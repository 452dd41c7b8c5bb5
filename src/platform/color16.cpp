/*
 * Converts colours between 16-bit red, green and blue and 16-bit hue, saturation and lightness by
 * way of doubles in 0..1, with to16 rounding the results back.
 */
#include "platform/color16.h"

#include <algorithm>

namespace {

constexpr double kFull = 65535.0;

// Channels are in 0..1 here, so the rounded value always fits 16 bits.
uint16_t to16(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return static_cast<uint16_t>(v * kFull + 0.5);
}

// Wraps h by one turn at most, which is enough for HSL2RGB: a hue in 0..1 shifted by a third of a
// turn stays within -1/3..4/3.
double hue_to_channel(double p, double q, double h) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (h < 1.0 / 6) return p + (q - p) * 6 * h;
    if (h < 0.5) return q;
    if (h < 2.0 / 3) return p + (q - p) * (2.0 / 3 - h) * 6;
    return p;
}

}  // namespace

void RGB2HSL(const RGBColor16* in, HSLColor16* out) {
    const double r = in->red / kFull, g = in->green / kFull, b = in->blue / kFull;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double l = (hi + lo) / 2;
    double h = 0, s = 0;
    if (hi > lo) {
        const double d = hi - lo;
        s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
        // Counted in sixths of a turn. With red highest and blue above green the quotient is
        // negative, so 6 is added: red 1, green 0, blue 0.5 gives -0.5 + 6 = 5.5, or 0.917 of a
        // turn.
        if (hi == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (hi == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h /= 6;
    }
    // A hue that rounds up to a full turn is red again.
    uint16_t hue = to16(h);
    out->hue = h * kFull + 0.5 >= kFull ? 0 : hue;
    out->saturation = to16(s);
    out->lightness = to16(l);
}

void HSL2RGB(const HSLColor16* in, RGBColor16* out) {
    const double h = in->hue / kFull, s = in->saturation / kFull, l = in->lightness / kFull;
    if (s <= 0) {
        out->red = out->green = out->blue = in->lightness;
        return;
    }
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    out->red = to16(hue_to_channel(p, q, h + 1.0 / 3));
    out->green = to16(hue_to_channel(p, q, h));
    out->blue = to16(hue_to_channel(p, q, h - 1.0 / 3));
}
