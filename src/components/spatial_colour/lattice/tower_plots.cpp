/*
 * Turns integer plan points into building heights and sets a colour code beside each height. The
 * two plan kernels halve the coordinates, let city::plan_street settle the street points, then use
 * the block kind it fills in, together with plot hashes, to choose a shape. The high-rise plan
 * hands several kinds to the tower builders, while the sparse plan draws nearly all its shapes in
 * one switch. Two of the builders add to the code word rather than set it, so it must already hold
 * a value when they run.
 */
#include "components/spatial_colour/lattice/tower_plots.h"

#include "components/spatial_colour/lattice/city_blocks.h"
#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;

namespace {

// Division rounded towards minus infinity, where plain / rounds towards zero. For −2 / 3 the
// quotient is 0 with remainder −2, the signs differ, and the result is −1. b must not be zero.
int32_t floor_div(int32_t a, int32_t b) {
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The roof cap of a high-rise sub-block by σ % 12 and its quadrant.
double roof_cap(int32_t q, bool left, bool lower) {
    // The caller takes the lower of cap and base, so a cap of 0 flattens that quadrant to the
    // ground. With q from 0 to 11, the default serves 11 alone.
    switch (q) {
        case 0: return lower && left ? 0.0 : 0.25;
        case 1: return !lower && left ? 0.5 : 0.25;
        case 2: return !lower && !left ? 0.25 : 0.0;
        case 3: return lower && !left ? 0.25 : 0.5;
        case 4: case 5: return !lower ? 0.0 : 0.25;
        case 6: case 7: return left ? 0.5 : 0.25;
        case 8: return 0.0;
        case 9: return 0.25;
        case 10: return 0.5;
        default: return 0.75;
    }
}

// A block of small buildings, cut again into 32-unit sub-blocks on the
// full-resolution grid.
double small_buildings(const KVtables* t, int32_t x, int32_t y) {
    const int32_t sx = x & 31, sy = y & 31;
    const int32_t sigma = H2(t, x >> 5, y >> 5);
    double base = 0.0;
    // The base acts as a mask. The caps end at 0.75, so a base of 1 or 2 gives way to the cap, and
    // only a base of 0, on the rim or a street centre, shows through.
    if (!city::on_rim(sx, sy)) {
        const double beta = city::on_kerb(sx, sy) ? 1.0 : 0.0;
        const city::CrossStreet street = city::cross_street(sigma & 15, sx, sy);
        base = street.onCentre ? 0.0 : street.inStreet ? 1.0 : 2.0 - beta;
    }
    const double cap = roof_cap(sigma % 12, sx <= 16, sy <= 16);
    return base < cap ? base : cap;
}

// A point of a 32-unit plot on a 16-cell grid, folded about the plot centre. du and dw count
// two-cell bands from the middle: u of 8 or 9 gives 0, u of 6, 7, 10 or 11 gives 1, and the
// outermost drawn band is 3. M is the larger of the two, C marks the core, A the two centre lines
// and R the inner square.
struct SymPoint {
    int32_t u, w, du, dw, M;
    bool C, A, R;
};

// Apart from kinds 4 and 5, the hash is taken at du and dw, so mirrored points share one random
// level; tests on u and w themselves can still break the symmetry. The result may be negative, and
// the caller raises it to 0.
double randomsym_height(const KVtables* t, int32_t k, int32_t i, int32_t j, const SymPoint& p) {
    const int32_t u = p.u, w = p.w, du = p.du, dw = p.dw, M = p.M;
    const bool C = p.C, A = p.A, R = p.R;
    const auto atMost = [](double v, double cap) { return v > cap ? cap : v; };
    const auto atLeast = [](double v, double floor) { return v < floor ? floor : v; };
    if (k == 4 || k == 5) {
        // Kinds 4 and 5 fold one axis only. Along the other axis the levels vary freely and drop
        // by half a unit per band from the centre.
        double v = k == 4 ? H2(t, wadd(wmul(i, 8), u), wadd(wmul(j, 8), dw)) / 1024.0 + 0.5 - du / 2.0
                          : H2(t, wadd(wmul(i, 8), du), wadd(wmul(j, 8), w)) / 1024.0 + 0.5 - dw / 2.0;
        if (du == 3 || dw == 3) v = atMost(v, 0.25);
        if (!R) v = atMost(v, 0.125);
        return v;
    }
    const int32_t a = H2(t, wadd(wmul(i, 8), du), wadd(wmul(j, 8), dw));
    const double dM = double(M);
    switch (k) {
        case 0: case 1: {
            const double v = a / 512.0;
            if (du < 2 && dw < 2) return C ? atLeast(v, 1.5) : v;
            const double s = du > 2 || dw > 2 ? v * 0.125 : v * 0.25;
            return R ? s : atMost(s, 0.125);
        }
        case 2: case 3: {
            double v = a / 512.0;
            if (du < 2 && dw < 2) {
                v = atLeast(v, du == 0 && dw == 0 ? 2.0 : 1.5);
            } else {
                v = atMost(v, 1.0);
                if (du == 3 || dw == 3) v *= 0.25;
            }
            if (C) {
                v += 0.5;
            } else {
                v -= 0.25;
                if (!R) v = atMost(v, 0.125);
            }
            if (k == 3 && in(u, 6, 11) && in(w, 6, 11) && A) v = atLeast(v, 2.25);
            return v;
        }
        case 6: {
            double v = a * 1.5 / 1024.0;
            if (du < 2 && dw < 2) v = v / 2.0 + 1.0;
            // The factor shrinks with the band. At M = 3 it is 0.0625, so v = 1 gives 0.09375 −
            // 0.25, a negative height that ends as ground.
            double h = (3.25 - dM) * 0.25 * (v + 0.5) - 0.25;
            if (!R) h = atMost(h, 0.125);
            if (R && A) h = 1.5;
            return h;
        }
        case 7: {
            const double v = a / 1024.0;
            double h;
            if ((in(w, 6, 11) && in(u, 3, 7)) || in(u, 10, 14)) h = v + 1.25;
            else h = (3.25 - dM) * 0.25 * (v / 2.0 + 0.5) - 0.25;
            // 0.1875 is 1.5 × 0.125, so this caps h at 0.125 before the common scaling.
            if (!R) return h < 0.125 ? 1.5 * h : 0.1875;
            return 1.5 * h;
        }
        case 8: {
            double v = a / 1024.0;
            if (C) v = v / 2.0 + 1.0;
            const double h = (3.25 - dM) * 0.25 * (v + 0.5) - 0.25;
            return in(u, 5, 12) && in(w, 4, 13) && A ? 2.0 : h;
        }
        case 9: case 10: {
            const double v = a * 1.5 / 1024.0 + 1.5 - dM;
            // The centre block keeps a minimum of 2.25 before scaling, since 3.375 is 1.5 × 2.25.
            // The centre lines outside it are cut by 2 instead.
            if (in(u, 6, 11) && in(w, 7, 10)) return v > 2.25 ? 1.5 * v : 3.375;
            return A ? 1.5 * (v - 2.0) : 1.5 * v;
        }
        case 11: case 12: {
            double v = a * 1.5 / 1024.0 + 1.5 - dM;
            if (in(u, 7, 10) && in(w, 6, 11)) v = atLeast(v, 1.875);
            return atMost(v, 2.0);
        }
        case 13: {
            double v = a / 1024.0 + 1.5 - dM;
            if ((in(u, 5, 12) && in(w, 3, 7)) || in(w, 10, 14)) v = atMost(v + 2.5, 2.75);
            else v -= 1.5;
            return R ? v : atMost(v, 0.25);
        }
        default: {  // 14, 15
            double v = a / 1024.0 + 1.5 - dM;
            if (!R) return atMost(v, 0.125);
            if (C) v = atLeast(v, 1.25);
            if (A) v = v > 1.0 ? v + 1.0 : 2.0;
            return v;
        }
    }
}

// The base height of a symbuild32 tower by its variant t = h & 3.
int32_t symbuild_base(int32_t variant, int32_t u, int32_t w, int32_t q) {
    const auto both = [&](int32_t lo, int32_t hi) { return in(u, lo, hi) && in(w, lo, hi); };
    if (variant == 0) {
        // inner counts the axes on which the point lies in the middle strip, which draws a cross:
        // 28 where the arms meet, 8 along an arm, 1 in the corners. q − 16 can be negative: at the
        // rim q = 12 gives −2, so a corner base of 1 becomes −1.
        const int32_t inner = int32_t(in(u, 13, 20)) + int32_t(in(w, 13, 20));
        int32_t base = inner == 2 ? 28 : inner == 1 ? 8 : 1;
        if (both(11, 22)) base += 12;
        return both(15, 18) ? base + 16 : base + ((q - 16) >> 1);
    }
    if (variant >= 2) {
        if (!both(11, 22)) return q > 14 ? 8 : 2;
        int32_t H;
        if (both(13, 20)) H = both(15, 18) ? 64 : q > 30 ? 60 : 42;
        else H = q <= 20 ? 10 : q <= 27 ? 30 : 42;
        // The centre strips override the ring levels above, so a cross of height 64 runs through
        // the whole inner square.
        if (in(u, 16, 17) || in(w, 16, 17)) H = 64;
        return H;
    }
    if (both(11, 22)) {
        if (both(13, 20)) return both(15, 18) ? imax(q + 40, 60) : q + 40;
        return q <= 22 ? 12 : q <= 25 ? 30 : 50;
    }
    // The centre strips between 9 and 24 are left open by the rule above;
    // they take the outer rule, like the rest of the plot's rim.
    return q > 24 ? 8 : 2;
}

}  // namespace

// The offset of 1 puts the u = 8 column at x & 31 = 15 and 16, the middle of the plot. At x & 31 =
// 31 the shifted index already belongs to the next plot, but the margin test on the plain
// coordinates returns ground there.
double LABTXT_TEK_randomsymbuild(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    const int32_t X1 = wadd(x, 1), Y1 = wadd(y, 1);
    const int32_t i = X1 >> 5, j = Y1 >> 5;
    const int32_t k = H2(t, i, j) & 15;
    // Added before the margin test, so the ground around the tower carries the plot's colour too.
    if (code) *code = int16_t(wadd(*code, k * 8));
    if (!in(x & 31, 3, 29) || !in(y & 31, 3, 29)) return 0.0;
    SymPoint p;
    p.u = (X1 >> 1) & 15;
    p.w = (Y1 >> 1) & 15;
    p.du = iabs((p.u >> 1) - 4);
    p.dw = iabs((p.w >> 1) - 4);
    p.M = imax(p.du, p.dw);
    p.C = in(p.u, 7, 10) && in(p.w, 7, 10);
    p.A = p.u == 8 || p.w == 8;
    p.R = in(p.u, 5, 12) && in(p.w, 5, 12);
    const double v = randomsym_height(t, k, i, j, p);
    return v < 0.0 ? 0.0 : v;
}

// Folds the point into da and db, turns the larger of them into a ring value q with hashed
// roughness, maps q to a height in symbuild_base and scales that to quarter units. Unlike
// randomsymbuild it writes the code without a null test.
double LABTXT_TEK_symbuild32(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    const int32_t X1 = wadd(x, 1), Y1 = wadd(y, 1);
    const int32_t bi = X1 >> 6, bj = Y1 >> 6;
    const int32_t h = H2(t, bi, bj);
    *code = int16_t(wadd(*code, h & 31));
    const int32_t u = (X1 >> 1) & 31, w = (Y1 >> 1) & 31;
    if (!in(u, 7, 26) || !in(w, 7, 26)) return 0.0;
    const int32_t da = iabs((u >> 1) - 8), db = iabs((w >> 1) - 8);
    // The key uses da + db, so mirrored points, and points with da and db swapped, read the same
    // roughness.
    const int32_t s = wadd(wmul(wadd(bi, bj), 16), da + db);
    const int32_t g = P(t, P(t, s) + (s >> 8));
    // A ring is 32 wide and the roughness adds 0 to 31, so rings do not overlap. da = 2, db = 1
    // and roughness 20 give 192 + 20 = 212 and q = 26.
    const int32_t r = 32 * (8 - imax(da, db)) + (g & 31);
    const int32_t q = r >> 3;
    const int32_t H = symbuild_base(h & 3, u, w, q);
    // The height is cut to a half or two thirds, then made even so that the result falls on
    // quarters. H = 50 gives 33, then 34 and 4.25, or 25, then 26 and 3.25. H = −1 gives −1 on
    // either path, and the step to even makes it 0.
    int32_t H1 = (h & 4) != 0 ? H >> 1 : floor_div(2 * H, 3);
    if ((H1 & 1) != 0) H1 += 1;
    return H1 / 8.0;
}

// kind and hx come from the same low bits, so hx is either kind or kind + 16, and a shape sized by
// hx has two possible heights. The remainders h % 48 and h % 52 draw on the whole hash for more
// variety.
double LABTXT_subcityA(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    const int32_t sx = x & 31, sy = y & 31;
    const int32_t h = H2(t, y >> 5, x >> 5);
    *code = int16_t(9 * h);
    const int32_t kind = h & 15, hx = h & 31;
    const auto box = [&](int32_t xlo, int32_t xhi, int32_t ylo, int32_t yhi) { return in(sx, xlo, xhi) && in(sy, ylo, yhi); };
    int32_t N = 0;
    switch (kind) {
        case 0:
            N = box(5, 26, 5, 26) && sx >= 17 ? 8 : 0;
            if (box(8, 20, 12, 19)) N += hx;
            break;
        case 1:
            N = box(5, 26, 5, 26) && sy < 17 ? 6 : 0;
            if (box(12, 19, 8, 20)) N += h % 48;
            break;
        case 2: return box(6, 26, 5, 17) ? 0.5 : 0.0;
        case 3: return box(5, 17, 6, 26) ? 0.5 : 0.0;
        case 4:
            if (!box(6, 26, 6, 20)) break;
            N = !in(sx, 8, 24) && !in(sy, 8, 18) ? (hx >> 1) + 2 : hx + 2;
            break;
        case 5: {
            if (!box(6, 15, 6, 22)) break;
            const int32_t e = hx + 12;
            N = in(sx, 9, 12) || in(sy, 9, 19) ? e + 4 : e >> 1;
            break;
        }
        case 6: N = box(8, 24, 8, 17) || box(10, 26, 13, 22) ? hx + 16 : 0; break;
        case 7:
            N = box(11, 17, 9, 27) || box(10, 18, 12, 24) || box(9, 19, 15, 21) ? h % 52 + 12 : 0;
            if ((sx < 17 || sy >= 17) && N < 4) N = 4;
            break;
        case 8:
            if (box(9, 27, 11, 17) || box(12, 24, 10, 18) || box(15, 21, 9, 19)) N = imax(h % 52 + 16, sx >= 17 ? 6 : 0);
            else N = sx >= 17 ? 6 : 0;
            break;
        case 9:
            if (!box(8, 24, 8, 24)) break;
            if ((sx & 3) == 0 && (sy & 3) == 0 && (!in(sy, 9, 23) || sx == 8 || sx == 24)) break;
            N = hx + 20;
            break;
        case 10:
            if (!box(8, 21, 8, 25)) break;
            if ((sx & 3) < 2 && (sy & 3) < 2 && (!in(sy, 9, 24) || sx == 8 || sx == 21)) break;
            N = hx + 16;
            break;
        case 11:
            if (!box(6, 24, 9, 20)) break;
            if (((sx & 7) == 3 || (sy & 7) == 2) && (!in(sx, 7, 23) || sy == 9 || sy == 20)) break;
            N = hx + 12;
            break;
        case 12:
            if (!box(6, 24, 9, 20)) break;
            // Reverses kind 11: the outline is cut except at the positions that kind 11 notches,
            // which leaves ribs standing.
            if ((sx & 7) == 3) N = hx + 25;
            else if ((sy & 7) != 2 && (!in(sx, 7, 23) || sy == 9 || sy == 20)) N = 0;
            else N = hx + 24;
            break;
        default:  // 13..15
            N = box(5, 26, 4, 27) ? kind + 4 : 0;
            break;
    }
    // N counts sixteenths and is cut down to whole quarters, so 24 gives 1.5, and the 17, 18 and
    // 19 of kinds 13 to 15 all give 1.0.
    return double(N >> 2) * 0.25;
}

// Kinds 1, 3 and 15 add to whatever the code word holds after plan_street, while kinds 4, 7, 8 and
// 10 replace it. Kinds 1 and 3 are drawn on the halved coordinates, the other towers on the
// full-resolution ones.
double LABTXT_HighRiseCity(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    constexpr double kStreet = -0.0625;
    const int32_t X = city::half_res(x), Y = city::half_res(y);
    city::PlanBlock block;
    if (city::plan_street(t, X, Y, code, &block)) return kStreet;
    const int32_t K = block.kind;
    switch (K) {
        case 1: case 3: {
            // Kind 3 reuses the builder 640 units away, exactly 20 plots of 32, so the plot grid
            // still lines up while other hashes are read. The height is then doubled in quarter
            // steps: 1.3 becomes 10 and then 2.5.
            const double h = LABTXT_TEK_randomsymbuild(t, X, K == 1 ? Y : wsub(Y, 640), code);
            // The whole part of 8h as a signed 16-bit number.
            return double(int16_t(int32_t(8.0 * h))) * 0.25;
        }
        case 4: case 7: case 8: case 10: return LABTXT_subcityA(t, wsub(x, 1), y, code);
        case 15: return LABTXT_TEK_symbuild32(t, x, y, code);
        default: break;
    }
    *code = int16_t((((K & 7) << 3) + 7) & ((Y >> 4) + 3));
    if (city::on_kerb(block.bx, block.by)) return -0.03125;
    return small_buildings(t, x, y);
}

// One number L drives a plot: its low six bits pick the shape, the low four the roof pattern, bits
// 5 to 7 give m and bits 4 to 7 give n. The fields overlap, so shapes below 32 get an even m from
// 2 to 8 and the later ones an odd m from 3 to 9. L = 66 gives shape 2, m = 4 and n = 8: a core of
// 2.0 in a block of 1.0.
double LABTXT_SparceCity(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    constexpr double kStreet = -0.03125;
    const int32_t X = city::half_res(x), Y = city::half_res(y);
    city::PlanBlock block;
    if (city::plan_street(t, X, Y, code, &block)) return kStreet;
    const int32_t K = block.kind;
    const int32_t L = K + H2(t, X >> 4, Y >> 4);
    *code = int16_t(K + ((L & 31) << 3));
    const int32_t u = X & 15, w = Y & 15;
    if (u < 2 || w < 2) return 0.0;

    const bool F = in(x & 31, 4, 27) && in(y & 31, 4, 27);
    const int32_t du = iabs(u - 8), dw = iabs(w - 8);
    const bool Q = du > 3 && dw > 3, O = u != 8 && w != 8;
    const int32_t a = wadd(x, 2) >> 2, b = wadd(y, 2) >> 2;
    const bool aOdd = (a & 1) != 0, bOdd = (b & 1) != 0;
    const int32_t m = ((L >> 5) & 7) + 2, n = ((L >> 4) & 15) + 4;

    bool roof = false;
    // Low bits of 8 or more give no roof pattern and a flat of 0. Shapes 44 to 47 and 56 to 63
    // therefore leave the plot empty, while 48 to 55 show the pattern alone.
    if (F && (L & 15) <= 7) {
        switch (L & 15) {
            case 0: roof = O; break;
            case 1: roof = O && !Q; break;
            case 2: roof = dw > 4 ? false : u <= 8 ? true : u == 9 && bOdd; break;
            case 3: roof = du > 4 ? false : w <= 8 ? true : w <= 11 && aOdd; break;
            case 4: roof = du <= 4 && O && aOdd; break;
            case 5: roof = dw <= 4 && O && bOdd; break;
            case 6: roof = u != 8; break;
            default: roof = w != 8; break;
        }
    }
    const int32_t rho = roof ? 1 : 0;
    const double flat = rho / 4.0;
    const auto N4 = [](int32_t N) { return N / 4.0; };

    switch (L & 63) {
        case 0: return du <= 4 && dw <= 2 ? N4(u <= 9 ? m - 1 : m + 2) : flat;
        case 1: return dw <= 4 && du <= 2 ? N4(w <= 9 ? m - 1 : m + 1) : flat;
        case 2: return du <= 4 && dw <= 4 ? N4(du <= 1 && dw <= 2 ? n : 4) : flat;
        case 3: return du <= 3 && dw <= 3 ? N4(du <= 1 || dw <= 1 ? n : n - 4) : flat;
        case 4:
            // The roof flag is false outside F, so flat would be 0 here as well; the exit keeps
            // the stripes below from reaching the margin.
            if (!F) return 0.0;
            return dw <= 4 && u <= 8 ? N4(!bOdd ? 2 : u <= 3 ? m - 1 : m + 1) : flat;
        case 5:
            if (!F) return 0.0;
            return du <= 4 && w <= 8 ? N4(!aOdd ? 0 : w <= 3 ? m - 1 : m + 1) : flat;
        case 6:
            if (!F) return 0.0;
            return O ? N4(Q ? 2 : 5) : flat;
        case 7:
            if (du > 5 || dw > 5) return flat;
            if (du <= 1 && dw <= 1) return N4(du == 0 || dw == 0 ? n + 4 : n - 2);
            return w > 7 ? N4(Q ? 2 : 4) : flat;
        case 8: return du <= 5 && dw <= 3 ? N4(aOdd ? 3 : dw == 0 ? 1 : 0) : flat;
        case 9: return du <= 3 && dw <= 5 ? N4(bOdd ? 3 : du == 0 ? 2 : 0) : flat;
        case 10: {
            if (du > 6 || dw > 4) return flat;
            const int32_t s = u <= 7 ? 2 : 4;
            return N4(dw <= 1 ? s + m : s);
        }
        case 11: {
            if (du > 4 || dw > 6) return flat;
            const int32_t s = w <= 7 ? 2 : 4;
            return N4(du <= 1 ? s + m : s);
        }
        case 12: return du <= 3 && dw <= 5 ? N4((du > 1 ? 1 : m) + (b & 3)) : flat;
        case 13: return du <= 5 && dw <= 3 ? N4((dw > 1 ? 1 : m) + (a & 3)) : flat;
        case 14: return du <= 3 && dw <= 3 && !(u > 8 && w <= 8) ? N4(O ? 2 : m > 4 ? 8 : 6) : flat;
        case 15: return du <= 5 && dw <= 5 && !(u <= 8 && w > 8) ? N4(O ? (m < 5 ? 3 : 4) : m > 4 ? 8 : 6) : flat;
        case 16:
            if (!F) return 0.0;
            return u > 8 && dw <= 3 && O ? N4(m > 4 ? 4 : 2) : flat;
        case 17:
            if (!F) return 0.0;
            return w <= 7 && du <= 3 && O ? N4(m > 4 ? 4 : 2) : flat;
        case 18: case 19: return dw <= 4 && du <= 3 && O ? N4(2 * (b & 1) + 1 + rho) : flat;
        case 20: case 21: return du <= 4 && dw <= 3 && O && (u > 7 || w > 7) ? N4(2 * (a & 1) + 1 + rho) : flat;
        case 22: case 23:
            if (!F) return 0.0;
            return dw <= 5 && O && aOdd ? 0.5 : flat;
        case 24: case 25: return dw <= 5 && O ? 0.5 : flat;
        case 26: return dw <= 3 && u <= 7 && du <= 4 ? N4(bOdd ? n : 2) : flat;
        case 27: return du <= 3 && w <= 7 && dw <= 4 ? N4(aOdd ? n : 0) : flat;
        case 28:
            if (du > 5 || dw > 4) return flat;
            if (du > 3 || dw == 4) return N4(b & 1);
            return !O ? 1.0 : N4(b & 1);
        case 29:
            if (du > 4 || dw > 5) return flat;
            if (du == 4 || dw > 3) return N4(a & 1);
            return !O ? 1.0 : N4(a & 1);
        case 30:
            if (du > 4 || dw > 4) return flat;
            return N4(O ? (a & 1) + rho : (a & 1) + (b & 1) + rho);
        case 31:
            if (!F) return 0.0;
            return du <= 4 ? N4(aOdd && dw <= 2 ? n : 2) : flat;
        case 32:
            if (m > 4) return du <= 3 && dw <= 3 && w > 7 ? N4(aOdd && bOdd ? n : 0) : flat;
            return dw <= 2 && w > 7 ? N4(du <= 3 ? n : 0) : flat;
        // A stepped pyramid: 5 at the centre down to 1 where du or dw is 4, so 1.25 to 0.25 in
        // height.
        case 33: return du <= 4 && dw <= 4 ? N4(imin(5 - du, 5 - dw)) : flat;
        case 34: return du <= 4 && dw <= 3 ? N4(du <= 2 ? imax(5 - du, (b & 1) + 4) : 5 - du) : flat;
        case 35: return du <= 3 && dw <= 3 ? N4(dw == 3 ? 5 - dw : imax(5 - dw, 2 * (a & 1) + 4)) : flat;
        case 36: case 37: return du <= 5 && dw <= 5 && w != 8 ? N4(!aOdd ? (m > 4 ? 2 : 1) : 0) : flat;
        case 38: case 39: return du <= 5 && dw <= 5 && u != 8 ? N4(!bOdd ? (m > 4 ? 2 : 1) : 0) : flat;
        case 40: {
            if (du > 5 || dw > 5) return flat;
            // The tower is drawn at the full-resolution point.
            const double h = LABTXT_TEK_randomsymbuild(t, x, y, nullptr);
            // The null code passed above keeps the plot's colour. The scaling leaves a base of 0.5
            // around the tower, and h = 1.5 gives 23 and a height of 5.75.
            return N4(int32_t(14.0 * h + 2.0));
        }
        case 41: return du <= 6 && dw <= 4 && O ? (!Q ? 0.5 : flat) : flat;
        case 42: return du <= 4 && dw <= 6 && O ? (!Q ? 0.5 : flat) : flat;
        case 43: {
            if (du > 4 || dw > 4) return flat;
            if (m <= 4) return N4(aOdd && bOdd ? m : 1);
            return N4(aOdd && bOdd ? m + 2 : du <= 1 && dw <= 1 ? m + 8 : 1);
        }
        default: return flat;  // 44..63
    }
}
