// The compiled-tree holders of the one-input families (id 127): " Line" of
// f11, and the unnamed holders of f12, f13 and f14.
#pragma once

#include "engine/core/node.h"

void f11_recurtree(gfunc* node, short lane);
void f11_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);
void f12_recurtree(gfunc* node, short lane);
void f12_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);
void f13_recurtree(gfunc* node, short lane);
void f13_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);
void f14_recurtree(gfunc* node, short lane);
void f14_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);
