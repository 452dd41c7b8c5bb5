#include "components/spatial_colour/lattice/tech_kernels.h"

#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;

namespace {

// Returns r with code c.
double with(int16_t* code, double r, int32_t c) {
    *code = int16_t(c);
    return r;
}

bool odd(int32_t v) { return (v & 1) != 0; }

}  // namespace

double LABTXT3D_A(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -12;
    const int32_t h = H3(t, y >> 3, x >> 3, z >> 3);
    if ((x & 7) == 0 || (y & 7) == 0 || (z & 7) == 0) return 0.0;
    const double r = (h & 3) != 0 ? h / 1024.0 : 0.25;
    const bool upper = (y & 8) != 0;
    switch ((h >> 3) & 7) {
        case 0: return with(code, r, -110);
        case 1: return with(code, r, -175);
        case 2: return with(code, r, upper ? -240 : -200);
        case 3: return with(code, r, upper ? -24 : -120);
        case 4: return with(code, r, upper ? -50 : -150);
        default: return with(code, r, upper ? (h & 3) : (h & 3) + 4);
    }
}

double LABTXT3D_CubeGrid(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const auto edge = [](int32_t v) { return (v & 7) == 0 || (v & 7) == 7; };
    if (int32_t(edge(x)) + int32_t(edge(y)) + int32_t(edge(z)) >= 2) return with(code, 1.0, 7);
    const int32_t h = H3(t, x >> 3, y >> 3, z >> 3);
    const int32_t c = h <= 511 ? (h >> 4) & 3 : (h & 16) != 0 ? 5 : 4;
    return with(code, h / 2048.0, c);
}

double LABTXT3D_TA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const int32_t h = H3(t, y >> 3, x >> 3, z >> 3);
    const int32_t pos[3] = {x & 7, y & 7, z & 7};
    // Per h mod 9: the axis of the slab and its code; the relief follows the axis.
    static constexpr int32_t kAxis[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    static constexpr int32_t kCode[9] = {0, 1, 2, 3, 2, 1, 1, 2, 3};
    static constexpr double kRelief[3] = {0.6, 0.8, 1.0};
    const int32_t r = h % 9;
    if (pos[kAxis[r]] > 2) return 0.0;
    return with(code, kRelief[kAxis[r]], kCode[r]);
}

double LABTXT3D_TB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const int32_t h = H3(t, y >> 4, x >> 4, z >> 4);
    if ((x & 15) == 0 || (y & 15) == 0 || (z & 15) == 0) return with(code, 1.0, 3);
    switch (h & 3) {
        case 1: return (x & 3) == 0 || (y & 3) == 0 || (z & 3) == 0 ? with(code, 0.5, 1) : 0.0;
        case 2: return (x & 7) == 0 || (y & 7) == 0 || (z & 7) == 0 ? with(code, 0.75, 2) : 0.0;
        case 0: return with(code, 0.0, 5);
        default: return 0.0;
    }
}

double LABTXT3D_TC(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t a = x & 7, b = y & 7, w = z & 7;
    if (a == 0 || b == 0 || w == 0) return with(code, 0.0, 4);
    *code = 5;
    switch (H3(t, y >> 3, x >> 3, z >> 3) % 9) {
        case 0: return odd(a) ? with(code, 0.75, 0) : 0.0;
        case 1: return odd(b) ? with(code, 0.75, 1) : 0.0;
        case 2: return odd(w) ? with(code, 0.75, 2) : 0.0;
        case 3: return a == 3 && odd(b) ? with(code, 1.0, 3) : 0.0;
        case 4: return b == 3 && odd(w) ? with(code, 1.0, 3) : 0.0;
        case 5: return w == 3 && odd(a) ? with(code, 1.0, 3) : 0.0;
        case 6: return odd(a) && odd(b) && in(b, 3, 5) ? with(code, 1.0, 7) : 0.0;
        case 7: return odd(b) && odd(w) && in(w, 3, 5) ? with(code, 1.0, 7) : 0.0;
        default: return odd(w) && odd(a) && in(a, 3, 5) ? with(code, 1.0, 7) : 0.0;
    }
}

double LABTXT3D_City(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -50;
    if ((x & 15) <= 1 || (z & 15) <= 1) return -0.75;
    const int32_t h = H3(t, y >> 3, x >> 3, z >> 3);
    const int32_t q = h >> 4;
    const int32_t a = x & 7, b = y & 7;
    const bool window = in(a, 2, 5) && in(b, 2, 5);
    switch (h & 15) {
        case 0: return with(code, 1.0, -150);
        case 1: return with(code, -0.5, 5);
        case 4: return window ? with(code, 1.0, 1) : with(code, 0.25, -150);
        case 8: *code = int16_t(q & 3); return a == 4 ? -0.5 : a <= 3 ? 1.0 : 0.5;
        case 11: return b > 3 ? with(code, -0.5, q & 8) : with(code, 0.5, -80);
        default: break;
    }
    *code = -100;
    switch (h & 15) {
        case 2: return a <= 3 ? with(code, 1.0, 0) : with(code, -0.5, -150);
        case 3: return b <= 3 ? 1.0 : with(code, -0.5, -150);
        case 5: return window ? with(code, 0.5, 2) : with(code, -0.5, -120);
        case 6: return a <= 4 ? with(code, -0.5, -64) : with(code, 0.5, -220);
        case 7: return b <= 4 ? with(code, -0.5, -64) : with(code, 0.5, 3);
        case 9: return b == 4 ? -0.5 : b <= 3 ? 1.0 : 0.5;
        case 10: return a > 3 ? -0.5 : 0.5;
        case 12: return 0.5;
        case 13: return a <= 3 ? 0.25 : with(code, -0.5, -150);
        case 14: return b <= 3 ? 0.25 : with(code, -0.5, -150);
        default: return window ? with(code, 2.0, h & 3) : with(code, -0.5, -64 - (h & 127));  // 15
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
    for (int i = 0; i < count; ++i) {
        const Box& box = boxes[i];
        if (in(a, box.lo, box.hi) && in(b, box.lo, box.hi) && in(w, box.lo, box.hi)) {
            r += d;
            c = box.code;
        }
    }
    return with(code, r, c);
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
    return {false, H3(t, x >> 2, y >> 2, z >> 2), P(t, P(t, y >> 4) + (y >> 12))};
}

}  // namespace

double LABTXT3D_ASigns(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const SignPixel p = sign_pixel(t, x, y, z);
    if (p.gap) return 0.0;
    const int32_t r = p.H % 6;
    if (r >= 3) return 0.125;
    const int32_t pos[3] = {x & 3, y & 3, z & 3};
    return pos[r] > 1 ? 0.25 : with(code, 0.75, p.s & 7);
}

double LABTXT3D_BSigns(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = 4;
    const SignPixel p = sign_pixel(t, x, y, z);
    if (p.gap) return 0.0;
    const int32_t r = p.H & 3;
    if (r >= 2) return 0.0;
    const int32_t pos = r == 0 ? x & 3 : y & 3;
    if (pos > 1) return 0.25;
    return with(code, 0.75, (z & 16) != 0 ? p.s & 3 : p.s % 3 + 5);
}
