#include <gtest/gtest.h>

#include "engine/shader_fixture.h"

using namespace shaderfix;

namespace {
uint32_t grey(int g) { return px(g, g, g); }
constexpr uint32_t kBackground = px(128, 128, 255);  // shading colour 1 of a new world, opaque
}  // namespace

// Black to white palette: the log colour of 3 is grey 121.
TEST(ShadingShaders, ProclogShadesByTheTriangleFactor) {
    struct Case { double s; uint32_t expect; };
    const Case cases[] = {
        {0.0, grey(0)},        {1 / 0.6, grey(121)},   {2 / 0.6, grey(242)},  {-2 / 0.6, grey(242)},
        {1.5 / 0.6, grey(151)}, {3 / 0.6, grey(121)},  {4 / 0.6, grey(0)},    {-1 / 0.6, grey(121)},
        {-3 / 0.6, grey(121)},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* m = w.node(kF22);  // two outputs: colour of out[0] and out[1], shade by in[0]
        ShaderWorld::outs(m, {3.0, 3.0});
        w.in(m, 0, c.s);
        EXPECT_EQ(w.pixel(cfunc_Color_proclog, m), c.expect) << c.s;
    }
}

TEST(ShadingShaders, ProclogOnAOneOutputMasterShadesByItsGrandfather) {
    ShaderWorld w;
    gfunc* g = w.node(kF21);
    gfunc* f0 = w.node(kF21, g);
    gfunc* m = w.node(kF21, f0);
    ShaderWorld::out(m, 0, 3.0);
    w.in(m, 0, 1e6);  // second colour white; would shade by 0.6e6
    ShaderWorld::out(g, 0, 1 / 0.6);
    EXPECT_EQ(w.pixel(cfunc_Color_proclog, m), grey(188));  // (121 + 255) / 2
    ShaderWorld::out(g, 0, 0.0);
    EXPECT_EQ(w.pixel(cfunc_Color_proclog, m), grey(0));
    f0->fathers[0] = nullptr;  // no grandfather: shaded by in[0]
    w.in(m, 0, 1 / 0.6);
    EXPECT_EQ(w.pixel(cfunc_Color_proclog, m), grey(105));  // (121 + 89) / 2
}

TEST(ShadingShaders, ProclogBTintAndBrightness) {
    // Colour 121 grey; shading colour 2 = (128, 64, 0).
    struct Case { double a, b; uint32_t expect; };
    const Case cases[] = {
        {2.0, 0.0, grey(121)},              // no tint
        {2.0, 2.0, px(185, 153, 121)},      // half of colour 2 added
        {2.0, -5.0, px(185, 153, 121)},
        {-2.0, 1.0, px(153, 137, 121)},     // a quarter
        {0.0, 2.0, grey(0)},                // brightness 0
        {4.0, 2.0, px(255, 255, 242)},      // doubled, clamped
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* f0 = w.node(kF21);
        gfunc* f1 = w.node(kF21);
        gfunc* m = w.node(kF21, f0, f1);
        ShaderWorld::out(m, 0, 3.0);
        ShaderWorld::out(f0, 0, c.a);
        ShaderWorld::out(f1, 0, c.b);
        EXPECT_EQ(w.pixel(cfunc_Color_proclogB, m), c.expect) << c.a << " " << c.b;
    }
}

TEST(ShadingShaders, ProclogBTintFromTheFirstFathersFather) {
    ShaderWorld w;
    gfunc* g = w.node(kF21);
    gfunc* f0 = w.node(kF21, g);
    gfunc* m = w.node(kF21, f0);
    ShaderWorld::out(m, 0, 3.0);
    ShaderWorld::out(f0, 0, 2.0);
    ShaderWorld::out(g, 0, 2.0);
    EXPECT_EQ(w.pixel(cfunc_Color_proclogB, m), px(185, 153, 121));
    g->type = kF22;  // a two-output tint source: the wave of its radius, 0 at the origin
    ShaderWorld::outs(g, {0.0, 0.0});
    EXPECT_EQ(w.pixel(cfunc_Color_proclogB, m), grey(121));
    f0->type = kF22;  // a two-output brightness source: wave(0) = 0
    ShaderWorld::outs(f0, {0.0, 0.0});
    EXPECT_EQ(w.pixel(cfunc_Color_proclogB, m), grey(0));
}

TEST(ShadingShaders, ProclogCBlendOfRampAndPalette) {
    // Palette black, (50, 60, 70), (10, 200, 30): the log colour of 3 is
    // (47, 57, 66) at position 0.475, the wave colour at 0 black; c is their mean.
    struct Case { double x0, x1, y; uint32_t expect; };
    const Case cases[] = {
        {2.0, 0.0, 0.0, px(23, 28, 33)},    // w = 1: the palette colour
        {10.0, 0.0, 7.0, px(23, 28, 33)},
        {0.0, 0.0, 0.0, grey(0)},           // w = 0, y = 0: black
        {0.0, 0.0, 2.0, px(10, 200, 30)},   // w = 0, y = 2: the last colour
        {0.0, 0.0, 4.0, grey(255)},         // m = 2: white
        {0.0, 0.0, -2.0, px(10, 200, 30)},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        w.palette({rgb(0, 0, 0), rgb(50, 60, 70), rgb(10, 200, 30)});
        gfunc* f0 = w.node(kF22);
        gfunc* f1 = w.node(kF21);
        gfunc* m = w.node(kF21, f0, f1);
        ShaderWorld::out(m, 0, 3.0);
        ShaderWorld::outs(f0, {c.x0, c.x1});
        ShaderWorld::out(f1, 0, c.y);
        EXPECT_EQ(w.pixel(cfunc_Color_proclogC, m), c.expect) << c.x0 << " " << c.y;
    }
}

TEST(ShadingShaders, ProclogCRampFromTheFirstFathersFather) {
    ShaderWorld w;
    w.palette({rgb(0, 0, 0), rgb(50, 60, 70), rgb(10, 200, 30)});
    gfunc* g = w.node(kF22);
    gfunc* f0 = w.node(kF21, g);
    gfunc* m = w.node(kF21, f0);
    ShaderWorld::out(f0, 0, 0.0);
    ShaderWorld::outs(g, {1.0, 3.0});  // y = the mean, 2
    EXPECT_EQ(w.pixel(cfunc_Color_proclogC, m), px(10, 200, 30));
    // Mended: an empty palette takes colour 0 as its last colour.
    w->tables.palette.count = 0;
    w->tables.palette.colours[0] = rgb(1, 2, 3);
    EXPECT_EQ(w.pixel(cfunc_Color_proclogC, m), px(1, 2, 3));
}

// Mended: without the fathers they need these shaders fill the block with
// the background colour, opaque, instead of keeping pixels of an earlier
// render (which depend on the band split).
TEST(ShadingShaders, MissingFathersGiveTheBackground) {
    for (ColorFuncProc f : {cfunc_Color_proclogB, cfunc_Color_proclogC}) {
        ShaderWorld w;
        w->shadingColours[0].alpha = 0;  // opaque all the same
        gfunc* lone = w.node(kF21);
        EXPECT_EQ(w.pixel(f, lone), kBackground);
        gfunc* f0 = w.node(kF21);  // a first father with no father, and no second father
        gfunc* m = w.node(kF21, f0);
        EXPECT_EQ(w.pixel(f, m), kBackground);
        m->fathers[1] = w.node(kF21);  // a second father is enough
        EXPECT_NE(w.pixel(f, m), kBackground);
    }
}
