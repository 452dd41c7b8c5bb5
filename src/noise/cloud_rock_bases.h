// Basis procedures of the clouds, rocks and the ocean: craters, bubbles,
// flint, stone clusters on a plane, two cloud fields and the ocean's
// wavelets. The multifractal bases carry a weight between the octaves of
// one sample; the stone clusters and the altocumulus also share values with
// their component through the lane's scratch doubles.
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "platform/vec.h"

// Lane scratch slots: the altocumulus band value, the stone-cluster levels.
inline constexpr int kAltocumulusBandSlot = 0;
inline constexpr int kStoneLevelSlot1 = 0;
inline constexpr int kStoneLevelSlot2 = 1;

// 3D multifractal bases.
double lunarrock(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);
// 0 where |U| ≤ 0.4/2.7 at every octave.
double bubblerock(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);
// Reads the band value from the lane's scratch slot at octave 0.
double fpnoise3d_altocumulus(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);
double fpnoise3d_stratopuffycumulus(fractalsinfos* fi, double x, double y, double z, double h, double* weight,
                                    short octave);
// Flat water (r = 0.99) where the lattice cannot be taken; 0 with the weight
// kept where the crest falls below 0.
double oceanwavelets(fractalsinfos* fi, double x, double y, double z, double h, double* weight, short octave);

// Planar stones near a per-point stone level h; keeps the two levels of
// octave 0 in the lane's scratch slots for the later octaves.
double fpnoise_zstonescluster(fractalsinfos* fi, double x, double y, double h, double* weight, short octave);

// Flint: each octave can only lower the surface, with rounded edges. Out's
// first component is the surface; octave −1 writes (0.25, 0).
int fpsSilex(fractalsinfos* fi, double x, double y, double z, double h, double* scalar, double amp, short octave,
             vec2* out);
