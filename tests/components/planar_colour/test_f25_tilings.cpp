// The f25 symmetry tilings: the descriptions' edge cases, the write-backs,
// the packing routine's results, the Escher disk's inversion count, the
// sector table of Rotate N and the guards on counts, divisors and centres.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "components/planar/f22_components.h"
#include "components/planar_colour/f25_components.h"
#include "engine/eval_fixture.h"
#include "f25_fixture.h"
#include "platform/temp_block.h"

namespace {

constexpr double E = gINFINITY;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Document colour 2 as outputs 3 to 5 carry it. Two tests expect it: the packing row whose point
// leaves right at once, and the random disk with zero octaves.
const double kC2[3] = {F25Node::unit(128), F25Node::unit(64), F25Node::unit(0)};

constexpr short kTilingIds[] = {3, 6, 10, 11, 12, 17, 19, 20, 21, 22, 25, 26, 27, 28, 29};

// Writes the count into the record of each lane, so it holds whichever lane evaluates the block.
// Callers send the prepare message afterwards, before they evaluate.
void set_octaves(F25Node& n, int16_t octaves) {
    for (LaneRecord& lane : n.world->lanes) lane.fractal.octaves = octaves;
}

}  // namespace

TEST(F25Tilings, EdgeCasesOfTheDescription) {
    struct Case {
        const char* what;
        short id;
        double p[3];  // NaN: the default
        double x, y;
        double want[5];  // NaN: not checked
    };
    const double d = kNaN;
    const double b16 = F25Node::unit(16);
    // Some rows can be checked by hand. Tiles shifts by its period: 2.25 − 2 = 0.25 and −1.75 + 2
    // = 0.25. Mirror Tiles reflects about x = 1: 2 − 1.25 = 0.75. Outer Mirror N with p2 = 2
    // reflects about x = −2: −4 + 5 = 1. The disk inversion gives 0.5 / 0.25 = 2.
    const Case cases[] = {
        {"Tiles keep (0.25, 0.25)", 3, {d, d, d}, 0.25, 0.25, {0.25, 0.25, d, d, d}},
        {"Tiles repeat every 2 in x and y", 3, {d, d, d}, 2.25, -1.75, {0.25, 0.25, d, d, d}},
        {"Mirror Tiles mirror the odd cell", 6, {d, d, d}, 1.25, 0, {0.75, 0, d, d, d}},
        {"Polar Space maps (0, −1) to (−3, 0)", 20, {d, d, d}, 0, -1, {-3, 0, d, d, d}},
        {"Outer Mirror N reflects (−5, 0) to (1, 0), blue", 17, {0, 2, 1}, -5, 0, {1, 0, 0, 0, b16}},
        {"Outer Mirror N leaves (−1, 0), black", 17, {0, 2, 1}, -1, 0, {-1, 0, 0, 0, 0}},
        {"Outer Mirror N with no mirrors leaves the point", 17, {0, 2, 0}, -5, 3, {-5, 3, 0, 0, 0}},
        {"Escher Disk Tile is infinite outside its limit disk", 27, {d, d, d}, 4, 0, {E, E, 0, 0, 0}},
        {"Random disk packing: leaving right at once is document colour 2", 21, {64, 0, 0}, 3, 0,
         {3, d, kC2[0], kC2[1], kC2[2]}},
        {"Disk Modulo X inverts inside its disk", 26, {d, d, d}, 0.5, 0, {2, 0, d, d, d}},
        {"Disk Modulo X leaves the outside black", 26, {d, d, d}, 1, 0.9, {1, 0.9, d, d, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        F25Node n(c.id);
        for (int k = 0; k < 3; ++k)
            if (!std::isnan(c.p[k])) n.node->params[k] = c.p[k];
        // The parameters were written straight into the node, so the handler has to prepare again
        // before at5 evaluates with them.
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        const F25Node::Out o = n.at5(c.x, c.y);
        for (int k = 0; k < 5; ++k)
            if (!std::isnan(c.want[k])) {
                EXPECT_NEAR(o[k], c.want[k], 1e-12) << "output " << k + 1;
            }
    }
}

// The prepare message corrects the stored parameter itself, so the node shows the value in use.
// Out-of-range values must change (5.9 is cut to 5, 1 is raised to 2 or 3) and values already
// allowed, such as 7.5, 40 and 9, must stay as typed. The index param counts from 0, so 1 means
// p2.
TEST(F25Tilings, WriteBacksOfMessageEight) {
    struct Case {
        short id;
        int param;
        double typed, stored;
    };
    const Case cases[] = {
        {20, 0, 1, 2},     {22, 0, -5, 2},  {20, 0, 7.5, 7.5},  // the polar pair raise p1 to 2
        {12, 1, 5.9, 5},   {12, 1, 40, 40},                      // Spiral Polar Tile stores trunc p2
        {27, 0, 1, 3},     {27, 0, 9, 9},                        // Escher Disk Tile raises p1 to 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " p" << c.param + 1 << " = " << c.typed);
        F25Node n(c.id);
        n.node->params[c.param] = c.typed;
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_EQ(n.node->params[c.param], c.stored);
    }
}

TEST(F25Tilings, OuterMirrorKeepsItsModeZeroOrOneAndTakesDegrees) {
    F25Node n(17);
    for (int32_t mode : {0, 1, 3}) {
        // The defaults message keeps the mode but reduces it to 0 or 1: 3 becomes 1. The mode is
        // therefore set again after the loop, before the parameters.
        n.node->optionMode = mode;
        SendHandlerMessage(n.node.get(), kMsgDefaults);
        EXPECT_EQ(n.node->optionMode, mode == 0 ? 0 : 1);
    }
    // A mirror turned by 90 degrees (p3 = 1): the band now bounds y.
    n.node->optionMode = 1;
    n.set(90, 2, 1);
    // With p2 = 2 the point (0, 5) is reflected about y = 2: 4 − 5 = −1, while x stays 0.
    const F25Node::Out o = n.at5(0, 5);
    EXPECT_NEAR(o[0], 0, 1e-12);
    EXPECT_NEAR(o[1], -1, 1e-12);
}

TEST(F25Tilings, EscherDiskColoursTheOddTiles) {
    F25Node n(27);
    for (int circles : {3, 4, 5, 6}) {
        n.set(circles, 0, 0);
        // The work record is read after set, because the circle count, centres and radii in it
        // follow from p1. The reference below uses these same numbers, so it tests the iteration
        // and the colours, not the geometry.
        const F25EscherWork& w = *work_as<F25EscherWork>(n.node.get());
        ASSERT_EQ(w.n, circles);
        const int N = n.world->lanes[0].fractal.octave_count();
        int odd = 0, even = 0;
        // The step 0.0625 is an exact binary fraction, so the grid has 49 values from −1.5 to 1.5
        // on each axis without drift.
        for (double x = -1.5; x <= 1.5; x += 0.0625) {
            for (double y = -1.5; y <= 1.5; y += 0.0625) {
                // The reference: count the inversions pass by pass.
                double X = x * w.Rpi, Y = y * w.Rpi;
                // Points outside the limit disk are skipped: the component answers them with empty
                // coordinates and black, which the table of edge cases covers.
                if (X * X + Y * Y >= w.R2) continue;
                int count = 0;
                for (int pass = 0; pass < N; ++pass) {
                    // One pass inverts in at most one circle, the first that holds the point. The
                    // break then lets the next pass start again from circle 0 with the moved
                    // point, so the count never exceeds N.
                    for (int i = 0; i < w.n; ++i) {
                        const double dx = X - w.centre[i][0], dy = Y - w.centre[i][1], d2 = dx * dx + dy * dy;
                        // A point exactly on a centre has d2 = 0 and is left alone, which avoids
                        // the division by zero. Otherwise the distance d becomes r2 / d: with r2 =
                        // 4, a point at distance 1 moves to distance 4.
                        if (w.r2 > d2 && d2 > 0) {
                            X = w.centre[i][0] + dx * w.r2 / d2;
                            Y = w.centre[i][1] + dy * w.r2 / d2;
                            ++count;
                            break;
                        }
                    }
                }
                const F25Node::Out o = n.at5(x, y);
                const bool isOdd = count % 2 != 0;
                (isOdd ? odd : even)++;
                // Parity sets outputs 3 and 4, and the count modulo 4 sets output 5. Five
                // inversions, for example, give 8, 8 and 4.
                EXPECT_EQ(o[2], isOdd ? 8.0 : 0.0) << x << ", " << y;
                EXPECT_EQ(o[3], o[2]);
                EXPECT_EQ(o[4], 4.0 * (count % 4));
            }
        }
        // The grid must meet both parities for each circle count, or half of the colour rule would
        // pass untested.
        EXPECT_GT(odd, 0);
        EXPECT_GT(even, 0);
    }
}

TEST(F25Tilings, EscherDiskTurnsEvenAndOddTilesByTheirRotations) {
    F25Node n(27);
    n.set(3, 0, 0);
    const F25Node::Out plain = n.at5(0.1, 0.05);  // the middle tile: no inversion, even
    // Black in output 5 confirms that the point lies in a tile with an even count, so the rotation
    // of the even tiles applies to it.
    ASSERT_EQ(plain[4], 0.0);
    // p2 turns the even tiles and is given in radians: π/2 takes (x, y) to (−y, x). p3 = 1 is set
    // as well and must not affect this even tile.
    n.set(3, kPi / 2, 1);
    const F25Node::Out turned = n.at5(0.1, 0.05);
    EXPECT_NEAR(turned[0], -plain[1], 1e-12);
    EXPECT_NEAR(turned[1], plain[0], 1e-12);
}

TEST(F25Tilings, RandomDiskpackReachesEveryResultWithinItsStepLimit) {
    // Sign tables of all-positive and all-negative signs, points on a grid.
    double plus[32], minus[32];
    for (int k = 0; k < 32; ++k) {
        plus[k] = 0.5;
        minus[k] = -0.5;
    }
    std::set<long> seen;
    for (const double* table : {plus, minus}) {
        for (long n : {0L, 3L, 16L, 200L}) {
            for (double x = -3; x <= 3; x += 0.125) {
                for (double y = -3; y <= 3; y += 0.125) {
                    double X = x, Y = y;
                    // The routine never returns a negative count, so −7 left in place would show a
                    // return that forgot to write it.
                    long count = -7;
                    const long code = randomDiskpack(&X, &Y, table, n, &count);
                    ASSERT_GE(code, -1);
                    ASSERT_LE(code, 3);
                    EXPECT_GE(count, 0);
                    // Every return ends a step at most one past the limit.
                    EXPECT_LE(count, n + 1);
                    EXPECT_TRUE(std::isfinite(X) && std::isfinite(Y));
                    seen.insert(code);
                }
            }
        }
    }
    // Comparing the whole set demands that each of the five codes was reached somewhere on the
    // grid, beyond the range checks inside the loop.
    EXPECT_EQ(seen, (std::set<long>{-1, 0, 1, 2, 3}));
    // Leaving right in the first cycle: result 0, count 0, the moved point written back.
    double X = 3, Y = 0;
    long count = -1;
    EXPECT_EQ(randomDiskpack(&X, &Y, plus, 16, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(X, 3.0);
    EXPECT_EQ(Y, -0.5);
    // A point stuck on the far left stops at the limit instead of looping.
    double L = kNaN, M = 0;
    // L is NaN, for which every ordered comparison is false, so only the step limit can end the
    // run: code −1, with the count equal to the limit of 5.
    EXPECT_EQ(randomDiskpack(&L, &M, minus, 5, &count), -1);
    EXPECT_EQ(count, 5);
}

TEST(F25Tilings, RandomDiskWithoutOctavesStandsAtTheStartOfItsRamp) {
    F25Node n(21);
    set_octaves(n, 0);
    // The octave count was written into the lanes directly, so the node is prepared again before
    // its parameters are set and the same point as in the packing row is evaluated.
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    n.set(64, 0, 0);
    const F25Node::Out o = n.at5(3, 0);
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(o[2 + c], kC2[c]);
    // Other points must also stay free of NaN when the ramp has no steps to run over.
    for (double x : {0.0, 0.3, -2.0})
        for (int c = 0; c < 5; ++c) EXPECT_FALSE(std::isnan(n.at5(x, 0.1)[c]));
}

TEST(F25Tilings, RotateNTurnsEachOfItsSectorsOntoTheFirst) {
    F25Node n(28);
    cpalette& palette = n.world->tables.palette;
    // The palette is filled before set, so that the sector table is built from these two colours.
    palette.count = 2;
    palette.colours[0] = {255, 40, 0, 0};
    palette.colours[1] = {255, 240, 200, 100};
    n.set(3, 0, 1);
    // The sector table lives in auxMemory. Without it the node gives empty samples and the
    // comparisons below would mean nothing.
    ASSERT_NE(n.node->auxMemory, nullptr);
    const cpalette& pal = f25_palette(n.node.get());
    for (int i = 0; i < 3; ++i) {
        // The middle of sector i (φ from the negative y axis) takes colour i at full strength.
        const double phi = (i + 0.5) * 2 * kPi / 3;
        const double x = std::sin(phi), y = -std::cos(phi);
        double P[3];
        // Three sectors spread over the palette at 0, 0.5 and 1, so the middle one takes the blend
        // halfway between the two colours.
        f25_palette_at(pal, i / 2.0, P);
        const F25Node::Out o = n.at5(x, y);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(o[2 + c], P[c] * F25Node::unit(1), 1e-12);
        // Every sector middle lands on the same point.
        const F25Node::Out first = n.at5(std::sin(kPi / 3), -std::cos(kPi / 3));
        EXPECT_NEAR(o[0], first[0], 1e-12);
        EXPECT_NEAR(o[1], first[1], 1e-12);
        // Near the sector's edge the colour darkens.
        const double edge = i * 2 * kPi / 3 + 0.01;
        const F25Node::Out dark = n.at5(std::sin(edge), -std::cos(edge));
        // The sum is compared because a single channel can be 0 in both colours: the first palette
        // colour has no green or blue.
        EXPECT_LT(dark[2] + dark[3] + dark[4], o[2] + o[3] + o[4]);
    }
}

TEST(F25Tilings, RotateNReplacesItsTableAndEmptiesWithoutOne) {
    F25Node n(28);
    const F25Node::Out good = n.at5(0.4, 0.7);
    // Makes the next temporary block allocation fail. The counter falling back to 0 shows that the
    // handler did ask for a block. The old table must be gone as well, so that no stale sectors
    // are drawn, and the next prepare must restore the same outputs exactly.
    tTempBlockFailures = 1;
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    EXPECT_EQ(tTempBlockFailures, 0);
    EXPECT_EQ(n.node->auxMemory, nullptr);
    EXPECT_TRUE(n.empty_at(0.4, 0.7));
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    const F25Node::Out again = n.at5(0.4, 0.7);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(again[c], good[c]);
}

TEST(F25Tilings, MultiPerlinAnswersAsTheF22ComponentAndShowsItsDisplacement) {
    F25Node f25(10);
    PlanarNode f22(kF22, 48);
    for (short m : {short(kMsgName), short(0), short(1), short(2)}) EXPECT_EQ(f25.label(m), f22.label(m));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f25.node->params[k], f22.node->params[k]);
    EXPECT_EQ(f25.node->optionKind, f22.node->optionKind);
    EXPECT_EQ(f25.node->rareMutation, f22.node->rareMutation);
    for (int32_t mode : {0, 1}) {
        f25.node->optionMode = f22.node->optionMode = mode;
        f25.set(1, 2, 3);
        f22.set(1, 2, 3);
        // Both nodes' work memory is read as the f22 type, so the f25 component has to keep that
        // layout. The comparisons are exact because the two should run the same arithmetic.
        const F22MultiPerlinWork& a = *work_as<F22MultiPerlinWork>(f25.node.get());
        const F22MultiPerlinWork& b = *work_as<F22MultiPerlinWork>(f22.node.get());
        EXPECT_EQ(a.A, b.A);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.F, b.F);
        const F25Node::Out o = f25.at5(0.3, 0.7);
        const PlanarNode::Point p = f22.point_at(0.3, 0.7);
        EXPECT_EQ(o[0], p.x);
        EXPECT_EQ(o[1], p.y);
    }
    // Amplitude 0: the input point, black.
    f25.node->optionMode = 0;
    // The colour follows the displacement, so with nothing moved outputs 3 to 5 are exactly 0.
    f25.set(0, 2, 1);
    const F25Node::Out o = f25.at5(0.3, 0.7);
    EXPECT_EQ(o[0], 0.3);
    EXPECT_EQ(o[1], 0.7);
    for (int c = 2; c < 5; ++c) EXPECT_EQ(o[c], 0.0);
    // Frequency 0 takes the handler's lowest frequency: finite.
    f25.set(1, 2, 0);
    for (int c = 0; c < 5; ++c) EXPECT_TRUE(std::isfinite(f25.at5(0.3, 0.7)[c]));
}

// Typed or file values at and beyond every slider end, NaN and infinities,
// at the origin, circle centres, cell borders and saturated cells: counts
// and divisors stay in range, no output is NaN (a sample is a number or
// empty), and sanitizer builds see no read outside a table.
TEST(F25Tilings, AnyParameterAndPointGivesNumbersOrEmpty) {
    const double values[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0, -1, 1, 2.5, 3, 6, 7, 11, 13, 17, 40, -4.5, -100};
    // 3e9 lies beyond the signed 32-bit range, so a cell number converted to such an integer
    // without a limit would overflow. 1e-300 squares to 0, which tests divisions by a squared
    // radius.
    const double points[][2] = {{0, 0},     {1, 0},     {-1, 0},     {0, 1},       {0, -1},        {0.5, 0.5},
                                {-0.5, 2},  {1e-300, 0}, {3e9, -3e9}, {-3e9, 3e9}, {1e249, -1e249}, {-1e249, 1e249},
                                {0.25, 0}};
    for (short id : kTilingIds) {
        F25Node n(id);
        set_octaves(n, 16);
        for (int k = 0; k < 3; ++k) {
            for (double v : values) {
                SCOPED_TRACE(testing::Message() << "id " << id << " p" << k + 1 << " = " << v);
                // The defaults come back before each value, so only one parameter is odd at a time
                // and a failure names its cause.
                SendHandlerMessage(n.node.get(), kMsgDefaults);
                n.node->params[k] = v;
                SendHandlerMessage(n.node.get(), kMsgPrepare);
                for (const auto& p : points) {
                    const F25Node::Out o = n.at5(p[0], p[1]);
                    for (int c = 0; c < 5; ++c) ASSERT_FALSE(std::isnan(o[c])) << p[0] << ", " << p[1] << " output " << c;
                }
            }
        }
    }
}

TEST(F25Tilings, OriginAndCentresGiveFiniteOutputsWithDefaults) {
    for (short id : kTilingIds) {
        SCOPED_TRACE(id);
        F25Node n(id);
        // The last point is subnormal: its square is 0 and its reciprocal is beyond the range of a
        // double, so it tests more than the plain origin does.
        for (const auto& p : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 0.5}, {-2.0, 0.0}, {2.0, 2.0}, {0.0, -1e-310}}) {
            const F25Node::Out o = n.at5(p.first, p.second);
            // Outputs 1 and 2 of id 27 are exempt because the Escher disk is empty outside its
            // limit disk. Its colours must still be finite.
            for (int c = 0; c < 5; ++c)
                if (id != 27 || c > 1) {
                    EXPECT_TRUE(std::isfinite(o[c])) << p.first << ", " << p.second << " " << c;
                }
        }
    }
}

TEST(F25Tilings, EmptyXEmptiesAllFiveOutputs) {
    for (short id : kTilingIds) {
        SCOPED_TRACE(id);
        F25Node n(id);
        // An ordinary evaluation first leaves numbers in the outputs, so the empty samples that
        // follow have to overwrite them.
        n.at5(0.3, 0.2);
        EXPECT_TRUE(n.empty_at(E, 0.5));
        EXPECT_TRUE(n.empty_at(kNaN, 0.5));
        EXPECT_TRUE(n.empty_at(0.5, kNaN));
        EXPECT_TRUE(n.empty_at(0.5, kInf));
    }
}
