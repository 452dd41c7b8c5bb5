// Evaluation functions and handler hooks of the f41 components (four inputs,
// one output), for the family table. Each hook answers only what its row
// cannot say.
#pragma once

#include "engine/core/node.h"

// Arithmetic, the Bezier curve, the random mix and the packer (f41_arithmetic.cpp).
void f41_Pack(gfunc* node, short lane);
void f41_mix(gfunc* node, short lane);
void f41_Min(gfunc* node, short lane);
void f41_Max(gfunc* node, short lane);
void f41_RndMix(gfunc* node, short lane);
void f41_RndMix_hook(gfunc* node, short message, double* a, double* b, double* c);
void f41_mul(gfunc* node, short lane);
void f41_BezierCurve(gfunc* node, short lane);
void f41_det(gfunc* node, short lane);

// The noises steered by w (f41_noises.cpp).
void f41_Perlin(gfunc* node, short lane);
void f41_Perlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f41_wfractal(gfunc* node, short lane);
void f41_wfractal_hook(gfunc* node, short message, double* a, double* b, double* c);

// Compiled-tree holder (four_input_holders.cpp).
void f41_recurtree(gfunc* node, short lane);
void f41_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);
