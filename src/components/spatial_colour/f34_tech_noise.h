// " 3D Tech Noise #": fifteen technical solid textures (cube grids, slabs,
// signs, towers, temples, city blocks and patchwork cities), each sharp or
// smooth, sampled over a lattice shifted by 0.4375 unit, coloured from the
// colour cycle of parameter 2.
#pragma once

#include "engine/core/node.h"

inline constexpr int kTechNoiseKernels = 15;
inline constexpr short kTechNoiseNames = 3402;

void f34_procTechNoises(gfunc* node, short lane);
void f34_procTechNoises_hook(gfunc* node, short message, double* a, double* b, double* c);
