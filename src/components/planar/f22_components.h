// Evaluation functions and handler hooks of the f22 components built so far,
// for the family table. Each hook answers only what its row cannot say.
#pragma once

#include <array>

#include "engine/core/node.h"

// Plane transforms and the compiled-tree holder (f22_plane_transforms.cpp).
void f22_skew(gfunc* node, short lane);
void f22_skew_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_Sine(gfunc* node, short lane);
void f22_scaleOffset(gfunc* node, short lane);
void f22_scaleOffset_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_rotateOffset(gfunc* node, short lane);
void f22_rotateOffset_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_xplusASine(gfunc* node, short lane);
void f22_waves(gfunc* node, short lane);
void f22_twirl(gfunc* node, short lane);
void f22_sinwarp(gfunc* node, short lane);
void f22_radialstar(gfunc* node, short lane);
void f22_orbiters(gfunc* node, short lane);
void f22_orbiters_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_multitwirls(gfunc* node, short lane);
void f22_multitwirls_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_ripples(gfunc* node, short lane);
void f22_ringspace(gfunc* node, short lane);
void f22_polarspace(gfunc* node, short lane);
void f22_scale(gfunc* node, short lane);
void f22_splitmove(gfunc* node, short lane);
void f22_infgate(gfunc* node, short lane);
void f22_infgate_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_recurtree(gfunc* node, short lane);
void f22_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// The angle options of Rotate A and Mirror (option kind 4): parameter 1 is
// in degrees (slider −180..180) in option mode 1, else in radians (−2π..2π).
// Message 8 stores the angle in radians with its cosine and sine.
struct F22AngleWork {
    double cos, sin, theta;
};
void f22_angle_option_hook(gfunc* node, short message, double* a, double* b, double* c);

// Mirrors and tilings (f22_mirrors_tilings.cpp).
void f22_hexagonalMirrors(gfunc* node, short lane);
void f22_hexagonalMirrors_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_hexasin(gfunc* node, short lane);
void f22_mirrors(gfunc* node, short lane);
void f22_mirrors6(gfunc* node, short lane);
void f22_DistMirror(gfunc* node, short lane);
void f22_DistMirror_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_DisplaceTile(gfunc* node, short lane);
void f22_DisplaceTile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_mirrors3(gfunc* node, short lane);
void f22_NBranch(gfunc* node, short lane);
void f22_NBranch_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_hexaTile(gfunc* node, short lane);
void f22_hexaTile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_DiskTile(gfunc* node, short lane);
void f22_Serpiensky(gfunc* node, short lane);
void f22_Mirror(gfunc* node, short lane);
void f22_orthoMirrors(gfunc* node, short lane);
void f22_orthoMirrors_hook(gfunc* node, short message, double* a, double* b, double* c);

// Complex maps, inversions and chaos displacements (f22_complex_maps.cpp).
void f22_ComplexMap(gfunc* node, short lane);
void f22_ComplexMapB(gfunc* node, short lane);
void f22_complexModInvert(gfunc* node, short lane);
void f22_complexModInvert_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_complexinversion(gfunc* node, short lane);
void f22_complexinversion_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_unitinversion(gfunc* node, short lane);
void f22_unitinversion_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_ChaosDisA(gfunc* node, short lane);
void f22_ChaosDisA_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_ChaosDisB(gfunc* node, short lane);
void f22_ChaosDisB_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_diskInversering(gfunc* node, short lane);
void f22_diskInversering_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_Moebius(gfunc* node, short lane);
void f22_Moebius_hook(gfunc* node, short message, double* a, double* b, double* c);

// Displacement noises (f22_displacement_noises.cpp).
void f22_random(gfunc* node, short lane);
void f22_random_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_fract(gfunc* node, short lane);
void f22_fract_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_pixelprism(gfunc* node, short lane);
void f22_lowfredRND(gfunc* node, short lane);
void f22_lowfredRND_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_dirRnd(gfunc* node, short lane);
void f22_dirRnd_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_Bubbles(gfunc* node, short lane);
void f22_Bubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_cristalnoise(gfunc* node, short lane);
void f22_cristalnoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_fractSpace(gfunc* node, short lane);
void f22_fractSpace_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_smoothfacetspace(gfunc* node, short lane);
void f22_smoothfacetspace_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_facetspace(gfunc* node, short lane);
void f22_facetspace_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_facetprism(gfunc* node, short lane);
void f22_facetprism_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_techdisplace(gfunc* node, short lane);
void f22_spotdisplace(gfunc* node, short lane);
void f22_Techquantize(gfunc* node, short lane);
void f22_facetspaceRotate(gfunc* node, short lane);
void f22_facetspaceRotate_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_PerlinNoise(gfunc* node, short lane);
void f22_PerlinNoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_multiperlin(gfunc* node, short lane);
void f22_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
// The handler of Multi Perlin random; the five-output family's component of
// the same name forwards every message to it.
void f22_multiperlin_handler(gfunc* node, short message, double* a, double* b, double* c);
// Its work area (amplitude over frequency, frequency × octaves, frequency),
// shared by every family that binds the handler, and the top frequency a
// lane sums up to: frequency × octaves kept between the frequency and the
// lane's pixel scale.
struct F22MultiPerlinWork {
    double A, top, F;
};
double f22_multiperlin_top(const F22MultiPerlinWork& w, gfunc* node, short lane);
void f22_ridgedfractal(gfunc* node, short lane);
void f22_ridgedfractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_timeturbulences(gfunc* node, short lane);
void f22_timeturbulences_hook(gfunc* node, short message, double* a, double* b, double* c);
void f22_multifract(gfunc* node, short lane);
void f22_multifract_hook(gfunc* node, short message, double* a, double* b, double* c);

// The shared pieces of the tilings, for their tests.
struct TrianglePoint {
    double r0, r1;
};
// Sierpinski subdivision of a triangle, started at level 1; maxlevel is the
// lane's octave count (kept within 2..200), so at most maxlevel/2 levels.
TrianglePoint triangle2D(double a, double b, short flip, short sign, short maxlevel);
// Three-direction fold of Disc Tiling.
void mirrors3(double x, double y, double* ox, double* oy);
// The local coordinate of the disk of the self-similar disk tiling covering
// (X, Y); leaves *ox, *oy as they are where no disk covers the point.
void circletile(double X, double Y, double* ox, double* oy, double c, double A2, double B2, double H, short level);

// The disk tiling's table: record k holds the angle 2π/(3·2^(k+1)) with its
// library sine and cosine. Built once; no handler writes it.
struct CircleTileRecord {
    double angle, sine, cosine;
};
extern const std::array<CircleTileRecord, 8> gCircletilevec;
