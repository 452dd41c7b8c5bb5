// The f25 Moebius maps: the descriptions' edge cases, the prepared
// coefficients, the iteration limits (recursion and the lane's octave
// count) and the guards on zero denominators, 0/0 positions and zero
// divisors. Orbits are checked against the described algorithm written
// here with std::complex.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "components/planar_colour/f25_components.h"
#include "f25_fixture.h"

namespace {

using C = std::complex<double>;
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

C as_c(Complex z) { return {z.re, z.im}; }

void set_octaves(F25Node& n, int16_t octaves) {
    for (LaneRecord& lane : n.world->lanes) lane.fractal.octaves = octaves;
}

bool is_black_at(const F25Node::Out& o, double x, double y) {
    return o[0] == x && o[1] == y && o[2] == 0 && o[3] == 0 && o[4] == 0;
}

}  // namespace

TEST(F25Moebius, EdgeCasesOfTheDescription) {
    // Moebius Inversions with Recursion −1: the input point, black.
    F25Node inv(2);
    inv.set(-0.021, -0.0285, -1);
    EXPECT_TRUE(is_black_at(inv.at5(0.75, -0.5), 0.75, -0.5));
    // An orbit that never reaches the disk: (−π, π) and (−8, −8), black. With
    // no octaves only the first test (and Balls' first backward step) runs.
    F25Node disk(5), balls(24);
    set_octaves(disk, 0);
    set_octaves(balls, 0);
    EXPECT_TRUE(is_black_at(disk.at5(0.01, 0.02), -kHalfTurn, kHalfTurn));
    EXPECT_TRUE(is_black_at(balls.at5(1e6, 0), -8, -8));
    // A negative octave count: no orbit at all.
    set_octaves(disk, -3);
    set_octaves(balls, -3);
    EXPECT_TRUE(is_black_at(disk.at5(0, 0), -kHalfTurn, kHalfTurn));
    EXPECT_TRUE(is_black_at(balls.at5(0, 0), -8, -8));
}

TEST(F25Moebius, InversionsCoefficientsHaveDeterminantOne) {
    for (double p1 : {-0.5, -0.021, 0.0, 0.3}) {
        for (double p2 : {-0.5, -0.0285, 0.2}) {
            F25Node n(2);
            n.set(p1, p2, 32);
            const F25MoebiusInversionsWork& w = *work_as<F25MoebiusInversionsWork>(n.node.get());
            const C det = as_c(w.D) * as_c(w.E) - as_c(w.A) * as_c(w.B);
            EXPECT_NEAR(det.real(), 1.0, 1e-15);
            EXPECT_NEAR(det.imag(), 0.0, 1e-15);
            EXPECT_NEAR(std::abs(as_c(w.E) - std::polar(1.0, -kHalfTurn / 8)), 0.0, 1e-16);
        }
    }
}

// The Disk and Balls matrices are the described ones divided by the modulus
// of their determinant; a determinant of 0 leaves the matrix as it is.
TEST(F25Moebius, DiskAndBallsMatricesAreDividedByTheirDeterminantsModulus) {
    auto det = [](const Complex* m) { return as_c(m[0]) * as_c(m[3]) - as_c(m[1]) * as_c(m[2]); };
    {
        F25Node n(5);
        const double p2 = 3.912, p3 = 12;
        const C w = std::polar(std::exp(std::log(0.125) / (p3 * p2)), 2 * kHalfTurn / p3);
        const C a = -1.0 - w, b = w - 1.0;
        const double original = std::abs(a * a - b * b);
        const Complex* m = work_as<F25MoebiusDiskWork>(n.node.get())->m;
        EXPECT_NEAR(std::abs(det(m)) * original, 1.0, 1e-12);
        EXPECT_NEAR(std::abs(as_c(m[0]) * original - a), 0.0, 1e-12);
        // k rotate 0: w = 0, the determinant 0; the matrix stays (−1, −1, −1, −1).
        n.set(0.98, 0, 12);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m[i].re, -1.0);
            EXPECT_EQ(m[i].im, 0.0);
        }
    }
    {
        F25Node n(24);
        const double lambda = 16 - 14 * 0.33;
        const C K = std::polar(0.954, 0.3490658503988659);
        const double original = std::abs(4 * lambda * lambda * K);  // a·d − b·c = 4λ²K
        const Complex* m = work_as<F25MoebiusBallsWork>(n.node.get())->m;
        EXPECT_NEAR(std::abs(det(m)) * original, 1.0, 1e-12);
        EXPECT_NEAR(std::abs(as_c(m[2]) * original - (K - 1.0)), 0.0, 1e-12);
    }
}

// " Moebius Inversions" against its description.
TEST(F25Moebius, InversionsFollowTheOrbit) {
    F25Node n(2);
    n.set(0.1, -0.2, 5);
    const C E = std::polar(1.0, -kHalfTurn / 8), A = 2.0 * E, B(0.1, -0.2), D = (1.0 + A * B) * std::conj(E);
    for (C z : {C(0.3, 0.2), C(-1.5, 2), C(4, -0.1)}) {
        const double x = z.real(), y = z.imag();
        double sr = 0, sb = 0, g = 0;
        const int steps = 5;
        for (int i = 0; i <= steps; ++i) {
            z = (D * z + A) / (B * z + E);
            const double q = std::norm(z);
            if (q < 1) {
                g = std::max(g, q * q * (1.0 - double(i) / steps));
                sb += 1 - q;
                sr += 0.045 * i * (1 - q);
                z *= 1.0 / q;
            } else if (q < 2) {
                g = std::max(g, (2 - q) * (2 - q) * (1.0 - double(i) / steps));
            }
        }
        const F25Node::Out o = n.at5(x, y);
        EXPECT_NEAR(o[0], z.real(), 1e-9 * (1 + std::abs(z)));
        EXPECT_NEAR(o[1], z.imag(), 1e-9 * (1 + std::abs(z)));
        EXPECT_NEAR(o[2], sr, 1e-9);
        EXPECT_NEAR(o[3], 4 * g, 1e-9);
        EXPECT_NEAR(o[4], sb, 1e-9);
    }
}

// " Moebius Balls " against its description, at the defaults.
TEST(F25Moebius, BallsFollowTheOrbitForwardThenBackward) {
    F25Node n(24);
    set_octaves(n, 16);
    const F25MoebiusBallsWork& w = *work_as<F25MoebiusBallsWork>(n.node.get());
    const C a = as_c(w.m[0]), b = as_c(w.m[1]), c = as_c(w.m[2]), d = as_c(w.m[3]);
    EXPECT_GT(w.s.re, 0.0);
    EXPECT_EQ(w.s.im, 0.0);
    const cpalette& pal = n.world->tables.palette;
    int hits = 0, misses = 0;
    for (double x : {-3.0, -0.7, 0.2, 1.1, 2.5, 6.0}) {
        for (double y : {-2.0, 0.4, 3.0}) {
            const C z0 = w.s.re * C(x, y);
            C z = z0, out(-8, -8);
            double t = -1, shade = 0;
            auto inside = [&](C v, double at) {
                if (std::norm(v) > 1) return false;
                out = v, t = at, shade = 1 - std::norm(v);
                return true;
            };
            const int N = 16;
            bool done = inside(z0, 0);
            for (int i = 1; i <= N && !done; ++i) done = inside(z = (a * z + b) / (c * z + d), double(i) / N);
            z = z0;
            for (int j = 0; j <= N && !done; ++j) done = inside(z = (d * z - b) / (a - c * z), double(j) / N);
            const F25Node::Out o = n.at5(x, y);
            EXPECT_NEAR(o[0], out.real(), 1e-9) << x << ", " << y;
            EXPECT_NEAR(o[1], out.imag(), 1e-9) << x << ", " << y;
            double rgb[3] = {0, 0, 0};
            misses += done ? 0 : 1;
            if (done) {
                ++hits;
                f25_palette_at(pal, t, rgb);
            }
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[2 + k], F25Node::unit(rgb[k] * shade), 1e-9);
        }
    }
    EXPECT_GE(hits, 3);  // both branches met
    EXPECT_GE(misses, 3);
}

TEST(F25Moebius, DiskAndBallsReadTheLanesOctaveCountAtEveryEvaluation) {
    for (short id : {short(5), short(24)}) {
        SCOPED_TRACE(id);
        F25Node n(id);
        // A point whose orbit needs several steps.
        double x = 0, y = 0;
        bool found = false;
        set_octaves(n, 1);
        for (double t = 0.05; t < 8 && !found; t += 0.05) {
            set_octaves(n, 1);
            const F25Node::Out one = n.at5(t, 0.3 * t);
            set_octaves(n, 16);
            const F25Node::Out many = n.at5(t, 0.3 * t);
            if (one[0] != many[0]) x = t, y = 0.3 * t, found = true;
        }
        ASSERT_TRUE(found);
        // Lanes differ by their own count; no message 8 in between.
        n.world->lanes[3].fractal.octaves = 1;
        n.world->lanes[4].fractal.octaves = 16;
        EXPECT_NE(n.at5(x, y, 3)[0], n.at5(x, y, 4)[0]);
        // 200 at most: a document's 32,767 runs as 200.
        n.world->lanes[3].fractal.octaves = 200;
        n.world->lanes[4].fractal.octaves = 32767;
        for (int c = 0; c < 5; ++c) EXPECT_EQ(n.at5(x, y, 3)[c], n.at5(x, y, 4)[c]);
    }
}

// Recursion counts are capped at their slider tops (documents may hold
// 32,767); NaN reads as the slider's low end.
TEST(F25Moebius, RecursionIsCappedAtItsSliderTop) {
    struct Case {
        short id;
        double top, over, low;
    };
    for (Case c : {Case{2, 128, 1e6, 0}, Case{4, 256, 32767, 1}}) {
        SCOPED_TRACE(c.id);
        F25Node n(c.id);
        const double p1 = n.node->params[0], p2 = n.node->params[1];
        for (auto [p3, same] : {std::pair{c.over, c.top}, std::pair{kNaN, c.low}}) {
            n.set(p1, p2, same);
            const F25Node::Out want = n.at5(0.3, -0.45);
            n.set(p1, p2, p3);
            const F25Node::Out o = n.at5(0.3, -0.45);
            for (int k = 0; k < 5; ++k) EXPECT_EQ(o[k], want[k]) << p3 << " output " << k + 1;
        }
    }
}

TEST(F25Moebius, RecursionAndOctavesOfZeroColourFromThePalettesStart) {
    // Spiral with Recursion 0: position 0 (not 0/0).
    F25Node spiral(4);
    spiral.set(spiral.node->params[0], spiral.node->params[1], 0);
    for (double x : {0.0, 0.1, -0.4, 3.0}) {
        const F25Node::Out o = spiral.at5(x, 0.2);
        for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isfinite(o[k])) << x << " output " << k + 1;
    }
    // Balls with no octaves: the one backward step stands at position 0. The
    // point M(0) lies outside the unit disk; its backward image, 0, inside.
    F25Node balls(24);
    set_octaves(balls, 0);
    const F25MoebiusBallsWork& w = *work_as<F25MoebiusBallsWork>(balls.node.get());
    const Complex z0 = moebius_map(w.m, {0, 0});
    ASSERT_GT(c_norm2(z0), 1.0);
    const F25Node::Out o = balls.at5(z0.re / w.s.re, z0.im / w.s.re);
    EXPECT_NEAR(o[0], 0.0, 1e-9);
    EXPECT_NEAR(o[1], 0.0, 1e-9);
    double rgb[3];
    f25_palette_at(balls.world->tables.palette, 0.0, rgb);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[2 + k], F25Node::unit(rgb[k]), 1e-6);
}

TEST(F25Moebius, NoInputTestOnlyNonNumbersAreEmpty) {
    for (short id : {short(2), short(4), short(5), short(24)}) {
        SCOPED_TRACE(id);
        F25Node n(id);
        for (double x : {gINFINITY, 1e300, -1e300}) {
            const F25Node::Out o = n.at5(x, 0.5);
            EXPECT_FALSE(n.empty_at(x, 0.5)) << x;
            for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isfinite(o[k])) << x << " output " << k + 1;
        }
        EXPECT_TRUE(n.empty_at(kNaN, 0.5));
        EXPECT_TRUE(n.empty_at(0.5, -std::numeric_limits<double>::infinity()));
    }
}

// Zero denominators give a reciprocal of 0: the origin of " Moebius Disk "
// maps to 0 (inside the disk, the palette's first colour).
TEST(F25Moebius, ZeroDenominatorsGiveAReciprocalOfZero) {
    F25Node disk(5);
    const F25Node::Out o = disk.at5(0, 0);
    double rgb[3];
    f25_palette_at(disk.world->tables.palette, 0.0, rgb);
    EXPECT_EQ(o[0], 0.0);
    EXPECT_EQ(o[1], 0.0);
    EXPECT_NEAR(o[2], F25Node::unit(rgb[0]), 1e-12);
    // The Spiral at scale 0: the inverse spiral map sends every point to 0,
    // which is inside the unit disk and has no inverse (taken as 0); the
    // forward map then holds the orbit at (1, 0), on the band of colour 1.
    F25Node spiral(4);
    spiral.set(1.0471, 0, 16);
    const F25Node::Out s0 = spiral.at5(0.7, -0.2);
    EXPECT_EQ(s0[0], 0.0);
    EXPECT_EQ(s0[1], 0.0);
    EXPECT_NEAR(s0[2], F25Node::unit(128), 1e-12);
    EXPECT_NEAR(s0[3], F25Node::unit(128), 1e-12);
    EXPECT_NEAR(s0[4], F25Node::unit(255), 1e-12);
    // k rotate 0 and k tiles # 0 (typed): the divisor rule, finite outputs.
    for (auto [p2, p3] : {std::pair{0.0, 12.0}, std::pair{3.912, 0.0}, std::pair{-0.0, 3.0}}) {
        disk.set(0.98, p2, p3);
        for (double x : {0.0, 0.3, -2.0, 1e300}) {
            const F25Node::Out d = disk.at5(x, 0.1);
            for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isfinite(d[k])) << p2 << ", " << p3 << " at " << x;
        }
    }
}
