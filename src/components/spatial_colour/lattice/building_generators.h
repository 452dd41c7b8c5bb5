// The building generators: kernels that fill one plot of a city with a
// building (storeys, slabs, piers, bays, window frames, glass, lit or dark
// rooms). The code word holds the plot code on entry; each returns the
// density of the point (0 empty air) and writes its colour code on every
// path. y is the vertical axis.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

double LABTXT3D_BuildA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildA4(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildAalt(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildD(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildE(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildF(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildI(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildV1(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildWA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildOthers(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BuildBGen(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_ClassicGen(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
// Composite blocks assembled from five of the others, handed on by a tail call.
double LABTXT3D_BuildComposites(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
