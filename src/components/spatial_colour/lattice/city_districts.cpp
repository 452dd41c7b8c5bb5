/*
 * Turns a lattice point and a plot code into the building or ground that stands there. The density
 * kernels settle streets and ground first, by the signs of the code and of y, then read a selector
 * from the bits above the low three and call that slot of a generator table, usually with the low
 * three bits as variant. The light twins choose in a similar way but leave the caller's code pair
 * as it was. For City2, City3 and CityClassic the two tables agree slot for slot, so a change to
 * one belongs in the other too, or a building gets another one's light.
 */
#include "components/spatial_colour/lattice/city_districts.h"

#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/building_lights.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/lattice_arith.h"
#include "components/spatial_colour/lattice/street_marks.h"
#include "components/spatial_colour/lattice/tech_kernels.h"

using namespace lattice;

namespace {

// True in the upper half of each 16-unit period. The bit test also works below zero: -1 has v & 15
// = 15 and counts as upper.
bool bit3(int32_t v) { return (v & 8) != 0; }

// The reflection of the ground kinds LABTXT3D_AR_ground knows; 0 for the
// others.
double ground_reflection(int32_t g, int32_t x, int32_t z) {
    const bool G = (x & 7) == 0 || (z & 7) == 0;
    // One quarter of each 16-unit square, where x and z are both in their upper half.
    const bool both = bit3(x) && bit3(z);
    switch (g) {
        case 3: return G || both ? 0.0 : 2.0;
        case 4: return both ? 3.0 : 1.0;
        case 5: return G ? 0.5 : both ? 0.0 : 1.0;
        // Pads five units wide in the middle of alternate 8-unit cells, like a chessboard: x = 3,
        // z = 11 reflects, x = 3, z = 3 does not.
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
    // The mask also folds street codes onto plot kinds: -2 & 15 = 14, so a street centre shares
    // the light stripes of kind 14, while -1 gives 15 and stays dark.
    const int32_t g = code[0] & 15;
    double light = 0.0, reflection = 0.0;
    switch (g) {
        case 3: case 5: case 6: case 10: case 11: reflection = ground_reflection(g, x, z); break;
        case 4: reflection = bit3(x) != bit3(z) ? 3.0 : 1.0; break;
        case 9:
            // LABTXT_TEK_groundmarks returns exactly 0.5 only where it draws neither line nor
            // mark, so bare ground gets a hashed reflection and painted ground none. The halved
            // coordinates match those LABTXT3D_groundC3 uses for kind 9.
            if (LABTXT_TEK_groundmarks(t, x >> 1, z >> 1, nullptr) == 0.5) reflection = H2(t, z, x) / 2048.0;
            break;
        case 14: light = (z & 8) != 0 ? 1.0 : 0.0; break;
        default: break;
    }
    out->x = light;
    out->y = reflection;
    return t;
}

namespace {

// Above ground the districts hand the point, moved 11 units into the plot
// grid, to the generator of the selector, with the variant L & 7.
double build_plot(const KVtables* t, LatticeProc3D generator, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = int16_t(*code & 7);
    // The mask has already removed the selector from *code, so the caller must pick the generator
    // from its saved L. L = 43 splits into selector 5 and variant 3.
    return generator(t, wadd(x, 11), y, wadd(z, 11), code);
}

// BuildE at half resolution.
double build_e_half(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = int16_t(*code & 7);
    // The move of 11 comes before the halving, so it is still 11 units of the full-size plot grid;
    // halving first would shift the building off its plot.
    return LABTXT3D_BuildE(t, wadd(x, 11) >> 1, y >> 1, wadd(z, 11) >> 1, code);
}

// Streets below ground of City2 and CityClassic: the street marks' code,
// its greys turned into one dark grey.
double street_marks_below(const KVtables* t, int32_t x, int32_t z, int16_t* code) {
    LABTXT_StreetsMarks(t, x >> 1, z >> 1, code);
    // Codes of zero and above pass through, so only the negative ones merge.
    if (*code < 0) *code = -80;
    return 0.0;
}

}  // namespace

double LABTexture_City1(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t L = *code;
    // Only points strictly below ground stop here; a street at y = 0 goes on to the ground
    // routine, which draws its surface.
    if (L < 0 && y < 0) {
        *code = -80;
        return 0.0;
    }
    if (L < 0 || y <= 0) return LABTXT3D_groundC2(t, wadd(x, 11), y, wadd(z, 11), code);
    static constexpr LatticeProc3D kPlots[10] = {LABTXT3D_BuildA, LABTXT3D_BuildA4, LABTXT3D_BuildB, LABTXT3D_BuildE,
                                                 LABTXT3D_TB,     LABTXT3D_BuildB,  LABTXT3D_BuildV1, LABTXT3D_BSigns,
                                                 LABTXT3D_BuildF, LABTXT3D_BuildA};
    const int32_t s = (L >> 3) & 15;
    // Selectors 10 to 15 have no slot in the table. LABTXT3D_BuildOthers gets L >> 3 in place of
    // the variant, which puts the selector in the low four bits: L = 93 arrives as 11.
    if (s >= 10) {
        *code = int16_t(L >> 3);
        return LABTXT3D_BuildOthers(t, wadd(x, 11), y, wadd(z, 11), code);
    }
    return build_plot(t, kPlots[s], x, y, z, code);
}

double LABTexture_City2(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t L = *code;
    // This test must come before the next one, which would otherwise claim the points under the
    // streets as well.
    if (L < 0 && y < 0) return street_marks_below(t, x, z, code);
    if (L < 0 || y <= 0) return LABTXT3D_groundC2(t, wadd(x, 11), y, wadd(z, 11), code);
    static constexpr LatticeProc3D kPlots[16] = {
        LABTXT3D_BuildComposites, LABTXT3D_BuildA,  LABTXT3D_BuildBGen, LABTXT3D_BuildB,
        LABTXT3D_BuildD,          LABTXT3D_BuildD,  LABTXT3D_ClassicGen, LABTXT3D_BuildE,
        LABTXT3D_BuildComposites, LABTXT3D_BuildF,  LABTXT3D_BuildI,    LABTXT3D_BuildI,
        LABTXT3D_BuildV1,         LABTXT3D_BuildV1, LABTXT3D_BuildAalt, LABTXT3D_BuildAalt,
    };
    return build_plot(t, kPlots[(L >> 3) & 15], x, y, z, code);
}

double LABTexture_City3(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t L = *code;
    if (L < 0 || y <= 0) return LABTXT3D_groundC3(t, wadd(x, 11), y, wadd(z, 11), code);
    // The selector is turned by four places: L >> 3 = 12 picks slot 0, and 3 picks slot 7, the
    // half-resolution building. The twin LABTextureAR_City3 needs the same turn.
    const int32_t s = ((L >> 3) + 4) & 15;
    // Has to be settled before the table is read, because slot 7 holds a null pointer.
    if (s == 7) return build_e_half(t, x, y, z, code);
    static constexpr LatticeProc3D kPlots[16] = {
        LABTXT3D_BuildA, LABTXT3D_BuildA4, LABTXT3D_BuildB,  LABTXT3D_BuildB,
        LABTXT3D_BuildD, LABTXT3D_BuildD,  LABTXT3D_BuildBGen, nullptr,
        LABTXT3D_BuildF, LABTXT3D_BuildF,  LABTXT3D_BuildI,  LABTXT3D_BuildI,
        LABTXT3D_BuildV1, LABTXT3D_BuildV1, LABTXT3D_BuildAalt, LABTXT3D_BuildAalt,
    };
    return build_plot(t, kPlots[s], x, y, z, code);
}

double LABTexture_CityClassic(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t L = *code;
    if (L < 0 && y < 0) return street_marks_below(t, x, z, code);
    if (L < 0 || y <= 0) return LABTXT3D_groundC2(t, wadd(x, 11), y, wadd(z, 11), code);
    // Three selector bits only, so L = 64 and L = 0 choose alike. Value 7 is taken out below
    // because the table ends at slot 6.
    const int32_t s = (L >> 3) & 7;
    if (s == 7) return build_e_half(t, x, y, z, code);
    static constexpr LatticeProc3D kPlots[7] = {LABTXT3D_BuildComposites, LABTXT3D_BuildBGen, LABTXT3D_BuildBGen,
                                                LABTXT3D_ClassicGen,      LABTXT3D_ClassicGen, LABTXT3D_ClassicGen,
                                                LABTXT3D_BuildV1};
    return build_plot(t, kPlots[s], x, y, z, code);
}

namespace {

// Above ground the twins hand a local code pair (variant L & 7, the
// caller's detail flag) to the generator, with the point moved 11 units.
const KVtables* light_plot(const KVtables* t, LatticeProcAR generator, int32_t x, int32_t y, int32_t z, vec3* out,
                           const int16_t code[2]) {
    // A null slot stands for an empty plot.
    if (!generator) return no_light(t, out);
    // The copy lets the generator see the bare variant while the caller's code[0] keeps its
    // selector.
    int16_t local[2] = {int16_t(code[0] & 7), code[1]};
    return generator(t, wadd(x, 11), y, wadd(z, 11), out, local);
}

const KVtables* light_e_half(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, const int16_t code[2]) {
    int16_t local[2] = {int16_t(code[0] & 7), code[1]};
    // The same move and halving as build_e_half; the two must stay equal for the light to fall on
    // the building drawn there.
    return LABTXT3D_AR_BuildE(t, wadd(x, 11) >> 1, y >> 1, wadd(z, 11) >> 1, out, local);
}

// The grounds read code[0] and write neither word: the caller's pair goes
// to them as it is.
const KVtables* light_ground(const KVtables* t, LatticeProcAR ground, int32_t x, int32_t y, int32_t z, vec3* out,
                             int16_t code[2]) {
    return ground(t, wadd(x, 11), y, wadd(z, 11), out, code);
}

}  // namespace

const KVtables* LABTextureAR_City1(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t L = code[0];
    // Only the sign of the code is tested here, not y, so on a plot the generator also receives
    // points at and below ground.
    if (L < 0) return no_light(t, out);
    static constexpr LatticeProcAR kPlots[16] = {
        nullptr,             LABTXT3D_AR_BuildA, LABTXT3D_AR_BuildB, nullptr,
        nullptr,             LABTXT3D_AR_BuildB, LABTXT3D_AR_BuildV1, nullptr,
        nullptr,             LABTXT3D_AR_BuildA, LABTXT3D_AR_BuildE, LABTXT3D_AR_BuildI,
        LABTXT3D_AR_BuildD,  LABTXT3D_AR_BuildV1, nullptr,           LABTXT3D_AR_BuildF,
    };
    const int32_t s = (L >> 3) & 15;
    // Selector 0 takes one more bit to decide: L = 0 gives LABTXT3D_AR_BuildAalt, L = 128 gives
    // LABTXT3D_AR_BuildV1. The null in slot 0 is therefore never read.
    const LatticeProcAR generator = s == 0 ? ((L & 128) != 0 ? LABTXT3D_AR_BuildV1 : LABTXT3D_AR_BuildAalt) : kPlots[s];
    return light_plot(t, generator, x, y, z, out, code);
}

const KVtables* LABTextureAR_City2(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t L = code[0];
    // Under the streets nothing shines; the street surface at y = 0 and above still goes to the
    // ground twin.
    if (L < 0 && y < 0) return no_light(t, out);
    if (L < 0 || y <= 0) return light_ground(t, LABTXT3D_AR_ground, x, y, z, out, code);
    static constexpr LatticeProcAR kPlots[16] = {
        LABTXT3D_AR_Composites, LABTXT3D_AR_BuildA,  LABTXT3D_AR_BuildBGen, LABTXT3D_AR_BuildB,
        LABTXT3D_AR_BuildD,     LABTXT3D_AR_BuildD,  LABTXT3D_AR_ClassicGen, LABTXT3D_AR_BuildE,
        LABTXT3D_AR_Composites, LABTXT3D_AR_BuildF,  LABTXT3D_AR_BuildI,    LABTXT3D_AR_BuildI,
        LABTXT3D_AR_BuildV1,    LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildAalt, LABTXT3D_AR_BuildAalt,
    };
    return light_plot(t, kPlots[(L >> 3) & 15], x, y, z, out, code);
}

const KVtables* LABTextureAR_City3(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out, int16_t code[2]) {
    const int32_t L = code[0];
    if (L < 0 || y <= 0) return light_ground(t, LABTXT3D_AR_groundC, x, y, z, out, code);
    // The same turn by four as in LABTexture_City3, with slot 7 again taken out before the table
    // is used.
    const int32_t s = ((L >> 3) + 4) & 15;
    if (s == 7) return light_e_half(t, x, y, z, out, code);
    static constexpr LatticeProcAR kPlots[16] = {
        LABTXT3D_AR_BuildA,  LABTXT3D_AR_BuildA4, LABTXT3D_AR_BuildB,  LABTXT3D_AR_BuildB,
        LABTXT3D_AR_BuildD,  LABTXT3D_AR_BuildD,  LABTXT3D_AR_BuildBGen, nullptr,
        LABTXT3D_AR_BuildF,  LABTXT3D_AR_BuildF,  LABTXT3D_AR_BuildI,  LABTXT3D_AR_BuildI,
        LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildV1, LABTXT3D_AR_BuildAalt, LABTXT3D_AR_BuildAalt,
    };
    return light_plot(t, kPlots[s], x, y, z, out, code);
}

const KVtables* LABTextureAR_CityClassic(const KVtables* t, int32_t x, int32_t y, int32_t z, vec3* out,
                                         int16_t code[2]) {
    const int32_t L = code[0];
    if (L < 0 || y <= 0) return light_ground(t, LABTXT3D_AR_ground, x, y, z, out, code);
    const int32_t s = (L >> 3) & 7;
    // Keeps the index within the seven slots, as in LABTexture_CityClassic.
    if (s == 7) return light_e_half(t, x, y, z, out, code);
    static constexpr LatticeProcAR kPlots[7] = {LABTXT3D_AR_Composites, LABTXT3D_AR_BuildBGen, LABTXT3D_AR_BuildBGen,
                                                LABTXT3D_AR_ClassicGen, LABTXT3D_AR_ClassicGen, LABTXT3D_AR_ClassicGen,
                                                LABTXT3D_AR_BuildV1};
    return light_plot(t, kPlots[s], x, y, z, out, code);
}
