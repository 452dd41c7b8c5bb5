// The three procedures of the planar rock, crater and volcano noises: the
// eroding basis of " Eroded Fractal", the crater kernel of " Craters" and
// the volcano region of " Volcanoes ".
#pragma once

#include <cstdint>

#include "noise/fractals_info.h"
#include "noise/kv_tables.h"
#include "platform/vec.h"

// The erosion basis for Multifractal2Dparam_procptr: octave 0 lays down a
// positive base (512·n), every later octave carves 0 or less, less where
// the carried weight is high and nothing once it has passed 1. param is the
// erosion level. Keeps its running scratch value in fi->scratch[0] from one
// octave of a sample to the next, so each lane erodes with its own.
double fpnoise_erodedfract(fractalsinfos* fi, double x, double y, double param, double* weight, short octave);

// Adds the crater of the cell (or sub-cell) holding (x, y) to *acc: a cell
// whose permutation value is above 200 is split into quarters, at most
// 3 − level times (once above level 3); a level-L cell holds a crater when
// its crater value is above 250·L − 250, which digs (e − 1)/L into *acc
// (−1/L at the centre). Cells are the floor of the coordinates. A level
// below 1 is taken as 1.
void RecurSpots2D(const KVtables* t, double x, double y, double* acc, int32_t level);

// The region procedure of the volcanoes: (u, v) in the region (−1..1), code
// the region's permutation value. Below 80 a lobed cone with a crater at
// its top, above 980 a caldera; either adds its profile × the region size
// (double 12 of record, as fregionJitterOverlap1 leaves it) to out->w and
// returns 1. Any other code, or a point outside the shape, adds nothing and
// returns 0.
int32_t frgnVolcano(fractalsinfos* fi, double u, double v, double param, int32_t code, vec3* record, vec4* out);
