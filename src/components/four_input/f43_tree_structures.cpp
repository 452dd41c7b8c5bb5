// " 3D Tree Structures #": a space transform for branching structures. Each
// pass of a looper is one branching level (the loop counter + 1); the point
// is folded into the sector of its branch and turned into the branch's
// frame, so a shape tested downstream repeats along every branch. Per
// sample the node remembers the branch chosen at the previous level: M in
// output array 4 and N in array 5, which the family does not deliver, kept
// as exact doubles of 16-bit values and zeroed on message 8.
#include "components/four_input/f43_tree_structures.h"

#include <algorithm>
#include <cmath>

#include "components/four_input/f43_components.h"
#include "components/four_input/four_input_block.h"
#include "engine/core/handler_messages.h"
#include "engine/core/world.h"
#include "platform/numeric.h"
#include "platform/math_constants.h"

// Maps blocks of sample points into the local frames of tree branches, by one of the routines for
// types 0 to 11. The prepare message must come first: it turns the node's parameters into the
// angles, lengths and counts that the sample code only reads. For each present sample the lane
// function loads M and N, passes them by reference to the type's routine and stores them for the
// next level. A typical routine raises the point by the stem height, counts the segments passed,
// folds it onto one branch and subtracts the branch length. Variation comes from a permutation
// table and seeds, so equal inputs give equal results.
const double kFiveDegreeSines[13] = {
    0.0,
    0.08715574274765818,
    0.17364817766693036,
    0.25881904510252074,
    0.3420201433256687,
    0.42261826174069944,
    0.5,
    0.573576436351046,
    0.6427876096865394,
    0.7071067811865476,
    0.766044443118978,
    0.8191520442889918,
    0.8660254037844386,
};
const double kFiveDegreeCosines[13] = {
    1.0,
    0.9961946980917455,
    0.984807753012208,
    0.9659258262890683,
    0.9396926207859084,
    0.9063077870366499,
    0.8660254037844386,
    0.8191520442889918,
    0.766044443118978,
    0.7071067811865476,
    0.6427876096865394,
    0.573576436351046,
    0.5,
};

// Turns (x, z) by a multiple of 5 degrees picked by i mod n: r / 2 is the number of steps and an
// odd r turns the other way. So r = 7 gives 3 steps, or −15 degrees, and n = 26 reaches 60 degrees
// either way.
void rotate_random(double& x, double& z, int i, int n) {
    const int r = n == -1 ? 0 : guarded_mod(i, n);
    // Remainders 0 and 1 mean no turn, and this also stops negative ones and those that would
    // index past the 13 table entries.
    if (r < 2 || r > 25) return;
    const int step = r / 2;
    const double c = kFiveDegreeCosines[step];
    const double s = (r & 1) ? -kFiveDegreeSines[step] : kFiveDegreeSines[step];
    const double x0 = x;
    x = x0 * c - z * s;
    z = x0 * s + z * c;
}

namespace {

constexpr double kQuarterTurn = 1.5707963268;  // rounded as the angles' offsets are
constexpr double kSin40 = 0.642787609686539;
constexpr double kCos40 = 0.766044443118978;

// The low 16 bits of v, signed: the seeds mix by wrapping.
inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }
// The sum is formed in 32 bits and then cut to 16, so large M or N values wrap instead of
// overflowing.
inline int16_t mixed_seed(int level, int v, int16_t h) { return low16(64 * level + v + h); }

// Which sector (x, z) lies in, and the pair turned into the first sector.
// At x = z = 0 (and for NaN) the angle is undefined: index 0, no turn.
struct Fold {
    int kappa;  // the sector number before wrapping
    int index;  // 0 .. n − 1
};
// The sector of width sigma that the direction (u, v) lies in, its angle
// taken as atan(v/u) ± π/2 + π (0 to 2π).
inline int sector_number(double u, double v, double sigma) {
    // The angle runs from 0 at the +v direction round to 2π at the same place, so sector 0 is
    // centred on +v.
    const double t = std::atan(v / u);
    const double a = (u >= 0.0 ? t + kPi / 2 : t - kPi / 2) + kPi;
    // Adding half a sector before the floor centres the sectors, so the result can reach n: that
    // is the other half of sector 0.
    return sat_trunc_i32(std::floor(a / sigma + 0.5));
}
// Turns the point back by its sector's angle, which leaves the branch along +z and z as the
// distance out. With n = 4 and (1, 0), the angle is 3π/2, kappa is 3 and the point becomes (0, 1).
inline Fold sector_fold(double& x, double& z, double sigma, int n) {
    const int kappa = sector_number(x, z, sigma);
    if (kappa != 0) {
        const double th = kappa * sigma, c = std::cos(th), s = std::sin(th);
        const double x0 = x;
        x = x0 * c + z * s;
        z = -x0 * s + z * c;
    }
    // Both halves of the first sector must report the same branch, so n wraps to 0 here, while
    // kappa keeps the raw number.
    return {kappa, kappa == n ? 0 : kappa};
}
// The fold with nf branches, or two sectors of π when nf is below 2.
inline Fold fold_or_halves(double& x, double& z, int nf) {
    return nf >= 2 ? sector_fold(x, z, kTwoPi / nf, nf) : sector_fold(x, z, kPi, 2);
}

// A swelling round the stem as a function of radius: zero at rho = 1, positive until u = 2,
// slightly negative after that and zero once b·u reaches 1. With a = 0.05 and b = 0.166667, rho =
// 21 gives u = 1 and about 0.69.
inline double flare(double rho, double a, double b) {
    const double u = (rho - 1.0) * a;
    const double bu = b * u;
    const double q = bu < 1.0 ? (bu - 1.0) * (bu - 1.0) : 0.0;
    return u * (2.0 - u) * q;
}

// A smooth clamp to 0 .. 1: unchanged between 0.375 and 0.625, with parabolas easing it to 0 at
// −0.375 and to 1 at 1.375. For v = 0, u is 0.25 and the result is 0.09375.
inline double knee(double v) {
    if (v <= 0.375) {
        const double u = (0.375 - v) / 1.5;
        v = u < 0.5 ? v + 1.5 * u * u : 0.0;
    }
    if (v >= 0.625) {
        const double u = (0.625 - v) / 1.5;
        v = u > -0.5 ? v - 1.5 * u * u : 1.0;
    }
    return v;
}

// The mask maps negative seeds into 0 .. 1023 too, so the table has to hold 1024 entries.
inline double rnd(const TreeStructPass& p, int i) { return static_cast<double>(p.perm[i & 1023]); }
// A length factor that is exactly 1 for a table entry of 512. With c = 0.00029296875 an entry of 0
// gives 0.85.
inline double jitter(const TreeStructPass& p, double c, int i) { return 1.0 + c * (rnd(p, i) - 512.0); }
inline double random_angle(const TreeStructPass& p, double range, int i) {
    return (rnd(p, i) / 1024.0 - 0.5) * range;
}
inline void turn(double& x, double& z, double th) {
    const double c = std::cos(th), s = std::sin(th), x0 = x;
    x = x0 * c - z * s;
    z = x0 * s + z * c;
}

// Counts the whole segments of length R2 that v passes, at most m.
inline int count_segments(double v, double R2, int m) {
    // Callers must pass m of at least 1, since the limit is tested only after a step is counted.
    // With v = 50 and R2 = 16 the steps leave 34, 18 and 2, so the count is 3, or 2 if m is 2.
    int j = 0;
    while (v > R2) {
        ++j;
        if (j >= m) break;
        v -= R2;
    }
    return j;
}

// Segments that shrink by 0.85 each: y lowered by each length passed, the
// count returned. A NaN fails the first test and ends the stepping.
inline int step_segments(double& y, double S0, int m, double v) {
    // The step is taken once v passes half a segment, so the nearest segment is chosen. With S0 =
    // 20, v = 50 and m = 5, the lengths 20, 17 and 14.45 are passed: the count is 3 and y drops by
    // 51.45. As m is not tested before the first step, callers must pass at least 1.
    if (!(v > S0 / 2)) return 0;
    y -= S0;
    int i = 1;
    double len = S0;
    if (m > 1) {
        for (;;) {
            v -= len;
            len *= 0.85;
            if (!(v > len / 2)) break;
            y -= len;
            ++i;
            if (i >= m) break;
        }
    }
    return i;
}

// The step count where v falls among m segments of length R2.
inline int step_count(double v, double R2, int m) {
    // Below the cap this rounds v / R2 to the nearest step: with R2 = 16, v = 20 gives 1 and v =
    // 24 gives 2. The cap comes first so that points far above the stem stay on step m.
    if (v >= (m - 0.5) * R2) return m;
    return sat_trunc_i32(std::floor((R2 / 2 + v) / R2));
}

inline void put(double* o, double a, double b, double c) {
    o[0] = a;
    o[1] = b;
    o[2] = c;
}

void type0(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           double* o) {
    const int L = p.level;
    const double r = w > 0 ? 8 * w + 8 : 8.0;
    // The two low bits of the seed vary the number of branches from P − 1 to P + 2. With P = 2
    // that can be 1, which the helper turns into two halves.
    fold_or_halves(x, z, k.P - 1 + (h & 3));
    y -= 8;
    const double d = std::sqrt(x * x + z * z + (y / 4) * (y / 4));
    if (L <= 1) {
        if (d > 0) {
            const double phi = -0.7 * std::atan(d / 60), c = std::cos(phi), s = std::sin(phi);
            const double z0 = z;
            z = y * s + z0 * c;
            y = y * c - z0 * s;
        }
    } else if (d > 0 && d / 16 < 3 * kPi) {
        // Deeper levels bend the space with a strength that depends on e. It is full up to e = π,
        // then t and off fade together to 0 at 3π, so there is no jump where the bend stops. At e
        // = 2π, v is 0.5 and t is 0.35.
        const double e = d / 16;
        double t = 0.7, off = 11.2;
        if (e > kPi) {
            const double v = (3 * kPi - e) / (2 * kPi);
            t = 0.7 * (3 - 2 * v) * v * v;
            off = 16 * t;
        }
        const double z1 = z - off;
        const double ys = 0.866025403784439 * y - 0.5 * z1;
        const double zs = 0.5 * y + 0.866025403784439 * z1 + off;
        // g goes from 0 at e = 0 to −t at e = π. Being negative, it pushes the point away from its
        // 30 degree turned copy rather than towards it.
        const double g = t * (std::cos(e) - 1) / 2;
        y = y + (ys - y) * g;
        z = z + (zs - z) * g;
    }
    // y0 keeps the old height because both lines need it. The pair is a reflection, not a plain
    // turn, so the z direction comes out mirrored.
    const double y0 = y;
    y = k.cA * y0 + k.sA * z;
    z = k.sA * y0 - k.cA * z;
    for (int i = 0; i < k.m0; ++i) {
        const double z1 = k.cC * z - k.sC * y;
        // A turn by C is accepted only if it brings the point nearer to z = 0, so points with z at
        // or below 0 are left alone. Once a turn is refused, the remaining passes change nothing.
        if (std::fabs(z1) < z) {
            y = k.cC * y + k.sC * z;
            z = z1;
        }
    }
    put(o, x, y - 3 * r, z);
}

void type1(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, int16_t& N, double* o) {
    const int L = p.level;
    const double r = w > 0 ? 8 * w + 8 : 8.0, R2 = 2 * r;
    Fold f;
    int m = 0;
    if (L <= 1) {
        f = fold_or_halves(x, z, k.P);
        m = k.m0;
    } else {
        // On level 2, M is still the stem segment chosen on level 1, so branches from higher
        // segments carry fewer twigs. If P − M falls below 2 the helper uses two halves.
        f = fold_or_halves(x, z, L == 2 ? k.P - M : k.P);
        y -= 16;
        h = mixed_seed(L, N, h);
    }
    const double X = z;
    double c, s;
    if (L <= 1) {
        const double phi0 = k.aPrime - kQuarterTurn;
        // The bend starts at phi0 by the stem and approaches E far out, reaching half way where
        // X·Q is 1.
        const double phi = (std::atan(X * k.Q) / (kPi / 2)) * (k.E - phi0) + phi0;
        c = std::cos(phi);
        s = std::sin(phi);
    } else {
        c = k.cB;
        s = -std::fabs(k.sB);
    }
    // Raises the point by the full stem, so that counting segments from the base and taking them
    // off again leaves the height within one segment.
    y += m * R2;
    int j = m > 0 ? count_segments(r + (s / c) * X + y, R2, m) : 0;
    // Taken before j is replaced below: on deeper levels the height must use the 0 steps made
    // here, while the length uses the segment remembered from level 1.
    const double Yv = y - j * R2;
    if (L <= 1)
        M = static_cast<int16_t>(j);
    else
        j = M;
    // Combines segment and sector into the seed for the next level, both counted from 1 so that
    // neither cancels the other. Segment 2 and sector 3 give 3 · 4 = 12.
    N = low16((j + 1) * (f.index + 1));
    const double len = (j * k.G0 + k.G1) * k.K * (0.08 * (L - 1) + 0.55) * jitter(p, 0.00029296875, N + h);
    put(o, x, (X * c - Yv * s) - len, Yv * c + X * s);
}

// Types 2 and 3: the segment radius and length, 1 and 2 for w ≤ −0.875.
struct Segment {
    double r, R2;
};
inline Segment fan_segment(double w) {
    if (w > -0.875) return {8 * w + 8, 2 * (8 * w + 8)};
    return {1.0, 2.0};
}
// Their bend: ψ = A′ ± (D − 2·D·v) with v = knee(X·Q − 0.33) (type 2 adds,
// type 3 subtracts), downward when asked; beyond the bending levels B.
struct Bend {
    double c, s;
};
// v goes smoothly from 0 near the stem to 1 further out, so the angle sweeps from one side of A′
// to the other by D.
inline Bend knee_bend(const TreeStructWork& k, double X, bool adds, bool bends, bool down) {
    if (!bends) return {k.cB, -std::fabs(k.sB)};
    const double v = knee(X * k.Q - 0.33);
    const double psi = adds ? k.aPrime + k.D - 2 * k.D * v : k.aPrime - k.D + 2 * k.D * v;
    const double s = std::sin(psi);
    return {std::cos(psi), down ? -std::fabs(s) : s};
}

void type2(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, double* o) {
    const int L = p.level;
    const auto [r, R2] = fan_segment(w);
    if (L >= 2) {
        h = mixed_seed(L, M, h);
        // The turn comes before the fold, so it moves the whole ring of branches round the stem
        // and not the shape within one branch.
        rotate_random(x, z, h, 26);
    }
    const Fold f = sector_fold(x, z, kTwoPi / k.P, k.P);
    const double X = z;
    const auto [c, s] = knee_bend(k, X, true, L <= 2, L == 2);
    y += k.m0 * R2;
    int j = 0, c0 = 1;
    if (k.m0 != 0) {
        j = count_segments(r + (s / c) * X + y, R2, k.m0);
        c0 = j + 1;
    }
    const double Yv = y - j * R2;
    c0 *= f.index + 1;
    // M is both this level's branch number and the next level's seed, so it may be overwritten
    // only after the seed above has been mixed from it.
    M = low16(c0);
    const double len = (j * k.G0 + k.G1) * k.K * jitter(p, 0.000546875, c0 + h);
    put(o, x, (X * c - Yv * s) - len, Yv * c + X * s);
}

void type3(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, int16_t& N, double* o) {
    const int L = p.level;
    const auto [r, R2] = fan_segment(w);
    int i0 = 0, m = k.m0;
    if (L >= 2) {
        y -= 8;
        m = k.m0 + 3;
        // N holds the previous level's branch length here, and segments are dropped until the stem
        // fits three times that length. With R2 = 16, m0 = 4 and N = 30, m goes from 7 to 5, as 80
        // ≤ 90, and i0 is 2.
        for (int t = 0; t < k.m0 + 3; ++t) {
            if (R2 * m <= 3.0 * N) break;
            ++i0;
            --m;
        }
        m = std::max(m, 0);
        h = mixed_seed(L, M, h);
        rotate_random(x, z, h, 26);
    }
    const Fold f = sector_fold(x, z, kTwoPi / k.P, k.P);
    const double X = z;
    const auto [c, s] = knee_bend(k, X, false, L <= 3, L >= 2);
    y += m * R2;
    // The height to test is worked out before the call, which then lowers y itself by the segments
    // passed. That is why the result below uses y without a further subtraction.
    const int i1 = m <= 0 ? 0 : step_segments(y, 1.4 * R2, m, (s / c) * X + y);
    // Adding the dropped segments numbers the branches as on a full stem, so the shortened one
    // starts with the later, different lengths.
    const int c0 = (i1 + i0 + 1) * (f.index + 1);
    M = low16(c0);
    const double g = L <= 1 ? k.G0 : 0.6 * k.G0;
    const double len = k.K * (g * (i1 + i0) + k.G1) * jitter(p, 0.000390625, c0 + h);
    put(o, x, (X * c - s * y) - len, c * y + s * X);
    // Stored last, because the trimming loop above needs the previous level's length. Large
    // lengths saturate at the 16-bit limits.
    N = sat_trunc_i16(len);
}

// Types 4 and 5 share their whorls: steps up the stem, a random turn per
// step, then the fold round it.
void type4(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, int16_t& N, double* o) {
    const int L = p.level;
    const double R2 = w > 0 ? 2 * (8 * w + 8) : 16.0;
    double s1;
    int m;
    if (L <= 1) {
        s1 = k.sB;
        m = k.m0;
    } else {
        s1 = -std::fabs(k.sB);
        // The higher the branch sat on the previous level, the fewer whorls it gets, down to none.
        // With m0 = 6 and M = 4, two are left.
        m = std::max<int>(low16(k.m0 - M), 0);
        h = mixed_seed(L, N, h);
    }
    const double rho = std::sqrt(x * x + z * z);
    // Raises the point by the stem height and the swelling at its foot. The radius is not affected
    // by the turn below, so it can be taken first.
    y += m * R2 + kTwoPi * flare(rho, 0.05, 0.166667);
    int st = 0, j0 = 0, c1 = 1;
    if (m > 0) {
        const double v = (s1 / k.cB) * rho + y;
        if (v > 0) {
            st = step_count(v, R2, m);
            // The turn depends on the step, so the whorls do not line up above each other. It has
            // to precede the fold, which decides the branch.
            if (st > 0) turn(x, z, random_angle(p, kTwoPi, st + h));
            c1 = st + 1;
            j0 = st;
        }
    }
    // Without a fold (fewer than two branches) every point is on branch 1.
    int c2 = 1;
    if (k.P >= 2) {
        const Fold f = sector_fold(x, z, kTwoPi / k.P, k.P);
        c2 = f.kappa == k.P ? 1 : f.kappa + 1;
    }
    const double X = z, Yv = y - j0 * R2;
    M = low16(st);
    N = low16(c2 * c1);
    const double len = (j0 * k.G0 + k.G1) * k.K * jitter(p, 0.000390625, c2 * c1 + h);
    put(o, x, (k.cB * X - Yv * s1) - len, Yv * k.cB + X * s1);
}

void type5(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, int16_t& N, double* o) {
    const int L = p.level;
    const double R2 = w > 0 ? 2 * (8 * w + 8) : 16.0;
    int nf = k.P, m;
    double s1;
    if (L <= 1) {
        // The seed's low bits vary the number of steps: with m0 = 4 the values 0 to 3 give 3, 2, 4
        // and 4. For the value 1 at least one step remains even when m0 is 0.
        const int hh = h & 3;
        m = k.m0;
        if (hh == 0 && k.m0 != 0) m = k.m0 - 1;
        if (hh == 1) m = k.m0 < 2 ? 1 : k.m0 - 2;
        s1 = k.sB;
    } else {
        nf = L == 2 ? std::max(k.P - 1, 2) : k.P + 2;
        m = 0;
        s1 = -std::fabs(k.sB);
        h = mixed_seed(L, N, h);
    }
    const double rho = std::sqrt(x * x + z * z);
    y += m * R2 + 8 * flare(rho, 0.05, 0.166667);
    int st = 0, j0 = 0;
    if (m > 0) {
        const double v = (s1 / k.cB) * rho + y;
        if (v > 0) {
            st = step_count(v, R2, m);
            if (st > 0) turn(x, z, random_angle(p, kPi, st + h));
            j0 = st;
        }
    }
    // Each step up the stem takes one branch from the whorl. On deeper levels j0 is still 0 here,
    // so nf stays as chosen.
    nf -= j0;
    int c2 = 1;  // on branch 1 when too few branches are left to fold
    if (nf >= 2) {
        const Fold f = sector_fold(x, z, kTwoPi / nf, nf);
        c2 = f.kappa == nf ? 1 : f.kappa + 1;
    }
    const double X = z, Yv = y - j0 * R2;
    if (L <= 1) {
        M = low16(st);
    } else {
        // Deeper levels made no steps of their own, so the level 1 step left in M sets the length
        // and the seed. This must follow the fold and Yv, which need the local count of 0.
        st = M;
        j0 = M;
    }
    const int c0 = (st + 1) * c2;
    N = low16(c0);
    const double len = (j0 * k.G0 + k.G1) * k.K * (0.2 * L + 0.7) * jitter(p, 0.000390625, c0 + h);
    put(o, x, (k.cB * X - Yv * s1) - len, Yv * k.cB + X * s1);
}

void type6(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, double* o) {
    const int L = p.level;
    const double r = w > 0 ? 8 * w + 8 : 8.0, R2 = w > 0 ? 2 * r : 16.0;
    const double V = 0.7 * k.K;
    if (L >= 4) {
        // A negative M was set on level 3 for points behind the branch. These returns leave M as
        // it is, so such points pass through the following levels unchanged too.
        if (M < 0) return put(o, x, y, z);
        y -= kTwoPi * flare(std::sqrt(x * x + z * z), 0.0625, 0.166667);
        sector_fold(x, z, kTwoPi / k.P, k.P);
        if (L == 4) return put(o, x, -1.5 * V + kCos40 * y + kSin40 * z, kSin40 * y - kCos40 * z);
        return put(o, x, kSin40 * y + kCos40 * z - V, kCos40 * y - kSin40 * z);
    }
    int m = (h & 1) == 1 && k.m0 != 0 ? k.m0 - 1 : k.m0;
    if (L <= 1) {
        y += m * R2 + r;
    } else {
        m = 0;
        h = low16(h + M);
    }
    int b = 0;
    double Z = z;
    if (L <= 2) {
        // The two sides of the stem are half a segment apart in height, which makes the branches
        // alternate. The far side is mirrored onto the near one and marked with b = 1.
        if (z > 0) {
            y += r - 8;
        } else {
            b = 1;
            Z = -z;
            y -= 8;
            if (Z <= 0) return put(o, x, y, Z);
        }
    } else {
        // Marks the far side for the levels from 4 on. A point exactly at z = 0 is returned as
        // well, but keeps its M.
        if (z < 0) M = -1;
        y -= 8;
        if (z <= 0) return put(o, x, y, z);
    }
    double c, s, lift;
    if (L <= 1) {
        // The bend and lift are 0 up to Z = 3 and complete from Z = 45, where Z / 24 − 0.5 is
        // 1.375.
        const double v = knee(Z / 24 - 0.5);
        const double phi0 = k.aPrime - kQuarterTurn;
        const double phi = v * (k.E - phi0) + phi0;
        c = std::cos(phi);
        s = std::sin(phi);
        lift = 4 * v;
    } else {
        // Deeper branches start where the level before ended: no lift.
        y += 4 * flare(std::sqrt(x * x + Z * Z), 0.05, 0.166667);
        c = k.cB;
        s = -std::fabs(k.sB);
        lift = 0.0;
    }
    int j = 0, c0 = 0;
    double v = R2 / 2 + Z * (s / c) + y;
    if (m > 0 && v > R2) {
        int st = 1;
        while (m > 1) {
            v -= R2;
            if (v <= R2) break;
            ++st;
            if (st >= m) break;
        }
        // Turns by up to 15 degrees either way. The side, the seed and the step all enter, so
        // neighbouring branches differ.
        rotate_random(x, Z, b + h + st, 8);
        j = c0 = st;
    }
    const double Yv = (y - lift) - j * R2;
    const double y2 = Z * c - Yv * s;
    const double Z2 = Yv * c + Z * s + lift;
    M = low16(c0 + b);
    if (L <= 2) {
        // Branches shorten up the stem: with m = 4 and j = 2, g is 0.1625 and the length is
        // 0.675·V. Without steps g stays 0, which also avoids dividing by zero.
        const double g = m != 0 ? 0.65 / m : 0.0;
        // x and the outward axis change places, so the next level splits across the plane of this
        // one.
        return put(o, Z2, y2 - (1 - g * j) * V, x);
    }
    put(o, x, y2 - 0.5 * V, Z2);
}

// Types 7 and 8 step along shrinking segments on either side of z = 0.
// The side (b = 16 below, the base raised by r above), the flared height Yb
// and the steps made, after which (x, Z) turns at random within range.
struct SideSteps {
    double Z, Yb;
    int b, steps;
};
inline SideSteps side_steps(const TreeStructWork& k, const TreeStructPass& p, double& x, double y, double z,
                            double base, double r, double R2, double fl, double s1, int m, int16_t h, double range) {
    SideSteps q{z, 0.0, 0, 0};
    if (z <= 0) {
        q.Z = -z;
        q.b = 16;
    } else {
        // Offsets this side by half a segment, so that branches alternate up the stem.
        base += r;
    }
    // A negative fl raises the point by the flare and a positive one lowers it; type 7 passes the
    // first kind and type 8 the second.
    q.Yb = y + base - fl * flare(std::sqrt(x * x + q.Z * q.Z), 0.05, 0.166667);
    if (m > 0) {
        const int i = step_segments(q.Yb, 1.3 * R2, m, q.Z * (s1 / k.cB) + q.Yb);
        if (i >= 1) {
            // b shifts the table index by 16 on the far side, so both sides draw from different
            // entries at the same step.
            turn(x, q.Z, random_angle(p, range, q.b + h + i));
            q.steps = i;
        }
    }
    return q;
}

void type7(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, int16_t& N, double* o) {
    const int L = p.level;
    double r = w > -0.875 ? 8 * w + 8 : 1.0;
    r += L;
    const double R2 = 2 * r;
    double fl, s1;
    int m = k.m0;
    if (L <= 1) {
        fl = -3 * kPi;
        s1 = k.sB;
    } else {
        s1 = -std::fabs(k.sB);
        // Reads the branch of the level before, and the loop below reads its length from N, so
        // both must run before M and N are rewritten.
        h = low16(h + M);
        fl = -kPi;
        while (m >= 1 && m * R2 > 3.0 * N) --m;
    }
    const SideSteps q = side_steps(k, p, x, y, z, m * R2, r, R2, fl, s1, m, h, 1.4);
    const double Z = q.Z, Yb = q.Yb;
    const int b = q.b, j = q.steps;
    int c0 = q.steps;
    c0 += b;
    // The side is kept together with the step: 3 steps on the far side give 19.
    M = low16(c0);
    const double len = (j * k.G0 + k.G1) * k.K * (0.2 * L + 0.9) * jitter(p, 0.00048828125, c0 + h);
    put(o, x, (k.cB * Z - Yb * s1) - len, k.cB * Yb + Z * s1);
    N = sat_trunc_i16(len);
}

void type8(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, int16_t& N, double* o) {
    const int L = p.level;
    double r = w > 0 ? 8 * w + 4 : 4.0, R2;
    if (L <= 2) {
        // The radius moves a third of the way to 12 on level 1 and two thirds on level 2, and is
        // 12 from level 3 on. With w = 0 it is 6.67, then 9.33, then 12.
        r += (L / 3.0) * (12 - r);
        R2 = 2 * r;
    } else {
        r = 12;
        R2 = 24;
    }
    const double Kx = k.K - 2 * L;
    double fl, s1;
    int i0 = 0, m = k.m0;
    if (L <= 1) {
        fl = 5;
        s1 = k.sB;
    } else {
        s1 = -std::fabs(k.sB);
        h = low16(L + 8 * M + h);
        fl = 4;
        // Shortens the stem to 2.1 times the previous branch length. i0 keeps the number dropped,
        // so the step numbers and lengths below continue as on a full stem.
        while (m >= 1 && 2.1 * N < m * R2) {
            ++i0;
            --m;
        }
    }
    const SideSteps q = side_steps(k, p, x, y, z, m * R2, r, R2, fl, s1, m, h, 0.5);
    const double Z = q.Z, Yb = q.Yb;
    const int b = q.b, i1 = q.steps;
    const double Z2 = Yb * k.cB + Z * s1;
    M = low16(i1 + i0 + b);
    const double len = ((i1 + i0) * k.G0 + k.G1) * Kx;
    N = sat_trunc_i16(len);
    const double y1 = (k.cB * Z - Yb * s1) - len;
    // Level 1 swaps the outward and sideways axes, so level 2 branches in the other plane. The
    // term with the absolute value leans both sides of the branch the same way.
    if (L <= 1) return put(o, Z2 + std::fabs(x) * r * 0.0275 - 0.2 * r, y1, x);
    put(o, std::fabs(Z2) * r * 0.0275 + x, y1, Z2);
}

// Types 9 to 11 keep the nearest of several candidate branch frames.
struct Nearest {
    double c, s;     // the frame turn
    double cC, sC;   // the straight continuation's turn
    double bx, by, bz, d;
    // Refers to the caller's value, so each win written here is what the next level reads.
    int16_t& M;

    // The turn must be chosen before the search overwrites m. After a side branch it is the angle
    // folded to at most 90 degrees; on level 1 or after the straight continuation, where m is 0,
    // it is A itself.
    Nearest(const TreeStructWork& k, int level, int16_t& m)
        : c(level <= 1 || m == 0 ? k.cA : k.cA2),
          s(level <= 1 || m == 0 ? k.sA : k.sA2),
          cC(k.cC), sC(k.sC), bx(0), by(0), bz(0), d(0), M(m) {}

    void candidate(double x, double Yc, double z, double& ox, double& oy, double& oz, double& od) const {
        // Only points on the branch's side are turned into its frame. Behind it the frame stays
        // that of the stem, and od is the squared distance from the stem's axis.
        if (x > 0) {
            ox = x * c - Yc * s;
            oy = Yc * c + x * s;
            oz = z;
            od = ox * ox + z * z;
        } else {
            ox = x;
            oy = Yc;
            oz = z;
            od = x * x + z * z;
        }
    }
    void first(double x, double Yc, double z) {
        candidate(x, Yc, z, bx, by, bz, d);
        M = 1;
    }
    void test(double x, double Yc, double z) {
        double ox, oy, oz, od;
        candidate(x, Yc, z, ox, oy, oz, od);
        // The small slack lets the later candidate win a tie. M counts the wins, so it is not the
        // index of the candidate.
        if (od < d + 1e-6) {
            bx = ox;
            by = oy;
            bz = oz;
            d = od;
            M = low16(M + 1);
        }
    }
    void straight(double x, double Yc, double z, double step) {
        const double Xr = x * cC - z * sC, Zr = x * sC + z * cC;
        // The straight continuation is favoured by 0.1 in squared distance. d is not updated, so
        // this has to be the last comparison of a search.
        if (Xr * Xr + Zr * Zr - 0.1 < d) {
            bx = Xr;
            by = Yc - step;
            bz = Zr;
            M = 0;
        }
    }
    // The first candidate, those up the stem, then the straight continuation.
    void search(double x, double Yc, double z, int m0, double S) {
        first(x, Yc, z);
        // Moves x, Yc and z along by reference, so the straight test that follows starts from the
        // top of the stem. With m0 below 2 it leaves them at the base.
        climb(x, Yc, z, m0, S);
        straight(x, Yc, z, S);
    }
    // The candidates up the stem, each a turn by C further round it.
    void climb(double& x, double& Yc, double& z, int m0, double S) {
        if (m0 < 2) return;
        for (int i = 0; i < m0; ++i) {
            const double x0 = x;
            x = x0 * cC - z * sC;
            z = x0 * sC + z * cC;
            Yc -= S;
            if (x > 0) test(x, Yc, z);
        }
    }
};

// Types 9 and 11 lift the point by the flare; deeper levels mix the seed.
inline double nearest_lift(int L, double x, double z, int16_t M, int16_t& h) {
    const double rho = std::sqrt(x * x + z * z);
    if (L <= 1) return kTwoPi * flare(rho, 0.05, 0.1);
    // Changes the caller's h and needs the previous level's M, so the lift must be computed before
    // the search resets M.
    h = low16(h + (L + 1) * M);
    return kPi * flare(rho, 0.0625, 0.1);
}
// Their result: the best candidate lowered by S, turned at random from level 3.
inline void put_nearest(const Nearest& n, int L, int16_t h, double S, double* o) {
    double ox = n.bx, oz = n.bz;
    if (L >= 3) rotate_random(ox, oz, h, 14);
    put(o, ox, n.by - S, oz);
}

void type9(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
           int16_t& M, double* o) {
    const int L = p.level;
    const double S = w > 0 ? 16 * w + 8 : 8.0;
    const double lift = nearest_lift(L, x, z, M, h);
    Nearest n(k, L, M);
    n.search(x, y + lift, z, k.m0, S);
    put_nearest(n, L, h, S, o);
}

void type10(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t& M,
            double* o) {
    const int L = p.level;
    const double r = w > 0 ? 8 * w + 4 : 4.0, S = 2 * r;
    const double rho = std::sqrt(x * x + z * z);
    if (L <= 1) {
        y += kTwoPi * flare(rho, 0.05, 0.166667);
    } else if (L == 2) {
        y -= kPi * flare(rho, 0.0625, 0.166667);
    } else {
        // From level 3 on there is no search, only a fold and a fixed tilt, and M keeps the choice
        // of level 2. For P above 14, 16 − P falls below 2 and the helper uses two halves.
        fold_or_halves(x, z, L == 3 ? k.P : 16 - k.P);
        return put(o, x, (y * k.cA + z * k.sA) - S - r, y * k.sA - z * k.cA);
    }
    Nearest n(k, L, M);
    n.search(x, y, z, k.m0, S);
    put(o, n.bx, n.by - S - r, n.bz);
}

void type11(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z, double w, int16_t h,
            int16_t& M, double* o) {
    const int L = p.level;
    const double S = w > 0 ? 16 * w + 8 : 8.0;
    const double lift = nearest_lift(L, x, z, M, h);
    Nearest n(k, L, M);
    double Yc = y + lift;
    if (L <= 1) {
        // The fold mirrored: sectors counted from the z axis.
        const double sigma = kTwoPi / k.P;
        // With the arguments exchanged, sector 0 is centred on +x, the side on which the branch
        // frame is taken. For P = 4 the point x = 0, z = 1 is in sector 3 and turns to x = 1, z =
        // 0.
        const int kappa = sector_number(z, x, sigma);
        if (kappa != 0) {
            const double th = kappa * sigma, c = std::cos(th), s = std::sin(th), x0 = x;
            x = x0 * c - z * s;
            z = z * c + x0 * s;
        }
        n.bx = x * n.c - Yc * n.s;
        n.by = Yc * n.c + x * n.s - S;
        n.bz = z;
        n.d = n.bx * n.bx + z * z;
        M = 1;
        // The search goes on from inside the first branch's frame, with x and z exchanged. z must
        // be read before the next line replaces it.
        x = z;
        z = n.bx;
        Yc = n.by;
    } else {
        n.first(x, Yc, z);
    }
    if (k.m0 >= 2) {
        for (int i = 0; i < k.m0; ++i) {
            // Half a turn per step puts the candidates on alternating sides, so about every second
            // one has x > 0 and is tested.
            x = -x;
            z = -z;
            Yc -= S;
            if (x > 0) n.test(x, Yc, z);
        }
    }
    n.straight(x, Yc, z, S);
    put_nearest(n, L, h, S, o);
}

struct TreeStructParams {
    int32_t P;
    double p2, p3;
};
// The parameters within their ranges; NaN reads as the default.
TreeStructParams read_params(const double* params) {
    TreeStructParams r;
    // NaN needs its own test because a clamp lets it through. The count is cut to a whole number
    // before it is limited to 2 .. 20.
    r.P = std::isnan(params[0]) ? 3 : std::clamp<int32_t>(sat_trunc_i32(params[0]), 2, 20);
    r.p2 = std::isnan(params[1]) ? 30.0 : std::clamp(params[1], 5.0, 160.0);
    r.p3 = std::isnan(params[2]) ? 10.0 : std::clamp(params[2], 0.0, 100.0);
    return r;
}

}  // namespace

void f43_treestruct_sample(const TreeStructWork& k, const TreeStructPass& p, double x, double y, double z,
                           double w, int16_t& M, int16_t& N, double* o) {
    // Makes w the base of the seed, in steps of 1/256: w = 0.5 gives 128. Shapes with different w
    // thus vary, while w also sets the segment size in the routines.
    const int16_t h = low16(sat_trunc_i32(256 * w));
    switch (k.type) {
        case 0: return type0(k, p, x, y, z, w, h, o);
        case 1: return type1(k, p, x, y, z, w, h, M, N, o);
        case 2: return type2(k, p, x, y, z, w, h, M, o);
        case 3: return type3(k, p, x, y, z, w, h, M, N, o);
        case 4: return type4(k, p, x, y, z, w, h, M, N, o);
        case 5: return type5(k, p, x, y, z, w, h, M, N, o);
        case 6: return type6(k, p, x, y, z, w, h, M, o);
        case 7: return type7(k, p, x, y, z, w, h, M, N, o);
        case 8: return type8(k, p, x, y, z, w, h, M, N, o);
        case 9: return type9(k, p, x, y, z, w, h, M, o);
        case 10: return type10(k, p, x, y, z, w, M, o);
        case 11: return type11(k, p, x, y, z, w, h, M, o);
        default: return put(o, x, y, z);
    }
}

void f43_wtreestruct(gfunc* node, short lane) {
    const TreeStructWork& k = *work_as<TreeStructWork>(node);
    LaneSlot& slot = node->lanes[lane];
    // Outside a looper the counter is taken as 0, so the node behaves as level 1.
    const int16_t counter = node->tree ? node->tree->loopCounters[lane] : 0;
    const TreeStructPass pass{low16(counter + 1), component_world(node)->tables.perm};
    const double* xs = slot.inputs[0];
    const double* ys = slot.inputs[1];
    const double* zs = slot.inputs[2];
    const double* ws = slot.inputs[3];
    double* Ms = slot.outputs[3];
    double* Ns = slot.outputs[4];
    const int n = block_length(node);
    for (int i = 0; i < n; ++i) {
        if (!four_input_sample_present<kTestXW>(xs[i], ys[i], zs[i], ws[i])) {
            // An absent sample gets infinity on all three axes, and its M and N are left as they
            // were.
            slot.outputs[0][i] = slot.outputs[1][i] = slot.outputs[2][i] = gINFINITY;
            continue;
        }
        int16_t M = sat_trunc_i16(Ms[i]), N = sat_trunc_i16(Ns[i]);
        double o[3];
        f43_treestruct_sample(k, pass, xs[i], ys[i], zs[i], ws[i], M, N, o);
        // A value minus itself is 0 only if it is finite, so one infinite or NaN coordinate makes
        // the sum NaN and marks the whole sample as absent.
        const bool finite = (o[0] - o[0]) + (o[1] - o[1]) + (o[2] - o[2]) == 0.0;
        for (int c = 0; c < 3; ++c) slot.outputs[c][i] = finite ? o[c] : gINFINITY;
        Ms[i] = M;
        Ns[i] = N;
    }
}

// Message 8 prepares the work values and forgets every lane's remembered
// branches: a new render starts from level 1's choices.
void f43_wtreestruct_hook(gfunc* node, short message, double*, double*, double*) {
    if (message != kMsgPrepare) return;
    TreeStructWork& k = *work_as<TreeStructWork>(node);
    const TreeStructParams q = read_params(node->params);
    const int T = node->componentFlag;
    const int m0 = node->optionMode;
    k.type = T;
    k.m0 = m0;
    k.P = q.P;
    const double A = q.p2 * kPi / 180;
    k.cA = std::cos(A);
    k.sA = std::sin(A);
    // Angles above 90 degrees are mirrored for the later levels of types 9 to 11: 120 degrees
    // becomes 60.
    k.cA2 = A > kPi / 2 ? std::cos(kPi - A) : k.cA;
    k.sA2 = A > kPi / 2 ? std::sin(kPi - A) : k.sA;
    k.B = A - kQuarterTurn;
    // This equals sin A, which stays above 0.08 for the permitted 5 to 160 degrees. The sample
    // code divides by cB and relies on that range.
    k.cB = std::cos(k.B);
    k.sB = std::sin(k.B);
    const double s2 = (q.p2 - 5) / 155, s3 = q.p3 / 100;
    k.aPrime = T == 2 ? k.B : T == 3 ? A - 1.1780972451 : A;
    // Outside type 6 the sweep is 0 at both ends of the angle range and largest at 82.5 degrees.
    // In type 6 it follows the third parameter instead, changing sign at 50.
    k.D = T == 3 ? std::sin(kPi * s2) * 0.5497787143782138
          : T == 6 ? (1.8 * s3 - 0.9) * kPi / 2
                   : std::sin(kPi * s2) * kPi / 5;
    k.E = T == 1 ? 0.33 * k.B + kPi / 10 : T == 6 ? std::max(k.B, 0.0) - k.D : k.B - k.D;
    // Types up to 8 take the third parameter directly as degrees. The nearest-branch types map it
    // to 80 .. 120, so 10 becomes 84.
    k.C = (T <= 8 ? q.p3 : 40 * s3 + 80) * kPi / 180;
    k.cC = std::cos(k.C);
    k.sC = std::sin(k.C);
    k.G1 = s3 * 0.19999999999999996 + 1;
    // Makes j·G0 + G1 fall from G1 at the first segment to 1 − 0.9375·s3 at segment m0. With a
    // third parameter of 100 and m0 = 4 that is 1.2 down to 0.0625. The lower limit of 2 avoids a
    // division by zero.
    k.G0 = ((1 - 0.9375 * s3) - k.G1) / std::max(m0, 2);
    k.K = 32 * (1 + 0.2 * m0);
    k.Q = 1 / (k.K + (T == 2 ? 8 : T == 3 ? 16 : 24));
    for (LaneSlot& slot : node->lanes)
        for (int o = 3; o < 5; ++o)
            for (double& v : slot.outputs[o]) v = 0.0;
}
