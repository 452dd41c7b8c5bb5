// Reading colours out of palettes: the linear lookups that shaders and
// components call per sample, and the slower lookups built on them.
//
// A lookup takes a colour array and its count. A count of 1 or less, or a
// position at or below 0, gives the first colour; a position at or above 1
// (the empty sample 1e250 included) gives colour count − 1. In between the
// channels are interpolated from the difference of the two neighbouring
// bytes, taken as integers first. Nothing is clamped: interpolation cannot
// leave the channel range. A position that is not a number interpolates from
// colour 0: NaN channels from the double lookups, the first colour from
// `colorgradient`.
//
// The linear lookups are the hottest code of the program: inline, no
// allocation, no branch beyond the end and NaN tests. Callers pass counts
// already brought into 0..64 (the palette readers and operations do).
#pragma once

#include "colour/palette.h"

// The three channels at t as doubles on the byte scale 0..255.
inline void fcolorgradient(const normalcolor* colours, int count, double t, double* red, double* green,
                           double* blue) {
    // One interpolation for every case: at the ends both neighbours are the
    // end colour and f is 0, which gives its channels exactly.
    int i = 0, j = 0;
    double f = 0;
    if (count <= 1 || t <= 0) {
    } else if (t >= 1) {
        i = j = count - 1;
    } else {
        const double x = (count - 1) * t;
        // Here 0 < x < count − 1, or x is NaN: then colour 0 and NaN channels.
        i = x == x ? static_cast<int>(x) : 0;
        j = i + 1;
        f = x - i;
    }
    const normalcolor& a = colours[i];
    const normalcolor& b = colours[j];
    *red = a.red + f * (b.red - a.red);
    *green = a.green + f * (b.green - a.green);
    *blue = a.blue + f * (b.blue - a.blue);
}

// The opaque colour at t, each channel c(i) + trunc(f·(c(i+1) − c(i))).
inline normalcolor colorgradient(const normalcolor* colours, int count, double t) {
    int i = 0, j = 0;
    double f = 0;
    if (count <= 1 || !(t > 0)) {
    } else if (t >= 1) {
        i = j = count - 1;
    } else {
        const double x = (count - 1) * t;  // 0 < x < count − 1
        i = static_cast<int>(x);
        j = i + 1;
        f = x - i;
    }
    const normalcolor& a = colours[i];
    const normalcolor& b = colours[j];
    return {255, static_cast<uint8_t>(a.red + static_cast<int>(f * (b.red - a.red))),
            static_cast<uint8_t>(a.green + static_cast<int>(f * (b.green - a.green))),
            static_cast<uint8_t>(a.blue + static_cast<int>(f * (b.blue - a.blue)))};
}

// fcolorgradient on a palette's colours and count, into rgb[0..2].
inline void fvcolorgradient(const cpalette* palette, double t, double* rgb) {
    fcolorgradient(palette->colours, palette->count, t, &rgb[0], &rgb[1], &rgb[2]);
}

// The same lookup on a table of n RGB vectors (3·n doubles).
inline void fcolorvectorgradient(const double* table, int n, double t, double* red, double* green, double* blue) {
    const double* c;
    if (n <= 1 || t <= 0) {
        c = table;
    } else if (t >= 1) {
        c = table + 3 * (n - 1);
    } else {
        const double x = (n - 1) * t;
        const int i = x == x ? static_cast<int>(x) : 0;
        const double f = x - i;
        const double* a = table + 3 * i;
        *red = a[0] + f * (a[3] - a[0]);
        *green = a[1] + f * (a[4] - a[1]);
        *blue = a[2] + f * (a[5] - a[2]);
        return;
    }
    *red = c[0];
    *green = c[1];
    *blue = c[2];
}

// A smooth curve through the palette's colours (linear below 3 colours).
// The result is not clamped and may overshoot 0..255 slightly.
void fbeziercolorgradient(const cpalette* palette, double t, double* rgb);

// The mean red, green and blue of the colours in use; zeros when empty.
void fcoloraverage(const cpalette* palette, double* rgb);

// Fills m + 1 entries of a colour map spread over the n colours (one per
// pixel of an interface gradient) and returns the position after the last.
// The position steps in single precision. With premultiply, red, green and
// blue are scaled by alpha. Nothing is written when m < 0 or n < 1.
normalcolor* Buildgradation_CMAP(normalcolor* out, const normalcolor* colours, short n, int m, bool premultiply);
