// Accumulating basis procedures of the bush and patchwork colour textures
// (see rock_textures.h for the contract they share).
#pragma once

#include "noise/accumulating_drivers.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

// Green bushes (height, R, G, B): jittered leaf discs over the plane (z is
// not read), param1 the level fade. Nine cells per octave, no square root.
// Where a cell fraction leaves 0..1 a later octave changes nothing and
// octave 0 sees no disc.
int fp4zBushes(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
               vec4* acc);
// Colour patchwork (height, R, G, B): param1 scales the colour drift; the
// relief stops growing after octave 5.
int fp4colorpatchwork(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                      short octave, vec4* acc);
