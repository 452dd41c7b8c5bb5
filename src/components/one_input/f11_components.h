// Evaluation functions and handler hooks of the f11 components built so far,
// for the family table. Each hook answers only what its row cannot say
// (work values, conversions of older documents, mode-dependent sliders).
#pragma once

#include <cstdint>

#include "engine/core/node.h"

// Arithmetic and shaping (f11_shaping.cpp).
void f11_affine(gfunc* node, short lane);
// A hook gets no lane, unlike an evaluation function, so the work values it prepares belong to the
// node and serve all its lanes.
void f11_affine_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_power(gfunc* node, short lane);
void f11_power_hook(gfunc* node, short message, double* a, double* b, double* c);
// Declared without a hook, as are the next four, so their table rows have to describe them
// completely.
void f11_inverse(gfunc* node, short lane);
void f11_abs(gfunc* node, short lane);
void f11_clip(gfunc* node, short lane);
void f11_div(gfunc* node, short lane);
void f11_inversegauss(gfunc* node, short lane);
void f11_log(gfunc* node, short lane);
void f11_log_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_div2(gfunc* node, short lane);
void f11_cubicClip(gfunc* node, short lane);
void f11_cubicClip_hook(gfunc* node, short message, double* a, double* b, double* c);
// This and the two after it also rely on their rows alone; a work value or a conversion for one of
// them would need a new hook here and in the table.
void f11_sphere(gfunc* node, short lane);
void f11_Apwrx(gfunc* node, short lane);
void f11_offset(gfunc* node, short lane);
void f11_powerStep(gfunc* node, short lane);
void f11_powerStep_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_iabs(gfunc* node, short lane);
void f11_iabs_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_floor(gfunc* node, short lane);
void f11_sabs(gfunc* node, short lane);
void f11_sabs_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_plateau(gfunc* node, short lane);
void f11_split_stretch(gfunc* node, short lane);
void f11_split_stretch_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_contrast(gfunc* node, short lane);
void f11_contrast_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_slidemirror(gfunc* node, short lane);
void f11_slidemirror_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_squarefloor(gfunc* node, short lane);
void f11_squarefloor_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_smoothfloor(gfunc* node, short lane);
void f11_smoothfloor_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_Constant(gfunc* node, short lane);
void f11_Constant_hook(gfunc* node, short message, double* a, double* b, double* c);

// Math tools # (f11_math_tools.cpp).
void f11_Mathutils(gfunc* node, short lane);
void f11_Mathutils_hook(gfunc* node, short message, double* a, double* b, double* c);

// Waves (f11_waves.cpp).
void f11_Sine(gfunc* node, short lane);
void f11_Sine_hook(gfunc* node, short message, double* a, double* b, double* c);
// No hook carries this wave's name, but the group also has a shared message 9 hook for frequencies
// in multiples of π, so look at the table row before changing how the frequency is read.
void f11_xplusASine(gfunc* node, short lane);
void f11_powerSin(gfunc* node, short lane);
void f11_powerSin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_gauss(gfunc* node, short lane);
void f11_gauss_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_sawWave(gfunc* node, short lane);
void f11_sawWave_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_EnvSine(gfunc* node, short lane);
void f11_ArchWave(gfunc* node, short lane);
void f11_sinc(gfunc* node, short lane);
void f11_sinc_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_grains(gfunc* node, short lane);
void f11_grains_hook(gfunc* node, short message, double* a, double* b, double* c);
// Components that cut a value into cells can take index and fraction from cell_hash.h, where a
// negative whole value belongs to the cell below: −2 lies in cell −3 with fraction 1.
void f11_tile(gfunc* node, short lane);
void f11_tile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_saw(gfunc* node, short lane);
void f11_saw_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_modulo(gfunc* node, short lane);
void f11_modulo_hook(gfunc* node, short message, double* a, double* b, double* c);
// Needs the 64 semitone numbers that message 8 prepares, so that message has to come before the
// first evaluation.
void f11_semitonesSeq(gfunc* node, short lane);
void f11_semitonesSeq_hook(gfunc* node, short message, double* a, double* b, double* c);
// Message 9 of the waves whose frequency became a multiple of π after version 15.
void f11_pi_frequency_hook(gfunc* node, short message, double* a, double* b, double* c);

// Noises and random values (f11_noises.cpp).
void f11_random(gfunc* node, short lane);
void f11_random_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_randomize(gfunc* node, short lane);
void f11_randomize_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_fractalnoise(gfunc* node, short lane);
void f11_fractalnoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_periodRnd(gfunc* node, short lane);
void f11_periodRnd_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_discretRandom(gfunc* node, short lane);
void f11_discretRandom_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_multiperlin(gfunc* node, short lane);
void f11_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_linrandom(gfunc* node, short lane);
void f11_linrandom_hook(gfunc* node, short message, double* a, double* b, double* c);

// Steps and pulses (f11_steps.cpp).
void f11_quantize(gfunc* node, short lane);
void f11_quantize_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_smoothsteps(gfunc* node, short lane);
void f11_smoothsteps_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_techWave(gfunc* node, short lane);
void f11_techWave_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_Vsteps(gfunc* node, short lane);
void f11_Vsteps_hook(gfunc* node, short message, double* a, double* b, double* c);
// Has the same signature as the hook above, so the compiler accepts either one in place of the
// other; check which of them a table or caller expects.
void f11_Vsteps_handler(gfunc* node, short message, double* a, double* b, double* c);

// Memories (f11_memories.cpp). The three named handlers answer from the f11
// rows for a node of any family: the memory components of f33, f43 and f44
// pass every message to them.
void f11_memmax(gfunc* node, short lane);
void f11_memmin(gfunc* node, short lane);
// The running sum has to live in the lane's outputs: when a derivative re-runs its upstream nodes,
// those outputs are what it saves and puts back for loop ends. State kept elsewhere would be added
// to once more on each re-run.
void f11_memadd(gfunc* node, short lane);
void f11_memadd_hook(gfunc* node, short message, double* a, double* b, double* c);
// Because nodes of f33, f43 and f44 reach this too, it cannot assume that the node's own family
// row is the f11 one, and a change to its answers affects those families as well.
void f11_memadd_handler(gfunc* node, short message, double* a, double* b, double* c);
void f11_memdif(gfunc* node, short lane);
void f11_memdif_hook(gfunc* node, short message, double* a, double* b, double* c);
void f11_memdif_handler(gfunc* node, short message, double* a, double* b, double* c);
void f11_memfractadd(gfunc* node, short lane);
void f11_memfractadd_hook(gfunc* node, short message, double* a, double* b, double* c);
// As with the other two handlers, its callers pass on every message, including those the hook has
// no answer for.
void f11_memfractadd_handler(gfunc* node, short message, double* a, double* b, double* c);

// Iterations and the infinity gate (f11_loops.cpp).
void f11_rcounter(gfunc* node, short lane);
void f11_rcounter_hook(gfunc* node, short message, double* a, double* b, double* c);
// Elsewhere NaN and ±∞ samples are turned into gINFINITY, for example by copy_input, so a change
// to the gate has to keep to that same marker.
void f11_infgate(gfunc* node, short lane);
void f11_infgate_hook(gfunc* node, short message, double* a, double* b, double* c);

// Derivatives (f11_derivatives.cpp).
void f11_Bump(gfunc* node, short lane);
// Message 7 is where a derivative builds its dependency list. The list holds node indices in
// evaluation order, so it has to be built again after the connections upstream change.
void f11_Bump_hook(gfunc* node, short message, double* a, double* b, double* c);
// The helpers give moved values, not slopes: f0 has to be subtracted and the result divided by
// kDifferenceStep. A change of 3e-6 over the step of 1e-6 is a slope of 3.
void f11_gradient(gfunc* node, short lane);
void f11_gradient_hook(gfunc* node, short message, double* a, double* b, double* c);
// Each difference evaluates the whole upstream list again for the lane, so the cost grows with
// both the number of differences and the size of the tree above the node.
void f11_slope(gfunc* node, short lane);
void f11_slope_hook(gfunc* node, short message, double* a, double* b, double* c);

// The semitone numbers Semitones Seq prepares on message 8 (64 entries).
const uint16_t* f11_semitones_table(const gfunc* node);
