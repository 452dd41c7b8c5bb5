// Colour tables for the cell-pattern components, filled by their handlers
// when the parameters change: samples of a closed cycle of hues built from
// one parameter, and a walk along an HSL path. Channels 0..255 in single
// precision. Pure functions: they write only the caller's table.
#pragma once

// A walk through HSL space: start values and steps (hue in degrees,
// lightness and saturation 0..255).
struct HSLPath {
    float hue;
    float lightness;
    float saturation;
    float hueStep;
    float lightnessStep;
    float saturationStep;
};

// The cycle of p at 0, 1/3 and 2/3 (the middle one at 1/6 when flag is set).
void GetTripleFColorCycle(float out[3][3], double p, int flag);
// Four colours of the cycle of p every step from 0, then four greys from
// greyBase·(255 − greySpan) over greySpan.
void Get8ColorCycle(float out[8][3], double p, double step, double greySpan, double greyBase);
// Four runs of four colours of the cycle of p, every step, from 0, start1,
// start2 and start3 (each reduced by 1 once when above 1).
void Get16ColorCycle(float out[16][3], double p, double step, double start1, double start2, double start3);
// Four colours along the HSL path, its hue starting at phase·720 + hue.
void Get4ProcColorCycle(float out[4][3], double phase, HSLPath path);
