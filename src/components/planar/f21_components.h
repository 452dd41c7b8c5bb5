// Evaluation functions and handler hooks of the f21 components built so far,
// for the family table. Each hook answers only what its row cannot say.
#pragma once

#include "engine/core/node.h"

// Arithmetic and the compiled-tree holder (f21_arithmetic.cpp).
void f21_affine(gfunc* node, short lane);
void f21_affine_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_add(gfunc* node, short lane);
void f21_add_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_mul(gfunc* node, short lane);
void f21_difference(gfunc* node, short lane);
void f21_MinMax(gfunc* node, short lane);
void f21_MinMax_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_MinMaxAdd(gfunc* node, short lane);
void f21_crossfade(gfunc* node, short lane);
void f21_distance2(gfunc* node, short lane);
void f21_addmax(gfunc* node, short lane);
void f21_recurtree(gfunc* node, short lane);
void f21_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// Planar noises (f21_noises.cpp).
void f21_random(gfunc* node, short lane);
void f21_random_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_fractalnoise(gfunc* node, short lane);
void f21_fractalnoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_LowFreqRandom(gfunc* node, short lane);
void f21_LowFreqRandom_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_PerlinNoise(gfunc* node, short lane);
void f21_PerlinNoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_DiffNoise(gfunc* node, short lane);
void f21_DiffNoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_LinesNoise(gfunc* node, short lane);
void f21_fractalLines(gfunc* node, short lane);
void f21_pyranoise(gfunc* node, short lane);
void f21_cristalnoise(gfunc* node, short lane);
void f21_cristalnoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_multifract(gfunc* node, short lane);
void f21_multifract_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_voronoi(gfunc* node, short lane);
void f21_voronoi_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_ridgedfractal(gfunc* node, short lane);
void f21_ridgedfractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_mazeA(gfunc* node, short lane);
void f21_mazeA_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_multiRidged(gfunc* node, short lane);
void f21_multiRidged_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_multiperlin(gfunc* node, short lane);
void f21_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);

// Planar rock, crater and volcano noises (f21_rocks.cpp).
void f21_mosaic(gfunc* node, short lane);
void f21_mosaic_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_recursivepyramid(gfunc* node, short lane);
void f21_StarField(gfunc* node, short lane);
void f21_StarField_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_Craters(gfunc* node, short lane);
void f21_sparcefractal(gfunc* node, short lane);
void f21_sparcefractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_erodedfractal(gfunc* node, short lane);
void f21_erodedfractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_lunarrock(gfunc* node, short lane);
void f21_lunarrock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_bubblerock(gfunc* node, short lane);
void f21_bubblerock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_ridgedtomf(gfunc* node, short lane);
void f21_ridgedtomf_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_stonescluster(gfunc* node, short lane);
void f21_stonescluster_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_sharpfaultrock(gfunc* node, short lane);
void f21_sharpfaultrock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_volcanoes(gfunc* node, short lane);
void f21_volcanoes_hook(gfunc* node, short message, double* a, double* b, double* c);

// Tech Noise (f21_tech_noise.cpp).
void f21_procTechNoises(gfunc* node, short lane);
void f21_procTechNoises_hook(gfunc* node, short message, double* a, double* b, double* c);

// Picture and movie inputs (f21_pictures.cpp).
struct AccessPix;
struct pictinfos;
void f21_movie(gfunc* node, short lane);
void f21_movie_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_movieSym(gfunc* node, short lane);
void f21_movieSym_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_blurredmovie(gfunc* node, short lane);
void f21_blurredmovie_hook(gfunc* node, short message, double* a, double* b, double* c);
// Fills the 32-bit copy with red + green + blue of each interior pixel of
// the picture (3 × the byte of a grey one; 0 on the border rows and
// columns), then blurs it in place with four box passes of radius + 1
// words (rows, columns, rows, columns). False, with the copy unusable, when
// the sizes do not fit or the line buffer cannot be had.
bool ConvertToscalar16(const pictinfos* picture, AccessPix* blurred, short radius, long width, long height);
// Cubic interpolation of 32-bit unsigned words at (x, y); the 4 × 4
// neighbourhood must lie inside the buffer.
double newPLerp(const uint8_t* base, long rowBytes, double x, double y);
// The same with every word outside width × height read as 0.
double newPLerpBounds(const uint8_t* base, long rowBytes, long width, long height, double x, double y);

// Planar patterns (f21_patterns.cpp).
void f21_distance(gfunc* node, short lane);
void f21_distance_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_Grid(gfunc* node, short lane);
void f21_grid_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_Sines(gfunc* node, short lane);
void f21_xplusASine(gfunc* node, short lane);
void f21_radial(gfunc* node, short lane);
void f21_hexaSines(gfunc* node, short lane);
void f21_hexagrid(gfunc* node, short lane);
void f21_circles(gfunc* node, short lane);
void f21_circles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_Dynamo(gfunc* node, short lane);
void f21_Dynamo_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_ripples(gfunc* node, short lane);
void f21_ripples_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_sinxy(gfunc* node, short lane);
void f21_sinxy_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_Cones(gfunc* node, short lane);
void f21_Cones_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_Bubbles(gfunc* node, short lane);
void f21_Bubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_discretRandom(gfunc* node, short lane);
void f21_line(gfunc* node, short lane);
void f21_line_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_hexatile(gfunc* node, short lane);
void f21_hexatile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_losange(gfunc* node, short lane);
void f21_losange_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_gaussianDot(gfunc* node, short lane);
void f21_gaussianDot_hook(gfunc* node, short message, double* a, double* b, double* c);

// Branching and lightning patterns (f21_branches.cpp).
void f21_branchpat(gfunc* node, short lane);
void f21_branchpat2(gfunc* node, short lane);
void f21_Sbranchpat(gfunc* node, short lane);
void f21_tiles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_lightnings(gfunc* node, short lane);
void f21_lightnings_hook(gfunc* node, short message, double* a, double* b, double* c);
// The recursive branch distance of the lightning, n the depth (entered at 1).
double faddbranches(double x, double y, double length, double c, double s, short n);

// Math tools and Shapes (f21_math_shapes.cpp).
void f21_Mathutils(gfunc* node, short lane);
void f21_Mathutils_hook(gfunc* node, short message, double* a, double* b, double* c);
void f21_shapes(gfunc* node, short lane);
void f21_shapes_hook(gfunc* node, short message, double* a, double* b, double* c);
