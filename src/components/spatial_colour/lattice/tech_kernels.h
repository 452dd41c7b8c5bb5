// The technical solid textures of " 3D Tech Noise #": cube grids, slabs,
// framed and ribbed cubes, 3D city blocks, stepped temples and signs, each
// returning the relief of the point and writing its colour code first
// (none reads the code word on entry); and the patchwork cities, which
// pick a building generator per plot of a street network. y is the
// vertical axis.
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

// Patchwork cities: streets and grounds from the city plans, a building
// generator per plot, handed the plot code in the code word.
double LABTXT3D_Patchwork_City1(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_Patchwork_City2(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_Patchwork_City3(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
