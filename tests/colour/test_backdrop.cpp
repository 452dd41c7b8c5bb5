/*
 * Holds the background drawing to exact pixels: each case paints on a fresh cairo probe and reads
 * single points back. One test walks through checkerboard, flat colour, clearing and keeping; the
 * other fixes how a half-transparent colour is weighted when no checkerboard is drawn.
 */
#include <gtest/gtest.h>

#include "colour/cairo_probe.h"
#include "colour/backdrop.h"

namespace {
uint32_t grey(uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; }
}  // namespace

TEST(Backdrop, FourCases) {
    const float half[4] = {1, 0, 0, 0.5f};
    const float full[4] = {0, 0, 1, 1};
    const float clear[4] = {0, 1, 0, 0};
    struct Case { int checker, keep; const float* colour; uint32_t at0, at16; };
    // Half-transparent red over grey 64 gives red 127.5 + 32, rounded to 0xA0, and green 32, which
    // is 0x20.
    const Case cases[] = {
        {1, 0, nullptr, grey(64), grey(84)},                       // checkerboard, 16-unit squares
        {1, 0, half, 0xFFA02020u, 0xFFAA2A2Au},                    // colour atop the checkerboard
        {1, 0, full, 0xFF0000FFu, 0xFF0000FFu},                    // the flat colour alone
        {0, 0, nullptr, 0x00000000u, 0x00000000u},                 // only cleared
        {0, 1, clear, 0xFF123456u, 0xFF123456u},                   // keep and alpha 0: nothing
    };
    for (const Case& c : cases) {
        CairoProbe probe(40, 20);
        CIEffect_DrawBackground(probe.cr, c.checker, c.keep, c.colour, {0, 0, 40, 20});
        EXPECT_EQ(probe.at(0, 0), c.at0);
        EXPECT_EQ(probe.at(16, 0), c.at16);
        EXPECT_EQ(probe.at(16, 16), c.at0);
    }
}

TEST(Backdrop, ColourWithoutCheckerCountsAlphaTwice) {
    const float half[4] = {1, 1, 1, 0.5f};
    CairoProbe probe(4, 4, 0xFF000000u);
    CIEffect_DrawBackground(probe.cr, 0, 1, half, {0, 0, 4, 4});
    EXPECT_EQ(probe.at(1, 1), grey(64));  // 255 × 0.5 × 0.5
}
