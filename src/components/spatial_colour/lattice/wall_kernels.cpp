/*
 * Gives the relief and colour code of points in walls and floors of stone, brick, tile, plates and
 * concrete. The common path cuts space into rows along y, slides alternate rows in x and z so that
 * joints stagger, returns early on a joint, hashes the cell for a variant and colour, and hashes
 * the point for grain. The brick and concrete kernels treat y ≤ 0 as floor, and the mixed wall
 * hands regions to other kernels here. The kernels built on WindowCell read the code word on entry
 * as a seed, so nothing may write it before that.
 */
#include "components/spatial_colour/lattice/wall_kernels.h"

#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;

namespace {

// Rows and courses that move x and z along: by k when `moved`.
inline void move_xz(bool moved, int32_t k, int32_t& x, int32_t& z) {
    if (!moved) return;
    x = wadd(x, k);
    z = wadd(z, k);
}

// The course shift of the stone bonds: a hash of the course row.
inline int32_t course_shift(const KVtables* t, int32_t row, int32_t y) { return P(t, wadd(P(t, row), y >> 12)); }

// The concrete floor below the walls (y ≤ 0): 32-unit slabs on half the
// lattice, every other 64 units of z shifted, with grooves and grain.
double concrete_floor(const KVtables* t, int32_t x, int32_t z, int16_t* code) {
    *code = -100;
    const int32_t x2 = (z & 64) ? wadd(x >> 1, 12) : x >> 1;
    const int32_t z2 = z >> 1;
    const int32_t a = x2 & 31, w = z2 & 31;
    if (a == 0 || w == 0) return 0.0;
    const int32_t h = H2(t, x2 >> 5, z >> 6);
    double r;
    switch (h & 3) {
        case 0: r = a == 16 ? 0.0 : a < 16 ? 0.5 : 0.25 + h / 2048.0; break;
        case 1: r = w == 16 ? 0.0 : w < 16 ? 0.5 : 0.25 + h / 2048.0; break;
        case 2: r = h / 4096.0; break;
        default: r = 0.25 + h / 2048.0; break;
    }
    // Zero marks a groove, and the early return keeps the −100 written at the top. The hashed
    // level h / 4096 cannot land here, because its case needs h & 3 = 2 and so a nonzero h.
    if (r == 0.0) return 0.0;
    const int32_t g = H2(t, x2, z2);
    switch ((h >> 3) & 3) {
        case 0: r += 0.05 * g / 1024.0; break;
        case 1: r += 0.0125 * g / 1024.0; break;
        case 2: r += 0.03 * g / 1024.0; break;
        default: break;
    }
    return put(code, -150 - ((h >> 3) & 31), r);
}

// The pour-line band above ground: one flat level per 128 units of y.
double pour_line_band(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = int16_t(-130 - (H3(t, x, y >> 7, z) & 31));
    // The level depends on y alone, in sixteenths from 0 to 0.9375, so within a band the colour
    // varies from point to point while the surface stays flat.
    return (P(t, wadd(P(t, y >> 7), y >> 15)) & 15) / 16.0;
}

// The smooth (x & 255 up to 127) and rough bays of the concrete walls; a
// few rough points take a colour of the table.
double concrete_bays(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    if ((x & 127) == 0) return put(code, -70, 0.0);
    const int32_t g = H3(t, x, y, z);
    // The rough bays sit low at 0.125. A hash up to 900 gives a code from 0 to 15, a higher one a
    // code from −180 to −211.
    if ((x & 255) > 127) return put(code, g <= 900 ? (g >> 3) & 15 : -180 - ((g >> 3) & 31), 0.125);
    return put(code, -100 - (g & 31), 0.5);
}

// Relief that steps at one position of the cell: 0 on it, a hashed level
// below, 1 above.
inline double step_relief(int32_t v, int32_t at, int32_t h) {
    if (v == at) return 0.0;
    return v > at ? 1.0 : 0.5 + h / 2048.0;
}

// Grain on the plates and stone blocks, chosen by (h >> 3) & 3.
inline double plate_grain(double r, int32_t h, double G) {
    // These are also the low two bits of the colour index that the callers take from h >> 3, so a
    // block's grain and colour are tied together.
    switch ((h >> 3) & 3) {
        case 0: return r + 0.0625 * G;
        case 1: return r + 0.0125 * G;
        case 2: return r + 0.03 * G;
        default: return r;
    }
}

// The window rows shared by the two window kernels.
struct WindowCell {
    int32_t x, y, z;  // x and z after the row move
    int32_t C, a, b, w, h;
};

// The row move comes before a, w and h are taken, so the position and the hash refer to the same
// moved cell.
WindowCell window_cell(const KVtables* t, int32_t x, int32_t y, int32_t z) {
    WindowCell c;
    c.C = y >> 5;
    move_xz(c.C & 1, 12, x, z);
    c.x = x;
    c.y = y;
    c.z = z;
    c.a = x & 31;
    c.b = y & 31;
    c.w = z & 31;
    c.h = H3(t, x >> 5, c.C, z >> 5);
    return c;
}

// The windows of h & 7 in 2..4, on the even rows above the first.
bool shared_window(const WindowCell& c, int32_t seed) {
    // A seed of 0 switches these windows off. Only even rows pass, and those are not moved, so the
    // openings line up vertically from one such row to the next.
    const bool frame = c.a != 0 && c.b != 0 && c.w != 0 && c.a != 16 && c.w != 16 && c.C > 0 && (c.C & 1) == 0 &&
                       seed != 0;
    if (!frame) return false;
    switch (c.h & 7) {
        case 2: return c.a <= 15 && c.w <= 15;
        case 3: return c.a <= 15 && c.w > 16;
        case 4: return c.a > 16 && c.w <= 15;
        default: return false;
    }
}

}  // namespace

// Lays 16-unit stones. Odd rows slide by 8, and each row then slides by a hashed amount up to 5,
// so the joints of neighbouring rows seldom meet. The row joint is tested before the moves because
// they leave y alone; the x and z joints must be tested after them.
double LABTXT3D_StonesA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -70;
    const int32_t b = y & 15;
    if (b == 0) return 0.0;
    const int32_t row = y >> 4;
    move_xz(row & 1, 8, x, z);
    const int32_t shift = course_shift(t, row, y) % 6;
    move_xz(true, shift, x, z);
    const int32_t a = x & 15, w = z & 15;
    if (a == 0 || w == 0) return 0.0;
    const int32_t h = H3(t, row, x >> 4, z >> 4);
    // Which axes have a sunken band at their faces: bit 0 x, 1 y, 2 z.
    static constexpr uint8_t kBevelAxes[8] = {1, 2, 4, 5, 6, 3, 0, 7};
    const uint8_t axes = kBevelAxes[h & 7];
    const auto sunk = [](int32_t v) { return !in(v, 2, 14); };
    // Position 0 has already returned, so the band covers 1 and 15, and together with the joint it
    // forms a channel three units wide.
    if (((axes & 1) && sunk(a)) || ((axes & 2) && sunk(b)) || ((axes & 4) && sunk(w))) return put(code, -80, 0.0);
    const int32_t g = H3(t, x, y, z);
    return put(code, -(160 + ((h >> 3) & 31) + g / 128), 1.0 + g / 16384.0);
}

// Lays stones of 32 × 16 × 32. Hash variants 0 and 1 stay whole, while 2 and 3 leave the switch
// and are split into four stones with a hash of their own.
double LABTXT3D_StonesB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -60;
    const int32_t b = y & 15;
    if (b == 0) return 0.0;
    const int32_t row = y >> 4;
    move_xz(row & 1, 8, x, z);
    const int32_t u = course_shift(t, row, y) & 3;
    const int32_t x9 = wadd(x, 9);
    // x gets a further shift of up to 4 that changes every 16 units, so stone widths vary along x.
    // It is read from x after the row move but before u is added; another order would change the
    // pattern.
    const int32_t v = P(t, wadd(P(t, x9 >> 4), x9 >> 12)) % 5;
    x = wadd(wadd(x, u), v);
    z = wadd(z, u);
    const int32_t a = x & 31, w = z & 31;
    if (a == 0 || w == 0) return 0.0;
    const int32_t g = H3(t, x, y, z);
    const double G2 = g / 512.0;
    const int32_t h = H3(t, x >> 5, row, z >> 5), k = h >> 3;
    // Depth from the nearest face, up to 5. b counts double because the stone is half as high as
    // it is wide: a = 3, b = 8, w = 16 gives 16 − 13 = 3.
    const int32_t e = imin(5, 16 - imax(imax(iabs(a - 16), 2 * iabs(b - 8)), iabs(w - 16)));
    switch (h & 3) {
        case 0: return put(code, code_of(-(45 + (k & 31) + 16 * e + 32 * G2)), (e + G2) * 0.08 + 0.4);
        case 1: {
            const bool core = in(a, 2, 30) && in(w, 2, 30) && in(b, 2, 14);
            if (!core && G2 >= 0.85) return put(code, -60, 0.0);
            // e is at most 5 and the remainder at most 10, so the code stays within 0 to 15.
            return put(code, e + ((int32_t(8 * G2) + k) % 11), (e + G2) * 0.09 + 0.3);
        }
        default: break;
    }
    // Split in four stones of 16 units.
    const int32_t a2 = x & 15, w2 = z & 15;
    if (a2 == 0 || w2 == 0) return 0.0;
    const int32_t h2 = H3(t, row, x >> 4, z >> 4);
    const int32_t e2 = imin(4, 8 - imax(imax(iabs(a2 - 8), iabs(b - 8)), iabs(w2 - 8)));
    const auto i = [](int32_t p) { return in(p, 2, 14); };
    bool face;
    double r;
    switch (h2 & 3) {
        case 0:
            // The test fails only where a2 is near a face and b or w2 is too, so edges are cut
            // back while whole faces stay.
            face = i(a2) || (i(b) && i(w2));
            r = (e2 + G2) * 0.1 + 0.25;
            break;
        case 1:
            face = i(w2) || (i(b) && i(a2));
            r = (e2 + G2) * 0.125 + 0.2;
            break;
        default:
            face = (i(a2) && i(w2)) || ((i(a2) || i(b)) && G2 < 0.85);
            r = (e2 + G2) * 0.125 + 0.3;
            break;
    }
    if (!face) return put(code, -60, 0.0);
    return put(code, code_of(-(40 + ((h2 >> 3) & 31) + 16 * e2 + 32 * G2)), r);
}

double LABTXT3D_StonesC(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -90;
    const int32_t b = y & 15;
    if (b == 0) return 0.0;
    const int32_t row = y >> 4;
    move_xz(row & 1, 6, x, z);
    const int32_t u = course_shift(t, row, y) & 3;
    move_xz(true, u, x, z);
    const int32_t a = x & 15, w = z & 15;
    if (a == 0 || w == 0) return 0.0;
    const int32_t h = H3(t, row, x >> 4, z >> 4);
    bool split;
    switch (h & 3) {
        case 0: split = a == 8; break;
        case 1: split = b == 8; break;
        case 2: split = w == 8; break;
        // The lower half stays whole; above the cut at 8 the stone is divided along x and z into
        // four.
        default: split = b == 8 || (b > 8 && (a == 8 || w == 8)); break;
    }
    if (split) return put(code, -80, 0.0);
    const int32_t g = H3(t, x, y, z);
    return put(code, (h >> 3) & 15, 1.0 + g / 16384.0);
}

double LABTXT3D_StonesD(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -100;
    const int32_t b = y & 31;
    if (b == 0) return 0.0;
    move_xz((y >> 5) & 1, 12, x, z);
    const int32_t a = x & 31, w = z & 31;
    if (a == 0 || w == 0) return 0.0;
    const int32_t h = H3(t, x >> 5, y >> 5, z >> 5);
    double r;
    switch (h & 7) {
        case 0: r = step_relief(a, 15, h); break;
        case 1: r = step_relief(b, 15, h); break;
        case 2: r = step_relief(w, 15, h); break;
        case 3: r = a == 17 ? 0.0 : 1.0; break;
        case 4: r = 0.25 + h * 3 / 4096.0; break;
        case 5: r = b == 17 ? 0.0 : 1.0; break;
        case 6: r = w == 17 ? 0.0 : 1.0; break;
        default: r = 0.5 + h / 2048.0; break;
    }
    // r is 0 only on a cut, since the other levels start at 0.25 or higher. Cuts keep the −100 and
    // get no grain.
    if (r == 0.0) return 0.0;
    const int32_t g = H3(t, x, y, z);
    return put(code, (h >> 3) & 15, plate_grain(r, h, g / 1024.0));
}

// Courses are 4 units high and bricks 8 wide, each including one unit of mortar. The hash uses y
// >> 3, so it spans two courses, the upper of them moved by half a brick.
double LABTXT3D_bricksA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    if (y <= 0) return LABWALL_ConcreteA(t, x, y, z, code);
    *code = -50;
    if ((y & 3) == 0) return 0.0;
    move_xz(y & 4, 4, x, z);
    if ((x & 7) == 0 || (z & 7) == 0) return 0.0;
    const int32_t h = H3(t, y >> 3, x >> 3, z >> 3);
    return put(code, (h >> 3) & 15, (h & 3) == 1 ? 0.9 : (h & 3) == 2 ? 0.8 : 1.0);
}

// The larger brick has mortar three units thick: y & 15 of 15, 0 and 1. Halving all three
// coordinates for the floor doubles the size of its concrete panels.
double LABTXT3D_bricksB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    if (y <= 0) return LABWALL_ConcreteA(t, x >> 1, y >> 1, z >> 1, code);
    *code = -160;
    if (!in(y & 15, 2, 14)) return 0.0;
    const int32_t row = y >> 4;
    move_xz(row & 1, 16, x, z);
    const int32_t u = course_shift(t, row, y) & 3;
    move_xz(true, u, x, z);
    if (!in(x & 31, 2, 30) || !in(z & 31, 2, 30)) return 0.0;
    const int32_t h = H3(t, row, x >> 5, z >> 5);
    return put(code, (h >> 3) & 15, (h & 3) == 1 ? 0.9 : (h & 3) == 2 ? 0.8 : 1.0);
}

// Panels of 64 by 128 units in x and y. The finish hash leaves out z, so a panel keeps its finish
// through the depth, and y >> 1 stretches the grain over pairs of rows.
double LABWALL_ConcreteA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t yy = y & 127;
    if (yy == 0 || yy == 1 || yy == 127 || (x & 63) == 0 || !in(z & 255, 3, 253)) return put(code, -100, 0.0);
    const int32_t g = H3(t, x, y >> 1, z);
    const double F = g / 2048.0;
    const int32_t h = H2(t, x >> 6, y >> 7);
    switch (h & 7) {
        // For example h = 8 and g = 512 give F = 0.25, a code of −120 − 8 − 2 = −130 and a relief
        // of 0.515625.
        case 0: return put(code, -120 - (h & 31) - int32_t(8 * F), 0.5 + 0.25 * (F * F));
        case 1: return put(code, -120 - (h & 15) - int32_t(12 * F), h / 1024.0);
        case 2: return put(code, -120 - (h & 15) - int32_t(16 * F), 0.6 + 0.33 * (F * F));
        case 3: return put(code, -120 - (h & 31) - int32_t(8 * F), 0.25 + 0.18 * (F * F));
        case 4: return put(code, -120 - (h & 15) - int32_t(12 * F), 0.125);
        case 5: return put(code, -120 - (h & 15), h / 2048.0 + 0.2 * (F * F));
        default: return put(code, -120 - (h % 12) - int32_t(16 * F), h / 1024.0 + 0.0625 * (F * F));
    }
}

double LABWALL_ConcreteLines(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    if ((y & 127) == 0) return put(code, -70, 0.0);
    if (y > 0) return pour_line_band(t, x, y, z, code);
    return concrete_floor(t, x, z, code);
}

double LABWALL_ConcreteB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    if ((y & 127) == 0) return put(code, -70, 0.0);
    if (y > 0) return concrete_bays(t, x, y, z, code);
    return concrete_floor(t, x, z, code);
}

// The order of the tests sets the priority: joints first, floor and wall alike, then the floor,
// then one pour band in every four levels of 128, then bays where z has bit 256, and last a choice
// by 64-unit column. At y = 10 and z = 10, x = 70 falls in column 1 and gets the plates; at y =
// 300 the same x is in the pour band.
double LABWALL_ConcreteMix(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    if ((y & 127) == 0 || (x & 63) == 0 || !in(z & 255, 3, 253)) return put(code, -70, 0.0);
    if (y <= 0) return concrete_floor(t, x, z, code);
    if (((y >> 7) & 3) == 2) return pour_line_band(t, x, y, z, code);
    if (z & 256) return concrete_bays(t, x, y, z, code);
    switch ((x >> 6) & 3) {
        case 1: return LABTXT3D_discreetplates(t, x, y, z, code);
        case 3: return LABTXT3D_PlatesNWindow(t, x, y, z, code);
        default: return LABWALL_ConcreteA(t, x, y, z, code);
    }
}

double LABTXT3D_PlatesNWindow(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -100;
    const int32_t b = y & 31;
    if (b == 0) return 0.0;
    const int32_t C = y >> 5;
    move_xz(C & 1, 12, x, z);
    const int32_t a = x & 31, w = z & 31;
    if (a == 0 || w == 0) return 0.0;
    const int32_t h = H3(t, x >> 5, C, z >> 5);
    double r;
    switch (h & 7) {
        case 0: r = step_relief(a, 16, h); break;
        case 1: r = step_relief(b, 16, h); break;
        case 2: r = step_relief(w, 16, h); break;
        case 3:
        case 6:
            r = (a == 16 || w == 16) ? 0.0 : (C > 0 && (h & 8) && a > 16 && w > 16 && b <= 27) ? -2.0 : 1.0;
            break;
        case 4:
            // Even b gives 0 and leaves through the joint exit below, so the gaps between louvres
            // keep the −100.
            if ((h & 8) && C > 0 && in(a, 5, 27) && in(b, 5, 27) && in(w, 5, 27))
                r = (b & 1) ? 0.25 : 0.0;  // louvres
            else
                r = 0.25 + h * 3 / 4096.0;
            break;
        case 5: r = (b == 12 || b == 20) ? 0.0 : 1.0; break;
        default: r = 0.5 + h / 2048.0; break;
    }
    if (r == 0.0) return 0.0;
    // Openings leave before the grain is added, so their depth stays exactly −2 and their code −1.
    if (r < 0.0) return put(code, -1, r);
    const int32_t g = H3(t, x, y, z);
    r = plate_grain(r, h, g / 1024.0);
    // Colour codes appear in alternate 64-unit bands, starting at y = 64. The first test keeps out
    // negative y, where bit 64 can be set as well.
    const bool coloured = (y >> 6) > 0 && (y & 64);
    return put(code, coloured ? (h >> 3) & 15 : -160 - ((h >> 3) & 31), r);
}

double LABTXT3D_discreetplates(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -100;
    move_xz(y & 32, 12, x, z);
    const int32_t a = x & 31, b = y & 31, w = z & 31;
    const int32_t h = H3(t, x >> 5, y >> 5, z >> 5);
    const int32_t m = (h >> 3) & 7, m3 = ((h >> 3) + 3) & 7;
    const int32_t J = -110 - ((h >> 3) & 15), F = -130 - ((h >> 3) & 15);
    double r;
    int32_t c;
    // A plate split at 16 along one axis: the joint, else a level per half.
    const auto split = [&](int32_t v, double jointLevel) {
        if (v == 16) {
            r = jointLevel;
            c = J;
        } else {
            r = (v < 17 ? m3 : m) / 40.0 + 0.3;
            c = F;
        }
    };
    switch (h & 3) {
        case 1: split(b, m3 / 40.0 + 0.2); break;
        case 2: split(w, 0.2); break;
        case 3:
            if (!in(a, 1, 30) || b == 0 || b == 31 || w == 0 || w == 31) {
                r = 0.2;
                c = J;
            } else {
                r = m3 / 40.0 + 0.3;
                c = F;
            }
            break;
        default: split(a, m3 / 40.0 + 0.2); break;
    }
    const int32_t g = H3(t, x, y, z);
    return put(code, c, r + 0.03 * (g / 1024.0));
}

// A flat pattern whose y is whatever second axis the caller passes; the white wall passes z. The
// same hashed level serves slab and joint, which keeps them exactly 0.5 apart before a grain of
// equal strength.
double LABTXT2D_paves(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    if (y & 16) x = wadd(x, 12);
    const int32_t h = H2(t, x >> 4, y >> 4), g = H2(t, x, y);
    const int32_t a = x & 15, b = y & 15;
    const int32_t m = ((h >> 3) + 3) & 7, k = (h >> 3) & 15;
    bool slab;
    switch (h & 3) {
        case 1: slab = in(a, 2, 14) && in(b, 2, 14); break;
        case 2: slab = in(a, 2, 14) && b != 0 && b != 7; break;
        case 3: slab = a != 0 && a != 9 && in(b, 2, 14); break;
        default: slab = a != 0 && b != 0; break;
    }
    if (slab) return put(code, -120 - k, m / 40.0 + 0.6 + 0.02 * g / 1024.0);
    return put(code, -80 - k, m / 40.0 + 0.1 + 0.02 * g / 1024.0);
}

// The seed is saved first because discreetplates overwrites the code word.
double LABTXT3D_StonesNWindow(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    const int32_t seed = *code;
    const WindowCell c = window_cell(t, x, y, z);
    if (shared_window(c, seed)) return put(code, -1, -2.0);
    const bool upper = in(c.h & 7, 5, 7);
    if (upper && seed != 0 && ((c.h >> 3) & 3) == 2 && y == 0 && c.a <= 15 && c.w <= 15) return put(code, -1, -2.0);
    const double lift = upper && seed == 0 ? 0.1 : 0.2;
    // The coordinates are multiplied by 4, so a 32-unit plate covers 8 units here. The moved x and
    // z are used, which lets the plates shift with the window rows.
    return LABTXT3D_discreetplates(t, wmul(c.x, 4), wmul(y, 4), wmul(c.z, 4), code) + lift;
}

// Below y = 0 the function returns before the code word is read, so the seed has no effect on the
// paving.
double LABTXT3D_WhiteNWindow(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    // The paved floor keeps the ground's own coordinates.
    if (y < 0) return LABTXT2D_paves(t, x, z, code);
    const int32_t seed = *code;
    const WindowCell c = window_cell(t, x, y, z);
    if (shared_window(c, seed)) return put(code, -1, -2.0);
    if (in(c.h & 7, 5, 7) && seed != 0 && in(c.a, 1, 30) && c.b != 0 && c.b != 31 && c.w != 0 && c.w != 31 &&
        ((c.h >> 3) & 3) == 2 && c.C == 0 && c.a <= 15 && c.w <= 15)
        return put(code, -1, -2.0);
    const int32_t g = H3(t, c.x, y, c.z);
    // A plinth up to y = 47 takes codes from 12 upwards, the wall above it codes from −170
    // downwards: g = 512 gives 13 and −178.
    const int32_t colour = y <= 47 ? int32_t(12 + 3 * g / 1024.0) : int32_t(-170 - 16 * g / 1024.0);
    return put(code, colour, 1.0 + 0.03 * g / 1024.0);
}

// Floor tiles are 16 units square. Wall tiles lie in courses of 16, alternate ones moved by 16,
// and the low two bits of the cell hash choose how each 32-unit cell is divided. Joints dip
// slightly below zero in proportion to the grain.
double LABTXT3D_CeramicsA(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    if (y <= 0) {
        const int32_t g = H2(t, x, z);
        if ((x & 15) == 0 || (z & 15) == 0) return put(code, int32_t(-90 - 8 * g / 1024.0), -0.1 * g / 1024.0);
        const int32_t tile = H2(t, x >> 4, z >> 4);
        return put(code, -90 - ((tile >> 3) % 12) - int32_t(3 * g / 1024.0), ((tile >> 3) & 7) / 40.0 + 0.4);
    }
    move_xz((y >> 4) & 1, 16, x, z);
    const int32_t g = H3(t, x, y, z);
    const int32_t tile = H3(t, y >> 4, x >> 5, z >> 5);
    int32_t k = tile >> 3;
    bool joint;
    switch (tile & 3) {
        case 1:
            joint = (x & 31) == 0 || (y & 15) == 0 || (z & 15) == 0;
            k += (z >> 3) & 7;
            break;
        case 3: joint = (x & 31) == 0 || (y & 15) == 0 || (y & 15) == 8 || (z & 31) == 0; break;
        default:
            joint = (x & 15) == 0 || (y & 15) == 0 || (z & 31) == 0;
            k += (x >> 3) & 7;
            break;
    }
    if (joint) return put(code, int32_t(-90 - 8 * g / 1024.0), -0.1 * g / 1024.0);
    // Odd k gives the broader colour range with weak grain, even k a narrower one with strong
    // grain. Even k leaves at most 6 after % 8, and the grain adds up to 8.
    if (k & 1) return put(code, (k % 12) + int32_t(3 * g / 1024.0), (k & 7) / 40.0 + 0.6);
    return put(code, (k % 8) + int32_t(8 * g / 1024.0), (k & 7) / 20.0 + 0.4);
}

// Nests 16-unit cubes in 64-unit cubes. e is the depth inside the small cube and q grows in steps
// of four towards the centre of the large one; the outer shell of the large cube returns early as
// a shallow frame.
double LABTXT3D_MotifB(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -70;
    const int32_t g = H3(t, x, y, z);
    const double G = g / 1024.0;
    const int32_t h = H3(t, y >> 4, x >> 4, z >> 4), k = h >> 3;
    const int32_t a = x & 15, b = y & 15, w = z & 15;
    const double q0 = (a != 0 && b != 0 && w != 0) ? ((k & 7) + 0.25 * G) / 12.0 + 0.0625 : 0.0;
    const int32_t e = 8 - imax(imax(iabs(a - 8), iabs(b - 8)), iabs(w - 8));
    const int32_t x64 = x & 63, y64 = y & 63, z64 = z & 63;
    if (!in(x64, 3, 61) || !in(y64, 3, 61) || !in(z64, 3, 61)) return put(code, (int32_t(4 * G) + k) & 15, 0.09 * G);
    const int32_t d = imax(imax(iabs(x64 - 32), iabs(y64 - 32)), iabs(z64 - 32));
    const int32_t q = (32 - d) / 4;
    // The dark part of each small cube widens towards the centre of the large cube. At 20, 20, 20
    // the small position is 4 and e = 4, while d = 12 gives q = 5, so the point is dark.
    const int32_t c = e < q ? code_of(-(16 * (4 * G + e) + 80 + (k & 31))) : (int32_t(4 * G) + k) & 15;
    return put(code, c, 0.75 + 0.125 * q0 + 0.25 * imin(q, 2));
}

// Levels of 64 units in y set the mode. Every eighth level, counted from 0, swaps the small cubes
// for horizontal stripes without joints, and every fourth has no inset.
double LABTXT3D_MotifC(const KVtables* t, int32_t x, int32_t y, int32_t z, int16_t* code) {
    *code = -70;
    const int32_t a = x & 15, b = y & 15, w = z & 15;
    bool j = a == 0 || b == 0 || w == 0;
    const int32_t g = H3(t, x, y, z);
    const double G = g / 1024.0;
    const int32_t R = y >> 6;
    int32_t e;
    if (R & 7) {
        e = 8 - imax(imax(iabs(a - 8), iabs(b - 8)), iabs(w - 8));
    } else {
        e = (y & 7) <= 4 ? 3 : 0;
        j = false;
    }
    const int32_t x64 = x & 63, y64 = y & 63, z64 = z & 63;
    int32_t q = 0;
    // Inside the inset the distance is at most 24, so q is at least 9 and exceeds e, which ends at
    // 8. Above ground the next test therefore separates the plain surface, where q is 0, from the
    // inset.
    if ((R & 3) && in(x64, 8, 56) && in(y64, 8, 56) && in(z64, 8, 56))
        q = 33 - imax(imax(iabs(x64 - 32), iabs(y64 - 32)), iabs(z64 - 32));
    if (e >= q && y > 0) {
        if (j) return put(code, 0, 0.0);
        const int32_t e2 = imin(e, 2);
        return put(code, imin(15, ((H3(t, R, x >> 4, z >> 4) >> 3) & 7) + int32_t(4 * G) + e2), 0.125 * e2);
    }
    const int32_t q5 = imin(q, 5);
    *code = code_of(-(32 * G + 80 + 5 * q5 + ((H3(t, y >> 4, x >> 4, z >> 4) >> 3) & 31)));
    if (y >= 1) return 0.125 * q5;
    // Only the floor gets this far. Its joints sink to −0.125, and tiles rise to 0.125 where the
    // inset of a level below ground reaches them.
    if (a != 0 && w != 0) return q5 >= 3 ? 0.125 : 0.0;
    return -0.125;
}
