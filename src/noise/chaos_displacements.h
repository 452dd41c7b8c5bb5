// The vector bases and the smooth-maximum octave driver of the chaos and
// ridged displacements: each basis writes its octave's vector, already
// multiplied by the amplitude, into *ox and *oy.
#pragma once

#include "noise/kv_tables.h"
#include "noise/octave_drivers.h"
#include "platform/vec.h"

// The smooth maximum of A and r with the knee width k: A while r is more
// than k/4 below A, r once it is k/4 above, a parabola joining them between;
// r when k ≤ 0.
double smooth_max(double a, double r, double k);

// Octaves combined by the smooth maximum of the running sum (plus a quarter
// of each octave) and the octave itself; each octave turns 30° about the
// phase point and feeds the previous sum back into the sample point. Runs
// at most `octaves` octaves (kept at most kMaxOctaves); the octave that
// crosses the limit is faded and ends the sum. A first frequency at or
// beyond the fade's reach (limit × the lacunarity) gives (0, 0), as does an
// octave count of 0 or less. The result is out.x and out.y.
void turbulence2DVectorMAX(const KVtables* t, VectorNoiseProc2D basis, double x, double y, double frequency,
                           double limit, double amplitude, double phase, double gain, double feedback, vec3* out,
                           short octaves);

// The per-component shapes of the three bases below, before the amplitude.
double ceil_step(double n);       // fcubicCeil: −0.5 up to n = −0.5, a smooth step, 0.5 from n = 0.5
double soft_threshold(double n);  // ftnoise: 0 up to |n| = 1.6875, |n| − 1.75 from 1.8125
double ridge_profile(double n);   // the ridged basis: 0.225625 at 0, 0 from |n| = 5

// Clamped smooth steps of a Perlin vector (between −0.5 and 0.5 before the amplitude).
void fcubicCeil(const KVtables* t, double x, double y, double* ox, double* oy, double amplitude);
// Soft thresholds of a Perlin vector: 0 while |n| is small, growing beyond
// 1.75, with a smooth knee between 1.6875 and 1.8125.
void ftnoise(const KVtables* t, double x, double y, double* ox, double* oy, double amplitude);
// Ridges of a Perlin vector: amplitude·0.225625 where the noise is 0,
// falling to 0 at |n| = 5.
void fPerlinNoise2DVector2D_ridged(const KVtables* t, double x, double y, double* ox, double* oy, double amplitude);
