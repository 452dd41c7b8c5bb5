// The rock basis procedures of the landscape themes and the noises and
// cells beneath them: hand values on the affine permutation (perm[n] =
// 5n + 3), the edge cases of the ridge, the density and the cells, and each
// procedure's octaves −1, 0, 1 and a later one against its formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "components/spatial_colour/lattice_fixture.h"
#include "noise/gradient_noise.h"
#include "noise/theme_rock_bases.h"
#include "noise/theme_shapes.h"
#include "noise_fixture.h"

namespace {

double ease(double t) { return t < 1 ? t * (2 - t) : 1; }
double fold(double s, double c, double m) {
    const double a = std::fabs(s * c);
    return (a >= 0.5 ? a - 0.25 : a * a) * m;
}

}  // namespace

TEST(ThemeRockBases, SawIsTheValueNoiseLess512PlusItsRidge) {
    AffinePerm p;
    // Corner (1, 2, 3): perm[((1 >> 9) + perm[1] + 3) & 1023] = perm[11] = 58;
    // h = 2 + 58 = 60, perm[60] = 303, the next entry 308.
    EXPECT_DOUBLE_EQ(frandom3Dsaw(p.t, 1, 2, 3), 303 - 512 + 256.0);  // whole y: ridge 256
    EXPECT_DOUBLE_EQ(frandom3Dsaw(p.t, 1, 2.5, 3), 305.5 - 512 - 256.0);  // y = n + 0.5: ridge −256
    EXPECT_DOUBLE_EQ(512 * saw_ridge(0.0), 256);
    EXPECT_DOUBLE_EQ(512 * saw_ridge(1.0), 256);
    EXPECT_DOUBLE_EQ(512 * saw_ridge(0.5), -256);
    EXPECT_NEAR(saw_ridge(0.25 - 1e-9), saw_ridge(0.25 + 1e-9), 1e-8);
    for (double far : kFarCoordinates) {
        EXPECT_EQ(frandom3Dsaw(p.t, far, 1, 1), 0.0);
        EXPECT_EQ(frandom3Dsaw(p.t, 1, far, 1), 0.0);
        EXPECT_EQ(frandom3Dsaw(p.t, 1, 1, far), 0.0);
    }
}

TEST(ThemeRockBases, DensityAndRedRockCellsByHand) {
    AffinePerm p;
    struct Case {
        int32_t n;
        double expected;
    };
    // n = 5: p = 1 (odd), A = perm[0 + perm[1]] = perm[8] = 43, B = perm[perm[5]] = perm[28] = 143.
    // n = 8: p = 2 (even), A = perm[perm[4]] = perm[23] = 118, B = perm[perm[8]] = perm[43] = 218.
    // n = −1: shifts give −1, perm[1023] = 1022, so A = B = perm[1021] = 1012.
    const Case cases[] = {{5, (-469 - 184.5) / 768}, {8, (-394 - 147.0) / 768}, {-1, 750.0 / 768}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(LABTXT_density(p.t, c.n), c.expected) << c.n;
    // i = 8: s = 2, p1 = perm[2 + perm[2]] = perm[15] = 78, p2 = perm[80] = 403.
    EXPECT_DOUBLE_EQ(LABTXT_redrocks(p.t, 8, 7, 9), 403 / 1024.0);
    EXPECT_EQ(LABTXT_redrocks(p.t, 8, 0, 0), LABTXT_redrocks(p.t, 8, 99, -4));
    // i = 8, j = 1: p1 = perm[2 + perm[1]] = perm[10] = 53, p2 = perm[2 + 53] = 278.
    EXPECT_DOUBLE_EQ(LABTXT_redrocks2(p.t, 8, 1, 0), 278 / 1024.0);
    for (int32_t j : {0, 32, -32, 64, INT32_MIN}) EXPECT_EQ(LABTXT_redrocks2(p.t, 8, j, 5), 0.05) << j;
    EXPECT_NE(LABTXT_redrocks2(p.t, 8, 31, 0), 0.05);
    // Extreme indices wrap and stay in the table.
    for (int32_t n : {INT32_MIN, INT32_MAX}) {
        EXPECT_LE(std::fabs(LABTXT_density(p.t, n)), 1.0);
        EXPECT_LT(LABTXT_redrocks(p.t, n, 0, 0), 1.0);
    }
}

TEST(ThemeRockBases, DensityLookupJoinsItsBands) {
    AffinePerm p;
    const double s = theme_smooth(0.75);
    struct Case {
        double d, expected;
    };
    const Case cases[] = {
        {5.0, LABTXT_density(p.t, 5)},                // f = 0: band 5
        {5.7, LABTXT_density(p.t, 6)},                // f ≥ 1 from 2/3 of the band: band 6
        {-0.5, LABTXT_density(p.t, -1) + s * (LABTXT_density(p.t, 0) - LABTXT_density(p.t, -1))},
        {-1.0, LABTXT_density(p.t, -1)},              // a negative whole d lies in the band below, f = 1.5
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(theme_density(p.t, c.d), c.expected) << c.d;
    EXPECT_NEAR(theme_density(p.t, -1.0 + 1e-12), theme_density(p.t, -1.0), 1e-9);
    EXPECT_NEAR(theme_density(p.t, 6.0 - 1e-12), theme_density(p.t, 6.0), 1e-9);
    EXPECT_TRUE(std::isfinite(theme_density(p.t, 1e300)));
    EXPECT_TRUE(std::isfinite(theme_density(p.t, std::nan(""))));
}

TEST(ThemeShapes, JoinsMeet) {
    EXPECT_DOUBLE_EQ(theme_fold(0.5, 1, 1), 0.25);
    EXPECT_NEAR(theme_fold(0.5 - 1e-12, 1, 1), 0.25, 1e-11);
    EXPECT_NEAR(theme_fold(-0.5 - 1e-12, 1, 2), 0.5, 1e-11);
    EXPECT_EQ(theme_ease(1.0), 1.0);
    EXPECT_NEAR(theme_ease(1.0 - 1e-9), 1.0, 1e-15);
    EXPECT_EQ(theme_ease(-1.0), -3.0);  // no lower clamp
    EXPECT_EQ(theme_smooth(-0.1), 0.0);
    EXPECT_EQ(theme_smooth(1.1), 1.0);
    EXPECT_EQ(theme_smooth(0.5), 0.5);
    // The smooth minimum: d1 below d2 − 0.0625, d2 beyond k = −0.5, continuous at both.
    EXPECT_EQ(theme_smooth_min(1.0, 2.0), 1.0);
    EXPECT_EQ(theme_smooth_min(3.0, 2.0), 2.0);
    EXPECT_NEAR(theme_smooth_min(2.0 - 0.0625 + 1e-12, 2.0), 2.0 - 0.0625, 1e-11);
    EXPECT_NEAR(theme_smooth_min(2.0 + 0.0625 - 1e-12, 2.0), 2.0, 1e-11);
    // The soft rise meets itself at q = 0.5 and at o = 0, on a fine grid.
    for (double k : {2.0, 5.0, 20.0}) {
        double last = theme_soft_rise(-1.0, 0.0, k).altitude;
        for (double H = -1.0; H <= 1.0; H += 1e-4) {
            const SoftRise r = theme_soft_rise(H, 0.0, k);
            EXPECT_LE(std::fabs(r.altitude - last), 2e-4) << "k " << k << " H " << H;
            EXPECT_GE(r.coverage, 0.0);
            EXPECT_LE(r.coverage, 1.0);
            last = r.altitude;
        }
        const double Hjoin = 0.5 / k - 0.25 / k;  // q = 0.5 over S = 0
        EXPECT_NEAR(theme_soft_rise(Hjoin - 1e-12, 0.0, k).altitude, Hjoin, 1e-10);
        EXPECT_NEAR(theme_soft_rise(Hjoin - 1e-12, 0.0, k).coverage, 1.0, 1e-10);
        EXPECT_EQ(theme_soft_rise(-0.25 / k, 0.0, k).coverage, 0.0);
    }
}

// Octave −1 and, from the point's saw value s, octaves 0, 1 and 4 of the
// frandom3Dsaw family against their formulas.
TEST(ThemeRockBases, SawFamilyOctaveByOctave) {
    AffinePerm p;
    fractalsinfos fi{};
    fi.tables = p.tables.get();
    using Proc = int (*)(fractalsinfos*, double, double, double, double, double*, double, short, double*);
    struct Family {
        const char* name;
        Proc proc;
        bool swapYZ;
        double c, m;
        bool easeFold;
        // weight and result of octave 0 from b, the parameter
        std::function<void(double b, double q, double* w, double* r)> first;
        // later octave k: from b, q, amp, weight, result
        std::function<void(double b, double q, double amp, int k, double* w, double* r)> later;
    };
    const Family families[] = {
        {"B", fp1fracturedrocksB, false, 30.0 / 256, 1.0 / 30, true,
         [](double b, double q, double* w, double* r) { *w = (1.25 - b) * b * q, *r = b; },
         [](double b, double q, double amp, int, double* w, double* r) { *w = b * q * *w, *r += amp * *w; }},
        {"C", fp1fracturedrocksC, false, 30 * 0.0029296875, 1.0 / 30, true,
         [](double b, double q, double* w, double* r) { *w = b * q, *r = b; },
         [](double b, double q, double amp, int k, double* w, double* r) {
             const double v = b * ease(q * *w);
             *w = v;
             *r = k <= 2 ? 0.5 * *r + amp * v : *r + amp * v;
         }},
        {"D", fp1fracturedrocksD, false, 20 * 0.0029296875, 0.05, true,
         [](double b, double q, double* w, double* r) { *w = (1.25 - b) * b * q, *r = b; },
         [](double b, double q, double amp, int, double* w, double* r) {
             const double v = b * q * *w;
             *w = std::min(v, 1.5);
             *r += amp * v;
         }},
        {"Erosion", fp1Erosion, false, 16.0 / 1024, 0.0625, false,
         [](double a, double q, double* w, double* r) { *w = (1.02 - a) * q * a, *r = a; },
         [](double a, double q, double amp, int, double* w, double* r) {
             const double d = ease(q * *w);
             *w = d * a * q * (1.02 - a);
             *r += amp * d * a;
         }},
        {"fractrocks", fp1fractrocks, true, 10 * 0.0029296875, 0.1, false,
         [](double a, double q, double* w, double* r) { *w = q * a, *r = a; },
         [](double a, double q, double amp, int, double* w, double* r) {
             const double d = ease(q * *w + 0.1) * a;
             *w = d;
             *r += amp * d;
         }},
    };
    const double x = 3.3, y = 1.7, z = -2.6, q = 1.3, amp = 0.4;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        double w = 7, r = 7;
        EXPECT_EQ(f.proc(&fi, 0, 0, 0, q, &w, 1, -1, &r), 0);
        EXPECT_EQ(w, 0.25);
        EXPECT_EQ(r, 0.25);
        const double s = f.swapYZ ? frandom3Dsaw(p.t, x, z, y) : frandom3Dsaw(p.t, x, y, z);
        const double b = f.easeFold ? ease(fold(s, f.c, f.m)) : fold(s, f.c, f.m);
        double ew, er;
        f.first(b, q, &ew, &er);
        const int turn = f.proc(&fi, x, y, z, q, &w, amp, 0, &r);
        EXPECT_EQ(turn, f.swapYZ ? 1 : int(s < 0));
        EXPECT_DOUBLE_EQ(w, ew);
        EXPECT_DOUBLE_EQ(r, er);
        for (int k : {1, 4}) {
            f.later(b, q, amp, k, &ew, &er);
            f.proc(&fi, x, y, z, q, &w, amp, static_cast<short>(k), &r);
            EXPECT_DOUBLE_EQ(w, ew) << "octave " << k;
            EXPECT_DOUBLE_EQ(r, er) << "octave " << k;
        }
    }
}

TEST(ThemeRockBases, FractRocksAlwaysTurnsAndKeepsItsRunningValue) {
    OctaveLane lane;
    double w = 0, r = 0;
    fp1fractrocks(&lane.fi, 0.3, 0.2, 0.1, 1.4, &w, 1, 0, &r);
    const double a = r;
    EXPECT_DOUBLE_EQ(lane.fi.scratch[6], 1.4 * a);
    for (int k = 0; k < 8; ++k)
        for (double x : {-3.7, 0.1, 5.5})
            EXPECT_EQ(fp1fractrocks(&lane.fi, x, 0.7 * x, 1.1, 1.4, &w, 0.5, static_cast<short>(k), &r), 1);
    lane.fi.scratch[6] = 0.5;
    w = 0.2;
    fp1fractrocks(&lane.fi, 0.3, 0.2, 0.1, 1.4, &w, 1, 1, &r);
    const double d = ease(1.4 * 0.2 + 0.1) * a;
    EXPECT_DOUBLE_EQ(lane.fi.scratch[6], 0.5 + 0.28 * (d - 0.5));
}

// The red rocks' cell texture: on at octaves 0..5 while P < 1, off from
// octave 6 and at P ≥ 1; octave 0 multiplies the saw by Q first.
TEST(ThemeRockBases, RedRockCellsAndOctaves) {
    AffinePerm p;
    fractalsinfos fi{};
    fi.tables = p.tables.get();
    const double x = 0.33, y = 0.41, z = 0.07, q = 1.2, amp = 0.5;
    auto run = [&](double P, double Q, short k, double w0, double r0, double* w) {
        fi.scratch[0] = P;
        fi.scratch[1] = Q;
        double r = r0;
        *w = w0;
        fp1fracturedRedRock(&fi, x, y, z, q, w, amp, k, &r);
        return r;
    };
    double w;
    EXPECT_EQ(run(0, 1, -1, 0, 0, &w), 0.33);
    EXPECT_EQ(w, 0.25);
    const double s = frandom3Dsaw(p.t, x, y, z);
    const double plain = ease(fold(s, 10.0 / 256, 0.1));
    // P ≥ 1: no cells. Octave 0 with Q = 1, a later octave from a known weight.
    EXPECT_DOUBLE_EQ(run(1, 1, 0, 0, 0, &w), plain);
    EXPECT_DOUBLE_EQ(w, (q + 2) * plain);
    const double v = plain * (ease(q * 0.3) + 0.025);
    EXPECT_DOUBLE_EQ(run(1, 1, 1, 0.3, 0.1, &w), 0.1 + 0.75 * v);
    EXPECT_DOUBLE_EQ(w, v);
    EXPECT_DOUBLE_EQ(run(1, 1, 3, 0.3, 0.1, &w), 0.1 + amp * v);
    // From octave 6 the cells are skipped whatever P; the weight still uses k.
    const double k = 4 * (1.2 - plain);
    EXPECT_DOUBLE_EQ(run(0, 1, 6, 0.3, 0.1, &w), 0.1 + amp * v);
    EXPECT_DOUBLE_EQ(w, v * k);
    EXPECT_DOUBLE_EQ(run(0.5, 1, 6, 0.3, 0.1, &w), 0.1 + amp * v);
    EXPECT_DOUBLE_EQ(w, v * (k + 0.5 * (1 - k)));
    // Octave 5 with P ≤ 0 multiplies by the cells (0..1), so never above the plain value.
    const double celled = run(0, 1, 5, 0.3, 0.0, &w);
    EXPECT_LE(celled, amp * v + 1e-15);
    EXPECT_NE(celled, amp * v);
    // Octave 0: Q scales the saw.
    const double sq = s * 0.5;
    EXPECT_DOUBLE_EQ(run(1, 0.5, 0, 0, 0, &w), ease(fold(sq, 10.0 / 256, 0.1)));
}

TEST(ThemeRockBases, WhiteRockOctaves) {
    OctaveLane lane;
    fractalsinfos& fi = lane.fi;
    const double x = 0.8, y = -0.3, z = 1.9, q = 0.9, amp = 0.45;
    fi.scratch[0] = 0.88;
    fi.scratch[1] = 0.3;
    double w = 0, r = 0;
    EXPECT_EQ(fp1fracturedWrock(&fi, x, y, z, q, &w, 1, -1, &r), 0);
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(w, 0.125);
    const double k0 = fUnitPerlinCracks3D(lane.nt.t, x, y, z);
    const double b = ease(fold(k0 * 0.88, 10, 0.1)), kappa = 1.05 - b;
    EXPECT_EQ(fp1fracturedWrock(&fi, x, y, z, q, &w, amp, 0, &r), int(k0 < 0));
    EXPECT_DOUBLE_EQ(r, b);
    EXPECT_DOUBLE_EQ(w, 4 * b * kappa);
    struct Case {
        short octave;
        double w0, r0;
    };
    for (const Case& c : {Case{1, 0.4, 0.6}, Case{2, 0.4, 0.05}, Case{4, 0.4, 0.6}}) {
        SCOPED_TRACE(c.octave);
        const double v = b * ease(q * c.w0), t = amp * v;
        double expected;
        if (c.octave >= 4) {
            expected = c.r0 + t;
        } else {
            const double base = c.octave == 1 ? 0.5 * c.r0 + t : c.r0 + t;
            expected = base + 0.3 * (std::min(v, c.r0) + t - base);
        }
        w = c.w0;
        r = c.r0;
        fp1fracturedWrock(&fi, x, y, z, q, &w, amp, c.octave, &r);
        EXPECT_DOUBLE_EQ(r, expected);
        EXPECT_DOUBLE_EQ(w, 4 * v * kappa);
    }
}
