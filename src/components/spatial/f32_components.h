// Evaluation functions and handler hooks of the f32 components (three inputs
// x, y, z; two outputs x', y'), for the family table. Each hook answers only
// what its row cannot say.
#pragma once

#include "engine/core/node.h"

// Arithmetic, the default scale-and-offset map and the holder (f32_arithmetic.cpp).
void f32_zscaleoffset(gfunc* node, short lane);
void f32_zscaleoffset_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_zmul(gfunc* node, short lane);
void f32_zmul_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_zmultiply(gfunc* node, short lane);
void f32_zdiv(gfunc* node, short lane);
void f32_minmax(gfunc* node, short lane);
void f32_minimum(gfunc* node, short lane);
void f32_max(gfunc* node, short lane);
void f32_complexinversion(gfunc* node, short lane);
void f32_complexinvert_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_xzdisplace(gfunc* node, short lane);
void f32_RevolutionSpace(gfunc* node, short lane);
void f32_distgate(gfunc* node, short lane);
void f32_recurtree(gfunc* node, short lane);
void f32_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// Rotations, waves, cell and bubble maps and the wipe (f32_maps.cpp).
void f32_zrotate(gfunc* node, short lane);
// Answers conversion only. p3 is added to y', so it is zeroed in the current parameters and in
// every key, and an old tree keeps its picture.
void f32_zrotate_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_zrotate_scale(gfunc* node, short lane);
void f32_zrotate_scale_hook(gfunc* node, short message, double* a, double* b, double* c);
// The angle falls off with the distance r: p1 = 1, z = 1 and r = 4 give 2π/4, a quarter turn.
void f32_ztwirl(gfunc* node, short lane);
void f32_ztwirl_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_zwaves(gfunc* node, short lane);
void f32_sinzx(gfunc* node, short lane);
void f32_sinwarp(gfunc* node, short lane);
// The animation time is captured here, not during evaluation, so the waves move only when message
// 8 runs again.
void f32_sinwarp_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_ripples(gfunc* node, short lane);
void f32_rwaves(gfunc* node, short lane);
void f32_rwaves_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_zfacetspace(gfunc* node, short lane);
// w3 is set before w1 because w1 divides by it; the floor keeps that divisor above 0 when p3 is
// zero or negative.
void f32_zfacetspace_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_multibubbles(gfunc* node, short lane);
void f32_multibubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_multiinvert(gfunc* node, short lane);
void f32_strangeweb(gfunc* node, short lane);
void f32_strangeweb_hook(gfunc* node, short message, double* a, double* b, double* c);
// With p1 = 2 and p2 = 0.5, k is 0.625: z = 0 scales by 0.625, z = 0.25 by 0.90625, z ≥ 0.5 by 1,
// before the division by p3. For p2 = 0 the band is empty, so t / w2 is not reached.
void f32_zwipe(gfunc* node, short lane);
void f32_zwipe_hook(gfunc* node, short message, double* a, double* b, double* c);

// Projections (f32_projections.cpp).
void f32_perspective(gfunc* node, short lane);
void f32_perspective_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_truepers(gfunc* node, short lane);
void f32_planeProj(gfunc* node, short lane);
void f32_planeProj_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_sphereProj(gfunc* node, short lane);
void f32_sphereProj_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_disksphereTile(gfunc* node, short lane);
void f32_disksphereTile_hook(gfunc* node, short message, double* a, double* b, double* c);

// Displacement fractals (f32_displacement.cpp).
void f32_oceanfoam(gfunc* node, short lane);
// w3 takes p3 undivided; the wave height starts to fade when w3 passes a quarter of the pixel
// scale and is gone at 2.1 times that limit.
void f32_oceanfoam_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_fractBubbles(gfunc* node, short lane);
void f32_fractBubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_CliffChaos(gfunc* node, short lane);
void f32_CliffChaos_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_zmultifractal(gfunc* node, short lane);
void f32_futur7(gfunc* node, short lane);
void f32_futur6(gfunc* node, short lane);
// p2 blends the frequency limit from 2·w3 at 0 to a quarter of the pixel scale at 1: w3 = 1, L =
// 40, p2 = 0.5 give 6.
void f32_silexfractdis(gfunc* node, short lane);
// The basis is chosen by node id, and evaluation prefers it to the member's own; an id without a
// case gets fpSierradisplace.
void f32_displace_hook(gfunc* node, short message, double* a, double* b, double* c);
// The limit doubles with each unit of z up to the pixel scale: p2 = 3, p3 = 8 and z = 2 give 3·2²
// = 12.
void f32_zmultiperlin(gfunc* node, short lane);
void f32_zmultiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_ridgedfractal(gfunc* node, short lane);
// w4 is the reciprocal of w1, held near 100000 for p1 below 1e−5 so that a zero amplitude does not
// divide.
void f32_ridgedfractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_multifractal(gfunc* node, short lane);
void f32_multifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_multiperlin(gfunc* node, short lane);
void f32_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_fractSpace(gfunc* node, short lane);
void f32_fractSpace_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_fract(gfunc* node, short lane);
// Conversion reads the three values before overwriting them: (8, 4, 3) becomes (16, 3, 2), while a
// key, whose amplitude is first raised by 2, becomes (20, 3, 2).
void f32_fract_hook(gfunc* node, short message, double* a, double* b, double* c);
void f32_random(gfunc* node, short lane);
void f32_random_hook(gfunc* node, short message, double* a, double* b, double* c);
