// The f22 displacement noises: the technical grids on chosen permutations
// (a row per code), the edge cases of their description, the frequency
// rule's message 10, the conversions of message 9, Multi Perlin random's
// top frequency and its handler serving a node of another family, and the
// divisions at the low end of the sliders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "components/family_tables.h"
#include "components/planar/f22_components.h"
#include "noise/facet_spaces.h"
#include "noise/gradient_noise.h"
#include "noise/octave_drivers.h"
#include "noise/tech_displacements.h"
#include "planar_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Point = PlanarNode::Point;

// Permutation tables: the identity (H(i, j) = ((i >> 9) + (i & 1023) + j) & 1023)
// or one value everywhere (every cell the same code).
void identity_permutation(KVtables& t) {
    for (int k = 0; k <= kPermSize; ++k) t.perm[k] = uint32_t(k & kPermMask);
}
void constant_permutation(KVtables& t, uint32_t v) {
    for (int k = 0; k <= kPermSize; ++k) t.perm[k] = v;
}

}  // namespace

TEST(F22TechGrids, HashOnTheIdentityPermutationWrapsAtSaturatedCells) {
    PlanarNode n(kF22, 42);
    KVtables& t = n.world->tables;
    identity_permutation(t);
    const struct {
        int32_t i, j;
    } cells[] = {{0, 0}, {3, 2}, {700, 900}, {-1, -2}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN},
                 {INT32_MAX, INT32_MIN}};
    for (auto c : cells) {
        const uint32_t want = (uint32_t(c.i >> 9) + uint32_t(c.i & kPermMask) + uint32_t(c.j)) & kPermMask;
        EXPECT_EQ(tech_hash(&t, c.i, c.j), want) << c.i << ", " << c.j;
    }
    // The grid cell: trunc, or trunc(a − 1) below 0, saturated.
    EXPECT_EQ(tech_cell(2.5), 2);
    EXPECT_EQ(tech_cell(-2.0), -3);
    EXPECT_EQ(tech_cell(-0.25), -1);
    EXPECT_EQ(tech_cell(3e9), INT32_MAX);
    EXPECT_EQ(tech_cell(-3e9), INT32_MIN);
    EXPECT_EQ(tech_cell(kNaN), 0);
}

// Tech displace with every cell of one code: at (0.3, 0.2) the three layers
// have the strengths d = (0.4, 1.4, 0.9) (p1 = 1, p3 = 1); the largest
// coordinates of the three candidates win.
TEST(F22TechGrids, TechDisplaceARowPerCode) {
    struct Case {
        uint32_t code;
        double x, y;
        Point want;
    };
    const Case cases[] = {
        {0, 0.3, 0.2, {0.3 + 1.4, 0.2}}, {1, 0.3, 0.2, {0.3 - 0.4, 0.2}}, {2, 0.3, 0.2, {0.3, 0.2 + 1.4}},
        {3, 0.3, 0.2, {0.3, 0.2 - 0.4}}, {4, 0.3, 0.2, {0.3, 0.2}},       {5, 0.3, 0.2, {0.3, 0.2}},
        {6, 0.3, 0.2, {0.3 + 1.4, 0.2}},  // 6 ≡ 0
        // The third layer's cell (37, 1) has both indices odd: it offers the point.
        {0, 0.3, 1.2, {0.3 + 0.6, 1.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.x << ", " << c.y);
        PlanarNode n(kF22, 42);
        constant_permutation(n.world->tables, c.code);
        n.set(1, 0, 1);
        const Point o = n.point_at(c.x, c.y);
        EXPECT_NEAR(o.x, c.want.x, 1e-12);
        EXPECT_NEAR(o.y, c.want.y, 1e-12);
    }
}

// srdisplace at (u, v) = (0.25, 0.75): tents a = b = 0.5, s = (2·0.25)² = 0.25,
// s² = 0.0625; amplitude 2 moves by 0.125.
TEST(F22TechGrids, SpotDisplacementARowPerCode) {
    PlanarNode n(kF22, 43);
    KVtables& t = n.world->tables;
    const struct {
        uint32_t code;
        Point want;
    } cases[] = {{0, {1.125, 2}}, {1, {1, 2.125}}, {2, {1, 1.875}}, {3, {0.875, 2}}, {4, {1, 2}},
                 {5, {1, 2}},     {6, {1, 2}},     {7, {1, 2}},     {8, {1.125, 2}}};
    for (auto c : cases) {
        constant_permutation(t, c.code);
        double ox = -1, oy = -1;
        srdisplace(&t, 2, 0.25, 0.75, 1, 2, &ox, &oy, 0);
        EXPECT_DOUBLE_EQ(ox, c.want.x) << c.code;
        EXPECT_DOUBLE_EQ(oy, c.want.y) << c.code;
    }
    // Codes 5 to 7 refine: on the identity permutation the cell (0, 5) has
    // code 5, and the finer cell (0, 11) of level 1 code 3 at half amplitude:
    // u = 0.5, v = 11.5 give tents 1 and 1, s = 1.
    identity_permutation(t);
    double ox, oy;
    srdisplace(&t, 2, 0.25, 5.75, 1, 2, &ox, &oy, 0);
    EXPECT_DOUBLE_EQ(ox, 1 - 1.0);
    EXPECT_DOUBLE_EQ(oy, 2);
    // Refinement stops after the fourth level: the point stays.
    srdisplace(&t, 2, 0.25, 5.75, 1, 2, &ox, &oy, 3);
    EXPECT_EQ(ox, 1);
    EXPECT_EQ(oy, 2);
}

TEST(F22TechGrids, QuantizerARowPerCode) {
    PlanarNode n(kF22, 45);
    KVtables& t = n.world->tables;
    identity_permutation(t);  // the cell (0, j) has code j mod 5
    struct Case {
        double x, y;
        short level;
        Point want;
    };
    const Case cases[] = {
        {0.2, 0.7, 0, {0.5, 0.5}},     // code 0: the centre
        {0.9, 1.1, 0, {0.5, 1.5}},     // code 1
        {0.15, 2.1, 1, {0.5, 2.5}},    // code 2 above level 0: the centre
        {0.15, 2.1, 0, {0.25, 2}},     // code 2 at level 0: the finer cell (0, 4) at level 1, halved
        {0.1, 3.5, 0, {0, 3.5}},       // code 3, left quarter
        {0.4, 3.9, 0, {0.5, 4}},       // top quarter
        {0.5, 3.1, 0, {0.5, 3}},       // bottom quarter
        {0.9, 3.5, 0, {1, 3.5}},       // right quarter
        {0.1, 4.5, 2, {0, 4.5}},       // code 4
    };
    for (const Case& c : cases) {
        double ox = -9, oy = -9;
        TechquantizeC(&t, c.x, c.y, &ox, &oy, c.level);
        EXPECT_EQ(ox, c.want.x) << c.x << ", " << c.y << " level " << c.level;
        EXPECT_EQ(oy, c.want.y) << c.x << ", " << c.y << " level " << c.level;
    }
}

// Tech quantize's level is trunc(p2) mod 3 with the remainder's sign: p2 = −4
// gives −1 (the code-2 cell splits), p2 = 4 gives 1 (it does not).
TEST(F22TechGrids, TechQuantizeLevelKeepsItsSign) {
    PlanarNode n(kF22, 45);
    identity_permutation(n.world->tables);
    // p3 = 1, p1 = 1: the output is the quantizer's point, shifted back by
    // the phase p2; x is chosen so that x + p2 = 0.15, in the code-2 cell (0, 2).
    n.set(1, -4, 1);
    Point o = n.point_at(4.15, 2.1);
    EXPECT_NEAR(o.x, 0.25 + 4, 1e-12);  // split: (0.25, 2) shifted back by p2
    EXPECT_NEAR(o.y, 2, 1e-12);
    n.set(1, 4, 1);
    o = n.point_at(0.15 - 4, 2.1);
    EXPECT_NEAR(o.x, 0.5 - 4, 1e-12);  // not split: the centre (0.5, 2.5)
    EXPECT_NEAR(o.y, 2.5, 1e-12);
}

TEST(F22TechGrids, PixelPrismOnTheIdentityPermutation) {
    PlanarNode n(kF22, 18);
    identity_permutation(n.world->tables);
    // h1 = H(3, 2) = 5, h3 = H(7, 5) = 12: H1 = 12; h2 = H(332, 221) = 553,
    // h4 = H(335, 225) = 560: H2 = 560.
    n.set(1, 1, 1);
    Point o = n.point_at(3.5, 2.5);
    EXPECT_EQ(o.x, 0.75);
    EXPECT_EQ(o.y, 0);
    n.set(0, -1, 1);
    o = n.point_at(3.5, 2.5);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 35);
    // The saturated cells hash without overflow.
    o = n.point_at(3e9, -3e9);
    EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
}

TEST(F22Displacements, EdgeCasesOfTheDescription) {
    // Pixel prism with p2 = 0: the plane scaled by 2·p3.
    PlanarNode prism(kF22, 18);
    prism.set(0.7, 0, 1.5);
    for (Point p : {Point{0.3, -0.2}, Point{-17.25, 5}}) {
        const Point o = prism.point_at(p.x, p.y);
        EXPECT_EQ(o.x, 2 * (1.5 * p.x));
        EXPECT_EQ(o.y, 2 * (1.5 * p.y));
    }
    // Tech quantize with p1 = 0 returns the point.
    PlanarNode quantize(kF22, 45);
    quantize.set(0, 1, 2);
    for (Point p : {Point{0.3, -0.2}, Point{-17.25, 5}}) {
        const Point o = quantize.point_at(p.x, p.y);
        EXPECT_EQ(o.x, p.x);
        EXPECT_EQ(o.y, p.y);
    }
    // Random Fractal Space returns the noise vector: with amplitude 0 every
    // point maps to (0, 0), not to itself.
    PlanarNode space(kF22, 38);
    space.set(0, 3, 0.5);
    for (Point p : {Point{0.3, -0.2}, Point{-17.25, 5}}) {
        const Point o = space.point_at(p.x, p.y);
        EXPECT_EQ(o.x, 0);
        EXPECT_EQ(o.y, 0);
    }
}

// Crystallize with p1 = 1 maps every point of a jittered cell to its centre;
// with p1 = 0 it returns the point.
TEST(F22Displacements, CrystallizeSnapsACellToOneCentre) {
    PlanarNode n(kF22, 41);
    n.set(1, 4, 0.5);
    const KVtables* t = &n.world->tables;
    int32_t i0, j0;
    Jitter_CTFacetSpace(t, (0.3 + 0.5) * 4, -0.2 * 4, &i0, &j0);
    const Point centre{(i0 + 0.5) / 4 - 0.5, (j0 + 0.5) / 4};
    int same = 0;
    for (int a = -4; a <= 4; ++a)
        for (int b = -4; b <= 4; ++b) {
            const double x = 0.3 + 0.01 * a, y = -0.2 + 0.01 * b;
            int32_t i, j;
            Jitter_CTFacetSpace(t, (x + 0.5) * 4, y * 4, &i, &j);
            if (i != i0 || j != j0) continue;
            ++same;
            const Point o = n.point_at(x, y);
            EXPECT_NEAR(o.x, centre.x, 1e-12);
            EXPECT_NEAR(o.y, centre.y, 1e-12);
        }
    EXPECT_GT(same, 10);
    n.set(0, 4, 0.5);
    const Point o = n.point_at(0.3, -0.2);
    EXPECT_EQ(o.x, 0.3);
    EXPECT_EQ(o.y, -0.2);
}

// Message 10 re-expresses the frequency parameter from the F of the last
// message 8, both ways: F stays, so the picture keeps its scale.
TEST(F22Displacements, MessageTenKeepsTheFrequency) {
    struct Case {
        short id;
        double k, p, wavelength;  // mode-0 factor, a mode-0 parameter, its mode-1 form
    };
    const Case cases[] = {
        {17, 1, 2, 0.01},   {38, 0.5, 2, 0.02},    {47, 0.25, 4, 0.02},  {48, 0.125, 8, 0.02},
        {49, 0.25, 4, 0.02}, {50, 0.25, 2, 0.04},  {51, 0.25, 0.4, 0.2}, {52, 0.25, 2, 0.04},
        {53, 0.25, 2, 0.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlanarNode n(kF22, c.id);
        n.set(n.node->params[0], n.node->params[1], c.p);
        n.node->optionMode = 1;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_DOUBLE_EQ(n.node->params[2], c.wavelength);
        EXPECT_DOUBLE_EQ(1 / (50 * n.node->params[2]), c.k * c.p);
        SendHandlerMessage(n.node.get(), kMsgPrepare);
        n.node->optionMode = 0;
        SendHandlerMessage(n.node.get(), kMsgOptionChanged);
        EXPECT_DOUBLE_EQ(n.node->params[2], c.p);
    }
    // Low Freq Random keeps p2 when its option mode changes: its scale jumps.
    PlanarNode low(kF22, 25);
    low.set(1, 3, 0);
    const Point before = low.point_at(2.5, -1.5);
    low.node->optionMode = 1;
    SendHandlerMessage(low.node.get(), kMsgOptionChanged);
    EXPECT_EQ(low.node->params[1], 3);
    SendHandlerMessage(low.node.get(), kMsgPrepare);
    const Point after = low.point_at(2.5, -1.5);
    EXPECT_NE(before.x, after.x);
}

// Message 9 of 2D turbulence (versions up to 20) moves the frequency to p3
// and the phase to p2 in the node and in every keyframe triple; Low Freq
// Random adds 2.125 to p2 below version 16 and to p1 up to version 22.
TEST(F22Displacements, MessageNineConvertsOlderTrees) {
    const double node[3] = {0.5, -2.1, 8}, key[3] = {1, 1.875, -4};
    auto convert = [&](short id, int16_t version) {
        auto n = std::make_unique<PlanarNode>(kF22, id);
        std::memcpy(n->node->params, node, sizeof node);
        for (auto& k : n->node->keyParams) std::memcpy(k, key, sizeof key);
        n->world->version = version;
        SendHandlerMessage(n->node.get(), kMsgConvert);
        return n;
    };
    {
        auto n = convert(17, 20);
        const double p3 = 1 / ((-2.1 + 2.125) * 2.0943951024);  // 19.09…, above 0.001
        EXPECT_DOUBLE_EQ(n->node->params[2], p3);
        EXPECT_DOUBLE_EQ(n->node->params[1], 8 * 0.25);
        EXPECT_DOUBLE_EQ(n->node->params[0], (0.5 + 2) * p3);
        const double kp3 = 1 / ((1.875 + 2.125) * 2.0943951024);
        for (auto& k : n->node->keyParams) {
            EXPECT_DOUBLE_EQ(k[2], kp3);
            EXPECT_DOUBLE_EQ(k[1], -1.0);
            EXPECT_DOUBLE_EQ(k[0], 3 * kp3);
        }
    }
    {
        // A negative converted p3: the node's is raised to 0.001, the keyframes'
        // stays, and each p1 is multiplied by its p3 raised to 0.001.
        auto n = std::make_unique<PlanarNode>(kF22, 17);
        n->node->params[0] = 1, n->node->params[1] = -3, n->node->params[2] = 0;
        for (auto& k : n->node->keyParams) k[0] = 1, k[1] = -3, k[2] = 0;
        n->world->version = 0;
        SendHandlerMessage(n->node.get(), kMsgConvert);
        EXPECT_EQ(n->node->params[2], 0.001);
        EXPECT_DOUBLE_EQ(n->node->params[0], 3 * 0.001);
        for (auto& k : n->node->keyParams) {
            EXPECT_LT(k[2], 0);
            EXPECT_DOUBLE_EQ(k[0], 3 * 0.001);
        }
    }
    {
        auto n = convert(17, 21);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(n->node->params[i], node[i]);
        for (auto& k : n->node->keyParams) EXPECT_EQ(k[2], key[2]);
    }
    struct LowCase {
        int16_t version;
        double addP1, addP2;
    };
    for (LowCase c : {LowCase{15, 2.125, 2.125}, LowCase{16, 2.125, 0}, LowCase{22, 2.125, 0}, LowCase{23, 0, 0}}) {
        SCOPED_TRACE(c.version);
        auto n = convert(25, c.version);
        EXPECT_EQ(n->node->params[0], node[0] + c.addP1);
        EXPECT_EQ(n->node->params[1], node[1] + c.addP2);
        EXPECT_EQ(n->node->params[2], node[2]);
        for (auto& k : n->node->keyParams) {
            EXPECT_EQ(k[0], key[0] + c.addP1);
            EXPECT_EQ(k[1], key[1] + c.addP2);
            EXPECT_EQ(k[2], key[2]);
        }
    }
}

// The top frequency of Multi Perlin random is F·"Octaves " kept within F..L:
// "Octaves " 1 sums only up to F, a large count up to the pixel scale.
TEST(F22Displacements, MultiPerlinTopFrequencyStaysBetweenFAndThePixelScale) {
    PlanarNode n(kF22, 48, 64.0);
    fractalsinfos* fi = &n.world->lanes[0].fractal;
    struct Case {
        double octaves, top;
    };
    const double F = 0.125 * 2;
    for (Case c : {Case{1, F}, Case{0.25, F}, Case{8, 8 * F}, Case{1000, 64}}) {
        SCOPED_TRACE(c.octaves);
        n.set(1.5, c.octaves, 2);
        double dx, dy;
        fractal2DVector_procptr(fi, fPerlinNoise2DVector2D, 0.3, -0.7, F, c.top, 1.5 / F, 0, 0.5, &dx, &dy);
        const Point o = n.point_at(0.3, -0.7);
        EXPECT_EQ(o.x, 0.3 + dx);
        EXPECT_EQ(o.y, -0.7 + dy);
    }
}

// The five-output family's " Multi Perlin random" forwards every message to
// f22_multiperlin_handler: sent to a node bound there, it answers as the f22
// row and touches only the node's own fields.
TEST(F22Displacements, MultiPerlinHandlerServesANodeOfAnotherFamily) {
    PlanarNode n(kF25, 10);
    gfunc* node = n.node.get();
    const EvalProc eval = node->eval;
    const HandlerProc handler = node->handler;
    auto send = [&](short m, double* a = nullptr, double* b = nullptr, double* c = nullptr) {
        f22_multiperlin_handler(node, m, a, b, c);
    };
    node->optionMode = 3;
    send(kMsgDefaults);
    EXPECT_EQ(node->type, kF25);
    EXPECT_EQ(node->id, 10);
    EXPECT_EQ(node->eval, eval);
    EXPECT_EQ(node->handler, handler);
    EXPECT_EQ(node->params[0], 1);
    EXPECT_EQ(node->params[1], 2);
    EXPECT_EQ(node->params[2], 1);
    EXPECT_EQ(node->optionKind, 2);
    EXPECT_EQ(node->optionMode, 1);
    EXPECT_NE(node->rareMutation, 0);
    send(kMsgName);
    const uint8_t* b = n.world->labelBuffer;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), b[0]), " Multi Perlin random");
    const char* labels[] = {"Amplitude ", "Octaves ", "Frequency "};
    for (short m = 0; m < 3; ++m) {
        double v = 0;
        send(m, &v);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), b[0]), labels[m]);
    }
    double s1 = 0.5, s2 = 0.5, s3 = 0.25;
    node->optionMode = 0;
    send(kMsgSetFromSliders, &s1, &s2, &s3);
    EXPECT_EQ(node->params[0], 2);
    EXPECT_EQ(node->params[1], 64.5);
    EXPECT_EQ(node->params[2], 4);
    send(kMsgCompile);
    send(kMsgPrepare);
    const double* work = reinterpret_cast<const double*>(node->work);
    EXPECT_EQ(work[2], 0.5);         // F = 0.125·4
    EXPECT_EQ(work[0], 2 / 0.5);     // A = p1/F
    EXPECT_EQ(work[1], 0.5 * 64.5);  // top = F·"Octaves "
    node->optionMode = 1;
    send(kMsgOptionChanged);
    EXPECT_DOUBLE_EQ(node->params[2], 1 / (50 * 0.5));
    n.world->version = 1;
    send(kMsgConvert);
    EXPECT_DOUBLE_EQ(node->params[2], 0.04);
    EXPECT_EQ(node->type, kF25);
    EXPECT_EQ(node->id, 10);
}

// The low end of the sliders: option mode 0 with p3 = 0 gives F = 0, which
// these divide by. Multi Perlin, Ridged Fractal and MultiFractal displace
// raise F to 1e−5 (p3 = 0 acts as the p3 giving 1e−5); Facet space mirrors
// keeps its divisor at 1.25e−6, as Facet space; Tech quantize's and Bubble
// Space's divisors follow the divisor rule. (Facet space mirrors scales the
// point by F itself, so p3 = 0 gives one facet, finite.)
TEST(F22Displacements, DivisionsAtTheLowEndOfTheSliders) {
    struct Case {
        short id;
        double p1, p2, lowest;  // the p3 that gives the floor; 0: only finite
    };
    const Case cases[] = {{48, 1, 2, 8e-5}, {49, 1, 4, 4e-5}, {51, 0.5, 0.5, 4e-5}, {39, 1, 3, 0},
                          {45, 1, 0, 1e-5}, {27, 1, 3, 4e-5}, {17, 1, 0, 1e-5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlanarNode zero(kF22, c.id), lowest(kF22, c.id);
        zero.set(c.p1, c.p2, 0);
        lowest.set(c.p1, c.p2, c.lowest);
        EXPECT_EQ(zero.node->params[2], 0.0);
        for (Point p : {Point{0.3, -0.2}, Point{1e5, -2e5}}) {
            const Point a = zero.point_at(p.x, p.y), b = lowest.point_at(p.x, p.y);
            EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
            EXPECT_LT(a.x, gINFINITY);
            if (c.lowest == 0) continue;
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        }
    }
}
