// Accumulating basis procedures for fractured and faceted rock, run octave
// by octave by the accumulating drivers. Octave −1 asks for the base value
// a surface shows when no octave is visible. The colour record behind the
// lane's `colors` holds colour A (doubles 0..2) and colour B (3..5) on the
// scale 0..255; the palette is the tables' current palette.
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

// Fractured rock: a scalar; the crack gain is the lane's param1. Returns 1
// where the crack noise is negative (the drivers turn the point by it).
int fp1fracturedrocks(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                      short octave, double* out);
// The same for the drivers whose output is a vec4: the scalar is its first
// channel, the other three are not touched.
int fp1fracturedrocks_v4(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                         short octave, vec4* out);
// Faceted rock in colour: red, green, blue and a height channel.
int fp4futur(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp, short octave,
             vec4* out);
// Random boxes in colour: red, green, blue and a coverage channel.
int fpssharpminnoise(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                     short octave, vec4* out);
