// Blends and channel arithmetic on `normalcolor` values, and the drawing
// background colour. Channel results are stored as bytes; truncation is
// toward zero.
#pragma once

#include "colour/palette.h"

// t > 1: b's red, green, blue; t <= 0 (or not a number): a's; otherwise each
// channel a + trunc(t·(b − a)). Alpha of out is always 255.
void ColorLERP(normalcolor* out, const normalcolor* a, const normalcolor* b, double t);

// As ColorLERP on all four channels, alpha included; the ends copy a or b whole.
void PColorLERP(normalcolor* out, const normalcolor* a, const normalcolor* b, double t);

// All four channels a + (t·(b − a))/256 for t in 1..255; t <= 0 gives a, t >= 256 gives b.
void PColorLERP256(normalcolor* out, const normalcolor* a, const normalcolor* b, int t);

// Through three colours: c0 at t = 0, c1 at 0.5, c2 at 1. Outside 0..1 (or
// not a number) the whole end colour; inside, red, green and blue only.
void ColorInterpol(normalcolor c0, normalcolor c1, normalcolor c2, normalcolor* out, double t);

// Red, green and blue scaled by f, clamped to 0..255; alpha untouched.
void CScale(normalcolor* colour, double f);

// dst's red, green and blue become src's plus k, clamped to 0..255.
void CconstAdd(const normalcolor* src, int k, normalcolor* dst);

// Sets the drawing background to the colour (channels × 257).
void SetBackNcolor(const normalcolor* colour);
