/*
 * Fills small colour tables for cell patterns in two ways. Three of the functions build a closed
 * hue cycle from p on their own stack and sample it at fractions of its length; the fourth steps
 * through HSL space and converts at each stop. No state is kept between calls.
 */
#include "noise/cell_colour_cycles.h"

#include <cmath>
#include <cstdint>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "colour/colour_word.h"
#include "colour/colour_tables.h"

namespace {

constexpr int kCycle = 16;

// The closed hue cycle of p: fifteen colours from the table service and
// entry 15 = entry 0. It lives on the caller's stack.
struct HueCycle {
    normalcolor c[kCycle];
    explicit HueCycle(double p) {
        uint32_t words[kCycle];
        // Presets the words, so an entry the table call leaves unwritten still has a defined
        // value.
        for (uint32_t& w : words) w = 0xFF000000u;
        GetParam1DColorTable(words, p, kCycle - 1);
        words[kCycle - 1] = words[0];
        for (int i = 0; i < kCycle; ++i) c[i] = colour_of_word(words[i]);
    }
    void at(double t, float out[3]) const {
        double r, g, b;
        fcolorgradient(c, kCycle, t, &r, &g, &b);
        out[0] = float(r), out[1] = float(g), out[2] = float(b);
    }
};

// A hue brought into [0, 360): the conversion draws nothing outside it.
// Non-finite hues give 0.
inline double reduced_hue(double hue) {
    if (!std::isfinite(hue)) return 0.0;
    // fmod keeps the sign of the hue, so −30 becomes 330 only after the addition. A tiny negative
    // remainder can round to exactly 360 there, which the last test turns into 0.
    double h = std::fmod(hue, 360.0);
    if (h < 0.0) h += 360.0;
    return h >= 360.0 ? 0.0 : h;
}

}  // namespace

void GetTripleFColorCycle(float out[3][3], double p, int flag) {
    const HueCycle cycle(p);
    cycle.at(0.0, out[0]);
    cycle.at(flag ? 0.16665 : 0.3333, out[1]);
    cycle.at(0.6666, out[2]);
}

void Get8ColorCycle(float out[8][3], double p, double step, double greySpan, double greyBase) {
    const HueCycle cycle(p);
    cycle.at(0.0, out[0]);
    for (int n = 1; n < 4; ++n) cycle.at(n * step, out[n]);
    // With greyBase in 0..1 and greySpan in 0..255 the greys stay within 0..255: a span of 100 and
    // a base of 0.5 run from 77.5 to 177.5.
    const double k = greyBase * (255.0 - greySpan);
    const double greys[4] = {k, k + greySpan * 0.3333333333333333, k + greySpan * 0.6666666666666666,
                             k + greySpan};
    for (int n = 0; n < 4; ++n) out[4 + n][0] = out[4 + n][1] = out[4 + n][2] = float(greys[n]);
}

void Get16ColorCycle(float out[16][3], double p, double step, double start1, double start2, double start3) {
    const HueCycle cycle(p);
    const double starts[4] = {0.0, start1, start2, start3};
    for (int r = 0; r < 4; ++r) {
        // Only the start is reduced, and only once: 1.2 becomes 0.2, while 1.0 stays. The steps
        // added below are not wrapped.
        const double s = starts[r] > 1.0 ? starts[r] - 1.0 : starts[r];
        cycle.at(s, out[4 * r]);
        for (int n = 1; n < 4; ++n) cycle.at(s + n * step, out[4 * r + n]);
    }
}

void Get4ProcColorCycle(float out[4][3], double phase, HSLPath path) {
    // The factor 720 takes the hue round the circle twice as phase goes from 0 to 1, so phases 0
    // and 0.5 give the same colours.
    double hue = reduced_hue(phase * 720.0 + path.hue);
    double lightness = path.lightness, saturation = path.saturation;
    for (int k = 0; k < 4; ++k) {
        double rgb[3] = {0.0, 0.0, 0.0};
        doubleHSLtoRGB(hue, saturation, lightness, rgb);
        out[k][0] = float(rgb[0]), out[k][1] = float(rgb[1]), out[k][2] = float(rgb[2]);
        // Only the hue wraps; lightness and saturation go on to the conversion as the steps leave
        // them.
        hue = reduced_hue(hue + path.hueStep);
        lightness += path.lightnessStep;
        saturation += path.saturationStep;
    }
}
