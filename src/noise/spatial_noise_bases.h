// Basis procedures of the spatial noises: a clipped gradient noise for the
// stucco sum, the parametrised multifractal bases of the 3D rocks (each
// octave weighted by the octaves before it) and the two planar bases of the
// z-controlled rocks.
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"

// (0.0025·(P + 80))², 0 where P + 80 < 0.
double fPerlinNoise3DStucco(const KVtables* t, double x, double y, double z);

// The 3D multifractal bases; octave 0 starts the carried weight, later
// octaves read it and leave a new one.
double mf(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);
double mfboulders(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);
double mfrivers(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);
// 0 with the weight kept where the ridge falls below 0.
double ridgedmountains(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);

// Planar sparse plates: each octave is capped smoothly at the one before.
double fsparceMF(fractalsinfos* fi, double x, double y, double h, double* weight, short octave);
// Rounded ridges of the unit gradient noise, 0..256.
double fSRidgedB(const KVtables* t, double x, double y);
