// 16-bit colours and the standard HSL model on them.
//
// The drawing background and the byte hue/lightness/saturation conversions of
// the palettes work on colours of three 16-bit channels (a byte b is b·257).
// Hue is a fraction of a full turn scaled to 0..65535 (0 red, 21845 green,
// 43690 blue); saturation and lightness are the usual HSL values scaled to
// 0..65535.
#pragma once

#include <cstdint>

struct RGBColor16 {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

struct HSLColor16 {
    uint16_t hue;
    uint16_t saturation;
    uint16_t lightness;
};

void RGB2HSL(const RGBColor16* in, HSLColor16* out);
void HSL2RGB(const HSLColor16* in, RGBColor16* out);
