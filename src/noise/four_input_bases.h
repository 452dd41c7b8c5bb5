// Basis procedures of the four-input noises and the cell displacement of
// " Mondrian displace": a gradient-noise octave for the accumulating drivers,
// three weighted bases for the parametrised multifractal, and a recursive
// box displacement on the permutation.
#pragma once

#include "noise/accumulating_drivers.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// One octave of three-dimensional gradient noise (w is not used): octave −1
// writes (0, 0); octave 0 sets out.x to the noise and the scalar to 0; later
// octaves add noise × amp to out.x. out.y is never written after octave −1.
// Returns 0 (the drivers' turn code).
int fp4dperlin(fractalsinfos* fi, double x, double y, double z, double w, double* scalar, double amp, short octave,
               vec2* out);

// Parametrised multifractal bases: the unit gradient noise, shaped, weighted
// by the carried weight from octave 1 on; each returns 512 × its value.
double stdmf(fractalsinfos* fi, double x, double y, double z, double param, double* weight, short octave);
double stdmfB(fractalsinfos* fi, double x, double y, double z, double param, double* weight, short octave);
double stdmfRidged(fractalsinfos* fi, double x, double y, double z, double param, double* weight, short octave);

// Moves (x, y) by a displacement a chosen by the cell (u, v) of the
// permutation: a quarter of the cells push along an axis, some cells split
// into four smaller cells (a × 0.75) down to depth 3. The moved point goes
// to *ox, *oy.
void boxdisplace(const KVtables* t, double a, double u, double v, double x, double y, int depth, double* ox,
                 double* oy);
