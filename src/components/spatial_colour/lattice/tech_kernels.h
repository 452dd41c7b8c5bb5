// The technical solid textures of " 3D Tech Noise #": cube grids, slabs,
// framed and ribbed cubes, 3D city blocks, stepped temples and signs. Each
// returns the relief of the point and writes its colour code first; none
// reads the code word on entry. y is the vertical axis.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

double LABTXT3D_A(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_CubeGrid(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_TA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_TB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_TC(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_City(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_Mayan(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_ASigns(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_BSigns(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
