// The built f34 components: evaluation functions and the hooks their rows
// name for what a row cannot say.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

// Shapes and lines.
void f34_PolyN(gfunc* node, short lane);
void f34_PolyN_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_Circle(gfunc* node, short lane);
void f34_Circle_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_Line(gfunc* node, short lane);
void f34_Line_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_NeonLine(gfunc* node, short lane);
void f34_NeonLine_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_gaussian(gfunc* node, short lane);
void f34_gaussian_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_PolyB(gfunc* node, short lane);
void f34_PolyB_hook(gfunc* node, short message, double* a, double* b, double* c);

// The random polygons' accumulator and region procedure: cell (i, j) of the
// permutation perm at the local point (u, v) raised by w; returns 1 when its
// polygon covers the point, storing it when higher than what is stored
// (an equal height keeps the earlier polygon).
struct PolyAccumulator {
    int colour = -1;  // 0..2 a prepared colour, 3 grey, −1 none
    double cover = 0.0;
};
int f2dregionZPolyB(const uint32_t* perm, double u, double v, double w, int32_t i, int32_t j, PolyAccumulator& acc);

// Packed RGBA and depth compositing.
void f34_packedzBlend(gfunc* node, short lane);
void f34_packedzMax(gfunc* node, short lane);
void f34_packedzMax_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_packedlerp(gfunc* node, short lane);
void f34_packedmax(gfunc* node, short lane);
void f34_packedmax_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_packedacomp(gfunc* node, short lane);
void f34_packedacomp_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_packedmuladd(gfunc* node, short lane);
void f34_packedaddmul(gfunc* node, short lane);
void f34_packedzBlend_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_memPackzBlend(gfunc* node, short lane);
void f34_packedRndMix(gfunc* node, short lane);
void f34_packedMIN(gfunc* node, short lane);

// The looper and the compiled-tree holder.
void f34_iterator(gfunc* node, short lane);
void f34_iterator_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_recurtree(gfunc* node, short lane);
void f34_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);
