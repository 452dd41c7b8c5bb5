// Accumulating octave bases of the coloured rock noises (lunar granite,
// lichen rocks, dirty bubbles, pebbles and their displacement, dome rock,
// random domes, earth cracks and their displacement), run by the
// accumulating drivers. While the lane's height-only flag is set they leave
// the colour channels at their octave −1 or 0 values, except fp4earthcracks,
// which always colours.
//
// The bubble bases (fp4dLichenRocks, fp4dirtyBubbles, fp4domerock) search
// the 3 × 3 lattice cells around the point and return at once, writing
// nothing, where the point's lattice fraction leaves 0..1 (a coordinate
// beyond the 32-bit cell range, the empty sample, NaN).
//
// Record order: (height, R, G, B) with colours 0..1, except fp4beachrocks
// and fp4RandomDomes (R, G, B, height); the displacement bases record a
// displacement vector.
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

// Scratch 1 holds the colour amplitude, scratch 2 the grain gain.
int fp4MFlunargranit(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                     short octave, vec4* out);
int fp4dLichenRocks(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                    short octave, vec4* out);
int fp4dirtyBubbles(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                    short octave, vec4* out);
int fpbeachrockdisplace2D(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                          short octave, vec2* out);
// Scratch 1 and 2 hold the displacement of the point; the param is not read.
int fp4beachrocks(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                  short octave, vec4* out);
int fp4domerock(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                short octave, vec4* out);
int fp4RandomDomes(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                   short octave, vec4* out);
int fpMFdisplace2D(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                   short octave, vec2* out);
// Scratch 2 holds the dune offset. Returns 1 where the scaled dune noise is 0 or more.
int fp4earthcracks(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                   short octave, vec4* out);
