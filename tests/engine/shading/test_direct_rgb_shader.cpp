#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/shader_fixture.h"

using namespace shaderfix;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

TEST(DirectRgbShader, ChannelsAndAlphaByIndex) {
    struct Case { int16_t type; KindCode kind; int16_t index; int16_t alphaFlag; double o[5]; uint32_t expect; };
    const Case cases[] = {
        {kF23, 14, 12, 0, {8, 4, 0, 0, 0}, px(255, 127, 0)},
        {kF23, 14, 12, 0, {-1, 9, 1e250, 0, 0}, px(0, 255, 255)},
        {kF23, 14, 12, 0, {std::nan(""), -kInf, kInf, 0, 0}, px(0, 0, 255)},
        {kF24, 16, 12, 1, {8, 4, 0, 2, 0}, px(255, 127, 0, 127)},   // fourth channel × 63.75
        {kF24, 16, 12, 1, {8, 4, 0, 4, 0}, px(255, 127, 0, 255)},
        {kF24, 16, 12, 1, {8, 4, 0, 9, 0}, px(255, 127, 0, 255)},
        {kF24, 16, 12, 1, {8, 4, 0, -1, 0}, px(255, 127, 0, 0)},
        {kF24, 16, 13, 1, {8, 4, 0, 0.02, 0}, px(255, 127, 0, 163)},  // coverage: trunc(0.64 × 255)
        {kF24, 16, 13, 1, {8, 4, 0, 1.0 / 32, 0}, px(255, 127, 0, 255)},
        {kF24, 16, 13, 1, {8, 4, 0, 0, 0}, px(255, 127, 0, 0)},
        {kF24, 16, 13, 1, {8, 4, 0, -3, 0}, px(255, 127, 0, 0)},
        {kF24, 16, 14, 0, {8, 4, 0, 2, 0}, px(255, 127, 0, 127)},   // kind 16 alone brings the alpha rule
        {kF24, 4, 14, 0, {8, 4, 0, 2, 0}, px(255, 127, 0)},         // neither flag nor kind: opaque
        {kF23, 14, 13, 0, {8, 4, 0, -3, 0}, px(255, 127, 0)},       // no alpha rule: opaque
        {kF25, 13, 12, 0, {1e250, -5, 8, 4, 0}, px(255, 127, 0)},   // f25 shows out[2..4]
        {kF21, 3, 12, 0, {8, 4, 0, 2, 0}, px(255, 127, 0, 127)},    // a packed four-channel link
        {kF21, 2, 12, 0, {8, 4, 0, 2, 0}, px(255, 127, 0)},         // a packed three-channel link
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* m = w.node(c.type);
        m->outputKind = c.kind;
        w.output_row(m, 1);
        w->colorFuncIndex = c.index;
        w->alphaOutput = c.alphaFlag;
        ShaderWorld::outs(m, {c.o[0], c.o[1], c.o[2], c.o[3], c.o[4]});
        EXPECT_EQ(w.pixel(cfunc_Color_DirectRGB, m), c.expect) << c.type << " kind " << c.kind << " index " << c.index;
    }
}

TEST(DirectRgbShader, LayeredOutputRow) {
    // Master red; layers by kind: four channels painted over with coverage,
    // three channels added, a scalar adding its shading colour by value / 4.
    struct Layer { KindCode kind; double o[4]; };
    struct Case { std::vector<Layer> layers; int rowCount; uint32_t expect; };
    const Case cases[] = {
        {{{16, {0, 8, 0, 4}}}, 2, px(0, 255, 0)},           // full coverage shows the layer
        {{{16, {0, 8, 0, 2}}}, 2, px(127, 127, 0)},         // half of each
        {{{16, {0, 8, 0, -8}}}, 2, px(255, 0, 0)},
        {{{14, {0, 2, 8, 0}}}, 2, px(255, 63, 255)},        // added
        {{{1, {4, 0, 0, 0}}}, 2, px(255, 128, 255)},        // background colour (128, 128, 255) once
        {{{1, {-4, 0, 0, 0}}}, 2, px(255, 0, 0)},           // negative: nothing
        {{{1, {4, 0, 0, 0}}}, 1, px(255, 0, 0)},            // a row of one node has no layers
        {{{14, {0, 0, 0, 0}}, {1, {4, 0, 0, 0}}, {1, {2, 0, 0, 0}}}, 4, px(255, 191, 0)},  // K2 once, K3 half
        {{{14, {0, 0, 0, 0}}, {14, {0, 0, 0, 0}}, {14, {0, 0, 0, 0}}, {14, {0, 8, 0, 0}}}, 9, px(255, 0, 0)},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* m = w.node(kF23);
        ShaderWorld::outs(m, {8, 0, 0});
        for (const Layer& l : c.layers) {
            gfunc* n = w.node(kF24);
            n->outputKind = l.kind;
            ShaderWorld::outs(n, {l.o[0], l.o[1], l.o[2], l.o[3]});
        }
        w.output_row(m, c.rowCount);
        w->colorFuncIndex = 16;
        EXPECT_EQ(w.pixel(cfunc_Color_DirectRGB, m), c.expect) << c.layers.size() << " " << c.rowCount;
    }
}
