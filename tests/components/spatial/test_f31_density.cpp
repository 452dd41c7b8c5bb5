// " 3D Density Shapes # " and " 3D Density noises # ".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "components/family_tables.h"
#include "components/spatial/spatial_math.h"
#include "spatial_fixture.h"

namespace {

// The ids under which the two density components are bound in the f31 family.
constexpr short kShapes = 55, kNoises = 57;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Each odd p1 is compared with a second node set to the plain mode number, so the test needs no
// shape formula and can demand exact equality. Truncation gives 4.99 → 4 and 31.9 → 31, while 32,
// −1, 1e300 and NaN all draw mode 0.
TEST(F31Shapes, ModeComesFromTruncatedP1AndAnythingAbove31IsTheSphere) {
    SpatialNode n(kF31, kShapes), ref(kF31, kShapes);
    const double pts[][3] = {{0.3, -0.2, 0.9}, {2.5, 1.0, -3.0}, {-0.1, 9.0, 0.4}};
    struct Case {
        double p1, same;
    } cases[] = {{32, 0}, {-1, 0}, {100, 0}, {1e300, 0}, {kNaN, 0}, {31.9, 31}, {4.99, 4}};
    for (const Case& c : cases) {
        n.set(c.p1, 1.25, 0.75);
        ref.set(c.same, 1.25, 0.75);
        for (auto& p : pts) EXPECT_EQ(n.at(p[0], p[1], p[2]), ref.at(p[0], p[1], p[2])) << c.p1;
    }
    n.set(100, 1, 1);
    EXPECT_EQ(n.label(kMsgParam1), "Sphere ");  // the label of the mode drawn
    n.set(31.9, 1, 1);
    EXPECT_EQ(n.label(kMsgParam1), "Spiral column ");
    // An empty x empties the sample, whatever the mode.
    EXPECT_EQ(n.at(gINFINITY, 0, 0), gINFINITY);
}

TEST(F31Shapes, SlidersHandlerBytesAndTheDepthLabel) {
    SpatialNode n(kF31, kShapes);
    EXPECT_EQ(n.node->modeListKind, 1);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    EXPECT_EQ(n.node->inputKind, 14);
    EXPECT_EQ(n.node->params[1], 1.5707963267948966);
    struct Slider {
        // The slider is truncated onto 0 to 31: 0.5 · 31 = 15.5 gives 15 and 0.99 · 31 = 30.69
        // gives 30. Reading back returns p1 / 31, so 0.5 comes back as 15/31: the slider snaps to
        // the mode and does not keep the typed position.
        double a, p1;
    } sliders[] = {{1.0, 31}, {0.5, 15}, {0.0, 0}, {0.99, 30}};
    for (const Slider& s : sliders) {
        double a = s.a, b = 0.5, c = 0.5;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
        EXPECT_EQ(n.node->params[0], s.p1) << s.a;
        EXPECT_EQ(n.node->params[1], 16.0);
        EXPECT_EQ(n.node->params[2], 0.0);
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &a, &b, &c);
        EXPECT_DOUBLE_EQ(a, s.p1 / 31);
    }
    // The third parameter is a depth for modes 21 to 25 and an amplitude for the modes beside
    // them. The fractions show that the label follows the truncated mode: 20.9 is still mode 20
    // and 25.99 still mode 25.
    struct Label {
        double p1;
        const char* text;
    } labels[] = {{20.9, "Amplitude "}, {21, " Z Depth "}, {25.99, " Z Depth "}, {26, "Amplitude "}};
    for (const Label& l : labels) {
        // Written straight into params without a prepare message, so the label has to be worked
        // out from the current p1 when it is asked for.
        n.node->params[0] = l.p1;
        EXPECT_EQ(n.label(kMsgParam3), l.text) << l.p1;
    }
}

// The prepare message writes the raised radius back into params[1], so later readers see the floor
// and not the typed value. At x = 0.00004 the point lies on the ring of radius 4r, its distance is
// 0 and the result is r itself.
TEST(F31Shapes, RadiusIsRaisedToItsFloorWhichSetsRingAndCellSizes) {
    SpatialNode n(kF31, kShapes);
    n.set(6, 0, 1);  // torus around z of ring radius T = 4r
    EXPECT_EQ(n.node->params[1], 0.00001);
    EXPECT_DOUBLE_EQ(n.at(0.00004, 0, 0), 0.00001);
    n.set(6, -3, 1);
    EXPECT_EQ(n.node->params[1], 0.00001);
    // r = 0.1: 4r = 0.4 ≤ 0.5, so the discs use cells of 0.5 (c/4 = 0.125).
    n.set(18, 0.1, 1);
    // The cell is c = max(4r, 0.5) = 0.5, the bound 4.5c = 2.25 and the margin c/4 = 0.125. The
    // distance is therefore 7.875 and the result −7.775.
    EXPECT_DOUBLE_EQ(n.at(10, 0, 0), 0.1 - (10 - 2.25 + 0.125));
    // At x = 10 the point is inside the bound of 18, so the distance takes its minimum of c/4 = 1
    // before the margin is added.
    n.set(18, 1, 1);  // c = 4: B = max(10 − 18, 1) + 1
    EXPECT_DOUBLE_EQ(n.at(10, 0, 0), 1 - 2.0);
}

// Most rows follow (r − d) · A, positive inside the shape: the sphere has d = 5 from the 3-4-5
// triangle and gives (2 − 5) · 0.5 = −1.5. The rows with A = 0 on modes 21 to 24 matter most:
// there A is a depth, z counts as plain |z| and the sign turns to d − r, so a zero does not
// flatten the result as an amplitude would.
TEST(F31Shapes, PlainShapesAndSlabsAsTheTablesGiveThem) {
    struct Case {
        double mode, r, a, x, y, z, out;
        const char* what;
    } cases[] = {
        {0, 2, 0.5, 0, 3, 4, (2 - 5) * 0.5, "sphere"},
        {1, 1, 1, 3, 9, 4, 1 - 5, "cylinder along y"},
        {10, 1, 2, 0.5, -0.25, 0.75, (1 - 0.75) * 2, "cube"},
        {11, 1, 1, 0, 3, 0, 1 - 3, "rounded maximum far from the edges"},
        {11, 1, 1, 0, 0, 0, 1 - 2 * 0.3125 * 0.3125, "rounded maximum at the origin: m1 = 0.125, then k = 0.3125"},
        {12, 1, 1, 0, 10, 0, 1 - 2, "capped cylinder above 8"},
        {15, 1, 1, 0, 11, 4, 1 - 5, "domed column above 8"},
        {16, 1, 1, 30, 0, 0, -13, "bubbles on the plane, no cell beyond 5: −min(B, R − c/4)"},
        {19, 1, 1, 30, 0, 0, 1 - 13, "boxes on the plane, no cell beyond 5: r − B"},
        {17, 1, 1, 0, 40, 0, 1 - (40 - 18 + 1), "ball cluster beyond the bound 6c: r − B"},
        {21, 1, 1, 0, 0, 0, 1, "slab, A > 0: r − d"},
        {21, 1, -1, 0, 0, 0, -1, "slab, A ≤ 0 turns the sign"},
        {21, 1, 0, 0, 0, 2, 2 - 1, "slab, A = 0: plain |z|, d − r"},
        {22, 1, 0, 0, 0, 3, 3 - 1, "slab 22, A = 0"},
        {23, 0.25, 0, 0, 0, 2, 2 - 0.25, "square ring, A = 0"},
        {24, 1, 0, 0, 0, 5, 5 - 0.5, "round ring, A = 0: d − h"},
        {24, 1, 1, 4, 0, 0, 0.5, "round ring on its circle: h"},
        {27, 2, 1, 0, 8, 0, 1, "column at the foot of its dome: h − D"},
    };
    for (const Case& c : cases) {
        SpatialNode n(kF31, kShapes);
        n.set(c.mode, c.r, c.a);
        EXPECT_DOUBLE_EQ(n.at(c.x, c.y, c.z), c.out) << c.what;
    }
}

// Up to version 22 the stored radius is doubled on conversion, in the parameter and in each key
// alike: 1.5 becomes 3 and 0.25 becomes 0.5. Version 23 is the first left as it is. Doubling one
// without the other would make an animated radius jump against the still one.
TEST(F31Shapes, VersionTwentyTwoTreesHaveTheirRadiusDoubledOnce) {
    for (int16_t version : {int16_t(15), int16_t(22), int16_t(23)}) {
        SpatialNode n(kF31, kShapes);
        // The version has to be in the world before the convert message, because the handler
        // decides by it.
        n.world->version = version;
        n.node->params[1] = 1.5;
        for (auto& key : n.node->keyParams) key[1] = 0.25;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        const double f = version <= 22 ? 2 : 1;
        EXPECT_EQ(n.node->params[1], 1.5 * f) << version;
        for (auto& key : n.node->keyParams) EXPECT_EQ(key[1], 0.25 * f) << version;
    }
}

// The grid aims at the places where formulas break: r = 0, which is raised to its floor, A = 0
// with its separate depth case, the origin, and coordinates such as 1e250, whose square overflows
// a double. isfinite rejects NaN as well as infinity.
TEST(F31Shapes, EveryModeIsFiniteOrEmptyOverAGridOfPoints) {
    SpatialNode n(kF31, kShapes);
    for (int mode = 0; mode < 32; ++mode)
        for (double r : {0.0, 0.1, 2.0})
            for (double a : {-1.5, 0.0, 1.0}) {
                n.set(mode, r, a);
                for (double x : {-20.0, -0.3, 0.0, 1.7, 30.0})
                    for (double y : {-9.0, 0.0, 8.5, 21.0, 1e250})
                        for (double z : {-4.0, 0.0, 0.25, 1e200}) {
                            const double v = n.at(x, y, z);
                            EXPECT_TRUE(std::isfinite(v)) << mode << " at " << x << ", " << y << ", " << z;
                        }
            }
}

// Cells are centred on whole multiples of s, so (2s, −s, 7s) is a centre just like the origin and
// both give s/4 · A = 0.5 · 1.5 = 0.75. A face lies half a cell away, and z = −s/2 − 4s shows that
// it repeats on the negative side too. An amplitude of 0 must flatten every mode from 0 to 10.
TEST(F31Noises, CellCentresFacesAndZeroAmplitude) {
    SpatialNode n(kF31, kNoises);
    const double s = 2.0;
    n.set(3, s, 1.5);
    EXPECT_DOUBLE_EQ(n.at(0, 0, 0), s / 4 * 1.5);
    EXPECT_DOUBLE_EQ(n.at(2 * s, -s, 7 * s), s / 4 * 1.5);
    n.set(1, s, 1.5);
    EXPECT_DOUBLE_EQ(n.at(s / 2, 0, 0), -s / 4 * 1.5);
    EXPECT_DOUBLE_EQ(n.at(0.1, -0.2, -s / 2 - 4 * s), -s / 4 * 1.5);
    for (int mode = 0; mode <= 10; ++mode) {
        n.set(mode, 1.3, 0);
        for (double x : {-3.7, 0.0, 0.4, 11.0}) EXPECT_EQ(n.at(x, 0.7 * x + 0.1, -x), 0.0) << mode;
    }
}

// Unlike the shapes, which fall back to the sphere, this component draws nothing for a number
// outside 0 to 10. 65535 is in the list because it would turn into −1 if cut to a signed 16-bit
// value, and 10.9 because truncation still makes it the last mode.
TEST(F31Noises, ModesOutsideTheListGiveTheEmptySampleAndLabelMode) {
    SpatialNode n(kF31, kNoises);
    for (double p1 : {11.0, 12.5, -1.0, 1e9, 65535.0}) {
        n.set(p1, 1, 1);
        EXPECT_EQ(n.at(0.3, 0.2, 0.1), gINFINITY) << p1;
        EXPECT_EQ(n.label(kMsgParam1), "Mode ");
    }
    n.set(10.9, 1, 1);
    EXPECT_EQ(n.label(kMsgParam1), "Cut boxes ");
    EXPECT_TRUE(std::isfinite(n.at(0.3, 0.2, 0.1)));
    n.set(kNaN, 1, 1);  // NaN draws mode 0
    EXPECT_EQ(n.label(kMsgParam1), "Rods ");
}

// The mode slider is truncated onto 0 to 10, and the size slider spans up to 64 and reads back
// unchanged at its end.
TEST(F31Noises, SlidersAndTheCellSizeFloor) {
    SpatialNode n(kF31, kNoises);
    EXPECT_EQ(n.node->modeListKind, 1);
    EXPECT_EQ(n.node->rangeClass[0], 4);
    struct Slider {
        double a, p1;
    } sliders[] = {{1.0, 10}, {0.5, 5}, {0.0, 0}};
    for (const Slider& s : sliders) {
        double a = s.a, b = 1, c = 0;
        SendHandlerMessage(n.node.get(), kMsgSetFromSliders, &a, &b, &c);
        EXPECT_EQ(n.node->params[0], s.p1);
        EXPECT_EQ(n.node->params[1], 64.0);
        EXPECT_EQ(n.node->params[2], -4.0);
        SendHandlerMessage(n.node.get(), kMsgReadSliders, &a, &b, &c);
        EXPECT_DOUBLE_EQ(a, s.p1 / 10);
        EXPECT_DOUBLE_EQ(b, 1.0);
    }
    // 0.000009 is just under the floor of 0.00001, so all three sizes are raised to it. The centre
    // of a cell then gives s/4 = 0.0000025 in mode 3.
    for (double p2 : {0.0, -2.0, 0.000009}) {
        n.set(3, p2, 1);
        EXPECT_EQ(n.node->params[1], 0.00001) << p2;
        EXPECT_DOUBLE_EQ(n.at(0, 0, 0), 0.0000025);
    }
}

TEST(F31Noises, RandomBlocksOfAnEmptyNeighbourhoodGiveMinusS) {
    // A permutation in which every cell around the origin hashes to a
    // selector of 7 (no block): first-level entries 1023, 0 and 1 lead to
    // second-level entries whose values lead to outer entries ≡ 7 (mod 8).
    SpatialNode n(kF31, kNoises);
    // The table is rebuilt in place in this node's own world, so other tests keep their noise. A
    // value of −1 marks an entry not yet assigned, and used records the values already given out.
    uint32_t* perm = n.world->tables.perm;
    std::vector<int> value(1024, -1);
    std::vector<bool> used(1024, false);
    // Refuses to fill an entry or use a value twice, which keeps the table a permutation. A failed
    // ASSERT inside a lambda leaves the lambda alone and not the test, though it still marks the
    // test as failed.
    const auto put = [&](int entry, int v) {
        ASSERT_EQ(value[entry & 1023], -1) << entry;
        ASSERT_FALSE(used[v]) << v;
        value[entry & 1023] = v;
        used[v] = true;
    };
    // The three values lie 100 apart so that the second-level entries around them, 98 to 100, 199
    // to 201 and 299 to 301, do not overlap.
    const int first[3] = {100, 200, 300};  // P(a & 1023) for a = −1, 0, 1
    int outer = 7, second = 0;
    for (int a = -1; a <= 1; ++a) put(a, first[a + 1]);
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
            // Steps of 10 leave room for the offsets added next, which run from −2 to +1. The
            // shift by 9 yields −1 for a negative coordinate and 0 for the others, so a = −1, b =
            // −1 lands on 100 − 1 − 1 = 98.
            const int h2 = 600 + 10 * second++;
            put(first[a + 1] + (a >> 9) + b, h2);
            for (int c = -1; c <= 1; ++c) {
                const int e = (h2 + (b >> 9) + c) & 1023;
                if (value[e] == -1) {
                    // Outer values run 7, 15, 23 and so on, each with its low three bits set,
                    // which is the selector for no block. They end at 215 for 27 cells and miss
                    // 100 and 200, since those are not 7 modulo 8.
                    put(e, outer);
                    outer += 8;
                }
            }
        }
    // The remaining entries get the smallest values still free, so the table ends up holding each
    // of 0 to 1023 once.
    int next = 0;
    for (int e = 0; e < 1024; ++e) {
        if (value[e] != -1) continue;
        while (used[next]) ++next;
        value[e] = next;
        used[next] = true;
    }
    for (int e = 0; e < 1024; ++e) perm[e] = static_cast<uint32_t>(value[e]);
    // The extra entry repeats the first, so a lookup at 1024 agrees with one wrapped to 0.
    perm[1024] = perm[0];
    const KVtables* t = &n.world->tables;
    // Confirms through the real hash that all 27 cells around the origin are empty. Without this
    // check, a change to the hash would show up below as a puzzling wrong density.
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
            for (int c = -1; c <= 1; ++c) ASSERT_EQ(lattice_H3(t, a, b, c) & 7u, 7u);
    // With no block nearby the answer is −s · A = −2.5, a bounded value in place of a distance to
    // nothing.
    n.set(7, 2.0, 1.25);
    EXPECT_EQ(n.at(0.1, -0.2, 0.05), -2.0 * 1.25);
}

// Recomputes the mode from its definition and compares it at points on both sides of zero. The
// sample points avoid cell borders, where rounding could pick another cell.
TEST(F31Noises, CellPlanesHashTheCellWithZFirst) {
    SpatialNode n(kF31, kNoises);
    const double s = 1.0;
    n.set(8, s, 2);
    const KVtables* t = &n.world->tables;
    for (double x : {0.1, 3.3, -7.2})
        for (double y : {0.2, -1.4})
            for (double z : {0.3, 5.45}) {
                // Adding half a cell before the floor centres cell 0 on the origin: 3.3 falls in
                // cell 3 with lx = 0.3, and −7.2 in cell −7 with lx = −0.2.
                const auto cell = [&](double v) { return int32_t(std::floor((v + s / 2) / s)); };
                const int32_t i = cell(x), j = cell(y), k = cell(z);
                const double lx = x - s * i, ly = y - s * j, lz = z - s * k;
                // Starts as the distance to the nearest face of the cell. The plane chosen by the
                // hash can bring it down but not up.
                double d = s / 2 - std::max({std::fabs(lx), std::fabs(ly), std::fabs(lz)});
                const double q = s / 4;
                // The order of the 17 distances is part of the rule, since the hash picks by
                // index: moving an entry changes which cells get which cut. Entries 2 and 14 are
                // the same pair of planes, so two remainders lead to it.
                const double e[17] = {std::fabs(lx - q), std::fabs(lx + q), std::min(std::fabs(lx + q), std::fabs(ly + q)),
                                      std::fabs(lx), std::fabs(ly - q), std::fabs(ly + q), std::fabs(ly), std::fabs(lz - q),
                                      std::fabs(lz + q), std::fabs(lz), std::fabs(std::max(lx, ly)),
                                      std::fabs(std::max(lz, -ly)), std::fabs(std::max(ly, -lx)),
                                      std::fabs(std::max(-ly, -lz)), std::min(std::fabs(lx + q), std::fabs(ly + q)),
                                      std::min(std::fabs(lx + q), std::fabs(lz + q)),
                                      std::min(std::fabs(ly + q), std::fabs(lz + q))};
                // The hash takes the cell as k, j, i. Passing i first would choose a different
                // plane for most cells while still looking plausible.
                d = std::min(d, e[lattice_H3(t, k, j, i) % 17]);
                // The result is positive within s/16 of a face or of the chosen plane and negative
                // further away, then scaled by the amplitude 2.
                EXPECT_DOUBLE_EQ(n.at(x, y, z), (s / 16 - d) * 2) << x << ", " << y << ", " << z;
            }
}

// 3e9 with s = 0.5 means cell 6e9, beyond the range of a 32-bit index, and s = 0 is raised to the
// floor and makes the cell number larger still. The value there need not be meaningful, but it
// must be finite.
TEST(F31Noises, EveryModeIsFiniteOverAGridOfPointsAndCellSizes) {
    SpatialNode n(kF31, kNoises);
    for (int mode = 0; mode <= 10; ++mode)
        for (double s : {0.0, 0.5, 3.0})
            for (double a : {-4.0, 1.0}) {
                n.set(mode, s, a);
                for (double x : {-20.0, -0.3, 0.0, 1.7, 3e9})
                    for (double y : {-9.0, 0.0, 8.5, 1e250})
                        for (double z : {-4.0, 0.25, -3e9}) {
                            const double v = n.at(x, y, z);
                            EXPECT_TRUE(std::isfinite(v)) << mode << " at " << x << ", " << y << ", " << z;
                        }
            }
}
