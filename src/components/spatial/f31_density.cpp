// " 3D Density Shapes # " and " 3D Density noises # ": density values of
// solids, positive inside, chosen by a mode in parameter 1.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "components/shared/version_conversion.h"
#include "components/spatial/f31_components.h"
#include "components/shared/mode_selector.h"
#include "components/spatial/spatial_block.h"
#include "components/spatial/spatial_math.h"
#include "engine/core/handler_messages.h"
#include "noise/lattice.h"
#include "noise/octave_drivers.h"

namespace {

// Keeps the divisions by the cell size in the noise modes away from zero.
constexpr double kSmallest = 0.00001;  // the least radius and cell size
constexpr short kShapeNames = 3101;
constexpr short kNoiseNames = 3102;
// Modes run from 0 to 31; the slider position in f31_shapes_hook divides by 31 and must follow any
// change here.
constexpr int kShapeModes = 32;
// Also the length of kNoiseLoops and the bound that guards its index; the slider divisor 10 is
// this less one.
constexpr int kNoiseModes = 11;

const KVtables* tables_of(gfunc* node) { return &component_world(node)->tables; }

// Message 8's floor of parameter 2, stored back (a NaN is raised too).
double raise_parameter2(gfunc* node) {
    double& p2 = node->params[1];
    if (!(p2 >= kSmallest)) p2 = kSmallest;
    return p2;
}

// Neighbour cell index without overflow at the ends of the lattice.
int32_t step_cell(int32_t i, int32_t d) { return static_cast<int32_t>(static_cast<uint32_t>(i) + static_cast<uint32_t>(d)); }

// ---------------------------------------------------------------------------
// Density shapes

struct ShapesWork {
    // Serves again as the half side of the square tube in mode 23 and the radius of the round tube
    // in mode 24.
    double t;               // ring radius 4r
    // The cell size is 4r but at least 0.5, so dividing by it is defined even for the smallest
    // radius.
    double c, c2, c4;       // bubble cell size and its half and quarter
    double d32, d4, d16;    // slab depths 32|A|, 4|A|, 16|A|
    // Passes 1 once |A| exceeds 2, and the blend then extrapolates beyond the crescent.
    double m;               // blend weight of mode 25
};

// The shape a p1 draws: trunc(p1) as an unsigned 16-bit number, 0 above 31.
uint16_t shape_mode(double p1) {
    const uint16_t mode = selector_mode(p1);
    // Negative numbers wrap to large unsigned ones and so also land on mode 0: −1 becomes 65535,
    // which is above 31.
    return mode < kShapeModes ? mode : 0;
}

// The rounded maximum of mode 11 for one pair.
double rounded_max(double a, double b) {
    if (b > a + 0.5) return b;
    // The blend spans |a − b| < 0.5 and meets both branches without a step. For a = b = 1, k =
    // 0.25 and the result is 1.125, a little above the plain maximum, which rounds the edge
    // inwards.
    const double k = (a + 0.5 - b) / 2.0;
    return k < 0.5 ? b + 2.0 * k * k : a;
}

// The azimuth of modes 28 to 31, plus π.
double azimuth(double x, double z) {
    // The small shift keeps points with x = 0 from dividing by zero.
    const double u = x + 0.00025;
    // atan covers half a turn; the quarter turn added or taken by the sign of u extends it to a
    // full one, so the returned angle runs from 0 to 2π.
    const double phi = std::atan(z / u) + (u >= 0.0 ? kHalfPi : -kHalfPi);
    return phi + kPi;
}

// Values fixed for one block: r is parameter 2 and a is parameter 3 with its sign. The work area
// is pointed to, not copied, so it must be prepared and stay unchanged while the block runs.
struct ShapePoint {
    const KVtables* t;
    const ShapesWork* w;
    double r, a;
};

// Bubble clusters of modes 16 to 20.
double bubbles(const ShapePoint& s, uint16_t mode, double x, double y, double z) {
    const ShapesWork& w = *s.w;
    const double c = w.c;
    const double rxz = std::sqrt(x * x + z * z), R = std::sqrt(x * x + y * y + z * z);
    // Adding half a cell before the floor picks the nearest cell centre. With c = 2, x = 3.2 gives
    // floor(4.2 / 2) = 2.
    const int32_t i = lattice_floor((x + w.c2) / c), j = lattice_floor((y + w.c2) / c), k = lattice_floor((z + w.c2) / c);
    // Sums of squares of whole numbers, exact below 2^53: only those below 25 matter.
    const double flat = double(i) * i + double(k) * k, solid = flat + double(j) * j;
    // Offsets from the centre of that cell, within half a cell either way: x = 3.2 with c = 2
    // gives −0.8.
    const double ox = x - c * i, oy = y - c * j, oz = z - c * k;
    const double j33 = 0.33 * w.c2, j40 = 0.4 * w.c2, j25 = 0.25 * w.c2;
    switch (mode) {
        case 16:
        case 19: {
            // Bubbles (16) or boxes (19) lying on the plane y = 0; 16 also
            // keeps a central ball.
            const double b = std::max({rxz - 4.5 * c, std::fabs(y) - w.c2, mode == 16 ? w.c2 : w.c4}) + w.c4;
            // b stands in where no bubble is near: it grows outside the cluster and stays at 0.75c
            // (16) or 0.5c (19) within it, so gaps between bubbles remain empty.
            double d = mode == 16 ? std::min(b, R - w.c4) : b;
            // Limits bubbles to cells whose index lies less than 5 from the axis: cell (4, 2)
            // gives 20 and is used, (3, 4) gives 25 and is not.
            if (b < 6.0 * c && flat < 25) {
                const uint32_t n = lattice_H2(s.t, i, k);
                // The hash both decides whether a cell holds a bubble and sets its size. The range
                // gives v from 129 to 767, hence sizes from about 0.04c to just under c/4.
                if (n >= 257 && n <= 895) {
                    const uint32_t v = n - 128;
                    const double sz = v * c / 3072.0;
                    const dvec3& V = s.t->rndvec[v];
                    // The centre is raised by the bubble's own size, so it rests on y = 0. The
                    // table vector's y moves the bubble along z here, as the cells are planar.
                    const double ex = ox + j33 * V.x, ez = oz + j33 * V.y, ey = y - sz;
                    const double e = mode == 16 ? std::sqrt(ey * ey + ex * ex + ez * ez) - sz
                                                : std::max({std::fabs(ex), std::fabs(ey), std::fabs(ez)}) + w.c4 - sz;
                    // The smaller distance wins, which joins the bubble to the rest of the
                    // cluster.
                    d = std::min(d, e);
                }
            }
            // Mode 16 has its surface at d = 0. Mode 19 has it at d = r, and the c/4 added to its
            // distances cancels r whenever c = 4r.
            return mode == 16 ? -d * s.a : (s.r - d) * s.a;
        }
        case 17:
        case 20: {
            const double b = std::max(R - 4.5 * c, w.c4) + w.c4;
            double d = b;
            if (b < 6.0 * c && solid < 25) {
                // The hash is made signed before 512 is taken away, so small hashes turn negative
                // and fail the test below instead of wrapping to huge indices.
                const int32_t v = static_cast<int32_t>(lattice_H3(s.t, i, j, k)) - 512;
                if (v > 64) {
                    const dvec3& V = s.t->rndvec[v];
                    const double ex = ox + j40 * V.x, ey = oy + j40 * V.y, ez = oz + j40 * V.z;
                    const double len = mode == 17 ? std::sqrt(ex * ex + ey * ey + ez * ez)
                                                  : std::max({std::fabs(ex), std::fabs(ey), std::fabs(ez)});
                    // With c = 4r the added c/4 cancels the radius subtracted at the end, leaving
                    // a size of v·c/2048: a hash of 1000 gives v = 488 and about 0.24c.
                    d = std::min(d, len + w.c4 - v * c / 2048.0);
                }
            }
            return (s.r - d) * s.a;
        }
        default: {  // 18
            // y takes no part in this mode, so the cells grow endless upright columns instead of
            // balls.
            const double b = std::max(rxz - 4.5 * c, w.c4) + w.c4;
            double d = b;
            if (b < 6.0 * c && flat < 25) {
                const uint32_t n = lattice_H2(s.t, i, k);
                if (n >= 321 && n <= 767) {
                    const dvec3& V = s.t->rndvec[n];
                    const double ex = ox + j25 * V.x, ez = oz + j25 * V.y;
                    d = std::min(d, std::sqrt(ex * ex + ez * ez) + w.c4 - n * c / 3072.0);
                }
            }
            return (s.r - d) * s.a;
        }
    }
}

// Most modes build a distance d and return (r − d)·a, positive inside for a positive a; a negative
// a turns the solid inside out. The bubble modes are passed on to bubbles, and the slab modes use
// the sign of a alone.
double shape_value(const ShapePoint& s, uint16_t mode, double x, double y, double z) {
    const ShapesWork& w = *s.w;
    const double r = s.r, a = s.a, h = r / 2.0;
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    const double rxz = std::sqrt(x * x + z * z);
    // The slabs' sign rule: e − d for A > 0, d − e otherwise.
    const auto slab = [a](double e, double d) { return a > 0.0 ? e - d : d - e; };
    switch (mode) {
        // Modes 1 to 3 are endless cylinders along y, x and z: the coordinate along the axis is
        // left out of the distance.
        case 1: return (r - rxz) * a;
        case 2: return (r - std::sqrt(y * y + z * z)) * a;
        case 3: return (r - std::sqrt(x * x + y * y)) * a;
        case 4: {
            // Distance from the ring's centre line in the xz plane, combined with y into a torus.
            // With r = 1 the point (4, 0, 0) lies on that line and gives the full value a. Modes 5
            // and 6 turn the ring to the other axes.
            const double u = rxz - w.t;
            return (r - std::sqrt(u * u + y * y)) * a;
        }
        case 5: {
            const double u = std::sqrt(y * y + z * z) - w.t;
            return (r - std::sqrt(u * u + x * x)) * a;
        }
        case 6: {
            const double u = std::sqrt(x * x + y * y) - w.t;
            return (r - std::sqrt(u * u + z * z)) * a;
        }
        // The weight 1/16 shrinks x and z to a quarter, so the ball becomes a disc reaching 4r
        // sideways and r up and down.
        case 7: return (r - std::sqrt(y * y + 0.0625 * (x * x + z * z))) * a;
        // The radius shrinks linearly with height: r = 2 gives h = 1, a radius of 2 at y = 0 and
        // the tip at y = 4π. Mode 9 does the same with a square section.
        case 8: return (h - (rxz + y * h / 6.283185307179586 - 1.0)) * a;
        case 9: return (h - (std::max(ax, az) + y * h / 6.283185307179586 - 1.0)) * a;
        case 10: return (r - std::max({ax, ay, az})) * a;
        case 11: return (r - rounded_max(rounded_max(az, ay), ax)) * a;
        // Ends the cylinder at y = 8 + r and leaves it open downwards.
        case 12: return (r - std::max(rxz, y - 8.0)) * a;
        case 13: return (r - std::max({ax, az, x + y - 6.0})) * a;
        case 14: {
            double d = std::max(ax, az);
            const double t = y - 8.0;
            // Above y = 8 the roof is a half cylinder along z, while mode 15 closes its round
            // column with a half ball.
            if (t > 0.0) d = std::max(d, std::sqrt(x * x + t * t));
            return (r - d) * a;
        }
        case 15: {
            const double t = y - 8.0;
            return (r - (t > 0.0 ? std::sqrt(x * x + z * z + t * t) : rxz)) * a;
        }
        case 16:
        case 17:
        case 18:
        case 19:
        case 20: return bubbles(s, mode, x, y, z);
        // In modes 21 to 24 parameter 3 sets the depth along z, so its size must not scale the
        // density too; slab applies just its sign.
        case 21: return slab(r, std::max({ax - 16.0, az - w.d16, ay}));
        case 22: return slab(r, std::max({ax - 16.0, ay - 16.0, az - w.d4}));
        // A square tube: the distance to its middle surface at 4r, less 0.125, must stay below r.
        // The second term limits the length along z.
        case 23: return slab(r, std::max(std::fabs(std::max(ax, ay) - w.t) - 0.125, az - w.d16));
        case 24: return slab(h, std::max(std::fabs(std::sqrt(x * x + y * y) - w.t), az - w.d32));
        case 25: {
            const double zr = z - r, z2 = z - 2.0 * r;
            const double d1 = std::sqrt(zr * zr + x * x);
            const double q = z2 * z2 + x * x;
            // Falls with distance from (0, 2r) in the xz plane, so requiring it to stay below r
            // cuts away a circle of radius 1.7r. Together with d1 it leaves a crescent.
            const double e = 2.7 * r - std::sqrt(q);
            double sm = e;
            if (d1 > e + h / 4.0) {
                sm = d1;
            } else if (h > 0.0) {
                // A smooth maximum of d1 and e over a band of h/2: where they are equal, t = 0.25
                // and the result is d1 + h/16.
                const double t = (e + h / 4.0 - d1) / h;
                if (t < 0.5) sm = d1 + h * t * t;
            }
            const double b = std::sqrt(q + y * y) - r;
            // Blends from a ball at z = 2r to the crescent: a weight of 0.8 at A = 0 leaves a
            // fifth of the ball, and |A| = 2 leaves none.
            return slab(r, b + w.m * (sm - b));
        }
        case 26: {
            const double sz = rounded_abs_w(z, 0.75);
            // Above y = −17 the term wv grows with height and narrows the shape. It is a smooth
            // maximum of t and 0, divided by 48; at t = 0 the bracket is 0.0625.
            const double t = y + 17.0;
            double wv = 0.0;
            if (t > 0.25) {
                wv = t / 48.0;
            } else {
                const double u = 0.25 - t;
                if (u < 0.5) wv = (u * u + t) / 48.0;
            }
            const double sx = rounded_abs_w(sz / 2.0 + x, 0.5);
            double d = sx + (sz + 2.0) * 0.2222222222222222 + wv;
            d = std::max(d, sz - 3.0);
            // Closes the top at y = 20 + h.
            if (y - 20.0 > 0.0) d = std::max(d, y - 20.0);
            return a * (h - d);
        }
        case 27:
        case 28:
        case 29:
        case 30:
        case 31: {
            const double t = y - 8.0;
            // Modes 27 to 31 share a column about the y axis with a half ball above y = 8, then
            // change its distance by taper and grooves.
            const double D = t > 0.0 ? std::sqrt(x * x + z * z + t * t) : rxz;
            // t is negative below y = 8, so the column widens downwards: at y = −92 its radius is
            // h + 1.
            if (mode == 27) return a * (h - (D + 0.01 * t));
            const double phi = azimuth(x, z);
            if (mode == 28) {
                const double c8 = rounded_abs_w(std::cos(8.0 * phi), 1.0 / 6.0);
                return a * (h - (D + 0.016 * t + 0.05 * (0.5 - c8)));
            }
            if (mode == 29) {
                const double c7 = rounded_abs_w(std::cos(7.0 * phi), 0.25);
                const double sn = rounded_abs_w(std::sin(2.0 * t), 1.0 / 6.0);
                return a * (h - (D + 0.016 * t - 0.4 * (1.0 - sn) * (1.0 - sn) * (1.0 - c7) * (1.0 - c7)));
            }
            if (mode == 30) {
                const double c8 = rounded_abs_w(std::cos(8.0 * phi), 0.25);
                const double sn = rounded_abs_w(std::sin(t * kHalfPi), 1.0 / 6.0);
                double g = ((1.0 - sn) * (1.0 - sn) + 0.25) * (1.0 - c8);
                // Fades the grooves out towards the axis, where all angles meet. The factor 1/π
                // makes the fade end at a distance of π; halfway there the weight is 0.5.
                const double u = rxz * 0.3183098861837907;
                if (u < 1.0) g = g * u * u * (3.0 - 2.0 * u);
                return a * (h - (D + 0.016 * t - 0.3 * g));
            }
            const double e = D + 0.02 * t;
            // Positive from y = 8 down to about −17, where it lets the spiral ridges in; negative
            // stretches are set to 0.
            double g = std::sin(-t / 8.0);
            if (g > 0.0) {
                const double q = rounded_abs_w(std::sin(2.0 * t - e / 2.0), 0.25);
                g = q * q * g;
            } else {
                g = 0.0;
            }
            const double cc = rounded_abs_w(std::cos(4.0 * phi + t), 0.5);
            const double m = 0.33 * cc, p = g + std::sqrt(cc);
            double sm;
            if (m > p + 0.125) {
                sm = m;
            } else {
                // A smooth maximum of m and p, exact once they differ by 0.125: equal values give
                // k = 0.25 and a rise of 1/32.
                const double k = 2.0 * (p + 0.125 - m);
                sm = k < 0.5 ? m + k * k / 2.0 : p;
            }
            return a * (h + sm / 2.0 - 0.25 - e);
        }
        default: return (r - std::sqrt(x * x + y * y + z * z)) * a;  // 0
    }
}

// ---------------------------------------------------------------------------
// Density noises

struct NoisesWork {
    double s, s2, s4;  // cell size and its half and quarter
};

// A copy of the prepared sizes with the tables, so the loop reads no node memory for them.
struct NoisePoint {
    const KVtables* t;
    double s, s2, s4;
};

// Centred cell of a coordinate and the offset from its centre.
struct Centred {
    int32_t i;
    double l;
};
Centred centred(double v, const NoisePoint& n) {
    // Picks the nearest cell centre, so the offset stays within half a cell: v = 5 with s = 4
    // gives cell 1 and offset 1.
    const int32_t i = lattice_floor((v + n.s2) / n.s);
    return {i, v - n.s * i};
}

// Mode 6's smooth minimum with blend 1/32.
double smooth_min32(double m, double c) {
    const double t = c - 0.015625;
    if (t > m) return m;
    // k runs from 0 down to −0.5 while m − c goes from −1/64 to 1/64, meeting m and c at the ends.
    // The band is fixed and does not scale with the cell size.
    const double k = 16.0 * (t - m);
    return k > -0.5 ? m - k * k / 16.0 : c;
}

// Positive inside a box centred on the origin; ex, ey and ez shrink the half sides from s/2. An
// inset of 0 fills the cell along that axis and s/4 halves it.
double block_value(double px, double py, double pz, double ex, double ey, double ez, double s2) {
    return s2 - std::max({std::fabs(px) + ex, std::fabs(py) + ey, std::fabs(pz) + ez});
}

// The value a cell of the neighbourhood gives in modes 7, 9 and 10.
[[gnu::always_inline]] inline double neighbour_value(const NoisePoint& n, uint16_t mode, uint32_t h, double px, double py, double pz) {
    const double s2 = n.s2, s4 = n.s4;
    if (mode == 7) {
        // Eight equally wide hash classes: a half-size cube, bars along x, z or y, cubes moved
        // half a cell onto a face, or nothing. The moved cubes straddle two cells, which is why
        // neighbours are searched.
        switch (h & 7u) {
            case 0: return block_value(px, py, pz, s4, s4, s4, s2);
            case 1: return block_value(px, py, pz, 0.0, s4, s4, s2);
            case 2: return block_value(px, py, pz, s4, s4, 0.0, s2);
            case 3: return block_value(px, py, pz, s4, 0.0, s4, s2);
            case 4: return block_value(px + s2, py, pz, s4, s4, s4, s2);
            case 5: return block_value(px, py + s2, pz, s4, s4, s4, s2);
            case 6: return block_value(px, py, pz + s2, s4, s4, s4, s2);
            // Equals the starting value of the search in noise_value, so an empty cell leaves the
            // maximum as it was.
            default: return -n.s;  // no block
        }
    }
    if (mode == 9) {
        double v = s2 - std::max({std::fabs(px), std::fabs(py), std::fabs(pz)});
        const uint32_t k = h % 10u;
        // Choice 2 keeps the full cube, so its table entry is a filler; the others cut a slab half
        // a cell thick, centred or to one side.
        if (k != 2) {
            const double ts[10] = {px - s4, px + s4, 0.0, px, py - s4, py + s4, py, pz - s4, pz + s4, pz};
            v = std::min(v, s4 - std::fabs(ts[k]));
        }
        return v;
    }
    // 10
    const uint32_t q = h % 6u, r = (h >> 3) % 6u;
    // Two independent choices from one hash, a block and a diagonal cut. For h = 29, q = 5 gives
    // the full cell and r = 3 the cut along px − pz.
    double v;
    switch (q) {
        case 0: v = block_value(px, py, pz, 0.0, s4, s4, s2); break;
        case 1: v = block_value(px, py, pz, s4, s4, 0.0, s2); break;
        case 2: v = block_value(px, py, pz, s4, 0.0, s4, s2); break;
        case 3: v = block_value(px, py, pz, s4, s4, s4, s2); break;
        default: v = block_value(px, py, pz, 0.0, 0.0, 0.0, s2); break;
    }
    const double ts[6] = {px + py, px - py, px + pz, px - pz, py + pz, py - pz};
    return std::min(v, ts[r] / 2.0);
}

[[gnu::always_inline]] inline double noise_value(const NoisePoint& n, uint16_t mode, double x, double y, double z) {
    const KVtables* t = n.t;
    const double s = n.s, s2 = n.s2, s4 = n.s4;
    if (mode >= 4 && mode <= 6) {
        // Modes 4 to 6 use the cell containing the point, not the nearest centre, and put their
        // solids on its eight corners.
        const int32_t i = lattice_floor(x / s), j = lattice_floor(y / s), k = lattice_floor(z / s);
        const double fx = x - s * i, fy = y - s * j, fz = z - s * k;
        static constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                              {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        double m = 0.0;
        for (int q = 0; q < 8; ++q) {
            const int* c = kCorner[q];
            // Hashing the corner's own lattice index gives it the same size from every cell that
            // shares it, so solids match across cell borders.
            const uint32_t h = lattice_H3(t, step_cell(i, c[0]), step_cell(j, c[1]), step_cell(k, c[2]));
            double ox = fx - c[0] * s, oy = fy - c[1] * s, oz = fz - c[2] * s, d;
            if (mode == 6) {
                const double w = h * 3.0 / 4096.0;
                // The mask keeps the index within 0 to 255. A hash of 512 gives w = 0.375 and,
                // from 195.375, entry 195.
                const dvec3& e = t->angvec[static_cast<uint32_t>(sat_trunc_i32(513.0 * w + 3.0)) & 255u];
                ox += 0.33 * s * e.x;
                oy += 0.33 * s * e.y;
                oz += 0.33 * s * e.z;
                d = std::sqrt(ox * ox + oy * oy + oz * oz) - s2 * w;
                // The first corner seeds the running minimum; the start value 0 must not take
                // part. As the blend depends on order, keep the corner order.
                m = q == 0 ? d : smooth_min32(m, d);
                continue;
            }
            const double len = mode == 4 ? std::sqrt(ox * ox + oy * oy + oz * oz)
                                         : std::max({std::fabs(ox), std::fabs(oy), std::fabs(oz)});
            // The hash sets the size: h = 512 takes s/4 off the distance, and the s/4 in the
            // return puts the surface at s/2 from the corner.
            d = len - s * h / 2048.0;
            m = q == 0 ? d : std::min(m, d);
        }
        if (mode != 6) return s4 - m;
        // Mode 6 levels off smoothly at −s/8 far from its balls. With s = 1 the bend starts at
        // −0.109375, and v = −0.125 is raised by 1/256.
        const double v = s4 - m, e0 = -s / 8.0 + 0.015625;
        if (v > e0) return v;
        const double k2 = 16.0 * (e0 - v);
        return k2 < 0.5 ? v + k2 * k2 / 16.0 : -s / 8.0;
    }
    const Centred cx = centred(x, n), cy = centred(y, n), cz = centred(z, n);
    const double lx = cx.l, ly = cy.l, lz = cz.l;
    switch (mode) {
        // Distance to the nearest of the three axis lines through the cell centre, giving a grid
        // of round rods of radius s/4. Mode 2 builds the same grid with a diamond section.
        case 0: return s4 - std::sqrt(std::min({ly * ly + lz * lz, lx * lx + ly * ly, lx * lx + lz * lz}));
        case 1: return s4 - std::max({std::fabs(lx), std::fabs(ly), std::fabs(lz)});
        case 2: {
            const double d = std::min({std::fabs(lx) + std::fabs(ly), std::fabs(ly) + std::fabs(lz),
                                       std::fabs(lx) + std::fabs(lz)});
            return 0.5 * (s4 - d);
        }
        case 3: return s4 - std::sqrt(lx * lx + ly * ly + lz * lz);
        case 8: {
            // Distance to the nearest cell face; the switch adds a panel inside the cell, and the
            // smaller distance counts.
            double d = s2 - std::max({std::fabs(lx), std::fabs(ly), std::fabs(lz)});
            double e;
            // The indices go in as z, y, x, unlike the other modes; swapping them would change the
            // pattern.
            switch (lattice_H3(t, cz.i, cy.i, cx.i) % 17u) {
                case 0: e = std::fabs(lx - s4); break;
                case 1: e = std::fabs(lx + s4); break;
                case 2:
                case 14: e = std::min(std::fabs(lx + s4), std::fabs(ly + s4)); break;
                case 3: e = std::fabs(lx); break;
                case 4: e = std::fabs(ly - s4); break;
                case 5: e = std::fabs(ly + s4); break;
                case 6: e = std::fabs(ly); break;
                case 7: e = std::fabs(lz - s4); break;
                case 8: e = std::fabs(lz + s4); break;
                case 9: e = std::fabs(lz); break;
                case 10: e = std::fabs(std::max(lx, ly)); break;
                case 11: e = std::fabs(std::max(lz, -ly)); break;
                case 12: e = std::fabs(std::max(ly, -lx)); break;
                case 13: e = std::fabs(std::max(-ly, -lz)); break;
                case 15: e = std::min(std::fabs(lx + s4), std::fabs(lz + s4)); break;
                default: e = std::min(std::fabs(ly + s4), std::fabs(lz + s4)); break;  // 16
            }
            d = std::min(d, e);
            // Positive within s/16 of a face or panel, so solid walls enclose hollow cells.
            return s / 16.0 - d;
        }
        default: {  // 7, 9, 10: the 27 cells around the point
            double r = -s;
            for (int da = -1; da <= 1; ++da)
                for (int db = -1; db <= 1; ++db)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const uint32_t h = lattice_H3(t, step_cell(cx.i, da), step_cell(cy.i, db), step_cell(cz.i, dc));
                        // Offsets are moved to the neighbour's centre, and the maximum unites the
                        // solids of all 27 cells.
                        r = std::max(r, neighbour_value(n, mode, h, lx - s * da, ly - s * db, lz - s * dc));
                    }
            // Mode 9 lowers the result by s/4, so a slab reaches 0 at most and a full cube up to
            // s/4.
            return mode == 9 ? r - s4 : r;
        }
    }
}

// One block loop per mode, so the mode is a constant inside it.
template <uint16_t Mode>
void noise_loop(gfunc* node, short lane) {
    const NoisesWork w = *work_as<NoisesWork>(node);
    const NoisePoint p{tables_of(node), w.s, w.s2, w.s4};
    const double amp = node->params[2];
    spatial_loop(node, lane,
                 [&](double x, double y, double z) { return finite_or_empty(noise_value(p, Mode, x, y, z) * amp); });
}
// The index is the mode, so entries must stay in order and match the names shown by the selector.
constexpr EvalProc kNoiseLoops[kNoiseModes] = {noise_loop<0>, noise_loop<1>, noise_loop<2>, noise_loop<3>,
                                               noise_loop<4>, noise_loop<5>, noise_loop<6>, noise_loop<7>,
                                               noise_loop<8>, noise_loop<9>, noise_loop<10>};

}  // namespace

// " 3D Density Shapes # ". A point too far for its squared distances to be
// held gives the empty sample.
void f31_shapes(gfunc* node, short lane) {
    const uint16_t mode = shape_mode(node->params[0]);
    // Parameter 2 is used as the prepare message left it, already raised to the least radius.
    const ShapePoint s{tables_of(node), work_as<ShapesWork>(node), node->params[1], node->params[2]};
    spatial_loop(node, lane,
                 [&](double x, double y, double z) { return finite_or_empty(shape_value(s, mode, x, y, z)); });
}

void f31_shapes_hook(gfunc* node, short message, double* a, double*, double*) {
    switch (message) {
        case kMsgParam1: selector_label(node, kShapeNames, shape_mode(node->params[0]), kShapeModes); break;
        case kMsgParam3: {
            const double p1 = node->params[0];
            // The bounds cover each fraction that truncates to modes 21 to 25: 25.9 still draws
            // mode 25.
            if (p1 >= 21.0 && p1 < 26.0) SetLabel(node, " Z Depth ");
            break;
        }
        case kMsgReadSliders:
            if (a) *a = node->params[0] / 31.0;
            break;
        case kMsgPrepare: {
            // Depths use the size of parameter 3 alone; its sign is read again at evaluation.
            const double r = raise_parameter2(node), amp = std::fabs(node->params[2]);
            ShapesWork* w = work_as<ShapesWork>(node);
            w->t = 4.0 * r;
            // r = 1 gives cells of 4, while r = 0.1 gives 0.4 and is raised to 0.5.
            w->c = w->t > 0.5 ? w->t : 0.5;
            w->c2 = w->c / 2.0;
            w->c4 = w->c / 4.0;
            w->d32 = 32.0 * amp;
            w->d4 = 4.0 * amp;
            w->d16 = 16.0 * amp;
            w->m = 0.8 + 0.1 * amp;
            break;
        }
        case kMsgConvert:
            // Trees of version 22 and older gave the radius at half its size.
            if (tree_version_at_most(node, 22)) {
                node->params[1] *= 2.0;
                // The keyframes hold their own copies of the radius and must be doubled along with
                // the current value.
                for (auto& key : node->keyParams) key[1] *= 2.0;
            }
            break;
        default: break;
    }
}

// " 3D Density noises # ": a mode outside 0..10 gives the empty sample, and
// so does a value the formula cannot hold.
void f31_Dnoises(gfunc* node, short lane) {
    const uint16_t mode = selector_mode(node->params[0]);
    // Must come before the table lookup, which has no entry for such a mode.
    if (mode >= kNoiseModes) {
        LaneSlot& slot = node->lanes[lane];
        const int n = block_length(node);
        for (int k = 0; k < n; ++k) slot.outputs[0][k] = gINFINITY;
        return;
    }
    kNoiseLoops[mode](node, lane);
}

void f31_Dnoises_hook(gfunc* node, short message, double* a, double*, double*) {
    switch (message) {
        case kMsgParam1: selector_label(node, kNoiseNames, selector_mode(node->params[0]), kNoiseModes); break;
        case kMsgReadSliders:
            if (a) *a = node->params[0] / 10.0;
            break;
        case kMsgPrepare: {
            // Raised before the half and quarter are derived, so all three stay consistent and
            // above zero.
            const double s = raise_parameter2(node);
            NoisesWork* w = work_as<NoisesWork>(node);
            w->s = s;
            w->s2 = s / 2.0;
            w->s4 = s / 4.0;
            break;
        }
        default: break;
    }
}
