// Accumulating basis procedures of the bubble and multifractal colour
// textures (see rock_textures.h for the contract they share), and the soft
// distance to the jittered corners of a 3D lattice cell that the bubbles
// are made of.
#pragma once

#include "noise/accumulating_drivers.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// The squared distances from (x, y, z) to the eight corners of its lattice
// cell, each moved by its random vector times jitter, softly minimised from
// a start of 1 (no square root). 0 where a cell fraction leaves 0..1.
double GetJitteredSMinDist3D(const KVtables* tables, double x, double y, double z, double jitter);

// Lava bubbles (R, G, B, height): every channel only lowered after octave 0.
int fp3dFBubbles(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc);
// Multi bubbles (R, G, B, height) in the colour unit: colours 0 to 4 of the
// colour record; param1 sets the colour noise of octave 1.
int fp4fractBubbles(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                    short octave, vec4* acc);
// Planar multifractal (R, G, B, height): param1 is the level fade, param2
// the colour noise.
int fp4zMFnoise(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                vec4* acc);
// 3D multifractal (height, R, G, B): param1 scales the colour noise.
int fp4MF3dnoise(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc);
// Ridged fractal (height, R, G, B): param1 scales the colour, param2 tints it.
int fp4ridged(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
              vec4* acc);
