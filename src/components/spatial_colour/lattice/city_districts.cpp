#include "components/spatial_colour/lattice/city_districts.h"

#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;

namespace {

bool bit3(int32_t v) { return (v & 8) != 0; }

// The reflection of the ground kinds LABTXT3D_AR_ground knows; 0 for the
// others.
double ground_reflection(int32_t g, int32_t x, int32_t z) {
    const bool G = (x & 7) == 0 || (z & 7) == 0;
    const bool both = bit3(x) && bit3(z);
    switch (g) {
        case 3: return G || both ? 0.0 : 2.0;
        case 4: return both ? 3.0 : 1.0;
        case 5: return G ? 0.5 : both ? 0.0 : 1.0;
        case 6: return in(x & 7, 2, 6) && in(z & 7, 2, 6) && bit3(x) != bit3(z) ? 1.0 : 0.0;
        case 10: return both ? 1.0 : 0.0;
        case 11: return bit3(x) == bit3(z) ? 1.0 : 0.0;
        default: return 0.0;
    }
}

}  // namespace

const KVtables* LABTXT3D_AR_ground(const KVtables* t, int32_t x, int32_t, int32_t z, vec3* out, int16_t code[2]) {
    out->x = 0.0;
    out->y = ground_reflection(code[0] & 15, x, z);
    return t;
}

const KVtables* LABTXT3D_AR_groundC(const KVtables* t, int32_t x, int32_t, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t g = code[0] & 15;
    double light = 0.0, reflection = 0.0;
    switch (g) {
        case 3: case 5: case 6: case 10: case 11: reflection = ground_reflection(g, x, z); break;
        case 4: reflection = bit3(x) != bit3(z) ? 3.0 : 1.0; break;
        case 9:
            if (LABTXT_TEK_groundmarks(t, x >> 1, z >> 1, nullptr) == 0.5) reflection = H2(t, z, x) / 2048.0;
            break;
        case 14: light = (z & 8) != 0 ? 1.0 : 0.0; break;
        default: break;
    }
    out->x = light;
    out->y = reflection;
    return t;
}
