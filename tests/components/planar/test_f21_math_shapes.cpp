// " Math tools #" and " Shapes #": every operation, the edge cases of their
// description, the loop counter of modes 26 and 27, modes outside the lists,
// the shape profiles and staircases, the radius floor, and the seven cell
// procedures of the shapes as a table of cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "components/family_tables.h"
#include "components/planar/shape_cells.h"
#include "noise/cell_procedures.h"
#include "planar_fixture.h"

namespace {

// Checks two kF21 components, ids 61 and 62, and the cell procedures behind some of the shapes. In
// both components p1 selects the operation or shape, so most tests are tables of modes, inputs and
// expected values run on a fresh or re-prepared node. Evaluation goes through the fixture's lane
// 0, while the cell procedures are called directly with a locally built permutation table. The
// constant below is the lowest cell index, used there because its magnitude does not fit in
// int32_t.
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();

// Writes a stale value into every output sample of lane 0.
void stale(PlanarNode& n) {
    // Without this marker, a block that evaluation skipped could still hold an earlier result and
    // pass the comparison.
    for (double& v : n.node->lanes[0].outputs[0]) v = 123.0;
}

}  // namespace

TEST(F21MathTools, EveryOperationAndTheEdgeCases) {
    struct Case {
        double p1;
        int16_t counter;
        double x, y, expected;
    };
    // This is 0.5, so the blended rows land halfway between their ends. Mode 11 at (2, 10) gives
    // 10 + 0.5·(2 - 10) = 6; at x = -1 it gives y, and at x = 5 it gives x.
    const double s = 0.5 * 0.5 * (3 - 2 * 0.5);  // smoothstep(0.5)
    const Case cases[] = {
        {0.5, 0, 3, 2, 1},  // the default p1 is mode 0
        {0, 0, 3, 2, 1}, {1, 0, 3, 2, -1}, {2, 0, 3, 2, 6}, {3, 0, 3, 2, 1.5}, {4, 0, 3, 2, 2.0 / 3},
        {5, 0, 3, 2, std::atan(2.0 / 3)}, {6, 0, 3, 2, std::atan(1.5)},
        {7, 0, 1, 0, kPi / 2}, {7, 0, -1, 0, 3 * kPi / 2}, {7, 0, 0, 1, kPi},
        {8, 0, 3, 4, 5}, {9, 0, 3, 4, 0.2}, {10, 0, 3, 4, 0.5 / 5.0625},
        {11, 0, 2, 10, 10 + s * (2 - 10)}, {11, 0, -1, 10, 10}, {11, 0, 5, 10, 5},
        {12, 0, 2, 10, 2 + s * 8}, {12, 0, -1, 10, -1}, {12, 0, 4, 10, 10},
        {13, 0, 4, 3, 12 + s * (4 - 12)}, {13, 0, -1, 3, -3}, {13, 0, 8, 3, 8},
        {14, 0, 4, 3, 4 + s * (12 - 4)}, {14, 0, -1, 3, -1}, {14, 0, 8, 3, 24},
        {15, 0, 3, -5, -1}, {16, 0, 0.5, 1, 1}, {16, 0, 3.5, 1, 0.5},
        {17, 0, 3, -2, 0}, {17, 0, -3, 2, 0}, {17, 0, 3, 2, 6},
        {18, 0, 3, 2, 2}, {19, 0, 3, 2, 3}, {20, 0, 3, 2, 6}, {21, 0, 3, 2, 0}, {22, 0, 3, 2, 1},
        {23, 0, 3, 2, 5}, {24, 0, 3, 2, 4},
        {25, 0, -200, 3, 3}, {25, 0, 0, 0, std::log(2.0)}, {25, 0, 1, 2, std::log(std::exp(1.0) + std::exp(2.0))},
        {26, 0, 1, 0, 1}, {26, 0, 0, 0, 0.0625}, {26, 0, -1, 0, 0},          // h = 1
        {26, 1, 0, 0, 0.5 * 0.0625}, {26, 2, 0, 0, 0.25 * 0.0625},          // h = 0.5, 0.25
        {26, 1, 0.2, 0, 0.2}, {26, 2, -0.2, 0, 0},
        {26, 1022, 0, 0, std::ldexp(1.0, -1022) * 0.0625}, {26, 2000, 0.3, 0.2, 0.3}, {26, 2000, 0.1, 0.2, 0.2},
        {27, 0, 3, 2, 1.5}, {27, 1, 3, 2, 0.75}, {27, 2, 3, 2, 0.375}, {27, -3, 3, 2, 3},
        {28, 0, -8, 1.0 / 3, -2}, {28, 0, 5, -1, 1}, {28, 0, -5, -1, -1}, {28, 0, 2, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.p1 << " counter " << c.counter << " at " << c.x << ", " << c.y);
        PlanarNode n(kF21, 61);
        n.set(c.p1, -1, -1);
        // The counter lives in the tree, per lane, and not in the node's parameters. It halves the
        // blend width of mode 26: at (0, 0), counters 0, 1 and 2 give 0.0625, 0.03125 and
        // 0.015625. Mode 27 halves its quotient the same way: 3/2 gives 1.5, 0.75, 0.375. At 2000
        // the width has vanished and mode 26 is a plain maximum.
        n.node->tree->loopCounters[0] = c.counter;
        EXPECT_NEAR(n.at(c.x, c.y), c.expected, 1e-12);
        // Empty has to be tested before the arithmetic. In mode 3, for example, 3 divided by an
        // empty y would come out near 0 and look like an ordinary result.
        EXPECT_EQ(n.at(gINFINITY, c.y), gINFINITY);
        EXPECT_EQ(n.at(c.x, gINFINITY), gINFINITY);
    }
}

TEST(F21MathTools, ModesOutsideTheListAndResultsWithNoValueAreEmpty) {
    PlanarNode n(kF21, 61);
    // 29 and -1 lie just outside the list. 40000 does not fit in int16_t and ±1e300 fits no
    // integer type, where a plain conversion from double would be undefined, so these values check
    // that p1 is limited before it becomes a mode number.
    for (double p1 : {29.0, -1.0, 1e300, -1e300, 40000.0}) {
        n.set(p1, -1, -1);
        stale(n);
        n.at(1, 2);
        // The whole block is read because at() returns the first sample alone.
        for (double v : n.node->lanes[0].outputs[0]) EXPECT_EQ(v, gINFINITY) << p1;
    }
    // 0/0 and its arc tangents at the origin.
    for (double p1 : {3.0, 4.0, 5.0, 6.0, 7.0, 27.0}) {
        n.set(p1, -1, -1);
        EXPECT_EQ(n.at(0, 0), gINFINITY) << p1;
    }
    // A quotient by 0 stays the infinity it is.
    n.set(3, -1, -1);
    // The expected value is the IEEE infinity, which differs from the finite gINFINITY used for
    // empty samples. NaN is what turns into empty, not an infinite quotient.
    EXPECT_EQ(n.at(1, 0), std::numeric_limits<double>::infinity());
}

// With v = 1 - d/R, R = p2 and height p3, mode 1 at d = 1 gives 8·(1 - 1/2) = 4. Beyond the
// radius, option 0 stops at 0, while option 1 carries on below it: d = 3 gives v = -0.5 and a
// result of -4.
TEST(F21Shapes, DisksProfilesAndBounds) {
    struct Case {
        double p1, p2, p3;
        uint8_t option;
        double d, expected;
    };
    const Case cases[] = {
        {1, 2, 8, 0, 0, 8}, {1, 2, 8, 0, 1, 4}, {1, 2, 8, 0, 2, 0}, {1, 2, 8, 0, 3, 0}, {1, 2, 8, 1, 3, -4},
        {0, 2, 8, 1, 3, -8 * 0.25},        // −(1 − d/R)² outside the radius
        {0, 2, 8, 0, 1, 8 * 0.25},         // v²
        {2, 2, 8, 0, 1, 8 * 0.75},         // (2 − v)·v
        {3, 2, 8, 0, 1, 8 * std::sqrt(0.75)},
        {4, 2, 8, 0, 1, 8 * 0.5},          // smoothstep(0.5)
        {5, 2, 8, 0, 0, 8},                // a level of the staircase
        {5, 2, 8, 1, 3.25, -5},            // s = −2.0: v exactly (floor division, fraction 0)
        {6, 2, 16, 1, 3.25, -10},
        {8, 2, 8, 0, 1, 4},                // rounded square, |x| far from the diagonal
        {25, 2, 8, 0, 1, 8 * 0.25},        // star along an axis: u = 0.5, u²
        {25, 2, 8, 1, 3, 8 * -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.p1 << " option " << int(c.option) << " at " << c.d);
        PlanarNode n(kF21, 62);
        // Set before set(), whose prepare message then sees the option together with the
        // parameters.
        n.node->optionMode = c.option;
        n.set(c.p1, c.p2, c.p3);
        EXPECT_NEAR(n.at(c.d, 0), c.expected, 1e-12);
        // Modes 0 to 6 depend on the distance from the centre alone, so the same d along negative
        // y must agree. The square and star rows are checked along x.
        if (c.p1 <= 6) {
            EXPECT_NEAR(n.at(0, -c.d), c.expected, 1e-12);
        }
    }
}

TEST(F21Shapes, RadiusFloorIsWrittenBack) {
    PlanarNode n(kF21, 62);
    n.set(1, 0.00001, 8);
    // The point lies 0.000005 from the centre, half the floor radius, so the disk has a value of
    // about 4 there. A point outside would give 0 for any tiny radius and prove nothing.
    const double ref = n.at(0.000003, 0.000004);
    for (double p2 : {0.0, -3.0, std::nan("")}) {
        n.set(1, p2, 8);
        // Preparing replaces the parameter itself, so a later reader of params[1] sees the floor
        // and not the 0, negative or NaN that was set.
        EXPECT_EQ(n.node->params[1], 0.00001) << p2;
        EXPECT_EQ(n.at(0.000003, 0.000004), ref) << p2;
    }
}

TEST(F21Shapes, CubeIsAFifteenCellSquareWithEighthCellRamps) {
    PlanarNode n(kF21, 62);
    n.set(26, kPi, 2);
    const double w = 12 / (1.125 * kPi);
    // Inverts the shape's mapping from plane to cells: w is the number of cells per unit for a
    // radius of π, and 0.4375 is the offset of the cell grid. X is then a cell coordinate, and the
    // fixed y puts the sample on row 0.
    auto at = [&](double X) { return n.at((X + 0.4375) / w, 0.4375 / w); };
    struct Case {
        double X, expected;
    };
    // The ramp fills the first eighth of a cell: from 7 to 7.125 the height falls from 2 to 0,
    // passing 1 at 7 + 1/16. On the left it rises from -8 to -7.875, so the square spans 15 cells.
    for (Case c : {Case{0, 2}, Case{7, 2}, Case{7 + 1.0 / 16, 1}, Case{7.125, 0}, Case{7.5, 0}, Case{-7.875, 2},
                   Case{-8 + 1.0 / 16, 1}, Case{-8, 0}, Case{-20, 0}})
        EXPECT_NEAR(at(c.X), c.expected, 1e-9) << c.X;
}

TEST(F21Shapes, ModesBelowZeroAreEmptyAndEveryOtherModeDraws) {
    PlanarNode n(kF21, 62);
    for (double p1 : {-1.0, -1e300}) {
        n.set(p1, kPi, 8);
        stale(n);
        n.at(0.1, 0.2);
        for (double v : n.node->lanes[0].outputs[0]) EXPECT_EQ(v, gINFINITY) << p1;
    }
    // Runs through modes 0 to 31 with both options on one node, so a mode that depended on
    // leftovers from the previous one would be exposed to them here.
    for (double p1 = 0; p1 <= 31; ++p1)
        for (uint8_t option : {uint8_t(0), uint8_t(1)}) {
            n.node->optionMode = option;
            n.set(p1, kPi, 8);
            EXPECT_TRUE(std::isfinite(n.at(0.01, 0.02))) << p1;
            EXPECT_NE(n.at(0.01, 0.02), 0.0) << p1;  // every shape stands at its centre
        }
}

TEST(F21Shapes, CellProceduresAsATableOfCells) {
    KVtables t{};
    // 7 is odd and so shares no factor with 1024, which makes the map one-to-one. Entry 1024
    // repeats entry 0 (both 3), so a lookup one past the end wraps around.
    for (uint32_t k = 0; k <= 1024; ++k) t.perm[k] = (7 * k + 3) & 1023;  // a permutation with known entries
    // The mask also folds negative indexes into the table: -2 reads entry 1022.
    auto P = [&](int32_t k) { return t.perm[k & 1023]; };
    struct Case {
        CellValueProc proc;
        const char* name;
        int32_t i, j;
        double param, expected;
    };
    // The kLowest rows expect 0 from the square and building shapes: an absolute value that
    // overflowed and stayed negative would pass a test such as |i| ≤ 7 and wrongly give 1. The
    // first cluster row works in blocks of four cells, 5 >> 2 = 1 and 9 >> 2 = 2: P(2) = 17, P(1 +
    // 17) = 129, and 129/4096 + 0.5625 is about 0.594. Swapping i and j changes the hash but not
    // the falloff, which follows the larger block distance.
    const Case cases[] = {
        {TEKcube, "cube", 7, -7, 0, 1}, {TEKcube, "cube", 8, 0, 0, 0}, {TEKcube, "cube", kLowest, 0, 0, 0},
        {TEKbuildA, "A", 7, 7, 0, 1}, {TEKbuildA, "A", 8, 5, 0, 0.75}, {TEKbuildA, "A", -5, 8, 0, 0.75},
        {TEKbuildA, "A", 9, -2, 0, 0.5}, {TEKbuildA, "A", 9, 3, 0, 0}, {TEKbuildA, "A", kLowest, 0, 0, 0},
        {TEKbuildB, "B", 6, -6, 0, 1}, {TEKbuildB, "B", 7, 4, 0, 0.75}, {TEKbuildB, "B", 7, 5, 0, 0.125},
        {TEKbuildB, "B", 11, 2, 0, 0.133}, {TEKbuildB, "B", 8, 8, 0, 0.125}, {TEKbuildB, "B", 9, 9, 0, 0},
        {TEKbuildB, "B", 0, kLowest, 0, 0},
        {TEKbuildC, "C", 0, 0, 0, 1.5 + 0.28125}, {TEKbuildC, "C", 5, 5, 0, 1.5}, {TEKbuildC, "C", 6, -6, 0, 0.75},
        {TEKbuildC, "C", 8, 8, 0, 0.25}, {TEKbuildC, "C", 10, 11, 0, 0.25}, {TEKbuildC, "C", 6, 0, 0, 0.78125},
        {TEKbuildC, "C", -20, 0, 0, 0.03125}, {TEKbuildC, "C", 24, 0, 0, 0}, {TEKbuildC, "C", 8, 2, 0, 0.75},
        {TEKbuildC, "C", kLowest, kLowest, 0, 0},
        {TEKbuildD, "D", 3, 3, 0, 1}, {TEKbuildD, "D", 0, 0, 0, 1.05}, {TEKbuildD, "D", 7, -3, 0, 0.5},
        {TEKbuildD, "D", 7, 1, 0, 0.55}, {TEKbuildD, "D", 20, -1, 0, 0.05}, {TEKbuildD, "D", 8, 8, 0, 0},
        {TEKbuildD, "D", kLowest, 2, 0, 0},
        {TEKpyr, "pyramid", 8, 12, 0.5, 1 - 0.5 * std::sqrt(13.0)},
        {TEKpyr, "pyramid", kLowest, kLowest, 1, 1 - std::sqrt(2.0) * 536870912.0},
        // The cluster: row through the permutation, column added.
        {TEKCluster, "cluster", 5, 9, 0.125, P(1 + 0 + P(2)) / 4096.0 - 0.75 * (2 * 0.125 - 1)},
        {TEKCluster, "cluster", 9, 5, 0.125, P(2 + 0 + P(1)) / 4096.0 - 0.75 * (2 * 0.125 - 1)},
        {TEKCluster, "cluster", -5, 3000, 0.25,
         P(uint32_t(-2) + uint32_t(750 >> 9) + P(750)) / 4096.0 - 0.75 * (750 * 0.25 - 1)},
        {TEKCluster, "cluster", kLowest, kLowest, 1,
         P(uint32_t(kLowest >> 2) + uint32_t((kLowest >> 2) >> 9) + P(kLowest >> 2)) / 4096.0 -
             0.75 * (536870912.0 - 1)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.proc(&t, c.i, c.j, c.param), c.expected, 1e-12) << c.name << " at " << c.i << ", " << c.j;
}
