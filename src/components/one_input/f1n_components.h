// Evaluation functions and handler hooks of the one-input components of two,
// three and four outputs (f12, f13, f14), for their family tables. The colour
// components that f13 and f14 share answer through the handlers of
// f1n_shared_handlers.h; each family keeps its own evaluation function.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

// f12: pairs (f12_components.cpp).
void f12_Constant(gfunc* node, short lane);
void f12_Constant_hook(gfunc* node, short message, double* a, double* b, double* c);
void f12_Modulo(gfunc* node, short lane);
void f12_Modulo_hook(gfunc* node, short message, double* a, double* b, double* c);
void f12_linearmotion(gfunc* node, short lane);
void f12_linearmotion_hook(gfunc* node, short message, double* a, double* b, double* c);
void f12_circularmotion(gfunc* node, short lane);
void f12_randommotion(gfunc* node, short lane);
void f12_randommotion_hook(gfunc* node, short message, double* a, double* b, double* c);
void f12_MathA(gfunc* node, short lane);
void f12_MathB(gfunc* node, short lane);
void f12_CubicFloor(gfunc* node, short lane);
void f12_derivative(gfunc* node, short lane);
void f12_derivative_hook(gfunc* node, short message, double* a, double* b, double* c);
void f12_QTModulo(gfunc* node, short lane);
void f12_QTModulo_hook(gfunc* node, short message, double* a, double* b, double* c);

// f13: colours and vectors (f13_components.cpp).
void f13_unpack(gfunc* node, short lane);
void f13_Constant(gfunc* node, short lane);
void f13_Constant_handler(gfunc* node, short message, double* a, double* b, double* c);
void f13_Constant_hook(gfunc* node, short message, double* a, double* b, double* c);
void f13_colorSines(gfunc* node, short lane);
void f13_neoncolor(gfunc* node, short lane);
void f13_halfplane(gfunc* node, short lane);
void f13_halfplane_hook(gfunc* node, short message, double* a, double* b, double* c);
void f13_plane(gfunc* node, short lane);
void f13_derivative(gfunc* node, short lane);
void f13_derivative_hook(gfunc* node, short message, double* a, double* b, double* c);

// The colour ramps shared by f13 and f14 (f1n_colour_ramps.cpp); their
// handlers are in f1n_shared_handlers.h.
void f13_randomcolor(gfunc* node, short lane);
void f14_randomcolor(gfunc* node, short lane);
void f13_shadecolor(gfunc* node, short lane);
void f14_shadecolor(gfunc* node, short lane);
void f13_huecolor(gfunc* node, short lane);
void f14_huecolor(gfunc* node, short lane);
void f13_gammacolor(gfunc* node, short lane);
void f14_gammacolor(gfunc* node, short lane);
void f13_KVgrad(gfunc* node, short lane);
void f14_KVgrad(gfunc* node, short lane);
void f13_indexgrad(gfunc* node, short lane);
void f14_indexgrad(gfunc* node, short lane);

// f14: colours with a fourth channel (f14_components.cpp).
void f14_unpack(gfunc* node, short lane);
void f14_Constant(gfunc* node, short lane);
void f14_Constant_handler(gfunc* node, short message, double* a, double* b, double* c);
void f14_halfplane(gfunc* node, short lane);
void f14_neoncolor(gfunc* node, short lane);
void f14_colorsine(gfunc* node, short lane);
void f14_colorsine_hook(gfunc* node, short message, double* a, double* b, double* c);
void f14_HarmonicSines(gfunc* node, short lane);
void f14_HarmonicSines_hook(gfunc* node, short message, double* a, double* b, double* c);
void f14_HSinesB(gfunc* node, short lane);
void f14_HSinesB_hook(gfunc* node, short message, double* a, double* b, double* c);
void f14_RndVLines(gfunc* node, short lane);
void f14_RndVLines_handler(gfunc* node, short message, double* a, double* b, double* c);
