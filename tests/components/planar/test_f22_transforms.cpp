// The f22 frame and plane transforms: formulas at chosen points, the empty
// rules, the uniform-y paths, the edge cases, and the gate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "components/family_tables.h"
#include "engine/editing/tree_file_bridge.h"
#include "engine/evaluation/evaluation_preparation.h"
#include "engine/lifecycle_fixture.h"
#include "noise/jittered_cells.h"
#include "planar_fixture.h"
#include "platform/angle.h"

namespace {

constexpr double kPI = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Point {
    double x, y;
};

// Both outputs at (x, y), input 2 varying unless told.
Point eval_at(PlanarNode& n, double x, double y, int16_t yMode = kInputVarying) {
    n.node->inputModes[1] = yMode;
    n.at(x, y);
    return {n.node->lanes[0].outputs[0][0], n.node->lanes[0].outputs[1][0]};
}

}  // namespace

TEST(F22Frame, UnlistedIdsRunAsSkewAndKeepTheirIdThroughTheFileForm) {
    for (short id : {short(59), short(200)}) {
        PlanarNode n(kF22, id);
        EXPECT_EQ(n.node->id, id);
        EXPECT_EQ(n.label(kMsgName), " Skew");
        EXPECT_EQ(n.node->eval, family_row(kF22Family, 0).eval);
        PlanarNode skew(kF22, 0);
        const Point a = eval_at(n, 0.7, -1.3), b = eval_at(skew, 0.7, -1.3);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);

        TestWorld w;
        lifefix::bind(w.get(), kF22, id, 0);
        auto form = std::make_unique<filesmalltree>();
        arb_2_farb(w.get(), form.get(), 0);
        TestWorld r;
        ASSERT_EQ(arb_rebuild(form.get(), r.get(), 23), 0);
        EXPECT_EQ(r->nodes[0].id, id);
        EXPECT_EQ(r->nodes[0].eval, family_row(kF22Family, 0).eval);
    }
}

// Each formula typed from its description, at a point off every axis.
TEST(F22Transforms, FormulasAtChosenPoints) {
    PlanarNode probe(kF22, 0);
    const KVtables* t = &probe.world->tables;
    auto ts = [t](double v) { return TableSin(t, v); };
    struct Case {
        short id;
        double p1, p2, p3;
        std::function<Point(double, double, double, double, double)> want;
    };
    const Case cases[] = {
        {0, 0.3, 0.5, 1.5, [](double x, double y, double th, double p2, double s) {
             const double k = p2 + 3, c = std::cos(th), sn = std::sin(th);
             const double a = s * (k * c * c + sn * sn / k), b = s * (k * sn * sn + c * c / k);
             const double cc = s * c * sn * (k - 1 / k);
             return Point{a * x + cc * y, cc * x + b * y};
         }},
        {1, 3, 0.7, -1, [&](double x, double y, double a, double f, double) { return Point{a * ts(f * x), a * ts(f * y)}; }},
        {2, 2.5, 1, -2, [](double x, double y, double f, double ox, double oy) { return Point{f * x + ox, f * y + oy}; }},
        {3, 0.9, 1, 2, [](double x, double y, double th, double cx, double cy) {
             return Point{cx + std::cos(th) * (x - cx) - std::sin(th) * (y - cy),
                          cy + std::sin(th) * (x - cx) + std::cos(th) * (y - cy)};
         }},
        {4, 0.5, 2, -1, [&](double x, double y, double a, double f, double) {
             return Point{x + a * ts(f * y), y + a * ts(f * x)};
         }},
        {5, 0.7, 1.5, -0.5, [&](double x, double y, double f, double ax, double ay) {
             const double w = kPI * f;
             return Point{x + std::fabs(ay * ts(w * y)), y + std::fabs(ax * ts(w * x))};
         }},
        {6, 0.25, 1.5, -1, [&](double x, double y, double s, double a, double) {
             const double phi = kPI * a * std::exp(-s * (x * x + y * y));
             const double c = ts(phi + kPI / 2), sn = ts(phi);
             return Point{x * c - y * sn, x * sn + y * c};
         }},
        {7, 0.5, 2, -1, [&](double x, double y, double a, double f, double) {
             return Point{x + a * std::cos(f * y), y + a * ts(f * x)};
         }},
        {11, 1.2, 0.3, 1, [&](double x, double y, double ring, double nw, double a) {
             const double r = std::sqrt(x * x + y * y);
             const double g = a * ts(12 * SinToAngle(x, y)) / r * std::exp(-nw * ((r - ring) * (r - ring)));
             return Point{x + g * x, y + g * y};
         }},
        {20, 1, 1, 0.5, [&](double x, double y, double f, double a, double ph) {
             const double d = kPI * f * std::sqrt(x * x + y * y) + ph;
             return Point{x + a * ts(d), y + a * ts(d + kPI / 2)};
         }},
        {23, 1, 0.5, 0.5, [](double x, double y, double ox, double oy, double warp) {
             const double a = x * x - y * y + ox, b = 2 * x * y + oy;
             const double u = a * a - b * b, v = 2 * a * b, n = 1 + warp / 256 * (u * u + v * v);
             return Point{u / n, v / n};
         }},
        {24, 1, 1, -kPI, [](double x, double y, double sa, double sd, double ph) {
             return Point{sa * (SinToAngle(x, y) - ph), sd * std::sqrt(x * x + y * y)};
         }},
        {37, 2, -3, -1, [](double x, double y, double a, double b, double) { return Point{a * x, b * y}; }},
        {44, 0.4, 0.3, 0.2, [](double x, double y, double th, double dx, double dy) {
             const double c = std::cos(th), s = std::sin(th);
             double u = c * x - s * y, v = s * x + c * y;
             if (u < 0) u += dx, v -= dy;
             else u -= dx, v += dy;
             return Point{c * u + s * v, c * v - s * u};
         }},
    };
    const Point points[] = {{0.31, -0.47}, {-1.7, 0.9}, {2.3, 1.1}};
    for (const Case& c : cases) {
        PlanarNode n(kF22, c.id);
        n.set(c.p1, c.p2, c.p3);
        for (Point p : points) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << p.x << ", " << p.y);
            const Point got = eval_at(n, p.x, p.y), want = c.want(p.x, p.y, c.p1, c.p2, c.p3);
            EXPECT_NEAR(got.x, want.x, 1e-12 * (1 + std::fabs(want.x)));
            EXPECT_NEAR(got.y, want.y, 1e-12 * (1 + std::fabs(want.y)));
        }
    }
}

TEST(F22Transforms, OrbitersAndMultiTwirlsFollowTheirSteps) {
    PlanarNode orb(kF22, 14);
    orb.set(0.3, -0.2, 0.4);
    const double x = 0.6, y = -0.35;
    const double A = 2 * kPI * 2.8, B = 2 * kPI * 2.3, C = std::cos(kPI * 0.3), S = std::sin(kPI * 0.3);
    const double k = 0.15 * (0.4 + 2.125);
    const double e0 = std::exp(-k * (x * x + y * y));
    const double x1 = 1.5 * std::fabs(C * x - S * y) - A, y1 = 1.5 * std::fabs(C * y + S * x) - B;
    const double e1 = std::exp(-k * (x1 * x1 + y1 * y1));
    const double x2 = 1.5 * std::fabs(C * x1 - S * y1) - A / 2, y2 = 1.5 * std::fabs(C * y1 + S * x1) - B / 2;
    const double e2 = std::exp(-k * (x2 * x2 + y2 * y2));
    const Point o = eval_at(orb, x, y);
    EXPECT_DOUBLE_EQ(o.x, 2 * (x * e0 + (0.8660254 * x1 - 0.5 * y1) * e1 + (0.8660254 * x2 - 0.5 * y2) * e2));
    EXPECT_DOUBLE_EQ(o.y, 2 * (y * e0 + (0.8660254 * y1 + 0.5 * x1) * e1 + (0.8660254 * y2 + 0.5 * x2) * e2));

    PlanarNode mt(kF22, 16);
    mt.set(1.5, 0.25, 3);
    const KVtables* t = &mt.world->tables;
    double u = 1.5 * x + 0.25, v = 1.5 * y;
    Jitter_Twirl(t, u, v, &u, &v, 12);
    u = (u - 0.25) * (0.333 * 1.5) * (1 / 1.5) + (0.25 + 777.5);
    v = v * (0.333 * 1.5) * (1 / 1.5);
    Jitter_Twirl(t, u, v, &u, &v, 12);
    const Point m = eval_at(mt, x, y);
    EXPECT_DOUBLE_EQ(m.x, 1 / (0.333 * 1.5) * (u - (0.25 + 777.5)));
    EXPECT_DOUBLE_EQ(m.y, 1 / (0.333 * 1.5) * v);
}

TEST(F22Transforms, ScaleAndOffsetAndRotateFollowTheirOptionModes) {
    struct Case {
        short id;
        uint8_t mode;
        double p1, x, want, modeAfter;
    };
    const Case cases[] = {
        {2, 0, 2.0, 3.0, 6.0, 0},
        {2, 1, 4.0, 3.0, 0.75, 1},
        {2, 1, 0.0, 3.0, 3.0 * gINFINITY, 1},        // factor gINFINITY
        {2, 2, 90.0, 1.0, 90.0 * 0.017453292519943295, 2},
        {3, 1, 90.0, 1.0, std::cos(90 * 0.017453292519943295), 1},
        {3, 2, kPI / 2, 1.0, std::cos(kPI / 2), 0},   // any mode but degrees is radians, stored as 0
        {3, 7, kPI, 1.0, std::cos(kPI), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " mode " << int(c.mode));
        PlanarNode n(kF22, c.id);
        n.node->optionMode = c.mode;
        n.set(c.p1, 0, 0);
        EXPECT_EQ(eval_at(n, c.x, 0.0).x, c.want);
        EXPECT_EQ(n.node->optionMode, c.modeAfter);
    }
}

// Outputs 1 and 2 for an empty, NaN or infinite x and y, by component.
TEST(F22Frame, EmptyRules) {
    const double E = gINFINITY;
    struct Case {
        short id;
        double x, y;
        Point want;
    };
    const Case cases[] = {
        {0, E, 1.0, {E, E}},                // the family rule: x alone is tested
        {21, E, 1.0, {E, E}},
        {21, 1.0, kNaN, {E, E}},            // a NaN y empties too
        {37, E, 2.0, {E, 2.0}},             // Scale Ax, By: each output its own input
        {37, 2.0, E, {2.0, E}},
        {37, 2.0, kNaN, {2.0, E}},
        {30, E, 2.0, {E, 2.0}},             // Mirrors 3, 6, Branch N, Disc Tiling pass x and y through
        {22, 2e250, -3.0, {2e250, -3.0}},
        {32, E, E, {E, E}},
        {34, -INFINITY, kNaN, {E, E}},
        {34, E, 0.5, {E, 0.5}},
        {22, 1.0, INFINITY, {E, E}},        // a present x with an infinite y: the family rule
        {23, 0.5, E, {E, E}},               // Ring Space: an empty y gives NaN, so both empty
        {29, 0.5, E, {E, E}},               // y as a lattice index: empty
        {33, 0.5, E, {E, E}},
        {35, 0.5, E, {E, E}},
    };
    for (const Case& c : cases) {
        PlanarNode n(kF22, c.id);
        const Point o = eval_at(n, c.x, c.y);
        EXPECT_EQ(o.x, c.want.x) << c.id << " at " << c.x << ", " << c.y;
        EXPECT_EQ(o.y, c.want.y) << c.id << " at " << c.x << ", " << c.y;
    }
}

// A uniform y takes its y term once per block from input 2[0] (Sin x, sin y
// and Sin warp with the library sine or cosine, Waves with the table sine);
// a varying y computes it per sample (the table sine, Sin warp's cosine).
TEST(F22Transforms, UniformAndVaryingY) {
    using Term = std::function<double(const KVtables*, double x, double y)>;
    struct Case {
        short id;
        int output;  // the output that holds the y term
        Term uniform, varying;
    };
    const Case cases[] = {
        {1, 1, [](const KVtables*, double, double y) { return 4 * std::sin(0.5 * y); },
         [](const KVtables* t, double, double y) { return 4 * TableSin(t, 0.5 * y); }},
        {7, 0, [](const KVtables*, double x, double y) { return x + 0.5 * std::cos(2 * y); },
         [](const KVtables*, double x, double y) { return x + 0.5 * std::cos(2 * y); }},
        {5, 0, [](const KVtables* t, double x, double y) { return x + std::fabs(0.75 * TableSin(t, kPI * y)); },
         [](const KVtables* t, double x, double y) { return x + std::fabs(0.75 * TableSin(t, kPI * y)); }},
    };
    for (const Case& c : cases) {
        PlanarNode n(kF22, c.id);
        if (c.id == 5) n.set(1, 1, 0.75);
        const KVtables* t = &n.world->tables;
        const double y0 = 0.8123;
        // Samples 1..7 of a uniform input hold other values, never read.
        for (int k = 0; k < kBlock; ++k) {
            n.xs[0][k] = 0.1 * k;
            n.ys[0][k] = k == 0 ? y0 : 100.0 + k;
        }
        for (int16_t mode : {kInputUniform, kInputVarying}) {
            n.node->inputModes[1] = mode;
            n.node->eval(n.node.get(), 0);
            for (int k = 0; k < kBlock; ++k) {
                const double x = n.xs[0][k];
                const double want = mode == kInputUniform ? c.uniform(t, x, y0) : c.varying(t, x, n.ys[0][k]);
                EXPECT_EQ(n.node->lanes[0].outputs[c.output][k], want) << c.id << " mode " << mode << " sample " << k;
            }
        }
    }
}

TEST(F22Transforms, EdgeCases) {
    // Skew with k = 1 is the pure scale s; with s = 0 everything is 0.
    PlanarNode skew(kF22, 0);
    skew.set(0.0, -2.0, 1.75);
    Point o = eval_at(skew, 0.5, -0.25);
    EXPECT_EQ(o.x, 0.875);
    EXPECT_EQ(o.y, -0.4375);
    skew.set(0.6, 1.0, 0.0);
    o = eval_at(skew, 3.0, -7.0);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    // Skew with p2 = −3 (k = 0) divides by a floored k: finite.
    skew.set(0.6, -3.0, 1.0);
    o = eval_at(skew, 1e-3, 1e-3);
    EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
    EXPECT_EQ(skew.node->params[1], -3.0);

    // Twirl beyond r² > 9.5: unchanged.
    PlanarNode twirl(kF22, 6);
    o = eval_at(twirl, 5.0, -4.0);
    EXPECT_EQ(o.x, 5.0);
    EXPECT_EQ(o.y, -4.0);

    // Radialstar at the origin: unchanged.
    PlanarNode star(kF22, 11);
    o = eval_at(star, 1e-7, -2e-7);
    EXPECT_EQ(o.x, 1e-7);
    EXPECT_EQ(o.y, -2e-7);

    // Multi twirls with p1 = 0 and Hexagonal Sin with p1 = 0 stay finite.
    PlanarNode mt(kF22, 16);
    mt.set(0.0, 0.0, 4.0);
    o = eval_at(mt, 0.3, 0.2);
    EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
    PlanarNode hs(kF22, 9);
    hs.set(0.0, -1, -1);
    o = eval_at(hs, 0.3, 0.2);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
}

TEST(F22Transforms, SplitAndMoveWithZeroParametersReturnsEveryPointBitForBit) {
    PlanarNode n(kF22, 44);
    n.set(0, 0, 0);
    const double values[] = {1e-300, -1e-300, 0.1, -0.7, 3.141592653589793, -2.5e7, 1e200, 123.456};
    for (double x : values)
        for (double y : values) {
            const Point o = eval_at(n, x, y);
            EXPECT_EQ(o.x, x);
            EXPECT_EQ(o.y, y);
        }
    // On the line (u = 0) a point never moves; in the gap it is empty.
    n.set(0, 1.0, 0.5);
    Point o = eval_at(n, 0.0, 2.0);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 2.0);
    o = eval_at(n, 0.5, 2.0);
    EXPECT_EQ(o.x, gINFINITY);
    EXPECT_EQ(o.y, 2.5);
    o = eval_at(n, 1.5, 2.0);
    EXPECT_DOUBLE_EQ(o.x, 0.5);
    EXPECT_DOUBLE_EQ(o.y, 2.5);
}

TEST(F22Gate, PassesTheDiskAndFlagsBlocksWhereNothingPassed) {
    PlanarNode n(kF22, 57);
    n.set(5.0, -1, -1);
    // Distance exactly p1 passes; beyond it is empty.
    Point o = eval_at(n, 3.0, 4.0);
    EXPECT_EQ(o.x, 3.0);
    EXPECT_EQ(o.y, 4.0);
    o = eval_at(n, 3.0, 4.0000001);
    EXPECT_EQ(o.x, gINFINITY);
    EXPECT_EQ(o.y, gINFINITY);
    EXPECT_EQ(n.node->lanes[0].recursion, 1);
    // One passing sample clears the flag of its own lane only.
    n.node->lanes[5].recursion = 7;
    for (int k = 0; k < kBlock; ++k) {
        n.xs[0][k] = k == 3 ? 1.0 : 10.0;
        n.ys[0][k] = 0.0;
    }
    n.node->eval(n.node.get(), 2);
    EXPECT_EQ(n.node->lanes[2].recursion, 0);
    EXPECT_EQ(n.node->lanes[5].recursion, 7);
    // An empty x never passes; a block of no samples is flagged.
    o = eval_at(n, gINFINITY, 0.0);
    EXPECT_EQ(n.node->lanes[0].recursion, 1);
    n.at(1.0, 1.0);
    EXPECT_EQ(n.node->lanes[0].recursion, 0);
    n.world->samplesPerCall = 0;
    n.node->eval(n.node.get(), 0);
    EXPECT_EQ(n.node->lanes[0].recursion, 1);
}

// Output kind 4 (output 2 depends on input 2 alone) when input 2 of the
// node feeding input 2 is uniform, or, with no feeder, its own input 2.
TEST(F22Transforms, ScaleAndOffsetOutputKind) {
    struct Case {
        bool feeder;
        int16_t flag;
        KindCode kind;
    };
    for (Case c : {Case{false, kInputUniform, 4}, Case{false, kInputVarying, 8}, Case{true, kInputUniform, 4},
                   Case{true, kInputVarying, 8}}) {
        PlanarNode n(kF22, 2);
        gfunc feeder{};
        if (c.feeder) {
            feeder.inputModes[1] = c.flag;
            n.node->fathers[1] = &feeder;
            n.node->inputModes[1] = c.flag == kInputUniform ? kInputVarying : kInputUniform;  // not read
        } else {
            n.node->inputModes[1] = c.flag;
        }
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        EXPECT_EQ(n.node->outputKind, c.kind) << c.feeder << " " << c.flag;
    }
}

// In a prepared tree: Scale & Offset over a uniform master input gives its
// son reading output 2 the packing flag 0, which computes the same bits.
TEST(F22Transforms, SonOfScaleAndOffsetReadsAUniformOutputTwo) {
    TestWorld w;
    KV_srandom(7778);
    arb_init_Tables(w.get());
    w->samplesPerCall = kBlock;
    gfunc* root = lifefix::bind(w.get(), kF21, 45, 0);
    gfunc* so = lifefix::bind(w.get(), kF22, 2, 1, root);
    so->selectors[1] = 9;  // the uniform master input W, no feeder
    gfunc* son = lifefix::bind(w.get(), kF22, 7, 2, so, so);
    son->selectors[1] = 2;
    for (int pass = 0; pass < 2; ++pass) {  // the kind of the first preparation serves the second
        w->structureChanged = 1;
        ASSERT_EQ(KV_prepare_evaluation(w.get(), 0), kF22);
    }
    EXPECT_EQ(so->outputKind, 4);
    EXPECT_EQ(son->inputModes[1], kInputUniform);
    for (int k = 0; k < kBlock; ++k) {
        w->lanes[0].masterInputs[0][k] = 0.3 * k - 1;
        w->lanes[0].masterInputs[1][k] = 0.17 * k;
        w->lanes[0].masterInputs[3][k] = 0.625;
    }
    for (gfunc* g : {root, so, son}) g->eval(g, 0);
    double uniform[2][kBlock];
    std::memcpy(uniform, son->lanes[0].outputs, sizeof uniform);
    son->inputModes[1] = kInputVarying;
    son->eval(son, 0);
    EXPECT_EQ(std::memcmp(uniform, son->lanes[0].outputs, sizeof uniform), 0);
}
