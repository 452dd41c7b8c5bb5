/*
 * Checks the colour tables that one parameter p controls, from hue wheels to greys, and the single
 * colours and the cycles of three or four that go with them. Many expected words are rebuilt
 * through myHSLtoRGB, so that only hue, saturation and lightness are written out. The table
 * builder keeps the alpha already in each word, so words are filled before the call. The last test
 * reaches the same builder through a node's handler.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "colour/colour_models.h"
#include "colour/colour_word.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "colour/colour_tables.h"
#include "engine/core/handler_messages.h"
#include "engine/world_fixture.h"

namespace {

// The HSL colour of a cleared word with the given alpha.
uint32_t hsl(int hue, int s, int l, uint8_t alpha = 0xFF) {
    // myHSLtoRGB writes no alpha and leaves the colour alone for hues outside 0 to 359, so callers
    // must pass hues already reduced.
    normalcolor c{alpha, 0, 0, 0};
    myHSLtoRGB(hue, s, l, &c);
    return colour_word(c);
}

uint8_t red(uint32_t w) { return uint8_t(w >> 16); }
uint8_t green(uint32_t w) { return uint8_t(w >> 8); }
uint8_t blue(uint32_t w) { return uint8_t(w); }

}  // namespace

TEST(ColourTables, TableEdgeCases) {
    uint32_t t[16];
    t[0] = 0x12345678u;
    GetParam1DColorTable(t, 0.0, 1);  // hue 0, saturation 128, lightness 0: black; alpha kept
    EXPECT_EQ(t[0], 0x12000000u);

    // The filler gives the words alpha 0xFF, to match hsl(), and shows that the fourth word, past
    // n, is not touched.
    std::fill_n(t, 16, 0xFFFFFFFFu);
    GetParam1DColorTable(t, 0.5, 3);  // hues 0, 120, 240 at full saturation, lightness 128
    EXPECT_EQ(t[0], hsl(0, 255, 128));
    EXPECT_EQ(t[1], hsl(120, 255, 128));
    EXPECT_EQ(t[2], hsl(240, 255, 128));
    EXPECT_EQ(t[3], 0xFFFFFFFFu);
    EXPECT_EQ(t[0], 0xFFFF0101u);

    GetParam1DColorTable(t, 1.0, 15);  // greys from 255 down to 127
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(red(t[i]), green(t[i])) << i;
        EXPECT_EQ(red(t[i]), blue(t[i])) << i;
        if (i > 0) {
            EXPECT_LT(red(t[i]), red(t[i - 1])) << i;
        }
    }
    EXPECT_EQ(red(t[0]), 255);
    EXPECT_EQ(red(t[14]), 127);

    for (int n : {0, -1, -100}) {
        std::fill_n(t, 16, 0xA5A5A5A5u);
        GetParam1DColorTable(t, 0.3, n);
        for (uint32_t w : t) EXPECT_EQ(w, 0xA5A5A5A5u) << n;
    }
}

// Mended: hues are reduced into [0, 360) with a floor modulo, so below
// p = −1/6 the hue keeps turning instead of leaving the words unwritten.
TEST(ColourTables, NegativeHuesKeepTurning) {
    // Three hues lie 360 / 3 = 120 apart: −288 + 360 = 72, then 192 and 312; from −72 they are
    // 288, 408 − 360 = 48 and 168.
    struct Case { double p; int n; int hues[3]; int s, l[3]; };
    const Case cases[] = {
        {-0.3, 3, {72, 192, 312}, 128, {32, 16, 0}},  // start hue −288
        {-0.2, 3, {288, 48, 168}, 128, {32, 16, 0}},  // −72
    };
    for (const Case& c : cases) {
        uint32_t t[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        GetParam1DColorTable(t, c.p, c.n);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], hsl(c.hues[i], c.s, c.l[i])) << c.p << " " << i;
    }
    // One colour: hue trunc(p × 1800) reduced; key 0 below p = 0.
    uint32_t scratch[8];
    vec3 c;
    GetParam1DColor(scratch, -0.01, &c);  // hue −18 → 342
    const uint32_t expect = hsl(342, 255, 128);
    EXPECT_EQ(scratch[0], expect);
    // The factor is 8 / 255, so a channel's 0 to 255 becomes 0 to 8.
    EXPECT_DOUBLE_EQ(c.x, red(expect) * 0.03137254901960784);
    EXPECT_DOUBLE_EQ(c.z, blue(expect) * 0.03137254901960784);
}

TEST(ColourTables, OneColour) {
    uint32_t scratch[8];
    // Unlike the table builder, this call sets alpha itself: the words start at 0 and the first
    // comes back opaque. It writes all eight words, so a caller's scratch must hold at least that
    // many.
    std::fill_n(scratch, 8, 0u);
    vec3 c;
    GetParam1DColor(scratch, 1.0, &c);
    EXPECT_EQ(c.x, 8.0);
    EXPECT_EQ(c.y, 8.0);
    EXPECT_EQ(c.z, 8.0);
    EXPECT_EQ(scratch[0], 0xFFFFFFFFu);
    GetParam1DColor(scratch, 0.0, &c);  // (255, 1, 1)
    EXPECT_EQ(scratch[0], 0xFFFF0101u);
    EXPECT_EQ(c.x, 8.0);
    EXPECT_EQ(c.y, 0.03137254901960784);
    EXPECT_EQ(c.z, 0.03137254901960784);
    for (int i = 1; i < 8; ++i) EXPECT_NE(scratch[i], 0u) << i;  // ramp keys
}

TEST(ColourTables, ColourCycles) {
    for (double p : {0.0, 0.37, 1.0, -0.45}) {
        uint32_t table[16];
        std::fill_n(table, 16, 0xFF000000u);
        GetParam1DColorTable(table, p, 15);
        table[15] = table[0];
        // Reads the table between two entries; the bytes promote to int, so a falling channel
        // gives a negative difference instead of wrapping.
        auto entry = [&](double at) {
            const int i = int(at);
            const double f = at - i;
            return vec3{red(table[i]) + f * (red(table[i + 1]) - red(table[i])),
                        green(table[i]) + f * (green(table[i + 1]) - green(table[i])),
                        blue(table[i]) + f * (blue(table[i + 1]) - blue(table[i]))};
        };
        auto expect_near = [p](vec3 a, vec3 b) {
            EXPECT_NEAR(a.x, b.x, 1e-9) << p;
            EXPECT_NEAR(a.y, b.y, 1e-9) << p;
            EXPECT_NEAR(a.z, b.z, 1e-9) << p;
        };
        // The results land in an array of exactly three (or four) triples,
        // whatever it held before: no scratch inside it.
        vec3 three[3] = {{NAN, NAN, NAN}, {NAN, NAN, NAN}, {NAN, NAN, NAN}};
        // The three colours stand a third of the 15-entry circle apart, a hair short: 0.3333 × 15
        // = 4.9995 and 0.6666 × 15 = 9.999. With 1 as the last argument the second falls at half
        // its place, 2.49975.
        GetTripleColorCycle(three, p, 0);
        expect_near(three[0], entry(0));
        expect_near(three[1], entry(4.9995));  // just short of entries 5 and 10
        expect_near(three[2], entry(9.999));
        GetTripleColorCycle(three, p, 1);
        expect_near(three[1], entry(2.49975));  // halfway between entries 2 and 3
        vec3 four[4];
        GetQuadrupleColorCycle(four, p);
        expect_near(four[0], {0, 0, 0});       // black first
        expect_near(four[1], entry(0));
        expect_near(four[2], entry(4.9995));
        expect_near(four[3], entry(9.999));
    }
}

TEST(ColourTables, RandomVerticalsBuildItsCycleOnMessage8) {
    TestWorld world;
    auto node = std::make_unique<gfunc>();
    node->world = world.get();
    node->handler = f34_RndVLines_handler;
    node->params[1] = 0.3;
    auto* work = work_as<RandomVerticalsWork>(node.get());
    // The fill comes before the message because the table keeps these words' alpha, 0x7F; the
    // expected table starts from the same words.
    std::fill(std::begin(work->colours), std::end(work->colours), 0x7F000000u);
    SendHandlerMessage(node.get(), kMsgPrepare);
    uint32_t expect[15];
    std::fill_n(expect, 15, 0x7F000000u);
    GetParam1DColorTable(expect, 0.3, 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(work->colours[i], expect[i]) << i;
    EXPECT_EQ(work->colours[15], work->colours[0]);
    // The wrap check alone would hold for a table of one colour, so this asks that the colours
    // vary.
    EXPECT_NE(work->colours[0], work->colours[7]);
}
