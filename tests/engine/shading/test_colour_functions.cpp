/*
 * Checks the steps around the colour functions: how arb_setColorfunc turns an index into a bound
 * function and two extra settings, when uses_direct_rgb holds for a node, how the global shade and
 * the depth cue rewrite finished pixels, and when clut_mutate changes a palette. The two pixel
 * steps work in place, so their tests fill a Block with one colour, hang a node with set outputs
 * on the world, run the step for kLane and compare the block afterwards. Table-driven cases on a
 * world build a new ShaderWorld for each row, so no setting leaks from one row into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "colour/palette_operations.h"
#include "engine/core/family_groups.h"
#include "engine/shader_fixture.h"
#include "platform/c_random.h"

using namespace shaderfix;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");
}  // namespace

TEST(ColourFunctions, IndexTableBindsEachFunction) {
    // The position in this array is the index passed to arb_setColorfunc, so its order matters.
    // Indexes 12 and 14 share cfunc_Color_linz, which means the stored index, and not the function
    // pointer, tells them apart.
    const ColorFuncProc expect[] = {
        cfunc_Color_Clut1,    cfunc_Color_Clut2,     cfunc_Color_ClutlogA,   cfunc_Color_proclog,
        cfunc_Color_proclogB, cfunc_Color_proclogC,  cfunc_Color_proclogD,   cfunc_Color_proclogE,
        cfunc_Color_proclogF, cfunc_Color_multiproG, cfunc_Color_multiprocH, cfunc_Color_multiprocHDF,
        cfunc_Color_linz,     cfunc_Color_ClutlogB,  cfunc_Color_linz,
    };
    // Extra settings: shading flag and depth-cue mode after a clearing call.
    const int shading[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    // Only index 6 selects mode 1, and only 7 and 11 select mode 2; the others end at 0 after a
    // clearing call.
    const int mode[] = {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 2, 0, 0, 0};
    for (short i = 0; i <= 14; ++i) {
        ShaderWorld w;
        // Both settings start at values the call has to replace: shading 1 must fall to 0 except
        // for indexes 10 and 11, and no index leaves mode 3. Starting from 0 would hide a missing
        // reset.
        w->globalShading = 1;
        w->depthCueMode = 3;
        arb_setColorfunc(w.get(), i, true);
        EXPECT_EQ(w->colorFuncIndex, i);
        EXPECT_EQ(w->colorFunc, expect[i]) << i;
        EXPECT_EQ(w->globalShading, shading[i]) << i;
        EXPECT_EQ(w->depthCueMode, mode[i]) << i;
    }
}

TEST(ColourFunctions, ExtraSettingsKeepWhatTheIndexDoesNotTouch) {
    // One world is used throughout, because each step depends on what the call before it left
    // behind. With false as the last argument an index writes just the settings it owns: 11 owns
    // both, 6 owns the cue mode alone.
    ShaderWorld w;
    w->depthCueMode = 3;
    arb_setColorfunc(w.get(), 11, true);
    EXPECT_EQ(w->globalShading, 1);
    EXPECT_EQ(w->depthCueMode, 2);
    arb_setColorfunc(w.get(), 11, false);
    EXPECT_EQ(w->depthCueMode, 2);
    arb_setColorfunc(w.get(), 6, false);
    EXPECT_EQ(w->globalShading, 1);
    EXPECT_EQ(w->depthCueMode, 1);
    arb_setColorfunc(w.get(), 3, false);  // touches neither
    EXPECT_EQ(w->globalShading, 1);
    EXPECT_EQ(w->depthCueMode, 1);
}

TEST(ColourFunctions, IndexesOutsideTheTableAndTheKeepingIndexes) {
    struct Case { short before, index, expectIndex; ColorFuncProc expect; };
    // An index beyond 16 or below 0 is replaced by 12, in the stored index as well as in the
    // function. 15 and 16 are stored as given but bind nothing new, so the two rows start from
    // different functions (3 and 2) to show that the earlier one survives.
    const Case cases[] = {
        {3, 20, 12, cfunc_Color_linz},
        {3, -1, 12, cfunc_Color_linz},        // 65535 as unsigned
        {3, -32768, 12, cfunc_Color_linz},
        {3, 17, 12, cfunc_Color_linz},
        {3, 15, 15, cfunc_Color_proclog},     // keeps the function bound before
        {2, 16, 16, cfunc_Color_ClutlogA},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        arb_setColorfunc(w.get(), c.before, true);
        arb_setColorfunc(w.get(), c.index, false);
        EXPECT_EQ(w->colorFuncIndex, c.expectIndex) << c.index;
        EXPECT_EQ(w->colorFunc, c.expect) << c.index;
    }
}

// Mended: 15 or 16 on a world that never had a function bound no longer
// leaves a null colour function for the evaluator to call.
TEST(ColourFunctions, KeepingIndexOnAFreshWorldBindsLinear) {
    for (short index : {15, 16}) {
        ShaderWorld w;
        // The fallback can only be seen if nothing is bound yet, so the test stops here if a new
        // world already has a function.
        ASSERT_EQ(w->colorFunc, nullptr);
        arb_setColorfunc(w.get(), index, true);
        EXPECT_EQ(w->colorFuncIndex, index);
        EXPECT_EQ(w->colorFunc, cfunc_Color_linz);
    }
}

TEST(ColourFunctions, FamilyGroupsAndTheDirectRgbChoice) {
    // These are checked at compile time, so in_group has to stay usable in constant expressions. A
    // type of 0, a negative one or one as large as 40 must give false.
    static_assert(in_group(kTwoOutputGroup, kF42) && !in_group(kTwoOutputGroup, kF41));
    static_assert(!in_group(kOneOutputGroup, 0) && !in_group(kOneOutputGroup, -3) && !in_group(kOneOutputGroup, 40));
    for (int16_t type = 0; type <= 19; ++type) {
        // These ten types qualify whatever their output kind. Any other type needs kind 2 or 3,
        // the packed three- and four-channel links: type 0 with kind 2 qualifies, type 0 with kind
        // 14 does not.
        const bool colourMaster = type == 7 || type == 8 || type == 9 || type == 17 || type == 10 || type == 11 ||
                                  type == 12 || type == 18 || type == 13 || type == 14;
        for (KindCode kind : {0, 1, 2, 3, 4, 8, 14, 16}) {
            gfunc n{};
            n.type = type;
            n.outputKind = kind;
            EXPECT_EQ(uses_direct_rgb(&n), colourMaster || kind == 2 || kind == 3) << type << " " << kind;
        }
    }
}

TEST(GlobalShade, ByTheShadeNodeValue) {
    struct Case { double v; uint32_t expect; };
    // Alpha 0x80 lets the cases tell a kept alpha from one forced to opaque.
    const uint32_t pixel = px(200, 100, 16, 0x80);
    // The cases fit a factor of (v + 1) / 4, held between 0 and 2: v = 1 gives 0.5, 3 gives 1 and
    // 7 gives 2, where red 200 × 2 = 400 is cut to 255. Scaling keeps the alpha, while −1 and
    // below replace the whole pixel with opaque black. 1e249 is still an ordinary large value;
    // emptiness starts at 1e250.
    const Case cases[] = {
        {-1.0, px(0, 0, 0)},                // opaque black
        {-5.0, px(0, 0, 0)},
        {-kInf, px(0, 0, 0)},
        {3.0, pixel},                       // unchanged
        {1.0, px(100, 50, 8, 0x80)},        // halved
        {100.0, px(255, 200, 32, 0x80)},    // doubled, clamped
        {7.0, px(255, 200, 32, 0x80)},
        {1e250, pixel},                     // empty: unchanged
        {kInf, pixel},
        {kNaN, pixel},
        {1e249, px(255, 200, 32, 0x80)},
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* shade = w.node(kF21);
        ShaderWorld::out(shade, 0, c.v);
        w->shadeNode = shade;
        Block b;
        b.fill(pixel);
        cfunc_ColorGlobalShade(w.get(), kLane, b.data());
        for (uint32_t p : b) EXPECT_EQ(p, c.expect) << c.v;
    }
}

TEST(GlobalShade, FourOutputNodesShadeByTheirFourthOutput) {
    ShaderWorld w;
    gfunc* shade = w.node(kF34);
    // The first three outputs would each turn the pixel black if they were read, so an unchanged
    // pixel shows that the fourth is used.
    ShaderWorld::outs(shade, {-1.0, -1.0, -1.0, 3.0});
    w->shadeNode = shade;
    Block b;
    b.fill(px(1, 2, 3));
    cfunc_ColorGlobalShade(w.get(), kLane, b.data());
    EXPECT_EQ(b[4], px(1, 2, 3));
    ShaderWorld::out(shade, 3, -1.0);
    cfunc_ColorGlobalShade(w.get(), kLane, b.data());
    EXPECT_EQ(b[4], px(0, 0, 0));
}

TEST(DepthCue, ByModeAndDistance) {
    // Background (128, 128, 255); the pixel (10, 20, 30) with alpha 0x40.
    const uint32_t pixel = px(10, 20, 30, 0x40), background = px(128, 128, 255);
    struct Case { int16_t type; double p, q, out2; int mode; uint32_t expect; };
    // The cases fit a fade that starts at mode × π/2 and falls off as exp(−distance past the start
    // / 16). For mode 1 at π/2 + 8 the factor is exp(−0.5) ≈ 0.607: red is 128 + trunc((10 − 128)
    // × 0.607) = 128 − 71 = 57. In the second row 3 and 0.5 combine to √9.25 ≈ 3.04, still below
    // π, where a plain sum would have passed it. Unfaded pixels keep alpha 0x40; faded ones become
    // opaque.
    const Case cases[] = {
        {kF21, 0.0, 0.0, 0.0, 3, pixel},                   // mode 3 at depth 0
        {kF22, 3.0, 0.5, 0.0, 2, pixel},                   // mode 2 up to π
        {kF21, M_PI, 0.0, 0.0, 2, pixel},
        {kF21, -20.0, 0.0, 0.0, 3, pixel},
        {kF21, 1e250, 0.0, 0.0, 2, background},            // empty: exactly the background, opaque
        {kF21, 1e6, 0.0, 0.0, 1, background},
        {kF21, kInf, 0.0, 0.0, 1, background},
        {kF21, kNaN, 0.0, 0.0, 3, pixel},                  // not a number: unchanged
        {kF21, -kInf, 0.0, 0.0, 3, pixel},
        {kF21, M_PI / 2 + 8.0, 0.0, 0.0, 1, px(57, 63, 119)},  // exp(−0.5) of the way from the background
        {kF21, 0.0, 1e250, 0.0, 3, pixel},                 // one-output: no q
        {kF22, 0.0, 1e250, 0.0, 3, background},            // two-output: q = out[1]
        {kF22, 0.0, -kInf, 0.0, 3, background},
        {kF23, 1e250, 0.0, 0.0, 3, pixel},                 // f23: p = out[2], q = out[1]
        {kF23, 0.0, 0.0, 1e250, 3, background},
        {kF23, 0.0, 1e250, 0.0, 3, background},
        {kF24, 1e250, 0.0, 0.0, 3, background},            // four-output: p = out[0]
    };
    for (const Case& c : cases) {
        ShaderWorld w;
        gfunc* depth = w.node(c.type);
        ShaderWorld::outs(depth, {c.p, c.q, c.out2, 0.0, 0.0});
        w->depthNode = depth;
        Block b;
        b.fill(pixel);
        // The last argument is half the mode, so modes 1, 2 and 3 arrive as 0.5, 1.0 and 1.5.
        cfunc_ColordepthCue(w.get(), kLane, b.data(), c.mode * 0.5);
        for (uint32_t p : b) EXPECT_EQ(p, c.expect) << c.type << " " << c.p << " " << c.q << " " << c.out2;
    }
}

TEST(ClutMutate, NothingForAmountsAtOrBelowZero) {
    cpalette p{};
    p.count = 5;
    for (int i = 0; i < 5; ++i) p.colours[i] = rgb(i * 50, 255 - i * 40, i * 7);
    // Not a number has to count as no mutation too; it fails every ordered comparison, so a test
    // for amount <= 0 would let it through.
    for (double amount : {0.0, -0.5, std::nan("")}) {
        cpalette q = p;
        clut_mutate(&q, amount);
        EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << amount;
    }
    cpalette q = p, r = p;
    // Both runs need the same seed set just before them, since the first run moves the generator
    // on. Equal results then show that a positive amount does what rndmize_cpalette does.
    KV_srandom(41);
    clut_mutate(&q, 0.5);
    KV_srandom(41);
    rndmize_cpalette(&r, 0.5);
    EXPECT_EQ(std::memcmp(&q, &r, sizeof q), 0);
    // Without this, two calls that both did nothing would also pass.
    EXPECT_NE(std::memcmp(&p, &q, sizeof q), 0);
}
