// The vegetation and stone basis procedures of the landscape themes: bushes
// and grass for the scalar driver with a ratio (MFPuscalar_procptr), and
// foliage, forest crowns and beach stones for MFPV4d_procptr. They follow
// the accumulating drivers' contract and return 0 (the drivers that run
// them do not turn by it). The lane's flag set (heights only) skips the
// colours.
#pragma once

#include "noise/accumulating_drivers.h"

// Bushes: writes the lane's scratch [6] at octave 0.
int fp1fractBushes(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                   short octave, double* out);
int fp1fractgrass(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                  short octave, double* out);
// Beach stones: (red, green, blue, value).
int fp4fractStonesNoise(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                        short octave, vec4* out);
// Leaves: (value, red, green, blue); the leaf colour leans on scratch [0].
int fp4fractfoliage(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                    short octave, vec4* out);
// Forest crowns: (value, red, green, blue).
int fp4fractCforest(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                    short octave, vec4* out);

// The bump of a leaf (kind & 7) or cone (kind & 3) cell holding (x, y):
// 0 where the cell's kind draws none and beyond the 32-bit cell range.
double leaf_cell(const KVtables* t, double x, double y);
double cone_cell(const KVtables* t, double x, double y);
