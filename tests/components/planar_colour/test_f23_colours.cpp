// The f23 plain colours, gradients, Max to gradient, Color Pyramids and the
// f23 holder, with the faults mended in the gradients and the colour shade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "colour/colour_gradient.h"
#include "colour/colour_models.h"
#include "components/family_tables.h"
#include "components/planar_colour/f23_components.h"
#include "engine/eval_fixture.h"
#include "components/planar/planar_fixture.h"

namespace {

constexpr double kUnit = 0.03137254901960784;

// A two-colour palette whose colours name the slot: (slot, 0, 0) to (slot, 200, 100).
cpalette slot_palette(int slot) {
    cpalette p{};
    p.count = 2;
    p.colours[0] = {255, uint8_t(slot), 0, 0};
    p.colours[1] = {255, uint8_t(slot), 200, 100};
    return p;
}

struct ColourNode : PlanarNode {
    std::unique_ptr<cpalettelib> lib = std::make_unique<cpalettelib>();
    ColourNode(short id) : PlanarNode(kF23, id) {
        world->tables.palette = slot_palette(250);
        for (int s = 0; s < kLibraryPalettes; ++s) lib->palettes[s] = slot_palette(s);
        world->paletteLib = lib.get();
        SendHandlerMessage(node.get(), kMsgPrepare);
    }
    // R, G, B at (x, y), back on the byte scale.
    void rgb(double x, double y, double* o) {
        at(x, y);
        for (int c = 0; c < 3; ++c) o[c] = node->lanes[0].outputs[c][0] / kUnit;
    }
    double red(double x, double y) {
        double o[3];
        rgb(x, y, o);
        return o[0];
    }
};

}  // namespace

TEST(F23Colours, PlainAndShadedColours) {
    ColourNode plain(2);
    EXPECT_EQ(plain.at(gINFINITY, 1.0, 1), gINFINITY);
    for (double y : {-5.0, 0.0, gINFINITY}) EXPECT_EQ(plain.at(1.0, y, 2), 6.0);
    ColourNode shade(31);
    shade.set(1, 2, 3);
    EXPECT_EQ(shade.at(0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(shade.at(6, 3, 1), 2.0 + 0.5);
    EXPECT_DOUBLE_EQ(shade.at(-6, 3, 2), 5.0 + 0.5);
    EXPECT_EQ(shade.at(gINFINITY, 0, 0), gINFINITY);
}

TEST(F23Colours, ColourShade) {
    ColourNode n(4);
    n.set(1.0, 0.5, 1.5);
    EXPECT_EQ(n.node->params[2], 1.0);  // stored back clamped
    n.set(1.0, 0.5, std::nan(""));
    EXPECT_EQ(n.node->params[2], 0.0);
    n.set(1.0, 0.5, 0.5);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(n.at(-1, -1, c), 0.0);
    EXPECT_EQ(n.at(gINFINITY, 1, 0), gINFINITY);
    EXPECT_EQ(n.at(1, gINFINITY, 0), gINFINITY);
    n.set(1.0, 0.5, 1.0);
    EXPECT_EQ(n.at(5, 0, 0), 0.0);  // p3 = 1: no x term
    // Hue 1 at p1 = 2π is 360 → 0 (red), not the colour left from before.
    n.set(3.0, 1.0, 1.0);
    n.set(6.283185307179586, 1.0, 1.0);
    normalcolor red{0, 0, 0, 0};
    myHSLtoRGB(0, 255, 127, &red);
    double o[3];
    n.rgb(0, 1, o);
    EXPECT_NEAR(o[0], red.red, 1e-9);
    EXPECT_NEAR(o[1], red.green, 1e-9);
}

TEST(F23Colours, AngleGradientTestsYOnly) {
    ColourNode n(3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(n.at(2.5, 7.0, c), 2.5);
    EXPECT_EQ(n.at(1.0, gINFINITY, 0), gINFINITY);
    EXPECT_EQ(n.at(2e250, 1.0, 0), 2e250);  // x untested
}

TEST(F23Colours, MainGradientsReadThePaletteAtEverySample) {
    ColourNode n(5);
    double o[3];
    n.rgb(4.0, 9.0, o);  // t = 0.5
    EXPECT_DOUBLE_EQ(o[1], 100.0);
    n.world->tables.palette.colours[1].green = 0;  // no message 8: read at once
    n.rgb(4.0, 9.0, o);
    EXPECT_DOUBLE_EQ(o[1], 0.0);
    ColourNode b(26);
    b.set(1, 1, 0.25);  // t = x/8 + 0.25, L = y
    b.rgb(2.0, 0.5, o);
    EXPECT_DOUBLE_EQ(o[1], 100.0 * 0.5);
}

TEST(F23Colours, IndexedGradientClampsItsSlot) {
    struct Case { double p3; int slot; };
    const Case cases[] = {{5, 5}, {5.9, 5}, {37, 37}, {38, 37}, {1e9, 37}, {-3, 0}, {std::nan(""), 0}, {HUGE_VAL, 37}};
    for (const Case& c : cases) {
        ColourNode n(42);
        n.set(1, 0, c.p3);
        EXPECT_EQ(f23_gradient_index(c.p3), c.slot);
        EXPECT_DOUBLE_EQ(n.red(0.0, 123.0), c.slot) << c.p3;  // Luminance Scale 0: full colour whatever y
    }
    ColourNode n(42);
    n.set(8, 1, 5);  // t = x, L = y
    double o[3];
    n.rgb(1.0, 0.5, o);
    EXPECT_DOUBLE_EQ(o[1], 100.0);
}

TEST(F23Colours, YIndexedGradient) {
    struct Case { double g; double red; };
    // Slot m names red m; the current palette red 250.
    const double s = 0.5;  // smoothstep(0.5)
    const Case cases[] = {
        {2.0, 2}, {2.5, 2 + (3 - 2) * s}, {0.25, 250 + (1 - 250) * (0.25 * 0.25 * 2.5)}, {39.5, 39 + (0 - 39) * s},
        {40, 250}, {-1, 250}, {32768, 250 * 0 + 8}, {1e300, -1},
    };
    for (const Case& c : cases) {
        ColourNode n(45);
        n.set(0, 1, -1);  // t = 0, g = y
        const double r = n.red(0.0, c.g);
        if (c.red >= 0) {
            EXPECT_NEAR(r, c.red, 1e-9) << c.g;
        }
        int m;
        double f;
        if (c.g >= 0) {
            f23_y_index(c.g, &m, &f);
            EXPECT_GE(m, 0);
            EXPECT_LT(m, 40);
        }
    }
    ColourNode n(45);
    EXPECT_EQ(n.at(1.0, gINFINITY, 0), gINFINITY);  // an empty y empties the sample
    EXPECT_EQ(n.at(gINFINITY, 1.0, 2), gINFINITY);
}

TEST(F23Colours, BezierGradientTakesAZeroInputRangeAsOne) {
    ColourNode a(43), b(43);
    a.set(0, 0.25, 8);
    b.set(1, 0.25, 8);
    EXPECT_EQ(a.node->params[0], 0.0);
    for (double x : {-0.5, 0.1, 0.6}) EXPECT_EQ(a.at(x, 0), b.at(x, 0));
}

TEST(F23Colours, MaxToGradientSeesAPaletteChangeOnlyAfterMessageEight) {
    ColourNode n(39);
    EXPECT_EQ(n.node->inputKind, 1);
    n.set(1, 0, -1);
    double lo[3], hi[3];
    n.rgb(0.0, -1.0, lo);  // y ≤ x − 0.125: the low colour C0
    EXPECT_DOUBLE_EQ(lo[0], 250);
    EXPECT_DOUBLE_EQ(lo[1], 0);
    n.rgb(0.0, 1.0, hi);  // u ≥ 1: the high colour C2 (b = 0)
    EXPECT_DOUBLE_EQ(hi[1], 140);
    n.world->tables.palette.colours[0].red = 10;
    n.rgb(0.0, -1.0, lo);
    EXPECT_DOUBLE_EQ(lo[0], 250);
    SendHandlerMessage(n.node.get(), kMsgPrepare);
    n.rgb(0.0, -1.0, lo);
    EXPECT_DOUBLE_EQ(lo[0], 10);
    EXPECT_EQ(n.at(std::nan(""), 0.0, 0), gINFINITY);
    EXPECT_TRUE(std::isfinite(n.at(gINFINITY, 0.0, 0)));  // no empty test
}

TEST(F23Colours, ColorPyramidsTestX) {
    ColourNode n(28);
    EXPECT_EQ(n.at(gINFINITY, 0.0, 1), gINFINITY);
    for (double x : {0.3, 7.7, -120.0})
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(n.at(x, 0.4, c)));
}

namespace {

int gPasses = 0;
int16_t gCounters[8];
void inner_colour(gfunc* n, short lane) {
    LaneSlot& s = n->lanes[lane];
    gCounters[gPasses++ % 8] = n->tree->loopCounters[lane];
    for (int k = 0; k < kBlock; ++k) {
        const double x = s.inputs[0][k];
        s.outputs[0][k] = x == 99.0 ? gINFINITY : x;
        s.outputs[1][k] = s.inputs[1][k];
        s.outputs[2][k] = 1.0;
    }
}

// A one-node inner tree of inner_colour reading the holder's inputs.
std::unique_ptr<smalltree> colour_tree() {
    auto inner = std::make_unique<smalltree>();
    gfunc* in = evalfix::add(inner.get(), kF23, 2, 0, inner_colour, 14);
    in->selectors[0] = kSelectorFirstHolderInput;
    in->selectors[1] = kSelectorFirstHolderInput + 1;
    in->tree = inner.get();
    return inner;
}

}  // namespace

TEST(F23Holder, RunsItsListAndScalesTheColour) {
    auto inner = colour_tree();
    ColourNode h(kHolderId);
    EXPECT_EQ(h.at(3.0, 4.0, 2), 0.0);  // without an inner tree: (x, y, 0)
    EXPECT_EQ(h.at(3.0, 4.0, 1), 4.0);
    h.node->innerTree = inner.get();
    h.node->params[0] = 0.5;
    h.node->params[1] = 3.0;
    SendHandlerMessage(h.node.get(), kMsgCompile);
    gPasses = 0;
    EXPECT_EQ(h.at(3.0, 4.0, 1), 2.0);
    EXPECT_EQ(gPasses, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gCounters[i], i);
    EXPECT_EQ(h.node->lanes[0].outputs[2][0], 0.5);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(h.at(99.0, 4.0, c), gINFINITY);
}

TEST(F23Holder, ANegativeIterationCountStillRunsOnePass) {
    auto inner = colour_tree();
    ColourNode h(kHolderId);
    h.node->innerTree = inner.get();
    SendHandlerMessage(h.node.get(), kMsgCompile);
    h.node->params[1] = -4.0;  // keyframes or typing after message 7
    gPasses = 0;
    EXPECT_EQ(h.at(3.0, 5.0, 1), 5.0);  // the inner outputs of this block, not stale ones
    EXPECT_EQ(gPasses, 1);
}
