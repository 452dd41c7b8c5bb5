// Evaluation functions and handler hooks of the f44 components (four
// inputs, four outputs), for the family table. Each hook answers only what
// its row cannot say.
#pragma once

#include "engine/core/node.h"

// Colour and alpha operations (f44_colour_alpha.cpp).
void f44_scale(gfunc* node, short lane);
void f44_offset(gfunc* node, short lane);
void f44_background_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_wmul(gfunc* node, short lane);
void f44_wmul_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_wcolorfade(gfunc* node, short lane);
void f44_wcolorfade_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_wblend(gfunc* node, short lane);
void f44_floor(gfunc* node, short lane);
void f44_floor_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_alphascale(gfunc* node, short lane);
void f44_wgrad(gfunc* node, short lane);
void f44_wgrad_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_contrast(gfunc* node, short lane);
void f44_contrast_hook(gfunc* node, short message, double* a, double* b, double* c);

// Tree structures (f44_trees.cpp).
void f44_trees(gfunc* node, short lane);

// Compiled-tree holder (four_input_holders.cpp).
void f44_recurtree(gfunc* node, short lane);
void f44_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// Memory components (four_input_memories.cpp).
void f44_memalpha(gfunc* node, short lane);
void f44_memalpha_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_memWadd(gfunc* node, short lane);
void f44_memmax(gfunc* node, short lane);
void f44_memmax_hook(gfunc* node, short message, double* a, double* b, double* c);
void f44_memadd(gfunc* node, short lane);
void f44_memfractadd(gfunc* node, short lane);
void f44_memfractadd_handler(gfunc* node, short message, double* a, double* b, double* c);
void f44_memdif(gfunc* node, short lane);
void f44_memdif_handler(gfunc* node, short message, double* a, double* b, double* c);
