/*
 * Computes the numbers behind the colour items without drawing anything. The pop-up's rectangles
 * and its gradient stops come from two functions with matching indexes, so a painter can pair them
 * in one loop. The rest converts colours between bytes and floats, turns a drag into an opacity,
 * and divides or hit-tests swatches and squares. Nothing is kept between calls.
 */
#include "ui/toolkit/colour_popup_model.h"

#include <algorithm>

#include "colour/colour_models.h"
#include "platform/numeric.h"

namespace {
Rect rect(int top, int left, int bottom, int right) {
    auto c = [](int x) { return int16_t(std::clamp(x, -32768, 32767)); };
    return {c(top), c(left), c(bottom), c(right)};
}

normalcolor hue_turned(normalcolor c, int by) {
    normalcolor hls = c;
    RGB2HLS_Ncolor(&hls);
    // The conversion leaves the hue in the red field; 240 + 32 = 272 becomes 16.
    hls.red = uint8_t(hls.red + by);  // the hue byte wraps around
    HLS2RGB_Ncolor(&hls);
    hls.alpha = c.alpha;
    return hls;
}
}  // namespace

ColourPopUpGeometry colour_popup_geometry(int pictureWidth, int pictureHeight) {
    ColourPopUpGeometry g{};
    // The upper bound leaves room for the 34, so the size still fits int16_t. A 100 × 60 picture
    // gives a 134 × 94 window, bands ending at 100 and columns starting at 101, 112 and 123.
    const int w = std::clamp(pictureWidth, 0, 32767 - 34) + 34;
    const int h = std::clamp(pictureHeight, 0, 32767 - 34) + 34;
    g.window = {int16_t(h), int16_t(w)};
    g.picture = {11, 1};
    g.bands[0] = rect(1, 1, 11, w - 34);
    g.bands[1] = rect(h - 22, 1, h - 12, w - 34);
    g.bands[2] = rect(h - 11, 1, h - 1, w - 34);
    for (int k = 0; k < 3; ++k) g.columns[k] = rect(1, w - 33 + 11 * k, h - 1, w - 23 + 11 * k);
    return g;
}

ColourPopUpStops colour_popup_stops(normalcolor c) {
    ColourPopUpStops s{};
    const auto mean = uint8_t((c.red + c.green + c.blue) / 3);
    const normalcolor grey{255, mean, mean, mean};
    s.bands[0][0] = gBlack;
    s.bands[0][1] = c;
    s.bands[0][2] = gWhite;
    s.bands[1][0] = c;
    s.bands[1][1] = grey;
    s.bands[1][2] = grey;
    s.bands[2][0] = hue_turned(c, -32);
    s.bands[2][1] = c;
    s.bands[2][2] = hue_turned(c, 32);
    for (int k = 0; k < 3; ++k) {
        // The ends differ in one channel only: for (200, 100, 50) the green column runs from (200,
        // 0, 50) to (200, 255, 50).
        normalcolor low{255, c.red, c.green, c.blue}, high = low;
        uint8_t* lowChannel = k == 0 ? &low.red : k == 1 ? &low.green : &low.blue;
        uint8_t* highChannel = k == 0 ? &high.red : k == 1 ? &high.green : &high.blue;
        *lowChannel = 0;
        *highChannel = 255;
        s.columns[k][0] = low;
        s.columns[k][1] = {255, c.red, c.green, c.blue};
        s.columns[k][2] = high;
    }
    return s;
}

uint8_t colour_byte_of_float(float f) { return uint8_t(std::clamp(sat_trunc_i32(double(f) * 255.0), 0, 255)); }

normalcolor colour_of_floats(const float rgba[4]) {
    return {colour_byte_of_float(rgba[3]), colour_byte_of_float(rgba[0]), colour_byte_of_float(rgba[1]),
            colour_byte_of_float(rgba[2])};
}

void colour_to_floats(normalcolor c, float rgba[4]) {
    rgba[0] = float(c.red / 255.0);
    rgba[1] = float(c.green / 255.0);
    rgba[2] = float(c.blue / 255.0);
    rgba[3] = float(c.alpha / 255.0);
}

void colour_take_pick(normalcolor* colour, normalcolor picked) {
    colour->red = picked.red;
    colour->green = picked.green;
    colour->blue = picked.blue;
}

OpacityDrag opacity_drag(uint8_t startAlpha, int clickV, int pointerV) {
    // Depends only on the start and the present pointer, so rounding does not build up over a
    // drag. From alpha 128, 32 pixels up give 0.502 + 0.25 = 0.752, hence alpha 191 and 75
    // percent.
    const double opacity = startAlpha / 255.0 + (clickV - pointerV) / 128.0;
    if (opacity > 1) return {255, 100};
    if (opacity < 0) return {0, 0};
    return {uint8_t(opacity * 255), int32_t(opacity * 100)};
}

// An inner rectangle from 10 to 50 has its swatch from 10 to 37 and its strip from 38 to 50. The
// max keeps a very narrow one from getting a negative width.
Rect colour_swatch_part(Rect inner) { return rect(inner.top, inner.left, inner.bottom, std::max<int>(inner.left, inner.right - 13)); }
Rect colour_strip_part(Rect inner) { return rect(inner.top, std::max<int>(inner.left, inner.right - 12), inner.bottom, inner.right); }
// Tests the left bound alone, so h must already be known to lie inside inner.
bool colour_click_on_strip(Rect inner, int16_t h) { return h >= inner.right - 12; }

Rect colour_square(Rect r, int n, int i) {
    if (n < 1) return rect(r.top, r.left, r.bottom, r.left);
    const double w = r.right - r.left;
    // Neighbours compute their shared bound the same way, so no gap or overlap appears: a width of
    // 100 in 3 squares gives 33, 33 and 34.
    const int left = r.left + int(i * w / n);
    const int right = r.left + int((i + 1) * w / n);
    return rect(r.top, left, r.bottom, right);
}

int colour_square_hit(Rect r, int n, Point p) {
    if (p.v < r.top || p.v >= r.bottom) return -1;
    for (int i = 0; i < n; ++i) {
        const Rect s = colour_square(r, n, i);
        if (p.h >= s.left && p.h < s.right) return i;
    }
    return -1;
}

bool gradation_track_step(short startSelection, short hit, short* selection) {
    // With a start of 3, cell 5 becomes the selection and tracking goes on, −1 changes nothing,
    // and cell 3 is selected again and ends it.
    if (hit >= 0 && hit != *selection) *selection = hit;
    return hit >= 0 && hit == startSelection;
}
