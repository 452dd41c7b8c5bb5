// Every colour function, the geographic colours, the global shade and the
// depth cue over blocks of empty, infinite, not-a-number and huge values in
// the master, its fathers, their inputs, the layers and the shade and depth
// nodes. Under the sanitizer build any undefined conversion fails the run;
// here every pixel must be written, opaque where the shader is, and as the
// rules for such values say.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/shader_fixture.h"

using namespace shaderfix;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// 1e250 marks an empty value and 1e300 lies beyond it. 5e9 is an ordinary number too large for a
// 32-bit integer, so converting it without a limit would be undefined. 0.0 and 3.7 put normal
// pixels next to the bad ones.
const double kValues[] = {0.0, 1e250, -1e250, kInf, -kInf, std::nan(""), 1e300, -1e300, 5e9, -5e9, 3.7};
constexpr int kCount = int(std::size(kValues));

// The list wraps round, so running shift from 0 to kCount − 1 brings each value to each pixel
// once. Both arguments must be non-negative, or the remainder could index before the array.
double value(int shift, int k) { return kValues[(shift + k) % kCount]; }

// Fills every output and input array of the node, each array shifted differently.
void fill(ShaderWorld& w, gfunc* n, int shift) {
    // With a step of 3 between arrays, a pixel meets unlike values in its outputs: where output 0
    // holds 0.0, output 1 holds infinity. All arrays are filled, including those the node's type
    // does not use.
    for (int j = 0; j < kMaxOutputs; ++j)
        for (int k = 0; k < kBlock; ++k) n->lanes[kLane].outputs[j][k] = value(shift + 3 * j, k);
    // The inputs are found by the node's position in the world's node array, so the node must
    // belong to this same world.
    for (int j = 0; j < kMaxInputs; ++j)
        for (int k = 0; k < kBlock; ++k) w.inputs[n - w->nodes][j][k] = value(shift + 5 * j + 1, k);
}

// cfunc_Color_DirectRGB is left out because it can write a transparent alpha, which the opaque
// check below would reject. It has a test of its own.
const ColorFuncProc kFunctions[] = {
    cfunc_Color_Clut1,    cfunc_Color_Clut2,     cfunc_Color_ClutlogA,   cfunc_Color_proclog,
    cfunc_Color_proclogB, cfunc_Color_proclogC,  cfunc_Color_proclogD,   cfunc_Color_proclogE,
    cfunc_Color_proclogF, cfunc_Color_multiproG, cfunc_Color_multiprocH, cfunc_Color_multiprocHDF,
    cfunc_Color_linz,     cfunc_Color_ClutlogB,
};

}  // namespace

TEST(ShaderBadInput, ColourFunctionsWriteOpaqueBytes) {
    const normalcolor first = rgb(3, 5, 7);
    for (int16_t type : {kF21, kF22, kF11, kF31, kF12, kF42}) {
        for (int shift = 0; shift < kCount; ++shift) {
            ShaderWorld w;
            w.palette({first, rgb(250, 10, 90), rgb(20, 200, 30), rgb(0, 0, 0)});
            // The nodes form a small tree, g below f0 and f0 and f1 below the master, so shaders
            // that take a value from a father meet bad numbers there as well.
            gfunc* g = w.node(kF22);
            gfunc* f0 = w.node(kF22, g);
            gfunc* f1 = w.node(kF21);
            gfunc* m = w.node(type, f0, f1);
            gfunc* depth = w.node(kF23);
            // Adding the node's index to the shift keeps neighbouring nodes from holding the same
            // value at the same pixel.
            for (gfunc* n : {g, f0, f1, m, depth}) fill(w, n, shift + int(n - w->nodes));
            w->depthNode = depth;
            for (ColorFuncProc f : kFunctions) {
                const Block b = w.colour(f, m);
                for (int k = 0; k < kBlock; ++k) {
                    EXPECT_EQ(b[k] >> 24, 255u) << type << " " << shift << " " << k;
                    const bool palette = f == cfunc_Color_linz || f == cfunc_Color_Clut1 || f == cfunc_Color_Clut2 ||
                                         f == cfunc_Color_ClutlogA || f == cfunc_Color_ClutlogB;
                    const double v = m->lanes[kLane].outputs[0][k];
                    // The exact colour is checked only for a one-output master. With two outputs
                    // the result may also depend on the second, which holds a different value at
                    // this pixel.
                    if (palette && type == kF21 && std::isnan(v)) {
                        EXPECT_EQ(b[k], colour_word(first));
                    }
                }
            }
        }
    }
}

TEST(ShaderBadInput, DirectRgbWritesEveryPixel) {
    for (int16_t type : {kF23, kF24, kF25, kF21}) {
        for (int16_t index : {12, 13, 14, 15, 16}) {
            for (int16_t alpha : {0, 1}) {
                for (int shift = 0; shift < kCount; ++shift) {
                    ShaderWorld w;
                    gfunc* m = w.node(type);
                    // kF21 is not a colour type by itself; kind 3 makes it a packed four-channel
                    // link, so the direct shader reads four channels from it.
                    if (type == kF21) m->outputKind = 3;
                    gfunc* layers[] = {w.node(kF24), w.node(kF23), w.node(kF21)};
                    // The row counts the master and its three layers, so the layer loop runs over
                    // a four-, a three- and a one-output node filled with bad values.
                    w.output_row(m, 4);
                    w->colorFuncIndex = index;
                    w->alphaOutput = alpha;
                    fill(w, m, shift);
                    for (gfunc* l : layers) fill(w, l, shift + int(l - w->nodes));
                    const Block b = w.colour(cfunc_Color_DirectRGB, m);
                    // Alpha may legitimately be anything here, so the check is just that the
                    // sentinel has been overwritten.
                    for (uint32_t p : b) EXPECT_NE(p, kSentinel);
                }
            }
        }
    }
}

TEST(ShaderBadInput, GeographicShadeAndDepthCue) {
    for (int shift = 0; shift < kCount; ++shift) {
        double h[kBlock];
        for (int k = 0; k < kBlock; ++k) h[k] = value(shift, k);
        Block b;
        b.fill(kSentinel);
        cfunc_Color_Geographic(h, b.data());
        for (int k = 0; k < kBlock; ++k) {
            EXPECT_EQ(b[k] >> 24, 255u);
            if (std::isnan(h[k])) {
                EXPECT_EQ(b[k], px(0, 0, 60));
            }
        }

        for (int16_t type : {kF21, kF24, kF22, kF23}) {
            ShaderWorld w;
            gfunc* n = w.node(type);
            fill(w, n, shift);
            // One node serves as shade and depth node at once, so both steps see the same values.
            w->shadeNode = n;
            w->depthNode = n;
            const uint32_t pixel = px(10, 20, 30, 0x40);
            b.fill(pixel);
            cfunc_ColorGlobalShade(w.get(), kLane, b.data());
            // A four-output node shades by its fourth output, so the expectation has to read the
            // same array.
            const double* s = n->lanes[kLane].outputs[type == kF24 ? 3 : 0];
            for (int k = 0; k < kBlock; ++k) {
                // Not a number needs its own test because it compares false with 1e250. Infinity
                // and 1e300 count as empty here. Values strictly between −1 and 1e250 get no exact
                // check, only the run itself.
                if (std::isnan(s[k]) || s[k] >= 1e250) {
                    EXPECT_EQ(b[k], pixel) << s[k];
                } else if (s[k] <= -1.0) {
                    EXPECT_EQ(b[k], px(0, 0, 0)) << s[k];
                }
            }
            for (int mode = 1; mode <= 3; ++mode) {
                // The cue changes the block in place, so each mode needs the original pixel back.
                // Its alpha of 0x40 makes an untouched pixel differ from an opaque faded one.
                b.fill(pixel);
                cfunc_ColordepthCue(w.get(), kLane, b.data(), mode * 0.5);
                const double* d = n->lanes[kLane].outputs[type == kF23 ? 2 : 0];
                for (int k = 0; k < kBlock; ++k) {
                    EXPECT_TRUE(b[k] == pixel || b[k] >> 24 == 255u);
                    // Exact results are asked for only with the one-output node, whose distance
                    // comes from a single value. In the others a second output can push the
                    // distance to the background.
                    if (type == kF21 && std::isnan(d[k])) {
                        EXPECT_EQ(b[k], pixel);
                    }
                    if (type == kF21 && d[k] >= 1e250) {
                        EXPECT_EQ(b[k], px(128, 128, 255));
                    }
                }
            }
        }
    }
}
