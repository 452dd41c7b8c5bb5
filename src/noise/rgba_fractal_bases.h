// Accumulating octave bases of the coloured fractal noises (ridged noise,
// facets, dunes, two multifractals, fractal curves, vein networks and shaded
// clouds), run by the accumulating drivers. Each writes its record at octave
// −1 (the base value) and octave 0 and adds to it at later octaves. While
// the lane's height-only flag is set they leave the colour channels at
// their octave −1 or 0 values, except fp4rivernoiseCD, which always colours.
// They keep per-sample state in the lane's first two scratch doubles only.
//
// Record order: (height, R, G, B) with colours 0..1, except fp4rivernetworks
// (R, G, B, height); fp2dclouds records (density, shadow density).
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

int fp4ridgednoise(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                   short octave, vec4* out);
int fp4dFacets(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
               short octave, vec4* out);
// Reads the ripple offset from scratch 1 and keeps the ripple strength in scratch 2.
int fp4dunes(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp, short octave,
             vec4* out);
// Scratch 1 holds the colour amplitude.
int fp4MF2dnoise(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                 short octave, vec4* out);
int fp4sparceMFnoise(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                     short octave, vec4* out);
// Scratch 2 holds the dune offset. Returns 1 where the dune noise is negative.
int fp4rivernoiseCD(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                    short octave, vec4* out);
// Scratch 1 holds the saw gain. Returns 1 where the saw noise is negative.
int fp4rivernetworks(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                     short octave, vec4* out);
// Scratch 1 holds the density bias; z is the shadow point's x.
int fp2dclouds(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
               short octave, vec2* out);
