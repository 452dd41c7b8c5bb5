// The iterated complex maps of f42: their edge cases, their bounded counts
// (Recursion from files or typing, the lane's octave count) and the values
// they give where a formula would divide by zero or overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "four_input_fixture.h"

namespace {

// Used both as a Recursion and as a stored parameter. A NaN fails every ordered comparison and is
// unequal to itself, so the tests below check it through isnan, r == r or a ternary, not through
// EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(F42ComplexMaps, EdgeCasesByComponent) {
    const double inf = gINFINITY;
    // Two squarings take 2 to 4 and then 16, so |Z|² is 16² = 256, and the divisor 4 is 2². The
    // first case that uses it has Z = 2, so it expects 2·v2.
    const double v2 = std::log(256.0) / 4;  // escape value of Z = (2, 0) after two steps
    // Each row holds the id, p1 to p3, Z = (x, y), C = (z, w), the two wanted outputs and a note.
    // Recursion n means n + 1 applications: in the bounded row Recursion 5 squares 0.9 six times,
    // which gives 0.9^64. The cubic escape rows go 2, 8, 512, and 512² is the 262144 under the
    // logarithm.
    const PairCase cases[] = {
        {17, 0, 1, 0, 1e5, 0, 0, 0, 1e10, 0, "Z² + C, Recursion 0: Z1 however large"},
        {17, 1, 1, 0, 2, 0, 0, 0, v2 * 2, 0, "Recursion 1: escaped after Z2, v·Z"},
        {17, 5, 0, 0, 2, 1, 0.5, 0, 2, 1, "slope 0: exactly Z"},
        {17, 5, 1, 0, 0.9, 0, 0, 0, std::pow(0.9, 64), 0, "bounded orbit: Z_(n+1), the iterate the test stops at"},
        {17, 0, 1, 0, 0, 1e200, 0, 0, inf, inf, "|Z|² beyond the empty value"},
        {18, 0, 1, 0, 1, 1, 0.5, 0, -1.5, 2, "Z³ + C, Recursion 0: Z1"},
        {18, 1, 1, 0, 2, 0, 0, 0, std::log(262144.0) / 6, std::log(262144.0) / 6, "Z³ + C escaped, p3 = 0: v on both"},
        {18, 1, 1, 1, 2, 0, 0, 0, std::log(262144.0) / 6 * 2, 0, "p3 = 1: v·Z"},
        {19, 0, 0, 0, 0, 0, 1, 1, 0, 0, "C(Z + 1/Z) at Z = 0: (0, 0)"},
        {19, -1, 0, 0, 0.5, 3, 1, 1, 0.5, 3, "negative Recursion: Z"},
        {19, 0, 0, 0, 2, 0, 1, 0, 2.5, 0, "one step"},
        {21, 0, 0, 0, 0, 0, 100.0001, 0, inf, inf, "C e^Z stops above 100"},
        {21, 0, 0, 0, 0, 0, -1000, 0, -1000, 0, "but not at −1000"},
        {21, -2, 0, 0, 0.25, 0.5, 5, 5, 0.25, 0.5, "negative Recursion: Z"},
        {22, 0, 1, 0, 0.5, 0, 1, 0, std::sin(0.5), 0, "C sin Z, one step"},
        {22, -1, 1, 0, 0.5, 0.25, 1, 0, 0.5, 0.25, "negative Recursion: Z"},
        {22, 3, 1, 0, 0, 1000, 1, 0, inf, inf, "runaway sinh empties"},
        {28, 1.3, 0, 0.5, 1, 2, 3, 4, 1 - 1 + 3, 2 - 0.5 + 4, "Moebius, p2 = 0: Z + shift + C"},
        {29, 0, 0, 0, 3, -2, 1, 1, 2, 1, "power 0: (1, 0) + C"},
        {29, 0, 0, 0, 0, 0, 1, 1, 2, 1, "power 0 at Z = 0 too"},
        {29, -1, 0, 0, 0, 0, 1, 2, 1, 2, "power −1 at Z = 0: 1/Z = 0, so C"},
        {29, -2, 0, 0, 0, 0, 1, 2, inf, inf, "power −2 at Z = 0 empties"},
        {29, -0.5, 0, 0, 0, 0, 1, 2, inf, inf, "power −0.5 at Z = 0 empties"},
        {29, -1, 0, 0, 2, 0, 1, 2, 1.5, 2, "1/Z + C"},
        {29, 3, 0, 0, 1, 1, 0, 0, -2, 2, "Z³"},
        {29, -2, 0, 0, 0, 1, 0, 0, -1, 0, "Z⁻²"},
        {29, 0.5, 0, 0, 4, 0, 0, 0, 2, 0, "polar form"},
    };
    expect_pair_cases(kF42, cases);
}

// Runs one point through two nodes, one holding an extreme Recursion and one holding the count it
// must act as. No formula value is needed here, since equal step counts give equal bits. Component
// 21 stops at 64 steps where the others stop at 128, and a large negative value behaves like −1.
TEST(F42ComplexMaps, RecursionIsClampedAtUseAndNaNCountsAsZero) {
    struct Case {
        short id;
        // The Recursion as stored, and the in-range value that must give the same outputs.
        double odd, same;
    };
    // Points that stay bounded, so every step counts.
    for (Case c : {Case{17, 1e9, 128}, Case{17, kNaN, 0}, Case{17, 1e300, 128}, Case{18, 5e4, 128},
                   Case{19, 32767.5, 128}, Case{21, 1e6, 64}, Case{21, kNaN, 0}, Case{22, 1e9, 128},
                   Case{19, -1e9, -1}}) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " Recursion " << c.odd);
        FourInputNode a(kF42, c.id), b(kF42, c.id);
        a.set(c.odd, 1, 0);
        b.set(c.same, 1, 0);
        const FourInputNode::Pair oa = a.pair(0.1, 0.05, -0.2, 0.3), ob = b.pair(0.1, 0.05, -0.2, 0.3);
        EXPECT_EQ(oa.a, ob.a);
        EXPECT_EQ(oa.b, ob.b);
        // EXPECT_EQ would fail on NaN even when the parameter is untouched, so this case needs
        // isnan.
        if (std::isnan(c.odd)) {
            EXPECT_TRUE(std::isnan(a.node->params[0]));  // the parameter stays
        } else {
            // The bound applies to the count taken for the evaluation and is not written back, so
            // the stored value survives.
            EXPECT_EQ(a.node->params[0], c.odd);
        }
    }
}

TEST(F42ComplexMaps, CubicOuterOffsetIsRaisedToZeroOnPreparation) {
    for (double p3 : {-0.5, 0.0, kNaN, 0.3}) {
        FourInputNode n(kF42, 18);
        n.set(0, 1, p3);
        // The comparison is false for NaN as well as for −0.5 and 0, so these three expect 0 while
        // 0.3 is kept.
        EXPECT_EQ(n.node->params[2], p3 > 0 ? p3 : 0.0) << p3;
    }
}

TEST(F42ComplexMaps, ComplexMap4DCountsTheLaneOctavesBetweenTwoAndTwoHundred) {
    FourInputNode n(kF42, 7);
    n.set(0.5, 3.9, 0);
    // Changes the octave count and evaluates the same point again, so a difference between two
    // results can come from the count alone.
    auto run = [&](int16_t octaves) {
        n.set_octaves(octaves);
        return n.pair(0.3, -0.4, 0.7, 0.2);
    };
    // The two ends of the allowed range serve as references: 0, −5 and 1 must match the run with
    // 2, and 32000 the run with 200.
    const FourInputNode::Pair two = run(2), hundreds = run(200);
    for (int16_t o : {int16_t(0), int16_t(-5), int16_t(1)}) EXPECT_EQ(run(o).a, two.a) << o;
    EXPECT_EQ(run(32000).a, hundreds.a);
    // C = 0 gives C′ = 0; the map never divides by zero.
    const FourInputNode::Pair zero = n.pair(0, 0, 0, 0);
    // The octave count is still 32000 from the last run, so the zero point is tried at the upper
    // bound.
    EXPECT_TRUE(std::isfinite(zero.a) && std::isfinite(zero.b));
}

TEST(F42ComplexMaps, EscherFoldsThePlainSquareAndStaysEmptyWhenEscapingAtOnce) {
    FourInputNode n(kF42, 20);
    n.set(0, 0, 1);
    // C = 0, R = 1: ζ ← ζ², ζ′/R; cell of x = 0 starts at ζ = (−1 + 2·0.5, …) = 0.
    const FourInputNode::Pair origin = n.pair(0, 0, 0, 0);
    EXPECT_EQ(origin.a, 0.0);
    EXPECT_EQ(origin.b, 0.0);
    // A start point with |ζ²|² > R⁴ escapes at once: both outputs stay empty.
    const double edge = 2 * 3.141592653589793 * 0.49;  // u = 0.99: ζ = (0.98, …)
    const FourInputNode::Pair out = n.pair(edge, edge, 0, 0);
    EXPECT_EQ(out.a, gINFINITY);
    EXPECT_EQ(out.b, gINFINITY);
}

TEST(F42ComplexMaps, EscherRadiusZeroOrNaNIsFlooredAndTheParameterKept) {
    for (double r : {0.0, -0.0, kNaN, 1e-9, -1e-9}) {
        SCOPED_TRACE(r);
        FourInputNode n(kF42, 20);
        n.set(0.25, 0, r);
        // False for NaN alone, which could not pass the equality below. −0.0 does pass, as it
        // compares equal to 0.0.
        if (r == r) {
            EXPECT_EQ(n.node->params[2], r);
        }
        // Points at and very near the cell's centre are mixed with ordinary ones, because a tiny
        // radius matters most where ζ is small too.
        for (double x : {0.0, 1e-7, 0.3, -2.0}) {
            const FourInputNode::Pair o = n.pair(x, 0.5 * x, 0.1, 0.2);
            EXPECT_FALSE(std::isnan(o.a) || std::isnan(o.b));
            EXPECT_TRUE(std::isfinite(o.a) && std::isfinite(o.b)) << o.a << " " << o.b;
        }
    }
}

TEST(F42ComplexMaps, FarCellsAndOverflowsGiveEmptyNeverNaN) {
    // One parameter set serves all these ids. 128 is the highest Recursion the iterating maps 17,
    // 18, 19 and 22 accept, lies above the 64 of component 21, and is the power in 29.
    for (short id : {short(7), short(17), short(18), short(19), short(20), short(21), short(22), short(28), short(29)}) {
        FourInputNode n(kF42, id);
        n.set(128, -2, 1);
        // 1e150 can still be squared but its cube overflows, while 1e249 overflows when squared
        // although it lies inside the ±1e250 input bounds.
        for (double v : {3e9, -3e9, 1e150, -1e150, 1e249}) {
            // The empty value is itself a finite double, so isfinite accepts an emptied output and
            // rejects NaN and a true infinity.
            const FourInputNode::Pair o = n.pair(v, -v, v, v);
            EXPECT_TRUE(std::isfinite(o.a) && std::isfinite(o.b)) << id << " at " << v;
        }
        // y and w are untested: ±1e250 reaches the formulas (and Escher's cells).
        for (double v : {1e250, -1e250}) {
            // x and z stay small on purpose: 1e250 in either would trigger the empty test and the
            // formulas would not see the large y and w.
            const FourInputNode::Pair o = n.pair(0.5, v, 0.25, v);
            EXPECT_TRUE(std::isfinite(o.a) && std::isfinite(o.b)) << id << " at " << v;
        }
    }
}
