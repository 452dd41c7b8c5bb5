// The grounds of the 3D city districts in light and reflection: lawns,
// pavements and markings that reflect, and a lit strip. out[0] is the
// light, out[1] the reflection; code[0] holds the plot code, which they
// read and never write (nor code[1]). They return t.
#pragma once

#include "components/spatial_colour/lattice/lattice_kernel.h"

const KVtables* LABTXT3D_AR_ground(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
const KVtables* LABTXT3D_AR_groundC(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]);
