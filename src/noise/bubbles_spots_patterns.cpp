/*
 * Draws cell patterns by hashing a point's lattice cell through the permutation table and using
 * the entry to pick jitter, size or colour. The two bubble functions take the caller's distance as
 * the one to beat and write back the new one, so calls can be chained. The spots and RGBdither add
 * to values the caller has already set, and outside a spot nothing changes. Mondrian3DColor and
 * R_patchwork overwrite their outputs.
 */
#include "noise/bubbles_spots_patterns.h"

#include <algorithm>
#include <cmath>

#include "colour/palette.h"
#include "noise/jittered_cells.h"

namespace {

// Distance of a fraction from the nearer edge of its cell, 0..0.5.
inline double edge_distance(double f) { return f > 0.5 ? 1.0 - f : f; }

// The colour of gradient entry n: |first|, |second| of entry n and one
// element of entry n + 1 (the copy entries cover n = 255).
inline vec3 grad_colour(const KVtables* t, uint32_t n, bool secondOfNext) {
    const fvec2& a = t->grad[n];
    const fvec2& b = t->grad[n + 1];
    return {std::fabs(double(a.x)), std::fabs(double(a.y)), std::fabs(double(secondOfNext ? b.y : b.x))};
}

struct Cell3 {
    int32_t i, j, k;
    double fx, fy, fz;
};
inline Cell3 cell3(double x, double y, double z) {
    const int32_t i = jitter_cell(x), j = jitter_cell(y), k = jitter_cell(z);
    return {i, j, k, x - double(i), y - double(j), z - double(k)};
}
inline uint32_t perm3(const KVtables* t, int32_t a, int32_t b, int32_t c) {
    return t->perm[perm_hash3(t->perm, a, b, c) & kPermMask];
}

// The ball of Spots3D: the amount it adds (0 where the sample is outside)
// and the cell.
inline double ball(const KVtables* t, double x, double y, double z, Cell3* cell) {
    const Cell3 c = cell3(x, y, z);
    *cell = c;
    const uint32_t p = perm3(t, c.i, c.j, c.k);
    const dvec3& e = t->angvec[p & 255];
    // Jitter 0.33 plus radius 0.17 is half a cell, so with components of e within −1..1 the ball
    // stays inside its own cell in x and y. The negated comparisons here and below also return 0
    // for NaN.
    const double dx = (x - 0.5 - double(c.i)) + 0.32999999999999996 * e.x;
    if (!(dx < 0.17)) return 0.0;
    const double dy = (y - 0.5 - double(c.j)) + 0.32999999999999996 * e.y;
    const double dz = (z - 0.5 - double(c.k)) + 1.3199999999999998 * e.z;
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (!(d2 < 0.028900000000000006)) return 0.0;
    return (0.17 - std::sqrt(d2)) * (perm_of_perm(t, p) / 200.0);
}

// v clamped smoothly towards 1 over the width smooth (smooth > 0).
inline double soft_clamp_one(double v, double smooth) {
    // Equals 1 at v = 1 and min(v, 1) + smooth / 8 once v is half of smooth or more away: smooth =
    // 0.4 turns 0.5 into 0.55 and 2 into 1.05.
    double a = std::fabs(v - 1.0) / smooth;
    if (a < 0.5) a = a * a + 0.25;
    return (v + 1.0 - smooth * (a - 0.25)) / 2.0;
}

// The stripe hash of a lattice coordinate: perm[h1(c)].
inline uint32_t stripe_hash(const KVtables* t, int32_t c) { return t->perm[lattice_h1(t, c)]; }

// The tent of a stripe: 0 at its borders, W in the middle.
inline double tent(double f, double W) { return 2.0 * std::min(f, 1.0 - f) * W; }

}  // namespace

void ColorBubble(const KVtables* t, double x, double y, double* dist2, vec3* rgb) {
    const int32_t i = jitter_cell(x), j = jitter_cell(y);
    const double X = x - 0.5, Y = y - 0.5;
    double m = *dist2, nearest = INFINITY;
    uint32_t winner = 0, fallback = 0;
    bool won = false;
    for_each_jitter_cell(t, i, j, [&](const JitterCell& c) {
        const dvec3& v = jitter_rndvec(t, c.h);
        const double ex = X - double(c.i) + 0.35 * v.x, ey = Y - double(c.j) + 0.35 * v.y;
        const double d2 = ex * ex + ey * ey;
        // The strict comparison keeps the first of equally near points.
        if (d2 < m) m = d2, winner = c.h, won = true;
        if (d2 < nearest) nearest = d2, fallback = c.h;
    });
    // No point nearer than the start: the nearest point's colour, which
    // joins the neighbouring samples' colours without a seam.
    if (won) *dist2 = m;
    *rgb = grad_colour(t, (won ? winner : fallback) & 255, true);
}

void ColorBubble3D(const KVtables* t, double x, double y, double z, double* dist, vec3* rgb) {
    const Cell3 cell = cell3(x, y, z);
    double D = *dist;
    for (int n = 0; n < 8; ++n) {
        const int32_t ci = jitter_neighbour(cell.i, n & 1), cj = jitter_neighbour(cell.j, (n >> 1) & 1),
                      ck = jitter_neighbour(cell.k, (n >> 2) & 1);
        // The unsigned cast lets a negative cj wrap, so −1 counts as 255. Since e can be 255, rot
        // needs an entry 256 for jz.
        const uint32_t e = (static_cast<uint32_t>(cj) + jitter_perm(t, jitter_hash(t, ci, ck))) & 255;
        const double jx = t->rot[e].x, jy = t->rot[e].y, jz = t->rot[e + 1].x;
        const double ex = x - double(ci) + jx, ey = y - double(cj) + jy, ez = z - double(ck) + jz;
        const double d = std::sqrt(ex * ex + ey * ey + ez * ez);
        if (!(d < D)) continue;
        const vec3 c = grad_colour(t, e, false);
        // A corner at least 0.25 nearer replaces the colour; a smaller lead blends it in, and D
        // moves by the same weight. D = 0.6 and d = 0.475 give s = 0.5, w = 0.5 and D = 0.5375.
        // Partial blends make the result depend on the order of the corners.
        const double s = 4.0 * (D - d);
        if (s >= 1.0) {
            *rgb = c;
            D = d;
        } else {
            const double w = (3.0 - s - s) * s * s;
            rgb->x = rgb->x + (c.x - rgb->x) * w;
            rgb->y = rgb->y + (c.y - rgb->y) * w;
            rgb->z = rgb->z + (c.z - rgb->z) * w;
            D = D + (d - D) * w;
        }
    }
    *dist = D;
}

void Spots2D(const KVtables* t, double x, double y, double* acc) {
    const int32_t i = jitter_cell(x), j = jitter_cell(y);
    const uint32_t p = jitter_perm(t, jitter_hash(t, i, j));
    const fvec2& r = jitter_rot(t, p);
    const double dx = (x - 0.5 - double(i)) + r.x, dy = (y - 0.5 - double(j)) + r.y;
    // The hash shrinks the spot: 0 allows the full radius of 0.25, while 563 or more leaves the
    // cell empty. With p = 90 the centre adds 0.6² = 0.36.
    const double q = dx * dx + dy * dy + p / 9000.0;
    if (q < 0.0625) {
        const double s = 4.0 * (0.25 - std::sqrt(q));
        *acc += s * s;
    }
}

void Spots3D(const KVtables* t, double x, double y, double z, double* acc) {
    Cell3 c;
    const double w = ball(t, x, y, z, &c);
    if (w != 0.0) *acc += w;
}

void Spots3Dcolor(const KVtables* t, double x, double y, double z, vec3* rgb, double* acc) {
    Cell3 c;
    const double w = ball(t, x, y, z, &c);
    if (w == 0.0) return;
    *acc += w;
    // Each channel hashes the cell in another index order, none of them the one that placed the
    // ball.
    rgb->x += w * perm3(t, c.j, c.k, c.i);
    rgb->y += w * perm3(t, c.i, c.k, c.j);
    rgb->z += w * perm3(t, c.k, c.i, c.j);
}

int32_t Mondrian3DColor(const KVtables* t, double x, double y, double z, uint8_t pixel[4], double border) {
    const Cell3 c = cell3(x, y, z);
    const uint32_t p = perm3(t, c.i, c.j, c.k);
    // Entries 0–169, 170–339 and 340–512 take the three colours; from 513 up the cell is white.
    normalcolor colour = p < 170 ? normalcolor{255, 255, 0, 0}
                         : p <= 339 ? normalcolor{255, 0, 0, 255}
                         : p <= 512 ? normalcolor{255, 255, 255, 0}
                                    : gWhite;
    const double m = std::min(std::min(edge_distance(c.fx), edge_distance(c.fy)), edge_distance(c.fz));
    // A border of 0.2 blackens 0.05 on each side of a cell face. The returned entry stays the
    // cell's own even there.
    if (4.0 * m < border) colour = gBlack;
    pixel[0] = colour.alpha, pixel[1] = colour.red, pixel[2] = colour.green, pixel[3] = colour.blue;
    return int32_t(p);
}

void R_patchwork(const KVtables* t, double x, double y, double width, double offset, double smooth, double shift,
                 int32_t n, vec3* out) {
    const int32_t layers = n < 1 ? 1 : n;
    const double inv = 1.0 / (double(layers) * 1024.0);
    const bool soft = smooth > 0.0;
    double W = width;
    const double A = offset + 0.25 * smooth;

    const int32_t c0 = lattice_floor(x);
    const double f0 = x - double(c0);
    const uint32_t h0 = stripe_hash(t, c0);
    double hashes = h0 * inv;
    double v = tent(f0, W) - A;
    v = soft ? soft_clamp_one(v, smooth) : std::min(v, 1.0);

    double sum = 0.0, amp = 1.0, u = 0.1 * h0 + y, P = x;
    for (int32_t k = 0; k < layers; ++k) {
        const double u1 = 1.732 * u;
        amp = 0.75 * amp;
        W = 0.8083140877598152 * W;
        const int32_t c = lattice_floor(u1);
        const double f = u1 - double(c);
        const uint32_t h = stripe_hash(t, c);
        hashes += h * inv;
        // P still holds the coordinate from before this layer, so stripes alternate between the
        // two axes, each layer 1.732 times finer. The hash offset moves them per parent stripe; P
        // must be updated only after this.
        u = 0.1 * h + 1.732 * P;
        if ((h & 1) == 0) u += shift;
        double s = tent(f, W) - A;
        if (!soft) {
            s = std::min(s, 1.0);
            v = std::max(0.0, std::min(v, s));
        } else {
            s = soft_clamp_one(s, smooth);
            double b = std::fabs(s - v) / smooth;
            if (b < 0.5) b = b * b + 0.25;
            const double m = (v + s - b * smooth) / 2.0;
            if (m <= 0.0) {
                v = 0.0;
            } else {
                double q = m / smooth;
                q = q >= 0.5 ? q - 0.25 : q * q;
                // Maps m = 1 to 1 and fades to 0 without a kink, which needs smooth below 4:
                // smooth = 0.4 and m = 0.6 give 0.5 / 0.9, about 0.556.
                v = q * smooth / (1.0 - 0.25 * smooth);
            }
        }
        // v is the running minimum, and once 0 it stays 0, so a gap in one layer silences all
        // finer ones. Bit 0 of h chose the shift; bits 1 to 4 set a brightness from 0.0625 to
        // 1.9375. The amplitudes sum to less than 3, hence the 0.3333 below.
        sum += v * amp * (((h >> 1) & 15) + 0.5) * 0.125;
        P = u1;
    }
    *out = {0.3333 * sum, v, hashes};
}

void RGBdither(const KVtables* t, vec3* rgb, const vec2* point, double amount) {
    const double a = amount * 0.001953125;
    const double X = point->x + 777.5, Y = point->y;
    const int32_t i = jitter_cell(X), j = jitter_cell(Y);
    const double fx = X - double(i), fy = Y - double(j);
    const uint32_t hA = lattice_h2(t, i, j, 8), hB = lattice_h2(t, jitter_neighbour(i, 1), j, 8);
    auto noise = [&](uint32_t eA, uint32_t eB, bool second) {
        auto g = [&](uint32_t e) { return double(second ? t->grad[e].y : t->grad[e].x); };
        return blend2(g(eA), g(eB), g(eA + 1), g(eB + 1), fx, fy);
    };
    const double red = noise(hA & kPermMask, hB & kPermMask, false);
    const double green = noise(hA & kPermMask, hB & kPermMask, true);
    // An entry has only two components, so blue reads entries 517 further on. Masking comes before
    // the + 1 in noise, so grad needs one entry past kPermMask.
    const double blue = noise((hA + 517) & kPermMask, (hB + 517) & kPermMask, false);
    // a * 512 is amount itself, so each channel rises by amount · (1 + noise / 512): noise 0 adds
    // exactly amount, −512 adds nothing.
    rgb->x += a * red + a * 512.0;
    rgb->y += a * green + a * 512.0;
    rgb->z += a * blue + a * 512.0;
}
