// Octave drivers: sums of octaves of a basis noise handed in by pointer,
// with the lane's octave settings. Every driver stops at the caller's
// frequency limit and fades the octave that crosses it, so octaves fade in
// continuously as the frequency grows; the point moves between octaves so
// the lattices of successive octaves do not line up.
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"
#include "platform/math_constants.h"
#include "platform/vec.h"

// Basis procedures, by the driver's dimension.
using NoiseProc1D = double (*)(const KVtables*, double x);
using NoiseProc2D = double (*)(const KVtables*, double x, double y);
using NoiseProc3D = double (*)(const KVtables*, double x, double y, double z);
// Writes the octave's vector, already multiplied by amp (it does not add);
// the 3D form must accept a null oz and then write only ox and oy.
using VectorNoiseProc2D = void (*)(const KVtables*, double x, double y, double* ox, double* oy, double amp);
using VectorNoiseProc3D = void (*)(const KVtables*, double x, double y, double z, double* ox, double* oy, double* oz,
                                   double amp);
// Returns the octave's value before the amplitude; reads the weight the
// previous octave left and stores a new one. Octaves count from 0.
using FpnoiseProc2D = double (*)(fractalsinfos*, double x, double y, double param, double* weight, short octave);
using FpnoiseProc3D = double (*)(fractalsinfos*, double x, double y, double z, double param, double* weight,
                                 short octave);
// Adds its octave's colour, weighted by fade, into the colour record.
using RGBNoiseProc = void (*)(const KVtables*, double x, double y, double fade, double param, double* weight,
                              short octave, vec3* colour);

// Frequency ratios and fade divisors fixed in some drivers; the divisor
// (L − 1)/L makes the fade reach 0 exactly at limit × L.
inline constexpr double kLacunarity1 = 2.0943951024;
inline constexpr double kBandlimit1 = 0.5225351707258652;
inline constexpr double kLacunarity2 = 2.1;
inline constexpr double kBandlimit2 = 0.5238095238095238;
// Octaves whose amplitude falls below this are not worth a basis call.
inline constexpr double kAmpThreshold = 1e-7;

// The fade of the octave whose frequency f first exceeds limit.
inline double octave_fade(double f, double limit, double divisor) { return 1.0 - (f - limit) / (f * divisor); }

// Puts the lane's settings back to their defaults; flag, octaves, colors,
// the further pointer and tables are left alone.
void Korvane_DefaultFractGlobals(fractalsinfos* f);

// fBm. The 1D driver uses the fixed lacunarity; 2D and 3D read the lane's.
double fractal1D_procptr(fractalsinfos* fi, NoiseProc1D basis, double x, double f, double limit, double amp,
                         double shift, double gain);
double fractal2D_procptr(fractalsinfos* fi, NoiseProc2D basis, double x, double y, double f, double limit, double amp,
                         double shift, double gain);
double fractal3D_procptr(fractalsinfos* fi, NoiseProc3D basis, double x, double y, double z, double f, double limit,
                         double amp, double shift, double gain);

// Vector fBm: sums in ox, oy (and oz when given).
void fractal2DVector_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f, double limit,
                             double amp, double shift, double gain, double* ox, double* oy);
void fractal3DVector_procptr(fractalsinfos* fi, VectorNoiseProc3D basis, double x, double y, double z, double f,
                             double limit, double amp, double shift, double gain, double* ox, double* oy, double* oz);

// Domain-warped turbulence: each octave samples the basis at a point moved
// by warp times the running sum.
void turbulence2DVector_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f, double limit,
                                double amp, double shift, double gain, double warp, vec3* out);
void turbulence2DVectorNr_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f,
                                  double limit, double amp, double shift, double gain, double warp, vec3* out);
void turbulence3DVector_procptr(fractalsinfos* fi, VectorNoiseProc3D basis, double x, double y, double z, double f,
                                double limit, double amp, double shift, double gain, double warp, vec3* out);

// Multiplicative multifractals.
double Multifractal2D_procptr(fractalsinfos* fi, NoiseProc2D basis, double x, double y, double f, double limit,
                              double amp, double gain, double mix);
double Multifractal2D_unbal_procptr(fractalsinfos* fi, NoiseProc2D basis, double x, double y, double shift, double f,
                                    double limit, double amp, double wscale, double gain, double mix);

// Parametrised multifractals: the basis carries a weight between octaves.
double Multifractal2Dparam_procptr(fractalsinfos* fi, FpnoiseProc2D basis, double x, double y, double shift,
                                   double param, double f, double limit, double amp, double gain);
double Multifractal3Dparam_procptr(fractalsinfos* fi, FpnoiseProc3D basis, double x, double y, double z, double shift,
                                   double param, double f, double limit, double amp, double gain);
// At most seven octaves; always returns 0, the colour is the result.
double RGBMultifractal2Dparam_procptr(fractalsinfos* fi, RGBNoiseProc basis, double x, double y, double shift,
                                      double param, double f, double limit, double amp, double gain, vec3* colour);

// Vector multifractals: the next octave's amplitude follows the length of this one's vector.
void Multifractal2DVector_procptr(fractalsinfos* fi, VectorNoiseProc2D basis, double x, double y, double f,
                                  double limit, double amp, double shift, double gain, double mix, double scale,
                                  double* ox, double* oy);
void Multifractal3DVector_procptr(fractalsinfos* fi, VectorNoiseProc3D basis, double x, double y, double z, double f,
                                  double limit, double amp, double shift, double gain, double mix, double scale,
                                  vec3* out);
