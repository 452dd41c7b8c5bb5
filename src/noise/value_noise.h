// Value noise: every lattice point gets a pseudo-random value (or vector)
// from the tables, and a point's value is blended from the corners of its
// cell. Guarded members give 0 (zeros in every output) for coordinates
// beyond the 32-bit cell range, the empty sample and NaN; unguarded ones
// compute from the saturated cell.
#pragma once

#include "noise/exact_math.h"
#include "noise/kv_tables.h"

double frandom1D(const KVtables* t, double x);            // 0..1023, guarded
double frandom1D_balanced(const KVtables* t, double x);   // frandom1D − 511.5, guarded
double frandom1D_linear(const KVtables* t, double x);     // −511.5..511.5, linear, unguarded
double frandom1DUnit(const KVtables* t, double x);        // first components of the random vectors, guarded
double frandom2D(const KVtables* t, double x, double y);  // 0..1023
double frandom3D(const KVtables* t, double x, double y, double z);
double frandom2DUnit(const KVtables* t, double x, double y);       // −1..0.998
double frandom2DUnitgrain(const KVtables* t, double x, double y);  // 0..1
double frandom2D_Unitlinear(const KVtables* t, double x, double y);
double ftrirandom2D(const KVtables* t, double x, double y);            // triangles, unguarded
double ftrirandom3D(const KVtables* t, double x, double y, double z);  // triangles, unguarded
void frandom2DVector2D(const KVtables* t, double x, double y, double* ox, double* oy, double amp);
// oz must be given.
void frandom2DVector3D(const KVtables* t, double x, double y, double* ox, double* oy, double* oz, double amp);
// oz may be null: then only ox and oy are written.
void frandom3DVector3D(const KVtables* t, double x, double y, double z, double* ox, double* oy, double* oz, double amp);
void flinrandomVector(const KVtables* t, double x, double y, double* ox, double* oy, double amp);  // unguarded
// Smooth blend of a 3×3 grid of levels over the unit cell: c0 c1 c2 on the
// row v = 1, c3 c4 c5 at v = 0.5, c6 c7 c8 at v = 0.
double fPerlinLerp(double u, double v, short c0, short c1, short c2, short c3, short c4, short c5, short c6, short c7,
                   short c8);
