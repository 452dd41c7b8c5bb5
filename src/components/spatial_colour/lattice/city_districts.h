// The 3D city districts: given a lattice point and a plot code, the
// building (a generator chosen from the plot code) or the ground (lawns,
// pavements, parks, street marks) that stands there. Density kernels take
// the plot code in the code word and leave the colour code; their light-
// and-reflection twins take it in code[0] and write neither code word.
// out[0] is the light, out[1] the reflection; they return t.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

// Neither light nor reflection: empty plots and streets.
inline const KVtables* no_light(const KVtables* t, vec3* out) {
    out->x = 0.0;
    out->y = 0.0;
    return t;
}

const KVtables* LABTXT3D_AR_ground(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_groundC(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);

// The four districts, each a different mix of buildings.
double LABTexture_City1(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTexture_City2(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTexture_City3(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);
double LABTexture_CityClassic(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code);

const KVtables* LABTextureAR_City1(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTextureAR_City2(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTextureAR_City3(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTextureAR_CityClassic(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                         int16_t code[2]);
