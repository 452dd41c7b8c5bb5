// The f34 lights, tiles, mazes, stars and dots: their work values, the
// edge cases of their descriptions, their region and cell procedures, and
// the faults mended (each named where it is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "colour/colour_tables.h"
#include "components/spatial/spatial_fixture.h"
#include "f34_outputs.h"
#include "components/spatial/spatial_math.h"
#include "components/spatial_colour/f34_lights.h"
#include "noise/cell_colour_cycles.h"
#include "noise/maze_lattices.h"
#include "noise/value_noise.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUnit = 8.0 / 255.0;

int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

TEST(F34Lights, UnknownIdsBindAsTheMondrian) {
    expect_unknown_ids_bind_as(kF34, {7, 55, 126, 128, -3}, " Mondrian ", 10, 16, f34_mondrian);
}

// Message 8 as each description lists it.
TEST(F34Lights, WorkValuesOfMessageEight) {
    {
        SpatialNode n(kF34, 21);
        n.set(1.5, 0.2, 3.0);
        const SquareLedWork& w = *work_as<SquareLedWork>(n.node.get());
        EXPECT_DOUBLE_EQ(w.q, (0.75 + 0.5) * kUnit);
        EXPECT_EQ(w.e, 6.0);
        EXPECT_EQ(w.f, 1.5);
        vec3 c[3];
        GetTripleColorCycle(c, (0.2 - 0.5) * 0.33333 + 0.5, 1);
        const double want[5][3] = {{c[0].x, c[0].y, c[0].z}, {255, 255, 128}, {c[1].x, c[1].y, c[1].z},
                                   {255, 255, 255}, {c[2].x, c[2].y, c[2].z}};
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(w.list.c[i][k], want[i][k]) << i;
        EXPECT_EQ(w.list.mix, 0.2);
    }
    {
        SpatialNode n(kF34, 6);
        n.set(1.0, 0.75, 4.0);
        const RoundLedWork& w = *work_as<RoundLedWork>(n.node.get());
        EXPECT_EQ(w.list.c[1][2], 255 * 0.25);
        EXPECT_EQ(w.list.c[3][0], 255.0);
        EXPECT_EQ(w.list.c[3][1], 255 * 0.5);
        EXPECT_EQ(w.list.c[3][2], 255.0);
    }
    {
        SpatialNode n(kF34, 22);
        n.set(1.5, 0.5, 4.0);
        const CityLightsWork& w = *work_as<CityLightsWork>(n.node.get());
        EXPECT_EQ(w.e, 6.0);
        EXPECT_EQ(w.colours.a, 1.5);
        EXPECT_EQ(w.colours.halfA, 0.75);
    }
    {
        SpatialNode n(kF34, 44);
        n.set(0.5, 0.4, 2.0);
        const TechnoidWork& w = *work_as<TechnoidWork>(n.node.get());
        EXPECT_EQ(w.gain, 34.0);
        EXPECT_EQ(w.threshold, 1.9375 * 0.5 + 0.0625);
        EXPECT_DOUBLE_EQ(w.smoothing, 1.5 - 0.6);
        EXPECT_EQ(w.f, 0.25);
        for (double p3 : {0.0, -3.0, kNaN}) {
            n.set(0.5, 0.4, p3);
            EXPECT_EQ(w.f, 1e-7) << p3;
        }
    }
    {
        SpatialNode n(kF34, 24);
        n.set(1.5, 0.444, 2.0);
        const DiskTilesWork& w = *work_as<DiskTilesWork>(n.node.get());
        EXPECT_EQ(w.e, 6.0);
        EXPECT_EQ(w.tint, 150.0);
    }
    {
        SpatialNode n(kF34, 7);
        n.set(1.0, 0.3, 4.0);
        const MondrianWork& w = *work_as<MondrianWork>(n.node.get());
        float cycle[3][3];
        GetTripleFColorCycle(cycle, 0.3, 1);
        const float want[6][3] = {{cycle[0][0], cycle[0][1], cycle[0][2]},
                                  {cycle[1][0], cycle[1][1], cycle[1][2]},
                                  {cycle[2][0], cycle[2][1], cycle[2][2]},
                                  {128, 128, 128},
                                  {255, 255, 255},
                                  {0, 0, 0}};
        for (int i = 0; i < 16; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(w.colours[i][k], i < 6 ? want[i][k] : 0.0f) << i;
        EXPECT_EQ(w.q, kF34ByteToColour);
        EXPECT_EQ(w.e, 4.0);
    }
    {
        SpatialNode n(kF34, 18);
        n.set(2.0, 0.6, 2.0);
        const MazeWork& w = *work_as<MazeWork>(n.node.get());
        EXPECT_EQ(w.f, 8.0);
        EXPECT_EQ(w.e, 8.0);
        vec3 q[4];
        GetQuadrupleColorCycle(q, 0.6);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w.colours[i].y, q[i].y) << i;
    }
    {
        // Below the middle the second colour pales to white, above it the third darkens to black.
        SpatialNode n(kF34, 26);
        vec3 c[3];
        n.set(1.0, 0.0, 2.0);
        const RMazeWork& w = *work_as<RMazeWork>(n.node.get());
        EXPECT_EQ(w.colours[1].x, 255.0);
        EXPECT_EQ(w.colours[1].z, 255.0);
        n.set(1.0, 1.0, 2.0);
        EXPECT_EQ(w.colours[2].y, 0.0);
        GetTripleColorCycle(c, 1.0, 1);
        EXPECT_EQ(w.colours[1].y, c[1].y);
    }
    {
        SpatialNode n(kF34, 27);
        n.set(3.0, 0.25, 2.0);
        const ColourDotsWork& w = *work_as<ColourDotsWork>(n.node.get());
        EXPECT_EQ(w.e, 3.0);
        EXPECT_EQ(w.tint, 3.0 * 3.141592653589793);
        EXPECT_EQ(w.level, 6.0);
        uint32_t scratch[8];
        vec3 base;
        GetParam1DColor(scratch, 0.25, &base);
        EXPECT_EQ(w.base.x, base.x);
        SpatialNode s(kF34, 32);
        s.set(3.0, 0, 2);
        EXPECT_EQ(work_as<StarFieldWork>(s.node.get())->q, 3.0 * kF34ByteToColour);
    }
}

// The patchwork's option mode from 0 to 1 and back keeps its frequency.
TEST(F34Lights, PatchworkModeChangesKeepTheFrequency) {
    SpatialNode n(kF34, 44);
    n.set(0.25, 0.25, 3.0);
    const double f = work_as<TechnoidWork>(n.node.get())->f;
    for (uint8_t mode : {1, 0, 1, 0}) {
        n.node->optionMode = mode;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_NEAR(work_as<TechnoidWork>(n.node.get())->f, f, 1e-15) << int(mode);
    }
    EXPECT_NEAR(n.node->params[2], 3.0, 1e-12);
    n.node->optionMode = 3;
    SendHandlerMessage(n.node.get(), kMsgDefaults);
    EXPECT_EQ(n.node->optionMode, 1);
}

// The square LEDs' mix: p2 = 0 shows pattern A, 0.5 the flicker, 1 pattern B.
TEST(F34Lights, SquareLedMixRunsFromPatternAThroughFlickerToB) {
    SpatialNode n(kF34, 21);
    const KVtables* t = &n.world->tables;
    LedColours list{};
    const double w = 0.37;
    int seen[2] = {0, 0};
    for (int32_t i = -6; i < 6; ++i)
        for (int32_t j = -6; j < 6; ++j) {
            const uint32_t h2 = lattice_H2(t, i >> 1, j >> 1);
            const int px = i & 1, py = j & 1;
            const uint32_t ga = h2 % 8, gb = h2 % 9;
            const double a = ga == 0 ? 0 : ga <= 3 ? px == py : px != py;
            const double b = gb == 0 ? 0 : gb == 1 ? 1 : gb <= 4 ? !(px == 0 && py == 0) : gb <= 6 ? px : py;
            const double s = lattice_H2(t, i, j) * 0.5030679615757713 + w;
            const double q = std::clamp(frandom1D_linear(t, s) / 256.0, 0.0, 1.0);
            for (double mix : {0.0, 0.5, 1.0}) {
                list.mix = mix;
                vec4 acc{0, 0, 0, 0};
                // At the centre the profile e⁵ − e³ + e² is 1: the coverage is the level.
                const int lit = f2dregionSQled(t, 0.0, 0.0, w, i, j, list, &acc);
                const double level = mix == 0.0 ? a : mix == 0.5 ? q : b;
                EXPECT_EQ(lit, level > 0 ? 1 : 0) << i << "," << j << " mix " << mix;
                EXPECT_DOUBLE_EQ(acc.w, level > 0 ? level : 0.0) << i << "," << j << " mix " << mix;
                ++seen[level > 0];
            }
        }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// Round lights in the groups of four by four lattice indices: each group's
// rule, at the centre of the light (where the level is the coverage).
TEST(F34Lights, RoundLightsFollowTheirGroup) {
    SpatialNode n(kF34, 6);
    const KVtables* t = &n.world->tables;
    LedColours list{};
    bool groups[8] = {};
    for (int32_t bi = -8; bi < 8; ++bi)
        for (int32_t bj = -8; bj < 8; ++bj) {
            const uint32_t g = lattice_H2(t, bi, bj) & 7u;
            groups[g] = true;
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    const int32_t i = bi * 4 + a, j = bj * 4 + b;
                    const double s = lattice_H2(t, i, j) * 0.5030679615757713 + 1.25;
                    const double l0 = std::clamp(frandom1D_linear(t, s) / 128.0, 0.0, 1.0);
                    const bool aMid = a == 1 || a == 2, bMid = b == 1 || b == 2;
                    double l = l0;
                    switch (g) {
                        case 0: l = aMid && bMid ? 1 : l0; break;
                        case 1: l = a == 1 && bMid ? 1 : 0; break;
                        case 2: l = (a % 2 || b % 2) ? l0 : 0; break;
                        case 3: l = a % 2 && b % 2 ? 1 : 0; break;
                        case 4: l = a == 1 && b % 2 ? 1 : l0; break;
                        case 5: l = b == 1 && a % 2 ? 1 : 0; break;
                        default: break;
                    }
                    vec4 acc{0, 0, 0, 0};
                    f2dregionLights(t, 0.0, 0.0, 1.25, i, j, list, &acc);
                    EXPECT_EQ(acc.w, l > 0 ? l : 0.0) << "group " << g << " a " << a << " b " << b;
                }
        }
    for (int g = 0; g < 8; ++g) EXPECT_TRUE(groups[g]) << g;
}

// The LEDs are the overlap of their regions, unclamped: a node's outputs
// are the accumulated colour × Q and coverage × E.
TEST(F34Lights, LedNodesAreTheirRegionsUnclamped) {
    for (short id : {21, 6}) {
        SpatialNode n(kF34, id);
        n.set(2.0, 0.8, 3.0);
        const KVtables* t = &n.world->tables;
        double highest = 0;
        for (double x = -2.0; x < 2.0; x += 0.173)
            for (double y : {-0.61, 0.27, 1.13}) {
                const double z = 0.3 * x;
                const double f = id == 21 ? 1.5 : 3.0;
                const LedColours& list = id == 21 ? work_as<SquareLedWork>(n.node.get())->list
                                                  : work_as<RoundLedWork>(n.node.get())->list;
                vec4 acc{0, 0, 0, 0};
                four_lattice_overlap(x * f, y * f, [&](double u, double v, int32_t i, int32_t j) {
                    if (id == 21) f2dregionSQled(t, u, v, z, i, j, list, &acc);
                    else f2dregionLights(t, u, v, z, i, j, list, &acc);
                });
                const Out o = outputs(n, x, y, z);
                EXPECT_DOUBLE_EQ(o.o[3], 8.0 * acc.w) << id << " " << x << " " << y;
                EXPECT_DOUBLE_EQ(o.o[0], acc.x * 1.5 * kUnit) << id << " " << x << " " << y;
                highest = std::max(highest, o.o[3]);
            }
        EXPECT_GT(highest, 4.0) << id;
    }
}

// Where nothing is near, each component's stated background: zeros for the
// lights and stars, (20, 60, 100)·8/255 with −p1 for the disk tiles, the
// grey L0 with 0 for the colour dots.
TEST(F34Lights, BackgroundsWhereNothingIsNear) {
    struct Case {
        short id;
        double p[3];
        double background[4];
    } cases[] = {
        {21, {1, 0.5, 2}, {0, 0, 0, 0}},
        {6, {1, 0.5, 4}, {0, 0, 0, 0}},
        {22, {1, 0.5, 4}, {0, 0, 0, 0}},
        {32, {2, 0, 2}, {0, 0, 0, 0}},
        {24, {1.5, 0.444, 2}, {20 * kUnit, 60 * kUnit, 100 * kUnit, -1.5}},
        {27, {2, 0.25, 2}, {6, 6, 6, 0}},
    };
    for (const Case& c : cases) {
        SpatialNode n(kF34, c.id);
        n.set(c.p[0], c.p[1], c.p[2]);
        int found = 0;
        // The disks cover all but the midpoints of the cells' edges (x·p3 = i + 0.5, y·p3 = j).
        const double step = c.id == 24 ? 0.5 : 0.0517, x0 = c.id == 24 ? 0.25 : -3.0;
        for (double x = x0; x < 3.0; x += step)
            for (double y : {-1.0, 0.5, 2.5}) {
                const Out o = outputs(n, x, y, 0.4 * x);
                if (o.o[3] != c.background[3]) continue;
                ++found;
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.o[k], c.background[k], 1e-12) << c.id << " " << x;
            }
        EXPECT_GT(found, 0) << c.id;
    }
}

// Clamps: the mazes' fourth output lies in −2..4, the Mondrian's only
// above −2, the LEDs' is not clamped (above).
TEST(F34Lights, MazesClampBothWaysAndTheMondrianBelowOnly) {
    for (short id : {18, 5, 26}) {
        SpatialNode n(kF34, id);
        n.set(2.0, 0.5, 2.0);
        double lo = 0, hi = 0;
        for (double x = -2.0; x < 2.0; x += 0.0391)
            for (double z : {-4.0, 0.0, 4.0, 12.0}) {
                const double v = outputs(n, x, 0.3 * x + 0.1, z).o[3];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        EXPECT_EQ(lo, -2.0) << id;
        EXPECT_EQ(hi, 4.0) << id;
    }
    SpatialNode m(kF34, 7);
    m.set(2.0, 0.5, 4.0);
    double lo = 0, hi = 0;
    for (double x = -2.0; x < 2.0; x += 0.0391)
        for (double z : {0.0, 5.0}) {
            const double v = outputs(m, x, 0.7 * x - 0.2, z).o[3];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    EXPECT_EQ(lo, -2.0);
    EXPECT_GT(hi, 4.0);
}

// The Mondrian morphs between the layouts of z/4 and z/4 + 1: at z = 2 it
// is their even blend, at whole multiples of 4 one layout alone.
TEST(F34Lights, MondrianBlendsTwoLayoutsAlongZ) {
    SpatialNode n(kF34, 7);
    n.set(1.0, 0.5, 4.0);
    const KVtables* t = &n.world->tables;
    const float(*colours)[3] = work_as<MondrianWork>(n.node.get())->colours;
    for (double x : {0.13, -0.77, 1.41}) {
        const double y = 0.5 * x + 0.2;
        vec4 a{0, 0, 0, 0}, b{0, 0, 0, 0};
        fmazeColorCubic(t, 4 * x, 4 * y, 0.5, LABTXT_mondrianRects, colours, &a, 7.0);
        fmazeColorCubic(t, 4 * x, 4 * y, 1.5, LABTXT_mondrianRects, colours, &b, 7.0);
        const Out o = outputs(n, x, y, 2.0);
        EXPECT_DOUBLE_EQ(o.o[0], (a.x + 0.5 * (b.x - a.x)) * kF34ByteToColour) << x;
        EXPECT_DOUBLE_EQ(o.o[3], std::max(4.0 * (a.w + 0.5 * (b.w - a.w)), -2.0)) << x;
        vec4 c{0, 0, 0, 0};
        fmazeColorCubic(t, 4 * x, 4 * y, 2.0, LABTXT_mondrianRects, colours, &c, 7.0);
        EXPECT_DOUBLE_EQ(outputs(n, x, y, 8.0).o[1], c.y * kF34ByteToColour) << x;
    }
}

// An empty x gives `gINFINITY` on all four outputs of every component here
// but the patchwork, which has no empty test (1e250 goes into its formula).
TEST(F34Lights, EmptyXIsEmptyExceptForThePatchwork) {
    for (short id : {21, 6, 22, 24, 7, 18, 5, 26, 32, 27}) {
        SpatialNode n(kF34, id);
        for (double x : {gINFINITY, kNaN}) {
            const Out o = outputs(n, x, 0.5, 1.0);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(o.o[k], gINFINITY) << id << " " << x;
        }
    }
    SpatialNode n(kF34, 44);
    const Out o = outputs(n, gINFINITY, 0.5, 1.0);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(o.o[k])) << k;
    EXPECT_EQ(outputs(n, kNaN, 0.5, 1.0).o[3], gINFINITY);
}

// The O maze's cell procedure over corners crossing zero: the hash of the
// 2 × 2 block (arithmetic shifts) picks the axis, the parity of the index
// across it the side.
TEST(F34Lights, MazeCellProceduresAcrossZero) {
    SpatialNode n(kF34, 18);
    const KVtables* t = &n.world->tables;
    for (int32_t i = -5; i <= 5; ++i)
        for (int32_t j = -5; j <= 5; ++j) {
            int16_t code = 99;
            const double v = LABTXT_ZMazeA(t, i, j, 0.0, &code);
            const int b = int(lattice_H2(t, int32_t(floor_div(i, 2)), int32_t(floor_div(j, 2))) & 1u);
            EXPECT_EQ(code, b) << i << "," << j;
            EXPECT_EQ(v, (((b ? i : j) % 2) == 0 ? 1.0 : -1.0)) << i << "," << j;
            // The L maze: blocks of 3 × 3 by floor division (i = −1 is place 2 of block −1).
            const int64_t I = floor_div(i, 3), J = floor_div(j, 3), a = i - 3 * I, c = j - 3 * J;
            const uint32_t g = lattice_H2(t, int32_t(I), int32_t(J)) & 15u;
            const double want = g == 0 ? (a == 1 && c == 1 ? 1 : -1) : g <= 7 ? (c == 1 ? 1 : -1) : (a == 1 ? 1 : -1);
            EXPECT_EQ(LABTXT_ZmazeB(t, i, j, 0.0, &code), want) << i << "," << j;
            EXPECT_EQ(code, g == 0 ? 2 : g <= 7 ? 0 : 1) << i << "," << j;
        }
}

// The diagonal maze tile by h mod 2: at (0.5, 0.5) the even tile is 0.707
// from its strokes, the odd one on a stroke.
TEST(F34Lights, DiagonalMazeTileByHashParity) {
    const vec3 colours[3] = {{10, 20, 30}, {110, 120, 130}, {1, 2, 3}};
    vec4 even, odd;
    f2dregionMaze(0.5, 0.5, 0.2, 4, colours, &even);
    f2dregionMaze(0.5, 0.5, 0.2, 7, colours, &odd);
    EXPECT_NEAR(even.w, 0.7071067811865475 - 0.3, 1e-15);
    EXPECT_DOUBLE_EQ(even.x, 10 + 0.2 * 100);
    EXPECT_DOUBLE_EQ(odd.w, -0.3);
    EXPECT_EQ(odd.x, 1.0);
}

// The star field: corners in the order (0,0,0), (0,1,0), (1,0,0), …; a
// star counts within r² < 0.25; a fraction outside 0..1 (far points, a NaN
// phase) gives zeros, as the colour dots give their grey.
TEST(F34Lights, StarFieldCornersInOrderAndFarPointsGiveZeros) {
    SpatialNode n(kF34, 32);
    n.set(2.0, 0.7, 2.0);
    const KVtables* t = &n.world->tables;
    int lit = 0;
    for (double x = -1.5; x < 1.5; x += 0.0731) {
        const double y = 0.37 - x, z = 0.61 * x;
        const double X = 2 * x - 0.7, Y = 2 * y, Z = 2 * z - 0.7;
        const int32_t ix = lattice_floor(X), iy = lattice_floor(Y), iz = lattice_floor(Z);
        double rgb[3] = {0, 0, 0}, sum = 0;
        for (int c = 0; c < 2; ++c)
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    const uint32_t k = ((uint32_t(iy) + lattice_H2(t, ix + a, iz + c)) & 1023u) + b;
                    if (!(t->rndvec[k + 1].x > 0)) continue;
                    const double kappa = t->rndvec[k + 1].y;
                    const double dx = X - ix - a + 0.5 * t->rndvec[k].x, dy = Y - iy - b + 0.5 * t->rndvec[k].y,
                                 dz = Z - iz - c + 0.5 * t->rndvec[k].z;
                    const double r2 = dx * dx + dy * dy + dz * dz;
                    if (!(r2 < 0.25)) continue;
                    const double r0 = 0.5 - 0.3 * std::fabs(kappa), s = (r0 - std::sqrt(r2)) / r0;
                    if (!(s > 0)) continue;
                    const double beta = 0.4 * s * s + 0.8 * std::pow(s, 8);
                    const dvec3& rho = t->rndvec[int32_t(kappa * 775 + 777) & 1023];
                    rgb[0] += (150 + 40 * rho.x) * beta;
                    rgb[1] += (180 + 35 * rho.y) * beta;
                    rgb[2] += (210 + 30 * rho.z) * beta;
                    sum += beta;
                }
        const Out o = outputs(n, x, y, z);
        EXPECT_NEAR(o.o[3], 4 * sum, 1e-12) << x;
        EXPECT_NEAR(o.o[2], rgb[2] * 2 * kUnit, 1e-9) << x;
        lit += sum > 0;
    }
    EXPECT_GT(lit, 0);
    for (double far : {3e9, -3e9}) {
        const Out o = outputs(n, far, 0.2, 0.3);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(o.o[k], 0.0) << far;
    }
    n.set(2.0, kNaN, 2.0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(outputs(n, 0.1, 0.2, 0.3).o[k], 0.0);
    SpatialNode dots(kF34, 27);
    dots.set(2.0, 0.25, 2.0);
    const Out o = outputs(dots, 3e9, 0.2, 0.3);
    EXPECT_EQ(o.o[0], 6.0);
    EXPECT_EQ(o.o[3], 0.0);
}

// Fault 1: far samples (±3e9 and 1e250 after scaling) stay defined: cell
// and hash arithmetic wraps in 32 bits (UBSan-clean).
TEST(F34Lights, FarSamplesStayDefined) {
    for (short id : {21, 6, 22, 44, 24, 7, 18, 5, 26, 32, 27}) {
        SpatialNode n(kF34, id);
        for (double x : {3e9, -3e9, 1e249, -1e249})
            for (double z : {0.5, 3e9, 1e250}) {
                const Out o = outputs(n, x, -x, z);
                for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(o.o[k]) || o.o[k] == gINFINITY) << id;
            }
    }
}

// Parameters of any value (a file's, typed, mutated): every lattice light
// and painter gives finite outputs or `gINFINITY`, with no read outside a
// table (the sanitizer build runs this).
TEST(F34Lights, ParametersOfAnyValueStayDefined) {
    const double values[] = {0.0, -1.0, 1e300, -1e300, kNaN, std::numeric_limits<double>::infinity()};
    for (short id : {21, 6, 22, 44, 24, 7, 18, 5, 26, 32, 27, 34, 25, 23, 20}) {
        SpatialNode n(kF34, id);
        for (double a : values)
            for (double b : values) {
                n.set(a, b, a == 0.0 ? 2.0 : -b);
                for (double x : {0.3, -7.9})
                    for (int k = 0; k < 4; ++k) {
                        const double v = n.at(x, 0.5 * x, 1.7, k);
                        ASSERT_TRUE(std::isfinite(v) || v == gINFINITY) << id << " p " << a << " " << b;
                    }
            }
    }
}
