// Harmonious colours chosen by one parameter p (normally 0..1), for the
// handlers of colour components: a table of hues spread round the colour
// circle, three or four colours from a closed cycle of such hues, and one
// colour. Pure functions of their arguments.
#pragma once

#include <cstdint>

#include "platform/vec.h"

// Red, green and blue of table[0..n−1] (words 0xAARRGGBB; alpha untouched):
// n hues evenly spread from a start hue that turns six times over p, with
// saturation and lightness from a small ramp at p. n <= 0 writes nothing.
void GetParam1DColorTable(uint32_t* table, double p, int n);

// Three colours (0..255) from the fifteen-colour cycle of p, at 0, 1/3 and
// 2/3 round it (the middle one at 1/6 when flag is nonzero).
void GetTripleColorCycle(vec3* colours, double p, int flag);

// Black, then the three colours of GetTripleColorCycle with flag 0.
void GetQuadrupleColorCycle(vec3* colours, double p);

// One colour on the colour unit 0..8, its hue turning five times over p.
// The eight scratch words are overwritten: word 0 ends as the opaque colour.
void GetParam1DColor(uint32_t* scratch, double p, vec3* colour);
