// The f34 octave textures, vegetation and tiles: evaluation functions and
// the hooks their rows name for what a row cannot say.
#pragma once

#include "engine/core/node.h"

// Rock and marble.
void f34_zgrainrock(gfunc* node, short lane);
void f34_zgrainrock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_zfiberrock(gfunc* node, short lane);
void f34_zfiberrock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_facetrocks(gfunc* node, short lane);
void f34_facetrocks_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_noiseG(gfunc* node, short lane);
void f34_noiseG_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_greenmarble(gfunc* node, short lane);
void f34_greenmarble_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_lunarrock(gfunc* node, short lane);
void f34_lunarrock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_Silexnoise(gfunc* node, short lane);
void f34_Silexnoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_granitrocks(gfunc* node, short lane);
void f34_granitrocks_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_zicecracks(gfunc* node, short lane);
void f34_zicecracks_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_futurB(gfunc* node, short lane);
void f34_futurB_hook(gfunc* node, short message, double* a, double* b, double* c);

// Bubbles and multifractals.
void f34_fractalbubbles(gfunc* node, short lane);
void f34_fractalbubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_multibubbles(gfunc* node, short lane);
void f34_multibubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_zmultifractal(gfunc* node, short lane);
void f34_zmultifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_multifractal(gfunc* node, short lane);
void f34_multifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_ridgedfractal(gfunc* node, short lane);
void f34_ridgedfractal_hook(gfunc* node, short message, double* a, double* b, double* c);

// Bushes and patchwork.
void f34_zgreenbushes(gfunc* node, short lane);
void f34_zgreenbushes_hook(gfunc* node, short message, double* a, double* b, double* c);
void f34_colorpatches(gfunc* node, short lane);
void f34_colorpatches_hook(gfunc* node, short message, double* a, double* b, double* c);

// Jitter tiles, leaves and grass.
void f34_Jitter(gfunc* node, short lane);
void f34_Jitter_hook(gfunc* node, short message, double* a, double* b, double* c);
// Runs leaves_sample over the block. The arrangement mode and the shape 0..9 travel as arguments
// beside LeavesWork and not inside it. The formula expects a non-empty point, so empty ones have
// to be dealt with before the call.
void f34_leaves(gfunc* node, short lane);
// On message 8 this prepares the LeavesWork that f34_leaves reads, with p1 and p3 within 0..1 and
// p2 at most 1. Message 8 therefore has to come before the evaluation.
void f34_leaves_hook(gfunc* node, short message, double* a, double* b, double* c);
// Runs grass_sample over the block. Unlike the leaves' formula, this one also needs the KVtables,
// and the lean amount p2 is passed on its own because GrassWork has no field for it.
void f34_JitterGrass(gfunc* node, short lane);
// On message 8 this prepares GrassWork for f34_JitterGrass. P and half describe the same cell, so
// a change to one must be carried into the other.
void f34_JitterGrass_hook(gfunc* node, short message, double* a, double* b, double* c);
