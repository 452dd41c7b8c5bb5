// Evaluation functions and handler hooks of the f23 components built so far,
// for the family table.
#pragma once

#include "engine/core/node.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// Plain colours, gradients, Color Pyramids and the holder (f23_colours.cpp).
void f23_singleColor(gfunc* node, short lane);
// The lift y / 6 goes equally to all three channels and nothing is clamped: for the colour (8, 0,
// 0), x = −3 with y = 0 gives (0, 4, 4).
void f23_rgbShade(gfunc* node, short lane);
void f23_ColorShade(gfunc* node, short lane);
// Writes the clamped p3 back into the parameter, so the weights p3 and 1 − p3 used by the
// evaluation stay within 0..1. The first parameter is in radians: 1.0 gives hues 57 and 77.
void f23_ColorShade_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_ColorGradient(gfunc* node, short lane);
void f23_ColorKVgrad(gfunc* node, short lane);
void f23_ColorKVgrad_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_ColorKVgradB(gfunc* node, short lane);
void f23_ColorKVgradB_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_indexGradient(gfunc* node, short lane);
// A scaled y of 2.25 reads slot 2 and mixes in 0.15625 of slot 3; a negative one reads the current
// palette alone.
void f23_ColorKVYgrad(gfunc* node, short lane);
void f23_ColorKVYgrad_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_BezierGradient(gfunc* node, short lane);
void f23_BezierGradient_hook(gfunc* node, short message, double* a, double* b, double* c);
// The change to the high colour runs from y = x − 0.125 to y = x + 0.125; at y = x the two mix
// half and half.
void f23_MAXtogradient(gfunc* node, short lane);
// Samples the palette into four stops, so a changed palette shows only after the next prepare
// message.
void f23_MAXtogradient_hook(gfunc* node, short message, double* a, double* b, double* c);
// The phase is added again after each halving, and to x only: at x = 0 the octaves sample at 1,
// 1.5 and 1.75 times the phase.
void f23_ColorT6(gfunc* node, short lane);
// A second or third output the inner tree lacks is replaced by its first.
void f23_recurtree(gfunc* node, short lane);
void f23_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// The library slot " Indexed gradient" reads for its Gradient Index p3:
// trunc(p3) within 0..37, NaN giving 0.
int f23_gradient_index(double p3);
// The slot m in 0..39 and blend fraction f of " Y indexed gradient" for g ≥ 0.
void f23_y_index(double g, int* m, double* f);

// Packed operators (f23_packed.cpp) and the Looper (f23_looper.cpp).
void f23_packedlerp(gfunc* node, short lane);
void f23_zcompare(gfunc* node, short lane);
void f23_packedmul(gfunc* node, short lane);
void f23_packedmul_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_packedadd(gfunc* node, short lane);
void f23_packedmax(gfunc* node, short lane);
void f23_packedmax_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_packedmin(gfunc* node, short lane);
void f23_packedmin_hook(gfunc* node, short message, double* a, double* b, double* c);
// The first pass reuses the outputs F already holds for this block, so F must have been evaluated
// before. With Iterations 3 there are four passes but three new evaluations of F, and a counter
// starting at 0 leaves 3 × Count Multiplier in the third output. The counter rises after the body
// has run, so the body sees the same count as the outputs.
void f23_iterator(gfunc* node, short lane);
// Must run before the first evaluation, which walks the body list built here.
void f23_iterator_hook(gfunc* node, short message, double* a, double* b, double* c);

// Projections (f23_projections.cpp).
void f23_axono(gfunc* node, short lane);
void f23_zset(gfunc* node, short lane);
void f23_sphereproj(gfunc* node, short lane);
void f23_plane(gfunc* node, short lane);
void f23_plane_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_sphere(gfunc* node, short lane);
void f23_sphere_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_ellipsoid(gfunc* node, short lane);
void f23_tube(gfunc* node, short lane);
void f23_cubeskew(gfunc* node, short lane);
void f23_cube(gfunc* node, short lane);
void f23_cube_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_room(gfunc* node, short lane);
void f23_room_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_Pface(gfunc* node, short lane);
void f23_Pface_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_Pcube(gfunc* node, short lane);
void f23_Pcube_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_Proom(gfunc* node, short lane);
void f23_Proom_hook(gfunc* node, short message, double* a, double* b, double* c);

// Hue fields and " String noise" (f23_hues.cpp).
void f23_concentrichues(gfunc* node, short lane);
void f23_concentrichues_hook(gfunc* node, short message, double* a, double* b, double* c);
// The pull towards the band colour fades out linearly: with u = y·p3/π, half of it is left at |u|
// = 0.0625 and none from 0.125 on.
void f23_linearhues(gfunc* node, short lane);
void f23_linearhues_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_radialhues(gfunc* node, short lane);
// The last entry is copied from the first after the blending, so that both ends of the wheel match
// and no seam shows.
void f23_radialhues_hook(gfunc* node, short message, double* a, double* b, double* c);
// The blends are applied in order, so later colours cover earlier ones; where all three noises are
// 0 the weights are 0.5, 0.25 and 0.16.
void f23_randomhues(gfunc* node, short lane);
void f23_randomhues_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_strings(gfunc* node, short lane);
// Spaces the four hues 60° apart: a second parameter of 0.25 gives 450, reduced to 90, then 150,
// 210 and 270.
void f23_strings_hook(gfunc* node, short message, double* a, double* b, double* c);

// " Techno boxes" (f23_techno_boxes.cpp).
void f23_techno(gfunc* node, short lane);

// Colour noises (f23_colour_noises.cpp).
void f23_fract(gfunc* node, short lane);
void f23_bubbles(gfunc* node, short lane);
void f23_bubbles_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_multiperlin(gfunc* node, short lane);
void f23_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_multifractal(gfunc* node, short lane);
void f23_multifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_lunarrock(gfunc* node, short lane);
void f23_lunarrock_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_slopegrass(gfunc* node, short lane);
void f23_slopegrass_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_foliage(gfunc* node, short lane);
void f23_foliage_hook(gfunc* node, short message, double* a, double* b, double* c);
// The colour basis of " Lunar rocks" for the colour octave driver.
void rgblunarrock(const KVtables* t, double x, double y, double fade, double param, double* weight, short octave,
                  vec3* colour);

// Colour picture inputs (colour_pictures.cpp).
void f23_colorpict(gfunc* node, short lane);
void f23_colorpict_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_colorpictsym(gfunc* node, short lane);
void f23_colorpictsym_hook(gfunc* node, short message, double* a, double* b, double* c);
void f23_colorpicttile(gfunc* node, short lane);
void f23_colorpicttile_hook(gfunc* node, short message, double* a, double* b, double* c);
