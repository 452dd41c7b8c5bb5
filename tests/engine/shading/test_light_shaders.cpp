#include <gtest/gtest.h>

#include <cmath>

#include "engine/shader_fixture.h"

using namespace shaderfix;

namespace {
uint32_t grey(int g) { return px(g, g, g); }
}  // namespace

// Shading colours of a new world: K1 (128, 128, 255), K2 (128, 64, 0), K3 (0, 255, 0).

TEST(LightShaders, ProclogDMultipliesByTheCentreLight) {
    // Base: the mean of white (out[0] = 10^6) and the log colour of in[0].
    struct Case { double p, q; uint32_t expect; };
    const Case cases[] = {
        {0.0, 0.0, px(63, 158, 0)},     // (K2 + K3) / 255 × 127
        {M_PI, M_PI, grey(0)},
        {-4.0, 5.0, grey(0)},
        {std::nan(""), 0.0, px(0, 127, 0)},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* m = w.node(kF21);
        ShaderWorld::out(m, 0, 1e6);
        w.in(m, 0, c.p);
        w.in(m, 1, c.q);
        EXPECT_EQ(w.pixel(cfunc_Color_proclogD, m), c.expect) << c.p << " " << c.q;
    }
}

TEST(LightShaders, SecondSourceFromTheFirstFather) {
    // A one-input master takes Q from its father: in[0] of a one-input
    // father, in[1] of any other; with no father there is no Q, no light.
    ShaderWorld w;
    gfunc* f2in = w.node(kF21);
    gfunc* f1in = w.node(kF12);
    gfunc* m = w.node(kF11);
    ShaderWorld::out(m, 0, 1e6);
    w.in(f2in, 0, 99.0);
    w.in(f1in, 1, 99.0);
    EXPECT_EQ(w.pixel(cfunc_Color_proclogD, m), grey(127));  // no Q: bare base colour
    m->fathers[0] = f2in;
    EXPECT_EQ(w.pixel(cfunc_Color_proclogD, m), px(63, 158, 0));
    m->fathers[0] = f1in;
    EXPECT_EQ(w.pixel(cfunc_Color_proclogD, m), px(63, 158, 0));
    w.in(f1in, 0, 99.0);
    EXPECT_EQ(w.pixel(cfunc_Color_proclogD, m), px(63, 31, 0));  // only K2 from P
}

TEST(LightShaders, ProclogEAddsLight) {
    // Base: the offset-linear colour of 0, grey 31.
    struct Case { double p, q; bool black; uint32_t expect; };
    const Case cases[] = {
        {-1.0, -1.0, false, grey(31)},
        {7.0, -1.0, false, px(159, 95, 31)},   // K2 once
        {7.0, 7.0, false, px(159, 255, 31)},
        {-1.0, 3.0, false, px(31, 158, 31)},   // half of K3
        {1e250, -1.0, false, px(255, 255, 31)},
        {7.0, 7.0, true, grey(31)},            // both lights black: unlit
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        if (c.black) w->shadingColours[1] = w->shadingColours[2] = rgb(0, 0, 0);
        gfunc* m = w.node(kF21);
        w.in(m, 0, c.p);
        w.in(m, 1, c.q);
        EXPECT_EQ(w.pixel(cfunc_Color_proclogE, m), c.expect) << c.p << " " << c.q;
    }
    ShaderWorld w;
    gfunc* lone = w.node(kF11);  // one input, no father: no Q
    w.in(lone, 0, 7.0);
    EXPECT_EQ(w.pixel(cfunc_Color_proclogE, lone), grey(31));
}

TEST(LightShaders, MultiproGAddsUpToTwiceEachLight) {
    struct Case { int16_t type; double p, q, r; uint32_t expect; };
    const Case cases[] = {
        {kF21, 8 * M_PI, 0, 0, px(100, 40, 20)},   // K1 twice
        {kF21, 16 * M_PI, 0, 0, px(100, 40, 20)},  // no more
        {kF21, -1.0, 0, 0, grey(0)},
        {kF21, 0, 4 * M_PI, 0, px(128, 64, 0)},    // K2 once
        {kF31, 0, 0, 4 * M_PI, px(0, 255, 0)},     // three inputs: R with K3
        {kF21, 0, 0, 4 * M_PI, grey(0)},           // two inputs: no R
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        w->shadingColours[0] = rgb(50, 20, 10);
        gfunc* m = w.node(c.type);
        ShaderWorld::out(m, 0, -10.0);  // black base
        w.in(m, 0, c.p);
        w.in(m, 1, c.q);
        w.in(m, 2, c.r);
        EXPECT_EQ(w.pixel(cfunc_Color_multiproG, m), c.expect) << c.type << " " << c.p << " " << c.q << " " << c.r;
    }
}

TEST(LightShaders, MultiprocHColoursByTheFirstInput) {
    ShaderWorld w;
    gfunc* m = w.node(kF21);
    ShaderWorld::out(m, 0, 8.0);  // not shown
    w.in(m, 0, -1.0);
    w.in(m, 1, -1.0);
    EXPECT_EQ(w.pixel(cfunc_Color_multiprocH, m), grey(0));
    w.in(m, 0, 0.0);
    EXPECT_EQ(w.pixel(cfunc_Color_multiprocH, m), px(47, 47, 62));  // grey 31 + K1 / 8
    w.in(m, 1, 7.0);
    EXPECT_EQ(w.pixel(cfunc_Color_multiprocH, m), px(175, 111, 62));  // + K2
    gfunc* two = w.node(kF22);  // a two-output master: colour of out[1]
    ShaderWorld::outs(two, {0.0, 8.0});
    w.in(two, 0, -1.0);
    w.in(two, 1, -1.0);
    EXPECT_EQ(w.pixel(cfunc_Color_multiprocH, two), grey(255));
}

TEST(LightShaders, MultiprocHDFLightsByK2AndK3) {
    ShaderWorld w;
    gfunc* m = w.node(kF31);
    w.in(m, 0, 0.0);
    w.in(m, 2, 100.0);  // no third light here
    EXPECT_EQ(w.pixel(cfunc_Color_multiprocHDF, m), px(47, 39, 31));  // grey 31 + K2 / 8
}

TEST(LightShaders, ProclogFOnFlatGround) {
    struct Case { normalcolor colour; int16_t depthType; uint32_t expect; };
    const Case cases[] = {
        {rgb(200, 100, 50), kF21, px(193, 119, 131)},  // 0.9 × the colour + (14, 30, 87)
        {rgb(255, 255, 255), kF21, px(243, 255, 255)},
        {rgb(200, 100, 50), kF23, px(193, 119, 131)},  // f23: height from out[2]
        {rgb(200, 100, 50), 0, px(193, 119, 131)},     // no depth node: flat
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        w.palette({c.colour});
        w->shadingColours[2] = rgb(255, 255, 255);
        gfunc* m = w.node(kF21);
        if (c.depthType) {
            gfunc* d = w.node(c.depthType);
            ShaderWorld::outs(d, {c.depthType == kF23 ? 1e250 : 0.0, 0.0, 0.0});
            w->depthNode = d;
        }
        EXPECT_EQ(w.pixel(cfunc_Color_proclogF, m), c.expect) << c.depthType;
    }
    // A slope darkens one side and lights the other.
    ShaderWorld w;
    w.palette({rgb(200, 100, 50)});
    w->shadingColours[2] = rgb(255, 255, 255);
    gfunc* m = w.node(kF21);
    gfunc* d = w.node(kF22);
    w->depthNode = d;
    ShaderWorld::outs(d, {3.0, 0.0});
    const uint32_t right = w.pixel(cfunc_Color_proclogF, m);
    ShaderWorld::outs(d, {-3.0, 0.0});
    const uint32_t left = w.pixel(cfunc_Color_proclogF, m);
    EXPECT_NE(right, left);
}
