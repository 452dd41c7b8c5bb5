/*
 * Converts colours between RGB and hue-based triples, in integers, doubles or bytes, and turns a
 * hue to its opposite. The conversions to RGB find the largest and smallest channel from
 * saturation and lightness, then let the hue's sextant decide which channel gets which and where
 * the third lies between them. The reverse direction and the hue turn share one hue computation
 * based on how far each channel is from the maximum. The byte versions pass through 16-bit calls
 * and keep the triple in the colour's own channels.
 */
#include "colour/colour_models.h"

#include <algorithm>
#include <cstdint>

#include "platform/color16.h"
#include "platform/numeric.h"

namespace {

// A value truncated toward zero and stored as its low byte.
uint8_t low_byte(double v) { return static_cast<uint8_t>(sat_trunc_i32(v)); }

// Hue in sextants (0..6) from the channel distances to the maximum. The
// tests run red, green, blue and the last one that matches wins.
template <class T>
double sextant_hue(T red, T green, T blue, T max, double delta) {
    const double rc = (max - red) / delta, gc = (max - green) / delta, bc = (max - blue) / delta;
    double h = 0;
    // When two channels tie, the order matters for magenta: red alone would give −1, while the
    // blue test, run last, gives 5. The result is negative only when red is the sole maximum and
    // blue exceeds green.
    if (red == max) h = bc - gc;
    if (green == max) h = 2 + rc - bc;
    if (blue == max) h = 4 + gc - rc;
    return h;
}

// The sector table shared by the integer and double HSL conversions, h the
// hue in sextants. Returns false for a hue outside [0, 6): a hue just below 0
// truncates to sector 0 but is no more a colour than one of 360.
bool hsl_sector(double h, double m1, double m2, double* rgb) {
    // Written as a negated test so that NaN is refused as well.
    if (!(h >= 0)) return false;
    const int sector = sat_trunc_i32(h);
    const double d = (m2 - m1) * (h - sector);
    switch (sector) {
        case 0: rgb[0] = m2, rgb[1] = m1 + d, rgb[2] = m1; return true;
        case 1: rgb[0] = m2 - d, rgb[1] = m2, rgb[2] = m1; return true;
        case 2: rgb[0] = m1, rgb[1] = m2, rgb[2] = m1 + d; return true;
        case 3: rgb[0] = m1, rgb[1] = m2 - d, rgb[2] = m2; return true;
        case 4: rgb[0] = m1 + d, rgb[1] = m1, rgb[2] = m2; return true;
        case 5: rgb[0] = m2, rgb[1] = m1, rgb[2] = m2 - d; return true;
        default: return false;
    }
}

}  // namespace

void myHSLtoRGB(int hue, int saturation, int lightness, normalcolor* out) {
    const double l = lightness / 255.0;
    // The larger channel. Saturation 255 and lightness 51 give l = 0.2 and m2 = 102, so m1 is 0;
    // at hue 90 the sextant is 1.5 and the colour 51, 102, 0.
    const int m2 = l <= 0.5 ? sat_trunc_i32((double(saturation) + 255) * l)
                            : sat_trunc_i32(double(lightness) + saturation - saturation * l);
    // Greys and black are written whatever the hue, since no sector is looked up for them.
    if (saturation == 0 || m2 == 0) {
        out->red = out->green = out->blue = static_cast<uint8_t>(m2);
        return;
    }
    const double m1 = 2.0 * lightness - m2;
    double rgb[3];
    if (!hsl_sector(hue / 60.0, m1, m2, rgb)) return;
    out->red = low_byte(rgb[0]);
    out->green = low_byte(rgb[1]);
    out->blue = low_byte(rgb[2]);
}

void doubleHSLtoRGB(double hue, double saturation, double lightness, double* out) {
    const double l = lightness * (1 / 255.0);
    const double m2 = l <= 0.5 ? (saturation + 255) * l : (lightness + saturation) - l * saturation;
    if (saturation == 0 || m2 == 0) {
        out[0] = out[1] = out[2] = m2;
        return;
    }
    const double m1 = 2 * lightness - m2;
    double rgb[3];
    if (!hsl_sector(hue * (1 / 60.0), m1, m2, rgb)) return;
    std::copy(rgb, rgb + 3, out);
}

void doubleRGBtoHSL(double red, double green, double blue, double* out) {
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double sum = max + min;
    out[2] = sum / 2;
    const double delta = max - min;
    if (max == 0 || !(delta > 0)) {
        out[0] = 0;
        out[1] = 0;
        return;
    }
    // The divisor is the widest spread possible at this lightness: 204, 102, 102 has sum 306 and
    // delta 102, so the saturation is 255 · 102 / 204 = 127.5.
    out[1] = sum <= 255 ? 255 * delta / sum : 255 * delta / (510 - sum);
    double hue = sextant_hue(red, green, blue, max, delta) * 60;
    if (hue < 0) hue += 360;
    out[0] = hue;
}

void RGB2HLS_Ncolor(normalcolor* colour) {
    const RGBColor16 rgb = {static_cast<uint16_t>(colour->red * 257), static_cast<uint16_t>(colour->green * 257),
                            static_cast<uint16_t>(colour->blue * 257)};
    HSLColor16 hsl;
    RGB2HSL(&rgb, &hsl);
    colour->red = static_cast<uint8_t>(hsl.hue >> 8);
    // Lightness goes to green and saturation to blue; HLS2RGB_Ncolor reads them back from there.
    colour->green = static_cast<uint8_t>(hsl.lightness >> 8);
    colour->blue = static_cast<uint8_t>(hsl.saturation >> 8);
}

void HLS2RGB_Ncolor(normalcolor* colour) {
    const HSLColor16 hsl = {static_cast<uint16_t>(colour->red * 257), static_cast<uint16_t>(colour->blue * 257),
                            static_cast<uint16_t>(colour->green * 257)};
    RGBColor16 rgb;
    HSL2RGB(&hsl, &rgb);
    colour->red = static_cast<uint8_t>(rgb.red >> 8);
    colour->green = static_cast<uint8_t>(rgb.green >> 8);
    colour->blue = static_cast<uint8_t>(rgb.blue >> 8);
}

void HueRotate180(normalcolor* out, int red, int green, int blue) {
    const int64_t v = std::max({red, green, blue});
    const int64_t delta = v - std::min({red, green, blue});
    out->alpha = 255;
    if (v == 0 || delta == 0) {
        out->red = out->green = out->blue = static_cast<uint8_t>(v);
        return;
    }
    double h = sextant_hue<int64_t>(red, green, blue, v, double(delta));
    if (h < 0) h += 6;
    // Three sextants are half a turn, added or taken off so that h stays in 0..6.
    h = h >= 3 ? h - 3 : h + 3;
    // The integer division truncates: for 200, 100, 100 s is 127, c about 99.6 and p about 100.4,
    // giving 100, 200, 200.
    const int64_t s = (delta * 255) / v;
    const double c = double(s) * double(v) / 255;
    const int sector = sat_trunc_i32(h);
    const double f = h - sector;
    const double vv = double(v), p = vv - c, q = vv - c * f, r = vv - c * (1 - f);
    double rgb[3];
    switch (sector) {
        case 0: rgb[0] = vv, rgb[1] = r, rgb[2] = p; break;
        case 1: rgb[0] = q, rgb[1] = vv, rgb[2] = p; break;
        case 2: rgb[0] = p, rgb[1] = vv, rgb[2] = r; break;
        case 3: rgb[0] = p, rgb[1] = q, rgb[2] = vv; break;
        case 4: rgb[0] = r, rgb[1] = p, rgb[2] = vv; break;
        default: rgb[0] = vv, rgb[1] = p, rgb[2] = q; break;
    }
    out->red = low_byte(rgb[0]);
    out->green = low_byte(rgb[1]);
    out->blue = low_byte(rgb[2]);
}
