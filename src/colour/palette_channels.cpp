/*
 * Stretches a palette's contrast and converts its colours from and to separate red, green and blue
 * arrays. The loops run over a count limited to the record's 64 slots, so the arrays need room for
 * no more than that.
 */
#include "colour/palette_channels.h"

#include <algorithm>

#include "platform/numeric.h"

void Normalize_cpalette(cpalette* p) {
    const int n = palette_count(p->count);
    int lo = 255, hi = 0;
    for (int i = 0; i < n; ++i) {
        const normalcolor& c = p->colours[i];
        lo = std::min({lo, int(c.red), int(c.green), int(c.blue)});
        hi = std::max({hi, int(c.red), int(c.green), int(c.blue)});
    }
    // An empty palette still has lo 255 and hi 0, and a single shared level makes them equal;
    // leaving here also avoids dividing by zero.
    if (lo >= hi) return;
    // One range serves all three channels. With lo 51 and hi 102, s is 5 and o is -255, so 51
    // becomes 0, 60 becomes 45 and 102 becomes 255.
    const double s = 255.0 / (hi - lo);
    const double o = -s * lo;
    auto stretch = [s, o](uint8_t& c) {
        const int v = static_cast<int>(c * s + o);  // within about −1..256
        c = static_cast<uint8_t>(v >= 256 ? 255 : v < 0 ? 0 : v);
    };
    for (int i = 0; i < n; ++i) {
        stretch(p->colours[i].red);
        stretch(p->colours[i].green);
        stretch(p->colours[i].blue);
    }
}

void buildvec_cpalette(cpalette* p, const short* red, const short* green, const short* blue, int n, double scale) {
    p->count = stored_count(n);
    const int used = palette_count(n);
    auto channel = [scale](short v) { return static_cast<uint8_t>(sat_trunc_i32(v * scale)); };
    for (int i = 0; i < used; ++i) p->colours[i] = {255, channel(red[i]), channel(green[i]), channel(blue[i])};
}

void getvec_cpalette(const cpalette* p, unsigned short* red, unsigned short* green, unsigned short* blue,
                     double scale) {
    const int n = palette_count(p->count);
    auto channel = [scale](uint8_t c) { return static_cast<unsigned short>(sat_trunc_i32(c * scale)); };
    for (int i = 0; i < n; ++i) {
        red[i] = channel(p->colours[i].red);
        green[i] = channel(p->colours[i].green);
        blue[i] = channel(p->colours[i].blue);
    }
}
