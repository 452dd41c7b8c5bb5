#include "colour/colour_tables.h"

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "colour/colour_word.h"
#include "platform/numeric.h"

namespace {

// Ramp keys hold their values in the channels: red the darkening span D,
// green the saturation S, blue the lightness L.
constexpr normalcolor key(int d, int s, int l) { return {255, uint8_t(d), uint8_t(s), uint8_t(l)}; }

// A hue in degrees reduced into [0, 360): the conversion draws nothing for
// hues outside it, and the hue keeps turning below 0.
inline int reduced_hue(int32_t hue) {
    const int32_t h = hue % 360;
    return h < 0 ? h + 360 : h;
}

// The colour of an HSL triple on a cleared colour that keeps its alpha.
inline normalcolor hsl_colour(uint8_t alpha, int hue, int saturation, int lightness) {
    normalcolor c{alpha, 0, 0, 0};
    myHSLtoRGB(reduced_hue(hue), saturation, lightness, &c);
    return c;
}

constexpr int kCycle = 16;

// Entries 0..14 from the table service and entry 15 = entry 0: a closed
// cycle, built apart from the caller's result array.
void colour_cycle(normalcolor* cycle, double p) {
    uint32_t words[kCycle];
    for (uint32_t& w : words) w = 0xFF000000u;
    GetParam1DColorTable(words, p, kCycle - 1);
    words[kCycle - 1] = words[0];
    for (int i = 0; i < kCycle; ++i) cycle[i] = colour_of_word(words[i]);
}

vec3 cycle_colour(const normalcolor* cycle, double t) {
    vec3 c;
    fcolorgradient(cycle, kCycle, t, &c.x, &c.y, &c.z);
    return c;
}

}  // namespace

void GetParam1DColorTable(uint32_t* table, double p, int n) {
    if (n <= 0) return;
    const normalcolor keys[7] = {
        key(32, 128, n <= 2 ? 0 : 32), key(0, 255, 64), key(0, 255, 128), key(0, 255, 128),
        key(0, 128, 128), key(64, 0, n <= 2 ? 128 : 160), key(128, 0, 255),
    };
    const normalcolor ramp = colorgradient(keys, 7, p);
    const int span = ramp.red, saturation = ramp.green, lightness = ramp.blue;
    // Held in 16 bits, as the start hue always was: six turns over p.
    const int16_t h0 = int16_t(uint16_t(sat_trunc_i32(p * 2160.0 + 360.0)));
    const double step = 360.0 / n;
    for (int i = 0; i < n; ++i) {
        const int32_t hue = sat_trunc_i32(i * step + h0);
        const int l = n == 1 ? lightness : uint8_t(sat_trunc_i32(lightness - double(i) * span / (n - 1)));
        table[i] = colour_word(hsl_colour(uint8_t(table[i] >> 24), hue, saturation, l));
    }
}

void GetTripleColorCycle(vec3* colours, double p, int flag) {
    normalcolor cycle[kCycle];
    colour_cycle(cycle, p);
    const vec3 a = cycle_colour(cycle, 0.0), b = cycle_colour(cycle, flag ? 0.16665 : 0.3333),
               c = cycle_colour(cycle, 0.6666);
    colours[0] = a;
    colours[1] = b;
    colours[2] = c;
}

void GetQuadrupleColorCycle(vec3* colours, double p) {
    normalcolor cycle[kCycle];
    colour_cycle(cycle, p);
    const vec3 a = cycle_colour(cycle, 0.0), b = cycle_colour(cycle, 0.3333), c = cycle_colour(cycle, 0.6666);
    colours[0] = {0.0, 0.0, 0.0};
    colours[1] = a;
    colours[2] = b;
    colours[3] = c;
}

void GetParam1DColor(uint32_t* scratch, double p, vec3* colour) {
    static constexpr normalcolor keys[8] = {
        key(0, 255, 128), key(0, 192, 128), key(0, 128, 128), key(0, 96, 128),
        key(0, 64, 128),  key(0, 48, 128),  key(0, 0, 128),   key(0, 0, 255),
    };
    for (int i = 1; i < 8; ++i) scratch[i] = colour_word(keys[i]);
    const normalcolor ramp = colorgradient(keys, 8, p);
    const normalcolor c = hsl_colour(255, sat_trunc_i32(p * 360.0 * 5.0), ramp.green, ramp.blue);
    scratch[0] = colour_word(c);
    constexpr double kToUnit = 0.03137254901960784;
    *colour = {c.red * kToUnit, c.green * kToUnit, c.blue * kToUnit};
}
