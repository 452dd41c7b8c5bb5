/*
 * Draws the cities as plans seen from above, and the ground their buildings stand on. The three
 * height plans let city::plan_street settle street rims and centre lines, then use a hash of the
 * 16-unit plot to choose a roof shape, its height and the code left in *code. The street functions
 * work on the same 32-unit blocks but give only street and plot codes or a mask. The ground
 * routines start from such a code, take its low four bits as the ground kind and overwrite it with
 * a colour code, so it must be read before it is written.
 */
#include "components/spatial_colour/lattice/city_plans.h"

#include "components/spatial_colour/lattice/city_blocks.h"
#include "components/spatial_colour/lattice/lattice_arith.h"

using namespace lattice;
using city::cross_street;
using city::CrossStreet;

namespace {

// The roof of a LABTXT_CityA plot by its shape κ.
double city_a_roof(int32_t kappa, int32_t u, int32_t w) {
    // u and w are the place in the plot, 0..15. Shapes 2/3, 6/7, 8/9, 10/11 and 13/14 are the same
    // roof with u and w swapped, so a change to one of a pair belongs in the other.
    switch (kappa) {
        case 0: return u == 0 || w == 0 ? 0.25 : 1.5;
        case 1: case 12: return 1.0;
        case 2: return in(w, 2, 14) && in(u, 1, 7) ? 1.5 : 0.0;
        case 3: return in(u, 2, 14) && in(w, 1, 7) ? 1.5 : 0.0;
        case 4: return in(u, 3, 11) && in(w, 3, 11) ? 1.5 : 0.75;
        case 5: return in(u, 3, 11) && in(w, 3, 11) ? 1.0 : 0.0;
        case 6: return u > 2 ? 1.0 : 0.0;
        case 7: return w > 2 ? 1.0 : 0.0;
        case 8: return u == 8 ? 0.0 : in(u, 1, 7) ? 1.5 : 1.0;
        case 9: return w == 8 ? 0.0 : in(w, 1, 7) ? 1.5 : 1.0;
        case 10: return w != 0 && in(u, 1, 7) ? 1.0 : 0.0;
        case 11: return u != 0 && in(w, 1, 7) ? 1.0 : 0.0;
        case 13: return in(u, 1, 7) ? 0.75 : 0.0;
        case 14: return in(w, 1, 7) ? 0.75 : 0.0;
        // Reached by shape 15 alone, since the caller masks to four bits: the tallest roof, on a
        // square nine units wide.
        default: return in(u, 3, 11) && in(w, 3, 11) ? 2.5 : 0.0;
    }
}

// The ladder pattern of LABTXT_CityB's shapes 6, 7 and 9: inside the band
// [lo, hi] of u the rows where inRow holds; outside it only on the even
// rungs (rung(w)) within [rlo, rhi] of u, where inRow still holds.
template <typename Row, typename Rung>
bool ladder(int32_t u, int32_t lo, int32_t hi, int32_t rlo, int32_t rhi, Row inRow, Rung rung) {
    // Inside the band the row test decides alone; just outside it the rung must hold too, which
    // gives the shape toothed edges. In shape 6, u = 3 is filled at w = 4 and 6 but not at 5.
    if (in(u, lo, hi)) return inRow();
    return rung() && in(u, rlo, rhi) && inRow();
}

// Returns a whole number that LABTXT_CityB later scales to a height; 0 is open ground. g is the
// plot's hashed height, while pX and pY change every two units and only matter to shapes 20 and
// 21.
int32_t city_b_height(int32_t shape, int32_t u, int32_t w, int32_t g, int32_t pX, int32_t pY) {
    // i2 keeps two units clear at the low sides and one at the high side; i3 keeps three and two.
    const bool i2 = in(u, 2, 14) && in(w, 2, 14);
    const bool i3 = in(u, 3, 13) && in(w, 3, 13);
    switch (shape) {
        case 0: return i3 ? (in(u, 7, 9) ? 6 : 12) : 0;
        case 1: return i3 ? (in(w, 7, 9) ? 6 : 12) : 0;
        // Both centre lines are 0, which cuts the block into four equal parts.
        case 2: return i3 && u != 8 ? (w == 8 ? 0 : 6) : 0;
        // The one shape that gets lower as g grows: g = 4 gives 7, g = 6 gives 6.
        case 3: return i3 ? 9 - (g >> 1) : 0;
        case 4: return i3 && u < 8 ? (g >> 1) + 9 : 0;
        case 5: return i3 && w < 8 ? (g >> 1) + 8 : 0;
        case 6: {
            const auto row = [&] { return in(w, 4, 6) || (u % 2 == 0 && in(w, 3, 7)); };
            return ladder(u, 4, 12, 3, 13, row, [&] { return w % 2 == 0; }) ? (g >> 1) + 12 : 0;
        }
        case 7: {
            const auto row = [&] { return in(w, 4, 12) || (u % 2 == 0 && in(w, 3, 13)); };
            return ladder(u, 4, 6, 3, 7, row, [&] { return w % 2 == 0; }) ? (g >> 1) + 13 : 0;
        }
        case 8: return i3 ? (g >> 2) + 4 : 0;
        case 9: {
            const auto row = [&] { return in(w, 4, 12) || ((u & 3) == 0 && in(w, 3, 13)); };
            return ladder(u, 4, 12, 3, 13, row, [&] { return (w & 3) == 0; }) ? (g >> 1) + 4 : 0;
        }
        case 10: return i3 ? (in(u, 4, 12) ? g + 4 : 2) : 0;
        case 11: return i3 ? 6 + (in(u, 5, 11) && in(w, 5, 11) ? 4 : 0) : 0;
        case 12: return i2 && u != 8 ? (u > 7 ? 4 : 8) : 0;
        case 13: return i2 && w != 8 ? (w > 7 ? 4 : 8) : 0;
        case 14: return i2 && u < 8 ? (g >> 1) + 4 : 0;
        case 15: return i2 && w < 8 ? (g >> 1) + 4 : 0;
        case 16: return i2 ? (u > 7 ? 6 : 8) : 0;
        case 17: return i2 ? (w > 7 ? 8 : 12) : 0;
        // The tall half ignores the margins and fills u = 8..15 over the whole depth, so it can
        // meet the next plot; LABTXT_CityB has already taken out the kerb points.
        case 18: return u > 7 ? (g >> 1) + 10 : i2 ? 2 : 0;
        case 19: return w > 7 ? (g >> 1) + 10 : i2 ? 2 : 0;
        // A low strip along w with a ribbed core: u = 5 has pX = 0 and stands at 8, u = 6 and 7
        // have pX = 1 and stand at 12.
        case 20: return in(u, 5, 11) ? (in(w, 5, 11) ? 4 * pX + 8 : 4) : 0;
        case 21: return in(w, 5, 11) ? (in(u, 5, 11) ? 4 * pY + 8 : 4) : 0;
        // Shapes 22 to 25 keep one quarter each. The middle line belongs to both sides, so every
        // quarter is six units wide.
        case 22: return i3 && u <= 8 && w <= 8 ? g + 16 : 0;
        case 23: return i3 && u <= 8 && w >= 8 ? g + 16 : 0;
        case 24: return i3 && u > 7 && w <= 8 ? g + 16 : 0;
        case 25: return i3 && u > 7 && w >= 8 ? g + 16 : 0;
        // Only the four corner points, where u and w are each 3 or 13, drop to 2; everything else
        // inside i3 is tall.
        default: return i3 ? (in(u, 4, 12) || in(w, 4, 12) ? (g >> 1) + 13 : 2) : 0;  // 26, 27
    }
}

// The block kind sets how tall its plots may grow: the height is floor(n · S / 64) / 4. With n =
// 12, S = 38 gives 456 >> 6 = 7, so 1.75, while S = 7 gives 84 >> 6 = 1, so 0.25.
int32_t city_b_scale(int32_t k) {
    switch (k) {
        case 3: return 24;
        case 4: return 17;
        case 5: case 13: return 13;
        case 8: return 7;
        case 11: return 10;
        case 12: return 20;
        default: return 38;
    }
}

// One InsectCity shape: the whole number N of eighths.
struct InsectPoint {
    // u and w are the place in the plot, du and dw the distances from its centre at 8. a and b are
    // the halved plan coordinates, p a four-valued pattern of the two; m (2..17) and n (4..35) are
    // hashed heights. Q marks the corners and O the points off both centre lines.
    int32_t u, w, du, dw, a, b, p, m, n;
    bool Q, O;
};

// Expects u and w in 2..15, since the caller returns 0 for the two units before that. Counts are
// in eighths of a height unit.
int32_t insect_height(int32_t shape, const InsectPoint& s) {
    const int32_t u = s.u, w = s.w, du = s.du, dw = s.dw, a = s.a, b = s.b, p = s.p, m = s.m, n = s.n;
    const bool Q = s.Q, O = s.O;
    switch (shape) {
        case 0: {
            const int32_t t = du <= 4 && dw <= 2 ? (p == 0 && u > 9 ? m + 2 : m - 1) : 0;
            // The extra 2 is added outside the slab as well, so a low ridge three units wide runs
            // the full depth of the plot: u = 8, w = 14 gives 2.
            return du > 1 ? t : t + 2;
        }
        case 1: {
            const int32_t t = dw <= 4 && du <= 2 ? (p == 0 && w > 9 ? m + 1 : m - 1) : 0;
            return dw > 1 ? t : t + 2;
        }
        case 2: {
            if (du > 4 || dw > 4) return 0;
            const int32_t t = du > 1 || dw > 2 ? 4 : n;
            return (w & 3) != 0 ? t : t + 1;
        }
        case 3: {
            if (O) return 0;
            if (du <= 4 && dw <= 4) {
                // Only the centre lines get this far, and they climb in steps two units long:
                // distances 4 and 3 from the centre give 10, 2 and 1 give 18, and the centre
                // itself 26.
                const int32_t r = imin(5 - du, 5 - dw);
                return r % 2 != 0 ? 4 * (r + 1) + 2 : 4 * r + 2;
            }
            return 2;
        }
        case 4:
            if (dw > 4 || u > 8) return 0;
            return (b & 1) ? (u < 4 ? m - 1 : m + 1) : 2;
        case 5:
            if (du > 4 || w > 8) return 0;
            return (a & 1) ? (w < 4 ? m - 1 : m + 1) : 0;
        case 6: {
            if (!O) return 0;
            const int32_t t = Q ? 2 : 5;
            return (u & 3) != 0 ? t : t + 1;
        }
        case 7:
            if (du > 5 || dw > 5) return 0;
            // The core is a plus-shaped tower: on a centre line n + 4, at its four corner points n
            // - 2.
            if (du < 2 && dw < 2) return du != 0 && dw != 0 ? n - 2 : n + 4;
            if (w < 8) return 0;
            return Q ? 2 : 4;
        case 8: {
            if (du > 5 || dw > 4) return 0;
            const int32_t t = p == 0 && u > 7 ? 4 : 2;
            return dw > 1 ? t : t + m;
        }
        case 9: {
            if (du > 4 || dw > 5) return 0;
            const int32_t t = p == 0 && w > 7 ? 4 : 2;
            if (O || du == 4 || dw > 3) return t;
            return du < 2 && dw < 2 ? 32 : 16;
        }
        case 10: {
            int32_t t = 0;
            if (du <= 4 && dw <= 4) {
                // Small towers stand where a and b are both odd, two units wide and four apart. A
                // high core joins them only when m is above 4.
                const bool bothOdd = (a & 1) && (b & 1);
                if (m > 4) t = bothOdd ? m + 2 : (du < 2 && dw < 2 ? m + 8 : 1);
                else t = bothOdd ? m : 1;
            }
            if (du == 0) t += 2;
            return dw != 0 ? t : t + 2;
        }
        case 11:
            if (du > 3 || dw > 3) return 0;
            if (dw == 3) return 5 - dw;
            // Odd a gives 12 throughout; even a gives 10 on the middle line and 8 beside it.
            return 2 * imax(5 - dw, 4 + 2 * (a & 1));
        case 12: {
            const int32_t t = du <= 3 && dw <= 5 ? (du > 1 ? 1 : m) + (b & 3) : 0;
            // b & 3 climbs from 0 to 3 over eight units and starts again, a sawtooth roof. The
            // fourth-unit ribs are added outside the body too.
            return (u & 3) != 0 ? t : t + 1;
        }
        case 13: {
            const int32_t t = du <= 5 && dw <= 3 ? (dw > 1 ? 1 : m) + (a & 3) : 0;
            return (w & 3) != 0 ? t : t + 1;
        }
        case 14:
            // Leaves out one quarter of the square, which makes an L-shaped plan; shape 15 leaves
            // out the opposite one.
            if (du > 3 || dw > 3 || (u > 8 && w < 9)) return 0;
            return O ? 2 : (m < 5 ? 6 : 8);
        case 15:
            if (du > 5 || dw > 5 || (u <= 8 && w > 8)) return 0;
            return O ? (m < 5 ? 3 : 4) : (m < 5 ? 6 : 8);
        case 16: {
            const int32_t t = u > 8 && dw <= 3 && O ? (m < 5 ? 2 : 4) : 0;
            return du != 0 ? t : t + 1;
        }
        case 17: {
            const int32_t t = w <= 7 && du <= 3 && O ? (m < 5 ? 2 : 4) : 0;
            return du != 0 ? t : t + 1;
        }
        case 18:
            if (du > 5 || dw > 5) return 0;
            return !O && p == 0 ? (a & 1) + (b & 1) : a & 1;
        case 19:
            if (du > 4 || dw > 4 || !O) return 0;
            return 2 * imin(5 - dw, 6 - du);
        case 20:
            // du reaches 7 only at u = 15, as u starts at 2, so this is a dotted line along one
            // side of the plot.
            if (du > 4) return du == 7 ? dw & 1 : 0;
            if (dw > 3 || !O) return 0;
            return du < 3 ? imax(5 - du, (b & 1) + 4) : 5 - du;
        case 21:
            if (du < 6 && dw < 6) {
                if (!O || w == 8) return 0;
                if ((a & 1) != 0) return 0;
                return m < 5 ? 1 : 2;
            }
            return dw == 7 ? du & 1 : 0;
        case 22:
            if (du > 5 || dw > 5) return 0;
            if (du > 3 || dw > 3 || O) return 3 * (b & 1);
            return du == 0 && dw == 0 ? 28 : 4;
        case 23:
            if (du > 5 || dw > 5) return 0;
            if (O) return 3 * (a & 1);
            return du < 2 && dw < 2 ? 32 : 8;
        default:  // 24
            // A slim tower three units by five.
            if (du > 1 || dw > 2) return 0;
            return p + 4 + n;
    }
}

bool bit3(int32_t v) { return (v & 8) != 0; }

// The drawn edges of LABTXT_TEK_randomEdges' 32-unit cells.
bool random_edge(const KVtables* t, int32_t x, int32_t y) {
    // The shift by one centres the three-unit line on the cell border: x = 31, 32 and 33 give 0, 1
    // and 2. The cell hash uses the shifted values too, so the whole width of a line follows one
    // cell.
    const int32_t x1 = wadd(x, 1), y1 = wadd(y, 1);
    const bool p = (x1 & 31) < 3, q = (y1 & 31) < 3;
    switch (H2(t, y1 >> 5, x1 >> 5) & 3) {
        case 0: return p;
        case 1: return q;
        case 2: return p || q;
        // Needs both lines at once, so only a small square at the cell corner is drawn.
        default: return p && q;
    }
}

}  // namespace

double LABTXT_CityA(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    constexpr double kStreet = -0.25;
    const int32_t X = city::half_res(x), Y = city::half_res(y);
    city::PlanBlock block;
    // On a true return *code already holds the street code; otherwise it holds the block kind,
    // which is replaced below.
    if (city::plan_street(t, X, Y, code, &block)) return kStreet;
    const int32_t K = block.kind, bx = block.bx, by = block.by;
    const CrossStreet street = block.street;
    // Each block holds four such plots. The low bits of LH go into the code and also choose the
    // roof, which ties colour to shape: LH = 37 adds 5 · 8 to K and picks shape 5. K can be up to
    // 15, so the sum may carry into those bits.
    const int32_t LH = H2(t, X >> 4, Y >> 4);
    *code = int16_t(K + ((LH & 31) << 3));
    // Kerbs and street sides lie at street height but keep the plot's code, unlike the rim and
    // centre lines.
    if (city::on_kerb(bx, by) || street.inStreet) return kStreet;
    return city_a_roof(LH & 15, X & 15, Y & 15);
}

double LABTXT_CityB(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    constexpr double kStreet = -0.0125;
    const int32_t X = city::half_res(x), Y = city::half_res(y);
    city::PlanBlock block;
    if (city::plan_street(t, X, Y, code, &block)) return kStreet;
    const int32_t K = block.kind, bx = block.bx, by = block.by;
    const CrossStreet street = block.street;
    const int32_t LH = H2(t, Y >> 4, X >> 4);
    // Here kerbs and street sides lie at 0, above the street, and carry the plot's colour.
    if (city::on_kerb(bx, by) || street.inStreet) {
        *code = int16_t((K & 7) + 8 * LH);
        return 0.0;
    }
    const int32_t S = city_b_scale(K);
    // Plots in blocks of kind 4 take a colour of their own, 0..3, from the hash; in other blocks
    // the kind gives one colour to all.
    int32_t c = K == 4 ? (LH >> 4) & 3 : K;
    const int32_t u = X & 15, w = Y & 15;
    const int32_t g = (LH >> 6) + 4;
    const int32_t pX = (X >> 1) & 1, pY = (Y >> 1) & 1;
    // The shape uses the whole hash, while the detail below reads only bits 4 to 7 of it.
    const int32_t shape = LH % 28;
    int32_t n = city_b_height(shape, u, w, g, pX, pY);
    if (shape >= 26) c = (LH >> 4) & 3;

    bool flat = false;  // details 9 and 11 clear the roof
    // Low-built blocks, kinds 5, 8, 11 and 13, get no roof details.
    if (S > 16) {
        const bool i2 = in(u, 2, 14) && in(w, 2, 14);
        const bool i3 = in(u, 3, 13) && in(w, 3, 13);
        const auto square = [&](int32_t lo, int32_t hi) { return in(u, lo, hi) && in(w, lo, hi); };
        switch ((LH >> 4) & 15) {
            case 0:
                // Replaces height and colour rather than adding to them, so the ribs also appear
                // where the shape left open ground.
                if (in(u, 4, 12) && w <= 8 && pX == 1) {
                    n = g + 6;
                    c = 6 - (w & 1);
                }
                break;
            case 1:
                if (in(w, 4, 12) && u <= 8 && pY == 1) {
                    n = g + 8;
                    c = 6 - (u & 1);
                }
                break;
            case 2:
                // Raises a ring around the middle on two sides of the plot; where the shape gave
                // 0, the ring still stands 3 high.
                if (i2 && !square(5, 11) && (u > 8 || w > 8)) n += 3;
                break;
            case 3:
                if (i2 && !square(5, 11) && (u > 8 || w < 9)) n += 4;
                break;
            case 4:
                // Stripes of one row each. The mask keeps colour 0 in range: 0 - 1 becomes 7.
                c = (c - (w & 1)) & 7;
                if (w > 8 && i2 && !square(6, 10)) n += u < 9 ? 1 : 6;
                break;
            case 5:
                c = (c - (u & 1)) & 7;
                if (u > 8 && i2 && !square(6, 10)) n += w < 9 ? 1 : 6;
                break;
            case 6:
                if (i3) {
                    n += 1;
                    c = 7;
                    if (square(6, 10)) n = g + 8;
                }
                break;
            case 7:
                // Halves everything outside the middle square, so the middle appears raised
                // without growing.
                if (!square(4, 12)) n >>= 1;
                break;
            case 8:
                if (square(5, 11)) n += 8;
                break;
            // Both tests must fail, so only the corners of the plot are cleared and the sides
            // stay.
            case 9: flat = !in(u, 3, 13) && !in(w, 3, 13); break;
            case 11: flat = !in(u, 4, 12) && !in(w, 4, 12); break;
            case 13:
                // Detail 13 goes on into 14, so the core from 6 to 10 gains 8 + 12 = 20. At the
                // toothed edge the second test is stricter: u = 5 gains 20 at w = 8 but only 8 at
                // w = 6.
                if ((in(u, 6, 10) || (w % 2 == 0 && in(u, 5, 11))) && (in(w, 6, 10) || (u % 2 == 0 && in(w, 5, 11))))
                    n += 8;
                [[fallthrough]];
            case 14:
                if ((in(u, 6, 10) || ((w & 3) == 0 && in(u, 5, 11))) &&
                    (in(w, 6, 10) || ((u & 3) == 0 && in(w, 5, 11))))
                    n += 12;
                break;
            // Details 10, 12 and 15 leave the shape as it is.
            default: break;
        }
    }
    *code = int16_t((c & 7) + 8 * LH);
    // Comes after the code is written, so cleared corners still carry the plot's colour.
    if (flat) return 0.0;
    // n·S is never negative: the floor is the shift.
    return double((n * S) >> 6) * 0.25;
}

double LABTXT_InsectCity(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    city::PlanBlock block;
    // Reads the code plan_street has just written, to sink centre lines deeper than the rest of
    // the rim. This plan works at full resolution, without half_res.
    if (city::plan_street(t, x, y, code, &block)) return *code == city::kStreetCentre ? -1.0 : -0.25;
    const int32_t K = block.kind, bx = block.bx, by = block.by;
    const CrossStreet street = block.street;
    // Adding the kind lets equal plot hashes give different shapes in different blocks.
    const int32_t L = K + H2(t, y >> 4, x >> 4);
    *code = int16_t(K + ((L & 31) << 3));
    if (city::on_kerb(bx, by) || street.inStreet) return 0.0;
    InsectPoint s;
    s.u = x & 15;
    s.w = y & 15;
    // Leaves a gap of two units along the low sides, which parts neighbouring plots.
    if (s.u < 2 || s.w < 2) return 0.0;
    s.du = iabs(s.u - 8);
    s.dw = iabs(s.w - 8);
    s.Q = s.du > 3 && s.dw >= 4;
    s.O = s.u != 8 && s.w != 8;
    s.a = x >> 1;
    s.b = y >> 1;
    s.p = (s.a ^ s.b) & 3;
    // m and n share hash bits, so a plot with a large m tends to have a large n as well.
    s.m = ((L >> 5) & 15) + 2;
    s.n = ((L >> 4) & 31) + 4;
    return insect_height(L % 25, s) / 8.0;
}

double LABTXT_StreetsMask(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    city::PlanBlock block;
    // Rim and centre lines give 2, street sides and kerbs 1, building land 0. For the last two
    // *code keeps the block kind that plan_street wrote.
    if (city::plan_street(t, x, y, code, &block)) return 2.0;
    if (block.street.inStreet) return 1.0;
    return city::on_kerb(block.bx, block.by) ? 1.0 : 0.0;
}

int32_t LABTXT_StreetsFlags(const KVtables* t, int32_t x, int32_t y) {
    const int32_t bx = x & 31, by = y & 31;
    // Only the middle line of the rim is flagged; the units beside it get the block kind.
    if (bx == 0 || by == 0) return city::kStreetCentre;
    const int32_t K = city::block_kind(t, x, y);
    // Only the first street of kinds 11 and 12 is flagged.
    const bool centre = (in(K, 5, 7) || K == 11) ? bx == 16
                        : (in(K, 8, 10) || K == 12) ? by == 16
                        : K == 13 ? bx == 16 || by == 16
                                  : false;
    return centre ? city::kStreetCentre : K;
}

// Writes the street code first, so both early returns leave it in place; only a plot point
// replaces it.
double StreetsNetworkMask(const KVtables* t, int32_t a, int32_t b, int32_t, void*, int16_t* code) {
    *code = city::kStreetCentre;
    const int32_t pa = a & 31, pb = b & 31;
    if (city::on_rim(pa, pb)) return -1.0;
    const int32_t h = H2(t, a >> 5, b >> 5);
    // The low four bits choose the block's layout and the rest its variant.
    const int32_t k = h & 15, e = h >> 4;
    if (cross_street(k, pa, pb).onCentre) return -1.0;
    int32_t c = 5;
    switch (k) {
        // With k = 0 the low four bits of h are 0, so h & 31 can only be 0 or 16.
        case 0: c = pb > 15 ? 3 : h & 31; break;
        case 2: c = (e & 3) + 8; break;
        case 3: c = (e & 3) + 12; break;
        case 4: c = e & 15; break;
        // The centre line at 16 has already returned, so kinds 5 to 7 simply split into the two
        // sides of their street, and 8 to 10 do the same along pb.
        case 5: c = pa > 16 ? 6 : 5; break;
        case 6: c = pa > 16 ? 0 : (e & 3) + 12; break;
        case 7: c = pa > 16 ? 0 : 16; break;
        case 8: c = pb > 16 ? 20 : 12; break;
        case 9: c = pb > 16 ? 2 : 0; break;
        case 10: c = pb > 16 ? 28 : 15; break;
        case 11: c = pa > 15 ? 30 : (e & 3) + 12; break;
        case 12: c = pb > 15 ? 28 : (e & 3) + 12; break;
        // Split along pa only, although this kind has a street in both directions.
        case 13: c = pa <= 15 ? 6 : 4; break;
        default: break;  // 1, 14, 15
    }
    *code = int16_t(c);
    return 1.0;
}

double LABTXT_TEK_groundmarks(const KVtables* t, int32_t x, int32_t y, int16_t* code) {
    const int32_t u = x & 15, w = y & 15;
    const int32_t h = H2(t, y >> 4, x >> 4);
    // Lines lie every 64 units, but each 16-unit tile decides for itself by hash whether to draw
    // its part, so they come out broken.
    const bool line = ((h & 3) == 0 && (x & 63) == 0) || ((h & 3) == 1 && (y & 63) == 0);
    int16_t c = -64;
    double v = 0.5;
    // A line wins over any mark in the same tile.
    if (line) {
        c = -4;
        v = 0.0;
    } else {
        const bool oddX = ((x >> 1) & 1) != 0, oddY = ((y >> 1) & 1) != 0;
        const auto mark = [&](bool where, int16_t markCode, double value) {
            if (where) {
                c = markCode;
                v = value;
            }
        };
        // Values 0 to 10 of 32 draw a mark; the other 21 leave the tile at 0.5, which
        // LABTXT3D_AR_groundC relies on to tell bare ground.
        switch ((h >> 2) & 31) {
            case 0: mark(in(u, 4, 12) && in(w, 4, 12) && oddY, 100, 1.0); break;
            case 1: mark(in(u, 4, 12) && in(w, 4, 12) && oddX, 90, 1.0); break;
            case 2: mark(in(u, 2, 14) && in(w, 2, 14) && !in(u, 7, 8), -16, 0.375); break;
            case 3: mark(in(w, 4, 12) && !in(w, 7, 8) && in(u, 2, 14), -92, 0.625); break;
            case 4: mark(oddX && oddY, -32, 0.375); break;
            // Rows 5, 9 and 13 of the tile; row 1 falls outside the margin.
            case 5: mark(in(u, 2, 14) && in(w, 2, 14) && (w & 3) == 1, 89, 0.75); break;
            case 6: mark(in(u, 2, 14) && in(w, 2, 14) && (u & 3) == 1, 89, 0.75); break;
            case 7: mark(in(u, 3, 13) && in(w, 3, 13) && (w == 3 || w == 13), -128, 0.625); break;
            case 8: mark(in(u, 3, 13) && in(w, 3, 13) && (u == 3 || u == 13), -128, 0.625); break;
            case 9: mark((u == 4 || u == 12) && (w & 3) >= 2, 89, 0.25); break;
            case 10: mark((w == 4 || w == 12) && (u & 3) >= 2, 96, 0.25); break;
            default: break;
        }
    }
    // Callers that need only the value may pass null.
    if (code) *code = c;
    return v;
}

double LABTXT_TEK_randomEdges(const KVtables* t, int32_t x, int32_t y) { return random_edge(t, x, y) ? 0.0 : 1.0; }

double LABTXT3D_groundC2(const KVtables* t, int32_t x, int32_t, int32_t z, int16_t* code) {
    const int32_t g = *code & 15;
    const bool G = (x & 7) == 0 || (z & 7) == 0;
    // False only in the quarter of each 16-unit square where x and z are both in the upper half.
    const bool B = !(bit3(x) && bit3(z));
    const bool I = (x & 15) != 0 && (z & 15) != 0;
    int32_t c;
    switch (g) {
        case 0: c = -100; break;
        case 3: c = G ? -128 : B ? -96 : -160; break;
        case 4: c = B ? -100 : -32; break;
        case 5: c = I ? -130 : -200; break;
        case 6: c = (x & 7) != 0 && (z & 7) != 0 ? -130 : -200; break;
        case 7: case 8:
            if (!I) {
                c = -60;
            } else {
                // One hash per 64-unit block, cut to the twelve level patterns of park_level; the
                // two tests name the quarter the point lies in.
                const int32_t q = H2(t, z >> 6, x >> 6) % 12;
                const double v = city::park_level(q, ((x >> 1) & 31) < 17, ((z >> 1) & 31) < 17);
                // Levels 0.25, 0.5, 0.75 and 1 give -78, -86, -94 and -102, all exact, so the cast
                // drops nothing.
                c = int32_t(-(32.0 * v + 70.0));
            }
            break;
        case 9: case 12: case 13: c = I ? -110 : -80; break;
        case 10: c = B ? -160 : 16; break;
        case 11: c = bit3(x) == bit3(z) ? 72 : -200; break;
        default: c = G ? -80 : -130; break;  // 1, 2, 14, 15
    }
    *code = int16_t(c);
    return 0.0;
}

double LABTXT3D_groundC3(const KVtables* t, int32_t x, int32_t, int32_t z, int16_t* code) {
    // A street centre, code -2, becomes kind 14 here, and a street body, -1, becomes 15.
    const int32_t g = *code & 15;
    const bool G = (x & 7) == 0 || (z & 7) == 0;
    int32_t c;
    switch (g) {
        case 0: c = -100; break;
        case 1: {
            // The same patterns at half the size, one hash per 32 units; the levels give -82,
            // -100, -118 and -136.
            const int32_t q = H2(t, z >> 5, x >> 5) % 12;
            const double v = city::park_level(q, (x & 31) <= 16, (z & 31) <= 16);
            c = int32_t(-(72.0 * v + 64.0));
            break;
        }
        case 2: {
            const int32_t k = H2(t, z >> 4, x >> 4) & 7;
            // Doubling spreads a 16-unit cell over 0..30, so sx > 16 means x & 15 is 9 or more.
            const int32_t sx = wmul(x, 2) & 31, sz = wmul(z, 2) & 31;
            double v = 0.0;
            // Kinds 4 to 7 of the hash fill one half of the cell; the other half, and cells with k
            // below 4, fall through to the line pattern.
            if (k == 4 && sx > 16) v = 0.25;
            else if ((k == 5 && sx <= 16) || (k == 7 && sz > 16)) v = 0.5;
            else if (k == 6 && sz <= 16) v = 0.75;
            // 0.25 gives -116 and 0.5 gives -132. The scaling by four shrinks the random edges to
            // lines one unit wide, eight units apart.
            if (v == 0.75) c = 95;
            else if (v > 0.0) c = int32_t(-(64.0 * v + 100.0));
            else c = random_edge(t, wmul(x, 4), wmul(z, 4)) ? -128 : -200;
            break;
        }
        case 3: c = G ? -128 : bit3(x) && bit3(z) ? -160 : -96; break;
        case 4: c = bit3(x) != bit3(z) ? -32 : -100; break;
        case 5: case 6: case 7: c = G ? -200 : -130; break;
        // The one kind that returns a density other than 0 and a code it does not choose itself.
        case 9: return LABTXT_TEK_groundmarks(t, x >> 1, z >> 1, code);
        case 10: c = bit3(x) && bit3(z) ? 16 : -160; break;
        case 11: c = bit3(x) != bit3(z) ? -200 : 14; break;
        case 12: c = (x & 16) != 0 ? -100 : ((z >> 1) & 15) <= 13 ? -35 : 88; break;
        case 13: c = random_edge(t, x, z) ? 89 : -20; break;
        // The stripes of -20 are the same z & 8 bands that LABTXT3D_AR_groundC lights. Between
        // them, four units in every 32 of x get 90.
        case 14: c = (z & 8) != 0 ? -20 : ((x >> 1) & 15) <= 13 ? -65 : 90; break;
        default: c = G ? -80 : -130; break;  // 8, 15
    }
    *code = int16_t(c);
    return 0.0;
}
