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
// Must have handled kMsgPrepare before f31_shapes runs, because that fills the work area the
// evaluation reads and raises parameter 2 in place. The first pointer may be null; the other two
// are ignored.
void f31_shapes_hook(gfunc* node, short message, double* a, double* b, double* c);
// Any mode outside 0 to 10 fills the block with the empty sample, whereas f31_shapes falls back to
// its mode 0.
void f31_Dnoises(gfunc* node, short lane);
// Prepares the cell size with its half and quarter, so a change of parameter 2 reaches f31_Dnoises
// through kMsgPrepare, while parameters 1 and 3 are read directly for each block.
void f31_Dnoises_hook(gfunc* node, short message, double* a, double* b, double* c);

// Noises, fractal sums, multifractals and perspective noises (f31_noises.cpp).
void f31_PerlinNoise(gfunc* node, short lane);
void f31_PerlinNoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_random3d(gfunc* node, short lane);
void f31_random3d_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_fractalnoise(gfunc* node, short lane);
void f31_fractalnoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_multiperlin(gfunc* node, short lane);
void f31_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_fractalstucco(gfunc* node, short lane);
void f31_fractalstucco_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_multifractal(gfunc* node, short lane);
void f31_fractalstrings(gfunc* node, short lane);
void f31_MultiCubicFract(gfunc* node, short lane);
void f31_multifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_ridgedfractal(gfunc* node, short lane);
void f31_ridgedfractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_stratanoise(gfunc* node, short lane);
void f31_stratanoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_cristalnoise(gfunc* node, short lane);
void f31_cristalnoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_z_ridgedfractal(gfunc* node, short lane);
void f31_z_ridgedfractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_z_multifractal(gfunc* node, short lane);
void f31_z_multifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_techno3d(gfunc* node, short lane);
void f31_spots3d(gfunc* node, short lane);
void f31_spots3d_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_fractalLines(gfunc* node, short lane);
void f31_fractalLines_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_persrandom(gfunc* node, short lane);
void f31_perstechno(gfunc* node, short lane);
void f31_persturbulence(gfunc* node, short lane);

// Clouds, rocks and the ocean (f31_clouds_rocks.cpp).
void f31_lunarrock(gfunc* node, short lane);
// Passes a constant 0 where f31_lunarrock passes its slow noise; the two are otherwise driven
// alike.
void f31_bubblerock(gfunc* node, short lane);
// Hands each message on to the frequency option after its own work, so it must not return early
// for messages other than kMsgPrepare.
void f31_rocks_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_fractsilex(gfunc* node, short lane);
void f31_fractsilex_hook(gfunc* node, short message, double* a, double* b, double* c);
// A negative amplitude is applied to the sum less 0.33, so the sign changes the offset as well as
// the direction.
void f31_fractBubble3d(gfunc* node, short lane);
// The amplitude depends on two parameters: p1 = 1 and p2 = 1 give 15 · (0.55 + 0.75) = 19.5.
// Changing p2 alone therefore needs a new prepare.
void f31_fractBubble3d_hook(gfunc* node, short message, double* a, double* b, double* c);
void f31_stonescluster(gfunc* node, short lane);
void f31_stonescluster_hook(gfunc* node, short message, double* a, double* b, double* c);
// Writes the band value of each point into the lane's scratch slot before calling the octave
// driver; keep that order when changing it.
void f31_altocumulus(gfunc* node, short lane);
void f31_altocumulus_hook(gfunc* node, short message, double* a, double* b, double* c);
// Alters two settings in the fractal state of its lane while the block runs, so that state must
// not be shared with another evaluation at the same time.
void f31_puffyClouds(gfunc* node, short lane);
void f31_puffyClouds_hook(gfunc* node, short message, double* a, double* b, double* c);
// The swell is skipped for the whole block once its fade reaches 1, while the ridged part is still
// summed at each point.
void f31_ocean(gfunc* node, short lane);
// Parameter 3 sets both frequencies: p3 = 10 gives 10 for the wavelets and 4 for the swell.
void f31_ocean_hook(gfunc* node, short message, double* a, double* b, double* c);

// Cells, bubbles and radial displaces (f31_cells_radial.cpp).
void f31_voronoi3d(gfunc* node, short lane);
// Uses the same loop, fade and hook as f31_voronoi3d; just the value taken from each cell differs.
void f31_Bubble3d(gfunc* node, short lane);
// A negative parameter 1 inverts the pattern instead of negating it: with p1 = −1 the gain is −4,
// and a cell value of 0.25 gives 4 · 0.75 = 3.
void f31_cells_hook(gfunc* node, short message, double* a, double* b, double* c);
// Reads the frequencies its hook prepared, but takes the mode and parameter 2 from the node at the
// start of each block.
void f31_ShapeDisplace(gfunc* node, short lane);
// The count N is the floor of parameter 3, held at 2 or more: 3.7 gives 3 and 1.2 gives 2. The
// other two frequencies keep the fraction.
void f31_ShapeDisplace_hook(gfunc* node, short message, double* a, double* b, double* c);
