/*
 * Lays a street network over x and z and lights each plot with the twin of one building generator.
 * Each kernel first gets the plot code, deals with streets and ground, then adds a hash of a much
 * larger region to the code to pick the generator, so equal codes can give different buildings in
 * different regions.
 */
#include "components/spatial_colour/lattice/city_lights.h"

#include "components/spatial_colour/lattice/building_lights.h"
#include "components/spatial_colour/lattice/city_districts.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;

const KVtables* LABTXT3D_AR_cityA(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    // Adding 15 before the shift rounds x / 16 up: x = 1 and x = 16 both fall in network cell 1.
    // This call must come first, as it sets the code everything below reads.
    StreetsNetworkMask(t, wadd(x, 15) >> 4, wadd(z, 15) >> 4, 0, nullptr, &code[0]);
    if (code[0] < 0) return no_light(t, out);
    const int32_t X = wadd(x, 11), Z = wadd(z, 11);
    // The hash changes every 2048 units of X and 512 of Z. The low four bits of d choose the case,
    // and bit 4 splits case 0.
    const int32_t d = code[0] + H2(t, X >> 11, Z >> 9);
    switch (d & 15) {
        case 0: return ((d & 16) != 0 ? LABTXT3D_AR_BuildV1 : LABTXT3D_AR_BuildAalt)(t, X, y, Z, out, code);
        case 1: return LABTXT3D_AR_BuildA4(t, X, y, Z, out, code);
        case 2: case 5:
            // Keeps the variant within 0..3 for this generator alone.
            code[0] = int16_t(code[0] & 3);
            return LABTXT3D_AR_BuildB(t, X, y, Z, out, code);
        case 6: case 13: return LABTXT3D_AR_BuildV1(t, X, y, Z, out, code);
        case 9: return LABTXT3D_AR_BuildA(t, X, y, Z, out, code);
        case 10: return LABTXT3D_AR_BuildE(t, X, y, Z, out, code);
        case 11: return LABTXT3D_AR_BuildI(t, X, y, Z, out, code);
        case 12: return LABTXT3D_AR_BuildD(t, X, y, Z, out, code);
        case 15: return LABTXT3D_AR_BuildF(t, X, y, Z, out, code);
        default: return no_light(t, out);  // 3, 4, 7, 8, 14: empty plots
    }
}

const KVtables* LABTXT3D_AR_cityB(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    StreetsNetworkMask(t, wadd(x, 15) >> 4, wadd(z, 15) >> 4, 0, nullptr, &code[0]);
    if (code[0] < 0) return no_light(t, out);
    const int32_t X = wadd(x, 11), Z = wadd(z, 11);
    // Ground reaches up to y = 7 here; a set detail flag leaves it dark.
    if (y <= 7) return code[1] != 0 ? no_light(t, out) : LABTXT3D_AR_ground(t, X, y, Z, out, code);
    static constexpr LatticeProcAR kPlots[16] = {
        LABTXT3D_AR_BuildA,      LABTXT3D_AR_BuildA4, LABTXT3D_AR_ClassicGen, LABTXT3D_AR_BuildD,
        LABTXT3D_AR_Composites,  LABTXT3D_AR_BuildB,  LABTXT3D_AR_BuildWA,    LABTXT3D_AR_BuildV1,
        LABTXT3D_AR_BuildBGen,   LABTXT3D_AR_BuildF,  LABTXT3D_AR_Composites, LABTXT3D_AR_BuildI,
        LABTXT3D_AR_BuildE,      LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildAalt,  LABTXT3D_AR_BuildAalt,
    };
    return kPlots[(code[0] + H2(t, Z >> 9, X >> 9)) & 15](t, X, y, Z, out, code);
}

const KVtables* LABTXT3D_AR_cityC(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t a = wadd(x, 12), b = wadd(z, 12);
    const int32_t f = LABTXT_StreetsFlags(t, a >> 4, b >> 4);
    const int32_t X = wadd(x, 11), Z = wadd(z, 11);
    // Streets are lit as ground at any height.
    if (f < 0 || y <= 0) {
        code[0] = int16_t(f);
        return LABTXT3D_AR_groundC(t, X, y, Z, out, code);
    }
    // For e = 70, e & 15 = 6 picks slot 3, LABTXT3D_AR_BuildE, and (e >> 5) & 7 = 2 makes the code
    // f + 3.
    const int32_t e = H2(t, a >> 8, b >> 8) + 4 + f;
    code[0] = int16_t(f + 1 + ((e >> 5) & 7));
    static constexpr LatticeProcAR kPlots[8] = {LABTXT3D_AR_BuildA, LABTXT3D_AR_BuildB, LABTXT3D_AR_BuildD,
                                                LABTXT3D_AR_BuildE, LABTXT3D_AR_BuildF, LABTXT3D_AR_BuildI,
                                                LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildAalt};
    return kPlots[(e & 15) >> 1](t, X, y, Z, out, code);
}
