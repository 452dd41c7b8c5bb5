// Evaluation functions and handler hooks of the f43 components (four
// inputs, three outputs), for the family table. Each hook answers only what
// its row cannot say.
#pragma once

#include "engine/core/node.h"

// Packed compositing and depth sorts (f43_packed.cpp).
void f43_zcompare(gfunc* node, short lane);
// A wins only with a strictly smaller w, so equal or NaN w values give B; below packing flag 2 the
// scalar inputs serve as greys.
void f43_packedRGBzsort(gfunc* node, short lane);
// With p1 = 0.25, a front B channel of 4 over an A channel of 8 gives 4 + (8 − 4)·0.25 = 5.
void f43_packedRGBzsortblend(gfunc* node, short lane);
void f43_packedalpha_mul(gfunc* node, short lane);
void f43_packedmul_alpha(gfunc* node, short lane);
// Must have answered kMsgPrepare before f43_packedmul_alpha runs, which takes T and F from the
// node's work area, not from the parameters; 0.5 and 0.5 store T = 4, F = 4 and T + F = 8.
void f43_packedmul_alpha_hook(gfunc* node, short message, double* a, double* b, double* c);
void f43_packedalpha_add(gfunc* node, short lane);
void f43_packedlerp_alpha(gfunc* node, short lane);
// At p3 = 1 a w of 4 leaves the sum as it is, and 8 or more doubles it.
void f43_packedaddadd_mul(gfunc* node, short lane);
void f43_packedlerpmul(gfunc* node, short lane);
void f43_packedaddmul_add(gfunc* node, short lane);
void f43_packedmuladd_mul(gfunc* node, short lane);
// The w weight comes before the C step, so C itself is never weighted.
void f43_packedblend(gfunc* node, short lane);

// Colour and w compositing (f43_colour.cpp).
void f43_RGBmix(gfunc* node, short lane);
void f43_RGBmul(gfunc* node, short lane);
void f43_rgbalpha(gfunc* node, short lane);
void f43_RGBlerp(gfunc* node, short lane);
// Shared by the RGB Mix, Multiply and Interpolate rows, so a change here reaches all three.
void f43_clear_inner_tree_hook(gfunc* node, short message, double* a, double* b, double* c);
void f43_rgbalpha_hook(gfunc* node, short message, double* a, double* b, double* c);
void f43_wadd(gfunc* node, short lane);
void f43_wscale(gfunc* node, short lane);
void f43_wscale_hook(gfunc* node, short message, double* a, double* b, double* c);
void f43_wrotate(gfunc* node, short lane);
void f43_wcolorshift(gfunc* node, short lane);
void f43_wcolorshift_hook(gfunc* node, short message, double* a, double* b, double* c);
void f43_wcolorfade(gfunc* node, short lane);
void f43_wcolorfade_hook(gfunc* node, short message, double* a, double* b, double* c);
void f43_mul(gfunc* node, short lane);
void f43_div(gfunc* node, short lane);

// w space distorts (f43_wdisplaces.cpp).
void f43_wdisplaces(gfunc* node, short lane);
void f43_wdisplaces_hook(gfunc* node, short message, double* a, double* b, double* c);
double f43_wdisplaces_smooth(double v);

// Compiled-tree holder (four_input_holders.cpp).
void f43_recurtree(gfunc* node, short lane);
void f43_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// Memory components (four_input_memories.cpp).
void f43_memadd(gfunc* node, short lane);
// A full handler rather than a hook: its row names it in place of the family handler.
void f43_memadd_handler(gfunc* node, short message, double* a, double* b, double* c);
void f43_memmax(gfunc* node, short lane);
void f43_memalpha(gfunc* node, short lane);
void f43_memwmin(gfunc* node, short lane);
void f43_memwmax(gfunc* node, short lane);
void f43_memwmax_hook(gfunc* node, short message, double* a, double* b, double* c);

// Loopers (f43_loopers.cpp).
void f43_iterator(gfunc* node, short lane);
void f43_iteratorB(gfunc* node, short lane);
// Iterations 2 runs the body 2 + 4 + 8 = 14 times, and each further step roughly doubles that.
void f43_crossiterator(gfunc* node, short lane);
// Serves all three loopers, which run the body list it builds on kMsgCompile.
void f43_looper_hook(gfunc* node, short message, double* a, double* b, double* c);

// Tree structures (f43_tree_structures.cpp).
void f43_wtreestruct(gfunc* node, short lane);
void f43_wtreestruct_hook(gfunc* node, short message, double* a, double* b, double* c);
