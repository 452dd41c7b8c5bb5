// The f31 fractal sets and 3D line patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "components/family_tables.h"
#include "noise/complex_steps.h"
#include "noise/gradient_noise.h"
#include "platform/angle.h"
#include "platform/math_constants.h"
#include "spatial_fixture.h"

namespace {

// The interior shading of an orbit's last point, as the description gives it.
double interior(const KVtables* t, double re, double im, double m) {
    // The angle is folded at π, so the shading runs up to 2π and back without a jump: a = π/2 and
    // a = 3π/2 both give b = π.
    const double a = SinToAngle(re, im);
    const double b = a <= kPi ? 2 * a : 2 * (kTwoPi - a);
    // With a sine between −1 and 1, s lies between 0 and 4. The weight m then slides from the
    // angle term (m = 0) to the sine term (m = 1); the tests here use 0.5, the mean of both.
    const double s = 2 * (TableSin(t, 2 * (re * re + im * im)) + 1);
    return b + (s - b) * m;
}

}  // namespace

TEST(F31Mandelbrot, InsideIsZeroAndAFirstStepEscapeIsOneHalf) {
    SpatialNode n(kF31, 15);  // S = 0.5, T = 0, C = 1/32
    // The quoted constants fit re(c) = 0.5·x − 0.25: x = 0.5 gives 0, x = 0 gives −0.25, x = 6.5
    // gives 3 and x = 1.5 gives 0.5.
    EXPECT_EQ(n.at(0.5, 0, 0), 0.0);   // c = 0
    EXPECT_EQ(n.at(0.0, 0, 0), 0.0);   // c = −0.25
    EXPECT_EQ(n.at(6.5, 0, 0), 0.5);   // c = 3: 12 after one step
    EXPECT_EQ(n.at(1e200, 0, 0), 0.5);  // an overflowing orbit escapes, never NaN
    // c = (0.5, 0) escapes after a few steps: count·C + 0.5.
    const double v = n.at(1.5, 0, 0);
    EXPECT_GT(v, 0.5);
    // 1/32 is a power of two, so the step count times 1/32 plus 0.5 is exact in a double and the
    // remainder can be compared with plain zero.
    EXPECT_EQ(std::fmod(v - 0.5, 1.0 / 32), 0.0);
    // Input 3 moves the constant along the anti-diagonal: z = 10/T·0.25 shifts c by (0.25, −0.25).
    n.set(1, 1, 2);  // T = 0.1
    // Going from (0.5, 0.5) to (0, 1) moves c by (−0.25, 0.25) at S = 0.5. The third input gives
    // 2.5·0.1 = 0.25 back along the anti-diagonal, so both calls iterate one and the same
    // constant.
    EXPECT_EQ(n.at(0.5, 0.5, 0), n.at(0.0, 1.0, 2.5));
}

TEST(F31Julia, ConstantIsLengthenedToOneHalfOrCutToOneAndAQuarter) {
    // Node a gets the raw constant and b the constant it should be turned into. Dividing a
    // parameter by π/2 gives the component of c, so π/4 stands for 0.5.
    SpatialNode a(kF31, 10), b(kF31, 10);
    const double pts[][2] = {{0.3, 0.2}, {1.1, -0.7}, {-2.0, 0.4}, {0.05, 3.1}};
    struct Case {
        double p1, p2, same1, same2;
    } cases[] = {
        {kPi / 2 * 0.2, 0, kPi / 4, 0},                            // r = 0.2 → (0.5, 0)
        {0, kPi / 2 * 0.3, 0, kPi / 4},                            // (0, 0.3) → (0, 0.5)
        {kPi / 2 * 2, 0, kPi / 2 * 1.25, 0},                       // r = 2 → 1.25
        {kPi / 2 * 0.6, kPi / 2 * 0.8, kPi / 2 * 0.6, kPi / 2 * 0.8},  // r = 1 kept
    };
    for (const Case& c : cases) {
        a.set(c.p1, c.p2, 0);
        b.set(c.same1, c.same2, 0);
        for (auto& p : pts) EXPECT_EQ(a.at(p[0], p[1], 0), b.at(p[0], p[1], 0)) << c.p1 << " " << c.p2;
    }
    // (0, 0) is kept: the orbit of 1/4 squares towards 0 and stays inside.
    a.set(0, 0, 0);
    // Input 1 = 1 starts the orbit at 0.25 = 2^-2. Ten squarings already give 2^-2048, which
    // underflows to 0, so the last point is exactly the origin well before pass 33.
    double re = 0.25, im = 0;
    for (int i = 0; i < 33; ++i) {
        // The new real part waits in r because the line for im still needs the old re.
        const double r = re * re - im * im;
        im = 2 * re * im;
        re = r;
    }
    EXPECT_EQ(a.at(1, 0, 0), interior(&a.world->tables, re, im, 0.5));
}

TEST(F31RationalMaps, SixteenOctavesRunAtMostSeventeenSteps) {
    // Ferro magnet model from the seed (1/π, 1/π); Fractal Map from (x/2, y/2).
    struct Case {
        short id;
        double x, y;
    } cases[] = {{14, 0.3, 0.1}, {14, -0.7, 0.4}, {9, 0.2, 0.1}, {9, -0.1, 0.3}};
    for (const Case& c : cases) {
        SpatialNode n(kF31, c.id);
        const double v = n.at(c.x, c.y, 0);
        double re, im;
        if (c.id == 14) {
            re = 1 / kPi;
            im = 1 / kPi;
        } else {
            re = c.x / 2;
            im = c.y / 2;
        }
        int steps = 0;
        bool escaped = false;
        // An orbit that stays inside leaves the loop with steps = 17, and its last point feeds the
        // interior shading.
        for (; steps < 17; ++steps) {
            // The two maps swap roles: for id 14 the sample point is the constant of the map and
            // the seed is fixed, while for id 9 the sample point is the start and 1/π the
            // constant.
            if (c.id == 14)
                CFerroMagnetModel(&re, &im, c.x, c.y);
            else
                CStrangeWeb(&re, &im, 1 / kPi, 1 / kPi);
            // The first step is not tested for escape. Leaving on the second pass means steps = 1
            // and a value of 0; the latest escape, steps = 16, gives 15/32.
            if (steps > 0 && re * re + im * im > 200) {
                escaped = true;
                break;
            }
        }
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.x << ", " << c.y);
        if (escaped)
            EXPECT_EQ(v, (steps - 1) / 32.0);
        else
            EXPECT_EQ(v, interior(&n.world->tables, re, im, 0.5));
    }
}

TEST(F31Grid, PlatesRiseOnOddMultiplesOfTwoPi) {
    SpatialNode n(kF31, 24);
    n.set(3, 0, 1);
    EXPECT_EQ(n.at(0, 0, 0), 0.0);
    EXPECT_NEAR(n.at(kTwoPi, 0, 0), 3.0, 1e-12);
    EXPECT_NEAR(n.at(-kTwoPi, 0, 0), 3.0, 1e-12);
    EXPECT_NEAR(n.at(0, 0, 3 * kTwoPi), 3.0, 1e-9);
    EXPECT_NEAR(n.at(2 * kTwoPi, 0, 0), 0.0, 1e-9);
    // 1.5π is three quarters of the way from the valley at 0 to the peak at 2π, and the plate has
    // risen to half its height there. Input 2 alone is enough to raise it.
    EXPECT_NEAR(n.at(0, 1.5 * kPi, 0), 3.0 * 0.5, 1e-12);
}

namespace {

// The random-lines value of the description with `passes` + 1 layers and the
// rotation of n, cells of negative index hashed through (i + 517) & 1023.
void ref_cubelines(const KVtables* t, double x, double y, double z, double* acc, int level) {
    // Negative values go to trunc(v − 1), which differs from floor on whole numbers: −0.5 gives
    // −1, but −2 gives −3. Such a point then lies on the upper face of its cell, at distance 0.5
    // from the centre.
    const auto cell = [](double v) { return v >= 0 ? std::trunc(v) : std::trunc(v - 1); };
    const double i = cell(x), j = cell(y), k = cell(z);
    // Only the x index picks the cells that are split. The mask keeps the table index within 0 to
    // 1023 for negative cells too, and the level test stops the recursion after one halving.
    if (t->perm[(int64_t(i) + 517) & 1023] > 512 && level <= 1) ref_cubelines(t, 2 * x, 2 * y, 2 * z, acc, level + 1);
    // The largest axis distance from the cell centre: 0 in the middle, 0.5 on a face.
    double m = std::max({std::fabs(x - 0.5 - i), std::fabs(y - 0.5 - j), std::fabs(z - 0.5 - k)});
    // A half-size cell draws lines half as wide: m = 0.3 becomes 0.4 at level 2, while a face
    // stays at 0.5.
    if (level >= 2) m = 0.5 - (0.5 - m) / level;
    *acc = std::max(*acc, m);
}

double ref_rlines(const KVtables* t, double p1, double p2, double p3, int passes, int n, double x, double y, double z) {
    const double al = (kPi / 2) / n;
    const double ca = std::cos(al), sa = std::sin(al), sb = std::sin(kPi / 2 - al), cb = std::cos(kPi / 2 - al);
    double X = x * p3 / 4, Y = y * p3 / 4, Z = z * p3 / 4, acc = 0;
    for (int p = 0; p <= passes; ++p) {
        // The offsets, p2 among them, are added again in each pass to the point the last pass left
        // behind, so the layers differ by a shift as well as by the rotation.
        const double xs = X + p2 + 77.333333, ys = Y + 123.333333, zs = Z + 519.333333;
        const double a = xs * cb - zs * sb;
        Z = xs * sb + zs * cb;
        X = a * ca - ys * sa;
        Y = ys * ca + a * sa;
        ref_cubelines(t, X, Y, Z, &acc, 1);
    }
    // Up to acc = 0.375 the result is the full 2·p1, and from there it falls to 0 on a face. For
    // acc = 0.45, s = 0.4 and the factor is 1 − 0.36 = 0.64.
    const double s = 4 * (1 - 2 * acc);
    return 2 * p1 * (s < 1 ? 1 - (1 - s) * (1 - s) : 1);
}

}  // namespace

TEST(F31RandomLines, OctaveCountSetsLayersAndRotation) {
    struct Case {
        // The rows fit passes = octaves/4 held to 1..20 and n = octaves/4 + 2 held to 2..20: 16
        // gives 4 and 6, while 0 and −5 fall to the lower ends.
        int16_t octaves;
        int passes, n;
    } cases[] = {{3, 1, 2}, {16, 4, 6}, {100, 20, 20}, {0, 1, 2}, {-5, 1, 2}, {30000, 20, 20}};
    const double pts[][3] = {{0.3, 0.7, -0.2}, {-900, 40, -3000}, {-12.5, -3.25, 7}, {2.2, 0, 0}};
    for (const Case& c : cases) {
        SpatialNode n(kF31, 33);
        for (LaneRecord& l : n.world->lanes) l.fractal.octaves = c.octaves;
        n.set(4, 0.5, 2);
        for (auto& p : pts)
            EXPECT_DOUBLE_EQ(n.at(p[0], p[1], p[2]),
                             ref_rlines(&n.world->tables, 4, 0.5, 2, c.passes, c.n, p[0], p[1], p[2]))
                << c.octaves << " at " << p[0];
    }
}

TEST(F31RandomLines, CellsBeyondTheLatticeLieOnAFace) {
    SpatialNode n(kF31, 33);
    // ref_rlines cannot supply the value here, because casting a cell index of 1e250 to int64_t
    // has no defined result.
    const double v = n.at(0.5, 1e250, -1e250);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, 0.0);  // every layer on a face: acc = 0.5, s = 0
}

TEST(F31FractalLines, BandOfTheNoiseAndNoOptionMessage) {
    SpatialNode n(kF31, 31);
    EXPECT_EQ(n.node->optionKind, 2);
    EXPECT_EQ(n.node->rareMutation, 1);
    n.set(1.5, 0.25, 0.5);
    fractalsinfos* fi = &n.world->lanes[0].fractal;
    int saturated = 0;
    for (int i = 0; i < 300; ++i) {
        const double x = i * 0.37 - 50, y = i * 0.11, z = -i * 0.05;
        const double r = fractal3D_procptr(fi, fPerlinNoise3D, x, y, z, 0.5, 400.0, 2.4, 2.5, 0.4);
        const double a = std::fabs(r) / 200;
        // The band is a smoothstep of |r|/200 that stays at p1 from 1 upwards: a = 0.5 gives half
        // of 1.5, that is 0.75.
        const double want = a >= 1 ? 1.5 : 1.5 * (a * a * (3 - 2 * a));
        if (a >= 1) ++saturated;
        EXPECT_EQ(n.at(x, y, z), want) << x;
    }
    // Makes sure the sample points reach the flat part, so that both branches of want have been
    // compared.
    EXPECT_GT(saturated, 0);
    // Option mode 1: p3 is a wavelength; message 10 leaves p3 as it is.
    n.node->optionMode = 1;
    SendHandlerMessage(n.node.get(), kMsgOptionChanged);
    EXPECT_EQ(n.node->params[2], 0.5);
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    // As a wavelength, p3 = 0.5 gives the frequency 1/(50·0.5) = 1/25. The prepare message has to
    // come first, since it takes over the new mode.
    const double r = fractal3D_procptr(fi, fPerlinNoise3D, 3, 2, 1, 1.0 / 25, 400.0, 2.4, 2.5, 0.4);
    const double a = std::fabs(r) / 200;
    EXPECT_EQ(n.at(3, 2, 1), a >= 1 ? 1.5 : 1.5 * (a * a * (3 - 2 * a)));
    // A non-zero option mode stays the wavelength mode after message 6.
    n.node->optionMode = 5;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->optionMode, 1);
}
