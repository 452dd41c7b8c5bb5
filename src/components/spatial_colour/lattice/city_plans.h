// City plans seen from above: a grid of streets around 32-unit blocks,
// cross streets through some blocks, 16-unit plots and on each plot a
// building given as a roof height (streets below zero). The code carries
// the block kind and a plot hash, or −1 on a street body and −2 on a street
// centre line. Also the street masks that give the 3D cities their plot
// codes, the ground markings and the ground kernels of the city plots.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

// Half-resolution plans: roof heights, rim −0.25 (A) and −0.0125 (B).
double LABTXT_CityA(const KVtables* t, int32_t x, int32_t y, int16_t* code);
// The code is (c & 7) + 8·plot hash, at most 8191.
double LABTXT_CityB(const KVtables* t, int32_t x, int32_t y, int16_t* code);
// Full resolution; values are multiples of 0.125.
double LABTXT_InsectCity(const KVtables* t, int32_t x, int32_t y, int16_t* code);

// 2.0 on streets, 1.0 beside them, 0.0 inside the blocks; the code is −2,
// −1 or the block kind.
double LABTXT_StreetsMask(const KVtables* t, int32_t x, int32_t y, int16_t* code);
// Ground markings on 16-unit cells, 0..1; code may be null.
double LABTXT_TEK_groundmarks(const KVtables* t, int32_t x, int32_t y, int16_t* code);
// 0.0 on the drawn edges of 32-unit cells, 1.0 elsewhere.
double LABTXT_TEK_randomEdges(const KVtables* t, int32_t x, int32_t y);
// −2 on a street centre line, else the block kind.
int32_t LABTXT_StreetsFlags(const KVtables* t, int32_t x, int32_t y);
// On plot-cell coordinates (a, b): −1.0 with code −2 on streets, 1.0 with
// the plot code on plots. The fourth and fifth arguments are not used.
double StreetsNetworkMask(const KVtables* t, int32_t a, int32_t b, int32_t unused, void* unusedData, int16_t* code);

// Ground of a city plot (lawns, pavements, parks, plazas, markings): the
// code word holds the plot code on entry and the colour code on return.
// Density 0.0 (groundC3 hands g = 9 on to the ground markings).
double LABTXT3D_groundC2(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTXT3D_groundC3(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
