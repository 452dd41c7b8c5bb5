// Evaluation functions and handler hooks of the f33 components (three inputs,
// three outputs: a point of space or a colour), for the family table. Each
// hook answers only what its row cannot say.
#pragma once

#include "engine/core/node.h"

// Space transforms and rays (f33_transforms.cpp).
void f33_scale(gfunc* node, short lane);
void f33_scale_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_offset(gfunc* node, short lane);
void f33_rotate(gfunc* node, short lane);
void f33_rotate_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_normalize(gfunc* node, short lane);
void f33_sphere(gfunc* node, short lane);
void f33_sphere_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_tile(gfunc* node, short lane);
void f33_tile_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_PersPlane(gfunc* node, short lane);
void f33_PersPlane_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_PersSphere(gfunc* node, short lane);
void f33_PersTube(gfunc* node, short lane);
void f33_paramplane(gfunc* node, short lane);
void f33_paramface(gfunc* node, short lane);
void f33_paramplane_hook(gfunc* node, short message, double* a, double* b, double* c);

// Fields, the normal and the holder (f33_fields.cpp).
void f33_zcompare(gfunc* node, short lane);
void f33_levelset(gfunc* node, short lane);
void f33_levelset_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_3dfield(gfunc* node, short lane);
void f33_3dfield_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_2dfield(gfunc* node, short lane);
void f33_2dfield_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_derivative(gfunc* node, short lane);
void f33_derivative_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_recurtree(gfunc* node, short lane);
void f33_recurtree_hook(gfunc* node, short message, double* a, double* b, double* c);

// Packed RGB compositing and the memory components (f33_packed.cpp).
void f33_packedlerp(gfunc* node, short lane);
void f33_packedalpha(gfunc* node, short lane);
void f33_packedalpha_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_memPackedalpha(gfunc* node, short lane);
void f33_packedadd(gfunc* node, short lane);
void f33_packedmax(gfunc* node, short lane);
void f33_packedaddmul(gfunc* node, short lane);
void f33_packedmuladd(gfunc* node, short lane);
void f33_packedRndMix(gfunc* node, short lane);
// " Packed random Mix"'s work area on message 8: the threshold w0, the
// noise gain w1 and the noise frequency w2 (the spatial colour family's
// four-channel mix reads it too).
struct PackedRndMixWork {
    double w0, w1, w2;
};
// Answers for " Packed random Mix" from its f33 row, every message.
void f33_packedRndMix_handler(gfunc* node, short message, double* a, double* b, double* c);
void f33_packedRndMix_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_memmax(gfunc* node, short lane);
void f33_memmax_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_memmin(gfunc* node, short lane);
void f33_memmin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_memzmin(gfunc* node, short lane);
void f33_memzmin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_memdif(gfunc* node, short lane);
void f33_memadd(gfunc* node, short lane);
void f33_memadd_handler(gfunc* node, short message, double* a, double* b, double* c);

// Colour operations (f33_colour.cpp).
void f33_gamma(gfunc* node, short lane);
void f33_HLStransform(gfunc* node, short lane);
// Stores 31.875 times p1 at kMsgPrepare, so f33_HLStransform must not run before that message.
// With p1 = 1 a channel of 8 becomes 255, the top of the byte range the inputs are clamped to.
void f33_HLStransform_hook(gfunc* node, short message, double* a, double* b, double* c);
// Lightness and saturation are stretched about byte 127 and then clamped to 0..255: a gain of 1
// passes the value and a gain of 0 gives 127 for any finite input.
void f33_RGBtransform(gfunc* node, short lane);
// Stores 44.82421875 times p1 as degrees per hue unit. With p1 = 1 this undoes the scaling of
// f33_HLStransform: 360° leaves there as about 8.0314, and 8.0314 · 44.824 is 360 again.
void f33_RGBtransform_hook(gfunc* node, short message, double* a, double* b, double* c);
// The lightness weights 1.5, 2 and 1 sum to 4.5 and are multiplied by 2/9, so a grey keeps its
// level. p1 = 0 leaves the colour alone and p1 = 1 replaces it with weight times lightness.
void f33_colorize(gfunc* node, short lane);
// A negative balance lowers its own channel, a positive one lowers the other two. For example, red
// 1 and blue 0 give raw weights 1, 0.125, 0.125, which scale to about 1.706, 0.213, 0.213.
void f33_colorize_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_gaussian(gfunc* node, short lane);
// Picks the split loop only when the prepared w0 is exactly 0. With p1 = 0 and p2 = 0 a channel
// within 0..8 passes unchanged; with p1 = 0.5 the slope about 4 doubles, so 5 becomes 6 and 6
// becomes 8.
void f33_RGBContrast(gfunc* node, short lane);
void f33_RGBContrast_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_quantize(gfunc* node, short lane);
void f33_RGBdither(gfunc* node, short lane);
// Input 2 is mixed in before input 3, and the order matters: it may raise the maximum that input 3
// must beat. With inputs 1 and 2 both at 2, the maximum starts at 1.875, the rise is 0.125 and the
// second gradient is mixed in by half.
void f33_MAXtogradient(gfunc* node, short lane);
// Samples the palette at 0, 0.2, 0.4, 0.6, 0.8 and 1; successive pairs become the ends of the
// three gradients.
void f33_MAXtogradient_hook(gfunc* node, short message, double* a, double* b, double* c);
// The grey weights 6, 7 and 3 are sixteenths and sum to 1. For one grey input the grey equals the
// channel, so p1 drops out and only the scaling by p2 and the clamp remain.
void f33_saturation(gfunc* node, short lane);
// Reads h0 from a ColourShiftWork in the node's work area, which must therefore be filled before
// the first evaluation.
void f33_colorshift(gfunc* node, short lane);

// Distortions, mirrors and rotations chosen by a mode (f33_distorts.cpp).
void f33_distortnbend(gfunc* node, short lane);
void f33_distortnbend_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_MirrorsN(gfunc* node, short lane);
void f33_MirrorsN_hook(gfunc* node, short message, double* a, double* b, double* c);

// Vector noises and the cosine waves (f33_vector_noises.cpp).
void f33_random(gfunc* node, short lane);
void f33_random_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_fract(gfunc* node, short lane);
void f33_fract_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_multiperlin(gfunc* node, short lane);
void f33_multiperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_turbulence(gfunc* node, short lane);
void f33_turbulence_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_PerlinVecNoise(gfunc* node, short lane);
void f33_PerlinVecNoise_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_multifractal(gfunc* node, short lane);
void f33_multifractal_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_caustics(gfunc* node, short lane);
void f33_caustics_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_sines(gfunc* node, short lane);

// Solid colour textures (f33_solid_textures.cpp).
void f33_colorfractal(gfunc* node, short lane);
void f33_solidcolor2(gfunc* node, short lane);
void f33_spots3d(gfunc* node, short lane);
void f33_solidcolor4(gfunc* node, short lane);
void f33_solidcolor4_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_Bubbles(gfunc* node, short lane);
void f33_solidcolor5(gfunc* node, short lane);
void f33_solidcolor5_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_colorperlin(gfunc* node, short lane);
void f33_colorperlin_hook(gfunc* node, short message, double* a, double* b, double* c);
void f33_mondriancolor(gfunc* node, short lane);
