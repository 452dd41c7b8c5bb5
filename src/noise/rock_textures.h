// Accumulating basis procedures of the rock and marble colour textures,
// run octave by octave by the accumulating drivers. Each keeps a colour and
// a height in the four channels of its output (the order is given per
// procedure) and a weight carried from octave to octave. Octave −1 writes
// the flat colour a texture shows when even its first octave is finer than
// a pixel; octave 0 starts the layers; later octaves read the weight left
// by the one before. Colour work is skipped while the lane's height-only
// flag is raised; the height and the weight are always computed.
//
// The lane's parameter slots (param1, param2) and colour record (`colors`,
// RGB triples of doubles) are set by the calling component.
#pragma once

#include "noise/accumulating_drivers.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

// Granular rock (height, R, G, B): planar, faded in by param1.
int fpZgrainrock(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc);
// Sulfur fibre rock (height, R, G, B): planar, faded in by param1.
int fpfibrousrock(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                  vec4* acc);
// A displacement vector in x, y, z (w unused), for the green marble.
int fpMFdisplace3D(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                   short octave, vec4* acc);
// Green marble (height, R, G, B).
int fp4greenmarble(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                   short octave, vec4* acc);
// Lunar rock (height, R, G, B); param1 scales the colour.
int fp4lunarrock(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc);
// Flint (R, G, B, height); param1 scales the colour.
int fp4silexrocks(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                  short octave, vec4* acc);
// Granite (R, G, B, height); colours 1 to 4 of the colour record.
int fp4granitrocks(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                   short octave, vec4* acc);
// Ice cracks (R, G, B, height); param2 is the crack gain. Returns 1 where
// the tile value is negative.
int fp4icecracks(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp, short octave,
                 vec4* acc);
// Fractured rock (R, G, B, height); param1 is the crack gain, the colour
// record holds five colours. Its height and weight are those of
// `fp1fracturedrocks`. Returns 1 where the crack noise is negative.
int fp4fracturedrocks(fractalsinfos* fi, double x, double y, double z, double w, double* weight, double amp,
                      short octave, vec4* acc);
