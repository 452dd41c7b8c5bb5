/*
 * Checks how the palette shaders turn a master's outputs into colours. A case writes constant
 * outputs to a node, runs one colour function through ShaderWorld::pixel and compares the packed
 * word. The palette is chosen to make the result readable: black to white shows the position as a
 * grey level, and red to blue shows how two outputs are mixed. The geographic shader is called
 * directly with an array of heights, as it needs neither a world nor a node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "engine/shading/geographic_colours.h"
#include "engine/shader_fixture.h"

using namespace shaderfix;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");
uint32_t grey(int g) { return px(g, g, g); }
}  // namespace

// Black to white: the grey level is the palette position × 255, truncated.
TEST(PaletteShaders, MappingsOnABlackToWhitePalette) {
    struct Case { ColorFuncProc f; double v; uint32_t expect; };
    // linz places v at v / 8, so 4 gives 0.5 × 255 = 127.5, cut to 127. Clut2 first adds
    // 0.9921875: 7.0 lands at 7.9921875 / 8, which is 254.7 and so 254, and 7.0078125 is the first
    // to reach the end. The Clut1 cases fit 0.49 + 0.49 × sin(v), and since infinity has no sine
    // it falls to the first colour, as not a number does.
    const Case cases[] = {
        {cfunc_Color_linz, 0.0, grey(0)},       {cfunc_Color_linz, -1.0, grey(0)},
        {cfunc_Color_linz, 4.0, grey(127)},     {cfunc_Color_linz, 8.0, grey(255)},
        {cfunc_Color_linz, 9.0, grey(255)},     {cfunc_Color_linz, kNaN, grey(0)},
        {cfunc_Color_linz, 1e250, grey(255)},   {cfunc_Color_linz, -kInf, grey(0)},
        {cfunc_Color_Clut2, 7.0078125, grey(255)}, {cfunc_Color_Clut2, 7.0, grey(254)},
        {cfunc_Color_Clut2, -0.9921875, grey(0)},  {cfunc_Color_Clut2, -0.98, grey(0)},
        {cfunc_Color_Clut2, 0.0, grey(31)},
        {cfunc_Color_Clut1, 0.0, grey(124)},    // position 0.49
        {cfunc_Color_Clut1, M_PI / 2, grey(249)},  // 0.98: never the last colour
        {cfunc_Color_Clut1, -M_PI / 2, grey(0)},
        {cfunc_Color_Clut1, kInf, grey(0)},     {cfunc_Color_Clut1, kNaN, grey(0)},
        {cfunc_Color_ClutlogA, 0.132121, grey(0)}, {cfunc_Color_ClutlogA, 0.0, grey(0)},
        {cfunc_Color_ClutlogA, 1e6, grey(255)}, {cfunc_Color_ClutlogA, kNaN, grey(0)},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* m = w.node(kF21);
        ShaderWorld::out(m, 0, c.v);
        EXPECT_EQ(w.pixel(c.f, m), c.expect) << c.v;
    }
}

TEST(PaletteShaders, LogMappingsBySign) {
    ShaderWorld w;
    // Neither end is grey, so a half turn of the hue gives a visibly different colour.
    w.palette({rgb(255, 0, 0), rgb(0, 40, 255)});
    gfunc* m = w.node(kF31);
    for (double v : {0.2, 1.0, 3.0, 30.0}) {
        ShaderWorld::out(m, 0, v);
        const uint32_t a = w.pixel(cfunc_Color_ClutlogA, m);
        EXPECT_EQ(w.pixel(cfunc_Color_ClutlogB, m), a) << v;
        ShaderWorld::out(m, 0, -v);
        EXPECT_EQ(w.pixel(cfunc_Color_ClutlogA, m), a) << v;  // symmetric
        // For a negative value ClutlogB takes the colour of the same positive value and turns its
        // hue by 180 degrees. HueRotate180 works on separate channels, so the pixel word is
        // unpacked first and packed again for the comparison.
        normalcolor opposite;
        const normalcolor c = colour_of_word(a);
        HueRotate180(&opposite, c.red, c.green, c.blue);
        EXPECT_EQ(w.pixel(cfunc_Color_ClutlogB, m), colour_word(opposite)) << v;
        // If the opposite equalled the colour itself, the check above could not tell the two
        // shaders apart.
        EXPECT_NE(colour_word(opposite), a);
    }
}

TEST(PaletteShaders, TwoOutputMasters) {
    struct Case { ColorFuncProc f; double v0, v1; uint32_t expect; };
    // The first three shaders colour each output and average the two: red 255 and 0 give 127.
    // Clut1 ignores out[0]; with out[1] = 0 it stands at 0.49, so blue is trunc(124.95) = 124 and
    // red is 255 − 124 = 131.
    const Case cases[] = {
        {cfunc_Color_linz, 0.0, 8.0, px(127, 0, 127)},      // pure red and pure blue averaged
        {cfunc_Color_Clut2, -1.0, 8.0, px(127, 0, 127)},
        {cfunc_Color_ClutlogA, 0.0, 1e6, px(127, 0, 127)},
        {cfunc_Color_Clut1, 8.0, -M_PI / 2, px(255, 0, 0)},  // out[1] alone
        {cfunc_Color_Clut1, -M_PI / 2, 0.0, px(131, 0, 124)},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        w.palette({rgb(255, 0, 0), rgb(0, 0, 255)});
        gfunc* m = w.node(kF22);
        ShaderWorld::outs(m, {c.v0, c.v1});
        EXPECT_EQ(w.pixel(c.f, m), c.expect) << c.v0 << " " << c.v1;
    }
    // ClutlogB applies the sign rule to each output before averaging.
    ShaderWorld w;
    w.palette({rgb(255, 0, 0), rgb(0, 0, 255)});
    gfunc* m = w.node(kF42);
    // Both sizes reach the last colour, blue. The negative one becomes (255, 255, 0), so each
    // channel averages 255 and 0 to 127.
    ShaderWorld::outs(m, {-1e6, 1e6});
    EXPECT_EQ(w.pixel(cfunc_Color_ClutlogB, m), px(127, 127, 127));  // yellow (opposite of blue) and blue
}

TEST(PaletteShaders, PalettesOfFewerThanTwoColoursGiveTheFirst) {
    for (int count : {1, 0, -4}) {
        ShaderWorld w;
        w.palette({rgb(9, 99, 199), rgb(1, 2, 3)});
        // The count is overwritten after both colours are in place, so a shader that blended
        // regardless of the count would show traces of (1, 2, 3).
        w->tables.palette.count = count;
        gfunc* m = w.node(kF21);
        for (double v : {-3.0, 0.5, 4.0, 1e250}) {
            ShaderWorld::out(m, 0, v);
            for (ColorFuncProc f : {cfunc_Color_linz, cfunc_Color_Clut1, cfunc_Color_Clut2, cfunc_Color_ClutlogA})
                EXPECT_EQ(w.pixel(f, m), px(9, 99, 199)) << count << " " << v;
        }
    }
}

TEST(PaletteShaders, GeographicColours) {
    const normalcolor at400 = colorgradient(kGeographicColours, kGeoColours, 400.0 / 4600.0);
    // The case just below sea level expects this colour with its red byte cleared, which would
    // prove nothing if red were already 0.
    ASSERT_NE(at400.red, 0);
    struct Case { double v; uint32_t expect; };
    const Case cases[] = {
        {0.0, colour_word(at400)},                               // red kept at elevation 400
        {-1e-9, colour_word(at400) & 0xFF00FFFFu},               // just below: red removed
        {-20.0, px(0, 0, 60)},
        {-13.92, px(0, 0, 60)},
        {200.0, px(200, 20, 255)},
        {1e250, px(200, 20, 255)},
        {kInf, px(200, 20, 255)},
        {-kInf, px(0, 0, 60)},
        {kNaN, px(0, 0, 60)},
    };
    for (const Case& c : cases) {
        double v[kBlock];
        std::fill_n(v, kBlock, c.v);
        Block b;
        cfunc_Color_Geographic(v, b.data());
        for (uint32_t p : b) EXPECT_EQ(p, c.expect) << c.v;
    }
    // The world's copy is this table.
    ShaderWorld w;
    write_geographic_colours(w.get());
    // Entries 0 and 47 are the same colours the shader gives for heights beyond either end in the
    // cases above.
    EXPECT_EQ(w->geoColourCount, 48);
    EXPECT_EQ(colour_word(w->geoColours[0]), px(0, 0, 60));
    EXPECT_EQ(colour_word(w->geoColours[34]), px(255, 255, 255));
    EXPECT_EQ(colour_word(w->geoColours[47]), px(200, 20, 255));
}
