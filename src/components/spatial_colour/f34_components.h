// The built f34 components: evaluation functions and the hooks their rows
// name for what a row cannot say.
#pragma once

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
