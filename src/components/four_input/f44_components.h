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
