// The spatial noises, clouds, rocks, ocean, cells and radial displaces of
// family f31: the option mode of parameter 3, the driver arguments of each
// driven component, the edge cases of their descriptions and the lane
// settings a component may change only inside its own block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "components/render_fixture.h"
#include "components/spatial/f31_noise_work.h"
#include "engine/core/world_tables.h"
#include "noise/accumulating_drivers.h"
#include "noise/bubbles_spots_patterns.h"
#include "noise/cellular3d.h"
#include "noise/cloud_rock_bases.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/spatial_noise_bases.h"
#include "noise/techno_cells.h"
#include "noise/value_noise.h"
#include "platform/c_random.h"
#include "spatial_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Smoothstep with its argument held to 0..1: 0.25 gives 0.15625 and 0.5 gives 0.5. A NaN fails
// both comparisons and passes through as NaN.
double C(double t) { return t < 0 ? 0 : t > 1 ? 1 : t * t * (3 - 2 * t); }
// Reads the frequency that the prepare step left in the work area. It holds only for components
// that use NoiseWork3, and only after n.set or kMsgPrepare has run with the current parameters.
double prepared_F(SpatialNode& n) { return work_as<NoiseWork3>(n.node.get())->F; }

// The order matters: the mode must be in place before the option message converts parameter 3, and
// the prepare message must follow so that F is worked out from the converted value.
void switch_mode(SpatialNode& n, uint8_t mode) {
    n.node->optionMode = mode;
    SendHandlerMessage(n.node.get(), kMsgOptionChanged);
    SendHandlerMessage(n.node.get(), kMsgPrepare);
}

// k is the factor from parameter 3 to the frequency in mode 0, F = k·p3. With k = 0.125, a p3 of
// 16 gives F = 2.
struct OptionRow {
    short id;
    double k;
};
const OptionRow kOptionRows[] = {{39, 1},     {22, 1},    {23, 0.125}, {34, 1},     {38, 0.125}, {35, 0.125},
                                 {46, 0.125}, {44, 0.25}, {43, 0.25},  {29, 0.25},  {28, 0.25},  {45, 0.125},
                                 {47, 0.125}, {52, 0.25}};

}  // namespace

TEST(F31Noises, OptionModeReadsParameterThreeAsFrequencyOrWavelength) {
    for (const OptionRow& r : kOptionRows) {
        SCOPED_TRACE(r.id);
        SpatialNode n(kF31, r.id);
        gfunc* node = n.node.get();
        EXPECT_EQ(node->optionMode, 0);
        // The defaults message turns a non-zero mode into 1 and does not reset it to 0, so the
        // test puts the mode back by hand before it goes on.
        node->optionMode = 3;
        SendHandlerMessage(node, kMsgDefaults);
        EXPECT_EQ(node->optionMode, 1);
        node->optionMode = 0;
        n.set(node->params[0], node->params[1], 3.0);
        EXPECT_EQ(prepared_F(n), r.k * 3.0);
        switch_mode(n, 1);
        // The wavelength is 1/(50·F). For k = 1 and p3 = 3 that is 1/150, and F itself must come
        // out unchanged by the switch.
        EXPECT_DOUBLE_EQ(node->params[2], 1.0 / (50.0 * r.k * 3.0));
        EXPECT_DOUBLE_EQ(prepared_F(n), r.k * 3.0);
        // Back in mode 0 the old p3 returns, but after two divisions, so the comparison allows for
        // rounding.
        switch_mode(n, 0);
        EXPECT_DOUBLE_EQ(node->params[2], 3.0);
        // A frequency of 0 has no wavelength: p3 stays as it was.
        n.set(node->params[0], node->params[1], 0.0);
        // Dividing by F = 0 would make p3 infinite. The mode still changes while p3 keeps its 0.
        switch_mode(n, 1);
        EXPECT_EQ(node->params[2], 0.0);
        // A short wavelength: 1000.
        node->optionMode = 1;
        // 1/(50·0.00001) would be 2000, so the result shows the upper limit of 1000. k plays no
        // part in wavelength mode, and the limit is the same for each row.
        n.set(node->params[0], node->params[1], 0.00001);
        EXPECT_EQ(prepared_F(n), 1000.0);
    }
    // The Part's own cases.
    SpatialNode perlin(kF31, 39);
    perlin.set(1, 0, 2);
    switch_mode(perlin, 1);
    EXPECT_DOUBLE_EQ(perlin.node->params[2], 0.01);
    EXPECT_DOUBLE_EQ(prepared_F(perlin), 2.0);
    SpatialNode fbm(kF31, 23);
    // 16·0.125 = 2 is the same frequency as in the Perlin case above, so the wavelength is again
    // 1/(50·2) = 0.01, although p3 started eight times larger.
    fbm.set(1, 0, 16);
    EXPECT_EQ(prepared_F(fbm), 2.0);
    switch_mode(fbm, 1);
    EXPECT_DOUBLE_EQ(fbm.node->params[2], 0.01);
    switch_mode(fbm, 0);
    EXPECT_DOUBLE_EQ(fbm.node->params[2], 16.0);
}

TEST(F31Noises, MultiPerlinSliderFollowsTheModeAndOneOctaveSpanDrawsOneOctave) {
    SpatialNode n(kF31, 43);
    gfunc* node = n.node.get();
    for (uint8_t mode : {0, 1}) {
        node->optionMode = mode;
        double a = 0.5, b = 0.5, c = 0.5;
        // The sliders go in by address because the read message below writes its answers into the
        // same variables.
        SendHandlerMessage(node, kMsgSetFromSliders, &a, &b, &c);
        // Half way along, the slider gives 16 in frequency mode and 50 in wavelength mode, which
        // fits full ranges of 32 and 100. Reading 25 back then gives 25/32 and 25/100.
        EXPECT_EQ(node->params[2], mode == 0 ? 16.0 : 50.0);
        node->params[2] = 25.0;
        SendHandlerMessage(node, kMsgReadSliders, &a, &b, &c);
        EXPECT_DOUBLE_EQ(c, mode == 0 ? 25.0 / 32.0 : 0.25);
    }
    node->optionMode = 0;
    n.set(4, 1, 8);  // F = 2, top frequency 2
    const KVtables* t = &n.world->tables;
    for (double x : {0.31, -0.77, 1.9}) {
        const double one = 4.0 / 128.0 * fPerlinNoise3D(t, x * 2, 0.4 * 2, -0.3 * 2);
        // The component goes through its octave driver and not through this single noise call, so
        // the last bits may differ. The tolerance grows with the size of the value.
        EXPECT_NEAR(n.at(x, 0.4, -0.3), one, 1e-12 * (1 + std::fabs(one)));
    }
}

namespace {

// One row holds a component's id and parameters, together with the direct driver call that must
// give the same value. L receives the pixel scale the node was built with.
struct DriverCase {
    short id;
    double p1, p2, p3;
    // The value the table's driver call gives at (x, y, z) on lane record r.
    std::function<double(fractalsinfos* fi, const KVtables* t, double L, double x, double y, double z)> expect;
};

const DriverCase kDriverCases[] = {
    {23, 1.5, 0.7, 12, [](auto fi, auto, double L, double x, double y, double z) {
         // p3 reaches the driver already scaled by the factor from kOptionRows, here 12·0.125 =
         // 1.5. p1 is divided into the amplitude, 1.5/48, and p2 is passed on unchanged.
         return fractal3D_procptr(fi, fPerlinNoise3D, x, y, z, 1.5, L, 1.5 / 48, 0.7, 0.5);
     }},
    {34, 1.5, 0.7, 2, [](auto fi, auto, double L, double x, double y, double z) {
         return fractal3D_procptr(fi, fPerlinNoise3DStucco, x, y, z, 2, L, 6, 0.7, 0.45);
     }},
    {43, 4, 3, 8, [](auto fi, auto, double L, double x, double y, double z) {
         // The upper frequency is 6, lowered to L when the pixel scale is smaller, yet it does not
         // fall below the base frequency 2. At L = 300 it is 6.
         return fractal3D_procptr(fi, fPerlinNoise3D, x, y, z, 2, std::max(std::min(6.0, L), 2.0), 4.0 / 128, 0, 0.5);
     }},
    {28, 2, 0.3, 8, [](auto fi, auto, double L, double x, double y, double z) {
         // The settings are changed on a copy. The node is evaluated on the same lane record right
         // after this call, so a change to the record itself would alter the value under test.
         fractalsinfos f = *fi;
         f.shiftmul = 0;
         f.lacunarity = 2;
         // V = 1/cos 30° ≈ 1.1547 shears the plane so that the noise lattice becomes one of
         // equilateral triangles: lattice point (0, 1) comes from (−0.5, 0.866), at distance 1
         // from the origin.
         const double V = 1.0 / std::cos(kPi / 6);
         return fractal3D_procptr(&f, ftrirandom3D, x + 0.5 * V * y, V * y, z, 2, L / 2, 2.0 / 512, 0.3, 0.35);
     }},
    {35, 1, 0.4, 16, [](auto fi, auto t, double L, double x, double y, double z) {
         // The third fractal parameter is itself a noise, read with the coordinates in the order
         // z, y, x. Adding 0.5 before the smoothstep sends noise −0.5 to 0 and 0.5 to 1.
         const double h = C(fUnitPerlinNoise3D(t, z, y, x) + 0.5);
         return Multifractal3Dparam_procptr(fi, mf, x, y, z, 0.4, h, 2, L, 1.0 / 64, 0.5);
     }},
    {46, 1, 0.4, 16, [](auto fi, auto t, double L, double x, double y, double z) {
         // Without the added 0.5, wherever the noise is zero or negative h is exactly 0.
         const double h = C(fUnitPerlinNoise3D(t, z, y, x));
         return Multifractal3Dparam_procptr(fi, mfrivers, x, y, z, 0.4, h, 2, L / 2, 1.0 / 64, 0.5);
     }},
    {38, 1, 0.4, 16, [](auto fi, auto t, double L, double x, double y, double z) {
         // Here h is the raw noise and may be negative. It is read at a third of the main
         // frequency: 0.333 times F = 2.
         const double h = fUnitPerlinNoise3D(t, 0.333 * z * 2, 0.333 * y * 2, 0.333 * x * 2);
         return Multifractal3Dparam_procptr(fi, mfboulders, x, y, z, 0.4, h, 2, L, 1.0 / 64, 0.5);
     }},
    {44, 2, 0.4, 12, [](auto fi, auto, double L, double x, double y, double z) {
         return Multifractal3Dparam_procptr(fi, ridgedmountains, x, y, z, 0.4, 2.0, 3, L / 4, 2.0 / 128, 0.5);
     }},
    {36, 1, 0.4, 2, [](auto fi, auto, double L, double x, double y, double z) {
         return Multifractal2Dparam_procptr(fi, fsparceMF, x, y, 0.4, z / 4, 0.5, std::max(L, 1.0), 1.0 / 32, 0.5);
     }},
    {37, 1, 0.4, 2, [](auto fi, auto, double L, double x, double y, double z) {
         // s rises with input 3 from 0 at z ≤ 0 to 1 at z ≥ 4 and scales the amplitude: z = 2
         // gives s = 0.5 and 0.5/64.
         const double s = C(z / 4);
         return Multifractal2D_unbal_procptr(fi, fSRidgedB, x, y, 0.4, 0.25, L, s / 64, (s + 0.25) / 256, 0.5, 0.94);
     }},
    {29, 2, 1, 1.5, [](auto fi, auto, double L, double x, double y, double z) {
         // Two stages: a planar fractal over x and z gives the shift d, and a one-dimensional
         // fractal over y + d gives the result. The second runs at twice the frequency of the
         // first, 0.75 against 0.375.
         const double d = fractal2D_procptr(fi, fPerlinNoise2D, x, z, 0.375, L, 1.0 / 512, 77.0, 0.5);
         return fractal1D_procptr(fi, frandom1D_linear, y + d, 0.75, L / 4, 2.0 / 256, 35.0, 0.5);
     }},
    {45, 1, 0.4, 16, [](auto fi, auto t, double L, double x, double y, double z) {
         // A linear map, not a smoothstep, takes noise from −1..1 to 0..1.
         const double h = (fUnitPerlinNoise3D(t, z, y, x) + 1) / 2;
         return Multifractal3Dparam_procptr(fi, lunarrock, x, y, z, 0.4, h, 2, L, 1.0 / 64, 0.5);
     }},
    {47, 1, 0.4, 16, [](auto fi, auto, double L, double x, double y, double z) {
         return Multifractal3Dparam_procptr(fi, bubblerock, x, y, z, 0.4, 0, 2, L, 1.0 / 64, 0.5);
     }},
    {51, 4, 0.5, 4, [](auto fi, auto, double L, double x, double y, double z) {
         // The driver hands its result back through o, and only the x part is used, here times 16.
         vec2 o{0, 0};
         MFPV2d_procptr(fi, fpsSilex, x, y, z, 0, 0.5, 1, L / 2, 0.4, &o);
         return o.x * 16;
     }},
    {52, 1, 0.25, 8, [](auto fi, auto, double L, double x, double y, double z) {
         vec2 o{0, 0};
         // The upper frequency is the lower of 8·2.75 = 22 and a quarter of the pixel scale. At L
         // = 300 the quarter is 75, so 22 applies.
         MFPV2d_procptr(fi, fp3dfractBubbles, x, y, z, 0, 1.25 - 0.125, 2, std::min(8 * 2.75, L / 4), 0.7, &o);
         // The gain depends on p2 as well: 15·(0.55·0.25 + 0.75) = 13.3125 for p1 = 1.
         return 15 * (0.55 * 0.25 + 0.75) * o.x;
     }},
    {48, 1, 0.4, 4, [](auto fi, auto, double L, double x, double y, double z) {
         return Multifractal2Dparam_procptr(fi, fpnoise_zstonescluster, x, y, 0.4, z / 2, 1, L / 2, 1.0 / 128, 0.5);
     }},
    {49, 1, 0.4, 8, [](auto fi, auto, double L, double x, double y, double z) {
         // A copy again, this time with the rotation switched off and another shift factor, so the
         // lane record stays as it was.
         fractalsinfos f = *fi;
         f.rotsin = 0;
         f.shiftmul = 1.24;
         return Multifractal3Dparam_procptr(&f, fpnoise3d_stratopuffycumulus, x, y, z, 0.4, 1, 1, L / 2, 2, 0.52);
     }},
    {30, 2, 0.3, 1.5, [](auto, auto t, double, double x, double y, double z) {
         // p2 shifts x alone in this component, whereas the row for id 39 shifts x and z.
         return (2.0 / 128) * TechnoNoise1F3D(t->perm, x * 1.5 + 0.3, y * 1.5, z * 1.5, 1);
     }},
    {39, 1, 0.3, 2, [](auto, auto t, double, double x, double y, double z) {
         return fPerlinNoise3D(t, x * 2 + 0.3, y * 2, z * 2 + 0.3) / 32;
     }},
};

}  // namespace

// Bit for bit the driver called with the arguments of the table.
TEST(F31Noises, DrivenComponentsCallTheirDriverWithTheTablesArguments) {
    for (const DriverCase& c : kDriverCases) {
        SCOPED_TRACE(c.id);
        SpatialNode n(kF31, c.id, 300.0);
        n.set(c.p1, c.p2, c.p3);
        // The settings come from lane 2, the lane that n.at is asked to use below. A component
        // that read another lane's record would be caught as soon as the records differ.
        fractalsinfos* fi = &n.world->lanes[2].fractal;
        for (double x : {0.37, -1.21})
            for (double z : {0.52, 2.3}) {
                const double y = -0.81 + 0.1 * x;
                // The comparison is exact, so the order of operations in a row's expression counts
                // as much as its value.
                const double want = c.expect(fi, &n.world->tables, 300.0, x, y, z);
                EXPECT_EQ(n.at(x, y, z, 0, 2), want) << x << " " << z;
            }
    }
}

TEST(F31Noises, ZShapedComponentsVanishWhereTheirDescriptionsSay) {
    SpatialNode ridged(kF31, 37);
    SpatialNode lines(kF31, 19);
    for (double x : {0.3, -2.7, 11.0})
        for (double y : {0.1, -0.9}) {
            // For z ≤ 0 the smoothstep of z/4 is 0, and no ridges are left.
            for (double z : {0.0, -0.5, -40.0}) EXPECT_EQ(ridged.at(x, y, z), 0.0) << x << " " << y << " " << z;
            // 3.1416 lies just above π, so the first value tests the very edge from which
            // component 19 draws nothing.
            for (double z : {3.1416, 4.0, 100.0}) EXPECT_EQ(lines.at(x, y, z), 0.0) << x << " " << y << " " << z;
        }
    // Guards against a component that gives zero everywhere: at z = 4 the smoothstep has reached
    // 1.
    EXPECT_NE(ridged.at(0.3, 0.1, 4.0), 0.0);
}

TEST(F31Noises, RandomPersWithoutPerspectiveHasDepthOneEverywhere) {
    SpatialNode n(kF31, 16);
    n.set(0, 0.5, 1.5);
    const KVtables* t = &n.world->tables;
    for (double x : {0.3, -1.7}) {
        // At depth 1 the plane is read at scale 2 and the result is weighted with exp(−2). p3
        // shifts x by 1.5, and input 3 has no influence, even at 1e250.
        const double want = std::exp(-2.0) / 16.0 * (fPerlinNoise2D(t, x * 2 + 1.5, 0.4 * 2) + 128.0);
        for (double z : {-5.0, 0.0, 7.0, 1e250}) EXPECT_EQ(n.at(x, 0.4, z), want) << z;
    }
    // Clamped depth: d < 0.25 keeps the scale 8.
    n.set(1, 0.5, 0);
    // The scale fits 2/d: depth 1 gives 2, and the lower limit 0.25 gives 8. The same number
    // appears in the exponent, so the picture cannot grow finer than this.
    EXPECT_EQ(n.at(0.3, 0.4, 50), std::exp(-8.0) / 16.0 * (fPerlinNoise2D(t, 0.3 * 8, 0.4 * 8) + 128.0));
}

TEST(F31Noises, FractalBubblesWithNegativeAmplitudeLiftBelowAThird) {
    SpatialNode n(kF31, 52, 300.0);
    n.set(-2, 0.25, 8);
    // A is negative here, −26.625, so the difference to 0.33 changes sign: a driver value of 0 is
    // lifted to about 8.79, 0.33 gives 0, and larger values go below 0.
    const double A = 15 * -2 * (0.55 * 0.25 + 0.75);
    fractalsinfos* fi = &n.world->lanes[0].fractal;
    for (double x : {0.3, -1.1, 2.6}) {
        vec2 o{0, 0};
        MFPV2d_procptr(fi, fp3dfractBubbles, x, 0.2, -0.4, 0, 1.125, 2, std::min(22.0, 75.0), 0.7, &o);
        EXPECT_EQ(n.at(x, 0.2, -0.4), (o.x - 0.33) * A);
    }
}

TEST(F31Noises, OceanPastItsLimitIsTheWaveletSumAlone) {
    // L = 40: Lq = 10; F = 22 ≥ 2.1·Lq.
    SpatialNode n(kF31, 50, 40.0);
    fractalsinfos* fi = &n.world->lanes[0].fractal;
    const KVtables* t = &n.world->tables;
    // Both frequencies lie above 2.1·10 = 21, so the value must equal the wavelet sum bit for bit,
    // although p1 = 2 would give the swell a non-zero amplitude.
    for (double p3 : {21.5, 30.0}) {
        n.set(2, 0.5, p3);
        for (double x : {0.3, -1.1}) {
            const double M = Multifractal3Dparam_procptr(fi, oceanwavelets, x, 0.2, 0.67 * -0.4, 0, 0.56, p3, 10, 0.5, 0.4);
            EXPECT_EQ(n.at(x, 0.2, -0.4), M);
        }
    }
    // Below the limit the swell is added in full.
    n.set(2, 0.5, 4);
    const double x = 0.3, y = 0.2, z = -0.4, G = 1.6;
    // Input 3 is the third noise coordinate and also slides the plane, by 3.5·z and 3.3·z, so a
    // change of z carries the swell sideways while it changes shape.
    const double swell = 2.0 / 256 * fPerlinNoise3D(t, x * G + 3.5 * z, (0.6 * x + 0.45 * y) * G + 3.3 * z, z);
    const double M = Multifractal3Dparam_procptr(fi, oceanwavelets, x, y, 0.67 * z, 0, 0.56, 4, 10, 0.5, 0.4);
    EXPECT_EQ(n.at(x, y, z), M + swell);
}

TEST(F31Cells, CellularEdgeCases) {
    struct Case {
        double p1, p3, pixelScale, x, y, z, out;
    } cases[] = {
        // Cells smaller than two pixels: G·0.5 without lattice work.
        {1, 4, 4, 0.3, 0.2, 0.1, 4 * 0.5},
        {-1, 4, 4, 0.3, 0.2, 0.1, 4 * 0.5},
        {2, 100, 4, 0.3, 0.2, 0.1, 8 * 0.5},
        // No lattice point listed (y far away): v = 0.5.
        {1, 2, 400, 0.3, 1e250, 0.1, 2.0},
        {-1, 2, 400, 0.3, 1e250, 0.1, 2.0},
        // G = 0.
        {0, 2, 400, 0.3, 0.2, 0.1, 0.0},
    };
    // These rows fit a gain of G = 4·|p1| on v = 0.5: p1 = 1 and −1 both give 2, p1 = 2 gives 4
    // and p1 = 0 gives 0.
    for (const Case& c : cases) {
        SpatialNode n(kF31, 53, c.pixelScale);
        n.set(c.p1, 0.3, c.p3);
        EXPECT_EQ(n.at(c.x, c.y, c.z), c.out) << c.p1 << " " << c.p3 << " " << c.pixelScale;
    }
    // In full: F2 − F1 of the gathering at the scaled point.
    SpatialNode n(kF31, 53, 400.0);
    n.set(1.5, 0.3, 3);
    for (double x : {0.3, -2.2, 5.1}) {
        CellCandidates list;
        // The lattice point is p3/2 times the input, with p2 taken off x and z but not off y. For
        // p3 = 3 the factor is 1.5.
        gather_cellular3d(&n.world->tables, x * 1.5 - 0.3, 0.7 * 1.5, -0.4 * 1.5 - 0.3, &list);
        const CellularEdge e = cellular_edge(list);
        // With no candidate in the list there are no distances to subtract, and the neutral 0.5
        // takes their place. 6 is 4·1.5, the gain for p1 = 1.5.
        EXPECT_EQ(n.at(x, 0.7, -0.4), 6.0 * (list.count ? e.f2 - e.f1 : 0.5));
    }
    // Half way into the fade: v + (0.5 − v)·t.
    SpatialNode h(kF31, 53, 8.0);  // ρ/4 = 2; f = 3: t = 1/1.5
    h.set(1, 0.0, 6);
    CellCandidates list;
    gather_cellular3d(&h.world->tables, 0.3 * 3, 0.7 * 3, -0.4 * 3, &list);
    const CellularEdge e = cellular_edge(list);
    const double v = list.count ? e.f2 - e.f1 : 0.5;
    // t = 1/1.5 pulls v two thirds of the way to 0.5, so the cells flatten before they get too
    // small to draw. For v = 0.2 the blend is 0.4 and the output 1.6.
    EXPECT_DOUBLE_EQ(h.at(0.3, 0.7, -0.4), 4 * (v + (0.5 - v) * (1.0 / 1.5)));
}

TEST(F31Cells, BubblesAmplitudeRule) {
    SpatialNode n(kF31, 26, 400.0);
    const KVtables* t = &n.world->tables;
    for (double x : {0.3, -2.2, 5.1}) {
        // v does not depend on p1, so one value serves the three amplitudes below.
        const double v = nearest_corner_d2(t, x * 1.5 - 0.3, 0.7 * 1.5, -0.4 * 1.5 - 0.3, 0.35);
        n.set(0, 0.3, 3);
        EXPECT_EQ(n.at(x, 0.7, -0.4), 0.0);
        n.set(-0.75, 0.3, 3);
        // A negative p1 turns the bubbles inside out: the gain is 4·0.75 = 3 and v is replaced by
        // 1 − v. A positive p1 = 0.5 gives plain 2·v.
        EXPECT_EQ(n.at(x, 0.7, -0.4), 3.0 * (1 - v));
        n.set(0.5, 0.3, 3);
        EXPECT_EQ(n.at(x, 0.7, -0.4), 2.0 * v);
    }
}

TEST(F31Radial, ModesOutsideTheListPassInputOne) {
    SpatialNode n(kF31, 56);
    // The valid modes are 0 to 15. 40000 does not fit a 16-bit integer, so this value also covers
    // a mode that is narrowed before it is range-checked.
    for (double p1 : {16.0, -1.0, 40000.0}) {
        n.set(p1, 0, 5);
        // An input of 1e250 counts as empty and comes out as gINFINITY, even in a mode that
        // otherwise hands input 1 straight through.
        for (double x : {0.3, -7.5, 1e250}) EXPECT_EQ(n.at(x, 0.2, 0.1), x == 1e250 ? gINFINITY : x);
    }
}

TEST(F31Radial, ParameterThreeBelowTwoGivesTwoRays) {
    SpatialNode n(kF31, 56);
    for (double p3 : {1.9, 0.0, -5.0, kNaN}) {
        n.set(3, 0.25, p3);
        const double x = 0.7, y = 0.1, z = -0.9;
        // The small 0.00025 enters the angle but not the radius. Both must be formed this way for
        // the exact comparison to hold.
        const double theta = std::atan2(z, x + 0.00025), rho = std::sqrt(x * x + z * z);
        const double u = rho / kPi;
        // Two rays mean cos(2θ − p2), faded in by a smoothstep of ρ/π. Here ρ ≈ 1.14 and u ≈
        // 0.363, which gives a fade of about 0.30. A NaN in p3 counts as two rays as well.
        EXPECT_EQ(n.at(x, y, z), std::cos(2 * theta - 0.25) * (u * u * (3 - 2 * u))) << p3;
    }
}

TEST(F31Radial, SliderOneTruncatesWithoutRounding) {
    SpatialNode n(kF31, 56);
    // The slider is scaled by 15 and cut: 0.99 gives 14.85 and mode 14, and 0.5 gives 7.5 and mode
    // 7. Mode 15 needs the slider at its very end.
    for (auto [a, mode] : {std::pair{0.99, 14.0}, {1.0, 15.0}, {0.0, 0.0}, {0.5, 7.0}}) {
        double sa = a, sb = 0.5, sc = 0.5;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &sa, &sb, &sc);
        EXPECT_EQ(n.node->params[0], mode) << a;
    }
}

// The origin has no angle: the spherical modes take A = B = 0 there.
TEST(F31Radial, EveryModeIsFiniteAtTheOriginAndOnTheAxis) {
    SpatialNode n(kF31, 56);
    for (int mode = 0; mode < 16; ++mode) {
        n.set(mode, 0.3, 6);
        // x = −0.00025 cancels the offset added for the angle, so together with z = 0 both
        // arguments of the arctangent are 0.
        for (double x : {0.0, -0.00025})
            for (double y : {0.0, 2.0}) {
                const double v = n.at(x, y, 0.0);
                EXPECT_TRUE(std::isfinite(v)) << mode << " " << x << " " << y;
            }
    }
    n.set(12, 0, 6);
    EXPECT_EQ(n.at(0, 0, 0), 1.0);
    n.set(13, 0, 6);
    EXPECT_EQ(n.at(0, 0, 0), 0.33);
    n.set(10, 0, 6);
    EXPECT_EQ(n.at(0, 0, 0), 0.0);
}

TEST(F31Radial, LabelIsTheModeDrawn) {
    SpatialNode n(kF31, 56);
    struct Case {
        double p1;
        const char* label;
    } cases[] = {{0, "Layered rings "}, {-0.5, "Layered rings "}, {15.7, "Random sphere "}, {6, "Petals "},
                 {16, "Mode "},         {-1, "Mode "},            {kNaN, "Layered rings "}, {kInf, "Mode "}};
    for (const Case& c : cases) {
        // The parameter is written without a prepare message, so the label must come from the
        // parameter itself. The fraction is cut towards zero: −0.5 still names mode 0 and 15.7
        // names mode 15.
        n.node->params[0] = c.p1;
        EXPECT_EQ(n.label(kMsgParam1), c.label) << c.p1;
    }
}

// A node that changes its lane's octave settings for its block leaves them
// as it found them, so the octave node after it renders alike on every lane,
// run after run, at one and eight bands.
TEST(F31Render, CrystalAndPuffyCloudsGiveOnePictureAtOneAndEightBands) {
    // The band count is shared by the whole program, so it is saved here and put back at the end
    // for the tests that follow.
    const int bands = KV_RenderBands();
    for (short first : {28, 49}) {
        SCOPED_TRACE(first);
        TestWorld w;
        evalfix::init_world(w.get());
        // The seed is set before the tables are built, so random draws made while filling them
        // repeat for both runs of the loop.
        KV_srandom(4711);
        arb_init_Tables(w.get());
        prepare_octave_lanes(w.get(), 64);
        // Node a borrows the lane's settings, while b and c read them through their octave
        // drivers. The three feed one root, so a setting left changed by a would show up in the
        // other two.
        gfunc* a = bound_component(w.get(), kF31, first, 0, {}, {6, 7, 8});
        gfunc* b = bound_component(w.get(), kF31, 23, 0, {}, {6, 7, 8});
        gfunc* c = bound_component(w.get(), kF31, 35, 0, {}, {6, 7, 8});
        bound_component(w.get(), kF31, 0, 1, {a, b, c}, {1, 1, 1});
        expect_one_picture_at_one_and_eight_bands(w.get());
        // Component 28 works with its own shiftmul and lacunarity, component 49 with its own
        // shiftmul and rotsin. These three fields therefore cover what either of them changes.
        EXPECT_EQ(w->lanes[0].fractal.shiftmul, 1.33);
        EXPECT_EQ(w->lanes[0].fractal.lacunarity, 2.0943951024);
        EXPECT_EQ(w->lanes[0].fractal.rotsin, 0.5);
    }
    KV_SetRenderBands(bands);
}

// Which of messages 8 and 10 each handler answers: 8 writes the work area,
// 10 rewrites parameter 3; the others leave both alone.
TEST(F31Noises, HandlersAnswerTheMessagesTheirDescriptionsList) {
    struct Case {
        short id;
        bool eight, ten;
    } cases[] = {{30, false, false}, {16, false, false}, {17, false, false}, {18, false, false}, {19, true, false},
                 {25, true, false},  {36, true, false},  {37, true, false},  {51, true, false},  {48, true, false},
                 {54, true, false},  {49, true, false},  {50, true, false},  {53, true, false},  {26, true, false},
                 {56, true, false},  {39, true, true},   {22, true, true},   {23, true, true},   {34, true, true},
                 {38, true, true},   {35, true, true},   {46, true, true},   {44, true, true},   {43, true, true},
                 {29, true, true},   {28, true, true},   {45, true, true},   {47, true, true},   {52, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SpatialNode n(kF31, c.id);
        gfunc* node = n.node.get();
        // A fixed non-zero pattern makes a write visible even when the handler stores zeros.
        std::memset(node->work, 0x5a, 64);
        unsigned char before[64];
        std::memcpy(before, node->work, 64);
        n.set(1.5, 0.5, 3.0);
        // n.set sends the prepare message, so a changed byte in the first 64 means the handler
        // answers it.
        EXPECT_EQ(std::memcmp(before, node->work, 64) != 0, c.eight);
        node->optionMode = 1;
        SendHandlerMessage(node, kMsgOptionChanged);
        // A handler that converts p3 turns 3 into 1/(50·k·3), at most about 0.054 for the factors
        // in kOptionRows, so it cannot land on 3 again.
        EXPECT_EQ(node->params[2] != 3.0, c.ten);
        // Messages 7 and 9 change nothing.
        std::memcpy(before, node->work, 64);
        const double p[3] = {node->params[0], node->params[1], node->params[2]};
        SendHandlerMessage(node, kMsgCompile);
        SendHandlerMessage(node, kMsgConvert);
        EXPECT_EQ(std::memcmp(before, node->work, 64), 0);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(node->params[k], p[k]);
    }
}

// Parameters of any value, on every lane: no NaN reaches an output.
TEST(F31Noises, HostileParametersGiveNoNaN) {
    const double bad[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0.0, -3.5};
    const short ids[] = {16, 17, 18, 19, 22, 23, 25, 26, 28, 29, 30, 34, 35, 36, 37, 38, 39,
                         43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56};
    for (short id : ids) {
        SCOPED_TRACE(id);
        // One node takes the whole list of values in turn, so whatever an earlier set of
        // parameters left in its work area is carried into the next.
        SpatialNode n(kF31, id);
        for (double a : bad) {
            // First the three parameters are bad together; further down p2 is bad alone, so that a
            // special case for p1 or p3 cannot hide what p2 does.
            n.set(a, 0.5 * a, a);
            for (double x : {0.3, -700.0}) EXPECT_FALSE(std::isnan(n.at(x, 0.2, -0.4))) << a << " " << x;
            n.set(1, a, 2);
            EXPECT_FALSE(std::isnan(n.at(0.3, 0.2, -0.4))) << a;
        }
    }
}

// The components that take their planar fractal for the whole block at once
// give each sample its own value: a block of eight different points equals
// the points one by one, and an empty sample leaves the others alone.
TEST(SpatialBlockFractals, EachSampleOfABlockIsItsOwnPoint) {
    struct Row { short type, id; };
    for (const Row r : {Row{kF31, 29}, Row{kF31, 19}, Row{kF33, 21}}) {
        SCOPED_TRACE(r.id);
        SpatialNode n(r.type, r.id, 300.0);
        const int outputs = r.type == kF33 ? 3 : 1;
        double alone[3][kBlock];
        // The coordinates change with k on all three axes, so a value taken from a neighbouring
        // sample would not match.
        auto point = [](int k, int i) { return i == 0 ? 0.37 * k - 1.4 : i == 1 ? 0.8 - 0.21 * k : 0.13 * k + 0.5; };
        // The single values are collected first, because n.at and the block run below use the same
        // node and its output arrays.
        for (int k = 0; k < kBlock; ++k) {
            n.at(point(k, 0), point(k, 1), point(k, 2));
            for (int o = 0; o < outputs; ++o) alone[o][k] = n.node->lanes[0].outputs[o][0];
        }
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < kBlock; ++k) n.in[i][0][k] = point(k, i);
        // The empty sample sits in the middle: if results were packed without the gap, samples 6
        // and 7 would receive their neighbours' values.
        n.in[0][0][5] = gINFINITY;
        n.node->eval(n.node.get(), 0);
        // An empty input must mark each of the component's outputs as empty at that sample, not
        // just the first.
        for (int o = 0; o < outputs; ++o)
            for (int k = 0; k < kBlock; ++k)
                EXPECT_EQ(n.node->lanes[0].outputs[o][k], k == 5 ? gINFINITY : alone[o][k]) << o << " " << k;
    }
}
