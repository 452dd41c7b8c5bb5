// Basis procedures of the displacement fractals: each runs one octave under
// an accumulating driver (MFPV2d_procptr) and moves a 2-vector, or (the two
// vector bases) gives the octave's vector to a vector multifractal. Octave −1
// asks for the start values the driver blends with octave 0 when even the
// first octave is beyond the frequency limit.
#pragma once

#include "noise/accumulating_drivers.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// Bubbles: the nearest of the jittered cell corners makes a dimple (x) and
// a rim (y). A point whose cell cannot be taken (non-finite, beyond 2^31)
// counts as at a corner: F1 = 0.
int fp3dBubbles(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                short octave, vec2* out);
// Cliffs: a steepened Perlin vector whose amplitude falls by octave (4, 3, 2).
int fpCliffChaos(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                 short octave, vec2* out);
// The z multifractal: a 2D Perlin vector (z is not read).
int fpZMFdisplace(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                  short octave, vec2* out);
// Rocky: rounded absolute values of a Perlin vector, by a shaped third channel.
int fpSierradisplace(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                     short octave, vec2* out);
// Balanced ridged: ridges of a Perlin vector, softly capped, by a shaped third channel.
int fpBridgeddisplace(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                      short octave, vec2* out);
// Silex: a smooth minimum of the running output and each octave's vector.
// Octave 0 keeps its vector in the lane's two parameter doubles.
int fpSilexdisplace(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                    short octave, vec2* out);
// The z multi Perlin: a plain sum of Perlin vectors.
int fpZmultiperlin(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                   short octave, vec2* out);
// Ocean wavelets (x) and foam (y); the foam's running factor lives in the
// lane's second parameter double.
int fpoceanwaveletsfoam(fractalsinfos* fi, double x, double y, double z, double param, double* scalar, double amp,
                        short octave, vec2* out);

// Vector bases (oz may be null; a third value is always 0).
void fp3dRidged(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz, double amp);
void f32mfractal(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz, double amp);

// The ocean's gradient noise: random vectors of the cell's corners dotted
// with the offsets, blended by (3 − 2f)·f². 0 where the cell cannot be taken.
double ocean_gradient_noise(const KVtables* t, double x, double y, double z);
// The wavelets' soft cap at 0.915: a parabola up to 0.9525 over 0.915..0.99.
double ocean_wavelet_cap(double r);
