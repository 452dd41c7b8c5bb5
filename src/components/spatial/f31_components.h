// Evaluation functions and handler hooks of the f31 components built so far,
// for the family table. Each hook answers only what its row cannot say.
#pragma once

#include "engine/core/node.h"

// Arithmetic, blends, waves, the packer and the holder (f31_arithmetic.cpp).
void f31_affine(gfunc* node, short lane);
void f31_mosaic(gfunc* node, short lane);
void f31_mul(gfunc* node, short lane);
void f31_distance(gfunc* node, short lane);
void f31_sinmul(gfunc* node, short lane);
void f31_sinadd(gfunc* node, short lane);
void f31_sinshader(gfunc* node, short lane);
void f31_circles(gfunc* node, short lane);
void f31_circles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_blend(gfunc* node, short lane);
void f31_zbubbles(gfunc* node, short lane);
void f31_zbubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_minmax(gfunc* node, short lane);
void f31_max(gfunc* node, short lane);
void f31_Naffine(gfunc* node, short lane);
void f31_addmul(gfunc* node, short lane);
void f31_Pack(gfunc* node, short lane);
void f31_xmypz(gfunc* node, short lane);
void f31_displace_byalt(gfunc* node, short lane);
void f31_compose_byalt(gfunc* node, short lane);
void f31_byalt_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_RndMix(gfunc* node, short lane);
void f31_RndMix_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_recurtree(gfunc* node, short lane);
void f31_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// Fractal sets and 3D lines (f31_fractal_sets.cpp).
void f31_fractalA(gfunc* node, short lane);
void f31_fractalA_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_JuliaSets(gfunc* node, short lane);
void f31_JuliaSets_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_FerroMagnet(gfunc* node, short lane);
void f31_mandel(gfunc* node, short lane);
void f31_mandel_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_grid3d(gfunc* node, short lane);
void f31_rlines(gfunc* node, short lane);
void f31_rlines_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_rndlines(gfunc* node, short lane);
void f31_rndlines_hook(gfunc* node, short message, double* a, double* b, double* c);

// Density shapes and density noises (f31_density.cpp).
void f31_shapes(gfunc* node, short lane);
void f31_shapes_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_Dnoises(gfunc* node, short lane);
void f31_Dnoises_hook(gfunc* node, short message, double* a, double* b, double* c);
