/*
 * Computes relief and a colour code for points of a three-dimensional lattice, with y as the
 * height in the city kernels. The simpler kernels hash the block around the point and draw a
 * pattern from the low coordinate bits. The three patchwork cities first find out whether the
 * point is street or plot, then forward it to a ground, pattern or building kernel. The code word
 * travels both ways there: the street lookup writes it, the plot choice reads it, and the chosen
 * kernel receives it before leaving its own. It is written without a null test, so callers must
 * pass a valid pointer.
 */
#include "components/spatial_colour/lattice/tech_kernels.h"

#include "components/spatial_colour/lattice/building_generators.h"
#include "components/spatial_colour/lattice/city_plans.h"
#include "components/spatial_colour/lattice/lattice_arith.h"
#include "components/spatial_colour/lattice/street_marks.h"

using namespace lattice;

namespace {

bool odd(int32_t v) { return (v & 1) != 0; }

}  // namespace

double LABTXT3D_A(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -12;
    const int32_t h = H3(t, y >> 3, x >> 3, z >> 3);
    if ((x & 7) == 0 || (y & 7) == 0 || (z & 7) == 0) return 0.0;
    const double r = (h & 3) != 0 ? h / 1024.0 : 0.25;
    const bool upper = (y & 8) != 0;
    // Kind comes from bits 3 to 5 and height from the whole hash, and upper alternates the colour
    // between 8-unit storeys. h = 553 is kind 5 with relief about 0.54, code 1 on upper storeys
    // and 5 on lower ones.
    switch ((h >> 3) & 7) {
        case 0: return put(code, -110, r);
        case 1: return put(code, -175, r);
        case 2: return put(code, upper ? -240 : -200, r);
        case 3: return put(code, upper ? -24 : -120, r);
        case 4: return put(code, upper ? -50 : -150, r);
        default: return put(code, upper ? (h & 3) : (h & 3) + 4, r);
    }
}

double LABTXT3D_CubeGrid(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const auto edge = [](int32_t v) { return (v & 7) == 0 || (v & 7) == 7; };
    // Two edge coordinates mark a bar of the cube frame; one alone is just a face. Both 0 and 7
    // count, so bars of adjacent cubes touch and look two units thick.
    if (int32_t(edge(x)) + int32_t(edge(y)) + int32_t(edge(z)) >= 2) return put(code, 7, 1.0);
    const int32_t h = H3(t, x >> 3, y >> 3, z >> 3);
    // For example h = 700 is above 511 and has bit 16 set, giving code 5 and relief 700 / 2048,
    // about 0.34.
    const int32_t c = h <= 511 ? (h >> 4) & 3 : (h & 16) != 0 ? 5 : 4;
    return put(code, c, h / 2048.0);
}

double LABTXT3D_TA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const int32_t h = H3(t, y >> 3, x >> 3, z >> 3);
    const int32_t pos[3] = {x & 7, y & 7, z & 7};
    // Per h mod 9: the axis of the slab and its code; the relief follows the axis.
    static constexpr int32_t kAxis[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    static constexpr int32_t kCode[9] = {0, 1, 2, 3, 2, 1, 1, 2, 3};
    static constexpr double kRelief[3] = {0.6, 0.8, 1.0};
    // Needs a non-negative hash, as r indexes the tables. h = 500 gives r = 5: a slab across z,
    // three units thick, with code 1 and relief 1.0.
    const int32_t r = h % 9;
    if (pos[kAxis[r]] > 2) return 0.0;
    return put(code, kCode[r], kRelief[kAxis[r]]);
}

double LABTXT3D_TB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const int32_t h = H3(t, y >> 4, x >> 4, z >> 4);
    if ((x & 15) == 0 || (y & 15) == 0 || (z & 15) == 0) return put(code, 3, 1.0);
    // The cell walls at 0 are already taken, so kind 1 adds planes at 4, 8 and 12 and kind 2 just
    // the one at 8. Kind 3 keeps code 4 and stays empty.
    switch (h & 3) {
        case 1: return (x & 3) == 0 || (y & 3) == 0 || (z & 3) == 0 ? put(code, 1, 0.5) : 0.0;
        case 2: return (x & 7) == 0 || (y & 7) == 0 || (z & 7) == 0 ? put(code, 2, 0.75) : 0.0;
        case 0: return put(code, 5, 0.0);
        default: return 0.0;
    }
}

double LABTXT3D_TC(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t a = x & 7, b = y & 7, w = z & 7;
    if (a == 0 || b == 0 || w == 0) return put(code, 4, 0.0);
    *code = 5;
    // The kinds come in threes, one for each turn of the axes: 0 to 2 are parallel plates, 3 to 5
    // a single row of rods, 6 to 8 rods in a grid narrowed along one axis.
    switch (H3(t, y >> 3, x >> 3, z >> 3) % 9) {
        case 0: return odd(a) ? put(code, 0, 0.75) : 0.0;
        case 1: return odd(b) ? put(code, 1, 0.75) : 0.0;
        case 2: return odd(w) ? put(code, 2, 0.75) : 0.0;
        case 3: return a == 3 && odd(b) ? put(code, 3, 1.0) : 0.0;
        case 4: return b == 3 && odd(w) ? put(code, 3, 1.0) : 0.0;
        case 5: return w == 3 && odd(a) ? put(code, 3, 1.0) : 0.0;
        case 6: return odd(a) && odd(b) && in(b, 3, 5) ? put(code, 7, 1.0) : 0.0;
        case 7: return odd(b) && odd(w) && in(w, 3, 5) ? put(code, 7, 1.0) : 0.0;
        default: return odd(w) && odd(a) && in(a, 3, 5) ? put(code, 7, 1.0) : 0.0;
    }
}

double LABTXT3D_City(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -50;
    // Height is not tested, so the streets cut through the city at all levels. They fill the first
    // two units of each 16, which leaves a plot of two 8-unit blocks, the first one narrower.
    if ((x & 15) <= 1 || (z & 15) <= 1) return -0.75;
    const int32_t h = H3(t, y >> 3, x >> 3, z >> 3);
    const int32_t q = h >> 4;
    const int32_t a = x & 7, b = y & 7;
    const bool window = in(a, 2, 5) && in(b, 2, 5);
    switch (h & 15) {
        case 0: return put(code, -150, 1.0);
        case 1: return put(code, 5, -0.5);
        case 4: return window ? put(code, 1, 1.0) : put(code, -150, 0.25);
        // The groove at a = 4 splits the block into a high and a low part, both in the same hashed
        // colour 0 to 3.
        case 8: *code = int16_t(q & 3); return a == 4 ? -0.5 : a <= 3 ? 1.0 : 0.5;
        case 11: return b > 3 ? put(code, q & 8, -0.5) : put(code, -80, 0.5);
        default: break;
    }
    *code = -100;
    switch (h & 15) {
        case 2: return a <= 3 ? put(code, 0, 1.0) : put(code, -150, -0.5);
        case 3: return b <= 3 ? 1.0 : put(code, -150, -0.5);
        case 5: return window ? put(code, 2, 0.5) : put(code, -120, -0.5);
        case 6: return a <= 4 ? put(code, -64, -0.5) : put(code, -220, 0.5);
        case 7: return b <= 4 ? put(code, -64, -0.5) : put(code, 3, 0.5);
        case 9: return b == 4 ? -0.5 : b <= 3 ? 1.0 : 0.5;
        case 10: return a > 3 ? -0.5 : 0.5;
        case 12: return 0.5;
        case 13: return a <= 3 ? 0.25 : put(code, -150, -0.5);
        case 14: return b <= 3 ? 0.25 : put(code, -150, -0.5);
        // The low four bits are all set in kind 15, so windows have code 3, and the wall code
        // moves in steps of 16: h = 31 gives -64 - 31 = -95.
        default: return window ? put(code, h & 3, 2.0) : put(code, -64 - (h & 127), -0.5);  // 15
    }
}

double LABTXT3D_Mayan(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t a = x & 15, b = y & 15, w = z & 15;
    const auto inner = [](int32_t v) { return v != 0 && v != 15; };
    const int32_t h = H3(t, x >> 4, y >> 4, z >> 4);
    bool framed;
    switch ((h >> 4) & 7) {
        case 0: framed = inner(a) && inner(b); break;
        case 1: framed = inner(a) && inner(w); break;
        case 2: framed = inner(b) && inner(w); break;
        case 3: framed = inner(a) && inner(b) && inner(w); break;
        case 4: framed = inner(a); break;
        case 5: framed = inner(b); break;
        case 6: framed = inner(w); break;
        default: framed = false; break;
    }
    double r = framed ? 0.25 : 0.0;
    int32_t c = framed ? -100 : -60;
    struct Box {
        int32_t lo, hi, code;
    };
    // The boxes of each list are nested and ordered from outer to inner. The loop below relies on
    // this, because the last box that holds the point sets the code.
    static constexpr Box kTemple[] = {{2, 13, 8}, {3, 12, 9}, {4, 11, 10}, {5, 10, 11}, {6, 9, 8}, {7, 8, 9}};
    static constexpr Box kTwoSteps[] = {{4, 11, 14}, {6, 9, 12}};
    static constexpr Box kThreeSteps[] = {{3, 10, 0}, {4, 8, 1}, {5, 6, 2}};
    const Box* boxes = nullptr;
    int count = 0;
    switch (h & 7) {
        case 4: boxes = kTemple; count = 6; break;
        case 6: boxes = kTwoSteps; count = 2; break;
        case 1: case 2: boxes = kThreeSteps; count = 3; break;
        default: break;
    }
    const double d = h / 2048.0;
    // Each box holding the point adds one step d, so the relief climbs towards the core. With h =
    // 518 at a = b = w = 7, both boxes of kTwoSteps apply: 0.25 + 2 * 518 / 2048 is about 0.756,
    // with code 12.
    for (int i = 0; i < count; ++i) {
        const Box& box = boxes[i];
        if (in(a, box.lo, box.hi) && in(b, box.lo, box.hi) && in(w, box.lo, box.hi)) {
            r += d;
            c = box.code;
        }
    }
    return put(code, c, r);
}

namespace {

// What the two sign kernels share: the gap between rows, the pixel hash
// and the row hash.
struct SignPixel {
    bool gap;
    int32_t H, s;
};
SignPixel sign_pixel(const KVtables* t, int32_t x, int32_t y, int32_t z) {
    if ((y & 15) <= 5) return {true, 0, 0};
    // H changes with each 4-unit cube, but s depends on y alone, so one row of signs keeps the
    // same row hash along x and z.
    return {false, H3(t, x >> 2, y >> 2, z >> 2), P(t, P(t, y >> 4) + (y >> 12))};
}

}  // namespace

double LABTXT3D_ASigns(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const SignPixel p = sign_pixel(t, x, y, z);
    if (p.gap) return 0.0;
    // Remainders 0 to 2 choose the axis of a stroke; 3 to 5 leave the cube plain at 0.125.
    const int32_t r = p.H % 6;
    if (r >= 3) return 0.125;
    const int32_t pos[3] = {x & 3, y & 3, z & 3};
    return pos[r] > 1 ? 0.25 : put(code, p.s & 7, 0.75);
}

double LABTXT3D_BSigns(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const SignPixel p = sign_pixel(t, x, y, z);
    if (p.gap) return 0.0;
    const int32_t r = p.H & 3;
    if (r >= 2) return 0.0;
    const int32_t pos = r == 0 ? x & 3 : y & 3;
    if (pos > 1) return 0.25;
    // Neither range contains 4, the background code set above: s = 10 gives 2 where z & 16 is set
    // and 10 % 3 + 5 = 6 elsewhere.
    return put(code, (z & 16) != 0 ? p.s & 3 : p.s % 3 + 5, 0.75);
}

double LABTXT3D_Patchwork_City3(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t X = wadd(x, 12), Z = wadd(z, 12);
    const int32_t f = LABTXT_StreetsFlags(t, X >> 4, Z >> 4);
    // One unit behind X and Z: at x = 4 the street square begins with X = 16 while the kernel sees
    // gx = 15.
    const int32_t gx = wadd(x, 11), gz = wadd(z, 11);
    if (f < 0 || y <= 0) {
        *code = int16_t(f);
        return LABTXT3D_groundC3(t, gx, y, gz, code);
    }
    // Adding f lets plots within one 256-unit square differ. Bit 0 of K is dropped for the kernel
    // and bits 5 to 7 shift the code: K = 45 picks entry 6, BuildV1, and passes it f + 2.
    const int32_t K = H2(t, X >> 8, Z >> 8) + 4 + f;
    *code = int16_t(f + 1 + ((K >> 5) & 7));
    static constexpr LatticeProc3D kPlots[8] = {LABTXT3D_BuildA, LABTXT3D_BuildB, LABTXT3D_BuildD, LABTXT3D_BuildE,
                                                LABTXT3D_BuildF, LABTXT3D_BuildI, LABTXT3D_BuildV1, LABTXT3D_BuildAalt};
    return kPlots[(K & 15) >> 1](t, gx, y, gz, code);
}

double LABTXT3D_Patchwork_City2(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    StreetsNetworkMask(t, wadd(x, 15) >> 4, wadd(z, 15) >> 4, 0, nullptr, code);
    if (*code < 0 || y <= 7) {
        // Blocks up to y = 7 and streets from y = 0 upwards use the ground kernel; the branch
        // below is left with streets under y = 0.
        if (y >= 0 || *code >= 0) return LABTXT3D_groundC2(t, wadd(x, 11), y, wadd(z, 11), code);
        // Halving the coordinates stretches the plan's 256-unit cells to 512 units here. Just the
        // code is kept; the returned surface value is dropped in favour of flat relief.
        LABTXT_StreetsMarks(t, wadd(x, 7) >> 1, wadd(z, 7) >> 1, code);
        return 0.0;
    }
    const int32_t X = wadd(x, 11), Z = wadd(z, 11);
    static constexpr LatticeProc3D kPlots[16] = {
        LABTXT3D_BuildA,  LABTXT3D_BuildA4,         LABTXT3D_ClassicGen, LABTXT3D_BuildD,
        LABTXT3D_BuildComposites, LABTXT3D_BuildB,  LABTXT3D_BuildWA,    LABTXT3D_BuildV1,
        LABTXT3D_BuildBGen, LABTXT3D_BuildF,        LABTXT3D_BuildComposites, LABTXT3D_BuildI,
        LABTXT3D_BuildE,  LABTXT3D_BuildV1,         LABTXT3D_BuildAalt,  LABTXT3D_BuildAalt,
    };
    // The mask 15 matches the 16 table entries, so the two must change together. The code is not
    // negative here, and the kernel receives it as the street lookup left it.
    return kPlots[(H2(t, Z >> 9, X >> 9) + *code) & 15](t, X, y, Z, code);
}

double LABTXT3D_Patchwork_City1(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    StreetsNetworkMask(t, wadd(x, 15) >> 4, wadd(z, 15) >> 4, 0, nullptr, code);
    if (*code < 0) return put(code, -90, 0.0);
    const int32_t X = wadd(x, 11), Z = wadd(z, 11);
    // Districts are 2048 units long in x but 512 in z. The low four bits of K choose the kernel
    // and bit 4 a variant: K = 22 is case 6 with an odd K >> 4, hence LABTXT3D_TC.
    const int32_t K = H2(t, X >> 11, Z >> 9) + *code;
    const bool evenK4 = ((K >> 4) & 1) == 0;
    switch (K & 15) {
        case 0: return evenK4 ? LABTXT3D_A(t, X, y, Z, code) : LABTXT3D_BuildV1(t, X, y, Z, code);
        case 1: return LABTXT3D_BuildA4(t, X, y, Z, code);
        case 2: return 1.0 - LABTXT3D_BuildB(t, X, y, Z, code);
        // Turns the relief upside down, so what BuildB raises to 1.0 becomes 0.0; the code stays
        // as BuildB left it.
        case 3:
            // A dark band every other 8 units of height.
            if (((y >> 1) & 7) <= 3) return put(code, -120, 0.0);
            return LABTXT3D_City(t, X, y, Z, code);
        case 4: return LABTXT3D_TB(t, X, y, Z, code);
        case 5:
            *code = int16_t(*code & 3);
            return LABTXT3D_BuildB(t, X, y, Z, code);
        case 6: return evenK4 ? LABTXT3D_BuildV1(t, X, y, Z, code) : LABTXT3D_TC(t, X, y, Z, code);
        case 7: return LABTXT3D_BSigns(t, X, y, Z, code);
        case 8: case 9: return LABTXT3D_BuildA(t, X, y, Z, code);
        // Cases 10 to 15 pass the whole of K through the code word, not just its low bits,
        // replacing the street lookup's value.
        default:
            *code = int16_t(K);
            return LABTXT3D_BuildOthers(t, X, y, Z, code);
    }
}
