// The rock basis procedures of the landscape themes and the noises and
// cells beneath them: the ridged value noise frandom3Dsaw, the banded
// density of the density themes, and the red-rock cells. The procedures
// follow the accumulating drivers' contract (accumulating_drivers.h):
// octave −1 writes the neutral result and weight, octave 0 sets them,
// later octaves add; the return value turns the point the other way.
#pragma once

#include <cstdint>

#include "noise/accumulating_drivers.h"
#include "noise/kv_tables.h"

// Value noise of the permutation (0..1023) less 512, plus a ridge along y:
// 256 where y is whole, −256 half-way between, with rounded ends. 0 beyond
// the 32-bit cell range.
double frandom3Dsaw(const KVtables* t, double x, double y, double z);

// The density of band n, about −1..1.
double LABTXT_density(const KVtables* t, int32_t n);
// The density at a real d: the bands ⌊d⌋ and ⌊d⌋ + 1 joined by a smooth
// step over the first two thirds of the band.
double theme_density(const KVtables* t, double d);

// Red rock cells, 0..1: by i only, and by i with a crack line (0.05)
// every 32 rows of j. k is not read.
double LABTXT_redrocks(const KVtables* t, int32_t i, int32_t j, int32_t k);
double LABTXT_redrocks2(const KVtables* t, int32_t i, int32_t j, int32_t k);

// The frandom3Dsaw rock family. fp1fractrocks leaves a running value in the
// lane's scratch [6] and always turns the other way.
int fp1fracturedrocksB(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                       short octave, double* out);
int fp1fracturedrocksC(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                       short octave, double* out);
int fp1fracturedrocksD(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                       short octave, double* out);
int fp1Erosion(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp, short octave,
               double* out);
int fp1fractrocks(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                  short octave, double* out);
// Red rocks in cells: reads scratch [0] (cell strength P: none from 1 up)
// and [1] (octave 0's noise factor Q).
int fp1fracturedRedRock(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                        short octave, double* out);
// White rocks with cracks: reads scratch [0] (crack gain P) and [1] (the
// share Q of the minimum in octaves 1..3).
int fp1fracturedWrock(fractalsinfos* fi, double x, double y, double z, double param, double* weight, double amp,
                      short octave, double* out);
