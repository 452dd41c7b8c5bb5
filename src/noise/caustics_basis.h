// The caustics basis: bright thin lines where a component of the Perlin
// vector noise crosses zero. A basis of the 3D vector octave drivers.
#pragma once

#include "noise/kv_tables.h"

// Each component n of the vector noise (amplitude 2) gives amp·(1 − |n|)²
// where |n| < 1, else 0; oz may be null (then only ox and oy are written).
void fcaustics(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz, double amp);
