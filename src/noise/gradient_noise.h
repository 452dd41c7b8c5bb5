// Gradient noise: each lattice point carries a gradient from the tables, a
// corner contributes the dot product of its gradient with the offset from
// the corner to the point, and the corners are blended with a fade. Results
// are not normalised. All members are guarded (0, or zeros in every output,
// beyond the 32-bit cell range, for the empty sample and for NaN) except
// fPerlinLFO.
#pragma once

#include "noise/exact_math.h"
#include "noise/kv_tables.h"

double fPerlinNoise1D(const KVtables* t, double x);                  // about ±256
double fPerlinNoise2D(const KVtables* t, double x, double y);        // up to about ±511
double fPerlinLFO(const KVtables* t, double x, double y);            // single fades, unguarded
double fPerlinNoise2D_cubed(const KVtables* t, double x, double y);  // mirrored cells
void fPerlinNoise2D_DBL(const KVtables* t, double x, double y, double* ox, double* oy, double amp);
// Three noises without amplitude; oz may be null.
void fPerlinNoise2DVector3D(const KVtables* t, double x, double y, double* ox, double* oy, double* oz);
double fUnitPerlinNoise2D(const KVtables* t, double x, double y);  // about −1..1
void fPerlinNoise2DVector2D(const KVtables* t, double x, double y, double* ox, double* oy, double amp);
double fUnitPerlinNoise3D(const KVtables* t, double x, double y, double z);  // about −1..1
double fPerlinNoise3D(const KVtables* t, double x, double y, double z);      // 512 × fUnitPerlinNoise3D
// oz may be null.
void fPerlinNoise3DVector3D(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz,
                            double amp);
double fRidgedPerlinNoise2D(const KVtables* t, double x, double y);  // 0..256
double fSRidgednoise(const KVtables* t, double x, double y);         // 0..256, rounded crest
double fsparcePerlinNoise2D(const KVtables* t, double x, double y, double threshold);
double fPerlinDunes(const KVtables* t, double x, double y, double a);
double fUnitPerlinSaw2D(const KVtables* t, double x, double y);
double fUnitPerlinCracks3D(const KVtables* t, double x, double y, double z);
// The ridge of the saw and crack noises across a cell fraction f: 0.5 at
// whole f, −0.5 at f = 0.5, a rounded tent between.
double saw_ridge(double f);
