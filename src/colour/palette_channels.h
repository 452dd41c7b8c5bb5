// A palette as three channel curves (the gradient editor's view of it), and
// the stretch of its channels to the full range.
#pragma once

#include "colour/palette.h"

// Stretches the colours in use so that their red, green and blue values
// together span 0..255; alpha untouched. Unchanged when they span nothing.
void Normalize_cpalette(cpalette* p);

// Count n; colour i opaque with each channel the low byte of trunc(array
// value · scale), unclamped.
void buildvec_cpalette(cpalette* p, const short* red, const short* green, const short* blue, int n, double scale);

// Each channel of each colour in use times scale, truncated, into the arrays.
void getvec_cpalette(const cpalette* p, unsigned short* red, unsigned short* green, unsigned short* blue,
                     double scale);
