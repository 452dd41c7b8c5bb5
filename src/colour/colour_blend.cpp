/*
 * Mixes and shifts colours channel by channel and hands one to the drawing state as the
 * background. The blends pick an end colour whole when the position lies outside the range, which
 * also keeps the truncated byte arithmetic within 0..255. The scaling and adding functions work in
 * a wider type and clamp at the end instead. Results may be written over an input.
 */
#include "colour/colour_blend.h"

#include <algorithm>
#include <cstdint>

#include "platform/drawing_state.h"
#include "platform/numeric.h"

namespace {

// a + trunc(t·(b − a)) for 0 < t <= 1, where the result stays in 0..255.
uint8_t lerp_byte(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(a + static_cast<int>(t * (b - a))); }

uint8_t clamp_byte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

void ColorLERP(normalcolor* out, const normalcolor* a, const normalcolor* b, double t) {
    normalcolor r;
    if (t > 1) r = *b;
    else if (!(t > 0)) r = *a;
    else r = {255, lerp_byte(a->red, b->red, t), lerp_byte(a->green, b->green, t), lerp_byte(a->blue, b->blue, t)};
    // The end cases copied the alpha of a or b, which is replaced here.
    r.alpha = 255;
    *out = r;
}

void PColorLERP(normalcolor* out, const normalcolor* a, const normalcolor* b, double t) {
    if (t > 1) *out = *b;
    else if (!(t > 0)) *out = *a;
    else
        *out = {lerp_byte(a->alpha, b->alpha, t), lerp_byte(a->red, b->red, t), lerp_byte(a->green, b->green, t),
                lerp_byte(a->blue, b->blue, t)};
}

void PColorLERP256(normalcolor* out, const normalcolor* a, const normalcolor* b, int t) {
    if (t >= 256) {
        *out = *b;
        return;
    }
    if (t <= 0) {
        *out = *a;
        return;
    }
    // Signed division rounds toward zero: from 10 to 5 at t = 128 the step is −640 / 256 = −2,
    // giving 8.
    auto mix = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (t * (y - x)) / 256); };
    *out = {mix(a->alpha, b->alpha), mix(a->red, b->red), mix(a->green, b->green), mix(a->blue, b->blue)};
}

void ColorInterpol(normalcolor c0, normalcolor c1, normalcolor c2, normalcolor* out, double t) {
    if (t > 1 || t != t) {
        *out = c2;
        return;
    }
    if (t < 0) {
        *out = c0;
        return;
    }
    // Each half is stretched to 0..1: t = 0.75 gives u = 1.5, then 0.5 between c1 and c2.
    double u = 2 * t;
    const normalcolor* a = &c0;
    const normalcolor* b = &c1;
    if (u > 1) {
        a = &c1;
        b = &c2;
        u -= 1;
    }
    out->red = static_cast<uint8_t>(a->red + static_cast<int>(u * (b->red - a->red)));
    out->green = static_cast<uint8_t>(a->green + static_cast<int>(u * (b->green - a->green)));
    out->blue = static_cast<uint8_t>(a->blue + static_cast<int>(u * (b->blue - a->blue)));
}

void CScale(normalcolor* colour, double f) {
    // Saturating before the clamp keeps a huge product from overflowing the integer conversion.
    colour->red = clamp_byte(sat_trunc_i32(colour->red * f));
    colour->green = clamp_byte(sat_trunc_i32(colour->green * f));
    colour->blue = clamp_byte(sat_trunc_i32(colour->blue * f));
}

void CconstAdd(const normalcolor* src, int k, normalcolor* dst) {
    // 64 bits, so that a k near the int limits cannot overflow the sum.
    dst->red = clamp_byte(int64_t(src->red) + k);
    dst->green = clamp_byte(int64_t(src->green) + k);
    dst->blue = clamp_byte(int64_t(src->blue) + k);
}

void SetBackNcolor(const normalcolor* colour) {
    const RGBColor16 c = {static_cast<uint16_t>(colour->red * 257), static_cast<uint16_t>(colour->green * 257),
                          static_cast<uint16_t>(colour->blue * 257)};
    RGBBackColor(&c);
}
