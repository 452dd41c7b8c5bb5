/*
 * Computes new palettes from old ones. The numbered transforms set the destination's count, then
 * work through small helpers that change channels directly or by way of HLS. The random mutation
 * first drifts the colours in a temporary copy, then may chain the saturation, hue and smoothing
 * transforms, copying the palette before the later ones because source and destination must be
 * different records. Blending and resampling build their result in a local record, so the output
 * may be one of the inputs.
 */
#include "colour/palette_operations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "colour/colour_blend.h"
#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "colour/palette_channels.h"
#include "platform/c_random.h"
#include "platform/numeric.h"
#include "platform/temp_block.h"

namespace {

// A draw of 2147483647 gives exactly 1.0, so the upper end is included.
double uniform() { return KV_random() / 2147483647.0; }

// Takes 64 bits so that a channel plus an int amount cannot overflow before it is clamped.
uint8_t clamp_byte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

int true_mod(int64_t a, int n) {
    // The remainder takes the sign of a: −1 % 5 is −1, which becomes 4. n must be above 0.
    const int64_t r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Applies f to red, green and blue of the n colours of dst, reading src.
template <class F>
void each_channel(const cpalette* src, cpalette* dst, int n, F f) {
    for (int i = 0; i < n; ++i) {
        const normalcolor& s = src->colours[i];
        normalcolor& d = dst->colours[i];
        // f also gets dst's old value, which only the blend uses. Alpha is not written.
        d.red = f(s.red, d.red);
        d.green = f(s.green, d.green);
        d.blue = f(s.blue, d.blue);
    }
}

// The 1-2-1 filter over n colours, ends standing in for missing neighbours.
void smooth_pass(const normalcolor* in, normalcolor* out, int n) {
    // in and out must be different arrays, since colour i reads the unfiltered colour i − 1.
    for (int i = 0; i < n; ++i) {
        const int prev = i > 0 ? i - 1 : 0;
        const int next = i < n - 1 ? i + 1 : n - 1;
        // The third argument is the centre and counts twice. The sum is at most 1020, so the
        // shifted result fits a byte.
        auto mix = [](uint8_t a, uint8_t b, uint8_t c) { return static_cast<uint8_t>((a + b + 2 * c) >> 2); };
        out[i].red = mix(in[prev].red, in[next].red, in[i].red);
        out[i].green = mix(in[prev].green, in[next].green, in[i].green);
        out[i].blue = mix(in[prev].blue, in[next].blue, in[i].blue);
    }
}

void smooth(const cpalette* src, cpalette* dst, int n, int amount) {
    if (n == 0) return;
    // The first pass lands in dst and the second goes from there into the block; the mix then
    // reads src again, so src must not be dst.
    smooth_pass(src->colours, dst->colours, n);
    auto block = temp_block<normalcolor>(n);
    if (!block) return;  // the single pass stays
    smooth_pass(dst->colours, block.get(), n);
    // amount / 256: at 128 a channel of 100 whose smoothed value is 140 becomes 120.
    const double k = amount * 0.00390625;
    for (int i = 0; i < n; ++i) {
        const normalcolor& s = src->colours[i];
        const normalcolor& b = block[i];
        normalcolor& d = dst->colours[i];
        auto mix = [k](uint8_t sc, uint8_t bc) { return static_cast<uint8_t>(sat_trunc_i32(sc + (bc - sc) * k)); };
        d.red = mix(s.red, b.red);
        d.green = mix(s.green, b.green);
        d.blue = mix(s.blue, b.blue);
    }
}

// Copies each colour, changes it as a byte HLS colour, converts it back.
template <class F>
void through_hls(const cpalette* src, cpalette* dst, int n, F change) {
    for (int i = 0; i < n; ++i) {
        normalcolor c = src->colours[i];
        // While c is in HLS form its red field holds the hue and its blue field the saturation,
        // which is why the callers change those two.
        RGB2HLS_Ncolor(&c);
        change(c);
        HLS2RGB_Ncolor(&c);
        dst->colours[i] = c;
    }
}

// Copies each colour whole, then offsets one channel by amount − 128.
void offset_channel(const cpalette* src, cpalette* dst, int n, int amount, uint8_t normalcolor::*channel) {
    for (int i = 0; i < n; ++i) {
        normalcolor c = src->colours[i];
        // 128 is the neutral amount. Red 200 with amount 255 gives 327, stored as 255.
        c.*channel = clamp_byte(int64_t(c.*channel) + amount - 128);
        dst->colours[i] = c;
    }
}

}  // namespace

void transform_cpalette(const cpalette* src, cpalette* dst, short op, int amount) {
    const int n = palette_count(src->count);
    // Set before the switch, so cases that leave early still pass on the count.
    dst->count = stored_count(src->count);
    switch (op) {
        case kPaletteHue:
            // Hue is a circle, so the cast wraps instead of clamping: 250 + 20 gives 14.
            through_hls(src, dst, n, [amount](normalcolor& c) { c.red = static_cast<uint8_t>(int64_t(c.red) + amount); });
            break;
        case kPaletteContrast: {
            // 128 leaves the contrast alone; amount 64 halves the distance from the middle, so 200
            // becomes 164.
            const double k = amount * 0.0078125;
            each_channel(src, dst, n, [k](uint8_t c, uint8_t) { return clamp_byte(sat_trunc_i32((c - 128) * k + 128)); });
            break;
        }
        case kPaletteSaturation:
            // The offset is odd, so no amount is neutral: 127 takes 1 away and 128 adds 1.
            through_hls(src, dst, n, [amount](normalcolor& c) { c.blue = clamp_byte(int64_t(c.blue) + 2 * int64_t(amount) - 255); });
            break;
        case kPaletteBrightness:
            each_channel(src, dst, n, [amount](uint8_t c, uint8_t) { return clamp_byte(int64_t(c) + amount - 128); });
            break;
        case kPaletteSmooth:
            smooth(src, dst, n, amount);
            break;
        case kPaletteShift: {
            if (n == 0) break;
            // Adding 4 · n does not change the result modulo n, but keeps the value positive for
            // amounts from 0 up, so truncation rounds down. For n = 10 and amount 192 it is 5 + 40
            // = 45, and slot i takes colour i + 5, wrapped.
            const int16_t s = static_cast<int16_t>(sat_trunc_i32(n * (amount - 128.0) * 0.0078125 + 4.0 * n));
            for (int i = 0; i < n; ++i) dst->colours[i] = src->colours[true_mod(int64_t(i) + s, n)];
            break;
        }
        case kPaletteRamp: {
            // A single colour would divide by n − 1 = 0.
            if (n <= 1) break;
            // Both ends are copied first, because in place the loop overwrites them. From 10 to 20
            // over five colours it gives 10, 12, 15, 17, 20.
            const normalcolor first = src->colours[0], last = src->colours[n - 1];
            for (int i = 0; i < n; ++i) {
                auto ramp = [i, n](uint8_t a, uint8_t b) {
                    return static_cast<uint8_t>(static_cast<int>(a + double((b - a) * i) / (n - 1)));
                };
                dst->colours[i].red = ramp(first.red, last.red);
                dst->colours[i].green = ramp(first.green, last.green);
                dst->colours[i].blue = ramp(first.blue, last.blue);
            }
            break;
        }
        case kPaletteRotate: {
            // Whole 4-byte slots move, slots past the count included.
            if (n == 0) break;
            if (src != dst) std::memcpy(dst->colours, src->colours, sizeof dst->colours);
            // The last k slots move to the front, so colour i lands in slot i + k, modulo 64. For
            // n = 10 and amount 23, k is 3 + 1 = 4.
            const int k = true_mod(int64_t(amount % n) + 1, kPaletteSlots);
            std::rotate(dst->colours, dst->colours + (kPaletteSlots - k), dst->colours + kPaletteSlots);
            break;
        }
        case kPaletteReverse:
            for (int i = 0; i < n; ++i) dst->colours[i] = src->colours[n - 1 - i];
            break;
        case kPaletteInvert:
            each_channel(src, dst, n, [](uint8_t c, uint8_t) { return static_cast<uint8_t>(255 - c); });
            break;
        case kPaletteNudge:
            for (int i = 0; i < n; ++i) {
                const normalcolor& s = src->colours[i];
                auto nudge = [](uint8_t c) {
                    const int r = static_cast<uint8_t>(KV_random());
                    // The result is truncated: 100 with a random 210 becomes 119.
                    return static_cast<uint8_t>(static_cast<int>(c + (r - c) * 0.18));
                };
                const uint8_t red = nudge(s.red), green = nudge(s.green), blue = nudge(s.blue);
                dst->colours[i] = {255, red, green, blue};
            }
            break;
        case kPaletteRed: offset_channel(src, dst, n, amount, &normalcolor::red); break;
        case kPaletteGreen: offset_channel(src, dst, n, amount, &normalcolor::green); break;
        case kPaletteBlue: offset_channel(src, dst, n, amount, &normalcolor::blue); break;
        case kPaletteBlend: {
            each_channel(src, dst, n, [amount](uint8_t s, uint8_t d) {
                // Amount 0 gives src and 255 gives dst's old colour; between 100 and 200, amount
                // 51 gives 120.
                return static_cast<uint8_t>(sat_trunc_i32(s + double(d - s) * amount / 255));
            });
            break;
        }
        case kPaletteRepeat: {
            // 40 colours become 63, so 23 are appended. Only the appended slots are written; dst's
            // first n colours stay its own.
            const int count = std::min(2 * n, kPaletteMaxUsed);
            dst->count = count;
            for (int i = n; i < count; ++i) {
                const normalcolor& s = src->colours[i - n];
                dst->colours[i].red = s.red;
                dst->colours[i].green = s.green;
                dst->colours[i].blue = s.blue;
            }
            break;
        }
        default:  // 0, 15, above 17 and below 0: the count only
            break;
    }
}

void rndmize_cpalette(cpalette* p, double rate) {
    int count = palette_count(p->count);
    if (count == 0) {
        // Truncation makes 8 come up only when the draw is exactly 1.0.
        count = sat_trunc_i32(2 + 6 * uniform());
        p->count = count;
        for (int i = 0; i < count; ++i) {
            const uint8_t r = static_cast<uint8_t>(KV_random());
            const uint8_t g = static_cast<uint8_t>(KV_random());
            const uint8_t b = static_cast<uint8_t>(KV_random());
            p->colours[i] = {255, r, g, b};
        }
    }
    p->count = count;

    cpalette temp = *p;
    // The chance that a channel gets a new random target: 0.2 for ten colours, and above 1, hence
    // certain, for a single one.
    const double prob = 1.0 / count + 0.1;
    const bool active = rate > 0;
    // Channels not redrawn are pulled toward what the previous colour became.
    int32_t target[3] = {temp.colours[0].red, temp.colours[0].green, temp.colours[0].blue};
    for (int i = 0; i < count; ++i) {
        normalcolor& c = temp.colours[i];
        uint8_t* channel[3] = {&c.red, &c.green, &c.blue};
        // At rate 0 or below the test stops before drawing a number. A skipped colour stays as it
        // is and becomes the target for the next.
        if (!active || uniform() > rate) {
            for (int k = 0; k < 3; ++k) target[k] = *channel[k];
            continue;
        }
        int32_t value[3];
        for (int k = 0; k < 3; ++k) {
            if (uniform() <= prob) target[k] = sat_trunc_i32(255 * uniform());
            const double cur = *channel[k];
            // Moves the channel by the fraction rate: from 100 toward 200 at rate 0.25 gives 125.
            value[k] = sat_trunc_i32(cur + (double(target[k]) - cur) * rate);
        }
        for (int k = 0; k < 3; ++k) {
            // The next colour's target is the value before clamping.
            target[k] = value[k];
            *channel[k] = clamp_byte(value[k]);
        }
    }

    if (!active || uniform() > rate) *p = temp;
    else transform_cpalette(&temp, p, kPaletteSaturation, 128 - sat_trunc_i32(64 * rate));
    Normalize_cpalette(p);
    if (!active) return;
    if (uniform() <= rate) {
        temp = *p;
        // Turns the hue back, as the sum wraps at 256: at rate 0.5 the amount 240 means −16.
        transform_cpalette(&temp, p, kPaletteHue, 256 - sat_trunc_i32(32 * rate));
    }
    if (uniform() <= rate) {
        temp = *p;
        // The amount runs from 64 to 255, a quarter to nearly all of the smoothed palette.
        transform_cpalette(&temp, p, kPaletteSmooth, sat_trunc_i32(64 + 191 * uniform()));
    }
}

void lerp_cpalette(const cpalette* a, const cpalette* b, cpalette* out, double t) {
    const int na = palette_count(a->count), nb = palette_count(b->count);
    const int n = std::max(na, nb);
    // Built apart: out may be a or b.
    cpalette r = *out;
    // r began as a copy of out, so slots from n on keep out's earlier colours.
    r.count = n;
    for (int i = 0; i < n; ++i) {
        const double at = double(i) / (n - 1);  // NaN for n = 1: the first colour
        // Equal counts pair colours by index, without sampling.
        if (na == nb) {
            ColorLERP(&r.colours[i], &a->colours[i], &b->colours[i], t);
        } else if (nb > na) {
            // With 3 colours against 5, the shorter palette is sampled at 0, 0.25, 0.5, 0.75 and
            // 1.
            const normalcolor from = colorgradient(a->colours, na, at);
            ColorLERP(&r.colours[i], &from, &b->colours[i], t);
        } else {
            const normalcolor to = colorgradient(b->colours, nb, at);
            ColorLERP(&r.colours[i], &a->colours[i], &to, t);
        }
    }
    *out = r;
}

void resample_cpalette(const cpalette* src, cpalette* dst, int n) {
    n = palette_count(n);
    cpalette r = *dst;  // built apart: dst may be src
    r.count = n;
    const int count = palette_count(src->count);
    // Both ends of src are sampled; for n = 1 the position is 0/0, a NaN, as in lerp_cpalette.
    for (int i = 0; i < n; ++i) r.colours[i] = colorgradient(src->colours, count, double(i) / (n - 1));
    *dst = r;
}
