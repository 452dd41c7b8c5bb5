// The built-in palettes that fill a new library.
#pragma once

#include "colour/palette.h"

// Fills p with built-in palette n. Colour 0 is first set to opaque black.
// 0..9 are the fixed table (some colours random); any other n (taken as a
// signed value) gives n mod 64 random colours, drawing one colour beyond the
// count as well; a negative remainder leaves a negative (empty) count.
// Random colours take red, green, blue from the low bytes of three draws of
// KV_random(), in ascending slot order.
void define_cpalette(cpalette* p, short n);
