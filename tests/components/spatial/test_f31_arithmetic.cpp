// The f31 arithmetic, blend, mixing, packing and wave components and the
// f31 compiled-tree holder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/family_tables.h"
#include "components/planar/planar_names.h"
#include "engine/evaluation/compiled_trees.h"
#include "engine/eval_fixture.h"
#include "noise/crystal_circle_maps.h"
#include "noise/gradient_noise.h"
#include "spatial_fixture.h"

namespace {

// Stands for the empty sample, both as an input and as an expected result, so the case tables stay
// narrow.
constexpr double E = gINFINITY;

}  // namespace

// The ids sit below, just past and far past the bound ones. With the parameters setFunc leaves, 1
// + 2 + 3 = 6 is the plain sum of the inputs, and an empty x empties the whole sum instead of
// entering it as a number.
TEST(F31Family, UnknownIdsBindAffineAndKeepTheirId) {
    for (short id : {short(0), short(58), short(200), short(-1)}) {
        SpatialNode n(kF31, id);
        EXPECT_EQ(n.node->id, id);
        EXPECT_EQ(n.label(kMsgName), " Ax+By+Cz");
        EXPECT_EQ(n.node->inputKind, 14);
        EXPECT_EQ(n.at(1, 2, 3), 6.0);
        EXPECT_EQ(n.at(E, 2, 3), E);
    }
    SpatialNode holder(kF31, kHolderId);
    EXPECT_EQ(holder.node->lockMask, 2);
    EXPECT_TRUE(has_holder_mark(holder.node.get()));
}

// The length byte 3 and the value 42 are marks: a handler that answered messages 0 to 2 would
// overwrite one of them. The loop over params checks that each default is −1 on a component that
// takes no parameters.
TEST(F31Family, DistanceAnswersOnlyItsNameAndDefaults) {
    for (short id : {short(3), short(27)}) {
        SpatialNode n(kF31, id);
        EXPECT_EQ(n.node->paramCount, 0);
        n.world->labelBuffer[0] = 3;
        double a = 42;
        for (short m = 0; m <= 2; ++m) SendHandlerMessage(n.node.get(), m, &a);
        EXPECT_EQ(n.world->labelBuffer[0], 3);  // labels untouched
        EXPECT_EQ(a, 42.0);
        for (double p : n.node->params) EXPECT_EQ(p, -1.0);
    }
}

// One row per (component, parameters, point): the Parts' formulas.
TEST(F31Arithmetic, FormulasAndEdgeCases) {
    // A parameter of −1 in a row is one its formula does not use. In the overflow row, multiplying
    // x · y first would give infinity, and infinity · 0 is NaN, so the expected 0 pins how the
    // product is formed. The norm row divides D = 1·3 + 2·4 + 0·0 = 11 by N = 5, while below 1/128
    // the divisor stays at 1/128, which is where the factor 128 comes from.
    struct Case {
        short id;
        double p1, p2, p3, x, y, z, out;
        const char* what;
    } cases[] = {
        {2, 2, -1, -1, 2, 3, 0.5, 6, "x * y * z"},
        {2, 1, -1, -1, 1e200, 1e250, 0, 0, "x * y * z: 0 times an overflow is 0, not NaN"},
        {3, -1, -1, -1, 3, 0, 4, 5, "distance"},
        {13, 1.5, -1, -1, -1, 4, 2, 6, "max"},
        {20, 0.4, 0.3, -0.3, 0, 0, 0, 0, "norm at the origin: 128·0"},
        {20, 1, 0, 0, 0.005, 0, 0, 128 * 0.005, "norm below 1/128: 128·D"},
        {20, 1, 2, 0, 3, 4, 0, 11.0 / 5, "D/N"},
        {21, 0.25, 2, -1, 4, 8, 3, (0.75 * 4 + 0.25 * 8) * 5, "(x:y)*z"},
        {32, 2, -1, -1, 3, 4, 5, 24 - 5, "x*y + z"},
        {8, 0.5, -1, -1, 2, 10, 0.25, 4, "z Blend, p1 = 0.5: linear in z"},
        {8, 0.25, -1, -1, 2, 10, 0.5, 4, "z Blend leans to x"},
        {8, 1, -1, -1, 2, 10, 0, 10, "z Blend, p1 = 1: y"},
        {8, 0.75, -1, -1, 2, 10, 0, 6, "z Blend: z + (2p1 − 1)(1 − z)"},
        {7, 1, 1, 0, -1, 0, 0, 0.625, "z Circles: f = 1 at a negative whole number, tri = 0"},
        {7, 1, 1, 0, -0.25, 0, 0, 0.125, "z Circles: f = 0.75 below 0, d = 0.5"},
        {40, 0, 4, 2, 3, 5, 0, 3, "Displace by alt at altitude p1: z + x"},
        {40, 0, 4, 2, -3, 5, 0, 0, "Displace by alt never lowers z"},
        {40, 0, 4, 2, 3, 5, 7, 7 + 5, "Displace by alt above p2 + range: + y"},
        {41, 0, 4, 2, 3, 5, 0, 3, "Blend by alt at p1: x"},
        {41, 0, 4, 2, 3, 5, 2.5, 2.5, "Blend by alt between: z"},
        {41, 0, 4, 2, 3, 5, 8, 5, "Blend by alt above: y"},
        {4, 2, 0, 0, 1, 2, 3, 0, "Sin x*Sin y*Sin z at frequency 0"},
        {5, 2, 0, 1, 0, 0, 0, 0, "Sin x+Sin y+Sin z at the origin"},
        {6, 1, 0, 2, 0, 0, 0, 0, "z Sin shader at the origin"},
    };
    // Each row gets a fresh node, because set() replaces the parameters of a node and a shared one
    // would also keep the previous component's binding.
    for (const Case& c : cases) {
        SpatialNode n(kF31, c.id);
        n.set(c.p1, c.p2, c.p3);
        EXPECT_NEAR(n.at(c.x, c.y, c.z), c.out, 1e-12) << c.what;
    }
}

// The zeros hit the cell size p1 of component 7 and the range p3 of 40 and 41, which would
// otherwise be divided by. NaN needs its own row: it fails every ordered comparison, so a floor
// written as "if below, raise" would let it through.
TEST(F31Arithmetic, ParameterDivisorsAreFlooredAwayFromZero) {
    struct Case {
        short id;
        double p1, p2, p3;
    } cases[] = {{7, 0, 1, 0}, {11, -2.125, 1, 0}, {40, 0, 4, 0}, {41, 0, 4, 0}, {40, 0, 4, std::nan("")}};
    for (const Case& c : cases) {
        SpatialNode n(kF31, c.id);
        n.set(c.p1, c.p2, c.p3);
        for (double x : {0.0, 0.3, -2.0}) EXPECT_TRUE(std::isfinite(n.at(x, 0.2 * x, 1.5))) << c.id << " at " << x;
    }
}

TEST(F31Arithmetic, CirclesDrawDiscsThatBreatheWithZ) {
    SpatialNode n(kF31, 7);
    n.set(1, 2, 0);  // size 1, contrast 2, altitude 0
    // At a cell corner d = 0; r = 0.5·(sin(z/4) + 1) + 0.125.
    EXPECT_NEAR(n.at(0, 0, 0), 2 * 0.625, 1e-12);
    // z = 2π makes sin(z/4) = sin(π/2) = 1, the widest disc: r = 1.125, times contrast 2 gives
    // 2.25. x and y are whole numbers, so this is a cell corner again and d = 0.
    EXPECT_NEAR(n.at(2, 3, 2 * kPi), 2 * (0.5 * (1 + 1) + 0.125), 1e-6);
    // Mid-cell: tri(0.5) = 1, d = √2 > r.
    EXPECT_EQ(n.at(0.5, 0.5, 0), 0.0);
}

TEST(F31MinMax, EveryCaseOfPresentAndEmptyInputs) {
    struct Case {
        double p2, p3, x, y, z, out;
        const char* what;
    } cases[] = {
        {1, 0, 1, 5, 3, 1.5 * 5, "all present, p2 = 1: p1·max"},
        {0, 0, 1, 5, 3, 1.5 * 1, "all present, p2 = 0: p1·min"},
        {1, 0, E, 5, 3, 1.5 * 5, "x empty: y and z"},
        {0, 0, E, 5, 3, 1.5 * 3, "x empty: min of y and z"},
        {1, 0, 2, E, 9, 1.5 * 2, "x present, y empty: p1·x even with z"},
        {1, 0, E, 4, E, 1.5 * 4, "only y"},
        {1, 0, E, E, 7, 1.5 * 7, "only z"},
        {1, 0, E, E, E, E, "all empty"},
        {1, 0, 2, 3, E, 1.5 * 3, "x and y, z empty"},
        {1, 4, 2, 2, E, 1.5 * (2 + 4 * 0.25 * 0.25), "smooth maximum of equal values: u + k·t²"},
    };
    for (const Case& c : cases) {
        SpatialNode n(kF31, 12);
        n.set(1.5, c.p2, c.p3);
        EXPECT_DOUBLE_EQ(n.at(c.x, c.y, c.z), c.out) << c.what;
    }
}

// Checks the node against noise computed here from the same tables. The three weights add up to 1,
// so two probes recover them all, and the three counters prove that the grid reached each pure
// outcome.
TEST(F31RandomMix, NoiseOfThePixelPicksXYOrZ) {
    SpatialNode n(kF31, 42);
    EXPECT_EQ(n.node->inputKind, 1);
    n.set(2, 0, 2);  // C = 0, K = 0.0075, F = 1/64
    const KVtables* t = &n.world->tables;
    LaneRecord& lane = n.world->lanes[0];
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const double X = (i % 80) * 3.7, Y = (i / 80) * 5.3;
        // The choice depends on the pixel, not on the node's three inputs, so the coordinates go
        // into the master inputs of lane 0, the lane that at() evaluates by default. The whole
        // block gets the same pixel, as at() does for the inputs.
        for (int k = 0; k < kBlock; ++k) {
            lane.masterInputs[0][k] = X;
            lane.masterInputs[1][k] = Y;
        }
        const double noise = fPerlinNoise2D(t, X / 64, Y / 64);
        const double v = n.at(10, 20, 30);
        // The same weights for any inputs at one pixel.
        const double w = (n.at(0, 1, 0) - 0.0);
        // w is the weight of y and u that of z, read off by feeding 1 to one input at a time. x
        // has the rest, so 10(1 − w − u) + 20w + 30u = 10 + 10w + 20u.
        const double u = n.at(0, 0, 1);
        EXPECT_NEAR(v, 10 + 10 * w + 20 * u, 1e-9);
        if (noise == 0) {
            EXPECT_EQ(v, 10.0);
            // Noise times K = 0.0075 reaches 1 at about 133.3. From there on y takes over
            // completely on the positive side and z on the negative side, while zero noise leaves
            // x alone.
            ++seen[0];
        } else if (noise >= 1 / 0.0075) {
            EXPECT_EQ(v, 20.0);
            ++seen[1];
        } else if (noise <= -1 / 0.0075) {
            EXPECT_EQ(v, 30.0);
            ++seen[2];
        }
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

// The depth is d = p2·z + p1, and x and y are divided by it. At z = 2 it is −0.5 + 0.5 = 0 and the
// result must be exactly 0 without a division. At z = 1 it is 0.25, so the crystal is sampled at
// (12, 16) and scaled by 1 − exp(−0.0625).
TEST(F31FacetPers, ZeroWhereTheDepthVanishesElseTheScaledCrystal) {
    SpatialNode n(kF31, 1);
    n.set(0.5, -0.25, 0.3);
    EXPECT_EQ(n.at(3, 4, 2), 0.0);  // p2·z + p1 = 0
    const double d = -0.25 * 1 + 0.5;
    const double c = Jitter_Cristal(&n.world->tables, 3 / d, 4 / d, 0.001953125, 0.3);
    EXPECT_DOUBLE_EQ(n.at(3, 4, 1), kPi * c * (1 - std::exp(-d * d)));
    // With p2 = 0 the depth is the raised p1 = 0.001 for every z, so z = 5 has no effect.
    n.set(0, 0, 0);  // p1 raised to 0.001
    const double c0 = Jitter_Cristal(&n.world->tables, 1 / 0.001, 1 / 0.001, 0.001953125, 0);
    EXPECT_DOUBLE_EQ(n.at(1, 1, 5), kPi * c0 * (1 - std::exp(-1e-6)));
}

// ---------------------------------------------------------------------------
// The holder, with inner trees built in memory.

namespace {

// Shared by the holder tests below. A test must clear gPasses before the evaluation it counts,
// since gPasses is also the write position in gCounters.
int gPasses[kLanes];
int16_t gCounters[kLanes][40];

// Inner node: output 1 := x + 10·y + 100·z, and records the loop counter of each pass.
void inner_eval(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    // The remainder keeps the write inside the 40 entries when passes pile up over several
    // evaluations. One evaluation makes at most 33 passes, so after a clear its counters do not
    // overwrite each other.
    gCounters[lane][gPasses[lane]++ % 40] = n->tree->loopCounters[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k];
        // x = 99 is the agreed trigger for an empty inner output. The weights 1, 10 and 100 keep
        // the inputs apart: (1, 2, 3) gives 321, so swapped inputs would show.
        s.outputs[0][k] = x == 99.0 ? gINFINITY : x + 10 * s.inputs[1][k] + 100 * s.inputs[2][k];
    }
}

// The selectors route the holder's three inputs into the inner node. in->tree must be set as well,
// because inner_eval reads the loop counter through it. The caller owns the tree and the holder
// gets a raw pointer, so the tree has to outlive the evaluations.
std::unique_ptr<smalltree> one_node_tree() {
    auto t = std::make_unique<smalltree>();
    gfunc* in = evalfix::add(t.get(), kF31, 1, 0, inner_eval, 1);
    for (int i = 0; i < 3; ++i) in->selectors[i] = kSelectorFirstHolderInput + i;
    in->tree = t.get();
    return t;
}

}  // namespace

TEST(F31Holder, RunsPassesOnItsLaneAndScalesTheInnerOutput) {
    auto inner = one_node_tree();
    SpatialNode h(kF31, kHolderId);
    EXPECT_EQ(h.label(kMsgName), "");
    EXPECT_EQ(h.label(kMsgParam2), "Iterations ");
    h.node->innerTree = inner.get();
    h.node->params[0] = 0.5;
    h.node->params[1] = 2.0;
    // The fixture's constructor compiled the node before it had an inner tree, so the message is
    // sent again once the tree and parameters are in place.
    SendHandlerMessage(h.node.get(), kMsgCompile);
    EXPECT_EQ(h.node->inputKind, 14);
    for (int& p : gPasses) p = 0;
    EXPECT_EQ(h.at(1, 2, 3, 0, 5), 0.5 * 321);
    // p2 = 2 gives three passes, with loop counters 0, 1 and 2. The result is still 0.5 · 321, so
    // passes replace the inner output rather than add to it.
    EXPECT_EQ(gPasses[5], 3);
    for (int16_t c = 0; c < 3; ++c) EXPECT_EQ(gCounters[5][c], c);
    for (int l = 0; l < kLanes; ++l)
        if (l != 5) {
            EXPECT_EQ(gPasses[l], 0) << l;
            EXPECT_EQ(inner->loopCounters[l], 0) << l;
        }
    EXPECT_EQ(h.at(99, 2, 3, 0, 5), gINFINITY);  // an empty inner value stays empty
}

TEST(F31Holder, IterationsAreClampedOnCompileAndAtUse) {
    struct Case {
        double p2, stored;
    };
    // The clamp keeps p2 within 0 to 32 and sends NaN to 0, but does not round: 7.5 is stored as
    // it is.
    for (Case c : {Case{-4, 0}, Case{40, 32}, Case{std::nan(""), 0}, Case{7.5, 7.5}}) {
        auto inner = one_node_tree();
        SpatialNode h(kF31, kHolderId);
        h.node->innerTree = inner.get();
        h.node->params[1] = c.p2;
        SendHandlerMessage(h.node.get(), kMsgCompile);
        EXPECT_EQ(h.node->params[1], c.stored);
    }
    // Typed after message 7: at most 33 passes, and a negative count one pass,
    // so the inner outputs are never left stale.
    auto inner = one_node_tree();
    SpatialNode h(kF31, kHolderId);
    h.node->innerTree = inner.get();
    SendHandlerMessage(h.node.get(), kMsgCompile);
    for (double p2 : {1e300, std::nan(""), -5.0, 0.0, 2.9}) {
        h.node->params[1] = p2;
        for (int& p : gPasses) p = 0;
        EXPECT_EQ(h.at(1, 1, 1), 111.0);
        // A run makes trunc(p2) + 1 passes after clamping: 2.9 gives 3 and 1e300 gives 32 + 1 =
        // 33. NaN fails both comparisons here and so lands on the expected single pass.
        EXPECT_EQ(gPasses[0], p2 > 100 ? 33 : p2 > 2 ? 3 : 1) << p2;
    }
}

// With no inner tree the scale and the iterations play no part. NaN is the one input here that
// changes, into the empty sample. The second slider maps to trunc(32 · 0.99) = trunc(31.68) = 31.
TEST(F31Holder, WithoutInnerTreeCopiesInputOne) {
    SpatialNode h(kF31, kHolderId);
    EXPECT_EQ(h.at(3, 7, 8), 3.0);
    EXPECT_EQ(h.at(2e250, 7, 8), 2e250);  // no empty test: passes as it is
    EXPECT_EQ(h.at(std::nan(""), 7, 8), gINFINITY);
    double s1 = 0.25, s2 = 0.99, s3 = 0;
    SendHandlerMessage(h.node.get(), kMsgSetFromSliders, &s1, &s2, &s3);
    EXPECT_EQ(h.node->params[0], 0.25);
    EXPECT_EQ(h.node->params[1], 31.0);  // trunc(32b)
}
