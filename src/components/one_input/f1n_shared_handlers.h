// Handlers shared by the colour components of f13 and f14: one handler per
// component, answering for both families from the row of the node it is sent to.
#pragma once

#include "engine/core/node.h"

void f1n_randomcolor_handler(gfunc* node, short message, double* a, double* b, double* c);
void f1n_shadecolor_handler(gfunc* node, short message, double* a, double* b, double* c);
void f1n_huecolor_handler(gfunc* node, short message, double* a, double* b, double* c);
void f1n_gammacolor_handler(gfunc* node, short message, double* a, double* b, double* c);
void f1n_KVgrad_handler(gfunc* node, short message, double* a, double* b, double* c);
void f1n_indexgrad_handler(gfunc* node, short message, double* a, double* b, double* c);
