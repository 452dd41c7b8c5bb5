// The city kernels of " City Light and Reflection #": a street network
// laid over space and, per plot, the light-and-reflection twin of a
// building generator. They write the plot code into code[0] and read the
// detail flag code[1]; out[0] light, out[1] reflection; they return t.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

const KVtables* LABTXT3D_AR_cityA(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_cityB(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_cityC(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
