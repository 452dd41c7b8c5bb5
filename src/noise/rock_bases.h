// Basis procedures for the parametrised multifractal that shape rock height
// fields. Each octave reads the weight the previous octave left behind the
// weight pointer and leaves a new one, so the lower octaves decide how much
// detail the upper octaves add. They write nothing but that weight and,
// for the two that keep octave-0 values for later octaves, param1 and
// param2 of the lane's own record.
#pragma once

#include "noise/exact_math.h"
#include "noise/fractals_info.h"

// Sparse fractal rock; param is the sparseness threshold.
double fpnoise_sparcefractale(fractalsinfos* fi, double x, double y, double param, double* weight, short octave);
// Bubble rock; param is not read.
double fpnoise_bubblerock2D(fractalsinfos* fi, double x, double y, double param, double* weight, short octave);
// Lunar craters; param is the offset at octave 0 and the crater softening later.
double fpnoise_lunarrock2D(fractalsinfos* fi, double x, double y, double param, double* weight, short octave);
// Clusters of stones; param is not read. Keeps its slow fields of octave 0
// in param1 (threshold shift) and param2 (stone level).
double fpnoise_stonescluster(fractalsinfos* fi, double x, double y, double param, double* weight, short octave);
// Stratified rock cut by sharp faults; param is the ridge amount. Keeps
// 3·param of octave 0 in param1.
double fpnoise_sharpdrock(fractalsinfos* fi, double x, double y, double param, double* weight, short octave);
// Mountain ranges; param is the weight persistence.
double fpnoise_fridgedtomfe(fractalsinfos* fi, double x, double y, double param, double* weight, short octave);
