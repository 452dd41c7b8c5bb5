// Evaluation functions and handler hooks of the f42 components (four inputs
// read as Z = (x, y) and C = (z, w), two outputs), for the family table.
// Each hook answers only what its row cannot say.
#pragma once

#include "engine/core/node.h"

// Complex arithmetic, blends, compares, splits and displacements (f42_plain.cpp).
void f42_add(gfunc* node, short lane);
void f42_mul(gfunc* node, short lane);
void f42_div(gfunc* node, short lane);
void f42_maximum(gfunc* node, short lane);
void f42_distdiv(gfunc* node, short lane);
void f42_lerp(gfunc* node, short lane);
void f42_expfield(gfunc* node, short lane);
void f42_absmin(gfunc* node, short lane);
void f42_absmin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f42_rmul(gfunc* node, short lane);
void f42_radiallerp(gfunc* node, short lane);
void f42_facetmix(gfunc* node, short lane);
void f42_ycompare(gfunc* node, short lane);
void f42_DistCompare(gfunc* node, short lane);
void f42_split(gfunc* node, short lane);
void f42_split_hook(gfunc* node, short message, double* a, double* b, double* c);
void f42_MinMax(gfunc* node, short lane);
void f42_addNormalised(gfunc* node, short lane);
void f42_addNormalised_hook(gfunc* node, short message, double* a, double* b, double* c);
void f42_xfzyfc(gfunc* node, short lane);
void f42_rdisplace(gfunc* node, short lane);
void f42_split_four(gfunc* node, short lane);
void f42_Cadd(gfunc* node, short lane);
void f42_splitAlternate(gfunc* node, short lane);
void f42_splitunitdisk(gfunc* node, short lane);
void f42_splitunitdisk_hook(gfunc* node, short message, double* a, double* b, double* c);

// Iterated complex maps (f42_complex_maps.cpp).
void f42_ComplexMap4(gfunc* node, short lane);
void f42_mandel2(gfunc* node, short lane);
void f42_mandel3(gfunc* node, short lane);
void f42_mandel3_hook(gfunc* node, short message, double* a, double* b, double* c);
void f42_mandel4(gfunc* node, short lane);
void f42_Escher(gfunc* node, short lane);
void f42_Escher_hook(gfunc* node, short message, double* a, double* b, double* c);
void f42_cexp(gfunc* node, short lane);
void f42_csin(gfunc* node, short lane);
void f42_moebius(gfunc* node, short lane);
void f42_moebius_hook(gfunc* node, short message, double* a, double* b, double* c);
void f42_cpower(gfunc* node, short lane);

// Compiled-tree holder (four_input_holders.cpp).
void f42_recurtree(gfunc* node, short lane);
void f42_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);
