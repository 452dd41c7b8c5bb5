// The f25 circle inversions (disk inversions, Mirror, Soddy figures, the
// rings) and the f25 holder: the descriptions' edge cases, the empty rule,
// the circle table in aux memory and the guards on radii, centres and
// recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "components/planar_colour/f25_components.h"
#include "engine/eval_fixture.h"
#include "f25_fixture.h"
#include "platform/temp_block.h"

namespace {

constexpr double E = gINFINITY;
constexpr double kHalfTurn = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Document colours 1 and 2 of a new world in colour units.
const double kC1[3] = {F25Node::unit(128), F25Node::unit(128), F25Node::unit(255)};
const double kC2[3] = {F25Node::unit(128), F25Node::unit(64), F25Node::unit(0)};

void expect_out(const F25Node::Out& o, std::initializer_list<double> want, double tol = 1e-12) {
    int c = 0;
    for (double w : want) {
        EXPECT_NEAR(o[c], w, tol) << "output " << c + 1;
        ++c;
    }
}

}  // namespace

TEST(F25Inversions, EdgeCasesOfTheDescription) {
    struct Case {
        const char* what;
        short id;
        double p[3];  // NaN: the default
        double x, y;
        double want[5];
    };
    const double d = kNaN;
    const Case cases[] = {
        {"Mirror folds (−3, 2) to (3, 2)", 8, {0, 0, 0}, -3, 2, {3, 2, d, d, d}},
        {"Mirror: a point on the mirror line goes to 1/64", 8, {0, 0, 0}, 0, 1.5, {0.015625, 1.5, d, d, d}},
        {"Outer Disk Mirror inverts (4, 0) into (1, 0), green", 0, {2, 0, 0}, 4, 0, {1, 0, 0, 8, 0}},
        {"Outer Disk Mirror: on the circle, document colour 1", 0, {2, 0, 0}, 0, 2, {0, 2, kC1[0], kC1[1], kC1[2]}},
        {"Disk Inversion: on the circle, document colour 1", 9, {d, d, d}, -1, 0, {-1, 0, kC1[0], kC1[1], kC1[2]}},
        {"Soddy: above the strip, mirrored, document colour 2", 15, {d, d, d}, 0, 1.5, {0, 0.5, kC2[0], kC2[1], kC2[2]}},
        {"Soddy: below the strip, document colour 1", 15, {d, d, d}, 0, -1.5, {0, -0.5, kC1[0], kC1[1], kC1[2]}},
        {"Soddy: inverted in the right circle, red", 15, {d, d, d}, 1.5, 0, {3, 0, 8, 0, 0}},
        {"Soddy: inverted in the left circle, green", 15, {d, d, d}, -1.5, 0, {-3, 0, 0, 8, 0}},
        {"O Soddy: in the upper disk, red, unmoved", 16, {d, d, d}, 0, 1, {0, 1, 8, 0, 0}},
        {"O Soddy: repeats every 4 units, the point folded into its strip", 16, {d, d, d}, 0, 5, {0, 1, 8, 0, 0}},
        {"O Soddy: right of the strip, document colour 2", 16, {d, d, d}, 2, 0.3, {2, 0.3, kC2[0], kC2[1], kC2[2]}},
        {"Inversion Ring: outside the annulus, unmoved and black", 13, {d, d, d}, 20, 1, {20, 1, 0, 0, 0}},
        {"Inversion Ring: at the ring's centre, unmoved and black", 13, {d, d, d}, 0, 0, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        F25Node n(c.id);
        for (int k = 0; k < 3; ++k)
            if (!std::isnan(c.p[k])) n.node->params[k] = c.p[k];
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        const F25Node::Out o = n.at5(c.x, c.y);
        for (int k = 0; k < 5; ++k) {
            if (!std::isnan(c.want[k])) {
                EXPECT_NEAR(o[k], c.want[k], 1e-12) << "output " << k + 1;
            }
        }
    }
}

TEST(F25Inversions, DiskInversionTurnsTheInsideOutInRed) {
    F25Node n(9);
    const F25Node::Out o = n.at5(0.5, 0);
    EXPECT_DOUBLE_EQ(o[0], 2.0);
    EXPECT_DOUBLE_EQ(o[1], 0.0);
    EXPECT_LT(o[2], 8.0);
    EXPECT_GT(o[2], 7.99);
    // Offsets move the circle to (−p2, −p3).
    n.set(1, 1, -2);
    expect_out(n.at5(-0.5, 2), {1, 2});
}

TEST(F25Inversions, IdsWithoutAComponentAreTheMirrorAndRead8) {
    for (short id : {short(18), short(30), short(100), short(126), short(200)}) {
        F25Node n(id);
        EXPECT_EQ(n.node->id, 8) << id;
        EXPECT_EQ(n.label(kMsgName), " Mirror");
        expect_out(n.at5(-3, 2), {3, 2});
    }
}

TEST(F25Inversions, MirrorTakesDegreesInOptionModeOne) {
    F25Node n(8);
    n.node->optionMode = 1;
    n.set(90, 0, 0);
    // The mirror line turned by 90 degrees: y is folded onto y ≤ 0.
    expect_out(n.at5(2, 3), {2, -3});
    expect_out(n.at5(2, -3), {2, -3});
    n.node->optionMode = 0;
    n.set(kHalfTurn, 0, 0);
    expect_out(n.at5(3, 2), {-3, 2});
}

TEST(F25Inversions, EmptyXEmptiesAllFiveOutputs) {
    for (short id : {short(0), short(8), short(9), short(13), short(14), short(15), short(16)}) {
        SCOPED_TRACE(id);
        F25Node n(id);
        // The lane's outputs hold an earlier block's values first.
        n.at5(0.3, 0.2);
        EXPECT_TRUE(n.empty_at(E, 0.5));
        EXPECT_TRUE(n.empty_at(2 * E, 0.5));
        EXPECT_TRUE(n.empty_at(kNaN, 0.5));
        EXPECT_TRUE(n.empty_at(0.5, kNaN));
        EXPECT_TRUE(n.empty_at(0.5, std::numeric_limits<double>::infinity()));
        // y is not tested: 1e250 goes into the formula.
        const F25Node::Out o = n.at5(0.5, E);
        for (int c = 0; c < 5; ++c) EXPECT_FALSE(std::isnan(o[c]));
        EXPECT_FALSE(n.empty_at(-1e300, 0.5));
    }
}

TEST(F25Inversions, InversionRingInvertsInTheCircleThatHoldsThePoint) {
    F25Node n(13);
    n.set(1, 20, 0);
    EXPECT_EQ(n.node->params[1], 16.0);  // Tile # written back, at most 16
    n.set(1, 4, 0);
    // Four unit circles √2 from the centre at −45°, 45°, ...: (1.5, −1)
    // lies in circle 0 at (1, −1), d = (0.5, 0), d² = 0.25: image (3, −1).
    expect_out(n.at5(1.5, -1), {3, -1, 8, 0, 0});
    expect_out(n.at5(1, 1.5), {1, 3, 0, 8, 0});  // circle 1: green
    // The exact centre of a circle has no image: unmoved, black.
    const vec3* c = static_cast<const vec3*>(n.node->auxMemory);
    expect_out(n.at5(c[0].x, c[0].y), {c[0].x, c[0].y, 0, 0, 0});
    // Period 3 for six circles: circle 3 is red again.
    n.set(1, 6, 0);
    c = static_cast<const vec3*>(n.node->auxMemory);
    expect_out(n.at5(c[3].x + 0.1, c[3].y), {c[3].x + c[3].z * c[3].z / 0.1, c[3].y, 8, 0, 0}, 1e-9);
}

TEST(F25Inversions, RingCountsAreWholeAndWithinTwoToSixteen) {
    struct Case {
        double p2, stored;
        int n;
    };
    const Case cases[] = {{4, 4, 4}, {4.9, 4, 4}, {20, 16, 16}, {1e9, 16, 16}, {1, 1, 2}, {-5, -5, 2}, {kNaN, 2, 2}};
    for (short id : {short(13), short(14)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << id << " p2 " << c.p2);
            F25Node n(id);
            n.set(1, c.p2, 0);
            EXPECT_EQ(n.node->params[1], c.stored);
            EXPECT_EQ(work_as<F25RingWork>(n.node.get())->n, c.n);
        }
    }
}

TEST(F25Inversions, CircleTableIsReplacedZeroFilledOnEveryPrepare) {
    F25Node n(14);
    n.set(1, 16, 8);
    ASSERT_NE(n.node->auxMemory, nullptr);
    n.set(1, 4, 8);
    const vec3* c = static_cast<const vec3*>(n.node->auxMemory);
    ASSERT_NE(c, nullptr);
    for (int i = 12; i < 3 * kRingMaxCircles; ++i) {
        EXPECT_EQ(c[i].x, 0.0) << i;
        EXPECT_EQ(c[i].z, 0.0) << i;
    }
}

TEST(F25Inversions, AFailedCircleTableEmptiesEveryOutput) {
    for (short id : {short(13), short(14)}) {
        SCOPED_TRACE(id);
        F25Node n(id);
        const F25Node::Out good = n.at5(0.9, 0.3);
        tTempBlockFailures = 1;
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_EQ(tTempBlockFailures, 0);
        EXPECT_EQ(n.node->auxMemory, nullptr);
        EXPECT_TRUE(n.empty_at(0.9, 0.3));
        SendHandlerMessage(n.node.get(), kMsgPrepare);  // memory again: the picture comes back
        const F25Node::Out again = n.at5(0.9, 0.3);
        for (int c = 0; c < 5; ++c) EXPECT_EQ(again[c], good[c]);
    }
}

// A Fractal Ring of two circles has no rings 2 and 3 (their three base
// points are collinear): the table holds no circle there, and no point
// reaches one, so every point ends black.
TEST(F25Inversions, FractalRingOfTwoCirclesHasNoInnerOrOuterRing) {
    for (double p2 : {2.0, 1.0, -3.0}) {
        SCOPED_TRACE(p2);
        F25Node n(14);
        n.set(1, p2, 8);
        const vec3* c = static_cast<const vec3*>(n.node->auxMemory);
        for (int i = 2; i < 6; ++i) EXPECT_EQ(c[i].z, 0.0) << i;
        for (double x : {0.0, 0.3, 1.7, -2.5, 40.0}) {
            const F25Node::Out o = n.at5(x, 0.4);
            EXPECT_EQ(o[2], 0.0);
            EXPECT_EQ(o[3], 0.0);
            EXPECT_EQ(o[4], 0.0);
            EXPECT_TRUE(std::isfinite(o[0]) && std::isfinite(o[1]));
        }
    }
}

TEST(F25Inversions, FractalRingColoursByTheRingItReaches) {
    F25Node n(14);
    const F25RingWork& w = *work_as<F25RingWork>(n.node.get());
    const vec3* c = static_cast<const vec3*>(n.node->auxMemory);
    // A point in ring 3's first circle: document colour 1, unmoved.
    const vec3& outer = c[2 * w.n];
    expect_out(n.at5(outer.x, outer.y), {outer.x, outer.y, kC1[0], kC1[1], kC1[2]});
    // In ring 2's first circle: the palette's first colour.
    const vec3& inner = c[w.n];
    const F25Node::Out o = n.at5(inner.x, inner.y);
    double rgb[3];
    f25_palette_at(n.world->tables.palette, 0.0, rgb);
    expect_out(o, {inner.x, inner.y, F25Node::unit(rgb[0]), F25Node::unit(rgb[1]), F25Node::unit(rgb[2])});
}

// Recursion counts moves: 0 moves a point at most once (a point of ring 1
// goes out of it, then the iteration ends black); the count is capped at
// its slider top, so a document's 32,767 runs 65 moves.
TEST(F25Inversions, FractalRingRecursionBoundsTheMoves) {
    F25Node n(14);
    n.set(1, 4, 0);
    const vec3* c = static_cast<const vec3*>(n.node->auxMemory);
    const F25RingWork& w = *work_as<F25RingWork>(n.node.get());
    // A point inside ring-1 circle 0, half its radius towards the centre,
    // in no ring-2 or ring-3 circle.
    const double k = 1.0 - 0.5 * std::sqrt(w.r2) / std::hypot(c[0].x, c[0].y);
    const double x = c[0].x * k, y = c[0].y * k;
    double px = x, py = y;
    ASSERT_TRUE(invert_inside(c[0].x, c[0].y, w.r2, &px, &py));
    expect_out(n.at5(x, y), {px, py, 0, 0, 0});
    n.set(1, 4, -1);  // p3 = −1 still moves once
    expect_out(n.at5(x, y), {px, py, 0, 0, 0});
    n.set(1, 4, 64);
    const F25Node::Out top = n.at5(x, y);
    for (double p3 : {32767.0, 1e9, std::numeric_limits<double>::infinity()}) {
        n.set(1, 4, p3);
        const F25Node::Out o = n.at5(x, y);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(o[k], top[k]) << p3;
    }
}

// Radius 0 at the slider end: the reciprocal is floored (1e5), and no
// output is NaN or infinite.
TEST(F25Inversions, ZeroRadiusFollowsTheDivisorRule) {
    for (short id : {short(0), short(9), short(15), short(16), short(13), short(14)}) {
        SCOPED_TRACE(id);
        F25Node n(id);
        n.set(0, id == 13 || id == 14 ? 4 : 0, 0);
        EXPECT_EQ(n.node->params[0], 0.0);  // the parameter stays
        for (double x : {0.0, 1e-6, 0.5, -3.0, 1e300}) {
            const F25Node::Out o = n.at5(x, 0.25);
            for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isfinite(o[k])) << x << " output " << k + 1;
        }
    }
}

TEST(F25Inversions, ExactCentresAreNotInverted) {
    struct Case {
        short id;
        double x, y;
    };
    // Disk Inversion's circle centre (−p2, −p3) = (0, 0); Soddy's circle at
    // (1, 0); the Fractal Ring's centre (inside its inner circle).
    for (Case c : {Case{9, 0, 0}, Case{15, 1, 0}, Case{15, -1, 0}, Case{14, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.x << ", " << c.y);
        F25Node n(c.id);
        const F25Node::Out o = n.at5(c.x, c.y);
        EXPECT_EQ(o[0], c.x);
        EXPECT_EQ(o[1], c.y);
        EXPECT_EQ(o[2], 0.0);
        EXPECT_EQ(o[3], 0.0);
    }
}

// ---------------------------------------------------------------------------
// The holder

namespace {

// Inner node: (x + 1, 2·y, p1, p2, p3) of what it reads.
void inner_step5(gfunc* n, short lane) {
    for (int k = 0; k < kBlock; ++k) {
        n->lanes[lane].outputs[0][k] = n->lanes[lane].inputs[0][k] + 1;
        n->lanes[lane].outputs[1][k] = 2 * n->lanes[lane].inputs[1][k];
        for (int c = 0; c < 3; ++c) n->lanes[lane].outputs[2 + c][k] = n->params[c];
    }
}

// Inner node: outputs (p1, p2, 1, 2, 3), whatever it reads.
void inner_constant5(gfunc* n, short lane) {
    for (int k = 0; k < kBlock; ++k) {
        n->lanes[lane].outputs[0][k] = n->params[0];
        n->lanes[lane].outputs[1][k] = n->params[1];
        for (int c = 0; c < 3; ++c) n->lanes[lane].outputs[2 + c][k] = c + 1.0;
    }
}

std::unique_ptr<smalltree> inner_tree(EvalProc eval, double a, double b, double c) {
    auto t = std::make_unique<smalltree>();
    gfunc* g = evalfix::add(t.get(), kF25, 3, 0, eval, 13);
    g->selectors[0] = kSelectorFirstHolderInput;
    g->selectors[1] = kSelectorFirstHolderInput + 1;
    g->params[0] = a;
    g->params[1] = b;
    g->params[2] = c;
    g->tree = t.get();
    return t;
}

struct Holder {
    std::unique_ptr<smalltree> inner;
    F25Node h{kHolderId};
    Holder(std::unique_ptr<smalltree> tree, double blend, double passes) : inner(std::move(tree)) {
        h.node->innerTree = inner.get();
        h.node->params[0] = blend;
        h.node->params[1] = passes;
        SendHandlerMessage(h.node.get(), kMsgCompile);
    }
};

}  // namespace

TEST(F25Holder, WithoutAnInnerTreePassesThePointInBlack) {
    F25Node n(kHolderId);
    EXPECT_EQ(n.label(kMsgName), "");
    expect_out(n.at5(1.5, -2), {1.5, -2, 0, 0, 0});
    expect_out(n.at5(E, -2), {E, -2, 0, 0, 0});  // empty samples included
    EXPECT_TRUE(n.empty_at(kNaN, 1));
}

// The inner tree reads the moved point back: with p1 = 0.5 and p2 = 1 (two
// passes), x' = x + 0.5·((x + 1) − x) = x + 0.5, then x + 0.5 + 0.5·1 =
// x + 1; y' = 1.5·y, then 1.5·y + 0.5·(3·y − 1.5·y) = 2.25·y; the colour is
// the last pass's, times 0.5.
TEST(F25Holder, FeedsItsMovedPointBackIntoTheInnerTree) {
    Holder holder(inner_tree(inner_step5, 2, 4, 6), 0.5, 1);
    EXPECT_EQ(holder.inner->holderFeedFlag, 1);
    expect_out(holder.h.at5(3, 2), {4, 4.5, 1, 2, 3});
}

TEST(F25Holder, BlendsTowardsTheInnerResultAndEmptiesWithIt) {
    struct Case {
        const char* what;
        double blend, passes, tx, ty, x, y;
        double want[5];
    };
    const Case cases[] = {
        {"whole blend: the inner result", 1, 0, -2, 7, 3, 5, {-2, 7, 1, 2, 3}},
        {"no blend: the point, black", 0, 0, -2, 7, 3, 5, {3, 5, 0, 0, 0}},
        {"half blend, three passes: the gap shrinks to an eighth", 0.5, 2, 0, 0, 16, -8, {2, -1, 0.5, 1, 1.5}},
        {"an empty inner x: all five empty", 1, 0, E, 7, 3, 5, {E, E, E, E, E}},
        {"an empty x, half blend: all five empty", 0.5, 0, 1, 1, E, 5, {E, E, E, E, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder(inner_tree(inner_constant5, c.tx, c.ty, 0), c.blend, c.passes);
        expect_out(holder.h.at5(c.x, c.y), {c.want[0], c.want[1], c.want[2], c.want[3], c.want[4]});
    }
}

TEST(F25Holder, IterationsAreClampedOnCompileAndAtUse) {
    struct Case {
        double p2, stored;
    };
    for (Case c : {Case{70, 64}, Case{-3, 0}, Case{kNaN, 0}, Case{12.5, 12.5}}) {
        Holder holder(inner_tree(inner_step5, 0, 0, 0), 1, c.p2);
        EXPECT_EQ(holder.h.node->params[1], c.stored) << c.p2;
    }
    // Typed or keyed after compiling: at most 65 passes.
    Holder holder(inner_tree(inner_step5, 0, 0, 0), 1, 0);
    holder.h.node->params[1] = 1e9;
    EXPECT_EQ(holder.h.at5(0, 1)[0], 65.0);
    holder.h.node->params[1] = kNaN;
    EXPECT_EQ(holder.h.at5(0, 1)[0], 1.0);
}
