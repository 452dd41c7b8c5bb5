// The light-and-reflection twins of the building generators: for the same
// lattice point and plot code (code[0]) they give the light L (lit windows
// and rooms, lamps) in out[0] and the reflection R (glass, glossy walls) in
// out[1]. code[1] is the detail flag: with 0 only a sparse pattern of lamps
// (or nothing), otherwise the whole building. They never write out[2] or
// code[1]; only the composite writes code[0], the plot of the twin it
// hands on to.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

const KVtables* LABTXT3D_AR_BuildA(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildA4(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildAalt(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                      int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildB(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildD(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildE(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildF(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildI(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildV1(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildWA(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildBGen(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                      int16_t code[2]);
const KVtables* LABTXT3D_AR_ClassicGen(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                       int16_t code[2]);
const KVtables* LABTXT3D_AR_Composites(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                       int16_t code[2]);
// Vertical strips of lit windows, and lit lower halves of window cells:
// light generators with no density twin.
const KVtables* LABTXT3D_AR_BuildVlines(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                        int16_t code[2]);
const KVtables* LABTXT3D_AR_BuildBW(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
