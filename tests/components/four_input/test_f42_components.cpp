// The f42 components that do not iterate: values, the family's empty test,
// and the edge cases their descriptions list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/family_tables.h"
#include "four_input_fixture.h"
#include "noise/crystal_circle_maps.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(F42Components, ValuesAndEdgeCasesByComponent) {
    const double inf = gINFINITY;
    // Z is (x, y) and C is (z, w). Distance divide uses D = p1·|C|² + p2, so 1·25 − 25 = 0 empties
    // and 0.5·2 + 1 = 2 halves Z. The blended max takes d as half the difference of the two
    // inputs, so 1 against 2π + 1 is d = −π. In abs & minimum the turned C is (−2, −1), so the
    // smaller magnitudes against (−3, 5) are 2 and 1, each then multiplied by p1 = 2.
    const PairCase cases[] = {
        {0, 2, 0, 0, 1, 2, 3, 4, 8, 12, "add"},
        {0, 1, 0, 0, 1, 1e250, 3, 4, 4, 1e250 + 4, "y untested"},
        {0, 1, 0, 0, -1e250, 0, 0, 0, inf, inf, "x at the lower bound"},
        {0, 1, 0, 0, 0, 0, 1e250, 0, inf, inf, "z at the upper bound"},
        {0, 1, 0, 0, 0, 0, -1e250, 1e250, -1e250, 1e250, "z's lower bound and w untested"},
        {1, 0, 0, 0, 1, 2, 3, 4, 3 - 8, 4 + 6, "multiply"},
        {2, 0, 0, 0, 1, 2, 3, 4, (3 + 8) / 25.0, (6 - 4) / 25.0, "divide"},
        {2, 0, 0, 0, 1, 2, 0, 0, 0, 0, "divide by zero gives zero"},
        {3, 0.5, 0, 0, 20, -20, 1, 1, 10, 0.5, "blended max beyond ±π"},
        {3, 0.5, 0, 0, 2, 2, 2, 2, 1, 1, "blended max at d = 0: the middle of the blend"},
        {3, 0.5, 0, 0, 1, 7, 2 * kPi + 1, 7 - 2 * kPi, kPi + 0.5, 3.5, "d = −π gives z·(1 − b), d = π gives y·b"},
        {4, 1, -25, 0, 3, 4, 3, 4, inf, inf, "distance divide at D = 0 empties"},
        {4, 1, -25, 0, 0, 0, 3, 4, inf, inf, "0/0 empties"},
        {4, 0.5, 1, 0, 3, 4, 1, 1, 3 / 2.0, 4 / 2.0, "distance divide"},
        {5, 1.7, 0, 0, 1, 2, 3, 4, 3, 4, "interpolate above 1: C"},
        {5, -0.2, 0, 0, 1, 2, 3, 4, 1, 2, "interpolate below 0: Z"},
        {5, 0.25, 0, 0, 1, 2, 3, 4, 1.5, 2.5, "interpolate"},
        {6, 0.5, 2, 0, 0, 0, 0, 0, 0, 0, "exp field at the origins"},
        {8, 2, kPi / 2, 0, -3, 5, 1, -2, 2 * 2, 2 * 1, "abs & minimum, C turned by −π/2"},
        {9, 0.5, 0, 0, 2, 3, 4, 5, 4, 7.5, "real multiply"},
        {12, 1, 0, 0, 1, 2, 3, 2.5, 3, 2.5, "y compare: w < y + p1 gives C"},
        {12, 1, 0, 0, 1, 2, 3, 3, 1, 2, "y compare otherwise Z"},
        {13, 0, 0, 0, 3, 4, 0, 5, 3, 4, "distance compare tie gives Z"},
        {13, 0, 0, 0, 3, 4, 0, 6, 3, 4, "C farther: Z"},
        {13, 0, 0, 0, 3, 4, 0, 4, 0, 4, "Z farther: C"},
        {14, 0, 0, 0, -1, 7, 3, 4, 3, 4, "split space: C for x < 0"},
        {14, 0, 0, 0, 0, 7, 3, 4, 0, 7, "Z for x ≥ 0"},
        {15, 1, 0.25, 0, 1, 8, 5, 4, 2, 5, "min <-> max"},
        {16, 2, 1, 0, 1, 1, 3, 4, 1 + 1.2, 1 + 1.6, "add normalized: C at length p1"},
        {16, 2, 0, 0, 1, 1, 3, 4, 7, 9, "normalize 0: Z + p1·C"},
        {23, 0, 0, 0, 1, 2, 3, 4, 1, 4, "x from Z, y from C"},
        {24, 0, 0, 1, 1.5, -2.5, 0.3, 0.7, 1.5, -2.5, "Mondrian displace 0: Z"},
        {25, 0, 0, 0, 3, 4, 0, 5, 0, 5, "split 4, all norms equal: C"},
        {25, 1, 1, 0, 3, 4, 10, 10, 2, 3, "split 4: the nearest corner"},
        {26, 2, 1, 0, 1, 2, 3, 4, 2 - 2 + 3, 4 + 1 + 4, "N·Z + C"},
        {30, 1, 0, 0, 0.5, 0.5, 3, 4, 0.5, 0.5, "inside the disk: Z"},
        {30, 1, 0, 0, 1, 0.5, 3, 4, 3, 4, "outside: C"},
        {30, 1, -1, 0, 1, 0.5, 3, 4, 1, 0.5, "offset moves the disk"},
    };
    expect_pair_cases(kF42, cases);
}

// The four inputs stay the same throughout, so the pixel position alone moves the result from C at
// the centre to Z outside the radius.
TEST(F42Components, RadialInterpolateFollowsThePixelPosition) {
    FourInputNode n(kF42, 10);
    n.set(1, 0, 0);  // radius 8
    n.set_master(0, 0);
    FourInputNode::Pair o = n.pair(1, 2, 3, 4);
    EXPECT_EQ(o.a, 3);
    EXPECT_EQ(o.b, 4);
    // The pixel lies at distance 10, and 10/8 = 1.25 is past the rim, so Z comes through unblended
    // and can be compared exactly.
    n.set_master(6, 8);  // r = 10/8
    o = n.pair(1, 2, 3, 4);
    EXPECT_EQ(o.a, 1);
    EXPECT_EQ(o.b, 2);
    // Half way between C and Z: (1 + 3)/2 = 2 and (2 + 4)/2 = 3.
    n.set_master(0, 4);  // r = 0.5, s = 0.5
    o = n.pair(1, 2, 3, 4);
    EXPECT_DOUBLE_EQ(o.a, 2);
    EXPECT_DOUBLE_EQ(o.b, 3);
}

// Rebuilds the expected output from CristalMap itself, once for (x, y) and once for (z, w), and
// keeps the pair with the smaller returned distance. A tie goes to the first.
TEST(F42Components, FacetMixTakesTheNearerCrystal) {
    FourInputNode n(kF42, 11);
    n.set(0.5, 1.25, 1.5);
    const KVtables* t = &n.world->tables;
    int first = 0, second = 0;
    for (int i = 0; i < 200; ++i) {
        const double x = i * 0.37 - 3, y = i * 0.11, z = 5 - i * 0.23, w = i * 0.07 - 2;
        double a1, b1, a2, b2;
        const double d1 = CristalMap(t, x * 1.5, y * 1.5, &a1, &b1, 1.25);
        // The second crystal gets its own last argument, 0.75·1.25 + 97.5 = 98.4375, so equal
        // input pairs need not give the same facet.
        const double d2 = CristalMap(t, z * 1.5, w * 1.5, &a2, &b2, 0.75 * 1.25 + 97.5);
        const FourInputNode::Pair o = n.pair(x, y, z, w);
        // p1 = 0.5 scales the outputs by π. The factor is formed before it is multiplied in, and
        // the comparison below is exact, so regrouping the product could change the last bit.
        const double k = 2 * kPi * 0.5;
        EXPECT_EQ(o.a, k * (d1 <= d2 ? a1 : a2));
        EXPECT_EQ(o.b, k * (d1 <= d2 ? b1 : b2));
        (d1 <= d2 ? first : second)++;
    }
    // Without these two counts the loop would also pass if every point fell to the same crystal,
    // leaving the other branch untested.
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
}

// The larger of the two counters decides by its parity: odd gives C, even gives Z. Counters 1 and
// 2 give 2 and so Z, while 5 and 2 give 5 and so C.
TEST(F42Components, AlternateSplitTakesTheLargerLoopCounter) {
    struct Case {
        // Whether the node gets a tree of its own, and the counter values placed in that tree and
        // in the main one.
        bool ownTree;
        int16_t own, main;
        bool c;
    };
    // A second world stands in for the node's own tree. It is declared outside the loop so that it
    // outlives each node pointing to it.
    TestWorld inner;
    for (Case k : {Case{true, 0, 0, false}, Case{true, 3, 0, true}, Case{true, 1, 2, false},
                   Case{true, 5, 2, true}, Case{false, 0, 7, true}, Case{false, 0, 4, false}}) {
        SCOPED_TRACE(testing::Message() << k.ownTree << " " << k.own << " " << k.main);
        FourInputNode n(kF42, 27);
        // With no tree the main counter decides alone, as in the last two cases: 7 gives C and 4
        // gives Z.
        n.node->tree = k.ownTree ? static_cast<smalltree*>(inner.get()) : nullptr;
        // The counters are kept per lane, so index 2 has to match the final argument of the at and
        // out calls below.
        inner->loopCounters[2] = k.own;
        n.world->loopCounters[2] = k.main;
        n.at(1, 2, 3, 4, 0, 2);
        EXPECT_EQ(n.out(0, 2), k.c ? 3 : 1);
        EXPECT_EQ(n.out(1, 2), k.c ? 4 : 2);
        // x belongs to Z, yet an empty x empties the output even in the cases where C is chosen.
        n.at(1e250, 2, 3, 4, 0, 2);
        EXPECT_EQ(n.out(0, 2), gINFINITY);
    }
}

TEST(F42Components, SplitSpaceConversionResetsTheAngleOfVersion15Trees) {
    for (int16_t version : {int16_t(15), int16_t(16)}) {
        FourInputNode n(kF42, 14);
        n.node->params[1] = 1.25;
        // The keyed copies start from a value different from the parameter's, so a conversion that
        // copied one over the other would show up.
        for (auto& key : n.node->keyParams) key[1] = 0.5;
        n.world->version = version;
        SendHandlerMessage(n.node.get(), kMsgConvert);
        // Version 15 sets both the parameter and every keyed copy to 0. Version 16 must leave 1.25
        // and 0.5 as they were.
        const double want = version == 15 ? 0.0 : 1.25;
        EXPECT_EQ(n.node->params[1], want) << version;
        for (auto& key : n.node->keyParams) EXPECT_EQ(key[1], version == 15 ? 0.0 : 0.5) << version;
    }
}

TEST(F42Components, AddNormalizedClampsNormalizeToOneOnPreparation) {
    FourInputNode n(kF42, 16);
    n.set(2, 3, 0);
    // Only the upper side is limited: 3 comes down to 1, while the negative value further on stays
    // as stored.
    EXPECT_EQ(n.node->params[1], 1.0);
    n.set(2, -0.5, 0);
    EXPECT_EQ(n.node->params[1], -0.5);  // no normalisation, kept
    // With no normalisation the result is Z + p1·C, so 1 + 2·3 = 7. Normalised fully, C would have
    // length 2 and the output would be 1 + 1.2 = 2.2.
    const FourInputNode::Pair o = n.pair(1, 1, 3, 4);
    EXPECT_EQ(o.a, 7);
    // NaN has to behave like no normalisation, giving the same 7 as the negative value and not an
    // empty or NaN output.
    n.set(2, kNaN, 0);
    EXPECT_EQ(n.pair(1, 1, 3, 4).a, 7);
}
