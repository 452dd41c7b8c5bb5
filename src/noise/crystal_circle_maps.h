// Crystal facets and circle maps: jittered cells whose points are placed by
// bits of the cell's permutation value. Every point lies up and to the
// right of its cell's centre, so only the sample's own cell and the three
// cells to its left and below are looked at.
#pragma once

#include "noise/exact_math.h"
#include "noise/kv_tables.h"

// The nearest cell's value perm[p]·scale, faded out from its point by mix.
double Jitter_Cristal(const KVtables* t, double x, double y, double scale, double mix);
// Distance to the nearest point (at most 1) at (x + offset, y + offset);
// writes the offset from it ((0, 0) when none is within 1).
double CristalMap(const KVtables* t, double x, double y, double* outX, double* outY, double offset);
// Writes the summed displacement of the circles covering (x + offset,
// y + offset); (0, 0) outside every circle.
void jitteredCircleMap(const KVtables* t, double x, double y, double* outX, double* outY, double offset);
// Writes (x, y) pushed away from the circle centres of the lattice scaled
// by frequency.
void jitteredCircleInverts(const KVtables* t, double x, double y, double* outX, double* outY, double k,
                           double frequency, double strength);
